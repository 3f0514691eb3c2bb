/*
 * Writes the two period transitions, each inside one transaction on the given connection.
 * StartAccountSet records the chosen first period and marks the set started. ClosePeriod snapshots
 * the stock into the period tables, rolls the opening values forward and moves the current period
 * on. Both re-check the settings inside the transaction first. They return an empty result on
 * success, Refused when the work is already done, or Failed with the step text and the error
 * description, and any early return leaves the transaction uncommitted.
 */
#include "periods/periodwrites.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace {

PeriodWriteResult periodWriteFailed(const QString& step, const QString& description)
{
    // The step text becomes the message and the error text the description.
    return {PeriodWriteResult::Outcome::Failed, step, description};
}

PeriodWriteResult periodWriteRefused(const QString& text)
{
    // A refusal carries only its text, with no description.
    return {PeriodWriteResult::Outcome::Refused, text, QString()};
}

} // namespace

PeriodWriteResult StartAccountSet(db::Connection& conn, const AisBeginChoice& choice)
{
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok())
        return periodWriteFailed(AisBeginSettingsStep, trans.LastError().Description);

    {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT FInitFlag FROM MMAisSet"), conn))
            return periodWriteFailed(AisBeginSettingsStep, rs.LastError().Description);
        // Refuses when FInitFlag already reads true; an empty settings table is not refused here.
        if (!rs.Eof() && rs.Fields(0).Value().toBool())
            return periodWriteRefused(AisAlreadyStartedText);
    }

    // For example, 2007 and period 3 give 200703, written as both the start and the current
    // period.
    const qint64 code = qint64(choice.Year) * 100 + choice.Period;
    if (!db::ExecuteOneRow(conn,
                           QStringLiteral("UPDATE MMAisSet SET  FStartYear = ?,FStartPeriod = ?,FCurrYear = ?,"
                                          "FCurrPeriod = ?,FPeriodsPerYear = ?,FAcctYearBeginDate = ?,"
                                          "FCurrBeginDate = ?,FCurrEndDate = ?,FInitFlag = ?"),
                           db::Params{choice.Year, code, choice.Year, code, choice.PeriodsPerYear,
                                      choice.StartDate, choice.StartDate, choice.StartDate, G().SqlTrue}))
        return periodWriteFailed(AisBeginSettingsStep, conn.LastError().Description);

    // The stock's opening quantity and amount become the current ones at the start.
    if (!conn.Execute(QStringLiteral("UPDATE Stock SET FQty0 = FQty, FIamt0 = FIamt")))
        return periodWriteFailed(AisBeginStockStep, conn.LastError().Description);

    if (!trans.Commit())
        return periodWriteFailed(AisBeginStockStep, trans.LastError().Description);
    return {};
}

PeriodWriteResult ClosePeriod(db::Connection& conn, qint64 closingPeriod, int nextYear, qint64 nextPeriodCode)
{
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok())
        return periodWriteFailed(EndPeriodCopyStep, trans.LastError().Description);

    // Another workstation may have closed the period since this one read its settings.
    {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT FCurrPeriod FROM MMAisSet"), conn))
            return periodWriteFailed(EndPeriodCopyStep, rs.LastError().Description);
        // The current period must still equal the one being closed; a missing or null value also
        // refuses.
        if (rs.Eof() || rs.Fields(0).Value().isNull() || rs.Fields(0).Value().toLongLong() != closingPeriod)
            return periodWriteRefused(PeriodAlreadyClosedText);
        rs.Close();
        // Snapshots already present for the period in either table also mean it has been closed.
        if (!rs.Open(QStringLiteral("SELECT (SELECT COUNT(*) FROM ICStock_Period WHERE FPeriod = ?) + "
                                    "(SELECT COUNT(*) FROM ICStorage_Period WHERE FPeriod = ?)"),
                     conn, db::Params{closingPeriod, closingPeriod}))
            return periodWriteFailed(EndPeriodCopyStep, rs.LastError().Description);
        if (rs.Fields(0).Value().toLongLong() > 0)
            return periodWriteRefused(PeriodAlreadyClosedText);
    }

    // Both snapshots are stamped with the closing period's code.
    if (!conn.Execute(QStringLiteral("INSERT INTO ICStock_Period (FIncode, FQty, FIamt, FQty0, FIamt0 ,FPeriod, FFlag)"
                                     " SELECT FIncode, FQty, FIamt, FQty0, FIamt0 ,? AS FPeriod, FFlag  FROM Stock "),
                      nullptr, db::Params{closingPeriod}) ||
        !conn.Execute(QStringLiteral("INSERT INTO ICStorage_Period (FPeriod, FIncode,FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag)"
                                     " SELECT ? AS FPeriod, FIncode,FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage "),
                      nullptr, db::Params{closingPeriod}))
        return periodWriteFailed(EndPeriodCopyStep, conn.LastError().Description);

    // The opening values of the next period are set to the closing values of this one.
    if (!conn.Execute(QStringLiteral("UPDATE Stock SET FQty0 = FQty, FIamt0 = FIamt")) ||
        !conn.Execute(QStringLiteral("UPDATE ICStorage SET FQty0 = FQty, FIamt0 = FIamt")))
        return periodWriteFailed(EndPeriodRollStep, conn.LastError().Description);

    if (!db::ExecuteOneRow(conn, QStringLiteral("Update MMAisSet SET  FCurrPeriod=?,FCurrYear=?"),
                           db::Params{nextPeriodCode, nextYear}))
        return periodWriteFailed(EndPeriodSettingsStep, conn.LastError().Description);

    if (!trans.Commit())
        return periodWriteFailed(EndPeriodSettingsStep, trans.LastError().Description);
    return {};
}
