/*
 * Prints the receipt of one sales-type bill, on the page printer or as raw lines. PrintSalesSlip
 * works out the bill's title, views, bill word and sign from its name, opens the head row by
 * serial number and the line rows by period, group and number, begins the job, picks the style and
 * drives a Receipt once per copy. Receipt::setUpDevice runs once to fix widths and paging;
 * printCopy then calls printPage for each page, which prints the title, header, rows, then either
 * the totals and time line or a page-end time line, the foot note and the page end. The failure
 * text always names the current step, and a VbError numbered 0 only ends the work, showing that
 * text when it is not empty.
 */
#include "printing/salesslip.h"

#include "bills/billkinds.h"
#include "core/aissettings.h"
#include "core/chinesemoney.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/billtext.h"
#include "printing/printsetup.h"
#include "printing/prnjob.h"

#include <cmath>

namespace {
namespace salesreceipt {

// Line end of raw output and of the foot-note setting.
const QString CRLF = QStringLiteral("\r\n");
const QString LF = QStringLiteral("LF");
// Passed to the pad helpers so that cells are padded in bytes of code page 936 even when the
// receipt goes to the page printer.
const QString RawMode = QStringLiteral("L");
// Naming this style forces raw mode in PrintSalesSlip.
const QString MultiLine = QStringLiteral("58mm(单品多行打印)");

// Sign is +1 for a sale and -1 for a return; quantities and signed amounts are multiplied by it.
struct BillName {
    const char* Name;
    const char* Chinese;
    const char* English;
    int Sign;
};

// The names a receipt also takes beyond the catalogue's kinds with a receipt of their own.
const BillName BillNames[] = {
    {"顾客结帐单", "顾客结帐单", "Bill of settle accounts", 1},
    {"宾客结帐单", "宾客结帐单", "Bill of settle accounts", 1},
    {"顾客消费退单", "顾客消费退单", "Bill of Back Goods", -1},
    {"宾客消费退单", "宾客消费退单", "Bill of Back Goods", -1},
    {"销货单", "销售单", "Bill of settle accounts", 1},
};

// A style's rule, headings and cell widths. The name and number cells of "58mm(单品多行打印)"
// are laid out by their own rule (printRow).
struct Style {
    // Name is what findStyle matches; RuleLength is the number of '-' in the rule, and in raw mode
    // the rule's byte length is the width every full-line alignment uses.
    const char* Name;
    int RuleLength;
    const char* ChineseHeading;
    const char* EnglishHeading;
    // Widths in bytes of code page 936, used as cut and pad widths of the row cells.
    int NameWidth;
    int QtyWidth, PriceWidth, AmountWidth;
    bool Rebate;        // a rebate column
    bool Code;          // a code cell in front of the name
    bool Wide;          // "75mm" and "120mm": the long labels
    // Width of the value after "数量合计:".
    int TotalQtyWidth;
    int CellWidth;      // narrow grid of the totals; 0 for the fixed grid of "120mm"
    // How many cells the narrow totals grid puts on a line before it breaks the line.
    int CellsPerLine;
    // Widths of the card and cashier cells that share the first header line; 0 where the header
    // has its own layout.
    int CardWidth, CashierWidth;   // the first header line ("120mm" aligns its own)
};

// Four styles are laid out here; a name such as "普通" has no entry and makes PrintSalesSlip fail
// with its message.
const Style Styles[] = {
    {"58mm", 32, "品名        数量 单价   金额  ", "Goods       Qty  Price  Money ", 11, 4, 6, 6, false, false,
     false, 5, 15, 2, 15, 15},
    {"58mm(单品多行打印)", 32, "                                ", "                                ", 32, 5, 6, 10,
     false, false, false, 5, 15, 2, 15, 15},
    {"75mm", 40, "品名          数量  单价    金额    折扣", "Goods         Qty   Price   Money Rebate", 13, 5, 7, 7,
     true, false, true, 11, 14, 3, 19, 20},
    {"120mm", 54, "编码   品名                 数量  单价    金额    折扣",
     "No     Goods                Qty   Price   Money Rebate", 20, 5, 7, 7, true, true, true, 17, 0, 4, 0, 0},
};

// Exact, case-sensitive match on the style name.
const Style* findStyle(const QString& name)
{
    for (const Style& s : Styles)
        if (name == QString::fromUtf8(s.Name))
            return &s;
    return nullptr;
}

// ---- number and text forms ----------------------------------------------------------------

vb::Variant column(db::Recordset& rs, const QString& name) { return NullToEmpty(rs.Fields(name)); }
// Null columns read as empty through NullToEmpty, so the text forms never see Null.
QString columnText(db::Recordset& rs, const QString& name) { return column(rs, name).toString(); }
// Null or Empty read as 0; a text value goes through Val, which takes its leading number; other
// values are converted directly.
double columnNumber(db::Recordset& rs, const QString& name)
{
    const vb::Variant v = column(rs, name);
    if (v.isNull() || v.isEmpty())
        return 0;
    return v.isString() ? vb::Val(v.toString()) : v.toDouble();
}

// Whole values as integers, others with up to four decimals: 2, 2.5, -3, 0.125.
QString wholeOrFour(vb::Currency amount) { return vb::CStr(amount); }
// The double passes through Currency before it is formatted.
QString wholeOrFour(double value) { return wholeOrFour(vb::Currency::fromDouble(value)); }
// Two to four decimals: 2.00, 2.50, 1.2346.
QString twoToFour(vb::Currency amount) { return vb::Format(vb::Variant(amount), QStringLiteral("0.00##")); }

// The sign is applied to Currency's raw value, so a return shows its amounts negated.
vb::Currency signedAmount(db::Recordset& rs, const QString& name, int sign)
{
    return vb::Currency{AmountOf(column(rs, name)).raw * sign};
}

// cut only shortens to the byte width; left and right only pad, always by the raw-mode byte rule.
QString cut(const QString& text, int width) { return LeftAnsiBytes(text, width); }
QString left(const QString& text, int width) { return PrnAlignLeft(RawMode, text, width); }
QString right(const QString& text, int width) { return PrnAlignRight(RawMode, text, width); }

// A line's or the bill's discount rate: "100%" for no rate (-1), else the rate and "%".
QString rateText(const vb::Variant& rate)
{
    // -1 stands for no discount and prints as "100%"; any other value prints as its plain number
    // with "%", e.g. 95 → "95%".
    if (!rate.isNull() && !rate.isEmpty() && rate.toDouble() == -1)
        return QStringLiteral("100%");
    return vb::Trim(PlainNumber(rate) + QStringLiteral("%"));
}

// ---- labels ---------------------------------------------------------------------------------

struct Labels {
    // English picks the second text of each tr pair; Wide is the style's flag for the long labels.
    bool English = false;
    bool Wide = false;
    QString tr(const char* chinese, const char* english) const
    {
        return QString::fromUtf8(English ? english : chinese);
    }
};

// ---- one call ---------------------------------------------------------------------------------

class Receipt {
public:
    // The references it holds (setup text, style, job, notices and both row sets) belong to
    // PrintSalesSlip and must outlive the Receipt.
    Receipt(const QString& setup, const Style& style, const QString& mode, const Labels& labels, int sign,
            const QString& title, PrnJob& job, db::Recordset& head, db::Recordset& lines, WorkResult& notices)
        : setup_(setup), style_(style), mode_(mode), labels_(labels), sign_(sign), title_(title), job_(job),
          notices_(notices),
          head_(head), lines_(lines), rule_(QString(style.RuleLength, QLatin1Char('-'))),
          heading_(QString::fromUtf8(labels.English ? style.EnglishHeading : style.ChineseHeading))
    {
        // Title, header and body fonts come from the settings keys BT2/BT3, YBT2/YBT3 and XJ2/XJ3.
        titleFont_ = ReadSetupFont(setup, "BT2", "BT3", 10);
        headerFont_ = ReadSetupFont(setup, "YBT2", "YBT3", 8);
        bodyFont_ = ReadSetupFont(setup, "XJ2", "XJ3", 8);
    }

    // Exact comparisons; both are false for any other mode, which then prints nothing in the
    // device-specific branches.
    bool page() const { return mode_ == QStringLiteral("P"); }
    bool raw() const { return mode_ == RawMode; }
    bool multiLine() const { return QString::fromUtf8(style_.Name) == MultiLine; }

    // Step of the device: the widths and the paging. Any other mode prints no page.
    void setUpDevice()
    {
        // L defaults to 1 mm and T to 0 mm; both are rounded to four decimals.
        left_ = std::round(SetupNumber(setup_, QStringLiteral("L"), 1) * 10000.0) / 10000.0;
        top_ = std::round(SetupNumber(setup_, QStringLiteral("T"), 0) * 10000.0) / 10000.0;
        // An empty row set counts 0. PrintSalesSlip has moved to the last row and back before this
        // call.
        lineRows_ = lines_.Eof() && lines_.Bof() ? 0 : lines_.RecordCount();
        if (raw()) {
            // Raw output has no paging: one page, and the width is the rule's byte length (58mm →
            // 32).
            rowsPerPage_ = 0;
            pages_ = 1;
            width_ = AnsiByteLen(rule_);
            // Every raw style except "58mm" gets these command bytes at the start of the job.
            if (QString::fromUtf8(style_.Name) != QStringLiteral("58mm")) {
                control({27, '@'});
                control({28, 'S', 2, 2});
                control({27, '!', 1});
            }
        } else if (page()) {
            // A negative number of lines a page counts as no paging.
            rowsPerPage_ = std::max(0, int(vb::CLng(GetAisSet(QStringLiteral("FSalesPrintNum")).toDouble())));
            // 25 rows at 10 a page → 3 pages; PageCount can return 0 for no rows, hence the floor
            // of 1.
            pages_ = std::max(1, PageCount(lineRows_, rowsPerPage_));
            print::PagePrinter& p = print::Printer();
            // The header font is set before measuring, because the page width is the rule's width
            // in that font.
            p.FontName = headerFont_.Name;
            p.FontSize = headerFont_.Size;
            width_ = std::round(p.TextWidth(rule_));
        }
        // Kept because printRow raises pages_ when names wrap, and each copy must start from the
        // unwrapped count.
        firstPages_ = pages_;
    }

    void printCopy()
    {
        // Each copy reads the line rows again from the first one.
        if (lineRows_ > 0)
            lines_.MoveFirst();
        lastPage_ = false;
        qtyTotal_ = vb::Currency{};
        // rowCount_ starts at the plain row count and grows with every continuation line of a
        // name.
        rowCount_ = lineRows_;
        pages_ = firstPages_;
        // Long names may add pages while a page prints.
        for (int p = 1; p <= pages_; ++p)
            printPage(p);
    }

private:
    // The bytes go out unchanged through PrnWriteBytes; a refused write throws like any raw write.
    void control(std::initializer_list<char> bytes)
    {
        PrnWriteBytes(job_, QByteArray(bytes.begin(), qsizetype(bytes.size())));
    }
    void text(const QString& t, double offset, const QString& flag = QString())
    {
        PrnText(mode_, job_, t, offset, flag);
    }
    // An empty text with "LF" ends the current line in either mode.
    void endLine() { text(QString(), 0, LF); }
    void font(const SetupFont& f, bool bold = false) { PrnFont(mode_, job_, f.Name, f.Size, bold, false); }
    // An invalid direction would add its notice to the receipt's notices.
    void move(const char* direction, double mm) { PrnMove(mode_, job_, QString::fromLatin1(direction), mm, notices_); }

    QString headText(const char* name) { return columnText(head_, QString::fromUtf8(name)); }
    QString lineText(const char* name) { return columnText(lines_, QString::fromUtf8(name)); }

    // p is the page number that the time line shows and that decides whether this is the last
    // page.
    void printPage(int p)
    {
        move("FORWARD", top_);
        font(titleFont_);
        const QString corp = GetAisSet(QStringLiteral("FSalesPrintCorp")).toString();
        // The company line from FSalesPrintCorp goes before the title, with a space between them
        // only in English.
        printTitle(labels_.English ? corp + QStringLiteral(" ") + title_ : corp + title_);

        font(headerFont_);
        printHeader();

        text(rule_, left_, LF);
        text(heading_, left_, LF);
        // The multi-line style has a blank heading and no second rule; printRow sets the body font
        // itself.
        if (!multiLine()) {
            text(rule_, left_, LF);
            font(bodyFont_);
        }

        // With paging, c runs 1 to rowsPerPage_, so a page holds that many rows; without it, c
        // stays 0 and the loop ends only when the rows run out.
        int c = rowsPerPage_ != 0 ? 1 : 0;
        while (c <= rowsPerPage_) {
            if (lines_.Eof()) {
                if (rowsPerPage_ == 0)
                    break;
                // Once the rows are used up, a paged page is padded with empty lines up to its row
                // count.
                endLine();   // a filler line keeps the page's length
            } else {
                printRow(c);
                qtyTotal_ = qtyTotal_ + vb::Currency::fromDouble(columnNumber(lines_, QStringLiteral("FQty")) * sign_);
                lines_.MoveNext();
            }
            if (rowsPerPage_ > 0)
                ++c;
        }

        endLine();
        // pages_ may have grown while this page printed, so a page that was last before the names
        // wrapped is no longer treated as last.
        if (p == pages_)
            lastPage_ = true;
        font(headerFont_);
        // The last page gets the totals and a time line at offset 0; earlier pages get a rule and
        // a time line with the page number.
        if (lastPage_) {
            printTotals();
            text(printTimeLine(p, true), 0, LF);
        } else {
            text(rule_, left_, LF);
            move("FORWARD", 2);
            text(printTimeLine(p, false), left_, LF);
        }

        move("FORWARD", 2);
        // The foot note is split at CR LF; each line is wrapped to the rule's byte width, and an
        // empty line prints nothing.
        const QStringList footLines =
            GetAisSet(QStringLiteral("FSalesPrintFootNote")).toString().split(CRLF);
        for (QString rest : footLines) {
            while (!rest.isEmpty()) {
                const QString piece = NextAnsiPiece(rest, AnsiByteLen(rule_));
                rest = rest.mid(piece.size());
                text(piece, left_, LF);
            }
        }
        endLine();

        // On the page printer each page is its own document; a refused document throws error 57
        // with the printer's reason.
        if (page()) {
            QString why;
            if (!print::Printer().EndDoc(&why))
                throw vb::VbError(PrnDeviceError, why);
        } else {
            // KHS blank lines end a raw page: KHS + 1 line ends, so the default 2 gives 3, and a
            // negative value gives 1.
            const int k = SetupWholeNumber(setup_, QStringLiteral("KHS"), 2);
            text(CRLF.repeated(std::max(k, 0) + 1), 0);
        }
    }

    void printTitle(QString rest)
    {
        if (page()) {
            print::PagePrinter& printer = print::Printer();
            // The pieces are as many "A" widths as the page width holds, less 2: a width of 4000
            // twips with "A" at 120 gives floor(33.3) − 2 = 31.
            const int n = int(std::floor(width_ / printer.TextWidth(QStringLiteral("A")))) - 2;
            while (!rest.isEmpty()) {
                const QString piece = NextAnsiPiece(rest, n);
                rest = rest.mid(piece.size());
                const double w = printer.TextWidth(piece);
                // A piece wider than the page starts 2 mm in instead of at a negative position;
                // left_ is added in either case.
                const double x = (width_ - w) / 2 >= 0 ? (width_ - w) / 2 : MmToTwips(2);
                printer.CurrentX = x + MmToTwips(left_);
                printer.Print(piece);
            }
            printer.Print(QStringLiteral(" "));
        } else if (raw()) {
            // The title is wrapped between command bytes sent before and after it; pieces are 4
            // bytes narrower than the width and centred in it.
            control({27, '!', 16});
            control({28, '!', 8});
            while (!rest.isEmpty()) {
                const QString piece = NextAnsiPiece(rest, int(width_) - 4);
                rest = rest.mid(piece.size());
                move("RIGHT", left_);
                PrnWrite(job_, PrnAlignCenter(RawMode, piece, qint32(width_)) + CRLF);
            }
            // One blank line separates the title from the header.
            PrnWrite(job_, CRLF);
            control({27, '!', 1});
            control({28, '!', 0});
        }
    }

    QString billDate() { return vb::Format(column(head_, QStringLiteral("FDate")), QStringLiteral("General Date")); }

    // Both header variants read the bill's cashier, card number, date and number from the head
    // row.
    void printHeader()
    {
        const QString cashier = labels_.tr("收款员:", "Receiver:") + headText("F制单人");
        const QString card = labels_.tr("会员卡:", "CardNo:") + headText("FCardNo");
        // In "120mm" each of the two lines pads its second text so that it ends where the rule
        // ends: in raw mode, width 54 with a first text of 11 bytes pads the second to 43.
        if (QString::fromUtf8(style_.Name) == QStringLiteral("120mm")) {
            // The second text ends at the right end of the rule.
            auto both = [&](const QString& first, const QString& second) {
                const double w1 = page() ? print::Printer().TextWidth(first) : AnsiByteLen(first);
                text(first + PrnAlignRight(mode_, second, qint32(std::lround(width_ - w1))), left_, LF);
            };
            both(cashier, labels_.tr("结帐时间:", "Settle Time:") + billDate());
            move("FORWARD", 1);
            both(card, labels_.tr("单字号:", "BillNO.:") + headText("FNum"));
            return;
        }
        const bool wide = labels_.Wide;
        // The card and cashier cells share one line, 15 + 15 bytes in "58mm"; time and number each
        // fill a line padded to the width.
        text(left(card, style_.CardWidth), left_);
        text(left(cashier, style_.CashierWidth), 0, LF);
        const QString time = wide ? labels_.tr("结帐时间:", "Settle Time:") : labels_.tr("时间:", "Time:");
        const QString number = wide ? labels_.tr("单 据 号:", "Bill NO.:") : labels_.tr("单号:", "BillNo:");
        text(PrnAlignLeft(mode_, time + billDate(), qint32(width_)), left_, LF);
        text(PrnAlignLeft(mode_, number + headText("FNum"), qint32(width_)), left_, LF);
    }

    // One line row; `c` is the page's line counter, which continuation lines of the name raise.
    void printRow(int& c)
    {
        font(bodyFont_);
        move("RIGHT", left_);
        int indent = 0;
        if (multiLine()) {
            // In the multi-line style the code takes a line of its own, cut and padded to 10
            // bytes.
            text(left(cut(vb::Trim(lineText("FIncode")), 10), 10), 0, LF);
        } else if (style_.Code) {
            // In "120mm" the code cell is 6 bytes, a leading space included; indent keeps
            // continuation lines of the name under the name.
            const QString code = left(cut(QStringLiteral(" ") + vb::Trim(lineText("FIncode")), 6), 6);
            text(code, 0);
            indent = AnsiByteLen(code);
        }

        // The name in pieces of the cell's width; each piece but the last ends its line.
        const int n = multiLine() ? int(width_) : style_.NameWidth;
        const double firstOffset = multiLine() ? left_ : 0;
        QString rest = lineText("FName");
        QString lastCell;
        bool first = true;
        // An empty name still prints a blank name cell, so the number cells stay under their
        // headings.
        if (rest.isEmpty() && !multiLine()) {
            // A line without a name keeps its number cells under their headings.
            lastCell = left(QString(), n);
            text(lastCell, firstOffset);
        }
        while (!rest.isEmpty()) {
            const QString piece = NextAnsiPiece(rest, n);
            rest = rest.mid(piece.size());
            lastCell = left(piece, n);
            if (first)
                text(lastCell, firstOffset);
            else
                text(vb::Space(indent) + lastCell, left_);
            first = false;
            // Each continuation raises the row count and recomputes the pages: with 10 rows a page
            // and 10 rows, one 22-byte name in an 11-byte cell gives 11 rows and 2 pages.
            if (!rest.isEmpty()) {
                ++rowCount_;
                pages_ = PageCount(rowCount_, rowsPerPage_);
                if (rowsPerPage_ > 0)
                    ++c;
                endLine();
            }
        }

        // The quantity carries the sign; the price does not, so the amount takes its sign from the
        // quantity.
        const double qty = columnNumber(lines_, QStringLiteral("FQty")) * sign_;
        const vb::Currency price = AmountOf(column(lines_, QStringLiteral("FSnprcOriginal")));
        const vb::Currency amount = price.times(qty);
        const QString qtyText = cut(wholeOrFour(qty), style_.QtyWidth);
        const QString priceText = cut(wholeOrFour(price), style_.PriceWidth);
        const QString rate = rateText(column(lines_, QStringLiteral("FRebateRate")));

        // The single-line form: quantity and price left in their cells, the amount right-aligned,
        // and the rate for the styles with a rebate column.
        if (!multiLine()) {
            text(QStringLiteral(" ") + left(qtyText, style_.QtyWidth) + QStringLiteral(" ")
                     + left(priceText, style_.PriceWidth) + QStringLiteral(" ")
                     + right(cut(wholeOrFour(amount), style_.AmountWidth), style_.AmountWidth),
                 0);
            if (style_.Rebate)
                text(QStringLiteral(" ") + right(rate, 4), 0);
        } else {
            const QString amountText = twoToFour(amount);
            const int room = int(width_) - AnsiByteLen(lastCell);
            // A single item whose amount fits after the name's last piece stays on that line:
            // width 32, last piece 20 bytes, room 12, "12.50" (5 bytes) fits.
            if (qty == 1 && AnsiByteLen(amountText) < room) {
                text(right(amountText, room), 0);
            } else {
                endLine();
                move("RIGHT", left_);
                text(vb::Space(5) + QStringLiteral(" ") + left(qtyText, 5) + QStringLiteral("* ") + left(priceText, 6)
                         + QStringLiteral(" ") + right(cut(amountText, 10), 10),
                     0);
            }
            // rateText also gives "100%" for a rate of 100, so the discount line appears only for
            // a real discount; its amount is the signed FIamt minus price × quantity.
            if (rate != QStringLiteral("100%")) {
                const vb::Currency discount =
                    vb::Currency{AmountOf(column(lines_, QStringLiteral("FIamt"))).raw * sign_} - amount;
                endLine();
                text(QStringLiteral("Z%-(折扣额)") + left(rate, 6) + right(twoToFour(discount), 13), left_, LF);
            }
        }
        endLine();
    }

    // The block of totals and payments at the end of a copy's last page.
    void printTotals()
    {
        // Only "120mm" has CellWidth 0 and uses the fixed four-column grid.
        const bool fixedGrid = style_.CellWidth == 0;
        text(rule_, left_, LF);
        font(headerFont_, true);
        // qtyTotal_ holds the signed quantities of every row printed in this copy, over all its
        // pages.
        text(labels_.tr("数量合计:", "TotalQty:")
                 + left(cut(wholeOrFour(qtyTotal_), style_.TotalQtyWidth), style_.TotalQtyWidth),
             left_);
        text(labels_.tr(" 消费合计:", " TotalMoney:") + twoToFour(signedAmount(head_, QStringLiteral("FIamt"), sign_)), 0,
             LF);
        font(bodyFont_);
        move("FORWARD", 1.5);

        // Amounts by the sign; the narrow grid prints two to four decimals.
        auto money = [&](const char* name) {
            const vb::Currency v = signedAmount(head_, QString::fromUtf8(name), sign_);
            return fixedGrid ? wholeOrFour(v) : twoToFour(v);
        };
        // Unsigned raw values; they decide whether a cell appears and give the card balance and
        // points.
        auto stored = [&](const char* name) { return AmountOf(column(head_, QString::fromUtf8(name))); };
        // Label and value are cut to the cell's bytes and then padded to it, so the cells of a
        // line stay in columns.
        auto cell = [](const QString& label, const QString& value, int width) {
            return PrnAlignLeft(RawMode, LeftAnsiBytes(label + value, width), width);
        };

        const vb::Variant billRate = column(head_, QStringLiteral("FRebateRate"));
        const double r = billRate.toDouble();
        // No rebate text for -1 or 100; 95 gives "95折".
        const QString rebate =
            r != -1 && r != 100 ? vb::Trim(PlainNumber(billRate) + QStringLiteral("折")) : QString();
        const vb::Currency balance = stored("FCardMoney") - stored("FCardGathering");
        const vb::Currency points = stored("FAddMark");
        // A blank card number hides the points cells.
        const bool card = !vb::Trim(headText("FCardNo")).isEmpty();

        const QString received = labels_.tr("实收:", "Fact:");
        const QString countAmount = labels_.tr("计次额:", fixedGrid ? "COUNT:" : "Count:");
        const QString rounding = labels_.tr("抹零:", "Raze:");
        const QString discount = labels_.tr("折扣:", "Rebate:");
        const QString cash = labels_.tr("现金:", "Cash:");
        const QString byCard = labels_.tr("储值卡:", "Card:");
        const QString balanceLabel = labels_.tr("卡余额:", "Balance:");
        const QString pointsLabel = labels_.tr("积分:", "Mark:");
        const QString waived = labels_.tr("免单:", "Free:");
        const QString coupon = labels_.tr("现金券:", "Ticket:");
        const QString onAccount = labels_.tr("记  帐:", fixedGrid ? "Keep:  " : "Keep:");
        const QString change = labels_.tr("找零:", "Change:");

        // Four cells of 13, 13, 13 and 12 bytes with a space between each come to 54 bytes, the
        // length of the "120mm" rule.
        if (fixedGrid) {
            const QString sp = QStringLiteral(" ");
            text(cell(received, money("实收金额"), 13), left_);
            text(sp + cell(countAmount, money("FCntJE"), 13), 0);
            text(sp + cell(rounding, money("抹零"), 13), 0);
            text(sp + cell(discount, rebate, 12), 0, LF);
            move("FORWARD", 1);

            text(cell(cash, money("FCashGathering"), 13), left_);
            text(sp + cell(byCard, money("FCardGathering"), 13), 0);
            text(sp + cell(balanceLabel, wholeOrFour(balance), 13), 0);
            // Points are shown only for a bill with a card, and never in the "JXC" series.
            if (card && G().SeriesCode != QStringLiteral("JXC"))
                text(sp + cell(pointsLabel, wholeOrFour(points), 12), 0);
            endLine();
            move("RIGHT", left_);

            text(cell(waived, money("FQDGathering"), 13), 0);
            text(sp + cell(coupon, money("FJQGathering"), 13), 0);
            text(sp + cell(onAccount, money("FJZGathering"), 13), 0);
            text(sp + cell(change, money("FGiveChange"), 12), 0, LF);
            move("RIGHT", left_);
        } else {
            // count numbers the cells printed so far; only the first cell takes left_ as its
            // offset, because later lines begin with a move right.
            int count = 0;
            auto put = [&](const QString& label, const QString& value) {
                text(cell(label, value, style_.CellWidth), count == 0 ? left_ : 0);
                ++count;
                // With "58mm" (cells of 15, 2 a line) every second cell ends the line.
                if (count % style_.CellsPerLine == 0) {
                    endLine();
                    move("RIGHT", left_);
                }
            };
            auto nonZero = [&](const char* name) { return stored(name).raw != 0; };
            // The received amount always prints; the other payments print only when their stored
            // value is not zero.
            put(received, money("实收金额"));
            if (nonZero("FCntJE"))
                put(countAmount, money("FCntJE"));
            if (nonZero("抹零"))
                put(rounding, money("抹零"));
            // The multi-line style prints no discount cell, since its rows show the discount
            // themselves.
            if (!multiLine())
                put(discount, rebate);
            if (nonZero("FCashGathering"))
                put(cash, money("FCashGathering"));
            if (nonZero("FCardGathering")) {
                put(byCard, money("FCardGathering"));
                // The balance is card money minus the card payment, shown only when the card paid
                // something.
                put(balanceLabel, PlainNumber(balance));
            }
            if (card && points.raw != 0) {
                put(pointsLabel, wholeOrFour(points));
                // The total is the stored FSumMark plus this bill's points.
                put(labels_.tr("总积分:", "Marks:"), wholeOrFour(stored("FSumMark") + points));
            }
            if (nonZero("FQDGathering"))
                put(waived, money("FQDGathering"));
            if (nonZero("FJQGathering"))
                put(coupon, money("FJQGathering"));
            if (nonZero("FJZGathering"))
                put(onAccount, money("FJZGathering"));
            if (nonZero("FGiveChange"))
                put(change, money("FGiveChange"));
            // Ends a line left unfinished by an odd cell count.
            if (count % style_.CellsPerLine != 0) {
                endLine();
                move("RIGHT", left_);
            }
        }
        move("FORWARD", 1);
    }

    // The time is read at each call, so every page shows the moment it was laid out.
    QString printTimeLine(int p, bool last) const
    {
        const QDateTime now = vb::Now();
        QString line = labels_.Wide ? labels_.tr("打印时间:", "PrintTime:") : labels_.tr("打印:", "Time:");
        line += vb::Format(vb::Variant(now), QStringLiteral("yy-mm-dd")) + QStringLiteral(" ")
                + vb::Format(vb::Variant(now), QStringLiteral("hh:mm"));
        const QString number = QString::number(p);
        if (last) {
            // The last page shows its number only when the copy has more than one page; earlier
            // pages always show theirs.
            if (pages_ > 1)
                line += (labels_.Wide ? QStringLiteral("   页码:") : QStringLiteral(" 页码:")) + number;
        } else {
            line += (labels_.Wide || labels_.English ? QStringLiteral("   页码:") : QStringLiteral(" 页码:")) + number;
        }
        return line;
    }

    // The settings text is held by reference; the keys L, T and KHS are read from it again.
    const QString& setup_;
    const Style& style_;
    QString mode_;
    Labels labels_;
    int sign_;
    QString title_;
    PrnJob& job_;
    WorkResult& notices_;
    db::Recordset& head_;
    db::Recordset& lines_;
    QString rule_;
    QString heading_;
    SetupFont titleFont_, headerFont_, bodyFont_;

    // Left margin in millimetres; setUpDevice replaces it with the L setting.
    double left_ = 1;
    double top_ = 0;
    // Twips on the page printer, bytes in raw mode; 0 in any other mode.
    double width_ = 0;
    int lineRows_ = 0;
    int rowsPerPage_ = 0;
    // The copy's page count; it can grow while a copy prints, and firstPages_ restores it for the
    // next copy.
    int pages_ = 0;
    int firstPages_ = 0;
    // Rows of the copy, continuation lines of names included; the basis for recomputing pages_.
    int rowCount_ = 0;
    bool lastPage_ = false;
    vb::Currency qtyTotal_;
};

} // namespace salesreceipt
} // namespace

// Rounds the division up; a limit of 0 or less means one page. 25 rows at 10 → 2 + 1 = 3; 0 rows
// at 10 → 0.
int PageCount(int rowCount, int rowsPerPage)
{
    if (rowsPerPage <= 0)
        return 1;
    return rowCount / rowsPerPage + (rowCount % rowsPerPage != 0 ? 1 : 0);
}

void PrintSalesSlip(const QString& billName, const QString& serialNum, const QString& setupText,
                    const vb::Variant&, const QString& deviceMode, const QString& style, WorkResult& notices)
{
    using namespace salesreceipt;
    // English only when the 语言 value reads "ENGLISH" in any letter case; a missing key means
    // Chinese.
    const bool english = vb::UCase(GetLineValue(setupText, QStringLiteral("语言"), QStringLiteral("简体中文")))
                         == QStringLiteral("ENGLISH");
    // A catalogue kind counts only when it has a slip name; otherwise the name is looked up in
    // BillNames.
    const BillKind* kind = BillKinds::Find(billName);
    if (kind && kind->SlipName.isEmpty())
        kind = nullptr;
    const BillName* bill = nullptr;
    if (!kind)
        for (const BillName& b : BillNames)
            if (billName == QString::fromUtf8(b.Name))
                bill = &b;
    // An unknown name leaves the title, views and bill word empty and the sign at 1.
    const bool known = kind || bill;
    const QString title = kind ? (english ? kind->SlipEnglish : kind->SlipName)
                               : bill ? QString::fromUtf8(english ? bill->English : bill->Chinese) : QString();
    const QString headView = kind ? kind->HeaderView : known ? QStringLiteral("Sales") : QString();
    const QString lineView = kind ? kind->LineView : known ? QStringLiteral("SalesDetail") : QString();
    const QString word = kind ? kind->BillType : known ? QStringLiteral("销货单") : QString();
    const int sign = kind ? kind->Direction : bill ? bill->Sign : 1;

    QString mode = deviceMode;
    // failure always holds the message for the current step; the failed handler shows it with the
    // error's description.
    QString failure = QStringLiteral("打开") + word + QStringLiteral("表失败！");
    // A page document is ended on failure only after a copy has begun printing.
    bool copyStarted = false;
    PrnJob job;
    db::Recordset head;
    db::Recordset lines;
    // The failure end: the row sets closed, what a page document holds sent, the box, and the
    // raw job ended (also one never begun).
    auto failed = [&](bool runtimeError, const QString& description) {
        if (head.State() == db::adStateOpen)
            head.Close();
        if (lines.State() == db::adStateOpen)
            lines.Close();
        print::PagePrinter& printer = print::Printer();
        if (copyStarted && mode == QStringLiteral("P") && printer.DocumentOpen())
            printer.EndDoc();
        if (!failure.isEmpty() || runtimeError)
            PrintFailure(failure, description, notices);
        if (mode == RawMode)
            PrnEnd(mode, job, notices);
    };
    try {
        // The serial's leading number, as a number.
        const double serial = LeadingNumber(serialNum);
        const vb::Variant serialValue = serial == std::floor(serial) && std::abs(serial) < 9e15
                                            ? vb::Variant(qint64(serial))
                                            : vb::Variant(serial);
        if (!head.Open(QStringLiteral("SELECT * FROM ") + headView + QStringLiteral(" WHERE FSerialNum=?"),
                       AisConnection(), {serialValue}))
            throw vb::VbError(head.LastError().Number, head.LastError().Description);
        // No head row: the message names the missing bill, and the error numbered 0 only stops the
        // work.
        if (head.Eof()) {
            failure = QStringLiteral("该单不存在！");
            throw vb::VbError(0, QString());
        }

        failure = QStringLiteral("打开") + word + QStringLiteral("明细表失败！");
        if (!lines.Open(QStringLiteral("SELECT * FROM ") + lineView
                            + QStringLiteral(" WHERE FPeriod=? AND FGroup=? AND FNum=?"),
                        AisConnection(),
                        {NullToEmpty(head.Fields(QStringLiteral("FPeriod"))),
                         NullToEmpty(head.Fields(QStringLiteral("FGroup"))),
                         NullToEmpty(head.Fields(QStringLiteral("FNum")))}))
            throw vb::VbError(lines.LastError().Number, lines.LastError().Description);
        // Visiting the last row and coming back precedes the RecordCount read in setUpDevice.
        if (!lines.Eof()) {
            lines.MoveLast();
            lines.MoveFirst();
        }

        // The multi-line style is laid out only for raw output, whatever mode was asked for.
        if (style == MultiLine)
            mode = RawMode;   // never on the page printer

        // PrnBegin adds its own notices, so a failure here must not add a second one.
        failure.clear();
        if (!PrnBegin(mode, job, setupText, title, notices))
            throw vb::VbError(0, QString());

        // The style is checked after the job has begun; the failed handler then ends the raw job.
        const Style* chosen = findStyle(style);
        if (!chosen) {
            failure = QStringLiteral("指定的单据打印样式‘") + style + QStringLiteral("’不存在！");
            throw vb::VbError(0, QString());
        }
        Labels labels;
        labels.English = english;
        labels.Wide = chosen->Wide;
        Receipt receipt(setupText, *chosen, mode, labels, sign, title, job, head, lines, notices);
        receipt.setUpDevice();

        // COPIES is rounded half to even; 0 or a negative value prints nothing but still ends the
        // job.
        const int copies = SetupWholeNumber(setupText, QStringLiteral("COPIES"), 1);
        for (int copy = 1; copy <= copies; ++copy) {
            failure = QStringLiteral("打印") + title + QStringLiteral("明细数据失败！");
            copyStarted = true;
            receipt.printCopy();
        }

        head.Close();
        lines.Close();
        if (mode == RawMode) {
            // The receipt has reached the printer only when its job has ended well.
            if (job.raw && job.raw->IsOpen() && !job.raw->End()) {
                const QString why = job.raw->Error();
                job.raw.reset();
                if (failure.isEmpty())
                    failure = QStringLiteral("打印") + title + QStringLiteral("明细数据失败！");
                throw vb::VbError(PrnDeviceError, why);
            }
            // The handle is emptied before PrnEnd, so PrnEnd only performs its printer check and
            // ends nothing twice.
            job.raw.reset();
            PrnEnd(mode, job, notices);
        }
    } catch (const vb::VbError& e) {
        // A number of 0 shows a notice only when failure text is set, as for a missing bill or
        // style.
        failed(e.number() != 0, e.description());
    } catch (const db::Exception& e) {
        // A column missing from a view, a closed row set.
        failed(true, e.error.Description);
    }
}
