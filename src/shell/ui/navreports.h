#pragma once
// The reports of the navigation page: the page's own report list (the stored reports 100 to
// 299 that the operator may run), the slots of a group's report strip and of the report
// centre, the report menu, and deleting a stored report.
#include "shell/permittedmenu.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The page's report list: element 0 always exists and stays empty; elements 1 to n are the
// head rows of OUTINI with IDs 100 to 299 that the operator may run, in ascending ID.
extern std::vector<ReportEntry> NavReportList;

inline constexpr qint32 NavReportFirstId = 100;
inline constexpr qint32 NavReportLastId = 299;
// Report numbers of a group's strip: base to base + 8.
inline constexpr int ReportStripSlots = 9;

// Rebuilds NavReportList through the shared account-set connection (its error box shown when
// it cannot be opened; the list then keeps what it held). Returns "" when the list was read,
// otherwise the failure's description: after a failed query the list is empty. The
// connection count is as before the call in every case.
QString LoadNavReportList();

// Puts NavReportList back to its state at start (for tests).
void ResetNavReportList();

// One report slot: the report's title ("" for a blank slot) and its number.
struct ReportSlot {
    QString Title;
    qint32 ReportId = 0;
    friend bool operator==(const ReportSlot&, const ReportSlot&) = default;
};

// The slots for the numbers base to base + count − 1: first the reports of `list` (element 0
// skipped) in that range, in list order; then a blank slot for every other number of the
// range that `rights` grants ("ALL", or the report's right), ascending.
std::vector<ReportSlot> ReportSlots(const std::vector<ReportEntry>& list, qint32 base, int count,
                                    const QString& rights);

// The report menu's choices.
inline const QString ReportMenuOpen = QStringLiteral("打开报表");
inline const QString ReportMenuDesign = QStringLiteral("设计报表");
inline const QString ReportMenuDelete = QStringLiteral("删除报表");
// The right that adds designing and deleting to the menu.
inline const QString ReportDesignRight = QStringLiteral("SJBB");
// The menu's items for an operator with `rights`, "-" for a separator.
QStringList ReportMenuItems(const QString& rights);

// The outcome of deleting a report.
enum class ReportDeletion {
    Refused,        // the operator lacks the report's right: the refusal was shown
    NotConfirmed,   // the operator answered No
    NotOpened,      // the shared connection could not be opened (its error box was shown)
    Failed,         // the statement failed: its description was shown
    Deleted,        // every row of the report is gone (none for a blank slot)
};

// Deletes stored report `number` for the logged-in operator: the right test ("您无［删除本报表］
// 权限！", title "权限检测"), the question "删除此报表吗？", then every OUTINI row of that number on
// the shared connection. The caller refreshes the lists when it says Deleted.
ReportDeletion DeleteStoredReport(qint32 number);
