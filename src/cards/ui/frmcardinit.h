#pragma once
// FrmCardInit: the card-creation bill "会员卡初始化单". A new bill gives a range of card
// numbers and a card type; saving it writes the bill and one blank card per number of the
// range (cards/cardinit.h). The same window pages through the saved bills.
//
// Opening: CardInitParam filled (Mode "开单" or "浏览", Period, BillName "初始化单", and for
// "浏览" Num and SerialNum); construct; load(); ShowModal unless Mode then reads "ERROR".
// The window registry does exactly that for "FrmCardInit".
#include "bills/billparam.h"
#include "cards/cardinit.h"
#include "cards/ui/cardbillparts.h"
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QObject>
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

// The opening record of FrmCardInit.
// The card-creation window's opening record is the bill windows' record: Mode "开单" or
// "浏览" (out: "ERROR" when the window refused to load), Group always "初始" once loaded, Num and
// SerialNum the bill to show, Period year × 100 + period or "*", BillName "初始化单".
using CardInitParamRecord = BillParam;
extern CardInitParamRecord CardInitParam;

inline const QString CardInitModeWordBrowse = QStringLiteral("浏览");
inline const QString CardInitModeWordAdd = QStringLiteral("增加");

class FrmCardInit : public CardBillDialog {
    Q_OBJECT
public:
    explicit FrmCardInit(QWidget* parent = nullptr);
    ~FrmCardInit() override;

    // txtField by index: 0 serial, 1 period, 2 word, 3 number, 4 date, 5 first card, 6 last card,
    // 7 card-type code, 8 sale price, 9/10 validity start and end, 11 note, 12 maker, 13 count,
    // 14 stored value, 15-20 the six flags, 21/22 unused password boxes, 23 remaining uses.
    std::vector<QCheckBox*> chkField;   // the six flags: 充值 积分 折扣 减值 计次 消费储值
    std::vector<QComboBox*> Combo;      // 0 spare word list, 1 word list, 2 card types
    std::vector<QPushButton*> Cmd;      // 0 取消, 1 保存并新增, 3 确定 (2 is none)
    QPushButton* CmdPeriod = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* LblBillName = nullptr;
    QFrame* Frame3 = nullptr;

    QString ModeWord() const { return modeWord_; }

    bool StartNewBill() override;
    bool SaveBill() override;
    bool ConfirmAbandon() override;
    bool OpenBill(QString direction, const QString& period, QString word, QString number, qint32& serial);
    void ClearBill();
    void LockHeader(bool locked);
    void CountRangeCards();
    bool CheckCardFree(const QString& cardNo);
    bool ApplyCardTypeDefaults(const QString& column, const QString& value);
    bool ValidateControl(QWidget* control);
    void RefreshCaption();

protected:
    void FormLoad() override;
    bool OpenBillBy(const QString& direction, qint32& serial) override
    {
        return OpenBill(direction, CardInitParam.Period, CardInitParam.Group, QString(), serial);
    }
    bool Entering() const override { return modeWord_ == CardInitModeWordAdd; }
    void EndEntering() override { modeWord_ = CardInitModeWordBrowse; }
    void ShowMode() override { RefreshCaption(); }
    // The record takes the current period as the settings keep it, text for text.
    void TakeCurrentPeriod() override;

private:
    QString LoadSteps(QString& runtimeError);
    VbForm::Key PreviewKey(QKeyEvent* event);
    void ToolClick(const QString& key);
    void PeriodClick();
    void CardTypeClick();
    void SetFlag(int index, bool on);
    bool ReadOnlyBox(int index) const;

    QString modeWord_ = CardInitModeWordBrowse;
    QString title_;
};

// Registers FrmCardInit (record CardInitParam) with the window registry.
void registerCardInitWindow();
