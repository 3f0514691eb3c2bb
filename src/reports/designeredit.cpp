/*
 * Applies the designer window's editing rules to a DesignState without widgets. It decides which
 * condition rows may be typed in, inserted or deleted while CondRows stays the count of used rows,
 * which output cells are locked, how the display and total cells change by key or double click,
 * and how output columns move. It also chooses the value editor of a condition together with the
 * list query it reads. The condition grids keep an open row just below the used ones; typing into
 * it makes it used and appends a blank row when needed. ValueModeStart gives the starting text of
 * each editor mode, ValueModeEntries its entries and ValueModeText the text built back; ranges are
 * joined with RangeSeparator and split by SplitRange.
 */
#include "reports/designeredit.h"

#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

#include <algorithm>

namespace reports {

namespace {

// All is offered first in every entry list; ConditionFieldChosen and ConditionOperatorChosen reset
// the value to it, and smallClassList reads it as no filter.
const QString All = QStringLiteral("<全部>");
const QString Given = QStringLiteral("<指定>");

bool isRange(const QString& op)
{
    return op == QStringLiteral("范围");
}

// The fixed lists of master data by the condition field's title: query and shown column.
struct TitledList {
    QStringList Titles;
    const char* Sql;
};

// ChooseValueEditor checks these in order, and the first list whose titles contain the condition's
// title decides. Each query's first column is what ReadValueList reads, with no values bound.
const std::vector<TitledList>& titledLists()
{
    static const std::vector<TitledList> lists = {
        {{"仓库", "仓库名", "到仓库名", "出仓库名"}, "SELECT Fname FROM MMStorage ORDER BY FStorageNo"},
        {{"仓码", "仓库号", "到仓码", "出仓码"}, "SELECT FStorageNo FROM MMStorage ORDER BY FStorageNo"},
        {{"商品码"}, "SELECT FIncode FROM MMGoods ORDER BY FIncode"},
        {{"品名"}, "SELECT FName FROM MMGoods ORDER BY FName"},
        {{"服务项码"}, "SELECT FIncode FROM MMServices ORDER BY FIncode"},
        {{"服务名称"}, "SELECT FName FROM MMServices ORDER BY FName"},
        {{"商品编码"}, "SELECT FIncode FROM ICGoods_Stock ORDER BY FIncode"},
        {{"商品名称"}, "SELECT FName FROM ICGoods_Stock ORDER BY FName"},
        {{"供商码"}, "SELECT FNO FROM MMCust ORDER BY FNO"},
        {{"供应商"}, "SELECT FName FROM MMCust ORDER BY FName"},
        {{"生产厂商"}, "SELECT FFactory FROM MMFactory ORDER BY Forder"},
        {{"商品属性码"}, "SELECT FGoodsPropertyNo FROM MMGoodsProperty ORDER BY FGoodsPropertyNo"},
        {{"商品属性"}, "SELECT FGoodsProperty FROM MMGoodsProperty ORDER BY FGoodsPropertyNo"},
        {{"客户码"}, "SELECT FNO FROM MMClient ORDER BY FNO"},
        {{"客户"}, "SELECT FName FROM MMClient ORDER BY FName"},
        {{"部门码"}, "SELECT FNO FROM MMDept ORDER BY FNO"},
        {{"部门"}, "SELECT FName FROM MMDept ORDER BY FName"},
        {{"业务员", "采购人"}, "SELECT FName FROM MMEmployee ORDER BY FName"},
        {{"大类"}, "SELECT FClass1 FROM MMClass1 ORDER BY FClass1No"},
        {{"收入类型"}, "SELECT FName FROM MMIngatherType"},
        {{"支出类型"}, "SELECT FName FROM MMPayoutType"},
        {{"卡号"}, "SELECT FCardNo FROM MMCard ORDER BY FCardNo"},
        {{"收款员", "操作员", "加单操作员", "开台操作员", "制单人"}, "SELECT FName FROM GY_System"},
        {{"技师"}, "SELECT FName FROM GY_JS"},
        {{"服务生"}, "SELECT FName FROM GY_FWS"},
    };
    return lists;
}

// The 小类 list under the grid's first 大类 condition. Only the comparisons that a list can
// follow filter it, each with its value bound; "<全部>" and any other form list every small
// class.
void smallClassList(const DesignState& state, int g, ValueEditorChoice& choice)
{
    // Any 大类 row must be among the used rows; only those are scanned.
    const DesignGrid& grid = state.Cond[size_t(g)];
    const QString allSql = QStringLiteral("SELECT FClass2 FROM MMClass2 ORDER BY FClass1,FClass2");
    // Starts with the unfiltered query, so no 大类 row, or an operator outside the forms below,
    // lists every small class.
    choice.Sql = allSql;
    for (int r = 1; r <= state.CondRows[size_t(g)]; ++r) {
        // The first used 大类 row decides: the return below ends the scan even when its operator
        // matches none of the forms.
        if (grid.Text(r, CondField) != QStringLiteral("大类"))
            continue;
        const QString op = grid.Text(r, CondOperator);
        const QString value = grid.Text(r, CondValue).trimmed();
        const QString order = QStringLiteral(" ORDER BY FClass2No");
        if (value == All)
            return;
        // The operator is joined into the SQL only after it equals one of these literal texts; the
        // value itself is bound as a parameter.
        if (op == QStringLiteral("=") || op == QStringLiteral("<>")) {
            choice.Sql = QStringLiteral("SELECT FClass2 FROM MMClass2 WHERE FClass1 ") + op + QStringLiteral(" ?") + order;
            choice.Values = {vb::Variant(value)};
        } else if (op == QStringLiteral("LIKE") || op == QStringLiteral("NOT LIKE")) {
            QString pattern = value;
            // Wildcards are translated, so "食*" becomes "食%" and "A?" becomes "A_".
            pattern.replace(u'*', u'%').replace(u'?', u'_');
            choice.Sql = QStringLiteral("SELECT FClass2 FROM MMClass2 WHERE FClass1 ") + op + QStringLiteral(" ?") + order;
            choice.Values = {vb::Variant(pattern)};
        } else if (isRange(op)) {
            // A value without a separator gives the same low and high bound.
            const auto [low, high] = SplitRange(value);
            choice.Sql = QStringLiteral("SELECT FClass2 FROM MMClass2 WHERE FClass1 >= ? AND FClass1 <= ?") + order;
            choice.Values = {vb::Variant(low.trimmed()), vb::Variant(high.trimmed())};
        }
        return;
    }
}

} // namespace

// ---- condition grids ------------------------------------------------------------------------

int OpenConditionRow(const DesignState& state, int g)
{
    // The row just below the used ones. Example: FixedRows 1 and CondRows 2 give row 3.
    return state.Cond[size_t(g)].FixedRows + state.CondRows[size_t(g)];
}

bool ConditionRowEditable(const DesignState& state, int g, int row)
{
    // Used rows and the open row can be edited; rows below the open row cannot, so conditions stay
    // contiguous.
    return row >= state.Cond[size_t(g)].FixedRows && row <= OpenConditionRow(state, g);
}

void ApplyOpenRowRule(DesignState& state, int g, int row, const QString& text)
{
    DesignGrid& grid = state.Cond[size_t(g)];
    // Blank text, or any row other than the open row, changes nothing.
    if (text.trimmed().isEmpty() || row != OpenConditionRow(state, g))
        return;
    // The open row becomes used with link AND, and the next row becomes the open row. Example: in
    // a 5-row grid with 4 non-fixed rows, CondRows going from 3 to 4 appends row 5 as the new open
    // row.
    ++state.CondRows[size_t(g)];
    grid.SetText(row, CondLink, QStringLiteral("AND"));
    if (state.CondRows[size_t(g)] == grid.Rows() - grid.FixedRows)
        grid.AppendRow();
}

void ConditionFieldChosen(DesignState& state, int g, int row)
{
    DesignGrid& grid = state.Cond[size_t(g)];
    // A new field resets the operator to "=" and the value to <全部>, since the old value may not
    // fit the new field.
    grid.SetText(row, CondOperator, QStringLiteral("="));
    grid.SetText(row, CondValue, All);
}

void ConditionOperatorChosen(DesignState& state, int g, int row)
{
    state.Cond[size_t(g)].SetText(row, CondValue, All);
}

void ClearConditionField(DesignState& state, int g, int row)
{
    // The link and marker stay and CondRows is unchanged, so the row is still used and
    // CheckDefinition reports it as incomplete until it is filled again.
    DesignGrid& grid = state.Cond[size_t(g)];
    for (int c : {CondField, CondOperator, CondValue})
        grid.SetText(row, c, QString());
}

void InsertCondition(DesignState& state, int g, int row)
{
    DesignGrid& grid = state.Cond[size_t(g)];
    // Insertion never goes above the header; the blank row inserted counts as used at once, so
    // CheckDefinition requires it to be filled.
    grid.InsertRow(std::max(row, grid.FixedRows));
    ++state.CondRows[size_t(g)];
}

bool ConditionRowDeletable(const DesignState& state, int g, int row)
{
    // Rows 1 to CondRows, the used ones; the open row cannot be deleted.
    return row >= 1 && row <= state.CondRows[size_t(g)];
}

void DeleteCondition(DesignState& state, int g, int row)
{
    if (!ConditionRowDeletable(state, g, row))
        return;
    DesignGrid& grid = state.Cond[size_t(g)];
    grid.RemoveRow(row);
    --state.CondRows[size_t(g)];
    // When the used rows fall below CondBlankRows, the grid is resized back to FixedRows +
    // CondBlankRows + 1 rows, 5 with 3 blank rows, which still leaves an open row.
    if (state.CondRows[size_t(g)] < state.CondBlankRows)
        grid.SetRows(grid.FixedRows + state.CondBlankRows + 1);
}

void MarkConditionRow(DesignGrid& grid, int row)
{
    // Row r's marker cell shows ">" only for the given row, and every other marker is cleared.
    for (int r = 1; r < grid.Rows(); ++r)
        grid.SetText(r, CondMarker, r == row ? QStringLiteral(">") : QString());
}

// ---- output grid ----------------------------------------------------------------------------

bool OutputCellLocked(const DesignState& state, int row, int col)
{
    const DesignGrid& out = state.Output;
    const QString field = out.Text(OutField, col).trimmed();
    // A column without a field locks every row except the field row, so a field must be chosen
    // first.
    if (row != OutField && field.isEmpty())
        return true;
    const QString aggregate = out.Text(OutAggregate, col);
    if (row == OutTotal) {
        // The total cell opens for expression fields and for 计数. Otherwise it opens only for
        // catalogue type codes 2 to 6, and a field outside the field list stays locked.
        if (field.startsWith(QStringLiteral("Exp:")) || aggregate == QStringLiteral("计数"))
            return false;
        const std::optional<qint32> type = DesignFieldType(state, field);
        return !type || *type < 2 || *type > 6;
    }
    if (row == OutCriterion)
        return aggregate.isEmpty();
    return false;
}

void OutputFieldChosen(DesignState& state, int col, const QString& text, qint32 typeCode)
{
    // A blank choice or "(无)" leaves the column as it is.
    if (text.trimmed().isEmpty() || text.trimmed() == QStringLiteral("(无)"))
        return;
    DesignGrid& out = state.Output;
    out.SetText(OutTitle, col, text);
    out.SetText(OutShown, col, QStringLiteral("Yes"));
    // Only type code 6 starts with 合计; any other type clears the total.
    out.SetText(OutTotal, col, typeCode == 6 ? QStringLiteral("合计") : QString());
}

void ClearOutputColumn(DesignState& state, int col)
{
    // Rows 1 to 7 are emptied; the column's width stays.
    for (int r = OutTitle; r <= OutCriterion; ++r)
        state.Output.SetText(r, col, QString());
}

void OutputAggregateChosen(DesignState& state, int col, const QString& text)
{
    // Removing the aggregate clears the criterion, which OutputCellLocked would lock anyway
    // without one.
    if (text.trimmed() == QStringLiteral("(无)"))
        state.Output.SetText(OutCriterion, col, QString());
}

QString ShownByKey(const QString& text, QChar key)
{
    // Keys are case-insensitive: N gives 数字, C gives 文本 and space gives No; any other key keeps
    // the text.
    switch (key.toUpper().unicode()) {
    case u'N': return QStringLiteral("数字");
    case u'C': return QStringLiteral("文本");
    case u' ': return QStringLiteral("No");
    default: return text;
    }
}

QString ShownByDoubleClick(const QString& text)
{
    // Cycles 文本 or Yes → 数字 → No → 文本, so Yes never comes back by double click. Empty text gives
    // 文本 and other text is kept.
    const QString upper = text.toUpper();
    if (text == QStringLiteral("文本") || upper == QStringLiteral("YES"))
        return QStringLiteral("数字");
    if (text == QStringLiteral("数字"))
        return QStringLiteral("No");
    if (upper == QStringLiteral("NO") || text.isEmpty())
        return QStringLiteral("文本");
    return text;
}

QString TotalByKey(const QString& text, QChar key)
{
    // Y sets 合计 and N clears it; any other key keeps the text.
    switch (key.toUpper().unicode()) {
    case u'Y': return QStringLiteral("合计");
    case u'N': return QString();
    default: return text;
    }
}

QString TotalByDoubleClick(const QString& text)
{
    // Toggles between 合计 and "".
    return text == QStringLiteral("合计") ? QString() : QStringLiteral("合计");
}

void MoveOutputColumn(DesignState& state, int from, int to)
{
    DesignGrid& out = state.Output;
    // Moves outside 1..29, or from a column to itself, do nothing.
    if (from == to || from < 1 || to < 1 || from > OutputColumns || to > OutputColumns)
        return;
    const int step = to > from ? 1 : -1;
    // Swapping neighbours carries the column step by step, so the columns between shift one place
    // back. Example: from 2 to 5 swaps 2↔3, 3↔4, 4↔5, leaving old column 2 at 5 and old 3..5 at
    // 2..4. Rows 1 to 7 and the width move; the header row does not.
    for (int c = from; c != to; c += step) {
        for (int r = OutTitle; r <= OutCriterion; ++r) {
            const QString here = out.Text(r, c);
            out.SetText(r, c, out.Text(r, c + step));
            out.SetText(r, c + step, here);
        }
        std::swap(out.ColWidths[size_t(c)], out.ColWidths[size_t(c + step)]);
    }
}

int OutputOrderTarget(int button, int col)
{
    // Button 0 goes to the first column, 1 one left, 2 one right and 3 to the last, kept within
    // 1..29. Any other button returns col, which MoveOutputColumn ignores as a move to itself.
    switch (button) {
    case 0: return 1;
    case 1: return col >= 2 ? col - 1 : col;
    case 2: return col < OutputColumns ? col + 1 : col;
    case 3: return OutputColumns;
    default: return col;
    }
}

void MarkOutputColumn(DesignGrid& grid, int col)
{
    // The marked column's header shows ←n→ and every other header shows its bare number.
    for (int c = 1; c < grid.Cols; ++c)
        grid.SetText(0, c, c == col ? QStringLiteral("←%1→").arg(c) : QString::number(c));
}

// ---- value editors ------------------------------------------------------------------------------

QString NumberValueText(const QString& text)
{
    double value = 0;
    // Text that vb::Val cannot parse gives 0.
    try {
        value = vb::Val(text);
    } catch (...) {
        value = 0;
    }
    // Ten decimals, then trailing zeros and a trailing point are dropped: 3.5 gives
    // "3.5000000000", then "3.5", and 12 gives "12". A tiny negative that rounds to
    // "-0.0000000000" ends as "-0" and is shown as "0".
    QString s = QString::number(value, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

std::pair<QString, QString> SplitRange(const QString& text)
{
    // Only the first separator splits; text without one gives the whole text as both halves.
    const qsizetype at = text.indexOf(RangeSeparator);
    if (at < 0)
        return {text, text};
    return {text.left(at), text.mid(at + RangeSeparator.size())};
}

QStringList ValueModeEntries(const QString& mode, const QString& fieldTitle)
{
    const QString empty = QStringLiteral("<空值>");
    // Prefix tests give a range mode the same entries as its single mode.
    if (mode.startsWith(QStringLiteral("日期")))
        return {All, empty, QStringLiteral("今天"), QStringLiteral("昨天"), Given};
    if (mode.startsWith(QStringLiteral("数字"))) {
        QStringList entries{All, empty};
        // 当前年度 is offered only for a numeric field titled 年度.
        if (fieldTitle == QStringLiteral("年度"))
            entries << QStringLiteral("当前年度");
        return entries << Given;
    }
    // 是否 has no 空值 or 指定 entry.
    if (mode == QStringLiteral("是否"))
        return {All, QStringLiteral("是"), QStringLiteral("否")};
    if (mode.startsWith(QStringLiteral("期间")))
        return {All, QStringLiteral("当前期间"), Given};
    // Text modes and the numeric-code modes from ChooseValueEditor get the default entries.
    return {All, empty, Given};
}

QString ValueModeStart(const QString& mode, const QDate& today, const QString& currentPeriod)
{
    // Date modes start on the given day as yyyy-MM-dd, with ranges from 00:00 to 23:59 where a
    // time is included.
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (mode == QStringLiteral("日期"))
        return day;
    if (mode == QStringLiteral("日期范围"))
        return day + RangeSeparator + day;
    if (mode == QStringLiteral("时间"))
        return QStringLiteral("00:00");
    if (mode == QStringLiteral("时间范围"))
        return QStringLiteral("00:00") + RangeSeparator + QStringLiteral("23:59");
    if (mode == QStringLiteral("日期时间"))
        return day + QStringLiteral(" 00:00");
    if (mode == QStringLiteral("日期时间范围"))
        return day + QStringLiteral(" 00:00") + RangeSeparator + day + QStringLiteral(" 23:59");
    if (mode == QStringLiteral("数字"))
        return QStringLiteral("0");
    if (mode == QStringLiteral("数字范围"))
        return QStringLiteral("0") + RangeSeparator + QStringLiteral("0");
    // Only the separator, so both halves start empty.
    if (mode == QStringLiteral("文本范围"))
        return RangeSeparator;
    if (mode == QStringLiteral("期间"))
        return currentPeriod;
    if (mode == QStringLiteral("期间范围"))
        return currentPeriod + RangeSeparator + currentPeriod;
    // 文本, 是否 and any other mode start empty.
    return QString();
}

QString ValueModeText(const QString& mode, const QString& first, const QString& second)
{
    if (mode == QStringLiteral("日期") || mode == QStringLiteral("时间") || mode == QStringLiteral("日期时间")
        || mode == QStringLiteral("文本"))
        return first;
    if (mode == QStringLiteral("日期范围") || mode == QStringLiteral("时间范围") || mode == QStringLiteral("日期时间范围"))
        return first + RangeSeparator + second;
    // Numbers and periods are normalised by NumberValueText, so "3.50" is kept as "3.5".
    if (mode == QStringLiteral("数字") || mode == QStringLiteral("期间"))
        return NumberValueText(first);
    if (mode == QStringLiteral("数字范围") || mode == QStringLiteral("期间范围"))
        return NumberValueText(first) + RangeSeparator + NumberValueText(second);
    if (mode == QStringLiteral("文本范围"))
        return first.trimmed() + RangeSeparator + second.trimmed();
    // 是否 builds no text from the editor.
    if (mode == QStringLiteral("是否"))
        return QString();
    // Unknown modes keep the first text, trimmed.
    return first.trimmed();
}

ValueEditorChoice ChooseValueEditor(const DesignState& state, int g, int row, const QString& billType)
{
    ValueEditorChoice choice;
    const DesignGrid& grid = state.Cond[size_t(g)];
    const QString title = grid.Text(row, CondField).trimmed();
    const bool range = isRange(grid.Text(row, CondOperator));
    // A row without a field gets the default choice.
    if (title.isEmpty())
        return choice;
    // The order of tests decides: fixed lists, 单字, 小类, 期间, 制单人_, the yes/no titles, and only then
    // the catalogue type code.
    for (const TitledList& list : titledLists()) {
        if (list.Titles.contains(title)) {
            choice.Kind = ValueEditorKind::List;
            choice.Sql = QString::fromUtf8(list.Sql);
            return choice;
        }
    }
    if (title == QStringLiteral("单字")) {
        choice.Kind = ValueEditorKind::List;
        choice.Sql = QStringLiteral("SELECT FGroup FROM MMBillGroup WHERE FBillType = ?");
        // The bill type is bound as a parameter, so the list holds only that bill type's words.
        choice.Values = {vb::Variant(billType)};
        return choice;
    }
    if (title == QStringLiteral("小类")) {
        choice.Kind = ValueEditorKind::List;
        smallClassList(state, g, choice);
        return choice;
    }
    if (title == QStringLiteral("期间")) {
        choice.Kind = ValueEditorKind::Period;
        choice.Mode = range ? QStringLiteral("期间范围") : QStringLiteral("期间");
        choice.Entries = ValueModeEntries(choice.Mode, title);
        return choice;
    }
    if (title == QStringLiteral("制单人_")) {
        choice.Kind = ValueEditorKind::User;
        return choice;
    }
    if (QStringList{"储值", "积分", "折扣", "计次", "消费储值"}.contains(title)) {
        choice.Kind = ValueEditorKind::YesNo;
        choice.Entries = {All, QStringLiteral("允许"), QStringLiteral("禁止")};
        return choice;
    }
    // A title outside the field list gets type 0 and falls to the default branch.
    const qint32 type = DesignFieldType(state, title).value_or(0);
    choice.TypeCode = type;
    auto set = [&](ValueEditorKind kind, const char16_t* single, const char16_t* ranged) {
        choice.Kind = kind;
        // The operator 范围 picks the range mode. Example: type 7 with 范围 gives a DateTime editor in
        // 日期范围.
        choice.Mode = QString::fromUtf16(range ? ranged : single);
    };
    switch (type) {
    case -3: case 2: case 3: case 4: case 5: case 6: case 17: case 20: case 131:
        set(ValueEditorKind::Example, u"数字", u"数字范围");
        break;
    case 7: set(ValueEditorKind::DateTime, u"日期", u"日期范围"); break;
    case 11: set(ValueEditorKind::Example, u"是否", u"是否"); break;
    case 129: case 130: case 200: case 201: case 202: case 203:
        set(ValueEditorKind::Example, u"文本", u"文本范围");
        break;
    case 134: set(ValueEditorKind::DateTime, u"时间", u"时间范围"); break;
    case 141: set(ValueEditorKind::DateTime, u"日期时间", u"日期时间范围"); break;
    default:
        choice.Kind = ValueEditorKind::Example;
        // The mode is the type's number, so ValueModeEntries falls to its default entries and
        // ValueModeStart gives "".
        choice.Mode = QString::number(type);
        break;
    }
    choice.Entries = ValueModeEntries(choice.Mode, title);
    return choice;
}

bool ReadValueList(db::Connection& conn, const ValueEditorChoice& choice, QStringList& values, QString& error)
{
    // Both outputs are emptied first, so a failed open leaves values empty with the recordset's
    // error description.
    values.clear();
    error.clear();
    db::Recordset rs;
    if (!rs.Open(choice.Sql, conn, choice.Values)) {
        error = rs.LastError().Description;
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const vb::Variant v = rs.Fields(0).Value();
        // Null values are listed as "".
        values << (v.isNull() ? QString() : v.toString());
    }
    return true;
}

} // namespace reports
