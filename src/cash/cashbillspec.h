#pragma once
// What one cash-bill window differs in, as data: the frame (CashBillWindow) is written once and
// each window hands it a CashBillSpec. The kinds themselves are rows of the bill-kind catalogue
// (BillKinds) under the window's name: word, direction, right, refusal name, title, tables and
// bill type; the spec adds how each kind shows on the window.
#include "stock/stockbillspec.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace cash {

// How a kind shows on the window.
struct CashKindMarks {
    QString BillName;
    bool Settlement = false;     // the payment-method list stands in the amount row
    bool CardBox = true;         // the card box stands in the counterpart row; else the code box
    bool Drawer = false;         // the drawer button follows FDoorRule
    QString CodeCaption;         // the counterpart row's label
    QString NameCaption;         // the name list's label
    QString AmountCaption;       // the amount box's label
    QString PickerTip;           // the tool tip of "..."
    QString NameSource;          // the SQL of the name list
    QString NameColumn;          // its shown column
    bool NameInTabOrder = true;  // the name list takes part in the tab order and the locking
    // The other-income and expense bills' type list.
    QString TypeCaption;         // its label
    QString TypeTip;             // the tool tip of its "..."
    QString TypeTable;           // the table of the types (its FName listed)
};

struct CashBillSpec {
    QString Window;                        // the registry name ("FrmGatherBill")
    std::vector<CashKindMarks> Kinds;      // the bill names it opens, in the order it tries them
    std::vector<stock::ChainLink> Chain;   // the input chain
    QStringList HelpLines;                 // the lines of the F1 box
    QString ClosedYearMessage;             // StartNewBill's refusal in a closed earlier year
    QString SaveButtonCaption;             // the 保存 button's caption as the toolbar is built
    QString SaveCaption;                   // the 保存 button's caption while a bill is entered

    const CashKindMarks* Marks(const QString& billName) const;
};

// The current-account window's spec (应收帐款单, 挂帐结算单, 现金收款单, 储值卡收款单, 应付帐款单,
// 现金付款单).
const CashBillSpec& GatherBillSpec();

// The other-income and expense window's spec (其他收入单, 费用支出单).
const CashBillSpec& PaymentBillSpec();

// The payment methods of the settlement kinds, in list order.
const QStringList& PaymentMethods();

// The words the settlement kinds' pickers and locate accept for the client account.
bool IsReceiptWord(const QString& word);

} // namespace cash
