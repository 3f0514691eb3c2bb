/*
 * Stores report definitions as rows in a single table shape: working IDs go to the connection's
 * TEMP table and every other ID goes to OUTINI. Each public reader or writer first calls
 * ensureWorkTable, then builds its SQL with TableOf and binds the ID and node as parameters. All
 * reads pass through readRows, which turns Null into "" or 0 through the helpers below. Failures
 * are recorded by fail, so LastError describes the most recent failing call. The slot functions
 * share one program-wide array that GetReportSlot and FreeReportSlot update.
 */
#include "reports/reportstore.h"

#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace reports {

namespace {

// This name must match the table created in ensureWorkTable, because TableOf routes working IDs
// here.
const QString WorkTable = QStringLiteral("OUTINI_WORK");

QString text(db::Recordset& rs, const char* name)
{
    const vb::Variant v = rs.Fields(QString::fromLatin1(name)).Value();
    // Null reads as an empty string, so callers never have to check for Null text.
    return v.isNull() ? QString() : v.toString();
}

// Null, or a value that toLong cannot convert (it throws), reads as 0 so that one bad cell does
// not stop the whole read.
qint32 number(db::Recordset& rs, const char* name)
{
    const vb::Variant v = rs.Fields(QString::fromLatin1(name)).Value();
    if (v.isNull())
        return 0;
    try {
        return v.toLong();
    } catch (...) {
        return 0;
    }
}

bool isCjk(QChar c)
{
    const ushort u = c.unicode();
    // Accepts the CJK Unified Ideographs, Extension A and Compatibility Ideographs blocks only;
    // kana and Hangul return false.
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
}

} // namespace

bool IsWorkReportId(qint32 id)
{
    // With the constants 1001 and 10, IDs 1001 through 1010 return true and 1011 returns false.
    return id >= FirstWorkReportId && id < FirstWorkReportId + WorkReportSlots;
}

std::array<QString, WorkReportSlots + 1>& ReportSlots()
{
    // A function-local static gives one table for the whole program, created on first use; element
    // 0 is never read or written.
    static std::array<QString, WorkReportSlots + 1> table;
    return table;
}

qint32 GetReportSlot()
{
    // Any value other than "Y" counts as free. Slot i maps to ID 1000 + i, so slot 3 gives 1003.
    for (int i = 1; i <= WorkReportSlots; ++i) {
        if (ReportSlots()[i] != QLatin1String("Y")) {
            ReportSlots()[i] = QStringLiteral("Y");
            return FirstWorkReportId - 1 + i;
        }
    }
    return -1;
}

void FreeReportSlot(qint32 workId)
{
    // This is the inverse of GetReportSlot: ID 1003 clears element 3.
    if (IsWorkReportId(workId))
        ReportSlots()[workId - FirstWorkReportId + 1] = QStringLiteral("N");
}

bool IsPlainFieldName(const QString& name)
{
    // A leading digit is rejected, so "1abc" fails while "abc1" passes.
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        const bool ascii = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        // Spaces, brackets, quotes and accented Latin letters all make the name fail.
        if (!ascii && !isCjk(c))
            return false;
    }
    return true;
}

ReportDefinitionStore::ReportDefinitionStore(db::Connection& conn) : conn_(conn) {}

QString ReportDefinitionStore::TableOf(qint32 id)
{
    // Every ID that is not a working ID, including 0 and negative numbers, uses the shared OUTINI.
    return IsWorkReportId(id) ? WorkTable : QStringLiteral("OUTINI");
}

bool ReportDefinitionStore::fail(const QString& error)
{
    // Returns false so that callers can write `return fail(...)` in a single step.
    error_ = error;
    return false;
}

bool ReportDefinitionStore::ensureWorkTable(qint32 id)
{
    if (!IsWorkReportId(id))
        return true;
    // IF NOT EXISTS lets every call repeat this safely. A TEMP table exists only on this
    // connection.
    if (conn_.Execute(QStringLiteral(
            "CREATE TEMP TABLE IF NOT EXISTS OUTINI_WORK (ID LONG, Node TEXT(20), Example MEMO, FWidth LONG, "
            "HZField_Name TEXT(255), Symbol TEXT(20), Logic TEXT(20), Order_No TEXT(20), Sum TEXT(10), "
            "FGroupRule TEXT(255), FSerialNum SHORT)")))
        return true;
    return fail(conn_.LastError().Description);
}

bool ReportDefinitionStore::readRows(const QString& sql, const db::Params& params, std::vector<OutiniRow>& rows)
{
    // Clearing first means a failed read leaves the vector empty and LastError reports only this
    // call.
    rows.clear();
    error_.clear();
    db::Recordset rs;
    if (!rs.Open(sql, conn_, params))
        return fail(rs.LastError().Description);
    for (; !rs.Eof(); rs.MoveNext()) {
        OutiniRow row;
        row.ID = number(rs, "ID");
        row.Node = text(rs, "Node");
        row.Example = text(rs, "Example");
        row.FWidth = number(rs, "FWidth");
        row.HZField_Name = text(rs, "HZField_Name");
        row.Symbol = text(rs, "Symbol");
        row.Logic = text(rs, "Logic");
        row.Order_No = text(rs, "Order_No");
        row.Sum = text(rs, "Sum");
        row.FGroupRule = text(rs, "FGroupRule");
        row.FSerialNum = number(rs, "FSerialNum");
        rows.push_back(row);
    }
    return true;
}

bool ReportDefinitionStore::ReadDefinition(qint32 id, std::vector<OutiniRow>& rows)
{
    rows.clear();
    if (!ensureWorkTable(id))
        return false;
    return readRows(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(TableOf(id)), {vb::Variant(id)}, rows);
}

bool ReportDefinitionStore::ReadNode(qint32 id, const QString& node, std::vector<OutiniRow>& rows)
{
    rows.clear();
    if (!ensureWorkTable(id))
        return false;
    // Nodes other than these two come back in table order.
    const bool ordered = node == QStringLiteral("条件") || node == QStringLiteral("输出");
    return readRows(QStringLiteral("SELECT * FROM %1 WHERE ID = ? AND Node = ?%2")
                        .arg(TableOf(id), ordered ? QStringLiteral(" ORDER BY FSerialNum") : QString()),
                    {vb::Variant(id), vb::Variant(node)}, rows);
}

bool ReportDefinitionStore::ReadConditions(qint32 id, ConditionSet set, std::vector<OutiniRow>& rows)
{
    rows.clear();
    if (!ensureWorkTable(id))
        return false;
    // Rows whose Order_No is anything other than '基本', empty or Null belong to neither set.
    const QString which = set == ConditionSet::Basic ? QStringLiteral("Order_No = '基本'")
                                                     : QStringLiteral("(Order_No = '' OR Order_No IS NULL)");
    return readRows(QStringLiteral("SELECT * FROM %1 WHERE ID = ? AND Node = '条件' AND %2 ORDER BY FSerialNum")
                        .arg(TableOf(id), which),
                    {vb::Variant(id)}, rows);
}

bool ReportDefinitionStore::ReadFirst(qint32 id, const QString& node, OutiniRow& row)
{
    // An empty result and a failure both return false with an empty row; only LastError tells them
    // apart.
    row = OutiniRow();
    std::vector<OutiniRow> rows;
    if (!ReadNode(id, node, rows) || rows.empty())
        return false;
    row = rows.front();
    return true;
}

bool ReportDefinitionStore::DeleteDefinition(qint32 id)
{
    error_.clear();
    if (!ensureWorkTable(id))
        return false;
    // Deleting an ID that has no rows still succeeds.
    if (!conn_.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(TableOf(id)), {vb::Variant(id)}))
        return fail(conn_.LastError().Description);
    return true;
}

bool ReportDefinitionStore::insertRow(qint32 id, const OutiniRow& row)
{
    // The ID column always comes from `id`, and row.ID is ignored.
    if (conn_.Execute(QStringLiteral("INSERT INTO %1 (ID, Node, Example, FWidth, HZField_Name, Symbol, Logic, Order_No, "
                                     "Sum, FGroupRule, FSerialNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(TableOf(id)),
                      {vb::Variant(id), vb::Variant(row.Node), vb::Variant(row.Example), vb::Variant(row.FWidth),
                       vb::Variant(row.HZField_Name), vb::Variant(row.Symbol), vb::Variant(row.Logic),
                       vb::Variant(row.Order_No), vb::Variant(row.Sum), vb::Variant(row.FGroupRule),
                       vb::Variant(row.FSerialNum)}))
        return true;
    return fail(conn_.LastError().Description);
}

bool ReportDefinitionStore::WriteDefinition(qint32 id, const std::vector<OutiniRow>& rows)
{
    error_.clear();
    if (!ensureWorkTable(id))
        return false;
    // The delete and every insert run inside this transaction, and Commit is reached only after
    // all inserts succeed.
    db::Transaction trans(conn_);
    if (!trans.Ok())
        return fail(trans.LastError().Description);
    if (!conn_.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(TableOf(id)), {vb::Variant(id)}))
        return fail(conn_.LastError().Description);
    for (const OutiniRow& row : rows)
        if (!insertRow(id, row))
            return false;
    if (!trans.Commit())
        return fail(trans.LastError().Description);
    return true;
}

bool ReportDefinitionStore::ReadCatalogue(const QString& tableCode, std::vector<CatalogueField>& fields)
{
    fields.clear();
    error_.clear();
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM MMFieldInfo WHERE Table_Name = ? AND NoUsed = 0 AND NoGN_CLIENT = 0 "
                                "ORDER BY FSerial"),
                 conn_, {vb::Variant(tableCode)}))
        return fail(rs.LastError().Description);
    for (; !rs.Eof(); rs.MoveNext()) {
        CatalogueField field;
        field.HZ_XX = text(rs, "HZ_XX");
        // Trimming happens before the name check, so trailing padding does not exclude a field.
        field.Field_Name = text(rs, "Field_Name").trimmed();
        field.Field_Type = number(rs, "Field_Type");
        field.Expression = text(rs, "Expression");
        field.Field_showLen = number(rs, "Field_showLen");
        // A field that fails the check is dropped silently and is not reported as an error.
        if (IsPlainFieldName(field.Field_Name))
            fields.push_back(field);
    }
    return true;
}

} // namespace reports
