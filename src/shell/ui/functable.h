#pragma once
// The dispatcher's vocabulary: every function name that the menus, the toolbar, the
// navigation page and the start-up reminders send to frmMain::subGNs, with what it does.
//
// Most names open a window. The window is found by its class name in the window registry
// (platform/ui/windowregistry.h): the area that builds a window registers it there together
// with its parameter record, and the entries below then open it. Until a window is
// registered its names do nothing, as unknown names do (FunctionsWithoutWindow lists them).
//
// Record elements are named as the window's own area names its record's fields:
//   SetParam: Kind, Result, Mode, Col1 … Col4          GoodsParam: Mode, Kind, Code, StorageNo
//   bill records (JinHuoParam, SalesParam, …): Mode, Period, BillName, Group, Num, SerialNum
//   OptionsParam, PowerSetParam: Status, StartTab       PassWordParam: Mode, Heading
//   AisInitParam: Status, Reopen    AisBeginParam, AisInfoParam, EndPeriodParam,
//   StockSummaryParam, CardMoneySQLParam: Status        MarkRebateSetParam: Kind, Status
//   CardParam: Table    CardPassWordParam: Mode    FilmListParam: Mode, Table, Selection
//   DBManParam: Mode    ReportParam: Mode, ReportId, Table1, Table2, ExtraWhere, Special, SpecialArg
#include "platform/ui/windowregistry.h"

#include <QString>
#include <QStringList>
#include <vector>

// What a name does beyond (or instead of) opening its window.
enum class FuncAction {
    OpenWindow,          // fill the record, open the window as the entry says
    Backup,              // the right BF, then dlgDBMan
    Restore,             // the right HF, the question, CloseAis, then dlgDBMan
    ConnectionSettings,  // the right SJYSZ, then dlgDBMan
    ReportCentre,        // FrmReport as a child window, the report number from the parameter
    Navigation,          // the one navigation page, created when absent, then focused
    StartAccountSet,     // dlgAisBegin; on "OK" reload the settings and reopen the account set
    Exit,                // unload the main window
    Cascade,
    TileHorizontal,
    TileVertical,
    ArrangeIcons,
    ToggleToolbar,
    ToggleStatusBar,
    Manual,              // open the operating manual
};

// Where the text of a written element comes from.
enum class ElementSource {
    Text,             // the entry's text
    CurrentPeriod,    // the setting FCurrPeriod at the moment of the call
    PasswordHeading,  // "[" + OperatorName + "]帐户登录密码修改："
    ReportNumber,     // the leading number of the parameter text, as decimal text ("0" for none)
};

struct ElementWrite {
    QString Element;
    ElementSource Source = ElementSource::Text;
    QString Text;
};

struct FuncTableEntry {
    QStringList Names;                 // compared exactly after the cut at the first "("
    FuncAction Action = FuncAction::OpenWindow;
    QString Window;                    // the window's class name; empty for actions without one
    std::vector<ElementWrite> Writes;  // the elements written before loading, in order
    QString StatusElement;             // the element tested after loading
    StatusTest Test = StatusTest::IsError;
    ShowAs Show = ShowAs::Modal;
    QString Right;                     // a right the dispatcher tests itself first, or empty
    QString Refusal;                   // the message when that right is missing
    // Opened while no account set is open too (G().AisClosed); every other entry then does
    // nothing, as the menus that carry it are hidden.
    bool WithoutAccountSet = false;
};

// Every entry; no two entries share a name.
const std::vector<FuncTableEntry>& FunctionTable();

// The entry that holds `name` exactly, or nullptr.
const FuncTableEntry* FindFunction(const QString& name);

// The function name of a caption: the text before its first ASCII "(" (the accelerator
// part "(&B)" and whatever follows it go); the whole text when it has none.
QString CutFunctionName(const QString& caption);

// The text of a ReportNumber element for the parameter text `psPara`.
QString ReportNumberText(const QString& psPara);

// "<names> → <class>" for every entry whose window is not registered (yet).
QStringList FunctionsWithoutWindow();

// "<name>: <class>.<element>" for every element that an entry writes or tests and that the
// registered window's record does not have. Empty when the table and the windows agree.
QStringList FunctionElementMismatches();
