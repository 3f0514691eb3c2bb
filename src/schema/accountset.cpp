/*
 * Builds new account-set databases and upgrades older ones from one ordered list of areas. Each
 * area pairs a name with the structure version that introduced it and with a function that returns
 * its schema steps. Creation gathers the steps of every area up to a requested version and passes
 * them, with that version, to CreateDatabaseFile. An upgrade reads the file's recorded version,
 * then in one transaction runs the steps of each later area, records the current version and
 * commits. Both build their steps from a context made by contextFor, and both report failure as
 * text, with an empty string meaning success.
 */
#include "schema/accountset.h"

#include "core/globals.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"
#include "schema/cardbilltables.h"
#include "schema/cashtables.h"
#include "schema/cardsendview.h"
#include "schema/tickettables.h"
#include "schema/goodstables.h"
#include "schema/mastertables.h"
#include "schema/periodtables.h"
#include "schema/reporttables.h"
#include "schema/saletables.h"
#include "schema/stockbilltables.h"
#include "schema/systemtables.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Version 2: the storage rules of every table in plain SQL, so that other SQLite tools can
// write the file (version 1 wrote triggers that called a function of the program).
SchemaSteps StorageRulesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Every table name is read and the recordset closed before any storage rule is applied, so
    // reading is finished before any table changes.
    steps.push_back(CodeStep(QStringLiteral("存储规则"), [](db::Connection& conn) {
        db::Recordset rs;
        // NOT LIKE 'sqlite%' leaves out SQLite's own tables; ORDER BY name makes the tables run in
        // the same order every time.
        if (!rs.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"), conn))
            return rs.LastError().Description;
        QStringList tables;
        for (; !rs.Eof(); rs.MoveNext())
            tables << rs.Fields(0).Value().toString();
        rs.Close();
        for (const QString& table : tables)
            if (!db::ApplyStorageRules(conn, table))
                return table + QStringLiteral("：") + conn.LastError().Description;
        return QString();
    }));
    return steps;
}

// Fills the gaps in the caller's info so that every area's steps see a program version, a creation
// time and a bare file name.
AccountSetContext contextFor(const QString& path, const AccountSetInfo& info)
{
    AccountSetContext context;
    context.Info = info;
    // For example, version numbers 3, 1 and 7 give "3.1.7"; a version the caller supplies is kept
    // as it is.
    if (context.Info.ProgramVersion.isEmpty())
        context.Info.ProgramVersion = QStringLiteral("%1.%2.%3")
                                          .arg(G().VersionMajor)
                                          .arg(G().VersionMinor)
                                          .arg(G().VersionRevision);
    if (!context.Info.CreatedAt.isValid())
        context.Info.CreatedAt = vb::Now();
    // The folder is dropped, so "C:/data/a.mdb" gives "a.mdb".
    context.FileName = QFileInfo(path).fileName();
    return context;
}

} // namespace

// Both creation and upgrade run the areas in this order, so an area may rely on the tables that
// earlier entries made.
const std::vector<AccountSetArea>& AccountSetAreas()
{
    // Append only: a new area (or a change to an area's tables) goes at the end with the next
    // version.
    static const std::vector<AccountSetArea> areas = {
        {QStringLiteral("系统表"), 1, &SystemTablesSteps},
        {QStringLiteral("存储规则"), 2, &StorageRulesSteps},
        {QStringLiteral("基础资料"), 3, &MasterTablesSteps},
        {QStringLiteral("商品"), 4, &GoodsTablesSteps},
        {QStringLiteral("销售"), 5, &SaleTablesSteps},
        {QStringLiteral("期间"), 6, &PeriodTablesSteps},
        {QStringLiteral("卡单据"), 7, &CardBillTablesSteps},
        {QStringLiteral("商品排序索引"), 8, &GoodsOrderIndexSteps},
        {QStringLiteral("售票"), 9, &TicketTablesSteps},
        {QStringLiteral("卡单据视图"), 10, &CardBillViewsSteps},
        {QStringLiteral("进货入库单据"), 11, &StockBillTablesSteps},
        {QStringLiteral("进销存汇总"), 12, &StockSummarySteps},
        {QStringLiteral("领料单据"), 13, &RequisitionTablesSteps},
        {QStringLiteral("现金单据"), 14, &CashTablesSteps},
        {QStringLiteral("报表"), 15, &ReportTablesSteps},
        {QStringLiteral("交班"), 16, &ShiftTablesSteps},
        {QStringLiteral("卡销售单视图"), 17, &CardSendViewSteps},
        {QStringLiteral("调价单据"), 18, &PriceChangeTablesSteps},
        {QStringLiteral("借入借出单据"), 19, &BorrowLendTablesSteps},
        {QStringLiteral("调拨单据"), 20, &TransferTablesSteps},
        {QStringLiteral("盘点单据"), 21, &CountTablesSteps},
        {QStringLiteral("报表来源"), 22, &ReportSourcesSteps},
        {QStringLiteral("售票报表"), 23, &TicketReportsSteps},
        {QStringLiteral("报表更正"), 24, &ReportCorrectionsSteps},
        {QStringLiteral("往来余额"), 25, &ExactBalanceViewsSteps},
        {QStringLiteral("会员卡更正"), 26, &CardCorrectionsSteps},
        {QStringLiteral("借还余额"), 27, &ExactLendBalanceViewsSteps},
        // One version, two areas: the four open-balance views in SQLite's own rounding.
        {QStringLiteral("往来余额舍入"), 28, &RoundedBalanceViewsSteps},
        {QStringLiteral("借还余额舍入"), 28, &RoundedLendBalanceViewsSteps},
    };
    return areas;
}

// An area is taken when its Version is at most `version`. Version 28 takes both entries of version
// 28, while 27 takes neither of them.
QString CreateAccountSetAtVersion(const QString& path, const AccountSetInfo& info, int version)
{
    const AccountSetContext context = contextFor(path, info);
    std::vector<NamedSteps> areas;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Version <= version)
            areas.push_back(NamedSteps{area.Name, area.Steps(context)});
    // The error prefix is added only on failure; success returns an empty string.
    const QString error = CreateDatabaseFile(path, areas, version);
    if (error.isEmpty())
        return QString();
    return QStringLiteral("创建帐套数据库失败！\r\n") + error;
}

QString CreateAccountSet(const QString& path, const AccountSetInfo& info)
{
    return CreateAccountSetAtVersion(path, info, AccountSetStructureVersion);
}

QString UpgradeAccountSet(db::Connection& conn)
{
    // Version 0 counts as a file this program did not make, so it is left untouched and treated as
    // a success, like a file that is already current.
    const int version = AccountSetVersion(conn);
    if (version == 0 || version == AccountSetStructureVersion)
        return QString();
    if (version > AccountSetStructureVersion)
        return QStringLiteral("帐套数据库的结构版本（%1）比本程序支持的版本（%2）新，不能打开。请使用新版本的程序。")
            .arg(version)
            .arg(AccountSetStructureVersion);

    AccountSetInfo info;
    {
        db::Recordset rs;
        // Only the series code is read. If the query fails or MMAisSet has no row, SeriesCode
        // stays empty and the steps still run.
        if (rs.Open(QStringLiteral("SELECT FType FROM MMAisSet"), conn) && !rs.Eof())
            info.SeriesCode = rs.Fields(0).Value().toString();
    }
    // The context takes its file name from the open connection, so it names the file being
    // upgraded.
    const AccountSetContext context = contextFor(conn.FilePath(), info);
    const QString failed = QStringLiteral("升级帐套数据库失败！\r\n");
    db::Transaction trans(conn);
    if (!trans.Ok())
        return failed + trans.LastError().Description;
    for (const AccountSetArea& area : AccountSetAreas()) {
        // Areas the file already has are skipped. A file at version 26 runs the area of version 27
        // and then both areas of version 28.
        if (area.Version <= version)
            continue;
        const QString error = RunSchemaSteps(conn, area.Steps(context));
        if (!error.isEmpty())
            return failed + area.Name + QStringLiteral("：") + error;
    }
    // The new version is written inside the same transaction as the steps, so both commit together
    // or not at all.
    const QString error = SetDatabaseStructureVersion(conn, AccountSetStructureVersion);
    if (!error.isEmpty())
        return failed + error;
    if (!trans.Commit())
        return failed + trans.LastError().Description;
    // New indexes have no statistics yet: SQLite gathers what it needs now, as it advises after
    // a change of schema. Failing to gather them costs speed only.
    if (!conn.Execute(QStringLiteral("PRAGMA optimize")))
        conn.ClearError();
    return QString();
}
