/*
 * Describes the loyalty standards tabs and saves their edits. StandardTabOf gives each tab number
 * its caption, source, columns and grid format. Both save functions call it again, so its column
 * order decides which cell index feeds which table column. The settings tabs show rows read from
 * the AIS settings by GeneralSettingRows and GoodsLevelRows, and SaveSettingRow maps a row's item
 * name back to a column of the single-row MMAisSet. SaveStandardRow writes one row of the
 * property, class or single-item tables, inserting the item's ICGOODS_MARK row when none exists
 * yet.
 */
#include "loyalty/markstandards.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"

namespace {

// Default type of Col, so key and display columns are never written by SaveStandardRow.
const QString NoUpdate = QStringLiteral("NOUPDATE");

// The single items with their own standards row, under the column names the list shows: the
// points status of an item without its own row is the goods row's.
const QString ItemStandardsList = QStringLiteral(
    "(SELECT g.FFlag, g.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, "
    "COALESCE(NULLIF(m.FMarkFlag, ''), g.FMarkFlag) AS FGoodsMarkFlag, m.FMarkLevel, "
    "m.FMarkExp AS FGoodsMarkExp, COALESCE(NULLIF(m.FRebateFlag, ''), g.FRebateFlag) AS FGoodsRebateFlag, "
    "m.FRebateLevel, m.FRebateExp AS FGoodsRebateExp, m.FRebateLowSet AS FGoodsRebateLow "
    "FROM ICGoods_Stock g LEFT JOIN ICGOODS_MARK m ON m.FIncode = g.FIncode) AS GOODS_MARK");

MarkRebateColumn Col(const char* caption, const char* field, const QString& type = NoUpdate)
{
    return {QString::fromUtf8(caption), QString::fromUtf8(field), type};
}

// A null setting becomes empty text, which matches none of the rule words compared below, so no
// rows are listed for it.
QString Setting(const char* column)
{
    const vb::Variant v = GetAisSet(QString::fromUtf8(column));
    return v.isNull() ? QString() : vb::CStr(v);
}

// The settings column of an item name of the settings tabs.
QString SettingColumn(const QString& item)
{
    // The two goods-level names share FMarkExp and FRebateExp with the expression items, so a row
    // saved from either tab writes the same column. An unknown name yields empty text.
    static const std::pair<const char*, const char*> names[] = {
        {"积分规则", "FMarkRule"},     {"积分方式", "FMarkOption"},   {"积分标准", "FMarkLevel"},
        {"积分表达式", "FMarkExp"},    {"折扣规则", "FRebateRule"},   {"折扣方式", "FRebateOption"},
        {"折扣标准", "FRebateLevel"},  {"折扣表达式", "FRebateExp"},  {"折扣最低", "FRebateLowSet"},
        {"积分商品级标准", "FMarkExp"}, {"折扣商品级标准", "FRebateExp"},
    };
    for (const auto& [name, column] : names)
        if (item == QString::fromUtf8(name))
            return QString::fromUtf8(column);
    return QString();
}

} // namespace

StandardTab StandardTabOf(int tab, bool discount)
{
    const QString text;
    const QString number = QStringLiteral("N");
    const char* exp = discount ? "折扣表达式" : "积分表达式";
    StandardTab t;
    // Tabs 1 and 2 use MMAisSet with columns that have no field name. Any number outside 1 to 5
    // gives the single-item tab.
    switch (tab) {
    case 1:
    case 2:
        t.Caption = tab == 1 ? QStringLiteral("常规设置") : QStringLiteral("商品级标准");
        t.Source = QStringLiteral("MMAisSet");
        t.Columns = {Col("标志", "", text), Col("项目", "", text), Col("值", "", text)};
        t.Format = QStringLiteral("|项目                    |值                                            ");
        break;
    case 3:
        t.Caption = QStringLiteral("商品属性级标准");
        t.Source = QStringLiteral("MMGOODSPROPERTY");
        t.Columns = {Col("标志", "FFlag"), Col("编号", "FGoodsPropertyNo"), Col("属性", "FGoodsProperty")};
        t.Format = discount ? QStringLiteral("标志|<编号     |<属性          |折扣表达式                            |>最低折扣")
                            : QStringLiteral("标志|<编号     |<属性          |积分表达式                                    ");
        break;
    case 4:
        t.Caption = QStringLiteral("大类级标准");
        t.Source = QStringLiteral("MMCLASS1");
        t.Columns = {Col("标志", "FFlag"), Col("名称", "FClass1")};
        t.Format = discount ? QStringLiteral("标志|<名称                     |折扣表达式                           |>最低折扣")
                            : QStringLiteral("标志|<名称                     |积分表达式                                   ");
        break;
    case 5:
        t.Caption = QStringLiteral("小类级标准");
        t.Source = QStringLiteral("MMCLASS2");
        t.Columns = {Col("标志", "FFlag"), Col("所属大类", "FClass1"), Col("小类名称", "FClass2")};
        t.Format = discount ? QStringLiteral("标志|<所属大类     |<小类名称     |积分表达式                         |>最低折扣")
                            : QStringLiteral("标志|<所属大类     |<小类名称     |折扣表达式                                 ");
        break;
    default:
        t.Caption = QStringLiteral("单品级标准");
        t.Source = ItemStandardsList;
        // Columns here are 0 FFlag, 1 FIncode, 2 FName, 3 FUnit, 4 flag, 5 level, 6 expression
        // and, for discounts, 7 lowest discount. The insert in SaveStandardRow reads cells 4 to 7
        // by these positions.
        t.Columns = {Col("标志", "FFlag"), Col("商品编号", "FIncode"), Col("商品名称-规格", "FName"), Col("单位", "FUnit")};
        if (discount) {
            t.Columns.push_back(Col("启用标志", "FGoodsRebateFlag", text));
            t.Columns.push_back(Col("折扣启用级别", "FRebateLevel", text));
            t.Columns.push_back(Col("折扣表达式", "FGoodsRebateExp", text));
            t.Columns.push_back(Col("最低折扣", "FGoodsRebateLow", number));
            t.Format = QStringLiteral("标志|<商品编号|<商品名称-规格|^单位  |启用标志|积分启用级别|积分表达式 |>最低折扣");
        } else {
            t.Columns.push_back(Col("启用标志", "FGoodsMarkFlag", text));
            t.Columns.push_back(Col("积分启用级别", "FMarkLevel", text));
            t.Columns.push_back(Col("积分表达式", "FGoodsMarkExp", text));
            t.Format = QStringLiteral("标志|<商品编号|<商品名称-规格    |^单位  |启用标志|折扣启用级别|折扣表达式                            ");
        }
        // Returns early so the tab >= 3 step below does not add a second expression column to this
        // tab.
        return t;
    }
    // Only tabs 3 to 5 pass this test. For example, tab 4 in discount mode ends up with FFlag,
    // FClass1, FRebateExp and FRebateLowSet, so cells 2 and 3 are the ones written.
    if (tab >= 3) {
        t.Columns.push_back(Col(exp, discount ? "FRebateExp" : "FMarkExp", text));
        if (discount)
            t.Columns.push_back(Col("最低折扣", "FRebateLowSet", number));
    }
    return t;
}

std::vector<SettingRow> GeneralSettingRows(bool discount)
{
    const auto row = [](const char* item, const char* column) {
        return SettingRow{QString::fromUtf8(item), Setting(column)};
    };
    std::vector<SettingRow> rows;
    // In points mode, 不积分 and 手工输入 list the rule only. 自动计算 adds option and level, plus the
    // expression when the level is 商品级. Any other rule, empty included, lists nothing.
    if (!discount) {
        const QString rule = Setting("FMarkRule");
        if (rule == u"不积分" || rule == u"手工输入") {
            rows.push_back(row("积分规则", "FMarkRule"));
        } else if (rule == u"自动计算") {
            rows = {row("积分规则", "FMarkRule"), row("积分方式", "FMarkOption"), row("积分标准", "FMarkLevel")};
            if (Setting("FMarkLevel") == u"商品级")
                rows.push_back(row("积分表达式", "FMarkExp"));
        }
        return rows;
    }
    // In discount mode, 手工输入 lists the rule, option and lowest discount. 自动计算 lists the level
    // instead of the lowest discount, and adds the expression and lowest discount when the level
    // is 商品级.
    const QString rule = Setting("FRebateRule");
    if (rule == u"不折扣") {
        rows.push_back(row("折扣规则", "FRebateRule"));
    } else if (rule == u"手工输入") {
        rows = {row("折扣规则", "FRebateRule"), row("折扣方式", "FRebateOption"), row("折扣最低", "FRebateLowSet")};
    } else if (rule == u"自动计算") {
        rows = {row("折扣规则", "FRebateRule"), row("折扣方式", "FRebateOption"), row("折扣标准", "FRebateLevel")};
        if (Setting("FRebateLevel") == u"商品级") {
            rows.push_back(row("折扣表达式", "FRebateExp"));
            rows.push_back(row("折扣最低", "FRebateLowSet"));
        }
    }
    return rows;
}

std::vector<SettingRow> GoodsLevelRows(bool discount)
{
    // The item names match SettingColumn, so SaveSettingRow maps these rows back to FMarkExp,
    // FRebateExp and FRebateLowSet.
    if (!discount)
        return {{QStringLiteral("积分商品级标准"), Setting("FMarkExp")}};
    return {{QStringLiteral("折扣商品级标准"), Setting("FRebateExp")}, {QStringLiteral("折扣最低"), Setting("FRebateLowSet")}};
}

QString SaveSettingRow(db::Connection& conn, bool discount, int tab, const QString& item, const QString& value,
                       bool* written)
{
    // Cleared first so that every early return, including the unknown-item one, reports nothing
    // written.
    if (written)
        *written = false;
    const QString caption = StandardTabOf(tab, discount).Caption;
    const QString step = QStringLiteral("更新") + caption + QStringLiteral("信息字段失败！");
    const QString column = SettingColumn(item);
    // An item name with no column returns empty text, which callers see as success, with *written
    // still false.
    if (column.isEmpty())
        return QString();
    std::vector<std::pair<QString, vb::Variant>> writes{
        {column, column == u"FRebateLowSet" ? vb::Variant(SettingNumber(value)) : vb::Variant(value)}};
    // Choosing 整单积分 or 整单折扣 also sets the matching level to 商品级 in the same transaction.
    if (column == u"FMarkOption" && value == u"整单积分")
        writes.emplace_back(QStringLiteral("FMarkLevel"), vb::Variant(QStringLiteral("商品级")));
    if (column == u"FRebateOption" && value == u"整单折扣")
        writes.emplace_back(QStringLiteral("FRebateLevel"), vb::Variant(QStringLiteral("商品级")));

    {
        db::Transaction trans(conn, &TransState);
        if (!trans.Ok())
            return step + QStringLiteral("\r\n") + trans.LastError().Description;
        // The settings table has one row; each write must change it.
        for (const auto& [name, v] : writes)
            if (!db::ExecuteOneRow(conn, QStringLiteral("UPDATE MMAisSet SET ") + name + QStringLiteral(" = ?"), {v}))
                return step + QStringLiteral("\r\n") + conn.LastError().Description;
        if (!trans.Commit())
            return step + QStringLiteral("\r\n") + trans.LastError().Description;
    }
    if (written)
        *written = true;
    return QString();
}

QString SaveStandardRow(db::Connection& conn, bool discount, int tab, const QStringList& key, const QStringList& cells)
{
    const StandardTab t = StandardTabOf(tab, discount);
    const QString step = QStringLiteral("更新") + t.Caption + QStringLiteral("信息字段失败！");
    // Cells beyond the list read as empty text, which becomes 0 in an N column.
    const auto cell = [&cells](int i) { return i < cells.size() ? cells[i] : QString(); };

    // The single items' list shows the standards row under names of its own.
    const auto tableColumn = [](const QString& field) {
        if (field == u"FGoodsMarkFlag")
            return QStringLiteral("FMarkFlag");
        if (field == u"FGoodsMarkExp")
            return QStringLiteral("FMarkExp");
        if (field == u"FGoodsRebateFlag")
            return QStringLiteral("FRebateFlag");
        if (field == u"FGoodsRebateExp")
            return QStringLiteral("FRebateExp");
        if (field == u"FGoodsRebateLow")
            return QStringLiteral("FRebateLowSet");
        return field;
    };
    QStringList set;
    db::Params params;
    // Starts at 1 and skips NOUPDATE columns, so only typed columns are set. For tab 6 that means
    // cells 4 to 6, or 4 to 7 for discounts, their names mapped back by tableColumn.
    for (std::size_t i = 1; i < t.Columns.size(); ++i) {
        const MarkRebateColumn& c = t.Columns[i];
        if (c.ValueType == NoUpdate)
            continue;
        set << tableColumn(c.FieldName) + QStringLiteral(" = ?");
        if (c.ValueType == u"N")
            params << SettingNumber(cell(int(i)));
        else
            params << cell(int(i));
    }
    QString table;
    QString where;
    // Key values are bound after the SET values, in the order of the WHERE placeholders.
    switch (tab) {
    case 3:
        table = QStringLiteral("MMGOODSPROPERTY");
        where = QStringLiteral(" WHERE FGoodsPropertyNo = ?");
        // The property number is bound as an integer, so a key of "12" binds 12.
        params << qint32(vb::Val(key.value(0)));
        break;
    case 4:
        table = QStringLiteral("MMCLASS1");
        where = QStringLiteral(" WHERE FClass1 = ?");
        params << key.value(0);
        break;
    case 5:
        table = QStringLiteral("MMCLASS2");
        where = QStringLiteral(" WHERE FClass1 = ? AND FClass2 = ?");
        params << key.value(0) << key.value(1);
        break;
    case 6:
        table = QStringLiteral("ICGOODS_MARK");
        where = QStringLiteral(" WHERE FIncode = ?");
        params << key.value(0);
        break;
    // Tabs 1 and 2, and any other number not listed, write nothing here and return success.
    default:
        return QString();
    }

    db::Transaction trans(conn, &TransState);
    if (!trans.Ok())
        return step + QStringLiteral("\r\n") + trans.LastError().Description;
    qint64 changed = 0;
    if (!conn.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) + where,
                      &changed, params))
        return step + QStringLiteral("\r\n") + conn.LastError().Description;
    // For tables other than ICGOODS_MARK, zero rows ends with the step text alone, with no
    // database error text and before Commit.
    if (tab != 6 && changed < 1)
        return step + QStringLiteral("\r\n");   // the row is gone: nothing was stored
    // The insert runs in the same transaction as the update. It stores FFlag as empty text and
    // takes the level from cell 5 as the grid shows it.
    if (tab == 6 && changed == 0) {
        // An item without its own row yet: its row, with the columns of this mode.
        const bool ok = discount
                            ? conn.Execute(QStringLiteral("INSERT INTO ICGOODS_MARK (FIncode, FRebateFlag, FRebateLevel, "
                                                          "FRebateExp, FRebateLowSet, FFlag) VALUES (?, ?, ?, ?, ?, '')"),
                                           &changed, {key.value(0), cell(4), cell(5), cell(6), SettingNumber(cell(7))})
                            : conn.Execute(QStringLiteral("INSERT INTO ICGOODS_MARK (FIncode, FMarkFlag, FMarkLevel, "
                                                          "FMarkExp, FFlag) VALUES (?, ?, ?, ?, '')"),
                                           &changed, {key.value(0), cell(4), cell(5), cell(6)});
        if (!ok)
            return step + QStringLiteral("\r\n") + conn.LastError().Description;
        // An insert that adds no row gets its own message naming the mode.
        if (changed < 1)
            return QStringLiteral("更新单品") + (discount ? QStringLiteral("折扣") : QStringLiteral("积分"))
                   + QStringLiteral("标准表失败！\r\n");
    }
    // Commits only after the update, and the insert when one ran, have both succeeded.
    if (!trans.Commit())
        return step + QStringLiteral("\r\n") + trans.LastError().Description;
    return QString();
}
