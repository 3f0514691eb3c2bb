#pragma once
// The report area of the account set: the field catalogue MMFieldInfo, its rows, and the stored
// reports that other windows open by number.
//
// Reports are defined on query table codes (JINHUO, SALESDETAIL, STOCK, …); each code reads one
// table or view of the account set, its source. The catalogue rows and the stored reports of a
// code go in only once its source exists: the seeding steps skip a code whose source is not
// there yet and seed it when a later area that brings the source runs them again. Seeding only
// adds: a code that has catalogue rows keeps them, and a report ID that has rows in OUTINI (an
// operator's redesigned report, say) is left as it is.
#include "schema/accountset.h"

#include <QString>
#include <QStringList>
#include <vector>

// What a query table code reads.
struct ReportTableSource {
    QString Code;         // the code as the designer stores it (capitals)
    QString Source;       // the table or view after FROM
    QString PeriodSource; // STOCK and STORAGE: the view read when the conditions name FPeriod
    QString PeriodName;   // the name that qualifies FPeriod in the window's period filter; ""
                          // for a code without one
};

// The designer's query table codes in its order, then the codes it knows but does not offer.
const std::vector<ReportTableSource>& ReportTableSources();

// The source entry of `code` (compared exactly, as the designer stores it); for a code outside
// the list, an entry reading the code itself with no period filter.
ReportTableSource ReportSourceOf(const QString& code);

// One field of the catalogue as seeded.
struct FieldCatalogueRow {
    QString TableName;
    QString HZ_XX;
    QString FieldName;
    int FieldType = 202;
    QString Expression;
    int ShowLen = 10;
};

// The catalogue rows the program brings for `code` (empty for a code it brings none for).
std::vector<FieldCatalogueRow> FieldCatalogueRows(const QString& code);

// The codes the program brings catalogue rows for.
QStringList FieldCatalogueCodes();

// The rows of a catalogue text: lines of "display name|column|type|length|expression".
std::vector<FieldCatalogueRow> ParseFieldCatalogue(const QString& code, const QString& text);

// One stored report as the program brings it.
struct StoredReportSeed {
    int Id;
    const char* Title;
    const char* Code;
    // "set|field|operator|value" joined by ";" (set "基本" or empty)
    const char* Conditions;
    // "field|aggregate|sort|合计" joined by ";"; a bare field name is a plain column
    const char* Outputs;
};

// The IDs of the stored reports the program brings.
QList<int> StoredReportIds();

// Whether `name` names a table or view of the open database (any letter case).
bool SourceExists(db::Connection& conn, const QString& name);

// Adds the catalogue rows of every code whose source exists and that has no rows yet.
// "" or the error.
QString SeedFieldCatalogue(db::Connection& conn);

// Adds `rows` to the catalogue of `code` unless the code has rows already. "" or the error.
QString SeedCatalogueRows(db::Connection& conn, const QString& code, const std::vector<FieldCatalogueRow>& rows);

// Adds every stored report whose table code's source exists and whose ID has no OUTINI row.
// "" or the error.
QString SeedStoredReports(db::Connection& conn);
// The same for `reports`.
QString SeedReports(db::Connection& conn, const std::vector<StoredReportSeed>& reports);

// Drops each stored report that is still exactly as `formerSeeds` wrote it (an operator's
// change keeps it), for the seeding to write the current definition. "" or the error.
QString ReplaceUntouchedReports(db::Connection& conn, const std::vector<StoredReportSeed>& formerSeeds);

// The table MMFieldInfo and the seeds.
SchemaSteps ReportTablesSteps(const AccountSetContext& context);

// The statement that makes the view InGather (other-income bills with their client's and
// department's names) or Payout (expense bills with their supplier's and department's).
QString CashBillViewSql(const QString& view);

// The report sources of the cash and card-initialisation bills, and the catalogue rows and
// stored reports of the codes whose sources came with the areas after the report area.
SchemaSteps ReportSourcesSteps(const AccountSetContext& context);

// Stored reports that earlier programs wrote wrongly and nobody has changed since are written
// again as the program brings them now; the expense bills' view names their supplier, where
// earlier programs looked the number up among the clients.
SchemaSteps ReportCorrectionsSteps(const AccountSetContext& context);
