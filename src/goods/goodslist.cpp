/*
 * Builds the goods list windows' setup: for each list kind it picks the columns (caption, field,
 * value type, width template, select expression), source table, print report number, barcode and
 * mnemonic column indexes, button states and a SELECT statement whose search placeholders match
 * its Params in order. GoodsFilterSql rebuilds that statement when the user filters by storage,
 * class or search text, using the field list DefineGoodsList produced. SetupGoodsWindow turns a
 * kind word and the rights text into tabs, each naming a kind DefineGoodsList accepts, or a
 * refusal message. The remaining functions turn cell text into typed values and step the number at
 * the end of a code up or down.
 */
#include "goods/goodslist.h"

#include "core/optiontext.h"
#include "platform/vbrt/vbrt.h"

namespace {

QString spaces(int n) { return QString(n, u' '); }

// The width comes before the value type in the arguments, but in the initializer below the value
// type is third and the width fourth.
GoodsListColumn col(const char* caption, const char* field, const QString& width = QString(),
                    const char* valueType = "", const char* selectExpr = "")
{
    return GoodsListColumn{QString::fromUtf8(caption), QString::fromUtf8(field), QString::fromUtf8(valueType), width,
                           QString::fromUtf8(selectExpr)};
}

// Width template: the word followed by `trailing` blanks, e.g. w("零售价", 4) is the caption plus
// four spaces; a leading '<', '^' or '>' is split off by SplitWidthTemplate.
QString w(const char* word, int trailing = 0) { return QString::fromUtf8(word) + spaces(trailing); }

// Select expression for the time-price column: the cell reads 'Yes' or empty text, and
// GoodsColumnValue with type "L" maps "YES" back to true.
const char* const kEditSnprc = "IIF(FEditSnprcFlag,'Yes','')";

// POS lists add the cost method and rebate columns and drop the member price. That gives 11
// columns with the barcode at index 10 off POS, and 13 with it at 12 on POS, the indexes
// DefineGoodsList uses.
std::vector<GoodsListColumn> goodsStockColumns(bool pos, const QString& options)
{
    std::vector<GoodsListColumn> c = {
        col("标志", "FFlag", w("标志")),
        col("商品编码", "FIncode", w("<商品编码")),
        col("品名规格", "FName", w("品名规格", 15)),
        col(" 单位 ", "FUnit", w("^单位", 2)),
        col("助记码", "FZjCode", w("助记码", 2)),
        col("商品类别", "FClass2", w("商品类别", 2)),
        col("商品属性", "FGoodsProperty", w("商品属性", 2)),
    };
    if (!pos) {
        c.push_back(col("零售价", "FSnprc", w("零售价", 4)));
        c.push_back(col("会员价", "FSnprcCard", w("会员价", 4)));
        c.push_back(col("总库存量", "FQty", w("总库存量", 2)));
        c.push_back(col("条码", "FBarCode"));
        return c;
    }
    c.push_back(col("成本核算方法", "FCostOpt", w("成本核算方法")));
    c.push_back(col("扣点率", "FCostRebate", w("扣点率")));
    c.push_back(col("零售价", "FSnprc", w("零售价", 4)));
    c.push_back(col("总库存量", "FQty", w("总库存量", 2)));
    // Only the option value "T" gives the weighted price a width; otherwise the column is still
    // selected but its template is empty.
    const bool avg = GetParamValue(options, QStringLiteral("显示加权价"), QStringLiteral("F"), QStringLiteral(",")) == u"T";
    c.push_back(col("加权价", "FAvgInprc", avg ? w("加权价", 6) : QString()));
    c.push_back(col("条码", "FBarCode"));
    return c;
}

// Always 31 columns with empty widths; widths are then given by index, so the barcode stays at 23
// and the mnemonic at 25 whatever is shown.
std::vector<GoodsListColumn> mmGoodsColumns(bool pos, bool picker)
{
    std::vector<GoodsListColumn> c = {
        col("标志", "FFlag"),
        col("商品编码", "FIncode"),
        col("品名规格", "FName"),
        col(" 单位 ", "FUnit"),
        col("大类", "FClass1"),
        col("商品类别", "FClass2"),
        col("进价", "FInprc", {}, "N"),
        col("零售价", "FSnprc", {}, "N"),
        col("会员价", "FSnprcCard", {}, "N"),
        col("最低售价", "FSnprcLow", {}, "N"),
        col("使用期限", "FUseDate", {}, "N"),
        col("供商码", "FCustNo"),
        col("产地", "FAddress"),
        col("含税进价", "FInprcTax", {}, "N"),
        col("税率", "FTaxRate", {}, "N"),
        col("总库存量", "FQty", {}, "N"),
        col("库存金额", "FIamt", {}, "N"),
        col("加权价", "FAvgInprc", {}, "N"),
        col("期初库存数量", "FQty0", {}, "N"),
        col("期初库存金额", "FIamt0", {}, "N"),
        col("商品属性编号", "FGoodsPropertyNo", {}, "N"),
        col("提成", "FTCMoney", {}, "N"),
        col("时价", "FEditSnprcFlag", {}, "L", kEditSnprc),
        col("条形码", "FBarCode"),
        col("备注", "FGoodsNote"),
        col("助记码", "FZjCode"),
        col("成本核算方法", "FCostOpt"),
        col("扣点率", "FCostRebate"),
        col("供应商", "FCustName", {}, "NOUPDATE"),
        col("生产厂商", "FFactory"),
        col("警戒库存数量", "FQtyLow", {}, "N"),
    };
    // Indexes refer to the order of the list above; inserting or moving a column there shifts them
    // and the column numbers in DefineGoodsList.
    auto set = [&c](int i, const QString& t) { c[std::size_t(i)].WidthTemplate = t; };
    set(0, w("标志"));
    set(1, w("<商品编码"));
    set(2, w("品名规格", 15));
    set(3, w("^单位", 2));
    set(5, w("商品类别", 2));
    set(7, w("零售价", 4));
    set(15, w("总库存量", 2));
    set(25, w("助记码", 2));
    // Off POS: member price plus manufacturer (picker) or weighted price. On POS: member price and
    // supplier (picker), or cost method, rebate and supplier.
    if (!pos) {
        set(8, w("会员价", 4));
        if (picker)
            set(29, w("生产厂商", 2));
        else
            set(17, w("加权价", 4));
    } else if (picker) {
        set(8, w("会员价", 4));
        set(28, w("供应商", 6));
    } else {
        set(26, w("成本核算方法"));
        set(27, w("扣点率"));
        set(28, w("供应商", 6));
    }
    return c;
}

// A timed list inserts the bell-minutes column at index 4 and shifts the rest, so the barcode is
// at 16 instead of 15 and the mnemonic at 5 instead of 4.
std::vector<GoodsListColumn> itemColumns(bool timed, bool buttonsEnabled)
{
    std::vector<GoodsListColumn> c = {
        col("标志", "FFlag", w("标志")),
        col("商品编码", "FIncode", w("<商品编码")),
        col("品项名称", "FName", w("品名规格", 15)),
        col(" 单位 ", "FUnit", w("^单位", 2)),
    };
    if (timed)
        c.push_back(col("钟长度", "FBellMinutes", w(">钟长度"), "N"));
    c.push_back(col("助记码", "FZjCode", w("助记码", 2)));
    c.push_back(col("大类", "FClass1"));
    c.push_back(col("商品类别", "FClass2", w("商品类别", 2)));
    c.push_back(col("商品属性", "FGoodsPropertyNo", {}, "N"));
    c.push_back(col("零售价", "FSnprc", w("零售价", 4), "N"));
    c.push_back(col("会员价", "FSnprcCard", w("会员价", 4), "N"));
    c.push_back(col("最低售价", "FSnprcLow", {}, "N"));
    // The cost price gets a width only when the buttons are enabled.
    c.push_back(col("成本价", "FAvgInprc", buttonsEnabled ? w("成本价", 4) : QString(), "N"));
    c.push_back(col("提成", "FTCMoney", {}, "N"));
    c.push_back(col("时价", "FEditSnprcFlag", {}, "L", kEditSnprc));
    c.push_back(col("备注", "FGoodsNote", w("备注", 6)));
    c.push_back(col("条码", "FBarCode"));
    return c;
}

// Barcode at 11 and mnemonic at 12, as DefineGoodsList expects for STOCK.
std::vector<GoodsListColumn> stockColumns()
{
    return {
        col("标志", "FFlag", w("标志")),
        col("商品编码", "FIncode", w("<商品编码")),
        col("品名规格", "FName", w("品名规格", 15)),
        col(" 单位 ", "FUnit", w("^单位", 2)),
        col("商品类别", "FClass2", w("商品类别", 2)),
        col("库存数量", "FQty", w("库存数量", 2)),
        col("库存金额", "FIamt", w("库存金额", 2)),
        col("加权价", "FAvgInprc", w("加权价", 6)),
        col("期初库存数量", "FQty0", w("期初库存数量")),
        col("期初库存金额", "FIamt0", w("期初库存金额")),
        col("生产厂商", "FFactory", w("生产厂商", 4)),
        col("条码", "FBarCode"),
        col("助记码", "FZjCode"),
    };
}

// Picker order puts the mnemonic at 5 and the barcode at 10.
std::vector<GoodsListColumn> stockPickerColumns()
{
    return {
        col("标志", "FFlag", w("标志")),
        col("商品编码", "FIncode", w("<商品编码")),
        col("品名规格", "FName", w("品名规格", 14)),
        col(" 单位 ", "FUnit", w("^单位", 2)),
        col("商品类别", "FClass2", w("商品类别", 2)),
        col("助记码", "FZjCode", w("助记码", 2)),
        col("库存数量", "FQty", w("库存数量", 2)),
        col("库存金额", "FIamt", w("库存金额", 2)),
        col("加权价", "FAvgInprc", w("加权价", 6)),
        col("生产厂商", "FFactory", w("生产厂商", 4)),
        col("条码", "FBarCode"),
    };
}

// Barcode at 10 and mnemonic at 11; the last column is the warning quantity compared in
// GET_QTYLOW's base condition.
std::vector<GoodsListColumn> lowStockColumns()
{
    return {
        col("标志", "FFlag", w("标志")),
        col("商品编码", "FIncode", w("<商品编码")),
        col("品名规格", "FName", w("品名规格", 15)),
        col(" 单位 ", "FUnit", w("^单位", 2)),
        col("商品类别", "FClass2", w("商品类别", 2)),
        col("库存数量", "FQty", w("库存数量", 2)),
        col("库存金额", "FIamt", w("库存金额", 2)),
        col("期初库存数量", "FQty0", w("期初库存数量")),
        col("期初库存金额", "FIamt0", w("期初库存金额")),
        col("警戒库存数量", "FQtyLow", w("警戒库存数量")),
        col("条码", "FBarCode"),
        col("助记码", "FZjCode"),
    };
}

// The four search columns with the key as a LIKE pattern, one parameter each.
void appendSearchParams(db::Params& params, const QString& text)
{
    // Text "12" gives "%12%", matching the key anywhere in the column.
    const QString pattern = u'%' + text + u'%';
    // Four parameters, one per "?" in both search clauses; all share the same pattern, so the
    // clauses' differing column order does not matter.
    for (int i = 0; i < 4; ++i)
        params.push_back(vb::Variant(pattern));
}

} // namespace

// A column with a select expression contributes that expression instead of its field name, e.g.
// the time-price column contributes the IIF text.
QString GoodsListFields(const std::vector<GoodsListColumn>& columns)
{
    QStringList fields;
    for (const GoodsListColumn& c : columns)
        fields << (c.SelectExpr.isEmpty() ? c.FieldName : c.SelectExpr);
    return fields.join(u',');
}

// "<商品编码" gives mark '<' and width "商品编码"; text without a mark, or empty text, gives a null mark
// and the text unchanged.
GoodsWidth SplitWidthTemplate(const QString& widthTemplate)
{
    if (!widthTemplate.isEmpty() && (widthTemplate[0] == u'<' || widthTemplate[0] == u'^' || widthTemplate[0] == u'>'))
        return GoodsWidth{widthTemplate[0], widthTemplate.mid(1)};
    return GoodsWidth{QChar(), widthTemplate};
}

// Returns nullopt for an unknown kind; otherwise the caption is the title plus the basic-data
// suffix, possibly replaced per kind below.
std::optional<GoodsListDefinition> DefineGoodsList(const GoodsListRequest& request)
{
    GoodsListDefinition d;
    d.Kind = request.Kind;
    d.ListTitle = request.Title;
    d.Caption = request.Title + QStringLiteral(" - 基础资料");
    // Only the exact series code "POS" selects the POS column layouts.
    const bool pos = request.SeriesCode == u"POS";
    const QString& k = request.Kind;
    auto buttons = [&d](GoodsButton add, GoodsButton edit, GoodsButton del) {
        d.Add = add;
        d.Edit = edit;
        d.Del = del;
    };
    using B = GoodsButton;
    if (k == u"GOODS_STOCK") {
        d.Source = QStringLiteral("GOODS_STOCK");
        d.PrintReportId = 315;
        d.Columns = goodsStockColumns(pos, request.Options);
        d.BarCodeColumn = pos ? 12 : 10;
        d.MnemonicColumn = 4;
        // GOODS_STOCK turns add and edit off but leaves delete Unchanged.
        buttons(B::Off, B::Off, B::Unchanged);
    } else if (k == u"MMGOODS") {
        d.Source = QStringLiteral("MMGOODS");
        d.PrintReportId = 300;
        d.Columns = mmGoodsColumns(pos, request.Picker);
        d.BarCodeColumn = 23;
        d.MnemonicColumn = 25;
        buttons(B::On, B::On, B::On);
    } else if (k == u"MMSERVICES" || k == u"MMGOODSITEM" || k == u"MMTIMESERGOODS") {
        const bool timed = k == u"MMTIMESERGOODS";
        d.Source = k;
        d.PrintReportId = timed ? 319 : 309;
        if (k == u"MMGOODSITEM")
            d.ListTitle = QStringLiteral("商品项目");
        else if (timed)
            d.ListTitle = QStringLiteral("计时服务项目");
        // Recomputed here because ListTitle may have just been replaced.
        d.Caption = d.ListTitle + QStringLiteral(" - 基础资料");
        d.Columns = itemColumns(timed, request.ButtonsEnabled);
        d.BarCodeColumn = timed ? 16 : 15;
        d.MnemonicColumn = timed ? 5 : 4;
        d.ItemEditor = true;
        buttons(B::On, B::On, B::On);
    } else if (k == u"STOCK") {
        // STOCK reads MMGOODS and is the only kind that shows the storage filter.
        d.Source = QStringLiteral("MMGOODS");
        d.PrintReportId = 311;
        d.ListTitle = QStringLiteral("库存");
        d.Caption = QStringLiteral("库存查询");
        d.Columns = stockColumns();
        d.BarCodeColumn = 11;
        d.MnemonicColumn = 12;
        d.ShowStorageFilter = true;
        buttons(B::Off, B::Off, B::Off);
    } else if (k == u"GET_STK_GOODS") {
        d.Source = QStringLiteral("MMGOODS");
        d.PrintReportId = 312;
        d.Columns = stockPickerColumns();
        d.BarCodeColumn = 10;
        d.MnemonicColumn = 5;
        buttons(B::Off, B::Off, B::Off);
    } else if (k == u"GET_QTYLOW") {
        d.Source = QStringLiteral("MMGOODS");
        d.PrintReportId = 312;
        d.ListTitle = QStringLiteral("库存");
        d.Caption = QStringLiteral("警戒库存查询");
        // Kept in BaseCondition so the search below is ANDed onto it rather than replacing it.
        d.BaseCondition = QStringLiteral("FQty <= FQtyLow");
        d.Columns = lowStockColumns();
        d.BarCodeColumn = 10;
        d.MnemonicColumn = 11;
        buttons(B::Off, B::Off, B::Off);
    } else {
        return std::nullopt;
    }
    // Computed after the kind's columns are final, so the SELECT list and the column indexes
    // agree.
    d.ListFields = GoodsListFields(d.Columns);

    QString condition = d.BaseCondition;
    if (!request.SearchText.isEmpty()) {
        const QString search = QStringLiteral("FIncode Like ? OR FZjCode Like ? OR FBarCode Like ? OR FName Like ?");
        // With GET_QTYLOW and search "a" this gives "FQty <= FQtyLow AND (FIncode Like ? OR …)"
        // with four "%a%" parameters; without a base condition the search clause stands alone.
        condition = condition.isEmpty() ? search : condition + QStringLiteral(" AND (") + search + u')';
        appendSearchParams(d.Params, request.SearchText);
    }
    // Keeps the WHERE clause valid when neither a base condition nor a search applies.
    if (condition.isEmpty())
        condition = QStringLiteral("1=1");
    d.Sql = QStringLiteral("SELECT ") + d.ListFields + QStringLiteral(" FROM ") + d.Source + QStringLiteral(" WHERE ")
            + condition + QStringLiteral(" Order by FIncode");
    return d;
}

// Parameters are pushed in placeholder order: storage number, class 1, class 2, then the four
// search patterns.
GoodsSql GoodsFilterSql(const GoodsFilterRequest& r)
{
    GoodsSql out;
    QString statement;
    QString condition;
    const QString kind = r.Kind;
    if (r.ByStorage) {
        statement = QStringLiteral("SELECT ") + r.ListFields + QStringLiteral(" FROM ") + QStringLiteral(" Storage ");
        condition = QStringLiteral("FStorageNo=?");
        out.Params.push_back(vb::Variant(r.StorageNo));
    } else if (kind == u"STOCK" || kind == u"MMGOODS" || kind == u"GET_STK_GOODS" || kind == u"GET_QTYLOW") {
        statement = QStringLiteral("SELECT ") + r.ListFields + QStringLiteral(" FROM ") + QStringLiteral("MMGOODS");
    } else {
        statement = QStringLiteral("SELECT ") + r.ListFields + QStringLiteral(" FROM ") + kind;
    }
    auto append = [&condition](const QString& part) {
        condition = condition.isEmpty() ? part : condition + QStringLiteral(" and ") + part;
    };
    const QString class1 = r.Class1.trimmed();
    const QString class2 = r.Class2.trimmed();
    // Class 2 is looked at only when class 1 names a specific class; choosing "no class" for class
    // 1 matches empty FClass1 and ignores class 2.
    if (!class1.isEmpty() && class1 != AllClassesItem) {
        if (class1 == NoClassItem) {
            append(QStringLiteral(" FClass1=''"));
        } else {
            append(QStringLiteral(" FClass1=?"));
            out.Params.push_back(vb::Variant(class1));
            if (!class2.isEmpty() && class2 != AllClassesItem) {
                if (class2 == NoClassItem) {
                    append(QStringLiteral(" FClass2=''"));
                } else {
                    append(QStringLiteral(" FClass2=?"));
                    out.Params.push_back(vb::Variant(class2));
                }
            }
        }
    }
    if (!r.SearchText.isEmpty()) {
        const QString search = QStringLiteral("(FIncode Like ? or FBarCode Like ? or FZjCode Like ? or FName Like ?)");
        // The class conditions are wrapped in parentheses so the ORs of the search cannot bind to
        // them, e.g. "( FClass1=?) and (FIncode Like ? or …)".
        condition = (condition.isEmpty() ? QString() : u'(' + condition + QStringLiteral(") and ")) + search;
        appendSearchParams(out.Params, r.SearchText);
    }
    // No WHERE is added when no filter applies; the order by code is always kept.
    out.Sql = statement + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition)
              + QStringLiteral(" Order by FIncode");
    return out;
}

GoodsWindowSetup SetupGoodsWindow(const QString& kindWord, const QString& rights,
                                  const std::vector<std::pair<int, QString>>& properties)
{
    GoodsWindowSetup s;
    // Trimmed and uppercased, so " stock " selects the STOCK tab.
    const QString kind = kindWord.trimmed().toUpper();
    // Either SP-SET or SP is enough to open the goods lists; only SP-SET allows editing, below.
    const bool goodsRight = HasRight(QStringLiteral("SP-SET"), rights) || HasRight(QStringLiteral("SP"), rights);
    const bool stockRight = HasRight(QStringLiteral("KCCX"), rights);
    auto refuse = [&s](const char* name) {
        s.Refusal = QStringLiteral("您无“") + QString::fromUtf8(name) + QStringLiteral("”权限！");
    };
    bool forced = false;
    bool neverButtons = false;
    if (kind == u"GOODS" || kind == u"GET_GOODS") {
        if (!goodsRight)
            refuse("商品编码查询");
        s.Tabs.push_back({QStringLiteral("全部商品资料"), QStringLiteral("GOODS_STOCK")});
        // Properties numbered 1 become MMGOODS tabs and those numbered 2 MMSERVICES tabs, in the
        // order given, all 1s before all 2s.
        for (const auto& [no, name] : properties)
            if (no == 1)
                s.Tabs.push_back({name, QStringLiteral("MMGOODS")});
        for (const auto& [no, name] : properties)
            if (no == 2)
                s.Tabs.push_back({name, QStringLiteral("MMSERVICES")});
    } else if (kind == u"STOCK") {
        if (!stockRight)
            refuse("商品库存查询");
        s.Tabs.push_back({QStringLiteral("库存商品查询"), QStringLiteral("STOCK")});
        forced = true;
    } else if (kind == u"MMGOODS") {
        if (!goodsRight)
            refuse("商品编码查询");
        s.Tabs.push_back({QStringLiteral("库存商品资料"), QStringLiteral("MMGOODS")});
    } else if (kind == u"GET_STK_GOODS") {
        if (!goodsRight)
            refuse("商品编码查询");
        s.Tabs.push_back({QStringLiteral("库存商品资料"), QStringLiteral("GET_STK_GOODS")});
        forced = true;
    } else if (kind == u"MMSERVICES") {
        if (!goodsRight)
            refuse("商品编码查询");
        s.Tabs.push_back({QStringLiteral("服务项目资料"), QStringLiteral("MMSERVICES")});
    } else if (kind == u"MMGOODSITEM") {
        if (!goodsRight)
            refuse("商品编码查询");
        s.Tabs.push_back({QStringLiteral("商品项目资料"), QStringLiteral("MMGOODSITEM")});
    } else if (kind == u"MMTIMESERGOODS") {
        if (!goodsRight)
            refuse("商品编码查询");
        s.Tabs.push_back({QStringLiteral("计时服务项目"), QStringLiteral("MMTIMESERGOODS")});
        neverButtons = true;
    } else if (kind == u"GET_QTYLOW") {
        if (!stockRight)
            refuse("商品库存查询");
        s.Tabs.push_back({QStringLiteral("警戒库存查询"), QStringLiteral("GET_QTYLOW")});
        forced = true;
    } else {
        s.Refusal = UnknownGoodsKindMessage;
    }
    // A refused setup carries no tabs, and Browse and ButtonBar keep their initial values.
    if (!s.Refusal.isEmpty()) {
        s.Tabs.clear();
        return s;
    }
    // STOCK, GET_STK_GOODS and GET_QTYLOW are always browse-only; other kinds are too without
    // SP-SET. The button bar needs editing and is never shown for MMTIMESERGOODS.
    s.Browse = forced || !HasRight(QStringLiteral("SP-SET"), rights);
    s.ButtonBar = !s.Browse && !neverButtons;
    return s;
}

// "N" gives a double, "L" a boolean, any other type the text itself.
vb::Variant GoodsColumnValue(const QString& valueType, const QString& text)
{
    if (valueType == u"N") {
        // The leading number of the text; none gives 0.
        double n = 0;
        // Any exception from Val is swallowed and gives 0.
        try {
            n = vb::Val(text);
        } catch (...) {
            n = 0;
        }
        return vb::Variant(n);
    }
    if (valueType == u"L") {
        const QString t = text.toUpper();
        // Compared after uppercasing, so "yes" and "True" are true, while "1" or empty text are
        // false.
        return vb::Variant(t == u"YES" || t == u"TRUE" || t == u"使用" || t == u"是");
    }
    return vb::Variant(text);
}

bool IsGoodsStockColumn(const QString& fieldName)
{
    // Case-insensitive, so "fqty" counts as a stock column.
    for (const char* name : {"FQty", "FIamt", "FQty0", "FIamt0", "FAvgInprc"})
        if (fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

// Counts only ASCII digits at the end, e.g. "A0012" gives 4; the code-point check keeps out other
// characters that isDigit accepts.
int trailingDigits(const QString& code)
{
    int n = 0;
    while (n < code.size() && code[code.size() - 1 - n].isDigit() && code[code.size() - 1 - n].unicode() < 128)
        ++n;
    return n;
}

} // namespace

// Keeps the digit width by zero padding: "A0012" becomes "A0011" and "A0010" becomes "A0009".
// `lowered` is set to true only when the code changes.
QString LowerTrailingNumber(const QString& code, bool* lowered)
{
    const int n = trailingDigits(code);
    if (lowered)
        *lowered = false;
    if (n == 0)
        return code;
    const QString digits = code.right(n);
    const qlonglong value = digits.toLongLong();
    // An all-zero ending ("A000") cannot go lower; more than 18 digits may not fit a qlonglong, so
    // such codes are returned unchanged.
    if (value <= 0 || n > 18)
        return code;
    if (lowered)
        *lowered = true;
    return code.left(code.size() - n) + QString::number(value - 1).rightJustified(n, u'0');
}

// "A0099" becomes "A0100"; "A99" becomes "A100", since rightJustified pads but never truncates.
// The 18-digit limit keeps value + 1 within a qlonglong.
QString RaiseTrailingNumber(const QString& code)
{
    const int n = trailingDigits(code);
    if (n == 0 || n > 18)
        return code;
    const qlonglong value = code.right(n).toLongLong();
    return code.left(code.size() - n) + QString::number(value + 1).rightJustified(n, u'0');
}
