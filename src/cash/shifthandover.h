#pragma once
// The hand-over record of one cashier shift as the window "操作员交班" shows it: the record the
// opener fills, the boxes and the IC班次 columns they show, the reads of the print settings
// and of the shift's row on the window's own connection, the amounts as the window writes them
// and the report requests of the two report buttons. No widgets here.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QObject>
#include <QString>
#include <utility>
#include <vector>

// frmJB's record.
//   Mode     in: "浏览" (browsing is the only mode a window opens it in)
//   ShiftId  in: the 班次ID to show; out: "ERROR" when the load failed (the window stays
//            unseen), "CANCEL" after 关闭 and whenever the window goes with it empty
struct JBParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString ShiftId MEMBER ShiftId)
public:
    QString Mode;
    QString ShiftId;
    void Clear() { *this = JBParamRecord(); }
};
extern JBParamRecord JBParam;

namespace cash {

// The bill type whose MMBillGroup row holds the slip's print settings.
inline const QString ShiftBillType = QStringLiteral("交班单");

// One box of the window, in screen order.
enum class ShiftBoxKind {
    Heading,   // the operator and the shift's start and end: text as stored
    Amount,    // the takings and totals, in two columns
    Total,     // the float and the cash to settle
};
struct ShiftBox {
    int Index;        // txtField(Index)
    QString Caption;  // the label before it
    QString Column;   // the IC班次 column it shows
    ShiftBoxKind Kind;
    bool Locked;      // the three unlocked boxes take typing, which goes nowhere
    bool RightColumn; // amounts: the right-hand column
};
const std::vector<ShiftBox>& ShiftBoxes();

// The chain of the boxes and buttons: {code, next, previous}; boxes are codes 0–99, buttons
// 200 + their index.
struct ShiftLink {
    int Code;
    int Next;
    int Previous;
};
const std::vector<ShiftLink>& ShiftChain();

// An amount box's text: the number the text begins with (0 when none) with at least
// `decimals` and at most `decimals` + 2 places, at least one integer digit and always the
// decimal point ("0." + `decimals` × "0" + "##").
QString ShiftAmountText(const QString& text, int decimals);

// What the load read: the failure (step message, CR LF and the error's description; empty when
// it loaded), the print settings and the text of every box by its index.
struct ShiftLoad {
    QString Failure;
    QString PrintSetup;
    std::vector<std::pair<int, QString>> Texts;
};
// Opens `conn` on the account-set file `file`, reads the slip's print settings and the row of
// `shiftId` (trimmed) and formats the amounts with `decimals` places. On a failure the
// connection is closed again.
ShiftLoad LoadShift(db::Connection& conn, const QString& file, const QString& shiftId, int decimals);

// Reads the shift's row again into `row` for printing: "" when it is there, else the message
// of the failure (step message, CR LF and the error's description).
QString ReadShiftRow(db::Connection& conn, const QString& shiftId, db::Recordset& row);

// The report of the shift's sale bills (328, `goods` false) or of its goods sales (329): its
// number, its table and the condition that keeps it to the shift.
struct ShiftReportQuery {
    QString ReportId;
    QString Table;
    QString ExtraWhere;
};
ShiftReportQuery ShiftReportOf(const QString& shiftId, bool goods);

} // namespace cash
