#pragma once
// What the logged-in operator sees in the shell: the permitted part of the function
// catalogue (the function menu and the navigation page are built from it) and the list of
// report-centre reports that the operator may run.
//
// The start-up builds them once after the login, in this order: BuildFunctionCatalog,
// BuildPermittedMenu (into PermittedGroups and PermittedFuncs), LoadReportList. The report
// list is loaded again whenever the stored reports change; the main window then rebuilds its
// "报表中心" submenu (frmMain::DefRefresh).
#include "core/workresult.h"
#include "shell/funccatalog.h"

#include <QString>
#include <QtGlobal>
#include <vector>

// One report of the report list.
struct ReportEntry {
    qint32 ReportId = 0;   // the OUTINI ID of the report
    QString Title;         // the Example text of its head row (node '方案')
};

// The permitted catalogue entries, copies in catalogue order.
extern std::vector<FuncEntry> PermittedFuncs;
extern qint32 PermittedFuncCount;
// One group per distinct group of PermittedFuncs, in the order of the group's first entry.
extern std::vector<FuncGroup> PermittedGroups;
extern qint32 PermittedGroupCount;   // the start-up stores BuildPermittedMenu's result here

// The permitted reports of the report centre. Element 0 always exists and stays empty;
// elements 1 to n are the reports in ascending ID; a last index below 1 means no report.
extern std::vector<ReportEntry> ReportList;

// The IDs of the report centre's reports.
inline constexpr qint32 ReportCentreFirstId = 400;
inline constexpr qint32 ReportCentreLastId = 426;

// The right code of stored report n: "RP" followed by n in decimal ("RP339").
QString ReportRight(qint32 reportId);

// True when OperatorRights let the operator use the catalogue entry: every entry for "ALL";
// otherwise when one item of its right codes is granted, an item "RP=<first>-<last>" standing
// for the report rights RP<first> to RP<last>. Empty right codes need "ALL".
bool FuncEntryAllowed(const FuncEntry& entry);

// Fills `funcs` with the entries of FuncCatalog that OperatorRights allow and `groups` with
// their groups (ReportBase from FindGroupReportBase); sets PermittedFuncCount. Returns the
// number of groups.
qint16 BuildPermittedMenu(std::vector<FuncGroup>& groups, std::vector<FuncEntry>& funcs);

// The ReportBase of the first slot of FuncGroups whose name equals `groupName` exactly;
// -1 when none does.
qint16 FindGroupReportBase(const QString& groupName);

// Rebuilds ReportList from the head rows of OUTINI with IDs 400 to 426 that the operator may
// run (ReportRight or "ALL"), through the shared account-set connection. Returns "" when the
// list was rebuilt. When the connection cannot be opened, the result is its error text; when
// the query fails, the result is the query's error description, for the caller to report. In
// both cases ReportList keeps its content and the connection count is as before the call.
// `connectionFailed`, when given, tells the first case from the second. `connection`, when
// given, receives the connection's own failures (its open, its close) as the window shows
// them, before anything else it reports.
QString LoadReportList(bool* connectionFailed = nullptr, WorkResult* connection = nullptr);

// Puts the permitted lists and the report list back to their state at start (for tests).
void ResetPermittedMenu();
