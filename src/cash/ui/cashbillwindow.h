#pragma once
// CashBillWindow: the one frame of the header-only cash-bill windows. A window hands it its
// CashBillSpec (what differs, as data) and its opening record; the kinds are rows of the
// bill-kind catalogue under the window's name. The frame keeps the window's state
// (CashBillState, which tests may fill), lays out the boxes, runs the opening and closing, the
// key map, the input chain with its checks, the card box, the payment method, browsing, the
// toolbar and the save.
//
// Control codes (the chain's addresses): 0–99 txtField, 500–599 Combo, 600–699 DBCombo,
// 700–799 Cmd; −1 none; 800 and above no such kind of control.
//
// Opening: fill the record (GatherBillParam); construct; load(); shown modally unless Mode then
// reads "ERROR". The window registry does exactly that for "FrmGatherBill".
#include "bills/billparam.h"
#include "cash/cashbill.h"
#include "cash/cashbillspec.h"
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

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

class CashBillWindow : public VbDialog {
public:
    CashBillWindow(const cash::CashBillSpec& spec, BillParam& param, QWidget* parent = nullptr);
    ~CashBillWindow() override;

    const cash::CashBillSpec& Spec;
    BillParam& Param;
    cash::CashBillState st;
    VbForm form{this};

    std::vector<QLineEdit*> txtField;    // 0..9
    std::vector<QLineEdit*> txtCard;     // 0 balance, 1 limit, 2 stored-value flag (hidden)
    QLineEdit* txtGatherType = nullptr;  // the last accepted payment method (hidden)
    std::vector<QComboBox*> Combo;       // 1 the hidden word list, 2 the payment methods
    std::vector<QComboBox*> DBCombo;     // 0 the name list
    std::vector<QPushButton*> Cmd;       // 0 取消, 1 保存并新增, 2 "...", 3 确定
    QLabel* LblBillName = nullptr;
    QLabel* lblCode = nullptr;
    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblAmount = nullptr;
    QFrame* PayFrame = nullptr;          // the payment-method list with its label
    QFrame* AmountRow = nullptr;         // the amount box with its labels
    QScrollBar* VScroll1 = nullptr;
    QPushButton* CmdPeriod = nullptr;
    QToolBar* ToolBar = nullptr;
    std::map<QString, QAction*> Buttons;   // toolbar buttons and menu items by key

    QString BillMode() const { return Param.Mode; }

    // What browsing reports.
    enum class Opened { Shown, NotFound, Kept };

    bool StartNewBill();
    bool ConfirmAbandon();
    void ProposeBillNumber(const QString& billType, const QString& word);
    void ClearBill();
    void LockHeader(bool locked);
    void ResetDataChanged();
    QWidget* SetFocusByCode(int code);
    // `how`: "ENTER", "DOWN" or "UP".
    void MoveFocus(QWidget* control, const QString& how);
    bool ValidateControl(QWidget* control);
    bool LoadCard(const QString& number);
    bool LookupCust(const QString& column, const QString& value);
    Opened OpenBill(const QString& direction, const QString& period, const QString& word, const QString& number,
                    qint32 serial);
    bool SaveBill();
    void PrintBill();

    // Events.
    VbForm::Key Form_KeyDown(QKeyEvent* event);
    void Cmd_Click(int index);
    void PaymentMethodStep();
    void PickerClick();
    void PeriodChosen(qint32 chosen);
    void ToolBar_ButtonClick(const QString& key);
    void ToolBar_ButtonMenuClick(const QString& key);

    // The bill shown, as a value (texts trimmed as the save reads them).
    cash::CashBill CurrentBill() const;

protected:
    void FormLoad() override;
    void FormActivate() override;
    bool QueryUnload() override;
    void FormUnload() override;

private:
    QString openingSteps();
    void buildControls();
    void wireChain();
    bool loadNameList();
    void applyKind(const cash::CashKindMarks& marks);
    void clearCard();
    void locate();
    void balances();
    void setSaveButton(bool browsing);
    bool saveAndThen(const QString& trigger);

    AisLease lease_;
    CardSwipeBox* cardBox_ = nullptr;
    std::unique_ptr<QMenu> periodMenu_;
    bool saving_ = false;
    bool stepping_ = false;
};

// Registers FrmGatherBill (record GatherBillParam) and the shift window frmJB (record JBParam)
// with the window registry.
void registerCashWindows();
