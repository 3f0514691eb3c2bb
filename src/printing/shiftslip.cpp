/*
 * Prints the shift handover slip (交班单) from the current record of an open row of shift totals,
 * once per copy set in the setup text. Output goes to the page printer in mode "P" and to a raw
 * text job in any other mode. PrintJB reads fonts, margins and copies from the setup text, takes
 * its widths from styleOf, and writes each copy as heading, operator and time range, the gathering
 * figures, the float and cash settlement, and signature lines. Narrow styles stack every figure on
 * a line of its own; wide styles pair figures in two columns. Failures the catch receives are
 * reported through PrintFailure into `notices`.
 */
#include "printing/shiftslip.h"

#include "core/aissettings.h"
#include "core/chinesemoney.h"
#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/billtext.h"
#include "printing/printsetup.h"
#include "printing/prnjob.h"

#include <cmath>

namespace {

// The layout constants of a paper style.
struct SlipStyle {
    // Character count of the dashed rule; in raw mode it is also the width passed to the heading.
    int Rule;
    // Column heading printed under the first rule, already padded with blanks.
    QString Header;
    // True when figures print two to a line (120mm and the fallback style).
    bool Wide;
    int Line;     // width of an amount line (narrow) or of a column (wide)
    int Amount;   // width the amount is right-aligned in
};

// Names must match exactly, case included; any other style gets the 68-wide two-column layout.
SlipStyle styleOf(const QString& style)
{
    const QString blanks = QStringLiteral(" ");
    if (style == QStringLiteral("58mm"))
        return {30, blanks.repeated(10) + QStringLiteral("收款情况") + blanks.repeated(12), false, 30, 13};
    if (style == QStringLiteral("75mm"))
        return {40, blanks.repeated(15) + QStringLiteral("收款情况") + blanks.repeated(17), false, 40, 23};
    if (style == QStringLiteral("120mm"))
        return {54, QStringLiteral("收款情况") + blanks.repeated(19) + QStringLiteral("汇总数据") + blanks.repeated(19), true,
                25, 3};
    // Two 34-byte columns fill the 68-byte rule exactly.
    return {68, QStringLiteral("收款情况") + blanks.repeated(31) + QStringLiteral("汇总数据"), true, 34, 12};
}

// Alignment of the slip always counts bytes.
const QString Bytes = QStringLiteral("L");

// padTo pads on the right and rightIn on the left, both to `width` bytes, through the shared print
// routines.
QString padTo(const QString& text, int width) { return PrnAlignLeft(Bytes, text, width); }
QString rightIn(const QString& text, int width) { return PrnAlignRight(Bytes, text, width); }

// A date and time column as "yyyy-mm-dd hh:mm"; "" for Null or no date.
QString shiftTime(const vb::Variant& value)
{
    // Date values format directly; a string is converted only when it is non-empty and reads as a
    // date.
    if (value.isDate())
        return vb::Format(value, QStringLiteral("yyyy-mm-dd hh:mm"));
    if (value.isString() && !value.toString().isEmpty() && vb::IsDate(value))
        return vb::Format(vb::Variant(vb::CDate(value)), QStringLiteral("yyyy-mm-dd hh:mm"));
    // Null gives an empty string; any other value, such as a string that is not a date, prints as
    // its own text.
    return value.isNull() ? QString() : value.toString();
}

// A window label as the slip prints it: without its last character, then ":".
QString slipLabel(const QString& caption) { return caption.left(caption.size() - 1) + QLatin1Char(':'); }

} // namespace

// Only the current record of `row` is read and the row is never moved. The goods and services
// labels pass through slipLabel before printing.
void PrintJB(const QString& setupText, const QString& mode, const QString& style, db::Recordset& row,
             const QString& goodsLabel, const QString& servicesLabel, WorkResult& notices)
{
    // The comparison ignores case, so "p" also selects the page printer; every other mode takes
    // the raw text path.
    const bool page = mode.compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0;
    print::PagePrinter& printer = print::Printer();
    const SetupFont heading = ReadSetupFont(setupText, "BT2", "BT3", 10);
    const SetupFont header = ReadSetupFont(setupText, "YBT2", "YBT3", 8);
    const SetupFont body = ReadSetupFont(setupText, "XJ2", "XJ3", 8);
    const QString title = QStringLiteral("交班单");

    // A closed or exhausted recordset reports 无交班记录！ before any job is begun.
    if (row.State() != db::adStateOpen || row.Eof()) {
        PrintFailure(QStringLiteral("无交班记录！"), QString(), notices);
        return;
    }
    PrnJob job;
    if (!PrnBegin(mode, job, setupText, title, notices))
        return;

    // The left margin defaults to 1 and the top margin to 0 when the setup text lacks L or T.
    const double left = SetupNumber(setupText, QStringLiteral("L"), 1);
    const double top = SetupNumber(setupText, QStringLiteral("T"), 0);
    const SlipStyle s = styleOf(style);
    const QString rule = QString(s.Rule, QLatin1Char('-'));
    double width = s.Rule;
    if (page) {
        printer.FontName = header.Name;
        printer.FontSize = header.Size;
        // In page mode the rule's printed width in the header font replaces its character count,
        // so the heading is laid out against the same width the rules take.
        width = std::round(printer.TextWidth(rule));
    }
    // Copies default to 1. A count of 0 or less skips the loop, so page mode prints nothing while
    // raw mode still ends its job.
    const int copies = SetupWholeNumber(setupText, QStringLiteral("COPIES"), 1);
    const QString failure = QStringLiteral("打印") + title + QStringLiteral("失败！");

    // These helpers differ only by offset and flag: "LF" ends the line, an opening piece starts at
    // the left margin, and continuing and closing pieces carry on at offset 0.
    const auto text = [&](const QString& t, double offset, const QString& flag) { PrnText(mode, job, t, offset, flag); };
    const auto line = [&](const QString& t) { text(t, left, QStringLiteral("LF")); };
    const auto opening = [&](const QString& t) { text(t, left, QString()); };
    const auto continuing = [&](const QString& t) { text(t, 0, QString()); };
    const auto closing = [&](const QString& t) { text(t, 0, QStringLiteral("LF")); };
    // A Null column becomes empty before AmountText2to4 formats it.
    const auto amount = [&](const char* column) {
        return AmountText2to4(NullToEmpty(row.Fields(QString::fromUtf8(column))));
    };
    // One figure: its label with the amount right-aligned after it.
    const auto figure = [&](const QString& label, const char* column) { return label + rightIn(amount(column), s.Amount); };
    // leftColumn pads the figure on the right to the column width. rightColumn adds five blanks
    // and right-aligns the whole, so its amount ends five bytes before the column edge.
    const auto leftColumn = [&](const QString& label, const char* column) { return padTo(figure(label, column), s.Line); };
    const auto rightColumn = [&](const QString& label, const char* column) {
        return rightIn(figure(label, column) + QStringLiteral("     "), s.Line);
    };
    // A header piece is a blank, then label and value cut to `w` bytes and padded to exactly `w`,
    // so a long operator name is clipped instead of shifting the times.
    const auto headerPiece = [&](const QString& label, const QString& value, int w) {
        return QLatin1Char(' ') + padTo(LeftAnsiBytes(label + value, w), w);
    };

    try {
        for (int copy = 1; copy <= copies; ++copy) {
            PrnMove(mode, job, QStringLiteral("FORWARD"), top, notices);
            PrnFont(mode, job, heading.Name, heading.Size, false, false);
            PrintSlipHeading(mode, job, GetAisSet(QStringLiteral("FSalesPrintCorp")).toString() + title, width, left,
                             notices);

            PrnFont(mode, job, header.Name, header.Size, false, false);
            const QString op = headerPiece(QStringLiteral("操作员:"), NullToEmpty(row.Fields(QStringLiteral("FEmpName"))).toString(), 16);
            const QString from = headerPiece(QStringLiteral("开始时间:"), shiftTime(NullToEmpty(row.Fields(QStringLiteral("FBeginDate")))), 25);
            const QString to = headerPiece(QStringLiteral("结束时间:"), shiftTime(NullToEmpty(row.Fields(QStringLiteral("FEndDate")))), 25);
            if (s.Wide) {
                opening(op);
                continuing(from);
                closing(to);
            } else {
                line(op);
                line(from);
                line(to);
            }
            line(rule);
            // Wide styles close the heading with a second rule; narrow ones go straight to the
            // figures.
            line(s.Header);
            if (s.Wide)
                line(rule);

            PrnFont(mode, job, body.Name, body.Size, false, false);
            if (s.Wide) {
                struct Row {
                    const char* LeftLabel;
                    const char* LeftColumn;
                    QString RightLabel;
                    const char* RightColumn;
                };
                const Row rows[] = {
                    {"应收款金额:", "FYS_JE", QStringLiteral("      其它:"), "FQTGathering"},
                    {"其中　现金:", "FCashGathering", QStringLiteral("      挂帐:"), "FJZGathering"},
                    {"　　信用卡:", "FXYGathering", QStringLiteral("      抹零:"), "抹零"},
                    {"　　　支票:", "FZPGathering", QStringLiteral("  折扣金额:"), "折扣金额"},
                    {"　　　免单:", "FQDGathering", QString(), nullptr},
                    {"　　储值卡:", "FCardGathering", slipLabel(goodsLabel), "库存商品汇总金额"},
                    {"　　现金券:", "FJQGathering", slipLabel(servicesLabel), "服务项目汇总金额"},
                };
                int n = 0;
                for (const Row& r : rows) {
                    opening(leftColumn(QString::fromUtf8(r.LeftLabel), r.LeftColumn));
                    // The 免单 row has no right figure; s.Line blanks stand in so the line still
                    // ends with LF.
                    closing(r.RightColumn ? rightColumn(r.RightLabel, r.RightColumn) : QString(s.Line, QLatin1Char(' ')));
                    // A forward move of 1 follows each of the first six rows but not the seventh.
                    if (++n <= 6)
                        PrnMove(mode, job, QStringLiteral("FORWARD"), 1, notices);
                }
            } else {
                // Narrow styles print eleven figures one per line in this order, then a blank line
                // and the summary block.
                const char* const rows[][2] = {
                    {"应收款金额:", "FYS_JE"},   {"其中  现金:", "FCashGathering"}, {"    信用卡:", "FXYGathering"},
                    {"    储值卡:", "FCardGathering"}, {"    现金券:", "FJQGathering"}, {"      支票:", "FZPGathering"},
                    {"      免单:", "FQDGathering"}, {"      其它:", "FQTGathering"}, {"      挂帐:", "FJZGathering"},
                    {"      抹零:", "抹零"},        {"  折扣金额:", "折扣金额"},
                };
                for (const auto& r : rows)
                    line(leftColumn(QString::fromUtf8(r[0]), r[1]));
                text(QString(), left, QStringLiteral("LF"));
                // Of the two narrow styles only 58mm has a 30-wide rule, so the title is indented
                // 10 blanks there and 15 for 75mm.
                line(QString(s.Rule == 30 ? 10 : 15, QLatin1Char(' ')) + QStringLiteral("汇总情况"));
                line(leftColumn(slipLabel(goodsLabel), "库存商品汇总金额"));
                line(leftColumn(slipLabel(servicesLabel), "服务项目汇总金额"));
            }
            text(QString(), 0, QStringLiteral("LF"));

            PrnFont(mode, job, header.Name, header.Size, false, false);
            line(rule);
            // The float and the cash settlement print in the bold header font between two rules;
            // normal weight returns before the closing rule.
            PrnFont(mode, job, header.Name, header.Size, true, false);
            PrnMove(mode, job, QStringLiteral("FORWARD"), 1, notices);
            if (s.Wide) {
                opening(leftColumn(QStringLiteral("　备用金:"), "备用金"));
                closing(rightColumn(QStringLiteral("现金结算金额:"), "FCashJS_JE"));
            } else {
                line(leftColumn(QStringLiteral("      备用金:"), "备用金"));
                line(leftColumn(QStringLiteral("现金结算金额:"), "FCashJS_JE"));
            }
            PrnFont(mode, job, header.Name, header.Size, false, false);
            line(rule);
            PrnMove(mode, job, QStringLiteral("FORWARD"), 1, notices);
            if (s.Wide) {
                opening(padTo(LeftAnsiBytes(QStringLiteral("收银签字:"), 36), 36));
                closing(padTo(LeftAnsiBytes(QStringLiteral("审核签字:"), 32), 32));
            } else {
                line(padTo(LeftAnsiBytes(QStringLiteral("收银签字:"), 25), 25));
                text(QString(), left, QStringLiteral("LF"));
                line(padTo(LeftAnsiBytes(QStringLiteral("审核签字:"), 25), 25));
            }
            text(QString(), 0, QStringLiteral("LF"));

            // In page mode each copy is a document of its own; an EndDoc failure becomes a device
            // error and stops the remaining copies.
            if (page) {
                QString why;
                if (!printer.EndDoc(&why))
                    throw vb::VbError(PrnDeviceError, why);
            } else {
                // Raw copies end with KHS plus one line ends, where KHS defaults to 2 and a
                // negative value counts as 0; with the default that is three CR LF pairs.
                const int k = SetupWholeNumber(setupText, QStringLiteral("KHS"), 2);
                text(QStringLiteral("\r\n").repeated(std::max(k, 0) + 1), 0, QString());
            }
        }
        if (!page) {
            // The slip has reached the printer only when its job has ended well.
            if (job.raw && !job.raw->End()) {
                // The reason is taken before the job is dropped, because it comes from the job
                // itself.
                const QString why = job.raw->Error();
                job.raw.reset();
                throw vb::VbError(PrnDeviceError, why);
            }
            job.raw.reset();
            PrnEnd(mode, job, notices);
        }
    } catch (const std::exception& e) {
        // The reason comes from a VB runtime error, a database error or the exception's own text,
        // checked in that order.
        QString why;
        if (const auto* vbError = dynamic_cast<const vb::VbError*>(&e))
            why = vbError->description();
        else if (const auto* dbError = dynamic_cast<const db::Exception*>(&e))
            why = dbError->error.Description;
        else
            why = QString::fromUtf8(e.what());
        // An unfinished page goes nowhere; a raw job is ended with what it holds.
        if (page && printer.DocumentOpen())
            printer.KillDoc();
        // The notice carries the title, as in 打印交班单失败！, together with the reason.
        PrintFailure(failure, why, notices);
        if (!page)
            PrnEnd(mode, job, notices);
    }
}
