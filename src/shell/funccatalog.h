#pragma once
// The function catalogue: the fixed list of business functions that the function menu and
// the navigation page offer, with their groups. A function's caption is also the name that
// the dispatcher (frmMain::subGNs) opens it by.
#include <QString>
#include <QtGlobal>
#include <array>

// One group of functions: a submenu of the function menu.
struct FuncGroup {
    QString GroupName;      // caption of the submenu; empty marks an unused slot
    qint16 ReportBase = 0;  // base of the group's stored reports on the navigation page; -1: none
};

// One function.
struct FuncEntry {
    QString Group;          // GroupName of its group; empty marks an unused slot
    QString RightCodes;     // codes separated by ","; "RP=<first>-<last>" a range of report
                            // rights; "RP<n>" makes the entry a link to report n; empty: "ALL" only
    QString Caption;        // menu caption, navigation button caption, and the dispatcher's name
    qint16 IconNo = 0;      // picture of the function on the navigation page
};

inline constexpr int FuncGroupSlots = 21;    // slots 0 to 20
inline constexpr int FuncCatalogSlots = 101; // slots 0 to 100

// Filled by BuildFunctionCatalog; readers skip slots whose name is empty.
extern std::array<FuncGroup, FuncGroupSlots> FuncGroups;
extern std::array<FuncEntry, FuncCatalogSlots> FuncCatalog;

// Writes the groups into FuncGroups slots 0 to 8 and the functions into FuncCatalog slots
// 0 to 54, in menu order; no other slot is touched. Called once per run, before any reader.
void BuildFunctionCatalog();
