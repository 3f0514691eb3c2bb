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
