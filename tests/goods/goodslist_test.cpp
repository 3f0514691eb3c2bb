// The goods lists as data: the columns, SQL and buttons of each kind, the filter reload's
// statement, the kinds and rights of the window, and the code arithmetic of the add loop.
#include "goods/goodslist.h"

#include "platform/vbrt/vbrt.h"

#include <gtest/gtest.h>

namespace {

// Turns each bound parameter into its text with vb::CStr, so a statement's parameters can be
// compared with a plain QStringList; an empty parameter list gives an empty list, which matches
// the `{}` rows of the filter cases.
QStringList paramTexts(const db::Params& params)
{
    QStringList out;
    for (const vb::Variant& v : params)
        out << vb::CStr(v);
    return out;
}

// Fills a GoodsListRequest with the fixed title "标题" and the given kind, series, use, buttons,
// search and options. A refused kind fails the current test without stopping it, names the kind in
// the message, and hands back a default definition.
GoodsListDefinition defineList(const char* kind, const char* series = "POS", bool picker = false,
                               bool buttons = true, const char* search = "", const char* options = "")
{
    GoodsListRequest r;
    r.Kind = QString::fromUtf8(kind);
    r.Title = QStringLiteral("标题");
    r.SeriesCode = QString::fromUtf8(series);
    r.Picker = picker;
    r.ButtonsEnabled = buttons;
    r.SearchText = QString::fromUtf8(search);
    r.Options = QString::fromUtf8(options);
    const auto d = DefineGoodsList(r);
    EXPECT_TRUE(d.has_value()) << kind;
    return d.value_or(GoodsListDefinition{});
}

// The captions of the shown columns (a template that is not empty), column 0 never shown.
QStringList shownCaptions(const GoodsListDefinition& d)
{
    // Starts at 1 and keeps a column only when the text part of its width template, as
    // SplitWidthTemplate splits it, is not blank after trimming. Captions are trimmed, so the unit
    // column's " 单位 " compares as "单位", and the hidden bar code column (empty template) drops out.
    QStringList out;
    for (std::size_t c = 1; c < d.Columns.size(); ++c)
        if (!SplitWidthTemplate(d.Columns[c].WidthTemplate).Text.trimmed().isEmpty())
            out << d.Columns[c].Caption.trimmed();
    return out;
}

TEST(GoodsListDefinitionTest, EachKindHasItsColumnsReportTitleAndButtons)
{
    using B = GoodsButton;
    // columns is the size of Columns; barCode and mnemonic are the indices where FBarCode and
    // FZjCode must sit, and the definition must report the same indices. For example, GOODS_STOCK
    // has 13 columns under POS but 11 under JXC, so the bar code moves from 12 to 10 while the
    // mnemonic stays at 4. title and caption show which kinds keep the request's "标题" and which
    // use their own; source is the table named after FROM.
    const struct {
        const char* kind;
        const char* series;
        int columns, barCode, mnemonic, report;
        const char* title;
        const char* caption;
        const char* source;
        B add, edit, del;
    } cases[] = {
        {"GOODS_STOCK", "POS", 13, 12, 4, 315, "标题", "标题 - 基础资料", "GOODS_STOCK", B::Off, B::Off, B::Unchanged},
        {"GOODS_STOCK", "JXC", 11, 10, 4, 315, "标题", "标题 - 基础资料", "GOODS_STOCK", B::Off, B::Off, B::Unchanged},
        {"MMGOODS", "POS", 31, 23, 25, 300, "标题", "标题 - 基础资料", "MMGOODS", B::On, B::On, B::On},
        {"MMSERVICES", "POS", 16, 15, 4, 309, "标题", "标题 - 基础资料", "MMSERVICES", B::On, B::On, B::On},
        {"MMGOODSITEM", "POS", 16, 15, 4, 309, "商品项目", "商品项目 - 基础资料", "MMGOODSITEM", B::On, B::On, B::On},
        {"MMTIMESERGOODS", "POS", 17, 16, 5, 319, "计时服务项目", "计时服务项目 - 基础资料", "MMTIMESERGOODS", B::On, B::On, B::On},
        {"STOCK", "POS", 13, 11, 12, 311, "库存", "库存查询", "MMGOODS", B::Off, B::Off, B::Off},
        {"GET_STK_GOODS", "POS", 11, 10, 5, 312, "标题", "标题 - 基础资料", "MMGOODS", B::Off, B::Off, B::Off},
        {"GET_QTYLOW", "POS", 12, 10, 11, 312, "库存", "警戒库存查询", "MMGOODS", B::Off, B::Off, B::Off},
    };
    for (const auto& c : cases) {
        // GOODS_STOCK appears once per series, so the trace carries the series as well as the
        // kind.
        SCOPED_TRACE(std::string(c.kind) + " " + c.series);
        const GoodsListDefinition d = defineList(c.kind, c.series);
        // ASSERT rather than EXPECT, because the lines below index Columns at barCode and
        // mnemonic.
        ASSERT_EQ(int(d.Columns.size()), c.columns);
        EXPECT_EQ(d.Columns[std::size_t(c.barCode)].FieldName, QStringLiteral("FBarCode"));
        EXPECT_EQ(d.Columns[std::size_t(c.mnemonic)].FieldName, QStringLiteral("FZjCode"));
        EXPECT_EQ(d.BarCodeColumn, c.barCode);
        EXPECT_EQ(d.MnemonicColumn, c.mnemonic);
        EXPECT_EQ(d.PrintReportId, c.report);
        EXPECT_EQ(d.ListTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(d.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(d.Source, QString::fromUtf8(c.source));
        EXPECT_EQ(d.Add, c.add);
        EXPECT_EQ(d.Edit, c.edit);
        EXPECT_EQ(d.Del, c.del);
        // Fixed facts of every list: the used mark, the code and the name lead; the unit is
        // centred under " 单位 "; the bar code is hidden.
        EXPECT_EQ(d.Columns[0].FieldName, QStringLiteral("FFlag"));
        EXPECT_EQ(d.Columns[1].FieldName, QStringLiteral("FIncode"));
        EXPECT_EQ(d.Columns[1].WidthTemplate, QStringLiteral("<商品编码"));
        EXPECT_EQ(d.Columns[2].FieldName, QStringLiteral("FName"));
        EXPECT_EQ(d.Columns[3].Caption, QStringLiteral(" 单位 "));
        EXPECT_EQ(d.Columns[3].WidthTemplate, QStringLiteral("^单位  "));
        // A hidden column is one whose width template is empty.
        EXPECT_TRUE(d.Columns[std::size_t(c.barCode)].WidthTemplate.isEmpty());
        // With no search text the statement is built only from ListFields and Source. GET_QTYLOW
        // is the only kind here with a real condition; every other kind gets " WHERE 1=1". All of
        // them order by FIncode.
        EXPECT_EQ(d.Sql, QStringLiteral("SELECT ") + d.ListFields + QStringLiteral(" FROM ") + d.Source
                             + (d.Kind == u"GET_QTYLOW" ? QStringLiteral(" WHERE FQty <= FQtyLow") : QStringLiteral(" WHERE 1=1"))
                             + QStringLiteral(" Order by FIncode"));
        // No search text means nothing to bind.
        EXPECT_TRUE(d.Params.empty());
    }
    // GOODS is accepted as a window kind (SetupGoodsWindow gives it tabs), but DefineGoodsList
    // refuses it just as it refuses an unknown kind.
    EXPECT_FALSE(DefineGoodsList(GoodsListRequest{QStringLiteral("GOODS"), {}, {}, {}, false, false, {}}).has_value());
    EXPECT_FALSE(DefineGoodsList(GoodsListRequest{QStringLiteral("XYZ"), {}, {}, {}, false, false, {}}).has_value());
}

TEST(GoodsListDefinitionTest, TheSearchKeyIsAParameterNeverPartOfTheText)
{
    // The search text holds a quote, so any splicing of it into the SQL would show up here.
    const GoodsListDefinition goods = defineList("MMGOODS", "POS", false, true, "a'b");
    EXPECT_TRUE(goods.Sql.endsWith(
        QStringLiteral(" FROM MMGOODS WHERE FIncode Like ? OR FZjCode Like ? OR FBarCode Like ? OR FName Like ? Order by FIncode")))
        << goods.Sql.toStdString();
    EXPECT_FALSE(goods.Sql.contains(QStringLiteral("a'b")));
    // Each of the four placeholders gets the text wrapped in % on both sides: "a'b" becomes
    // "%a'b%" four times, in the order code, mnemonic, bar code, name.
    EXPECT_EQ(paramTexts(goods.Params), QStringList(4, QStringLiteral("%a'b%")));

    // GET_QTYLOW keeps its stock condition and ANDs the search group in parentheses, so the ORs
    // cannot widen the result past the low-stock rows.
    const GoodsListDefinition low = defineList("GET_QTYLOW", "POS", false, true, "x");
    EXPECT_TRUE(low.Sql.endsWith(QStringLiteral(
        " WHERE FQty <= FQtyLow AND (FIncode Like ? OR FZjCode Like ? OR FBarCode Like ? OR FName Like ?) Order by FIncode")))
        << low.Sql.toStdString();
}

TEST(GoodsListDefinitionTest, SelectListCarriesTheFlagExpression)
{
    const GoodsListDefinition goods = defineList("MMGOODS");
    // ListFields is the comma-joined select expressions of the columns, so a plain split
    // overcounts wherever an expression holds commas.
    const QStringList fields = goods.ListFields.split(u',');
    ASSERT_EQ(fields.size(), 33);   // 31 columns; the expression holds two commas
    EXPECT_EQ(fields[22], QStringLiteral("IIF(FEditSnprcFlag"));   // the expression holds a comma
    EXPECT_TRUE(goods.ListFields.contains(QStringLiteral("FTCMoney,IIF(FEditSnprcFlag,'Yes',''),FBarCode")));
    // The flag column is an IIF expression rather than a plain field, and its index differs by
    // kind: 22 in MMGOODS, 13 in MMSERVICES and 14 in MMTIMESERGOODS.
    EXPECT_EQ(goods.Columns[22].SelectExpr, QStringLiteral("IIF(FEditSnprcFlag,'Yes','')"));
    EXPECT_EQ(defineList("MMSERVICES").Columns[13].SelectExpr, QStringLiteral("IIF(FEditSnprcFlag,'Yes','')"));
    const GoodsListDefinition timed = defineList("MMTIMESERGOODS");
    EXPECT_EQ(timed.Columns[14].SelectExpr, QStringLiteral("IIF(FEditSnprcFlag,'Yes','')"));
    // FBellMinutes takes index 4 in the timed services, which pushes the mnemonic to 5, as the
    // first test's table expects.
    EXPECT_EQ(timed.Columns[4].FieldName, QStringLiteral("FBellMinutes"));
    // The alignment that SplitWidthTemplate gives for this column is '>', where the code column's
    // template begins with '<' and the unit's with '^'.
    EXPECT_EQ(SplitWidthTemplate(timed.Columns[4].WidthTemplate).Align, QChar(u'>'));
}

TEST(GoodsListDefinitionTest, ShownColumnsDependOnSeriesUseAndOptions)
{
    // The shown set depends on the kind, series, picker use, buttons and options together. For
    // MMGOODS under POS, the plain list shows 成本核算方法, 扣点率 and 供应商 but no 会员价, while the picker
    // shows 会员价 and drops the first two. JXC brings in 加权价, or 生产厂商 in the picker. The option
    // 显示加权价=T appends 加权价 to GOODS_STOCK, and MMSERVICES without buttons loses 成本价.
    const struct {
        const char* kind;
        const char* series;
        bool picker;
        bool buttons;
        const char* options;
        QStringList shown;
    } cases[] = {
        {"MMGOODS", "POS", false, true, "",
         {"商品编码", "品名规格", "单位", "商品类别", "零售价", "总库存量", "助记码", "成本核算方法", "扣点率", "供应商"}},
        {"MMGOODS", "POS", true, true, "",
         {"商品编码", "品名规格", "单位", "商品类别", "零售价", "会员价", "总库存量", "助记码", "供应商"}},
        {"MMGOODS", "JXC", false, true, "",
         {"商品编码", "品名规格", "单位", "商品类别", "零售价", "会员价", "总库存量", "加权价", "助记码"}},
        {"MMGOODS", "JXC", true, true, "",
         {"商品编码", "品名规格", "单位", "商品类别", "零售价", "会员价", "总库存量", "助记码", "生产厂商"}},
        {"GOODS_STOCK", "POS", false, true, "",
         {"商品编码", "品名规格", "单位", "助记码", "商品类别", "商品属性", "成本核算方法", "扣点率", "零售价", "总库存量"}},
        {"GOODS_STOCK", "POS", false, true, "显示加权价=T",
         {"商品编码", "品名规格", "单位", "助记码", "商品类别", "商品属性", "成本核算方法", "扣点率", "零售价", "总库存量", "加权价"}},
        {"MMSERVICES", "POS", false, true, "",
         {"商品编码", "品项名称", "单位", "助记码", "商品类别", "零售价", "会员价", "成本价", "备注"}},
        {"MMSERVICES", "POS", false, false, "",
         {"商品编码", "品项名称", "单位", "助记码", "商品类别", "零售价", "会员价", "备注"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.series + (c.picker ? " picker" : "") + c.options);
        QStringList expected;
        for (const QString& s : c.shown)
            expected << s;
        // The search text is left empty, because only the columns are checked here.
        EXPECT_EQ(shownCaptions(defineList(c.kind, c.series, c.picker, c.buttons, "", c.options)), expected);
    }
    // Widths in half-width units: the template's Chinese characters count twice.
    EXPECT_EQ(defineList("GOODS_STOCK", "POS", false, true, "", "显示加权价=T").Columns[11].WidthTemplate,
              QStringLiteral("加权价      "));
    // Counting each Chinese character as two: "加权价" plus 6 spaces gives 3×2+6 = 12 units, and
    // "品名规格" plus 14 spaces gives 4×2+14 = 22.
    EXPECT_EQ(defineList("GET_STK_GOODS").Columns[2].WidthTemplate, QStringLiteral("品名规格") + QString(14, u' '));
}

TEST(GoodsFilterReloadTest, SourceClassesAndSearchGoInAsWritten)
{
    // ListFields is fixed to "F", so each expected statement shows its select list as F. A real
    // class always goes in as a ? parameter, even "O'K". "< 无 >" becomes a comparison with '', and
    // "<全部>" or an empty class adds no condition. When the big class is "<全部>" or "< 无 >", the
    // small class is dropped. Searching adds four LIKE parameters, ordered here as code, bar code,
    // mnemonic, name. ByStorage reads from Storage and puts FStorageNo=? first. GET_QTYLOW reloads
    // from MMGOODS with no low-stock condition.
    const struct {
        const char* kind;
        bool byStorage;
        const char* storage;
        const char* class1;
        const char* class2;
        const char* search;
        const char* sql;
        QStringList params;
    } cases[] = {
        {"MMGOODS", false, "", "食品", "< 无 >", "ab",
         "SELECT F FROM MMGOODS WHERE ( FClass1=? and  FClass2='') and (FIncode Like ? or FBarCode Like ? or FZjCode Like ? "
         "or FName Like ?) Order by FIncode",
         {"食品", "%ab%", "%ab%", "%ab%", "%ab%"}},
        {"MMSERVICES", false, "", "<全部>", "面包", "", "SELECT F FROM MMSERVICES Order by FIncode", {}},
        {"GOODS_STOCK", false, "", "< 无 >", "面包", "", "SELECT F FROM GOODS_STOCK WHERE  FClass1='' Order by FIncode", {}},
        {"GET_QTYLOW", false, "", "", "", "", "SELECT F FROM MMGOODS Order by FIncode", {}},
        {"STOCK", true, "02", "O'K", "", "",
         "SELECT F FROM  Storage  WHERE FStorageNo=? and  FClass1=? Order by FIncode", {"02", "O'K"}},
        {"STOCK", false, "", "饮料", "<全部>", "x'",
         "SELECT F FROM MMGOODS WHERE ( FClass1=?) and (FIncode Like ? or FBarCode Like ? or FZjCode Like ? or FName Like ?) "
         "Order by FIncode",
         {"饮料", "%x'%", "%x'%", "%x'%", "%x'%"}},
    };
    for (const auto& c : cases) {
        // The expected statement serves as the trace, because several cases share a kind.
        SCOPED_TRACE(c.sql);
        GoodsFilterRequest r;
        r.Kind = QString::fromUtf8(c.kind);
        r.ListFields = QStringLiteral("F");
        r.ByStorage = c.byStorage;
        r.StorageNo = QString::fromUtf8(c.storage);
        r.Class1 = QString::fromUtf8(c.class1);
        r.Class2 = QString::fromUtf8(c.class2);
        r.SearchText = QString::fromUtf8(c.search);
        const GoodsSql sql = GoodsFilterSql(r);
        EXPECT_EQ(sql.Sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(paramTexts(sql.Params), c.params);
    }
}

TEST(GoodsWindowKindTest, KindsAndRightsGiveTabsModeOrRefusal)
{
    // Property number to name. The GOODS window ties MMGOODS to 1 and MMSERVICES to 2, while 3
    // gives that window no tab.
    const std::vector<std::pair<int, QString>> properties = {{1, QStringLiteral("商品")}, {2, QStringLiteral("服务项目")},
                                                             {3, QStringLiteral("计时服务项目")}};
    // refusal is the message text, empty when the window may open; tags lists the tabs in order.
    // The kind is matched trimmed and without regard to case (" goods ", "Stock", "MMGoods").
    // SP-SET=T or ALL=T edits with a button bar, SP=T only browses, and STOCK and GET_QTYLOW need
    // KCCX=T or ALL=T. MMTIMESERGOODS opens for editing without a bar. An unknown or empty kind
    // gets the same refusal.
    const struct {
        const char* kind;
        const char* rights;
        const char* refusal;
        QStringList tags;
        bool browse;
        bool buttons;
    } cases[] = {
        {"GOODS", "SP-SET=T", "", {"GOODS_STOCK", "MMGOODS", "MMSERVICES"}, false, true},
        {" goods ", "SP=T", "", {"GOODS_STOCK", "MMGOODS", "MMSERVICES"}, true, false},
        {"GET_GOODS", "ALL=T", "", {"GOODS_STOCK", "MMGOODS", "MMSERVICES"}, false, true},
        {"GOODS", "KCCX=T", "您无“商品编码查询”权限！", {}, true, false},
        {"Stock", "KCCX=T", "", {"STOCK"}, true, false},
        {"STOCK", "SP-SET=T", "您无“商品库存查询”权限！", {}, true, false},
        {"STOCK", "ALL=T", "", {"STOCK"}, true, false},
        {"MMGoods", "SP-SET=T", "", {"MMGOODS"}, false, true},
        {"GET_STK_GOODS", "SP-SET=T", "", {"GET_STK_GOODS"}, true, false},
        {"MMServices", "SP=T", "", {"MMSERVICES"}, true, false},
        {"MMGOODSITEM", "SP-SET=T", "", {"MMGOODSITEM"}, false, true},
        {"MMTIMESERGOODS", "SP-SET=T", "", {"MMTIMESERGOODS"}, false, false},
        {"GET_QTYLOW", "KCCX=T", "", {"GET_QTYLOW"}, true, false},
        {"GET_QTYLOW", "SP-SET=T,SP=T", "您无“商品库存查询”权限！", {}, true, false},
        {"BOGUS", "ALL=T", "未指定选项", {}, true, false},
        {"", "ALL=T", "未指定选项", {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.rights);
        const GoodsWindowSetup s = SetupGoodsWindow(QString::fromUtf8(c.kind), QString::fromUtf8(c.rights), properties);
        EXPECT_EQ(s.Refusal, QString::fromUtf8(c.refusal));
        QStringList tags;
        for (const GoodsTab& t : s.Tabs)
            tags << t.Tag;
        EXPECT_EQ(tags, c.tags);
        // The browse and buttons values of refused rows are placeholders and are not compared.
        if (s.Refusal.isEmpty()) {
            EXPECT_EQ(s.Browse, c.browse);
            EXPECT_EQ(s.ButtonBar, c.buttons);
        }
    }
    // The property tabs take the property names; a missing property row leaves its tab out.
    const GoodsWindowSetup goods = SetupGoodsWindow(QStringLiteral("GOODS"), QStringLiteral("SP=T"), {{2, QStringLiteral("服务")}});
    ASSERT_EQ(goods.Tabs.size(), 2u);
    EXPECT_EQ(goods.Tabs[0].Caption, QStringLiteral("全部商品资料"));
    EXPECT_EQ(goods.Tabs[1].Caption, QStringLiteral("服务"));
    EXPECT_EQ(goods.Tabs[1].Tag, QStringLiteral("MMSERVICES"));
}

TEST(GoodsCodeArithmeticTest, RaisingAndLoweringKeepTheWidth)
{
    // Both directions work on the trailing run of digits and keep its zero padding. "G0099"
    // becomes 0100 raised and 0098 lowered, four digits each time. "999" grows to "1000" because
    // there is no padding to give up. A code with no trailing digits comes back unchanged, and
    // lowering a zero run returns the code as typed with the flag cleared.
    const struct {
        const char* code;
        const char* raised;
        const char* lowered;
        bool canLower;
    } cases[] = {
        {"A009", "A010", "A008", true},
        {"A010", "A011", "A009", true},
        {"G0099", "G0100", "G0098", true},
        {"999", "1000", "998", true},
        {"AB", "AB", "AB", false},
        {"", "", "", false},
        {"A000", "A001", "A000", false},   // handed back as typed, never "A-001"
        {"0000", "0001", "0000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RaiseTrailingNumber(QString::fromUtf8(c.code)), QString::fromUtf8(c.raised));
        // Preset to true, so the cases that expect false prove that LowerTrailingNumber clears the
        // flag.
        bool lowered = true;
        EXPECT_EQ(LowerTrailingNumber(QString::fromUtf8(c.code), &lowered), QString::fromUtf8(c.lowered));
        EXPECT_EQ(lowered, c.canLower);
    }
}

TEST(GoodsColumnValueTest, ValuesByType)
{
    // An empty type code returns the text untouched, spaces and quote included. "N" takes the
    // leading number ("12.5元" gives 12.5) and 0 when there is none. "L" is true only for the
    // listed yes-words.
    EXPECT_EQ(vb::CStr(GoodsColumnValue(QString(), QStringLiteral(" a'b "))), QStringLiteral(" a'b "));
    EXPECT_EQ(GoodsColumnValue(QStringLiteral("N"), QString()).toDouble(), 0.0);
    EXPECT_EQ(GoodsColumnValue(QStringLiteral("N"), QStringLiteral("12.5元")).toDouble(), 12.5);
    EXPECT_EQ(GoodsColumnValue(QStringLiteral("N"), QStringLiteral("abc")).toDouble(), 0.0);
    for (const char* yes : {"Yes", "TRUE", "使用", "是"})
        EXPECT_TRUE(GoodsColumnValue(QStringLiteral("L"), QString::fromUtf8(yes)).toBool()) << yes;
    for (const char* no : {"", "No", "否"})
        EXPECT_FALSE(GoodsColumnValue(QStringLiteral("L"), QString::fromUtf8(no)).toBool()) << no;
}

} // namespace
