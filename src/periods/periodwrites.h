#pragma once
// The two writes of the period model, each one transaction on the given connection (the
// windows pass the shared one; TransState follows the transaction):
//   StartAccountSet  the period columns of MMAisSet, the started flag, and the present stock of
//                    Stock as the opening stock of the first period;
//   ClosePeriod      the stock of the period being closed into ICStock_Period and
//                    ICStorage_Period, the present stock as the opening stock of the next period
//                    (Stock and ICStorage), and the next period as the current one.
// Both read the settings row again inside the transaction, so that what another workstation
// did since this one loaded its settings is not done twice. Neither shows a message nor
// touches the settings cache: the caller reloads it after a success.
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

inline const QString AisBeginTitle = QStringLiteral("启用帐套");
inline const QString AisAlreadyStartedText = QStringLiteral("帐套已经启用，不能重复启用！");
inline const QString AisBeginSettingsStep = QStringLiteral("更新帐套设置表失败！");
inline const QString AisBeginStockStep = QStringLiteral("程序更新帐套库存表失败。");

inline const QString EndPeriodCaption = QStringLiteral("本期结帐");
inline const QString PeriodAlreadyClosedText = QStringLiteral("本期间已经结帐，不能重复结帐！");
inline const QString EndPeriodCopyStep = QStringLiteral("程序生成本期间库存数据失败！");
inline const QString EndPeriodRollStep = QStringLiteral("更新本期间库存数据失败！");
inline const QString EndPeriodSettingsStep = QStringLiteral("更新帐套设置表失败！");

struct PeriodWriteResult {
    enum class Outcome { Done, Refused, Failed };
    Outcome Result = Outcome::Done;
    // Refused: the refusal's text. Failed: the step message of the step that failed.
    QString Message;
    // Failed: the error's description.
    QString Description;

    bool ok() const { return Result == Outcome::Done; }
};

// What the start wizard chose.
struct AisBeginChoice {
    int PeriodsPerYear = 12;
    int Year = 0;
    int Period = 0;
    QDateTime StartDate;
};

// Starts the account set: refused with AisAlreadyStartedText when FInitFlag is already True.
// Writes FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, FPeriodsPerYear, the three dates
// (FAcctYearBeginDate, FCurrBeginDate, FCurrEndDate) and FInitFlag; then sets FQty0 := FQty,
// FIamt0 := FIamt on every row of Stock.
PeriodWriteResult StartAccountSet(db::Connection& conn, const AisBeginChoice& choice);

// Closes `closingPeriod` (the current period as this workstation knows it) and makes
// `nextYear`, `nextPeriodCode` the current period. Refused with PeriodAlreadyClosedText when
// the settings row no longer names `closingPeriod` as the current period, or the period
// tables already hold it.
PeriodWriteResult ClosePeriod(db::Connection& conn, qint64 closingPeriod, int nextYear, qint64 nextPeriodCode);
