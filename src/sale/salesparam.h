#pragma once
// The opening record of the sale window (and of the ticket window): the opener fills it, loads
// the window, shows it unless Mode then reads "ERROR", and reads Mode back afterwards.
#include <QObject>
#include <QString>

struct SalesParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Group MEMBER Group)
    Q_PROPERTY(QString Num MEMBER Num)
    Q_PROPERTY(QString Period MEMBER Period)
    Q_PROPERTY(QString SerialNum MEMBER SerialNum)
    Q_PROPERTY(QString BillName MEMBER BillName)
public:
    // "开单", "浏览", "反结帐", "消费退单", "销售退单"; out: "ERROR", "CANCEL", "开单".
    QString Mode;
    QString Group;       // out: the bill word of the kind
    QString Num;         // the saved bill to open
    QString Period;      // "*" or year × 100 + period
    QString SerialNum;   // with Num: the serial of the bill to open
    QString BillName;    // the bill kind

    void Clear() { *this = SalesParamRecord(); }
};
extern SalesParamRecord SalesParam;

inline const QString SaleModeNew = QStringLiteral("开单");
inline const QString SaleModeBrowse = QStringLiteral("浏览");
