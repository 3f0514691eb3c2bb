/*
 * Maps the table codes that reports use to the tables or views they read, and seeds the field
 * catalogue MMFieldInfo and the stored reports into an account set. ReportSourceOf resolves a code
 * through the fixed list, and SourceExists checks the resolved name in sqlite_master. Both seeding
 * functions skip codes whose source is absent and codes already seeded, so the same seeding steps
 * can run again in later areas. The file also builds the cash-bill views and the schema steps that
 * create the catalogue and call the seeders.
 */
#include "schema/reporttables.h"

#include "platform/db/recordset.h"
#include "schema/saletables.h"

namespace {

// The source defaults to the code itself, and the optional names become empty strings when null.
// The aggregate takes the period source third and the period name fourth, the reverse of the
// parameter order, so entry("STOCK", "Stock", nullptr, "Stock_Period") gives source Stock, period
// source Stock_Period and an empty period name.
ReportTableSource entry(const char* code, const char* source = nullptr, const char* periodName = nullptr,
                        const char* periodSource = nullptr)
{
    const QString c = QString::fromUtf8(code);
    return ReportTableSource{c, source ? QString::fromUtf8(source) : c,
                             periodSource ? QString::fromUtf8(periodSource) : QString(),
                             periodName ? QString::fromUtf8(periodName) : QString()};
}

QString tableColumnsError(db::Connection& conn)
{
    return conn.LastError().Description;
}

} // namespace

const std::vector<ReportTableSource>& ReportTableSources()
{
    // Built once on the first call; ReportSourceOf scans it in order, so the first entry with a
    // given code wins.
    static const std::vector<ReportTableSource> sources = {
        entry("MMGOODS", "Goods_Stock"),
        entry("GOODS_MARK"),
        entry("MMSERVICES"),
        entry("JINHUO", nullptr, "Jinhuo"),
        entry("JINHUODETAIL", nullptr, "JinhuoDetail"),
        entry("STOCK", "Stock", nullptr, "Stock_Period"),
        entry("SALES", nullptr, "Sales"),
        entry("SALESDETAIL", nullptr, "SalesDetail"),
        entry("LING", nullptr, "Ling"),
        entry("LINGDETAIL", nullptr, "LingDetail"),
        entry("RUKU", nullptr, "Ruku"),
        entry("RUKUDETAIL", nullptr, "RukuDetail"),
        entry("PANDIAN", nullptr, "Pandian"),
        entry("PANDIANDETAIL", nullptr, "PandianDetail"),
        entry("JRJC", nullptr, "Jrjc"),
        entry("JRJCDETAIL", nullptr, "JrjcDetail"),
        entry("STORAGE", "Storage", nullptr, "Storage_Period"),
        entry("DIAOBO", nullptr, "Diaobo"),
        entry("DIAOBODETAIL", nullptr, "DiaoboDetail"),
        entry("MMSTORAGE"),
        entry("TIAOJIA", nullptr, "Tiaojia"),
        entry("TIAOJIADETAIL", nullptr, "TiaojiaDetail"),
        entry("CAGATHERING", "Gathering", "Gathering"),
        entry("CAPAYMENT", "Payment", "Payment"),
        entry("GLINGATHER", "InGather", "InGather"),
        entry("GLPAYOUT", "Payout", "Payout"),
        entry("MMCLIENT", "Client"),
        entry("MMCUST", "MMCust"),
        entry("MMCLASS1"),
        entry("MMCLASS2"),
        entry("MMDEPT"),
        entry("MMEMPLOYEE"),
        entry("POS"),
        entry("MMCARD", "Card"),
        entry("ICCARDADD", "CardAdd", "CardAdd"),
        entry("ICCARDMARK", "CardMark", "CardMark"),
        entry("ICCARDSEND", "CardSend", "CardSend"),
        entry("ICCARDINIT", "CardInit", "CARDINIT"),
        entry("MMCARDTYPE"),
        entry("CARDCNT"),
        entry("CARDCNTADD"),
        entry("IC班次"),
        entry("FILMSALES"),
        // known to the designer's translations, not offered in its list
        entry("MMTIMESERGOODS"),
        entry("TP"),
        entry("TPDETAIL"),
        entry("SALESINGDETAIL"),
    };
    return sources;
}

ReportTableSource ReportSourceOf(const QString& code)
{
    for (const ReportTableSource& source : ReportTableSources())
        if (source.Code == code)
            return source;
    // An unknown code reads the table or view of the same name, with no period names.
    return ReportTableSource{code, code, QString(), QString()};
}

bool SourceExists(db::Connection& conn, const QString& name)
{
    db::Recordset rs;
    // COLLATE NOCASE lets an upper-case code such as MMCLASS1 match the table MMClass1. A failed
    // query counts as not existing.
    return rs.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? "
                                  "COLLATE NOCASE"),
                   conn, {vb::Variant(name)})
           && !rs.Eof();
}

namespace {

bool hasRows(db::Connection& conn, const QString& sql, const db::Params& params, QString& error)
{
    db::Recordset rs;
    if (!rs.Open(sql, conn, params)) {
        error = rs.LastError().Description;
        return false;
    }
    return !rs.Eof();
}

} // namespace

QString SeedFieldCatalogue(db::Connection& conn)
{
    // Codes whose source is not yet in the account set are skipped and are picked up when a later
    // area runs this step again.
    for (const QString& code : FieldCatalogueCodes()) {
        if (!SourceExists(conn, ReportSourceOf(code).Source))
            continue;
        const QString error = SeedCatalogueRows(conn, code, FieldCatalogueRows(code));
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString SeedCatalogueRows(db::Connection& conn, const QString& code, const std::vector<FieldCatalogueRow>& rows)
{
    QString error;
    // Any existing row for the code means it is already seeded, so nothing is added; if the check
    // itself fails, it sets error, which is returned.
    if (hasRows(conn, QStringLiteral("SELECT 1 FROM MMFieldInfo WHERE Table_Name = ?"), {vb::Variant(code)}, error))
        return QString();
    if (!error.isEmpty())
        return error;
    int serial = 0;
    for (const FieldCatalogueRow& row : rows) {
        ++serial;
        // FSerial counts from 1 in the order of the rows. The unique index on Table_Name and HZ_XX
        // makes a second row with the same caption fail, and the first failed insert returns its
        // error.
        if (!conn.Execute(QStringLiteral("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, Expression, "
                                         "Field_showLen, NoUsed, NoGN_CLIENT, FSerial) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?)"),
                          {vb::Variant(row.TableName), vb::Variant(row.HZ_XX), vb::Variant(row.FieldName),
                           vb::Variant(row.FieldType), vb::Variant(row.Expression), vb::Variant(row.ShowLen),
                           vb::Variant(serial)}))
            return tableColumnsError(conn);
    }
    return QString();
}

SchemaSteps ReportTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMFieldInfo (Table_Name TEXT(50) NOT NULL, HZ_XX TEXT(50) NOT NULL, Field_Name TEXT(100), "
        "Field_Type LONG, Expression MEMO, Field_showLen LONG, NoUsed YESNO DEFAULT 0, NoGN_CLIENT YESNO DEFAULT 0, "
        "NoGN_CARD YESNO DEFAULT 0, NoGN_POS YESNO DEFAULT 0, NoGN_STORAGE YESNO DEFAULT 0, "
        "NoGN_SERVICES YESNO DEFAULT 0, NoGN_GOODS YESNO DEFAULT 0, FSerial LONG)")));
    // Created before the seeding steps, so duplicate captions are refused from the very first
    // insert.
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX MMFieldInfo_Table_HZ ON MMFieldInfo (Table_Name, HZ_XX)")));
    steps.push_back(CodeStep(QStringLiteral("报表字段目录"), &SeedFieldCatalogue));
    steps.push_back(CodeStep(QStringLiteral("固定报表"), &SeedStoredReports));
    return steps;
}

QString CashBillViewSql(const QString& view)
{
    // an income bill's counterpart is a client, an expense bill's a supplier
    const bool expense = view == QStringLiteral("Payout");
    // %1 is the view's own name. Any name other than Payout reads GLIngather joined to MMClient,
    // while Payout reads GLPayout joined to MMCust. The left joins keep a bill whose counterpart
    // or department row is missing.
    return QStringLiteral("CREATE VIEW %1 AS SELECT b.*, c.FName AS FClientName, d.FName AS FDeptName "
                          "FROM (%2 b LEFT JOIN %3 c ON b.FClientNo = c.FNo) "
                          "LEFT JOIN MMDept d ON b.FDeptNo = d.FNo")
        .arg(view, expense ? QStringLiteral("GLPayout") : QStringLiteral("GLIngather"),
             expense ? QStringLiteral("MMCust") : QStringLiteral("MMClient"));
}

SchemaSteps ReportSourcesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // The cash and card-initialisation bills as reports read them: a bill whose counterpart,
    // department or card type is gone is still listed, with its name empty.
    steps.push_back(SqlStep(CashBillViewSql(QStringLiteral("InGather"))));
    steps.push_back(SqlStep(CashBillViewSql(QStringLiteral("Payout"))));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW CardInit AS SELECT b.*, t.FCardType AS FCardType FROM ICCardInit b "
        "LEFT JOIN MMCardType t ON b.FCardTypeNo = t.FCardTypeNo")));
    // A sale line with its bill's client, which the client's sales report asks for.
    steps.push_back(SqlStep(QStringLiteral("DROP VIEW SalesDetail")));
    // The view was just dropped, so it is rebuilt with the warehouse and class columns it had
    // before, plus the bill's FClientNo.
    steps.push_back(SqlStep(SalesDetailViewSql(QStringLiteral(
        ", h.FStorageNo AS FStorageNo, g.FClass1 AS FClass1, g.FClass2 AS FClass2, h.FClientNo AS FClientNo"))));
    // the codes whose sources came with the areas after the report area
    steps.push_back(CodeStep(QStringLiteral("报表字段目录"), &SeedFieldCatalogue));
    steps.push_back(CodeStep(QStringLiteral("固定报表"), &SeedStoredReports));
    return steps;
}
