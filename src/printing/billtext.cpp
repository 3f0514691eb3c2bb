/*
 * Builds the words and texts shared by the bill printouts. It maps a bill's group or type to a
 * title, a sign and a label, and turns field values into amounts, plain numbers, dates and the
 * print time. It also reads fonts from the setup text, splits text into ANSI-byte pieces, centres
 * a slip heading on either device, and assembles the ticket slip's lines. Amounts are carried as
 * vb::Currency, and a rule's Sign is applied by the callers wherever a stored value must flip.
 */
#include "printing/billtext.h"

#include "core/chinesemoney.h"
#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printsetup.h"
#include "printing/prnjob.h"
#include "platform/print/pageprinter.h"

#include <cmath>

BillWordRule CardAddWord(const QString& group)
{
    if (group == QStringLiteral("减"))
        return {QStringLiteral("会员卡减值单"), 1, group};
    return {QStringLiteral("会员卡充值单"), 1, group};
}

BillWordRule CardSendWord(const QString& group)
{
    if (group == QStringLiteral("退"))
        return {QStringLiteral("会员卡退卡单"), 1, group};
    return {QStringLiteral("会员卡销售单"), 1, group};
}

BillWordRule FilmWord(const QString& group)
{
    // a return stores its amounts negative
    if (group == QStringLiteral("退销"))
        return {QStringLiteral("退票单"), -1, QStringLiteral("退票")};
    return {QStringLiteral("售票单"), 1, QStringLiteral("售票")};
}

// Only "应收" keeps its stored sign. "储值卡" and every other group print negated and take the label
// "卡收" or the group itself.
BillWordRule GatherWord(const QString& group)
{
    if (group == QStringLiteral("应收"))
        return {QStringLiteral("应收款单"), 1, group};
    if (group == QStringLiteral("储值卡"))
        return {QStringLiteral("卡收款单"), -1, QStringLiteral("卡收")};
    return {QStringLiteral("收款单"), -1, group};
}

// Here the sign pattern is reversed from GatherWord: "应付" negates, and every other group prints as
// stored.
BillWordRule PaymentWord(const QString& group)
{
    if (group == QStringLiteral("应付"))
        return {QStringLiteral("应付款单"), -1, group};
    return {QStringLiteral("付款单"), 1, group};
}

BillWordRule GLBillWord(const QString& billType)
{
    if (billType == QStringLiteral("支出单"))
        return {QStringLiteral("费用支出单"), 1, QStringLiteral("支出")};
    return {QStringLiteral("其他收入单"), 1, QStringLiteral("收入")};
}

// The subquery adds the client or supplier name and the department name through left joins, so a
// bill without a matching client or department still yields its row.
QString GLBillSource(const QString& billType)
{
    const bool expense = billType == QStringLiteral("支出单");
    return QStringLiteral("(SELECT g.*, c.FName AS FClientName, d.FName AS FDeptName FROM ")
           + (expense ? QStringLiteral("GLPayout g LEFT JOIN MMCust c") : QStringLiteral("GLIngather g LEFT JOIN MMClient c"))
           + QStringLiteral(" ON g.FClientNo = c.FNO LEFT JOIN MMDept d ON g.FDeptNo = d.FNO)");
}

BillWordRule CardCntAddWord(const QString& group)
{
    if (group == QStringLiteral("减"))
        return {QStringLiteral("会员卡减次单"), 1, group};
    return {QStringLiteral("会员卡充次单"), 1, group};
}

BillWordRule CardMarkWord(const QString& group)
{
    if (group == QStringLiteral("减"))
        return {QStringLiteral("会员卡减分单"), 1, group};
    return {QStringLiteral("会员卡增分单"), 1, group};
}

// Null and empty give 0, and a currency value passes unchanged. A string goes through Val, which
// reads only its leading number: "12.5x" gives 12.5 and "x" gives 0. Any other value is converted
// through a double.
vb::Currency AmountOf(const vb::Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return vb::Currency{};
    if (value.type() == vb::VarType::Currency)
        return vb::CCur(value);
    return vb::Currency::fromDouble(value.isString() ? vb::Val(value.toString()) : value.toDouble());
}

QString PlainNumber(vb::Currency amount) { return vb::CStr(amount); }

// This form prints numbers that are not currency, such as points and counts. Null or empty gives
// "0", and strings are read with Val as in AmountOf.
QString PlainNumber(const vb::Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return QStringLiteral("0");
    if (value.isString())
        return vb::CStr(vb::Val(value.toString()));
    return vb::CStr(value.toDouble());
}

QString AmountText2to4(const vb::Variant& value)
{
    return vb::Format(vb::Variant(AmountOf(value)), QStringLiteral("0.00##"));
}

// A date value or a non-empty string that parses as a date prints as yyyy-mm-dd. Null, numbers and
// unparseable text give an empty string.
QString BillDateText(const vb::Variant& value)
{
    if (value.isDate())
        return vb::Format(value, QStringLiteral("yyyy-mm-dd"));
    if (value.isString() && !value.toString().isEmpty() && vb::IsDate(value))
        return vb::Format(vb::Variant(vb::CDate(value)), QStringLiteral("yyyy-mm-dd"));
    return QString();
}

QString PrintTimeText() { return vb::Format(vb::Variant(vb::Now()), QStringLiteral("General Date")); }

// A font name missing from the setup text falls back to 宋体. A missing size falls back to the
// caller's default.
SetupFont ReadSetupFont(const QString& setupText, const char* nameKey, const char* sizeKey, double defaultSize)
{
    return {GetLineValue(setupText, QString::fromLatin1(nameKey), QStringLiteral("宋体")),
            SetupNumber(setupText, QString::fromLatin1(sizeKey), defaultSize)};
}

QString NextAnsiPiece(const QString& rest, int bytes)
{
    QString piece = LeftAnsiBytes(rest, bytes);
    // When the byte budget cannot hold even the first character, one character (or one surrogate
    // pair) is taken anyway. Without this, every caller's while loop would stop advancing.
    if (piece.isEmpty() && !rest.isEmpty())
        piece = rest.left(rest.at(0).isHighSurrogate() && rest.size() > 1 ? 2 : 1);
    return piece;
}

void PrintSlipHeading(const QString& mode, PrnJob& job, QString text, double width, double leftMm, WorkResult& notices)
{
    const QString crlf = QStringLiteral("\r\n");
    if (mode.compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0) {
        print::PagePrinter& printer = print::Printer();
        // The piece size is the count of "A" widths in the slip width, less 2. For example, width
        // 2400 with "A" 100 wide gives pieces of 22 bytes.
        const int n = int(std::floor(width / printer.TextWidth(QStringLiteral("A")))) - 2;
        while (!text.isEmpty()) {
            const QString piece = NextAnsiPiece(text, n);
            text = text.mid(piece.size());
            const double w = printer.TextWidth(piece);
            // A piece wider than the slip starts 2 mm in instead of at a negative offset. The left
            // margin is added in both cases.
            const double x = (width - w) / 2 >= 0 ? (width - w) / 2 : MmToTwips(2);
            printer.CurrentX = x + MmToTwips(leftMm);
            printer.Print(piece);
        }
        printer.Print(QStringLiteral(" "));
        return;
    }
    while (!text.isEmpty()) {
        // Raw pieces take the width less 4 bytes (26 for a 30-column slip). Each is moved right by
        // the margin and centred in the full width.
        const QString piece = NextAnsiPiece(text, int(width) - 4);
        text = text.mid(piece.size());
        PrnMove(mode, job, QStringLiteral("RIGHT"), leftMm, notices);
        PrnWrite(job, PrnAlignCenter(mode, piece, qint32(width)) + crlf);
    }
    PrnWrite(job, crlf);
}

// Returns the label and value pairs in print order. Optional lines appear only when their field
// has something to show.
std::vector<std::pair<QString, QString>> FilmBillLines(db::Recordset& rs, const BillWordRule& word)
{
    const auto field = [&rs](const QString& name) { return NullToEmpty(rs.Fields(name)); };
    const auto fieldText = [&field](const QString& name) { return field(name).toString(); };
    const auto amount = [&](const char* column) {
        // Amounts pass through the word's sign, so a return's stored negative amounts print
        // positive.
        return PlainNumber(vb::Currency{AmountOf(field(QString::fromUtf8(column))).raw * word.Sign});
    };
    const auto number = [&](const char* column) {
        const vb::Variant v = field(QString::fromUtf8(column));
        // The ticket count is read with Val and signed. The ticket price on the same line is
        // printed as stored.
        return PlainNumber(vb::Variant(vb::Val(v.toString()) * word.Sign));
    };
    std::vector<std::pair<QString, QString>> lines;
    lines.emplace_back(word.Label + QStringLiteral("："),
                       QStringLiteral("《") + fieldText(QStringLiteral("FFilmName")) + QStringLiteral("》"));
    lines.emplace_back(QStringLiteral("场次："), fieldText(QStringLiteral("FFilmTime")) + QStringLiteral("  ")
                                                  + fieldText(QStringLiteral("FFilmRoom")));
    lines.emplace_back(QStringLiteral("票价："), QStringLiteral("￥") + PlainNumber(AmountOf(field(QStringLiteral("FFilmSnprc"))))
                                                  + QStringLiteral(" × ") + number("FFilmQty") + QStringLiteral("张"));
    lines.emplace_back(QStringLiteral("金额："), QStringLiteral("￥") + amount("FSamt"));
    // The discount line appears only for a non-empty FRebateRate that reads as 0 or more. A value
    // such as "abc" reads as 0 and still prints "0%".
    const double rate = vb::Val(fieldText(QStringLiteral("FRebateRate")));
    if (rate >= 0 && !fieldText(QStringLiteral("FRebateRate")).isEmpty())
        lines.emplace_back(QStringLiteral("折扣："), PlainNumber(vb::Variant(rate)) + QStringLiteral("%"));
    const vb::Currency roundOff = AmountOf(field(QStringLiteral("抹零")));
    if (roundOff.raw != 0)
        lines.emplace_back(QStringLiteral("抹零："), QStringLiteral("￥") + amount("抹零"));
    // The amount received is FIamt less the round-off, then signed. For example, FIamt 30.00 with
    // round-off 0.50 prints 29.50.
    lines.emplace_back(QStringLiteral("实收："), QStringLiteral("￥") + PlainNumber(vb::Currency{
                                                   (AmountOf(field(QStringLiteral("FIamt"))) - roundOff).raw * word.Sign}));
    // A count-card payment takes precedence. The stored-value card lines print only when there is
    // no count-card amount.
    if (AmountOf(field(QStringLiteral("FCntJE"))).raw != 0) {
        lines.emplace_back(QStringLiteral("计次卡："), QStringLiteral("￥") + amount("FCntJE"));
        lines.emplace_back(QStringLiteral("原剩余次数："), PlainNumber(field(QStringLiteral("FCardCntRemain"))));
    } else if (AmountOf(field(QStringLiteral("FCardGathering"))).raw != 0) {
        // the bill keeps the card's balance as it was read before the bill
        const vb::Currency before = AmountOf(field(QStringLiteral("FCardMoney")));
        lines.emplace_back(QStringLiteral("储值卡："), QStringLiteral("￥") + amount("FCardGathering"));
        lines.emplace_back(QStringLiteral("原卡余额："), QStringLiteral("￥") + PlainNumber(before));
        // The balance after is the balance before less the stored card payment, unsigned. For
        // example, 100 before and 30 paid prints 70.
        lines.emplace_back(QStringLiteral("现卡余额："), QStringLiteral("￥") + PlainNumber(before - AmountOf(field(QStringLiteral("FCardGathering")))));
    }
    return lines;
}

