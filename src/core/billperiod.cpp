/*
 * Compares a bill's period with the FCurrPeriod read on the caller's connection and reports
 * Current, Closed or Failed. When the two differ, it reloads the settings cache through that same
 * connection. The result starts as Failed, so each early return that does not set the outcome is a
 * failure carrying its step message.
 */
#include "core/billperiod.h"

#include "core/aissettings.h"
#include "platform/db/recordset.h"

BillPeriodCheck CheckBillPeriod(db::Connection& conn, qint64 billPeriod)
{
    BillPeriodCheck check;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FCurrPeriod FROM MMAisSet"), conn)) {
        check.Message = QStringLiteral("打开帐套信息设置表失败！");
        check.Description = rs.LastError().Description;
        return check;
    }
    if (rs.Eof()) {
        check.Message = QStringLiteral("访问帐套信息设置表记录失败！");
        return check;
    }
    const vb::Variant stored = rs.Fields(0).Value();
    rs.Close();
    // An account set not started yet has no current period, so none can have been closed.
    if (stored.isNull() || stored.toLongLong() == billPeriod) {
        check.outcome = BillPeriodCheck::Outcome::Current;
        return check;
    }
    const WorkResult reloaded = LoadAisSettings(conn);
    if (!reloaded.Ok) {
        // A failed reload gives its first failure's text as the step message, or "" when it
        // carried none. Description stays empty.
        check.Message = reloaded.Failures.empty() ? QString() : reloaded.Failures.front().Text;
        return check;
    }
    check.outcome = BillPeriodCheck::Outcome::Closed;
    return check;
}
