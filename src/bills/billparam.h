#pragma once
// The opening record of every bill window: the opener fills it, loads the window, shows it unless
// Mode then reads "ERROR", and reads Mode (and Group) back afterwards. A window with extra
// elements declares its own record that extends this one.
#include <QObject>
#include <QString>

struct BillParam {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Group MEMBER Group)
    Q_PROPERTY(QString Num MEMBER Num)
    Q_PROPERTY(QString Period MEMBER Period)
    Q_PROPERTY(QString SerialNum MEMBER SerialNum)
    Q_PROPERTY(QString BillName MEMBER BillName)
public:
    // In: "开单", "浏览" (and the window's own modes); out: "ERROR" when the window refused to
    // load, "CANCEL" or the mode it was left in.
    QString Mode;
    QString Group;       // the bill word; out: the word of the bill kind
    QString Num;         // the saved bill to open
    QString Period;      // "*" or year × 100 + period
    QString SerialNum;   // with Num: the serial of the bill to open
    QString BillName;    // the bill kind (a name of the catalogue)

    void Clear() { *this = BillParam(); }
};
