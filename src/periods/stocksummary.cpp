/*
 * Builds the summary's chain of temp views from a table of view rows. Each row's statement is put
 * together from its source, its column list and the inputs' period, warehouse and scope
 * conditions. _StockJXC then left-joins every sum onto _Stock. BuildSummaryViews drops the chain,
 * checks once which line views exist, creates views 2 to 11 and then view 1, and opens the
 * caller's recordset on the result. The remaining functions serve the scope dialog, the title, the
 * 21 heading columns and the spreadsheet export, whose two heading rows follow those columns.
 */
#include "periods/stocksummary.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "platform/device/spreadsheet.h"

namespace {

// One view of the chain: its name, the source it reads, its column list, whether it sums per
// goods code, and the column that names the warehouse in its source.
struct ViewRow {
    const char* Name;
    const char* Source;
    const char* Columns;
    // Grouped rows are exactly the ones read from a line view: only they get GROUP BY FIncode, the
    // missing-view check and the kNoLines substitute.
    bool Grouped;
    // Empty only in rows 1 and 8, which never add a warehouse condition. _DiaoboInSum names
    // FStorageNo2, so a warehouse filter counts transfers into that warehouse, while _DiaoboOutSum
    // counts transfers out of it.
    const char* StorageColumn;
};

// Rows 2 to 11; row 1 (_StockJXC) has a fixed statement of its own. Row 2 takes its source
// from the inputs, row 5 its column list from the decimals of amounts. Every amount summed (and
// the transfer's net amount) is taken to the four decimals amounts are kept to, so that lines
// that cancel show 0 and not a binary residue.
const ViewRow kRows[] = {
    {"_StockJXC", "", "", false, ""},
    {"_Stock", "", "FIncode,FName,FUnit,FQty,FIamt,FQty0,FIamt0", false, "FStorageNo"},
    {"_JinhuoSum", "JinhuoDetail", "FIncode, Sum(FQty) AS qtyOfSum, CCur(Sum(FIamt)) AS iamtOfSum", true, "FStorageNo"},
    {"_RukuSum", "RukuDetail", "FIncode, Sum(FQty) AS qtyOfSum, CCur(Sum(FIamt)) AS iamtOfSum", true, "FStorageNo"},
    {"_SalesSum", "SalesDetail", "", true, "FStorageNo"},
    {"_DiaoboOutSum", "DiaoboDetail", "FIncode, Sum(FQty) AS qtyOfSum_O, CCur(Sum(FInIamt)) AS iamtOfSum_O", true, "FStorageNo"},
    {"_DiaoboInSum", "DiaoboDetail", "FIncode, Sum(FQty) AS qtyOfSum_I, CCur(Sum(FInIamt)) AS iamtOfSum_I", true, "FStorageNo2"},
    {"_DiaoboSum",
     "(_Stock LEFT JOIN _DiaoboInSum ON [_Stock].FIncode = [_DiaoboInSum].FIncode) LEFT JOIN _DiaoboOutSum ON "
     "[_Stock].FIncode = [_DiaoboOutSum].FIncode",
     "[_Stock].[FIncode], (iif(isnull(qtyofsum_I) and isnull(qtyofsum_o),Null,IIf(IsNull(qtyOfSum_I),0,qtyOfSum_I)-"
     "IIf(IsNull(qtyOfSum_O),0,qtyOfSum_O))) AS qtyOfSum, ( iif( isnull(iamtofsum_I) and isnull(iamtofsum_O), Null ,"
     "CCur(IIf(IsNull(iamtOfSum_I),0,iamtOfSum_I)-IIf(IsNull(iamtOfSum_O),0,iamtOfSum_O)))) AS iamtOfSum",
     false, ""},
    {"_JrjcSum", "JrjcDetail", "FIncode, Sum(FQty) AS qtyOfSum, CCur(Sum(FIamt)) AS iamtOfSum", true, "FStorageNo"},
    {"_LingSum", "LingDetail", "FIncode, Sum(FQty) AS qtyOfSum, CCur(Sum(FInIamt)) AS iamtOfSum", true, "FStorageNo"},
    {"_PandianSum", "PandianDetail", "FIncode, Sum(FQty) AS qtyOfSum, CCur(Sum(FInIamt)) AS iamtOfSum", true, "FStorageNo"},
};
// 11 rows; kRows[r - 1] is view r, and BuildSummaryViews loops to kRowCount + 1 so that row 1
// comes last.
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

// The columns a movement's sum reads of its line view, with no row: what a line view that the
// account set does not have yet contributes.
const char* const kNoLines =
    "(SELECT '' AS FIncode, 0 AS FQty, 0 AS FIamt, 0 AS FInIamt, 0 AS FInprc, 0 AS FPeriod, '' AS FStorageNo, "
    "'' AS FStorageNo2, '' AS FClass1, '' AS FClass2 WHERE 1 = 0)";

// The line views the account set lacks, among those the chain reads.
QStringList missingLineViews(db::Connection& conn)
{
    QStringList missing;
    for (const ViewRow& row : kRows) {
        const QString source = QLatin1String(row.Source);
        // Only grouped rows read a line view; DiaoboDetail, read by two rows, is looked up once.
        if (!row.Grouped || missing.contains(source))
            continue;
        db::Recordset rs;
        // A line view counts as present when it is a view or table of the main or the temp schema.
        // When the lookup itself fails to open, the source is not listed and the chain reads it as
        // it stands.
        if (rs.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('view', 'table') AND name = ? "
                                   "UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN ('view', 'table') AND name = ?"),
                    conn, {source, source})
            && rs.Eof())
            missing << source;
    }
    return missing;
}

// The joined result: the stock row with every sum beside it, the amounts as text in the
// currency format; a movement with no line stays Null in its amount column as in its
// quantity column.
QString stockJxcStatement(const SummarySettings& s)
{
    // The format goes inside a quoted literal of the statement, so it is quoted like any text.
    const QString fmt = SqlQuote(s.CurrencyFormat);
    QString sql = QStringLiteral("SELECT [_Stock].FIncode, [_Stock].FName, [_Stock].FUnit, [_Stock].FQty0, "
                                 "Format([_Stock]![FIamt0],'%1') AS Iamt0")
                      .arg(fmt);
    // Each pair gives the sum view and the suffix of its two columns, in the order of the column
    // groups of SummaryColumns: the 5 stock columns, these 14, then Qty2 and Iamt2, 21 in all.
    const char* const sums[][2] = {{"_JinhuoSum", "J"}, {"_RukuSum", "R"}, {"_DiaoboSum", "D"}, {"_JrjcSum", "JC"},
                                   {"_LingSum", "L"},   {"_SalesSum", "S"}, {"_PandianSum", "P"}};
    for (const auto& sum : sums)
        sql += QStringLiteral(", [%1]![qtyOfSum] AS Qty_%2, "
                              "IIf(IsNull([%1]![iamtOfSum]),Null,Format([%1]![iamtOfSum],'%3')) AS Iamt_%2")
                   .arg(QLatin1String(sum[0]), QLatin1String(sum[1]), fmt);
    // The closing stock is never Null: a Null quantity or amount shows as 0, unlike the movement
    // columns.
    sql += QStringLiteral(", IIf(IsNull([_Stock]![FQty]),0,[_Stock]![FQty]) AS Qty2, "
                          "Format(IIf(IsNull([_Stock]![FIamt]),0,[_Stock]![FIamt]),'%1') AS Iamt2")
               .arg(fmt);
    // The joins nest in the order the sums were made.
    QString from = QStringLiteral("_Stock");
    // After two passes `from` is ((_Stock LEFT JOIN _JinhuoSum ON ...) LEFT JOIN _RukuSum ON ...).
    // Every join matches on _Stock's code, and the select list above fixes the column order, so
    // the nesting order moves no column.
    for (const char* view : {"_JinhuoSum", "_RukuSum", "_SalesSum", "_LingSum", "_DiaoboSum", "_JrjcSum", "_PandianSum"})
        from = QStringLiteral("(%1 LEFT JOIN %2 ON [_Stock].FIncode = [%2].FIncode)").arg(from, QLatin1String(view));
    return sql + QStringLiteral(" FROM ") + from;
}

} // namespace

std::optional<SummarySettings> ReadSummarySettings()
{
    const vb::Variant curr = GetAisSet(QStringLiteral("FCurrPeriod"));
    const vb::Variant decimals = GetAisSet(QStringLiteral("FDecimalJE"));
    // Both the period and the decimals must be present; only the format may be Null.
    if (curr.isNull() || decimals.isNull())
        return std::nullopt;
    SummarySettings s;
    s.CurrPeriod = curr.toLongLong();
    s.DecimalJE = int(decimals.toLong());
    const vb::Variant format = GetAisSet(QStringLiteral("FCurrencyFormat"));
    s.CurrencyFormat = format.isNull() ? QString() : format.toString();
    return s;
}

const QStringList& SummaryViewNames()
{
    // Built on the first call from kRows, so index r - 1 names view r.
    static const QStringList names = [] {
        QStringList all;
        for (const ViewRow& row : kRows)
            all << QLatin1String(row.Name);
        return all;
    }();
    return names;
}

QString SummaryStockSource(const SummaryInputs& in, const SummarySettings& s)
{
    const bool current = in.Period == s.CurrPeriod;
    // A StorageNo of blanks only counts as all warehouses, as does the empty number of
    // AllWarehousesItem.
    const bool all = in.StorageNo.trimmed().isEmpty();
    if (current)
        return all ? QStringLiteral("STOCK") : QStringLiteral("STORAGE");
    return all ? QStringLiteral("STOCK_PERIOD") : QStringLiteral("STORAGE_PERIOD");
}

QString SummaryViewStatement(int row, const SummaryInputs& in, const SummarySettings& s, const QStringList& missing)
{
    if (row == 1)
        return stockJxcStatement(s);
    // `row` must lie in 2 to 11 here; it indexes kRows unchecked.
    const ViewRow& view = kRows[row - 1];
    QString source = QLatin1String(view.Source);
    QString columns = QLatin1String(view.Columns);
    if (row == 2)
        source = SummaryStockSource(in, s);
    // Sales lines carry a unit cost, so each line's cost FInprc × FQty is rounded to DecimalJE
    // decimals before the sum. DecimalJE 2 gives the format '0.00', and a negative value counts as
    // 0 decimals.
    if (row == 5)
        columns = QStringLiteral("FIncode, Sum(FQty) AS qtyOfSum, CCur(Sum(val(Format(FInprc * FQty,'0.%1')))) AS iamtOfSum")
                      .arg(QString(qMax(0, s.DecimalJE), QLatin1Char('0')));
    // Only line-view rows are swapped for kNoLines. Its columns cover every condition below, so
    // the statement still runs and yields no row.
    if (view.Grouped && missing.contains(source))
        source = QLatin1String(kNoLines);

    QStringList conditions;
    // _DiaoboSum reads the two transfer sums, which are already limited by period, warehouse and
    // scope. It therefore takes no condition of its own beyond keeping the stock rows that have a
    // transfer in either direction.
    if (row == 8) {
        conditions << QStringLiteral(" ([_Stock].FIncode = [_DiaoboInSum].FIncode or [_Stock].FIncode = [_DiaoboOutSum].FIncode)");
    } else {
        // STOCK and STORAGE hold the present stock and get no period condition; every other
        // source, the period tables included, is limited to the period.
        if (row != 2 || in.Period != s.CurrPeriod)
            conditions << QStringLiteral("FPeriod = ") + QString::number(in.Period);
        const QString storage = in.StorageNo.trimmed();
        // These conditions also apply to _Stock, so they limit the rows of _StockJXC and not just
        // the sums.
        if (!storage.isEmpty())
            conditions << QStringLiteral(" %1 = '%2' ").arg(QLatin1String(view.StorageColumn), SqlQuote(storage));
        // Scope 1 adds its condition even for an empty code. Scope 2 needs a big class, and an
        // empty small class takes the whole big class.
        if (in.Scope == 1) {
            conditions << QStringLiteral(" FIncode = '%1' ").arg(SqlQuote(in.ScopeCode));
        } else if (in.Scope == 2 && !in.ScopeCode.isEmpty()) {
            QString cls = QStringLiteral(" FClass1='%1'").arg(SqlQuote(in.ScopeCode));
            if (!in.ScopeName.isEmpty())
                cls += QStringLiteral(" and FClass2='%1'").arg(SqlQuote(in.ScopeName));
            conditions << cls;
        }
    }
    // For row 3, period 200705, warehouse 01 and scope 0 this gives SELECT FIncode, Sum(FQty) ...
    // FROM JinhuoDetail WHERE FPeriod = 200705 and  FStorageNo = '01'  GROUP BY FIncode.
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + source;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" and "));
    if (view.Grouped)
        sql += QStringLiteral(" GROUP BY FIncode");
    return sql;
}

void DropSummaryViews(db::Connection& conn)
{
    // Errors are cleared so that a failed drop leaves no error for the next statement on the
    // connection to report.
    for (const QString& name : SummaryViewNames())
        if (!conn.Execute(QStringLiteral("DROP VIEW IF EXISTS temp.") + name))
            conn.ClearError();
}

SummaryBuild BuildSummaryViews(db::Connection& conn, SummaryInputs& in, const SummarySettings& s, db::Recordset& rs)
{
    // Dropping first means no CREATE below meets a view of the same name left by an earlier build
    // on this connection.
    DropSummaryViews(conn);
    // Trimmed before any statement is made, and left trimmed for the caller.
    in.ScopeCode = in.ScopeCode.trimmed();
    const QStringList missing = missingLineViews(conn);
    for (int row = 2; row <= kRowCount + 1; ++row) {
        // row runs 2 to 12, and 12 maps to view 1, so _StockJXC is created after all ten views it
        // reads.
        const int r = row <= kRowCount ? row : 1;
        const QString name = SummaryViewNames().at(r - 1);
        // Cleared so that LastError describes this CREATE alone.
        conn.ClearError();
        if (!conn.Execute(QStringLiteral("CREATE TEMP VIEW ") + name + QStringLiteral(" AS ")
                          + SummaryViewStatement(r, in, s, missing))) {
            const db::Error& e = conn.LastError();
            QString text = QStringLiteral("建立视图(") + name + QStringLiteral(")错误！\r\n");
            // _StockJXC's error shows the description only; the other views add the error number.
            if (r == 1)
                text += e.Description;
            else
                text += QStringLiteral("错误号：") + QString::number(e.Number) + QStringLiteral("  信息：") + e.Description;
            // Views created before the failure stay until the next drop.
            return {false, text};
        }
    }
    rs.Close();
    // The recordset opens on the same connection, the only one that sees these temp views.
    if (!rs.Open(QStringLiteral("SELECT * FROM _StockJXC ORDER BY FIncode"), conn)) {
        const db::Error& e = rs.LastError();
        return {false, QStringLiteral("程序在汇总数据时发生错误！\r\n错误号：") + QString::number(e.Number)
                           + QStringLiteral("  信息：") + e.Description};
    }
    return {true, QString()};
}

QString WarehouseItem(const QString& storageNo, const QString& name)
{
    // '7' and 总库 give '7  |总库'; '1234' is cut to '123'.
    return storageNo.left(3).leftJustified(3, QLatin1Char(' ')) + QLatin1Char('|') + name;
}

// The number of AllWarehousesItem is empty text, which SummaryStockSource and the warehouse
// condition read as all warehouses.
QString WarehouseItemNumber(const QString& item) { return item.left(3).trimmed(); }

QString WarehouseItemName(const QString& item) { return item.mid(4); }

QString SummaryTitle(const QString& storageName, qint64 period)
{
    return storageName + QStringLiteral("(第") + QString::number(period) + QStringLiteral("期)进销存汇总表");
}

std::vector<SummaryColumn> SummaryColumns()
{
    // The three identity columns take one caption over both heading rows. Each of the nine groups
    // below adds a quantity and an amount column, for 3 + 18 = 21 fields.
    std::vector<SummaryColumn> columns = {
        {QStringLiteral("编号"), 200, 0, QStringLiteral("ONLY"), 735},
        {QStringLiteral("品名规格"), 200, 0, QStringLiteral("ONLY"), 1700},
        {QStringLiteral("单位"), 200, 0, QStringLiteral("ONLY"), 480},
    };
    for (const char* group : {"期初余额", "本期进货", "产品入库", "本期调拨", "库存变动", "本期领料", "本期销售", "盘点盈亏", "本期结存"}) {
        columns.push_back({QStringLiteral("数量"), 5, 0, QString::fromUtf8(group), 800});
        columns.push_back({QStringLiteral("金额"), 6, 0, QString::fromUtf8(group), 980});
    }
    return columns;
}

QString WriteSummarySheet(const QString& path, db::Recordset& rs, const QString& title,
                          const std::vector<SummaryColumn>& columns)
{
    // The clone is walked so that the caller's recordset keeps its position; a clone that is not
    // open reports the original's error.
    db::Recordset copy = rs.Clone();
    if (copy.State() != db::adStateOpen)
        return rs.LastError().Description + QString::number(rs.LastError().Number);
    device::Spreadsheet book;
    const auto failed = [&book] { return book.LastError().Description + QString::number(book.LastError().Number); };
    if (!book.Create(path, title, false))
        return failed();
    // Headings are written for no more columns than the recordset has fields.
    const int fields = qMin(copy.FieldCount(), int(columns.size()));
    const auto centred = device::CellAlign::Centred;
    for (int i = 0; i < fields; ++i) {
        const SummaryColumn& c = columns[size_t(i)];
        if (c.FieldType == 5 || c.FieldType == 6)
            book.SetColumnAlign(i + 1, device::CellAlign::Right);
        bool ok = true;
        if (c.GroupCaption == QStringLiteral("ONLY")) {
            ok = book.MergeCells(1, i + 1, 2, i + 1, c.ColumnCaption, true, centred);
        } else {
            ok = book.SetCell(2, i + 1, c.ColumnCaption, true, centred);
            // A group's caption stands once over all its columns.
            int first = i;
            // Example: columns 3 and 4 (0-based) form 期初余额. At i = 3 nothing goes into row 1; at i
            // = 4 first is 3, and row 1 is merged over grid columns 4 to 5.
            while (first > 0 && columns[size_t(first - 1)].GroupCaption == c.GroupCaption)
                --first;
            // A group cut short by the field count closes at the last column written.
            const bool last = i + 1 >= fields || columns[size_t(i + 1)].GroupCaption != c.GroupCaption;
            if (ok && last)
                ok = first == i ? book.SetCell(1, i + 1, c.GroupCaption, true, centred)
                                : book.MergeCells(1, first + 1, 1, i + 1, c.GroupCaption, true, centred);
        }
        if (!ok)
            return failed();
    }
    int row = 3;
    // Records start below the two heading rows and write every field of the clone, headed or not;
    // the first failed cell ends the write without saving.
    for (; !copy.Eof(); copy.MoveNext(), ++row)
        for (int i = 0; i < copy.FieldCount(); ++i)
            if (!book.SetCell(row, i + 1, copy.Fields(i).Value()))
                return failed();
    if (!book.Save())
        return failed();
    return QString();
}
