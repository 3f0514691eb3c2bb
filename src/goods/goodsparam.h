#pragma once
// The parameter record of the goods window dlgGoods (manager and picker). Openers fill it before
// loading the window and read Code and Name back after it closes; a window that is not to be
// shown leaves Mode at "ERROR".
#include <QObject>
#include <QString>

struct GoodsParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Kind MEMBER Kind)
    Q_PROPERTY(QString Code MEMBER Code)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString StorageNo MEMBER StorageNo)
public:
    // In: "获取编码" (picker: Enter or a double click closes the window) or "" (manager).
    // Out: "ERROR" when the window was not shown.
    QString Mode;
    // In: the kind word ("GOODS", "STOCK", "MMGOODS", ...). Out: the tag of the list on show.
    QString Kind;
    // In: the search text. Out: the code of the current row at closing ("" on an empty row).
    QString Code;
    // Out: the name of the current row at closing.
    QString Name;
    // In: the warehouse the window starts on ("" for all warehouses).
    QString StorageNo;

    void Clear() { *this = GoodsParamRecord(); }
};
extern GoodsParamRecord GoodsParam;

inline const QString GoodsModePick = QStringLiteral("获取编码");
