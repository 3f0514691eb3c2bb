/*
 * Prints one single-row bill as a page document. Each public routine fills a PageMember with its
 * view, its two failure texts, a title-word rule and a line painter, then hands it to runPage.
 * runPage opens the row by serial number and insists on exactly one row. It reads the three fonts
 * and checks for a printer and paper, then centres the company text and title word over the rule's
 * width and lets the painter draw the rest before ending the document. cashLines, cardPageHead and
 * cardPageFoot are the painters' shared pieces; every field read goes through pageField.
 */
#include "printing/singlebillpage.h"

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

#include <functional>

namespace {

// The rule's printed width in the header font is the width the title is centred across.
const QString PageRule = QString(44, QChar(0x2500));

// One bill kind for runPage. View is pasted into the SELECT, so it must be a plain table or view
// name. OpenFailure is the notice text until printing starts and PrintFailure after it. Word turns
// the row's FGroup into the title word, label and sign, and Lines draws everything below the
// title.
struct PageMember {
    QString View;
    QString OpenFailure;
    QString PrintFailure;
    std::function<BillWordRule(const QString& group)> Word;
    std::function<void(db::Recordset& rs, const BillWordRule& word, Columns& c, const PageFont& header,
                       const PageFont& body, const QString& footNote)>
        Lines;
};

// The field goes through NullToEmpty before use; pageFieldText is the same value as text.
vb::Variant pageField(db::Recordset& rs, const QString& name) { return NullToEmpty(rs.Fields(name)); }
QString pageFieldText(db::Recordset& rs, const QString& name) { return pageField(rs, name).toString(); }

// stage holds the text PrintFailure will report and moves with the work: open failure, then the
// row-count messages, then the print failure once drawing starts. started tells the catch whether
// a page document may be open.
void runPage(const PageMember& m, qint32 serialNum, const QString& setup, WorkResult& notices)
{
    print::PagePrinter& printer = print::Printer();
    const QString footNote = GetAisSet(QStringLiteral("FSalesPrintFootNote")).toString();
    const QString corp = GetAisSet(QStringLiteral("FSalesPrintCorp")).toString();
    QString stage = m.OpenFailure;
    bool started = false;
    db::Recordset rs;
    try {
        // Any open error leaves stage at OpenFailure and carries the recordset's error number and
        // text.
        if (!rs.Open(QStringLiteral("SELECT * FROM ") + m.View + QStringLiteral(" WHERE FSerialNum=?"),
                     AisConnection(), {serialNum}))
            throw vb::VbError(rs.LastError().Number, rs.LastError().Description);
        const qint64 count = rs.RecordCount();
        if (count == 0) {
            // An empty-description error only routes control to the catch, where stage supplies
            // the message.
            stage = QStringLiteral("该单不存在！");
            throw vb::VbError(0, QString());
        }
        // More than one row with this serial number is refused rather than printing the first one.
        if (count > 1) {
            stage = QStringLiteral("存在多个相同的单据");
            throw vb::VbError(0, QString());
        }
        const PageFont title = ReadPageFont(setup, "BT2", "BT3", 20);
        const PageFont header = ReadPageFont(setup, "YBT2", "YBT3", 12);
        const PageFont body = ReadPageFont(setup, "XJ2", "XJ3", 12);

        // A machine with no printer gets its own notice and title, not the print-failure box, and
        // nothing is drawn.
        if (print::PrinterCatalog::InstalledPrinters().isEmpty()) {
            rs.Close();
            notices.Fail(QStringLiteral("系统未安装打印机！"), QStringLiteral("设置打印机"), NoticeIcon::Information);
            return;
        }
        // On a failed paper setup the routine returns without adding a notice of its own.
        if (!PrnSetPaperFromSetup(setup, notices)) {
            rs.Close();
            return;
        }

        // The rule is measured while the header font is set, before the title font replaces it.
        // The centring therefore uses the header-font rule width.
        Columns c(printer);
        c.font(header);
        const double ruleWidth = printer.TextWidth(PageRule);
        stage = m.PrintFailure;
        started = true;

        c.font(title);
        const BillWordRule word = m.Word(pageFieldText(rs, QStringLiteral("FGroup")));
        const QString titleText = corp + word.Title;
        // A title wider than the rule would give a negative x, so it starts 2 mm in instead. For
        // example, a 6000-twip rule and a 4000-twip title give x = 1000.
        const double x = (ruleWidth - printer.TextWidth(titleText)) / 2;
        printer.CurrentX = x < 0 ? MmToTwips(2) : x;
        printer.Print(titleText);

        // The painter may switch fonts freely; nothing after it depends on the font in force.
        m.Lines(rs, word, c, header, body, footNote);

        QString why;
        // A failed end of document becomes a device error carrying the printer's reason, reported
        // under PrintFailure.
        if (!printer.EndDoc(&why))
            throw vb::VbError(PrnDeviceError, why);
        rs.Close();
    } catch (const vb::VbError& e) {
        // Cleanup runs for every thrown error. A document is ended only if drawing had started and
        // it is still open.
        if (rs.State() == db::adStateOpen)
            rs.Close();
        if (started && printer.DocumentOpen())
            printer.EndDoc();
        PrintFailure(stage, e.description(), notices);
    }
}

// The receipt and payment pages differ in their third line, the signature and the footnote.
void cashLines(db::Recordset& rs, const BillWordRule& word, Columns& c, const PageFont& header,
               const PageFont& body, const QString& footNote, bool receipt)
{
    // The bill number sits at column 71 and ends the first line. The counterpart line then follows
    // with the date again at column 71.
    c.font(header);
    c.at(71, QStringLiteral("单号：") + pageFieldText(rs, QStringLiteral("FGroup")) + QLatin1Char('-')
                 + pageFieldText(rs, QStringLiteral("FNum")),
         true);
    if (receipt) {
        // Card number and client name are cut to 10 and 43 code-page bytes so the date still fits
        // at column 71; the supplier gets 61 bytes on payments.
        c.at(3, QStringLiteral("卡号：") + LeftAnsiBytes(pageFieldText(rs, QStringLiteral("FCardNo")), 10), false);
        c.at(21, QStringLiteral("客户：") + LeftAnsiBytes(pageFieldText(rs, QStringLiteral("FClientName")), 43), false);
    } else {
        c.at(3, QStringLiteral("供应商：") + LeftAnsiBytes(pageFieldText(rs, QStringLiteral("FCustName")), 61), false);
    }
    c.at(71, QStringLiteral("日期：") + BillDateText(pageField(rs, QStringLiteral("FDate"))), true);
    c.at(1, PageRule, true);
    c.at(1, QString(), true);
    // The raw amount is multiplied by the word's sign. Both the figures and the capitals come from
    // the same amountText, so they always agree.
    const vb::Currency amount{AmountOf(pageField(rs, QStringLiteral("FAmount"))).raw * word.Sign};
    const QString amountText = PlainNumber(amount);
    c.at(2, word.Label + QStringLiteral("款金额：") + amountText, false);
    c.at(28, QStringLiteral("大写：") + MoneyToChinese(amountText), true);
    c.at(1, QString(), true);
    c.at(2, word.Label + QStringLiteral("款说明：") + pageFieldText(rs, QStringLiteral("FNote")), true);
    c.at(1, QString(), true);
    c.at(1, PageRule, true);
    c.font(body);
    c.at(2, QStringLiteral("制单人：") + pageFieldText(rs, QStringLiteral("F制单人")), false);
    c.at(28, QStringLiteral("时间：") + PrintTimeText(), true);
    if (receipt) {
        // Receipts draw a six-character signature line followed by the footnote; payments draw
        // seven characters and no footnote.
        c.at(68, QStringLiteral("签名：") + QString(6, QChar(0xFF3F)), true);
        c.at(2, footNote, false);
    } else {
        c.at(68, QStringLiteral("签名：") + QString(7, QChar(0xFF3F)), true);
    }
}

// The card bills' page: the date, the owner, card and bill line under its rule, and at the
// foot the maker, the time, the signature and the footnote.
void cardPageHead(db::Recordset& rs, Columns& c, const PageFont& header, const QString& dateColumn, qint32 serialNum)
{
    // The date column differs by bill kind, so the caller names it. The serial number printed is
    // the argument, not a field.
    c.font(header);
    c.at(72, QStringLiteral("日期：") + BillDateText(pageField(rs, dateColumn)), true);
    c.at(1,
         QStringLiteral(" 客户：") + pageFieldText(rs, QStringLiteral("FClientName")) + vb::Space(5)
             + QStringLiteral("卡号：") + pageFieldText(rs, QStringLiteral("FCardNo")) + vb::Space(3)
             + QStringLiteral("单号：") + pageFieldText(rs, QStringLiteral("FGroup")) + QLatin1Char('-')
             + pageFieldText(rs, QStringLiteral("FNum")) + vb::Space(3) + QStringLiteral("流水号：")
             + QString::number(serialNum),
         true);
    c.at(1, PageRule, true);
}

// makerColumn defaults to FUserName; the points and ticket pages pass F制单人 instead.
void cardPageFoot(db::Recordset& rs, Columns& c, const PageFont& body, const QString& footNote,
                  const QString& makerColumn = QStringLiteral("FUserName"))
{
    c.at(1, PageRule, true);
    c.font(body);
    c.at(2, QStringLiteral("制单人：") + pageFieldText(rs, makerColumn), false);
    c.at(28, QStringLiteral("时间：") + PrintTimeText(), true);
    c.at(68, QStringLiteral("签名：") + QString(7, QChar(0xFF3F)), true);
    c.at(2, footNote, false);
}

} // namespace

void PrintCardAddPage(qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    PageMember m;
    m.View = QStringLiteral("CardAdd");
    m.OpenFailure = QStringLiteral("打开会员卡充值表失败！");
    m.PrintFailure = QStringLiteral("打印会员卡充减单失败！");
    m.Word = CardAddWord;
    m.Lines = [serialNum](db::Recordset& rs, const BillWordRule&, Columns& c, const PageFont& header,
                          const PageFont& body, const QString& footNote) {
        // The balance after top-up is computed as FMoney plus FAddMoney, not read from the row.
        // Each amount's text is built once and reused for its capitals.
        const vb::Currency before = AmountOf(pageField(rs, QStringLiteral("FMoney")));
        const vb::Currency added = AmountOf(pageField(rs, QStringLiteral("FAddMoney")));
        const QString addedText = PlainNumber(added);
        const QString gatheringMoney = PlainNumber(AmountOf(pageField(rs, QStringLiteral("FGatheringMoney"))));
        const QString gathering = PlainNumber(AmountOf(pageField(rs, QStringLiteral("FGathering"))));
        cardPageHead(rs, c, header, QStringLiteral("FAddDate"), serialNum);
        c.at(2, QStringLiteral("卡类型：") + pageFieldText(rs, QStringLiteral("FCardType")), false);
        c.at(28, QStringLiteral("充值前余额：") + PlainNumber(before), false);
        c.at(54, QStringLiteral("充值后余额：") + PlainNumber(before + added), true);
        c.at(2, QStringLiteral("充值金额：") + addedText, false);
        c.at(28, QStringLiteral("大写：") + MoneyToChinese(addedText), true);
        c.at(2, QStringLiteral("实收金额：") + gatheringMoney, false);
        c.at(28, QStringLiteral("大写：") + MoneyToChinese(gatheringMoney), true);
        c.at(2, QStringLiteral("现金结算：") + gathering, false);
        c.at(28, QStringLiteral("大写：") + MoneyToChinese(gathering), true);
        cardPageFoot(rs, c, body, footNote);
    };
    runPage(m, serialNum, setupText, notices);
}

void PrintCardMarkPage(qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    PageMember m;
    m.View = QStringLiteral("CardMark");
    m.OpenFailure = QStringLiteral("打开会员卡积分表失败！");
    m.PrintFailure = QStringLiteral("打印会员卡积分单失败！");
    m.Word = CardMarkWord;
    m.Lines = [serialNum](db::Recordset& rs, const BillWordRule&, Columns& c, const PageFont& header,
                          const PageFont& body, const QString& footNote) {
        cardPageHead(rs, c, header, QStringLiteral("FDate"), serialNum);
        c.at(2, QStringLiteral("卡类型：") + pageFieldText(rs, QStringLiteral("FCardType")), false);
        c.at(28, QStringLiteral("消费金额：") + PlainNumber(AmountOf(pageField(rs, QStringLiteral("FConsume")))), true);
        // The points fields go to PlainNumber without AmountOf, unlike the money fields.
        c.at(2, QStringLiteral("本次积分：") + PlainNumber(pageField(rs, QStringLiteral("FMark"))), false);
        c.at(28, QStringLiteral("当前积分：") + PlainNumber(pageField(rs, QStringLiteral("FsumMark"))), true);
        cardPageFoot(rs, c, body, footNote, QStringLiteral("F制单人"));
    };
    runPage(m, serialNum, setupText, notices);
}

void PrintCardSendPage(qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    PageMember m;
    m.View = QStringLiteral("CardSend");
    m.OpenFailure = QStringLiteral("打开会员卡销售表失败！");
    m.PrintFailure = QStringLiteral("打印会员卡销售单失败！");
    m.Word = CardSendWord;
    m.Lines = [serialNum](db::Recordset& rs, const BillWordRule&, Columns& c, const PageFont& header,
                          const PageFont& body, const QString& footNote) {
        const QString price = PlainNumber(AmountOf(pageField(rs, QStringLiteral("FSnprc"))));
        const QString gathering = PlainNumber(AmountOf(pageField(rs, QStringLiteral("FGathering"))));
        // The card line shows a range from FCardNo to FEndCardNo. That is why this page draws its
        // own head instead of using cardPageHead.
        const QString cardRange = pageFieldText(rs, QStringLiteral("FCardNo")) + QStringLiteral(" - ")
                                  + pageFieldText(rs, QStringLiteral("FEndCardNo"));
        c.font(header);
        c.at(72, QStringLiteral("日期：") + BillDateText(pageField(rs, QStringLiteral("FAddDate"))), true);
        c.at(1,
             QStringLiteral(" 会员：") + pageFieldText(rs, QStringLiteral("FClientName")) + vb::Space(5)
                 + QStringLiteral("卡号：") + cardRange + vb::Space(3) + QStringLiteral("单号：")
                 + pageFieldText(rs, QStringLiteral("FGroup")) + QLatin1Char('-') + pageFieldText(rs, QStringLiteral("FNum"))
                 + vb::Space(3) + QStringLiteral("流水号：") + QString::number(serialNum),
             true);
        c.at(1, PageRule, true);
        c.at(2, QStringLiteral("卡类型：") + pageFieldText(rs, QStringLiteral("FCardType")), false);
        c.at(28, QStringLiteral("张数：") + pageFieldText(rs, QStringLiteral("FCount")), false);
        c.at(54, QStringLiteral("有效期：") + BillDateText(pageField(rs, QStringLiteral("FEndDate"))), true);
        c.at(2, QStringLiteral("充值金额：") + PlainNumber(AmountOf(pageField(rs, QStringLiteral("FMoney")))), true);
        c.at(2, QStringLiteral("销售金额：") + price, false);
        c.at(28, QStringLiteral("大写：") + MoneyToChinese(price), true);
        c.at(2, QStringLiteral("现金结算：") + gathering, false);
        c.at(28, QStringLiteral("大写：") + MoneyToChinese(gathering), true);
        c.at(1, PageRule, true);
        // The closing lines match cardPageFoot with the FUserName maker column.
        c.font(body);
        c.at(2, QStringLiteral("制单人：") + pageFieldText(rs, QStringLiteral("FUserName")), false);
        c.at(28, QStringLiteral("时间：") + PrintTimeText(), true);
        c.at(68, QStringLiteral("签名：") + QString(7, QChar(0xFF3F)), true);
        c.at(2, footNote, false);
    };
    runPage(m, serialNum, setupText, notices);
}

void PrintGatherPage(qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    PageMember m;
    m.View = QStringLiteral("Gathering");
    m.OpenFailure = QStringLiteral("打开应收帐款表失败！");
    m.PrintFailure = QStringLiteral("打印收款单失败！");
    m.Word = GatherWord;
    m.Lines = [](db::Recordset& rs, const BillWordRule& word, Columns& c, const PageFont& header,
                 const PageFont& body, const QString& footNote) {
        // The receipt and payment pages use the same painter; only the receipt flag and the
        // table's word rule differ.
        cashLines(rs, word, c, header, body, footNote, true);
    };
    runPage(m, serialNum, setupText, notices);
}

void PrintPaymentPage(qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    PageMember m;
    m.View = QStringLiteral("Payment");
    m.OpenFailure = QStringLiteral("打开应付帐款表失败！");
    m.PrintFailure = QStringLiteral("打印付款单失败！");
    m.Word = PaymentWord;
    m.Lines = [](db::Recordset& rs, const BillWordRule& word, Columns& c, const PageFont& header,
                 const PageFont& body, const QString& footNote) {
        cashLines(rs, word, c, header, body, footNote, false);
    };
    runPage(m, serialNum, setupText, notices);
}

void PrintGLBillPage(const QString& billType, qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    // Only the exact text 支出单 selects the expense captions; any other billType prints as other
    // income.
    const bool expense = billType == QStringLiteral("支出单");
    PageMember m;
    m.View = GLBillSource(billType);
    m.OpenFailure = expense ? QStringLiteral("打开费用支出单表失败！") : QStringLiteral("打开其他收入单表失败！");
    m.PrintFailure = expense ? QStringLiteral("打印费用支出单失败！") : QStringLiteral("打印其他收入单失败！");
    // The title word comes from billType alone, and the row's FGroup is ignored.
    m.Word = [billType](const QString&) { return GLBillWord(billType); };
    m.Lines = [expense](db::Recordset& rs, const BillWordRule& word, Columns& c, const PageFont& header,
                        const PageFont& body, const QString& footNote) {
        c.font(header);
        c.at(71, QStringLiteral("单号：") + pageFieldText(rs, QStringLiteral("FGroup")) + QLatin1Char('-')
                     + pageFieldText(rs, QStringLiteral("FNum")),
             true);
        c.at(3, (expense ? QStringLiteral("服务商：") : QStringLiteral("客户："))
                    + LeftAnsiBytes(pageFieldText(rs, QStringLiteral("FClientName")), 60),
             false);
        c.at(71, QStringLiteral("日期：") + BillDateText(pageField(rs, QStringLiteral("FDate"))), true);
        c.at(1, PageRule, true);
        c.at(1, QString(), true);
        const vb::Currency amount = AmountOf(pageField(rs, QStringLiteral("FAmount")));
        const vb::Currency cash = AmountOf(pageField(rs, QStringLiteral("FGathering")));
        // The part left on account is the amount less the absolute cash part, and it prints only
        // when positive. For example, amount 500 with cash −200 leaves 300, while amount 100 with
        // cash 150 gives −50 and prints 0.
        const vb::Currency left{amount.raw - (cash.raw < 0 ? -cash.raw : cash.raw)};
        c.at(2, word.Label + QStringLiteral("金额：") + PlainNumber(amount), false);
        c.at(28, QStringLiteral("大写：") + MoneyToChinese(PlainNumber(amount)), true);
        c.at(2, QStringLiteral("现金结算：") + PlainNumber(cash), false);
        c.at(28, QStringLiteral("挂帐：") + PlainNumber(left.raw > 0 ? left : vb::Currency{}), true);
        c.at(2, word.Label + QStringLiteral("类型：") + pageFieldText(rs, QStringLiteral("FType")), false);
        c.at(28, QStringLiteral("部门：") + pageFieldText(rs, QStringLiteral("FDeptName")), true);
        c.at(2, QStringLiteral("备注：") + pageFieldText(rs, QStringLiteral("FNote")), true);
        c.at(1, PageRule, true);
        c.font(body);
        c.at(2, QStringLiteral("制单人：") + pageFieldText(rs, QStringLiteral("F制单人")), false);
        c.at(28, QStringLiteral("经办人：") + pageFieldText(rs, QStringLiteral("F经办人")), false);
        c.at(50, QStringLiteral("时间：") + PrintTimeText(), true);
        c.at(68, QStringLiteral("签名：") + QString(7, QChar(0xFF3F)), true);
        c.at(2, footNote, false);
    };
    runPage(m, serialNum, setupText, notices);
}

void PrintFilmPage(qint32 serialNum, const QString& setupText, WorkResult& notices)
{
    PageMember m;
    m.View = QStringLiteral("FilmSales");
    m.OpenFailure = QStringLiteral("打开售票单表失败！");
    m.PrintFailure = QStringLiteral("打印售票单失败！");
    m.Word = FilmWord;
    m.Lines = [serialNum](db::Recordset& rs, const BillWordRule& word, Columns& c, const PageFont& header,
                          const PageFont& body, const QString& footNote) {
        cardPageHead(rs, c, header, QStringLiteral("FDate"), serialNum);
        // two items a line
        const auto lines = FilmBillLines(rs, word);
        // Even items go to column 2 and odd items to column 40. A line ends after each odd item or
        // after the last item. With three items, item 0 and item 1 share a line and item 2 ends
        // the next one.
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool second = i % 2 == 1;
            c.at(second ? 40 : 2, lines[i].first + lines[i].second, second || i + 1 == lines.size());
        }
        cardPageFoot(rs, c, body, footNote, QStringLiteral("F制单人"));
    };
    runPage(m, serialNum, setupText, notices);
}
