#pragma once
// FrmPaymentBill: the other-income bill (其他收入单, GLIngather, a client) and the expense bill
// (费用支出单, GLPayout, a supplier) on the cash-bill frame (CashBillFrame). Besides the frame's
// rows it holds the counterpart, the type and the department, the amount and the part settled
// in cash with the part left on account (Text1), the note, the maker and the handling employee
// (a list while a bill is entered, a box while browsing).
//
// Opening: fill the record (PaymentBillParam); construct; load(); shown modally unless Mode then
// reads "ERROR". The window registry does exactly that for "FrmPaymentBill".
#include "bills/billparam.h"
#include "cash/cashbill.h"
#include "cash/ui/cashbillframe.h"

class QLabel;
class QLineEdit;

// The opening record of the other-income and expense window.
struct PaymentBillParamRecord : BillParam {
    Q_GADGET
public:
    void Clear() { *this = PaymentBillParamRecord(); }
};
extern PaymentBillParamRecord PaymentBillParam;

class FrmPaymentBill : public CashBillFrame {
public:
    explicit FrmPaymentBill(BillParam& param, QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;    // the part left on account, read only
    QLabel* lblDW_no = nullptr;
    QLabel* lblDW_name = nullptr;
    QLabel* lblJE = nullptr;
    QLabel* LblType = nullptr;

    bool StartNewBill() override;
    bool ConfirmAbandon() override;
    void ClearBill() override;
    void LockHeader(bool locked) override;
    void ResetDataChanged() override;
    bool ValidateControl(QWidget* control) override;
    bool LookupDept(const QString& column, const QString& value);
    Opened OpenBill(const QString& direction, const QString& period, const QString& word, const QString& number,
                    qint32 serial) override;
    bool SaveBill() override;
    void PrintBill() override;

    VbForm::Key Form_KeyDown(QKeyEvent* event) override;
    void ToolBar_ButtonClick(const QString& key) override;

    // The bill shown, as a value (texts trimmed as the save reads them).
    cash::CashBill CurrentBill() const;

protected:
    QString openingSteps() override;
    void pickerClick(int index) override;
    int firstCode() const override { return 3; }

private:
    void buildControls();
    bool fillList(QComboBox* list, const QString& sql);
    void showEmployeeList(bool entering);
    void onAccount();
    void typePicker(bool fromToolbar);
    void counterpartPicker();
    void locate() override;
};

// Registers FrmPaymentBill (record PaymentBillParam).
void registerPaymentWindow();
