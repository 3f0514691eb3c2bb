/*
 * Prints one stock or sale bill as paged text. PrintBillPage finds the bill's kind, opens its
 * header record by serial number and its goods lines by period, group and number, and works out
 * the page count from the lines-per-page setting. After checking for a printer and setting the
 * paper, it prints each page: title, header items, column headings, goods lines, a subtotal or
 * final total, the footer and the signatures, and ends the print document after every page.
 * `stage` always holds the message for the step under way, and the catch block closes what is open
 * before reporting that message.
 */
#include "printing/billpage.h"

#include "bills/billkinds.h"
#include "core/aissettings.h"
#include "core/chinesemoney.h"
#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/print/pageprinter.h"
#include "platform/print/rawprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/billtext.h"
#include "printing/pagecolumns.h"
#include "printing/printsetup.h"
#include "printing/prnjob.h"
#include "printing/prnsetpaper.h"

#include <cmath>
#include <vector>

namespace {

// A kind of the catalogue that has a printed page.
const BillKind* findKind(const QString& billName)
{
    // A kind without a page title counts as not printable, and the caller then raises an
    // invalid-call error.
    const BillKind* k = BillKinds::Find(billName);
    return k && !k->PageTitle.isEmpty() ? k : nullptr;
}

// The rule's byte length also places the bill number, so the two rules move that number by their
// width difference.
const QString StockRule = QStringLiteral(" ") + QString(47, QChar(0x2500));
// A sale bill with a discount rate per line has a discount column beyond the others.
const QString DiscountRule = QStringLiteral(" ") + QString(51, QChar(0x2500));

// The headings are space-padded to fixed widths; goodsLine puts its cells at the byte columns that
// follow them.
const char* const StockHeading =
    "  商品编码  商品名称                   计量单位     单价          数量          金额           ";
const char* const CountHeading =
    "  商品编码  商品名称                   计量单位     成本价        盈亏数量      金额           ";
const char* const PriceHeading =
    "  商品编码  商品名称                   计量单位  数量       原加权价   新加权价   调价金额     ";

vb::Variant col(db::Recordset& rs, const QString& name) { return NullToEmpty(rs.Fields(name)); }
QString colText(db::Recordset& rs, const char* name) { return col(rs, QString::fromUtf8(name)).toString(); }

// Multiplies the raw Currency value by the sign, so a sign of -1 turns 12.50 into -12.50.
vb::Currency signedAmount(const vb::Variant& v, int sign) { return vb::Currency{AmountOf(v).raw * sign}; }

// An amount cell: "0.00##", read back, two decimals right-aligned in `width` columns.
QString cell(vb::Currency amount, int width)
{
    const QString text = vb::Format(vb::Variant(amount), QStringLiteral("0.00##"));
    return FormatFixed(vb::Val(text), width, QStringLiteral("F"));
}

// The last page of a sale bill: the amount received with its capitals and the bill's
// discount, then the card's points and balance, or the cash.
void saleSummary(Columns& c, print::PagePrinter& printer, db::Recordset& head, int sign)
{
    // Picks the receipt caption for a positive sign and the refund caption otherwise.
    const QString w = sign > 0 ? QStringLiteral("收") : QStringLiteral("退");
    const vb::Currency received = signedAmount(col(head, QStringLiteral("FIamt")), sign);
    const vb::Variant rate = col(head, QStringLiteral("FRebateRate"));
    const double r = rate.toDouble();
    // The bill discount appears only when the rate is neither -1 nor 100: a rate of 95 prints
    // "95折", and 100 prints nothing.
    c.at(3,
         QStringLiteral("实") + w + QStringLiteral("大写：￥") + MoneyToChinese(PlainNumber(received))
             + QStringLiteral("    折扣：") + (r != -1 && r != 100 ? PlainNumber(rate) + QStringLiteral("折") : QString()),
         false);
    // Starting at the width of 68 spaces puts the received amount at the same place as the total
    // printed in PrintBillPage.
    printer.CurrentX = printer.TextWidth(vb::Space(68));
    printer.Print(QStringLiteral("实") + w + QStringLiteral("金额：") + cell(received, 13));

    auto money = [](vb::Currency v) { return vb::Format(vb::Variant(v), QStringLiteral("0.00##")); };
    const vb::Currency cash = signedAmount(col(head, QStringLiteral("FCashGathering")), sign);
    const QString cashCaption = sign > 0 ? QStringLiteral("现金收款：") : QStringLiteral("现金退款：");
    // Card details print only when the card number is not blank after trimming; otherwise only
    // cash is shown.
    if (!vb::Trim(colText(head, "FCardNo")).isEmpty()) {
        const vb::Currency added = AmountOf(col(head, QStringLiteral("FAddMark")));
        // Accumulated points are the stored sum plus this bill's points, e.g. 120 + 15 → 135.
        const vb::Currency total = AmountOf(col(head, QStringLiteral("FSumMark"))) + added;
        c.at(3, QStringLiteral("本次积分：") + PlainNumber(added), false);
        c.at(26, QStringLiteral("累计积分：") + PlainNumber(total), false);
        const vb::Currency byCard = AmountOf(col(head, QStringLiteral("FCardGathering")));
        c.at(3, (sign > 0 ? QStringLiteral("刷卡金额：￥") : QStringLiteral("充卡金额：￥"))
                    + money(vb::Currency{byCard.raw * sign}),
             false);
        // The card balance is FCardMoney minus this bill's card payment, without the sign: 500 -
        // 80 → 420.
        c.at(26, QStringLiteral("卡余额：￥") + money(AmountOf(col(head, QStringLiteral("FCardMoney"))) - byCard), false);
        // The cash cell stays blank when the cash amount is zero.
        c.at(50, cash.raw != 0 ? cashCaption + QStringLiteral("￥") + money(cash) + QStringLiteral("  ") : QString(),
             false);
    } else {
        c.at(3, cashCaption + QStringLiteral("￥") + money(cash), true);
    }
}

} // namespace

void PrintBillPage(const QString& billName, qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    print::PagePrinter& printer = print::Printer();
    const BillKind* kind = findKind(billName);
    const QString kindName = kind ? kind->BillType : QString();
    // `stage` is the message reported if anything throws, and each step sets it before it starts.
    QString stage = QStringLiteral("打开") + kindName + QStringLiteral("表失败！");
    bool started = false;
    db::Recordset head;
    db::Recordset lines;
    try {
        // A setting of zero or below clamps to 0, which prints all lines on a single page.
        const int perPage = std::max(0, int(GetAisSet(QStringLiteral("FSalesPrintNum")).toDouble()));
        if (!kind)
            throw vb::VbError(vb::vbErrInvalidCall, QStringLiteral("单据“%1”不能打印").arg(billName));
        const QString kindText = kind->BillType;
        if (!head.Open(QStringLiteral("SELECT * FROM ") + kind->HeaderView
                           + QStringLiteral(" WHERE FSerialNum=?"),
                       AisConnection(), {serialNum}))
            throw vb::VbError(head.LastError().Number, head.LastError().Description);
        if (head.Eof()) {
            stage = QStringLiteral("该单不存在！");
            // Error 0 with no text only jumps to the catch block, which reports `stage` ("bill not
            // found").
            throw vb::VbError(0, QString());
        }
        stage = QStringLiteral("打开") + kindText + QStringLiteral("明细表失败！");
        if (!lines.Open(QStringLiteral("SELECT * FROM ") + kind->LineView
                            + QStringLiteral(" WHERE FPeriod=? AND FGroup=? AND FNum=?"),
                        AisConnection(),
                        {col(head, QStringLiteral("FPeriod")), col(head, QStringLiteral("FGroup")),
                         col(head, QStringLiteral("FNum"))}))
            throw vb::VbError(lines.LastError().Number, lines.LastError().Description);
        const qint64 lineCount = lines.RecordCount();
        // Pages are lineCount / perPage rounded up, and at least 1: 25 lines at 10 per page gives
        // (25 + 9) / 10 = 3; 0 lines gives 1.
        const int pages = perPage > 0 ? int(std::max<qint64>(1, (lineCount + perPage - 1) / perPage)) : 1;

        const PageFont title = ReadPageFont(setupText, "BT2", "BT3", 20);
        const PageFont header = ReadPageFont(setupText, "YBT2", "YBT3", 12);
        const PageFont body = ReadPageFont(setupText, "XJ2", "XJ3", 12);

        // These early returns bypass the catch block, so they close both recordsets themselves.
        if (print::PrinterCatalog::InstalledPrinters().isEmpty()) {
            head.Close();
            lines.Close();
            notices.Fail(QStringLiteral("系统未安装打印机！"), QStringLiteral("设置打印机"), NoticeIcon::Information);
            return;
        }
        if (!PrnSetPaperFromSetup(setupText, notices)) {
            head.Close();
            lines.Close();
            return;
        }

        const bool sale = kindText == QStringLiteral("销货单");
        // A sale whose FRebateOption has a raw value of 10000 gets the per-line discount column
        // and the wider rule.
        const bool lineDiscounts = sale && AmountOf(col(head, QStringLiteral("FRebateOption"))).raw == 10000;
        const QString Rule = lineDiscounts ? DiscountRule : StockRule;
        Columns c(printer);
        c.font(header);
        const double ruleWidth = printer.TextWidth(Rule);
        const QString group = colText(head, "FGroup");
        // The sign starts from the kind's direction. A stock change bill overrides it by group:
        // the two incoming groups give +1, the two outgoing groups give -1, and any other group
        // keeps the direction.
        int sign = kind->Direction;
        if (kindText == QStringLiteral("库存变动单")) {
            if (group == QStringLiteral("借入") || group == QStringLiteral("还入"))
                sign = 1;
            else if (group == QStringLiteral("借出") || group == QStringLiteral("还出"))
                sign = -1;
        }
        const bool priceChange = kindText == QStringLiteral("调价单");
        const bool atCost = kindText == QStringLiteral("调拨单") || kindText == QStringLiteral("领料单")
                            || kindText == QStringLiteral("盘点单");
        // Transfer, requisition and stocktake bills take their amounts from FInIamt; every other
        // kind uses FIamt.
        const QString amountColumn = atCost ? QStringLiteral("FInIamt") : QStringLiteral("FIamt");
        const QString footNote = GetAisSet(QStringLiteral("FSalesPrintFootNote")).toString();

        // Set only after setup succeeds, so the catch block ends a print document only for
        // failures during printing.
        started = true;
        bool lastPage = false;
        for (int page = 1; page <= pages; ++page) {
            stage = QStringLiteral("读取") + kindText + QStringLiteral("表失败！");
            // Title.
            c.font(title);
            const QString titleText = kind->PageTitle;
            // Centres the title over the rule. A title wider than the rule starts 2 mm from the
            // left instead.
            const double x = (ruleWidth - printer.TextWidth(titleText)) / 2;
            printer.CurrentX = x < 0 ? MmToTwips(2) : x;
            printer.Print(kindText == QStringLiteral("库存变动单")
                              ? titleText + QStringLiteral("（") + group + QStringLiteral("）")
                              : titleText);

            // Bill number, header items, date.
            c.font(header);
            const QString number = QStringLiteral("单号：") + group + QLatin1Char('-') + colText(head, "FNum");
            // Right-aligns the bill number to the rule: its column is the rule's byte length minus
            // the number's byte length minus 3.
            c.at(AnsiByteLen(Rule) - AnsiByteLen(number) - 3, number, true);
            auto item = [&](int column, const char* caption, const char* field, int bytes) {
                // Each value is cut to a byte budget by LeftAnsiBytes, so a two-byte character is
                // never split.
                c.at(column, QString::fromUtf8(caption) + LeftAnsiBytes(colText(head, field), bytes), false);
            };
            if (kindText == QStringLiteral("调拨单")) {
                item(3, "调出仓：", "FStorageName", 22);
                item(35, "调入仓：", "FStorageName2", 22);
            } else if (kindText == QStringLiteral("库存变动单")) {
                item(3, "仓库：", "FStorageName", 22);
                item(35, "往来单位：", "FCACorp", 30);
            } else if (kindText == QStringLiteral("领料单")) {
                item(3, "领料仓：", "FStorageName", 22);
                item(35, "部门：", "FDeptName", 30);
            } else if (kindText == QStringLiteral("盘点单")) {
                item(3, "盘点仓：", "FStorageName", 22);
            } else if (kindText == QStringLiteral("入库单")) {
                item(3, "仓库：", "FStorageName", 22);
                item(35, "部门：", "FDeptName", 30);
            } else if (kindText == QStringLiteral("进货单")) {
                item(3, "进货仓：", "FStorageName", 22);
                item(35, "供应商：", "FCustName", 30);
            } else if (sale) {
                item(3, "仓库：", "FStorageName", 16);
                item(27, "卡号：", "FCardNo", 10);
                item(45, "客户：", "FClientName", 19);
            }
            c.at(76, QStringLiteral("日期：") + BillDateText(col(head, QStringLiteral("FDate"))), true);

            c.at(1, Rule, true);
            c.at(1, QString::fromUtf8(priceChange ? PriceHeading
                                                  : kindText == QStringLiteral("盘点单") ? CountHeading
                                                                                          : StockHeading)
                        + (lineDiscounts ? QStringLiteral("折扣") : QString()),
                 true);
            c.at(1, Rule, true);

            // Goods lines.
            vb::Currency subtotal{};
            // Prints the current line record, adds its amount to the page subtotal and moves to
            // the next record. While a line is read, `stage` holds the detail-table message, and
            // afterwards it goes back to the bill-table message.
            auto goodsLine = [&] {
                stage = QStringLiteral("读取") + kindText + QStringLiteral("明细表失败！");
                c.at(3, colText(lines, "FIncode"), false);
                c.at(13, LeftAnsiBytes(colText(lines, "FName"), 25), false);
                c.at(40, colText(lines, "FUnit"), false);
                // A sale line's amount is its price × quantity: its lines have no amount column.
                vb::Currency amount = sale ? vb::Currency{} : signedAmount(col(lines, amountColumn), sign);
                if (sale) {
                    const vb::Currency price = AmountOf(col(lines, QStringLiteral("FSnprcOriginal")));
                    const double qty = col(lines, QStringLiteral("FQty")).toDouble() * sign;
                    // The quantity carries the sign, so a price of 2.50 and a quantity of 4 gives
                    // 10.00, or -10.00 when the sign is -1.
                    amount = price.times(qty);
                    c.at(53, cell(price, 12), false);
                    c.at(67, cell(vb::Currency::fromDouble(qty), 12), false);
                    c.at(80, cell(amount, 12), !lineDiscounts);
                    if (lineDiscounts) {
                        const vb::Variant rate = col(lines, QStringLiteral("FRebateRate"));
                        // A rate of -1 leaves the cell blank; any other rate prints with "%".
                        c.at(95, rate.toDouble() == -1 ? QString() : vb::Trim(PlainNumber(rate) + QLatin1Char('%')),
                             true);
                    }
                } else if (priceChange) {
                    c.at(49, cell(signedAmount(col(lines, QStringLiteral("FQty")), sign), 10), false);
                    c.at(60, cell(AmountOf(col(lines, QStringLiteral("FAvgInprc0"))), 10), false);
                    c.at(71, cell(AmountOf(col(lines, QStringLiteral("FAvgInprc"))), 10), false);
                    // The price-change amount is the signed value of the FIamt column.
                    c.at(81, cell(amount, 11), true);
                } else {
                    c.at(53, cell(AmountOf(col(lines, QStringLiteral("FInprc"))), 12), false);
                    c.at(67, cell(signedAmount(col(lines, QStringLiteral("FQty")), sign), 12), false);
                    c.at(80, cell(amount, 12), true);
                }
                subtotal = subtotal + amount;
                lines.MoveNext();
                stage = QStringLiteral("读取") + kindText + QStringLiteral("表失败！");
            };
            // Every slot is filled, and a slot with no line left prints an empty row, so each page
            // shows perPage rows.
            if (perPage > 0) {
                for (int slot = 0; slot < perPage; ++slot) {
                    if (lines.Eof()) {
                        lastPage = true;
                        c.at(1, QString(), true);
                    } else {
                        goodsLine();
                    }
                }
                // Marks the last page even when the lines end exactly on its last slot: with 20
                // lines at 10 per page, page 2 fills every slot and then hits Eof.
                if (lines.Eof())
                    lastPage = true;
            } else {
                while (!lines.Eof())
                    goodsLine();
                lastPage = true;
            }
            c.at(1, Rule, true);

            // Totals.
            if (lastPage)
                subtotal = signedAmount(col(head, sale ? QStringLiteral("FSamt") : amountColumn), sign);
            const QString subtotalText = vb::Format(vb::Variant(subtotal), QStringLiteral("0.00##"));
            c.at(3, (lastPage ? QStringLiteral("合计") : QStringLiteral("小计")) + QStringLiteral("大写：￥")
                        + MoneyToChinese(subtotalText),
                 false);
            printer.CurrentX = printer.TextWidth(vb::Space(68));
            printer.Print((lastPage ? QStringLiteral("合计金额") : QStringLiteral("小计")) + QLatin1Char(':')
                          + cell(subtotal, 13));
            if (lastPage && sale)
                saleSummary(c, printer, head, sign);
            if (lastPage && kindText == QStringLiteral("进货单")) {
                const QString paid = vb::Format(vb::Variant(signedAmount(col(head, QStringLiteral("FPayment")), sign)),
                                                QStringLiteral("0.00##"));
                c.at(3, (sign > 0 ? QStringLiteral("付款金额：￥") : QStringLiteral("收款金额：￥")) + paid, false);
                c.at(37, QStringLiteral("大写：￥") + MoneyToChinese(paid), true);
            }

            // Footer.
            c.at(3, QStringLiteral("打印时间：") + PrintTimeText(), false);
            c.at(69, QStringLiteral("页码："), false);
            // The page number prints in the body face, then the face goes back to the header face
            // for the rule.
            printer.FontName = body.Name;
            printer.Print(QStringLiteral("%1/%2").arg(page).arg(pages));
            printer.FontName = header.Name;
            c.at(1, Rule, true);

            // Signatures: captions in the header face, values in the body face, both at the
            // body size.
            struct Sign {
                int column;
                QString caption;
                const char* field;
            };
            std::vector<Sign> signs;
            const QString person = kind->PagePerson;
            if (sale) {
                c.font(body);
                c.at(3, footNote, false);
                // A sale prints the configured foot note in the body font before its only
                // signature.
                signs = {{69, QStringLiteral("制单人："), "F制单人"}};
            } else if (kindText == QStringLiteral("调价单")) {
                signs = {{3, QStringLiteral("审核人："), "F审核人"}, {26, QStringLiteral("制单人："), "F制单人"}};
            } else if (kindText == QStringLiteral("盘点单")) {
                signs = {{3, person, "FEmployee"}, {26, QStringLiteral("审核人："), "F审核人"},
                         {49, QStringLiteral("制单人："), "F制单人"}};
            } else if (kindText == QStringLiteral("领料单")) {
                signs = {{3, person, "FEmployee"}, {26, QStringLiteral("发货人："), "F发货人"},
                         {49, QStringLiteral("审核人："), "F审核人"}, {72, QStringLiteral("制单人："), "F制单人"}};
            } else {
                // The default signatures; a purchase bill takes its first person from F业务员 instead
                // of FEmployee, and the caption comes from the kind's PagePerson.
                signs = {{3, person, kindText == QStringLiteral("进货单") ? "F业务员" : "FEmployee"},
                         {26, QStringLiteral("发货人："), "F发货人"}, {49, QStringLiteral("收货人："), "F收货人"},
                         {72, QStringLiteral("制单人："), "F制单人"}};
            }
            for (std::size_t i = 0; i < signs.size(); ++i) {
                // The face is set again on each pass because printing the value switches FontName
                // to the body face.
                c.font({header.Name, body.Size});
                c.at(signs[i].column, signs[i].caption, false);
                printer.FontName = body.Name;
                printer.Print(colText(head, signs[i].field), i + 1 == signs.size());
            }
            c.font(body);
            printer.Print(QStringLiteral(" "));

            QString why;
            // Each page ends its own print document. A failure to end it becomes a PrnDeviceError
            // carrying the reason text.
            if (!printer.EndDoc(&why))
                throw vb::VbError(PrnDeviceError, why);
        }
        head.Close();
        lines.Close();
    } catch (const vb::VbError& e) {
        // Closes only the recordsets that are open, so failures before either one opened are
        // handled the same way.
        if (head.State() == db::adStateOpen)
            head.Close();
        if (lines.State() == db::adStateOpen)
            lines.Close();
        // Ends a document that a failure left open in the middle of a page, before the failure is
        // reported.
        if (started && printer.DocumentOpen())
            printer.EndDoc();
        PrintFailure(stage, e.description(), notices);
    }
}
