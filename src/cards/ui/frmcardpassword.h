#pragma once
// frmCardPassWord: a member card's password, in two modes (CardPassWordParam.Mode):
//   "修改密码"  an operator with the right KXGMM changes a card's password: the card is read
//               from the card reader, its present password checked, the new one typed twice
//               and its stored form written;
//   "确认密码"  the card holder types the password of the card CardPassWordParam.CardNo; the
//               dialog answers "TRUE" or "FALSE" (VerifyCardPassword asks up to three times).
// The stored form of a password never leaves the dialog's own state; the checks and the
// store live in cards/cardpassword.h.
//
// Opening: CardPassWordParam filled; construct; load(); ShowModal unless Mode then holds
// "ERROR"; delete; read Mode.
#include "platform/ui/vbform.h"

#include <QDialog>
#include <vector>

class CardSwipeBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCardPassWord : public QDialog {
    Q_OBJECT
public:
    explicit frmCardPassWord(QWidget* parent = nullptr);

    // Reads the mode: the right of the change mode, the card of the check mode.
    void load();

    std::vector<QFrame*> Pic;          // 0: the change panel, 1: the check panel
    std::vector<QLineEdit*> txtField;  // 0 card number, 1 present, 2 new, 3 repeat, 4 check
    QLabel* lblHint = nullptr;         // "（请刷卡）"
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    CardSwipeBox* cardBox = nullptr;

    // The card read of the change mode: the stored password of the card `number`. False, with
    // its message, when the card is not in the card file or cannot be read.
    bool LoadCardPassword(const QString& number);

protected:
    void showEvent(QShowEvent* event) override;

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    void EnterInField(int index);
    void Inform(const QString& message);
    void cmdOKClick();
    void cmdCancelClick();

    VbForm form_{this};
    bool activated_ = false;
    QString storedPassword_;   // the stored form of the card last read; "" for none
};

// Registers the card windows with the window registry: frmCardPassWord (record
// CardPassWordParam: Mode, CardNo), FrmCardInit (record CardInitParam) and frmCardMoneySQL
// (record CardMoneySQLParam).
void registerCardWindows();

// Asks the card holder for the password of the card `cardNo` through frmCardPassWord in mode
// "确认密码", at most three times. True on the right password; false after three wrong ones,
// or at once when the dialog is cancelled or cannot start. Shows no message of its own.
bool VerifyCardPassword(const QString& cardNo);
