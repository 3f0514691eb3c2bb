#pragma once
// The birthday reminder list's preparation: every client's birthday in the current year,
// written into MMClient.FBirth_CurrYearYLDate, by the solar calendar or, when the account
// set's option line 农历生日 is "T", by the lunar one (the lunar birthday, month × 100 + day,
// is kept in FBirth_YLDate and worked out once).
#include <QDate>
#include <QString>

// Rewrites every client row for the year that `today` lies in (the lunar year in lunar mode)
// in one transaction on the shared connection. On failure nothing is kept; `stepMessage`
// names the step ("打开客户资料失败。" or "更新客户资料失败。") and `description` the error
// (both empty when today lies outside the lunar calendar).
bool RegenerateBirthdays(const QDate& today, bool lunar, QString& stepMessage, QString& description);
