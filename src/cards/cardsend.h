#pragma once
// The card sale and renewal bill (FrmCardSend) without its widgets: the two kinds the window
// opens, the state of the bill being entered or shown (CardSendState, the texts of its boxes
// as the window holds them), and the look-ups and checks that fill and refuse those boxes.
// The window copies its boxes into a CardSendState, calls these, and shows the state again;
// tests build the state directly. Nothing here shows a box: what the operator is to be told
// goes through CardSendPrompts.
#include "cards/cardnumber.h"
#include "platform/db/dberror.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

inline const QString CardSendSaleName = QStringLiteral("销售单");
inline const QString CardSendRenewName = QStringLiteral("续费单");
inline const QString CardSendModeBrowse = QStringLiteral("浏览");
inline const QString CardSendModeAdd = QStringLiteral("增加");
inline const QString CardSendBillType = QStringLiteral("卡销售单");
inline const QString CardSendTable = QStringLiteral("ICCardSend");
inline const QString CardSendView = QStringLiteral("CardSend");
inline const QString NewMemberCaption = QStringLiteral("[新会员]");

// LoadCard's answers.
inline const QString CardCodeNoInit = QStringLiteral("%NOINIT%");
inline const QString CardCodeInit = QStringLiteral("%INIT%");
inline const QString CardCodeSend = QStringLiteral("%SEND%");
inline const QString CardCodeNotUsed = QStringLiteral("%NOUSED%");

// What a bill name fixes: the right, the caption and the word.
struct CardSendKind {
    QString BillName;   // "销售单" or "续费单"
    QString Right;      // KXS, KXF
    QString RightName;  // 会员卡销售, 会员卡续费
    QString Title;      // 会员卡销售单, 会员卡续费单
    QString Word;       // 销, 续费
};
// The kind of a bill name; nothing for any other name.
std::optional<CardSendKind> CardSendKindOf(const QString& billName);

// The boxes by their index in the window (txtField(i)).
namespace cardsend {
enum Box {
    SerialNum = 0, Period = 1, Group = 2, Num = 3, AddDate = 4, CardNo = 5, MemberName = 6, Snprc = 7,
    Money = 8, Note = 9, UserName = 10, Gathering = 11, Introducer = 12, Password = 13, PasswordAgain = 14,
    EndCardNo = 15, Count = 16, Sex = 17, Tel = 18, Mt = 19, Member = 20, ClientNo = 21, Birthday = 22,
    SumAddMoney = 23, CardTypeNo = 24, BeginDate = 25, EndDate = 26, AddFlag = 27, SumMarkFlag = 28,
    RebateFlag = 29, ConsumeAddFlag = 30, CountFlag = 31, DecFlag = 32, SFZ = 33,
};
inline constexpr int BoxCount = 34;
} // namespace cardsend

// The six check boxes chkField(0..5) and their holder boxes: 储值 27, 积分 28, 折扣 29, 减值 32,
// 计次 31, 消费储值 30; and the card-type column each mirrors.
int CardSendFlagHolder(int check);
QString CardSendFlagColumn(int check);

struct CardSendState {
    QString BillName = CardSendSaleName;    // of the opening record
    QString BillMode = CardSendModeBrowse;  // "浏览" or "增加"
    bool NewMember = true;                  // the member is not yet in MMClient
    bool NewMemberShown = false;            // the label "[新会员]" is in sight
    std::array<QString, cardsend::BoxCount> Field;   // txtField(0..33)
    std::array<QString, 4> Card;            // txtCard(0..3): begin, end, state, type name
    QString Text1;                          // the on-account figure
    QString BeginDate0, EndDate0;           // former validity of a renewed card (labels)
    std::array<QString, 41> MemberDetails;  // 1..40, the member editor's values
    QStringList CardTypes;                  // Combo(3): "nnn|name"
    int CardTypeIndex = -1;                 // Combo(3)'s selection
    std::array<bool, 6> FlagEnabled{true, true, true, true, true, true};
    // Renewal: set by the card look-up: a card with an owner fixes the member number box
    // (locked, no tab stop), one without frees it; unset: the box stays as it is.
    std::optional<bool> MemberBoxFixed;

    bool Sale() const { return BillName == CardSendSaleName; }
    bool Renewal() const { return BillName == CardSendRenewName; }
    // 增加 and 修改 alike.
    bool Entering() const { return BillMode == CardSendModeAdd || BillMode == QStringLiteral("修改"); }
    QString& operator[](int box) { return Field[static_cast<std::size_t>(box)]; }
    const QString& operator[](int box) const { return Field[static_cast<std::size_t>(box)]; }
    bool Checked(int check) const { return (*this)[CardSendFlagHolder(check)] == QStringLiteral("1"); }
    // Ticks or clears a check box; its holder follows.
    void SetChecked(int check, bool on) { (*this)[CardSendFlagHolder(check)] = on ? QStringLiteral("1") : QStringLiteral("0"); }
};

// What a look-up found, and its database error (none when the read worked).
struct CardSendLookup {
    QString Code;     // LoadCard: the result code
    bool Found = false;
    QString Message;  // LookupCardType: "没有此类型！"
    db::Error Error;
};

// Reads card `number` from the view Card for the state's bill (see the result codes above) and,
// with `update`, fills or empties the card's data in the bill. `owner` takes the card's member
// number in a renewal. The card number boxes are never written.
CardSendLookup LoadCard(db::Connection& conn, CardSendState& s, const QString& number, const QString& mode,
                        QString& owner, bool update);

// Reads a member from the view Client by `column` ("FClientNo"). Mode "CHECK" only tells
// whether it exists; any other mode fills the member boxes and MemberDetails, or empties them
// when the member is not found (an empty value: emptied, found).
CardSendLookup LookupMember(db::Connection& conn, CardSendState& s, const QString& mode, const QString& column,
                            const QString& value);

// Box 16 := the count of card numbers from box 5 to box 15 ("0" when either is empty), without
// those holding a 4 when the rules say so; counted, never walked.
void CountCardRange(CardSendState& s, const CardNumberRules& rules);

// Applies the card type `typeNo` (trimmed) to the bill: price, cash, stored value (sale only),
// the six flags and which check boxes are open by the type's card property. A type that does
// not exist empties them with Message "没有此类型！". An empty number empties them too.
CardSendLookup LookupCardType(db::Connection& conn, CardSendState& s, const QString& typeNo);

// Selects the first card type item whose number is `typeNo` (nothing when none matches) and,
// when one matched, applies it (LookupCardType) as a click on the list does.
CardSendLookup SelectCardType(db::Connection& conn, CardSendState& s, const QString& typeNo);

// What the checks tell the operator: an information box (title: the program's), a question
// answered Yes (true) or No, and a database error (the step's text, empty for none, and the
// error with its number and description).
struct CardSendPrompts {
    std::function<void(const QString& text)> Inform;
    std::function<bool(const QString& question)> Ask;
    std::function<void(const QString& step, const db::Error& error)> Error;
};

// The check of box `box` after the operator changed it, as the window runs it while a bill is
// entered: normalises the text, looks up what depends on it and refuses what may not stand
// (false). The change flags are the window's.
bool ValidateCardSendBox(db::Connection& conn, CardSendState& s, int box, const CardNumberRules& rules,
                         int amountDecimals, const CardSendPrompts& prompts);

// An amount box's text: the number it begins with, written with `decimals` places.
QString CardSendAmountText(const QString& text, int decimals);
// "0.00" of the amount a text begins with.
QString CardSendMoneyText(const QString& text);
// The on-account figure: price less cash as "0.00", "" when they are equal.
QString CardSendOnAccount(const QString& price, const QString& cash);
