/*
 * Keeps the report designer's state as plain text grids and does its work without widgets. It
 * translates between query table names, codes and bill types through one catalogue, lays out empty
 * grids, loads a stored definition node by node into the grids, checks the grids before a save and
 * turns them back into stored rows. LoadDefinition clears each grid just before filling it, then
 * calls LoadTableFields, whose flat list of four texts per field DesignFields and DesignFieldType
 * read back. SaveDefinition writes DefinitionRows only when CheckDefinition returns no message.
 * CondRows, the count of used condition rows, is kept by fill, check and save alike.
 */
#include "reports/designer.h"

#include "platform/vbrt/vbrt.h"
#include "reports/reportquery.h"

#include <algorithm>

namespace reports {

namespace {

// One catalogue entry. QueryTableNames lists only entries with Offered true, while QueryTableList
// searches every entry. BillType is empty for tables that have no bill words.
struct QueryTable {
    const char16_t* Name;
    const char16_t* Code;
    const char16_t* BillType;   // the bill type whose bill words the table's 单字 lists
    bool Offered;               // in the operator's list
};

// The query tables: the offered ones in the order offered, then the ones known only to the
// translations.
const QueryTable QueryTables[] = {
    {u"商品资料", u"MMGOODS", u"", true},
    {u"品项折扣设置", u"GOODS_MARK", u"", true},
    {u"服务项目", u"MMSERVICES", u"", true},
    {u"进货单", u"JINHUO", u"进货单", true},
    {u"进货明细", u"JINHUODETAIL", u"进货单", true},
    {u"库存", u"STOCK", u"", true},
    {u"销货单", u"SALES", u"销货单", true},
    {u"销货明细", u"SALESDETAIL", u"销货单", true},
    {u"领料单", u"LING", u"领料单", true},
    {u"领料明细", u"LINGDETAIL", u"领料单", true},
    {u"入库单", u"RUKU", u"入库单", true},
    {u"入库明细", u"RUKUDETAIL", u"入库单", true},
    {u"盘点单", u"PANDIAN", u"盘点单", true},
    {u"盘点明细", u"PANDIANDETAIL", u"盘点单", true},
    {u"库存变动单", u"JRJC", u"库存变动单", true},
    {u"库存变动明细", u"JRJCDETAIL", u"库存变动单", true},
    {u"仓库库存", u"STORAGE", u"", true},
    {u"调拨单", u"DIAOBO", u"调拨单", true},
    {u"调拨明细", u"DIAOBODETAIL", u"调拨单", true},
    {u"仓库信息", u"MMSTORAGE", u"", true},
    {u"调价单", u"TIAOJIA", u"调价单", true},
    {u"调价明细", u"TIAOJIADETAIL", u"调价单", true},
    {u"应收帐款", u"CAGATHERING", u"收款单", true},
    {u"应付帐款", u"CAPAYMENT", u"付款单", true},
    {u"收入单", u"GLINGATHER", u"收入单", true},
    {u"支出单", u"GLPAYOUT", u"支出单", true},
    {u"客户资料", u"MMCLIENT", u"", true},
    {u"供应商资料", u"MMCUST", u"", true},
    {u"大类信息", u"MMCLASS1", u"", true},
    {u"小类信息", u"MMCLASS2", u"", true},
    {u"部门信息", u"MMDEPT", u"", true},
    {u"员工信息", u"MMEMPLOYEE", u"", true},
    {u"POS信息", u"POS", u"", true},
    {u"会员卡资料", u"MMCARD", u"", true},
    {u"卡充减单", u"ICCARDADD", u"卡充减单", true},
    {u"卡积分单", u"ICCARDMARK", u"卡积分单", true},
    {u"卡销售单", u"ICCARDSEND", u"卡销售单", true},
    {u"卡初始单", u"ICCARDINIT", u"卡初始单", true},
    {u"卡类型资料", u"MMCARDTYPE", u"", true},
    {u"计次品项表", u"CARDCNT", u"计次充减单", true},
    {u"计次充减单", u"CARDCNTADD", u"计次充减单", true},
    {u"班次记录", u"IC班次", u"", true},
    {u"售票单", u"FILMSALES", u"售票单", true},
    {u"计时品项", u"MMTIMESERGOODS", u"", false},
    {u"套票设置", u"TP", u"", false},
    {u"套票明细信息", u"TPDETAIL", u"", false},
    {u"未结帐明细", u"SALESINGDETAIL", u"", false},
};

// Every comparison in QueryTableList goes through this conversion, so entries are compared as text
// and not as pointers.
QString tableText(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Indexed by output grid row: 0 is the blank corner and 1 to 7 follow OutRow, so OutTitle gets 标题
// and OutCriterion gets 准则. value() gives "" for any row outside 0..7.
QString outputTitle(int row)
{
    static const QStringList titles = {QString(), QStringLiteral("标题"), QStringLiteral("字段"), QStringLiteral("汇总"),
                                       QStringLiteral("排序"), QStringLiteral("显示"), QStringLiteral("合计"),
                                       QStringLiteral("准则")};
    return titles.value(row);
}

// Fills the condition grid g from the stored rows: row k holds the k-th condition, and one
// blank row always follows the loaded ones.
void fillConditions(DesignState& state, int g, const std::vector<OutiniRow>& rows)
{
    // The grid must have been cleared first: CondRows starts at 0 after ClearDesignGrid, so the
    // first stored condition lands on row 1, just below the one fixed row.
    DesignGrid& grid = state.Cond[size_t(g)];
    for (const OutiniRow& row : rows) {
        // k is both the grid row written and the new count of used rows.
        const int k = ++state.CondRows[size_t(g)];
        // Rows() minus FixedRows is the number of non-fixed rows. The grid grows whenever k passes
        // it, because SetText ignores rows out of range and would drop the condition. Example: a
        // cleared grid with CondBlankRows 3 has 1+3+1 = 5 rows, 4 of them non-fixed, so a 5th
        // condition appends row 5.
        if (k > grid.Rows() - grid.FixedRows)
            grid.AppendRow();
        grid.SetText(k, CondField, row.HZField_Name);
        grid.SetText(k, CondOperator, row.Symbol);
        grid.SetText(k, CondValue, row.Example);
        grid.SetText(k, CondLink, row.Logic);
    }
    // When the loaded conditions fill every non-fixed row, one more row keeps a blank open row
    // below them for the next condition.
    if (state.CondRows[size_t(g)] == grid.Rows() - grid.FixedRows)
        grid.AppendRow();
}

} // namespace

// ---- query tables ---------------------------------------------------------------------------

const QStringList& QueryTableNames()
{
    // Built once on the first call, in catalogue order. Entries with Offered false are skipped, so
    // the four entries at the end are never listed, though QueryTableList still translates them.
    static const QStringList names = [] {
        QStringList n;
        for (const QueryTable& t : QueryTables)
            if (t.Offered)
                n << tableText(t.Name);
        return n;
    }();
    return names;
}

QString QueryTableList(const QString& given, const QString& operation)
{
    // Only the given text is upper-cased; catalogue values are compared as stored. A code typed as
    // "mmgoods" therefore matches "MMGOODS", and a name such as "pos信息" matches "POS信息".
    const QString upper = given.toUpper();
    // The first matching entry wins in each of the three searches.
    if (operation == QStringLiteral("取表名")) {
        for (const QueryTable& t : QueryTables)
            if (upper == tableText(t.Name))
                return tableText(t.Code);
    } else if (operation == QStringLiteral("取表索引")) {
        for (const QueryTable& t : QueryTables)
            if (upper == tableText(t.Code))
                return tableText(t.Name);
    } else if (operation == QStringLiteral("取单字类型")) {
        // 收款单 and 付款单 are bill types rather than table names, so they come back unchanged. Any
        // other name gets its BillType, which is "" for tables without bill words.
        if (upper == QStringLiteral("收款单") || upper == QStringLiteral("付款单"))
            return upper;
        for (const QueryTable& t : QueryTables)
            if (upper == tableText(t.Name))
                return tableText(t.BillType);
    }
    // Text outside the catalogue and any other operation, "LOAD" included, end here with "".
    return QString();
}

// ---- the grids --------------------------------------------------------------------------------

void DesignGrid::SetRows(int n)
{
    // Negative counts become 0. resize keeps the existing rows and their text, then every row, old
    // or new, is padded to Cols cells so Text and SetText can reach each column. New rows get
    // height -1.
    n = std::max(n, 0);
    Cells.resize(size_t(n), QStringList());
    for (QStringList& row : Cells)
        while (row.size() < Cols)
            row << QString();
    RowHeights.resize(size_t(n), -1);
}

// Every row is padded or cut to exactly Cols cells, and cut cells lose their text. Existing widths
// stay; new columns get -1.
void DesignGrid::SetCols(int n)
{
    Cols = std::max(n, 0);
    for (QStringList& row : Cells) {
        while (row.size() < Cols)
            row << QString();
        while (row.size() > Cols)
            row.removeLast();
    }
    ColWidths.resize(size_t(Cols), -1);
}

QString DesignGrid::Text(int row, int col) const
{
    // Reads out of range give "" instead of failing, so callers may probe any row or column.
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols)
        return QString();
    return Cells[size_t(row)][col];
}

void DesignGrid::SetText(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols)
        return;
    Cells[size_t(row)][col] = text;
}

void DesignGrid::AppendRow()
{
    SetRows(Rows() + 1);
}

void DesignGrid::InsertRow(int at)
{
    // at is clamped to 0..Rows(), so at == Rows() appends. RowHeights gets a matching entry so
    // both vectors keep the same length.
    at = std::clamp(at, 0, Rows());
    QStringList blank;
    for (int c = 0; c < Cols; ++c)
        blank << QString();
    Cells.insert(Cells.begin() + at, blank);
    RowHeights.insert(RowHeights.begin() + at, -1);
}

void DesignGrid::RemoveRow(int row)
{
    // Rows out of range are ignored.
    if (row < 0 || row >= Rows())
        return;
    Cells.erase(Cells.begin() + row);
    RowHeights.erase(RowHeights.begin() + row);
}

// Empties the text only; the grid's shape, widths and heights stay.
void DesignGrid::ClearCells()
{
    for (QStringList& row : Cells)
        for (QString& cell : row)
            cell.clear();
}

void ClearDesignGrid(DesignState& state, const QString& word)
{
    if (word == QStringLiteral("基本条件") || word == QStringLiteral("条件")) {
        const int g = word == QStringLiteral("基本条件") ? 0 : 1;
        DesignGrid& grid = state.Cond[size_t(g)];
        grid.FixedRows = 1;
        grid.FixedCols = 1;
        // The cells are dropped before resizing, so every row of the condition grid comes back
        // blank with a new header.
        grid.Cells.clear();
        grid.RowHeights.clear();
        grid.SetCols(6);
        // One header row, CondBlankRows blank rows and one more: 1+3+1 = 5 rows normally, and
        // 1+6+1 = 8 in condition mode.
        grid.SetRows(grid.FixedRows + state.CondBlankRows + 1);
        const QStringList headers = {QString(), QStringLiteral("条件项"), QStringLiteral("比较关系"),
                                     QStringLiteral("条件值"), QStringLiteral("逻辑"), QString()};
        for (int c = 0; c < grid.Cols; ++c)
            grid.SetText(0, c, headers[c]);
        // Column 5 gets width 0 and so is hidden; the other columns go back to the window's own
        // width.
        std::fill(grid.ColWidths.begin(), grid.ColWidths.end(), -1);
        grid.ColWidths[5] = 0;
        // No used rows, so the open row is FixedRows + 0, row 1.
        state.CondRows[size_t(g)] = 0;
    } else if (word == QStringLiteral("字段")) {
        DesignGrid& grid = state.Output;
        grid.FixedRows = 1;
        grid.FixedCols = 1;
        // Unlike the condition grids, the output grid keeps its rows and heights: SetRows keeps
        // existing rows and ClearCells only empties their text.
        grid.SetCols(OutputColumns + 1);
        grid.SetRows(8);
        grid.ClearCells();
        // row 1 keeps the height a definition gave it
        for (int r = 0; r < 8; ++r)
            if (grid.RowHeights[size_t(r)] < 0)
                grid.RowHeights[size_t(r)] = 300;
        // The header row is always 200 twips, whatever height it had before.
        grid.RowHeights[0] = 200;
        for (int r = 1; r <= 7; ++r)
            grid.SetText(r, 0, outputTitle(r));
        // The header numbers the output columns 1 to 29. Each gets width 1300, replacing any width
        // an earlier definition set; LoadDefinition applies stored widths again after this clear.
        for (int c = 1; c <= OutputColumns; ++c) {
            grid.SetText(0, c, QString::number(c));
            grid.ColWidths[size_t(c)] = 1300;
        }
    }
}

DesignState NewDesignState(qint32 sourceId, qint32 workId, qint32 openedId, const QString& defaultTable,
                           bool conditionMode)
{
    DesignState s;
    s.SourceId = sourceId;
    s.WorkId = workId;
    s.OpenedId = openedId;
    s.DefaultTable = defaultTable;
    s.ConditionMode = conditionMode;
    // Set before the clears below, because ClearDesignGrid sizes the condition grids from
    // CondBlankRows.
    s.CondBlankRows = conditionMode ? 6 : 3;
    ClearDesignGrid(s, QStringLiteral("基本条件"));
    ClearDesignGrid(s, QStringLiteral("条件"));
    ClearDesignGrid(s, QStringLiteral("字段"));
    return s;
}

// ---- loading ------------------------------------------------------------------------------------

DesignLoad LoadDefinition(DesignState& state, db::Connection& conn, qint32 id)
{
    DesignLoad result;
    // Marks the result as failed and returns a copy of it, so each step can end the load in one
    // statement. Changes already made to state stay.
    auto fail = [&result](const QString& error) {
        result.Ok = false;
        result.Error = error;
        return result;
    };
    ReportDefinitionStore store(conn);
    // Set before any read, so SourceId changes even when the load then fails.
    state.SourceId = id;
    std::vector<OutiniRow> rows;

    // Each ReadNode refills the shared rows vector with that node's rows only.
    if (!store.ReadNode(id, QStringLiteral("方案"), rows))
        return fail(store.LastError());
    QString title;
    if (!rows.empty()) {
        title = rows.front().Example;
        // Row 1's height is set before the output grid is cleared further down; ClearDesignGrid
        // keeps any height already set, so this value survives.
        if (rows.front().FWidth > 0)
            state.Output.RowHeights[1] = rows.front().FWidth;
    }
    if (!store.ReadNode(id, QStringLiteral("表"), rows))
        return fail(store.LastError());
    state.TableCode = rows.empty() ? state.DefaultTable : rows.front().Example;
    if (!store.ReadNode(id, QStringLiteral("打印"), rows))
        return fail(store.LastError());
    state.PrintText = rows.empty() ? QString() : rows.front().Example;
    if (!store.ReadNode(id, QStringLiteral("设置"), rows))
        return fail(store.LastError());
    state.SettingsText = rows.empty() ? QString() : rows.front().Example;
    // When no title is stored, it becomes the table name plus 明细表. Example: code "SALES" gives the
    // name 销货单 and the title 销货单明细表. A code outside the catalogue gives "" and the title 明细表.
    state.TableName = QueryTableList(state.TableCode, QStringLiteral("取表索引"));
    if (title.isEmpty())
        title = state.TableName + QStringLiteral("明细表");
    state.Title = title;

    if (!store.ReadConditions(id, ConditionSet::Basic, rows))
        return fail(store.LastError());
    // Each condition grid is cleared just before it is filled. A failure on the general read
    // therefore leaves the basic grid loaded and the general grid as it was.
    ClearDesignGrid(state, QStringLiteral("基本条件"));
    fillConditions(state, 0, rows);
    if (!store.ReadConditions(id, ConditionSet::General, rows))
        return fail(store.LastError());
    ClearDesignGrid(state, QStringLiteral("条件"));
    fillConditions(state, 1, rows);

    if (!store.ReadNode(id, QStringLiteral("输出"), rows))
        return fail(store.LastError());
    ClearDesignGrid(state, QStringLiteral("字段"));
    DesignGrid& out = state.Output;
    // Output rows go to columns 1, 2, … in the order read, regardless of their FSerialNum.
    int n = 0;
    for (const OutiniRow& row : rows) {
        // The 30th row fails the load; the 29 columns already filled stay.
        if (++n > OutputColumns)
            return fail(QStringLiteral("输出字段超过%1个。").arg(OutputColumns));
        out.SetText(OutTitle, n, row.Example);
        out.SetText(OutField, n, row.HZField_Name);
        out.SetText(OutAggregate, n, row.Symbol);
        out.SetText(OutSort, n, row.Order_No);
        out.SetText(OutShown, n, row.Logic);
        out.SetText(OutTotal, n, row.Sum);
        out.SetText(OutCriterion, n, row.FGroupRule);
        // Only a positive stored width replaces the 1300 set by the clear.
        if (row.FWidth > 0)
            out.ColWidths[size_t(n)] = row.FWidth;
    }

    // LoadTableFields sets TableCode again from the name, so a code outside the catalogue leaves
    // both TableCode and TableName empty. A failure to read the fields is reported apart and
    // leaves Ok true.
    result.FieldsError = LoadTableFields(state, conn, state.TableName);
    return result;
}

QString LoadTableFields(DesignState& state, db::Connection& conn, const QString& tableName)
{
    state.TableCode = QueryTableList(tableName, QStringLiteral("取表名"));
    // The list and its count are emptied before the read, so a failed read leaves no fields.
    state.TableFields.clear();
    state.TableFieldCount = 0;
    ReportDefinitionStore store(conn);
    std::vector<CatalogueField> fields;
    if (!store.ReadCatalogue(state.TableCode, fields))
        return store.LastError();
    for (const CatalogueField& f : fields) {
        ++state.TableFieldCount;
        // Each field is flattened into four texts, with the type code stored as decimal text that
        // DesignFields and DesignFieldType read back with toInt.
        state.TableFields << f.HZ_XX << f.Field_Name << f.Expression << QString::number(f.Field_Type);
    }
    return QString();
}

std::vector<CatalogueField> DesignFields(const DesignState& state)
{
    std::vector<CatalogueField> fields;
    // i + 3 < size stops at the last complete group of four, so a partial group at the end is
    // ignored.
    for (int i = 0; i + 3 < state.TableFields.size(); i += 4) {
        CatalogueField f;
        f.HZ_XX = state.TableFields[i];
        f.Field_Name = state.TableFields[i + 1];
        f.Expression = state.TableFields[i + 2];
        f.Field_Type = state.TableFields[i + 3].toInt();
        fields.push_back(f);
    }
    return fields;
}

std::optional<qint32> DesignFieldType(const DesignState& state, const QString& title)
{
    // The first field with that title decides.
    for (int i = 0; i + 3 < state.TableFields.size(); i += 4)
        if (state.TableFields[i] == title)
            return state.TableFields[i + 3].toInt();
    return std::nullopt;
}

// ---- checks and save ----------------------------------------------------------------------------

QString CheckDefinition(const DesignState& state, db::Connection& conn)
{
    for (int g = 0; g < 2; ++g) {
        const DesignGrid& grid = state.Cond[size_t(g)];
        const int used = state.CondRows[size_t(g)];
        // Each used row needs a field and an operator. The link is needed on every row except the
        // last used one, whose link DefinitionRows stores as "". Example: with used 3, rows 1 and
        // 2 need a link and row 3 does not.
        for (int k = 1; k <= used; ++k) {
            if (grid.Text(k, CondField).trimmed().isEmpty() || grid.Text(k, CondOperator).trimmed().isEmpty()
                || (k < used && grid.Text(k, CondLink).trimmed().isEmpty()))
                return QStringLiteral("条件部分描述不完整。");
        }
    }

    const DesignGrid& out = state.Output;
    int fields = 0, untitled = 0, groups = 0, aggregates = 0, shown = 0;
    // Columns 1 to Cols - 1, which is 1 to 29 after ClearDesignGrid.
    for (int c = 1; c < out.Cols; ++c) {
        const QString field = out.Text(OutField, c);
        const bool hasField = !field.trimmed().isEmpty();
        const QString aggregate = out.Text(OutAggregate, c).trimmed();
        const QString display = out.Text(OutShown, c).trimmed().toUpper();
        if (hasField)
            ++fields;
        // Only columns shown as "YES" (in any case) that have a field count as untitled; hidden
        // columns may lack a title.
        if (out.Text(OutTitle, c).trimmed().isEmpty() && display == QStringLiteral("YES") && hasField)
            ++untitled;
        // GROUP counts as grouping. Any other aggregate text, or an "EXP:" field containing
        // "SUM(", counts as an aggregate. Both counts include columns without a field.
        if (aggregate == QStringLiteral("GROUP"))
            ++groups;
        else if (!aggregate.isEmpty()
                 || (field.left(4).toUpper() == QStringLiteral("EXP:") && field.toUpper().contains(QStringLiteral("SUM("))))
            ++aggregates;
        // Any display text other than empty or NO, such as Yes, 数字 or 文本, counts as shown.
        if (!display.isEmpty() && display != QStringLiteral("NO"))
            ++shown;
    }
    QStringList lines;
    if (fields == 0) {
        lines << QStringLiteral("无输出字段。");
    } else {
        if (untitled > 0)
            lines << QStringLiteral("输出字段未指定标题。");
        if (shown == 0)
            lines << QStringLiteral("无显示字段。");
        // Every field grouped with nothing aggregated is refused. Otherwise, a mix where only some
        // fields are grouped or aggregated is refused: with 4 fields, 1 group and 1 aggregate give
        // 2 < 4, while 0 and 0 pass as a plain detail report.
        if (groups == fields)
            lines << QStringLiteral("分组时未指定汇总计算字段。");
        else if (aggregates != fields && groups + aggregates > 0 && groups + aggregates < fields)
            lines << QStringLiteral("汇总输出，部分字段的汇总方式未指定。");
        if (groups > 10)
            lines << QStringLiteral("分组字段数不能超过10个。");
        // a criterion that the report query cannot take would make the report fail to run
        const std::vector<CatalogueField> catalogue = DesignFields(state);
        // Only columns with a criterion, a field, a title and an aggregate are checked, and each
        // unrecognised criterion adds its own line.
        for (int c = 1; c < out.Cols; ++c) {
            const QString rule = out.Text(OutCriterion, c).trimmed();
            if (rule.isEmpty() || out.Text(OutField, c).trimmed().isEmpty() || out.Text(OutTitle, c).trimmed().isEmpty()
                || out.Text(OutAggregate, c).trimmed().isEmpty())
                continue;
            if (!GroupCriterionAccepted(conn, catalogue, rule))
                lines << QStringLiteral("准则无法识别：") + rule;
        }
    }
    if (lines.isEmpty())
        return QString();
    // The header comes first, then each problem on its own line.
    QString message = QStringLiteral("存在如下错误：");
    for (const QString& line : lines)
        message += vb::vbCrLf + line;
    return message;
}

std::vector<OutiniRow> DefinitionRows(const DesignState& state)
{
    std::vector<OutiniRow> rows;
    // Appends a header row and returns a reference to it so the caller can set FWidth. The
    // reference is valid only until the next push_back.
    auto head = [&rows](const QString& node, const QString& example) -> OutiniRow& {
        OutiniRow r;
        r.Node = node;
        r.Example = example;
        rows.push_back(r);
        return rows.back();
    };
    // Output row 1's height is saved in the 方案 row's FWidth, or 0 if the grid has fewer than two
    // rows.
    head(QStringLiteral("方案"), state.Title).FWidth = state.Output.RowHeights.size() > 1 ? state.Output.RowHeights[1] : 0;
    head(QStringLiteral("表"), state.TableCode);
    head(QStringLiteral("打印"), state.PrintText);
    head(QStringLiteral("设置"), state.SettingsText);
    for (int g = 0; g < 2; ++g) {
        const DesignGrid& grid = state.Cond[size_t(g)];
        const int used = state.CondRows[size_t(g)];
        for (int k = 1; k <= used; ++k) {
            OutiniRow r;
            r.Node = QStringLiteral("条件");
            // Basic conditions are marked in Order_No; general ones leave it empty.
            r.Order_No = g == 0 ? QStringLiteral("基本") : QStringLiteral("");
            r.HZField_Name = grid.Text(k, CondField);
            r.Symbol = grid.Text(k, CondOperator);
            r.Example = grid.Text(k, CondValue);
            // The last used row is saved without a link, the same rule CheckDefinition applies.
            r.Logic = k < used ? grid.Text(k, CondLink) : QString();
            r.FSerialNum = k;
            rows.push_back(r);
        }
    }
    const DesignGrid& out = state.Output;
    for (int c = 1; c < out.Cols; ++c) {
        const QString title = out.Text(OutTitle, c).trimmed();
        const QString field = out.Text(OutField, c).trimmed();
        // Columns without a title or field are skipped and so lost on save. FSerialNum may then
        // have gaps, and LoadDefinition packs the saved columns into consecutive columns.
        if (title.isEmpty() || field.isEmpty())
            continue;
        OutiniRow r;
        r.Node = QStringLiteral("输出");
        r.Example = title;
        r.HZField_Name = field;
        r.Symbol = out.Text(OutAggregate, c).trimmed();
        r.Order_No = out.Text(OutSort, c).trimmed();
        r.Logic = out.Text(OutShown, c).trimmed();
        r.Sum = out.Text(OutTotal, c).trimmed();
        // A width of -1 is saved as 0, which LoadDefinition ignores, so such a column reopens at
        // 1300.
        r.FWidth = out.ColWidths[size_t(c)] < 0 ? 0 : out.ColWidths[size_t(c)];
        r.FGroupRule = out.Text(OutCriterion, c).trimmed();
        r.FSerialNum = c;
        rows.push_back(r);
    }
    return rows;
}

bool SaveDefinition(const DesignState& state, db::Connection& conn, qint32 id, QString& message)
{
    // The check runs first on the same connection, and nothing is written when it gives a message.
    message = CheckDefinition(state, conn);
    if (!message.isEmpty())
        return false;
    ReportDefinitionStore store(conn);
    if (!store.WriteDefinition(id, DefinitionRows(state))) {
        // A failed write gives OutiniError followed by the store's error on the next line.
        message = OutiniError + vb::vbCrLf + store.LastError();
        return false;
    }
    return true;
}

} // namespace reports
