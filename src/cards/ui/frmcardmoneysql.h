#pragma once
// frmCardMoneySQL: "会员储值余额查询". The operator reads a member card at the counter (card
// reader rule of cardswipebox.h) and sees its type, stored value, points and, for a count
// card, its remaining uses; 计次查询[F4] lists the card's count items. Nothing is written.
// When the account set requires card passwords (FCardPwdRule "启用") the holder types the
// password first (VerifyCardPassword).
//
// Opening: CardMoneySQLParam.Status cleared; construct; load(); ShowModal unless Status then
// holds "ERROR". Status reads "OK" or "CANCEL" afterwards. The window registry does exactly
// that for "frmCardMoneySQL".
#include "platform/ui/vbform.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <vector>

class CardSwipeBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct CardMoneySQLParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString Spare MEMBER Spare)
public:
    QString Status;   // out: "OK", "CANCEL", or "ERROR" when the window refused to load
    QString Spare;    // not used

    void Clear() { *this = CardMoneySQLParamRecord(); }
};
extern CardMoneySQLParamRecord CardMoneySQLParam;

class frmCardMoneySQL : public QDialog {
    Q_OBJECT
public:
    explicit frmCardMoneySQL(QWidget* parent = nullptr);

    // Reads the card-reader rule and checks the right HYCZYECX.
    void load();

    // Shows the card `number`: true when it was shown or the number is empty, false (display
    // cleared) when it is not in the card file, still for sale, its password was refused or
    // it could not be read.
    bool ShowCardBalance(const QString& number);

    // 0 card number, 1 card type, 2 stored value, 3 points, 5 remaining uses (4 is not used).
    std::vector<QLineEdit*> txtField;
    QLabel* lblCntRemain = nullptr;   // "计次合计："
    QPushButton* CmdCnt = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    CardSwipeBox* cardBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    void EnterInField(int index);
    void ClearDisplay();
    void SetCountControls(bool on);
    void CmdCntClick();

    VbForm form_{this};
    bool activated_ = false;
};

void registerCardMoneySQLWindow();
