#pragma once
// The parameter records of the period windows. The opener fills the record, loads the window,
// shows it unless the status reads "ERROR" after loading, and reads the result back.
#include <QObject>
#include <QString>

// dlgAisBegin. Status: "OK" after a start, "CANCEL" after 取消, "ERROR" when the window
// refuses to load or a start failed; closing the window by its title bar writes nothing.
struct AisBeginParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Status MEMBER Status)
public:
    QString Status;
};
extern AisBeginParamRecord AisBeginParam;

// dlgEndPeriod. Status: "" after loading and after 取消, "OK" after a close, "ERROR" when
// loading refuses or a close failed or was refused.
struct EndPeriodParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Status MEMBER Status)
public:
    QString Status;
};
extern EndPeriodParamRecord EndPeriodParam;

// dlgAisInfo. Status: "" when the window shows, "ERROR" when it cannot load.
struct AisInfoParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Status MEMBER Status)
public:
    QString Status;
};
extern AisInfoParamRecord AisInfoParam;

// dlgPeriodSelect.
//   Result   out: "CANCEL" from loading on, "OK" after 确定, "ERROR" when loading fails
//   Period   in: the period shown first (year × 100 + period; empty or blank: the current
//            period); out after 确定: the shown year's four digits and period's two
//   Compare  in: the comparison shown first; out after 确定: the comparison box's text
struct PeriodSelectParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Result MEMBER Result)
    Q_PROPERTY(QString Period MEMBER Period)
    Q_PROPERTY(QString Compare MEMBER Compare)
public:
    QString Result;
    QString Period;
    QString Compare;
};
extern PeriodSelectParamRecord PeriodSelectParam;

// dlgSelect, the scope of the stock summary.
//   Result     out: "CANCEL" from loading on, "OK" after 确定, "ERROR" when loading fails
//   Period     in/out: year × 100 + period as text; empty means the current period
//   Scope      in/out: "0" all goods, "1" one goods item, "2" one class (empty counts as 0)
//   Code       in/out: scope 1 the goods code, scope 2 the big class
//   Name       in/out: scope 1 the goods name, scope 2 the small class
//   Warehouse  in/out: a warehouse item: the number in exactly three characters, "|", the
//              name; "   |全部仓库" for all warehouses
struct SelectParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Result MEMBER Result)
    Q_PROPERTY(QString Period MEMBER Period)
    Q_PROPERTY(QString Scope MEMBER Scope)
    Q_PROPERTY(QString Code MEMBER Code)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Warehouse MEMBER Warehouse)
public:
    QString Result;
    QString Period;
    QString Scope;
    QString Code;
    QString Name;
    QString Warehouse;
};
extern SelectParamRecord SelectParam;

// frmJXC, the stock summary window.
//   Status     in: ""; out: "ERROR" when the window must not be shown
//   StorageNo  the chosen warehouse's number (empty for all), written after each accepted scope
//   Storage    the chosen warehouse's name
struct StockSummaryParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString StorageNo MEMBER StorageNo)
    Q_PROPERTY(QString Storage MEMBER Storage)
public:
    QString Status;
    QString StorageNo;
    QString Storage;
};
extern StockSummaryParamRecord StockSummaryParam;

// dlgAisInit, the data initialisation wizard.
//   Status  in: "增加" (not read); out: "OK" after a run, "CANCEL" after 取消, "ERROR" when the
//           right is missing or the run failed
//   Reopen  in: "TRUE" makes the wizard have the main window reopen the account set after a run
struct AisInitParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString Reopen MEMBER Reopen)
public:
    QString Status;
    QString Reopen;
};
extern AisInitParamRecord AisInitParam;
