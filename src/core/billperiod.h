#pragma once
// The period check of every bill save.
//
// A bill takes the current period (FCurrPeriod) from the settings cache when it is begun. When
// another workstation closes that period before the bill is saved, the bill must not land in
// the closed period, whose stock and balances have been kept already. So every save reads
// FCurrPeriod from MMAisSet inside its own write transaction, before it numbers or writes
// anything, and is refused when the period has moved on. The settings cache is then loaded
// again, so that the next bill begun takes the new period.
#include "platform/db/connection.h"

#include <QString>
#include <QtGlobal>

// The refusal of a bill whose period was closed after the bill was begun.
inline const QString PeriodClosedText = QStringLiteral("会计期间已经结转，请重新开单。");

struct BillPeriodCheck {
    enum class Outcome {
        Current,   // the bill's period is still the current one: the save goes on
        Closed,    // the period was closed meanwhile: the save is refused with PeriodClosedText
        Failed,    // the settings row could not be read: the save fails with Message as its step
                   // message and Description as the reason
    };
    Outcome outcome = Outcome::Failed;
    QString Message;
    QString Description;
    bool current() const { return outcome == Outcome::Current; }
    bool closed() const { return outcome == Outcome::Closed; }
};

// Reads FCurrPeriod on `conn`, inside the caller's transaction, and compares it with
// `billPeriod`; a Null FCurrPeriod (an account set not started yet, whose bills show 0 or no
// period) lets every bill through. When they differ, the settings cache is reloaded from the
// same connection; a failed reload makes the check Failed.
BillPeriodCheck CheckBillPeriod(db::Connection& conn, qint64 billPeriod);
