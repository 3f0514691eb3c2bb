#pragma once
// What the slips and pages of the single-row bills print of a bill row: titles and signs by
// bill word, and the text forms of numbers, amounts and dates.
#include "platform/vbrt/variant.h"

#include <QString>
#include <utility>
#include <vector>

// The title word of a bill word, with the sign that turns the stored amount into the amount
// as entered, and the prefix of the amount and note labels (receipts and payments).
struct BillWordRule {
    QString Title;
    int Sign = 1;
    QString Label;
};

BillWordRule CardAddWord(const QString& group);     // 充 / 减
BillWordRule CardSendWord(const QString& group);    // 销 / 退 / 续费
BillWordRule GatherWord(const QString& group);      // 应收 / 现金 / 储值卡 / other
BillWordRule PaymentWord(const QString& group);     // 应付 / 付
BillWordRule CardCntAddWord(const QString& group);  // 充 / 减
BillWordRule CardMarkWord(const QString& group);    // 增 / 减
// The other-income (收入单) and expense (支出单) bills: the bill's name, amounts as stored.
BillWordRule GLBillWord(const QString& billType);
// What the pages and slips of those bills read, FROM-ready: the bill row with its
// counterpart's name (FClientName) and its department's name (FDeptName).
QString GLBillSource(const QString& billType);
// The ticket bills: 售票单 (销) and 退票单 (退销, amounts stored negative).
BillWordRule FilmWord(const QString& group);

// A column's value as an exact amount (Null and text without a number: 0).
vb::Currency AmountOf(const vb::Variant& value);
// Plain decimal: no thousands separators, no trailing zeros ("100", "12.5", "-3").
QString PlainNumber(const vb::Variant& value);
QString PlainNumber(vb::Currency amount);
// Two to four decimals ("12.00", "12.345", "-8.00").
QString AmountText2to4(const vb::Variant& value);
// A date column as "yyyy-mm-dd"; "" for Null or empty.
QString BillDateText(const vb::Variant& value);
// The current date and time in the general form of the workstation.
QString PrintTimeText();

// A font of the print settings: its name key (default "宋体") and its size key.
struct SetupFont {
    QString Name;
    double Size = 0;
};
SetupFont ReadSetupFont(const QString& setupText, const char* nameKey, const char* sizeKey, double defaultSize);

// The next piece of `rest` of at most `bytes` ANSI bytes, never splitting a double-byte
// character; never empty while `rest` is not, so that a limit below the width of one
// character still takes one whole character and a loop over the pieces always ends.
QString NextAnsiPiece(const QString& rest, int bytes);

namespace db { class Recordset; }
// What a ticket bill prints, for its slip and its page, as label and value: the film in 《》
// (under 售票 or 退票), the showing, price × tickets, the amount, the rate, the rounding-off,
// the amount paid, and the card payment with the card's balance the bill saved (as it was
// before the bill) and the balance after it. Amounts as entered: a return's stored amounts × −1.
std::vector<std::pair<QString, QString>> FilmBillLines(db::Recordset& rs, const BillWordRule& word);

struct PrnJob;
struct WorkResult;
// The heading of a roll slip, in the heading font already set: the text in pieces centred on
// the rule's width `width` (raw: bytes; page: twips), each piece on its line `leftMm` from the
// edge, then an empty line. A raw piece holds at most width − 4 bytes; a page piece at most as
// many bytes as "A"s fit the width, less two, and always one character.
void PrintSlipHeading(const QString& mode, PrnJob& job, QString text, double width, double leftMm, WorkResult& notices);
