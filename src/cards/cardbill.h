#pragma once
// The member-card bill windows (stored value FrmCardAdd, points FrmCardMark, counts
// FrmCardCntAdd) without their widgets: which kinds each window opens and what a kind fixes,
// the state a window keeps around the bill it shows, the bill words of its bill type, and the
// reading and checking of a member card for a bill. Nothing here shows a box: the windows
// (cards/ui/cardbillwindow.h) show what these return.
#include "bills/billkinds.h"
#include "bills/billparam.h"

#include "platform/db/dberror.h"
#include "platform/vbrt/variant.h"

#include <QHash>
#include <QString>
#include <vector>

namespace db {
class Connection;
}

inline const QString CardBillModeBrowse = QStringLiteral("浏览");
inline const QString CardBillModeAdd = QStringLiteral("增加");
inline const QString CardBillNameRefused = QStringLiteral("制定单据名称错误！");

// The three windows.
inline const QString CardAddWindow = QStringLiteral("FrmCardAdd");
inline const QString CardMarkWindow = QStringLiteral("FrmCardMark");
inline const QString CardCntAddWindow = QStringLiteral("FrmCardCntAdd");

// What a card bill window holds around its bill, one per window.
struct CardBillState {
    QString Window;                        // "FrmCardAdd", "FrmCardMark" or "FrmCardCntAdd"
    BillKind Kind;                         // the kind it was opened with
    QString ModeWord = CardBillModeBrowse; // "浏览" or "增加"
    int Direction = 1;                     // +1, or −1 for the word 减
    QString BillType;                      // "卡充减单", "卡积分单", "计次充减单"
    QString View;                          // "CardAdd", "CardMark", "CardCntAdd"
    QString Title;                         // the large title, the caption's start
    QString PrintSetup;                    // the bill type's print settings (FPrnSetup)
    bool KeyboardEntry = false;            // 读卡规则 "允许键盘输入": the card box takes typing
    QString CountItem;                     // FrmCardCntAdd: FCntIncode trimmed; "" any goods

    bool Adding() const { return ModeWord == CardBillModeAdd; }
    // The kinds without a word of their own choose it per bill from the word list.
    bool FreeWord() const { return Kind.Word.isEmpty(); }
};

// Takes the opening record as the window reads it at load: trims its six texts, upper-cases
// Mode, looks up the window's kind of BillName and fills the state from it; Group becomes the
// kind's word (the count window's 充减单 keeps the opener's word). "" or "制定单据名称错误！".
QString TakeCardBillKind(const QString& window, BillParam& record, CardBillState& state);

// The browse scope of a record opened in mode "浏览": an empty Period is "*" (all periods),
// any other but "*" the number at its start; Num is emptied when Group is empty.
void NormaliseBrowseScope(BillParam& record);

// The direction that the word gives in the window: 充 (and 增 in the points window) +1, 减 −1,
// any other word leaves `current`.
int CardBillDirection(const QString& window, const QString& word, int current);

// The bill words of a bill type in their order, as the window's word list shows them.
struct CardBillWords {
    QStringList Words;
    int DefaultIndex = -1;   // the last word marked FStartup, when the record's Group is empty
    QString PrintSetup;      // FPrnSetup of the last row read
    QString Error;           // the database error's description; "" when the read worked
};
CardBillWords ReadCardBillWords(db::Connection& conn, const QString& billType, bool groupEmpty);

// One box of the card display: txtCard(Index) when Card, else txtField(Index).
struct CardBillBox {
    bool Card = false;
    int Index = 0;
    QString Text;
    bool operator==(const CardBillBox&) const = default;
};

// The boxes that show a card in the window (each with an empty text).
std::vector<CardBillBox> CardBillDisplay(const QString& window);

// A card read for a bill: found or not, why not, and what the window shows of it.
struct CardBillCard {
    db::Error Error;                  // a database error; none when the read worked
    QString Refusal;                  // the refusal to show (critical); "" when the card may be used
    bool AskPassword = false;         // the card holder must confirm the password first
    std::vector<CardBillBox> Display; // the card display, filled (empty texts on a refusal)

    bool Usable() const { return !Error.IsError() && Refusal.isEmpty(); }
};

// Reads the card `number` (blanks trimmed) from the view Card for a bill of the window under
// `word`, and checks in order: the card exists ("此卡没有初始化！"), its type permits the
// window's bills, its state is 使用, and whether the password is to be asked (word 减 with
// FCardPwdRule "启用", in the stored-value and points windows). The validity dates are not
// checked. An empty number reads nothing and gives the empty display.
CardBillCard ReadCardForBill(db::Connection& conn, const QString& window, const QString& number,
                             const QString& word);

// The goods item of a count-card bill, by goods code and then by any of its bar codes.
struct CountGoods {
    bool Found = false;
    QString Code, Name, Price;
    db::Error Error;   // a database error; none when the read worked
};
CountGoods ReadCountGoods(db::Connection& conn, const QString& code);

// One saved card bill looked up for browsing.
struct CardBillFound {
    bool Found = false;
    QString StepMessage;   // with Error: the step that failed
    QString Error;         // a database error's description; "" when the reads worked
    qint32 Serial = 0;
    QHash<QString, vb::Variant> Values;   // the view's columns by upper-case name, as stored
    vb::Variant Value(const QString& column) const { return Values.value(column.toUpper(), vb::Variant::null()); }
};

// Finds a saved bill in `view` within the scope `period` ("*": every period) and `word` ("":
// every word): with option TOP, NEXT, PREV or END (trimmed, any case) by the lowest or highest
// serial number in that direction from `serial`; with no option by word and number. `word`
// comes back trimmed, `number` as the text of its leading number ("007" → "7", "" → "0"),
// `serial` as the serial the first step found. An empty option and word mean TOP.
CardBillFound FindCardBill(db::Connection& conn, const QString& view, const QString& option, const QString& period,
                           QString& word, QString& number, qint32& serial);
