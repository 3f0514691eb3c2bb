#pragma once
// The save of an other-income bill (GLIngather, word 收) or an expense bill (GLPayout, word 支):
// the bill row, then in the client or supplier account the receivable or payable it creates
// and, for the part settled in cash, its receipt or payment, each row numbered as a bill of its
// own and linked back to the bill; then the used marks of the counterpart and the department.
// One transaction on `conn`; nothing here shows a box.
#include "cash/cashbill.h"
#include "cash/gathersave.h"

namespace cash {

struct IncomeSaveRules {
    QString DeptRule;     // FInputDeptRule: "必须输入" refuses a bill without department
    QString ClientRule;   // FInputClientRule: the same for the client of an income bill
};

// The follow-up rows' note: "(" + department + "\" + type + ")  " + note, cut to its first 30
// characters (never inside a character).
QString FollowUpNote(const CashBill& bill);

// The checks before anything is written, in the window's order (refusals are titled "提示").
CashSaveResult CheckIncomeBill(const CashBillState& st, const CashBill& bill, const IncomeSaveRules& rules);

// Checks, then writes. The bill row tries the numbers shown first, then the word's counters,
// then the table's maxima; the counters end above every number used.
CashSaveResult SaveIncomeBill(db::Connection& conn, const CashBillState& st, const CashBill& bill,
                              const IncomeSaveRules& rules);

} // namespace cash
