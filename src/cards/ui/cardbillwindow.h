#pragma once
// CardBillWindow: the one frame of the member-card bill windows FrmCardAdd (stored value),
// FrmCardMark (points) and FrmCardCntAdd (counts). Each window is this frame with its own data
// (CardBillDesign): its boxes and captions, its input chain, its key table, its card display;
// its kinds are rows of the BillKinds catalogue under its window name.
//
// Opening: the window's record (CardAddParam, CardMarkParam, CardCntAddParam) filled (Mode
// "开单" or "浏览", Group, Num, Period, SerialNum, BillName); construct; load(); ShowModal
// unless Mode then reads "ERROR". The window registry does exactly that for the three names.
//
// The state around the bill (mode word, direction, bill type, …) is a CardBillState that tests
// may fill directly. Saving, browsing saved bills and the toolbar's paging and printing are
// the windows' own SaveBill, OpenBill and PrintBill.
#include "bills/billparam.h"
#include "cards/cardbill.h"
#include "cards/ui/cardbillparts.h"
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolBar;
class CardSwipeBox;

// The opening records: the bill windows' record, one global per window.
struct CardAddParamRecord : BillParam {
    Q_GADGET
public:
    void Clear() { *this = CardAddParamRecord(); }
};
struct CardMarkParamRecord : BillParam {
    Q_GADGET
public:
    void Clear() { *this = CardMarkParamRecord(); }
};
struct CardCntAddParamRecord : BillParam {
    Q_GADGET
public:
    void Clear() { *this = CardCntAddParamRecord(); }
};
extern CardAddParamRecord CardAddParam;
extern CardMarkParamRecord CardMarkParam;
extern CardCntAddParamRecord CardCntAddParam;

class CardBillWindow : public CardBillDialog {
    Q_OBJECT
public:
    // `window`: "FrmCardAdd", "FrmCardMark" or "FrmCardCntAdd"; `record` its opening record.
    CardBillWindow(const QString& window, BillParam& record, QWidget* parent = nullptr);
    ~CardBillWindow() override;

    // txtField: 0..12
    std::vector<QLineEdit*> txtCard;      // the card display
    std::vector<QLineEdit*> txtPassword;  // FrmCardAdd, FrmCardMark: one hidden box, never used
    std::vector<QLineEdit*> txtGoods;     // FrmCardCntAdd: item name and price
    std::vector<QComboBox*> Combo;        // 0 hidden, 1 the word list, 2 payment kinds (counts)
    std::vector<QPushButton*> Cmd;        // 0 取消, 1 保存并新增, 3 确定 (2 is none)
    QPushButton* CmdPeriod = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* LblBillName = nullptr;
    QLabel* AmountCaption = nullptr;      // FrmCardAdd: "充值金额：" / "减值金额："
    QLabel* ReceivedCaption = nullptr;    // FrmCardAdd: "实收金额" / "实退金额"
    std::vector<QLabel*> LabGoods;        // FrmCardCntAdd: "编码[F3]：", "品项名称", "使用次数：", "单价"
    QLabel* CountDueCaption = nullptr;    // FrmCardCntAdd: "实收金额：" beside the count
    QLineEdit* Text1 = nullptr;
    QFrame* HiddenFrame = nullptr;        // 禁用项目
    QString GatherType;                   // FrmCardCntAdd: the payment kind in force

    CardBillState& State() { return state_; }
    const QString& WindowName() const { return window_; }
    VbForm& Form() { return form_; }

    bool StartNewBill() override;
    bool ConfirmAbandon() override;
    void ClearBill();
    void LockHeader(bool locked);
    void ResetDataChanged();
    void ApplyBillMode();
    QWidget* SetFocusByCode(int code);
    void MoveFocus(QWidget* control, VbForm::Direction direction);
    bool LoadCard(const QString& number);
    bool ValidateControl(QWidget* control);
    void WordClick();
    void PaymentKindClick();
    void PeriodChosen(qint32 chosen);
    bool OpenBill(const QString& move, const QString& period, QString& word, QString& number, qint32 serial);
    bool SaveBill() override;
    void PrintBill() override;
    // The toolbar's buttons by key (钱箱, 打印, 页面, 首张单, 上一张, 下一张, 末张单, 设置, 调阅).
    void ToolClick(const QString& key);
    // True while a save runs: the keys and buttons that save are ignored.
    bool Saving() const { return saving_; }

protected:
    void FormLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString LoadSteps();
    VbForm::Key PreviewKey(QKeyEvent* event);
    void PeriodClick();
    void DrawerClick();
    void ShowBill(const CardBillFound& found);
    void ShowOnAccount();
    bool SaveStoredValue();
    bool SavePoints();
    bool ValidatePoints(int index);
    bool SaveCounts();
    bool ValidateCountAmounts(int index);
    void GoodsPicker();
    bool LookupGoods(const QString& code);
    void ApplyItemLayout(const QString& layout);
    void ShowWordList(bool shown);
    bool Entering() const override { return state_.Adding(); }
    void EndEntering() override;
    void ShowMode() override { ApplyBillMode(); }
    QString PrintSetupText() const override { return state_.PrintSetup; }
    bool IsHeaderBox(int index) const;

    QString window_;
    CardBillState state_;
    CardSwipeBox* cardBox_ = nullptr;
    bool wordClicking_ = false;
    bool listKeyed_ = false;   // a key is being taken by the word or payment-kind list
};

// Registers FrmCardAdd, FrmCardMark and FrmCardCntAdd with the window registry.
void registerCardBillWindows();
