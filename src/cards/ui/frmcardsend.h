#pragma once
// FrmCardSend: the card sale bill "会员卡销售单" (bill name 销售单) and the card renewal bill
// "会员卡续费单" (续费单). A new bill takes a card or a range of cards, the card type and validity,
// the member and the amounts; saving it writes the bill, the member and every card of the range
// (cards/cardsendsave.h). The same window pages through the saved bills of its kind.
//
// Opening: CardSendParam filled (Mode "开单" or "浏览", Group, Num, Period, SerialNum,
// BillName); construct; load(); ShowModal unless Mode then reads "ERROR". The window registry
// does exactly that for "FrmCardSend".
//
// The bill lives in the boxes; the look-ups and checks (cards/cardsend.h) work on a
// CardSendState that the window gathers from its boxes and shows again.
#include "bills/billparam.h"
#include "cards/cardsend.h"
#include "cards/ui/cardbillparts.h"
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolBar;

struct CardSendParamRecord : BillParam {
    Q_GADGET
public:
    void Clear() { *this = CardSendParamRecord(); }
};
extern CardSendParamRecord CardSendParam;

class FrmCardSend : public CardBillDialog {
    Q_OBJECT
public:
    explicit FrmCardSend(QWidget* parent = nullptr);
    ~FrmCardSend() override;

    // txtField: 0..33 (cardsend::Box)
    std::vector<QLineEdit*> txtCard;    // 0..3
    std::vector<QCheckBox*> chkField;   // 储值 积分 折扣 减值 计次 消费储值
    std::vector<QComboBox*> Combo;      // 0 spare, 1 word list (hidden), 2 sex, 3 card type
    std::vector<QPushButton*> Cmd;      // 0 取消, 1 保存并新增, 2 会员[F3], 3 确定, 4 更多...
    QLineEdit* Text1 = nullptr;
    QLabel* LblBillName = nullptr;
    QLabel* LabClientAdd = nullptr;
    QLabel* LabBeginDate0 = nullptr;
    QLabel* LabEndDate0 = nullptr;
    QPushButton* CmdPeriod = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QToolBar* ToolBar = nullptr;
    QFrame* HiddenFrame = nullptr;      // 禁用项目: out of the operator's reach

    // The bill as the boxes hold it now (gathered afresh on each call).
    const CardSendState& State();
    QString BillMode() const { return state_.BillMode; }
    QString PrintSetup() const { return printSetup_; }
    VbForm& Form() { return form_; }

    bool StartNewBill() override;
    void LockHeader(bool locked);
    void ResetDataChanged();
    void UpdateCaption();
    QWidget* SetFocusByCode(int code);
    void MoveFocus(QWidget* control, VbForm::Direction direction);
    bool ValidateControl(QWidget* control);
    void ToolClick(const QString& key);
    void PeriodChosen(qint32 chosen);

    bool SaveBill() override;
    bool OpenBill(QString direction, const QString& period, QString word, QString number, qint32& serial);
    bool ConfirmAbandon() override;
    void ClearBill();
    void PrintBill() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormLoad() override;
    bool OpenBillBy(const QString& direction, qint32& serial) override
    {
        return OpenBill(direction, CardSendParam.Period, CardSendParam.Group, QString(), serial);
    }
    bool Entering() const override { return state_.Entering(); }
    void EndEntering() override { state_.BillMode = CardSendModeBrowse; }
    void ShowMode() override { UpdateCaption(); }
    QString PrintSetupText() const override { return printSetup_; }
    // 会员[F3] (2) and 更多... (4).
    void OtherButton(int index) override;

private:
    QString LoadSteps(QString& runtimeError);
    VbForm::Key PreviewKey(QKeyEvent* event);
    void MemberPicker();
    void MoreDetails();
    void CardTypeClick();
    void ComboChange(int index);
    void PeriodClick();
    void DrawerClick();
    void Gather();
    void Show();
    CardSendPrompts Prompts();
    // Sets a box only when its text changes: showing the state again leaves the caret and the
    // selection of the box being typed in where they are.
    void SetBox(int index, const QString& text) override;

    CardSendState state_;
    QString printSetup_;
};

// Registers FrmCardSend (record CardSendParam) with the window registry.
void registerCardSendWindow();
