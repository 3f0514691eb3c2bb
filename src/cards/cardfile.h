#pragma once
// The card file's writes without widgets: deleting blank or taken-back cards, editing a card's
// attributes, changing its state and swapping its number for a blank card's number. Each runs
// in one transaction on the connection given (TransState follows it) and carries its own rule
// in the statement, so that a card changed by another workstation since the list was read is
// left alone. Values go in bound.
#include <QString>
#include <QStringList>
#include <array>

namespace db {
class Connection;
}

inline const QString CardFileTitle = QStringLiteral("会员卡管理");
inline const QString CardFileFailTitle = QStringLiteral("会员卡-修改");
inline const QString CardDeleteFailed = QStringLiteral("删除会员卡信息失败！");
inline const QString CardUpdateFailed = QStringLiteral("更新会员卡信息字段失败！");
inline const QString CardSwapCheckFailed = QStringLiteral("检测指定卡片失败！");
inline const QString CardSwapFailed = QStringLiteral("进行换卡操作败！");
inline const QString CardSwapBillsFailed = QStringLiteral("进行有关帐单进行修改败！");

// The bill tables whose rows follow a card to its new number, in the order they are moved.
inline const QStringList CardBillTables = {
    QStringLiteral("CAGathering"), QStringLiteral("ICCardAdd"),   QStringLiteral("ICCardCnt"),
    QStringLiteral("ICCardCntAdd"), QStringLiteral("ICCardMark"), QStringLiteral("ICCardSend"),
    QStringLiteral("ICSales")};

// A card may be deleted while it is blank (待售), or taken back (收回) without a holder.
bool CardDeletable(const QString& state, const QString& clientNo);

// Why 删除一条 refuses the card, "" when it may go.
QString CardDeleteRefusal(const QString& cardNo, const QString& state, const QString& clientNo);

struct CardWriteResult {
    QString Failure;   // "" on success; else the step message, CR LF and the error's description
    qint64 Rows = 0;   // the cards the statement changed
    bool Ok() const { return Failure.isEmpty(); }
};

// Deletes the card `cardNo` when it is deletable as stored now; Rows 0 when it is not (any more).
CardWriteResult DeleteCard(db::Connection& conn, const QString& cardNo);

// The values the record editor gives back for 修改.
struct CardEditValues {
    QString CardTypeNo;
    QString Snprc;       // sale price; empty: Null
    QString InitMoney;   // stored value at creation; empty: Null
    QString Note;
    std::array<bool, 5> Flags{};   // FAddFlag, FSumMarkFlag, FRebateFlag, FCountFlag, FConsumeAddFlag
};

// Writes the edited attributes of the card `cardNo`. A price or amount that is not a number is
// refused before anything is written; exactly one card must change.
CardWriteResult UpdateCardAttributes(db::Connection& conn, const QString& cardNo, const CardEditValues& values);

// Sets the state of the card `cardNo`; exactly one card must change.
CardWriteResult ChangeCardState(db::Connection& conn, const QString& cardNo, const QString& newState);

// The blank card a swap is to use.
struct CardSwapTarget {
    enum Kind { Usable, NotFound, NotForSale, Error } kind = NotFound;
    QString State;     // NotForSale: the card's state
    QString Failure;   // Error: CardSwapCheckFailed, CR LF and the description
};
CardSwapTarget CheckCardSwapTarget(db::Connection& conn, const QString& newNo);

// Moves the card `oldNo` with its bill rows to the blank card `newNo`, which takes the old
// number in state 停用; all in one transaction that rolls back whole. The blank card must still
// be 待售 and the old card must exist, else nothing changes. Bill tables the account set does
// not have (yet) are passed over.
CardWriteResult SwapCardNumber(db::Connection& conn, const QString& oldNo, const QString& newNo);
