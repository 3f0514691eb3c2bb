#pragma once
// Member-card passwords without widgets: the parameter record of frmCardPassWord, the read of
// a card's stored password, the check of a typed password and the store of a new one. The
// three tries that every card payment and balance query asks for (VerifyCardPassword) are
// the dialog's, in cards/ui/frmcardpassword.h.
//
// A card's password is kept in MMCard.FPassWord in its stored form (core/password.h), never
// as typed; a card without a password holds the stored form of the empty password. Callers
// hand over the card number, never the stored form.
#include <QObject>
#include <QString>

namespace db {
class Connection;
}

// The parameter record of frmCardPassWord.
struct CardPassWordParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString CardNo MEMBER CardNo)
public:
    // In: "修改密码" (change a card's password) or "确认密码" (check the card holder's
    // password). Out: "OK", "CANCEL" or "ERROR" after a change; "TRUE", "FALSE", "CANCEL" or
    // "ERROR" after a check.
    QString Mode;
    // In, "确认密码": the number of the card whose password is checked.
    QString CardNo;

    void Clear() { *this = CardPassWordParamRecord(); }
};
extern CardPassWordParamRecord CardPassWordParam;

inline const QString CardPassWordModeChange = QStringLiteral("修改密码");
inline const QString CardPassWordModeCheck = QStringLiteral("确认密码");

// A card's stored password as read from the view Card.
struct CardPasswordRead {
    bool Found = false;
    QString Stored;       // the stored form; "" for a Null column
    QString Error;        // the database error's description; empty when the read worked
};
CardPasswordRead ReadCardPassword(db::Connection& conn, const QString& cardNo);

// Whether `typed` is the card's password. A card whose column is empty or Null has no
// password and takes the empty text, as the stored form of the empty password does.
bool CardPasswordMatches(const QString& typed, const QString& stored);

// Writes `storedForm` as the password of the card `cardNo` in one transaction on `conn`;
// exactly one row must change. "" on success, else "更新会员卡资料失败！", CR LF and the
// error's description (nothing after the line break when no card changed).
QString StoreCardPassword(db::Connection& conn, const QString& cardNo, const QString& storedForm);

