#pragma once
// CashBillWindow: the current-account cash bills' window (FrmGatherBill) on the cash-bill frame
// (CashBillFrame): the card box, the payment method of the settlement kinds, the amount with
// the stored-value check, the pickers, locate, the balances and the save and print of the
// client and supplier account rows.
//
// Opening: fill the record (GatherBillParam); construct; load(); shown modally unless Mode then
// reads "ERROR". The window registry does exactly that for "FrmGatherBill".
#include "bills/billparam.h"
#include "cash/cashbill.h"
#include "cash/cashbillspec.h"
#include "cash/ui/cashbillframe.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolBar;
class CardSwipeBox;

// The opening record of the current-account window.
struct GatherBillParamRecord : BillParam {
    Q_GADGET
public:
    void Clear() { *this = GatherBillParamRecord(); }
};
extern GatherBillParamRecord GatherBillParam;

class CashBillWindow : public CashBillFrame {
public:
    CashBillWindow(const cash::CashBillSpec& spec, BillParam& param, QWidget* parent = nullptr);

    std::vector<QLineEdit*> txtCard;     // 0 balance, 1 limit, 2 stored-value flag (hidden)
    QLineEdit* txtGatherType = nullptr;  // the last accepted payment method (hidden)
    QLabel* lblCode = nullptr;
    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblAmount = nullptr;
    QFrame* PayFrame = nullptr;          // the payment-method list with its label
    QFrame* AmountRow = nullptr;         // the amount box with its labels

    bool StartNewBill() override;
    bool ConfirmAbandon() override;
    void ClearBill() override;
    void LockHeader(bool locked) override;
    void ResetDataChanged() override;
    bool ValidateControl(QWidget* control) override;
    bool LoadCard(const QString& number);
    Opened OpenBill(const QString& direction, const QString& period, const QString& word, const QString& number,
                    qint32 serial) override;
    bool SaveBill() override;
    void PrintBill() override;

    // Events.
    VbForm::Key Form_KeyDown(QKeyEvent* event) override;
    void PaymentMethodStep();
    void PickerClick();
    void ToolBar_ButtonClick(const QString& key) override;

    // The bill shown, as a value (texts trimmed as the save reads them).
    cash::CashBill CurrentBill() const;

protected:
    QString openingSteps() override;
    void pickerClick(int index) override;
    int firstCode() const override;

private:
    void buildControls();
    void applyKind(const cash::CashKindMarks& marks);
    void clearCard();
    void locate() override;
    void balances();

    CardSwipeBox* cardBox_ = nullptr;
    bool stepping_ = false;
};

// Registers FrmGatherBill (record GatherBillParam) and the shift window frmJB (record JBParam)
// with the window registry.
void registerCashWindows();
