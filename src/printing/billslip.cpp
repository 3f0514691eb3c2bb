/*
 * Prints a single-row bill as a roll slip, either on the page printer (mode "P") or as raw lines
 * (mode "L"). Each public routine fills a SlipMember with its view, its failure texts, its
 * title-word rule, its column names, its party text and its body, and then hands it to runSlip.
 * runSlip reads the row, begins the job, prints the shared heading and footer around the member's
 * body once per copy, and ends the job. Every failure is reported through `notices`, using
 * whichever failure text was current when the error was thrown.
 */
#include "printing/billslip.h"

#include "core/aissettings.h"
#include "core/chinesemoney.h"
#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/billtext.h"
#include "printing/printsetup.h"
#include "printing/prnjob.h"

#include <cmath>
#include <functional>

namespace {

// The raw slip's width is the byte length of this rule, 30. The footnote and the note pieces are
// sized from it. On the page printer, the slip width is its text width in the header font.
const QString Rule = QStringLiteral("------------------------------");
const QString CRLF = QStringLiteral("\r\n");

// What a member of the frame prints of its bill.
struct SlipMember {
    // A table name or a parenthesised subquery, placed straight after FROM in runSlip's SELECT.
    QString View;
    // The failure text reported when anything fails before the first copy starts: opening the view
    // or beginning the job.
    QString OpenFailure;
    // The failure text reported from the first copy onward, including when the raw job fails to
    // end.
    QString PrintFailure;
    // Turns the row's FGroup into the title, the sign and the label. GLBill ignores the group and
    // uses its bill type instead.
    std::function<BillWordRule(const QString& group)> Word;
    QString OperatorColumn;
    QString DateColumn;
    // The text printed before the right-aligned "单字号:" on the party line.
    std::function<QString(db::Recordset& rs, const BillWordRule& word)> Party;
    // Prints the body lines through `line` (left offset, line end) and `text` (any offset and
    // flag). A member whose body closes with its own rule says so in RuleAfterBody.
    std::function<void(db::Recordset& rs, const BillWordRule& word,
                       const std::function<void(const QString&)>& line,
                       const std::function<void(const QString&, double, const QString&)>& text)>
        Body;
    bool RuleAfterBody = true;
};

// Null fields become empty values, so the text and amount helpers never receive a null from here.
vb::Variant slipField(db::Recordset& rs, const QString& name) { return NullToEmpty(rs.Fields(name)); }
QString slipFieldText(db::Recordset& rs, const QString& name) { return slipField(rs, name).toString(); }

// The device mode is compared case-sensitively here, so only an upper-case "P" or "L" passes this
// check.
void runSlip(const SlipMember& m, qint32 serialNum, const QString& setup, const QString& mode,
             WorkResult& notices)
{
    if (mode != QStringLiteral("P") && mode != QStringLiteral("L")) {
        PrintFailure(QStringLiteral("指定打印模式不存在！"), QString(), notices);
        return;
    }
    // From here on, `page` chooses between page-printer calls and raw PrnText and PrnWrite output
    // at every step.
    const bool page = mode == QStringLiteral("P");
    print::PagePrinter& printer = print::Printer();

    // `failure` holds the text that the catch reports. It moves from OpenFailure, to "该单不存在！" or
    // the print failure, as the steps go on.
    QString failure = m.OpenFailure;
    // Set only when a copy has begun. The catch then knows whether a page document may be left
    // open.
    bool started = false;
    PrnJob job;
    db::Recordset rs;
    try {
        // Each font reads its name (default 宋体) and its size from the setup text. The sizes
        // default to 10 for the title and 8 for the header and the body.
        const SetupFont title = ReadSetupFont(setup, "BT2", "BT3", 10);
        const SetupFont header = ReadSetupFont(setup, "YBT2", "YBT3", 8);
        const SetupFont body = ReadSetupFont(setup, "XJ2", "XJ3", 8);

        if (!rs.Open(QStringLiteral("SELECT * FROM ") + m.View + QStringLiteral(" WHERE FSerialNum=?"),
                     AisConnection(), {serialNum}))
            throw vb::VbError(rs.LastError().Number, rs.LastError().Description);
        // An open query with no row means the serial number matches no bill. The error number is
        // 0, so the report comes only from the failure text set here.
        if (rs.Eof()) {
            failure = QStringLiteral("该单不存在！");
            throw vb::VbError(0, QString());
        }
        // PrnBegin receives `notices` itself. A failure thrown here is reported with OpenFailure
        // and an empty description.
        if (!PrnBegin(mode, job, setup, QString(), notices))
            throw vb::VbError(0, QString());

        const double left = SetupNumber(setup, QStringLiteral("L"), 1);
        const double top = SetupNumber(setup, QStringLiteral("T"), 0);
        // A raw slip is 30 columns wide. A page slip uses the rule's width in printer units,
        // measured in the header font. For example, a rule 2400 units wide makes width 2400.
        double width = 30;
        if (page) {
            printer.FontName = header.Name;
            printer.FontSize = header.Size;
            width = std::round(printer.TextWidth(Rule));
        }
        // The copy count comes from COPIES, with a default of 1. A count below 1 skips the loop,
        // so the job is begun and ended with nothing printed.
        const int copies = SetupWholeNumber(setup, QStringLiteral("COPIES"), 1);

        // `line` always prints at the left margin and ends the line. `text` lets the body choose
        // the offset and the flag, so it can continue an open line at offset 0.
        auto line = [&](const QString& text) { PrnText(mode, job, text, left, QStringLiteral("LF")); };
        auto text = [&](const QString& t, double offset, const QString& flag) {
            PrnText(mode, job, t, offset, flag);
        };

        for (int copy = 1; copy <= copies; ++copy) {
            failure = m.PrintFailure;
            started = true;
            // Every copy rereads the first and only row, so the member callbacks always see the
            // same fields.
            rs.MoveFirst();
            const BillWordRule word = m.Word(slipFieldText(rs, QStringLiteral("FGroup")));

            PrnMove(mode, job, QStringLiteral("FORWARD"), top, notices);
            PrnFont(mode, job, title.Name, title.Size, false, false);
            PrintSlipHeading(mode, job, GetAisSet(QStringLiteral("FSalesPrintCorp")).toString() + word.Title, width,
                             left, notices);

            PrnFont(mode, job, header.Name, header.Size, false, false);
            // The operator text is padded with mode "L" to 15, whatever the device. The date that
            // follows at offset 0 continues the same line before the line end.
            text(PrnAlignLeft(QStringLiteral("L"), QStringLiteral("操作员:") + slipFieldText(rs, m.OperatorColumn), 15),
                 left, QString());
            text(PrnAlignLeft(mode, QStringLiteral("日期:") + BillDateText(slipField(rs, m.DateColumn)), qint32(width)),
                 0, QStringLiteral("LF"));
            PrnMove(mode, job, QStringLiteral("FORWARD"), 1, notices);
            const QString party = m.Party(rs, word);
            // The page printer measures the party in printer units, while raw mode counts ANSI
            // bytes. For example, on a raw slip a party of 12 bytes leaves the number
            // right-aligned in 30 − 12 = 18.
            const double partyWidth = page ? printer.TextWidth(party) : AnsiByteLen(party);
            const QString number = QStringLiteral("单字号:") + slipFieldText(rs, QStringLiteral("FGroup"))
                                   + QLatin1Char('-') + slipFieldText(rs, QStringLiteral("FNum"));
            line(party + PrnAlignRight(mode, number, qint32(std::lround(width - partyWidth))));
            line(Rule);

            PrnFont(mode, job, body.Name, body.Size, false, false);
            m.Body(rs, word, line, text);
            // Members with RuleAfterBody false go straight from their last body line to the print
            // time.
            if (m.RuleAfterBody)
                line(Rule);

            PrnFont(mode, job, header.Name, header.Size, false, false);
            line(QStringLiteral("打印时间:") + PrintTimeText());
            text(QString(), 0, QStringLiteral("LF"));
            // The footnote is cut into pieces of at most 30 ANSI bytes. NextAnsiPiece always
            // returns at least one character, so the loop ends.
            QString foot = GetAisSet(QStringLiteral("FSalesPrintFootNote")).toString();
            while (!foot.isEmpty()) {
                const QString piece = NextAnsiPiece(foot, AnsiByteLen(Rule));
                foot = foot.mid(piece.size());
                line(piece);
            }
            text(QString(), 0, QStringLiteral("LF"));

            // A page copy is its own printer document, ended here. A failed end is thrown with
            // PrnDeviceError and the print-failure text.
            if (page) {
                QString why;
                if (!printer.EndDoc(&why))
                    throw vb::VbError(PrnDeviceError, why);
            } else {
                // Each raw copy is followed by KHS + 1 line ends, with KHS defaulting to 2 and a
                // negative value counted as 0. For example, KHS 2 gives 3 CRLFs and KHS −5 gives
                // 1.
                const int k = SetupWholeNumber(setup, QStringLiteral("KHS"), 2);
                text(CRLF.repeated(std::max(k, 0) + 1), 0, QString());
            }
        }

        // The raw job is ended only after every copy has been written. Until then, all copies
        // share one job.
        rs.Close();
        if (!page) {
            // The slip has reached the printer only when its job has ended well.
            if (job.raw && !job.raw->End()) {
                const QString why = job.raw->Error();
                // The raw job is released before the throw, so the catch's PrnEnd does not see it
                // again.
                job.raw.reset();
                throw vb::VbError(PrnDeviceError, why);
            }
            job.raw.reset();
            PrnEnd(mode, job, notices);
        }
    } catch (const vb::VbError& e) {
        // The recordset may be closed already: for example, when the raw job fails to end after
        // rs.Close().
        if (rs.State() == db::adStateOpen)
            rs.Close();
        // This ends a page document that a failed copy left open. A failure before the first copy
        // never touches the printer.
        if (started && page && printer.DocumentOpen())
            printer.EndDoc();
        // The report is skipped only when both the failure text and the error number are empty.
        if (!failure.isEmpty() || e.number() != 0)
            PrintFailure(failure, e.description(), notices);
        // In raw mode, PrnEnd runs on the failure path as well as on the success path.
        if (!page)
            PrnEnd(mode, job, notices);
    }
}

// ---- the members ----------------------------------------------------------------------------

QString cardParty(db::Recordset& rs, const BillWordRule&)
{
    // Shared by the card, points, count-card and ticket slips. The party is the card number after
    // the label "会员卡:".
    return QStringLiteral("会员卡:") + slipFieldText(rs, QStringLiteral("FCardNo"));
}

// The note after its label, in pieces of the rule's width less the label's 10 bytes, the
// later pieces indented under the first.
void noteLines(db::Recordset& rs, const QString& label, const std::function<void(const QString&)>& line,
               const std::function<void(const QString&, double, const QString&)>& text)
{
    text(label, 0, QString());
    // The label's line is still open: text() at offset 0 continues it.
    QString note = vb::Trim(slipFieldText(rs, QStringLiteral("FNote")));
    if (note.isEmpty()) {
        text(QString(), 0, QStringLiteral("LF"));
        return;
    }
    bool first = true;
    while (!note.isEmpty()) {
        // Each piece takes at most 20 ANSI bytes, which is 30 minus the label's 10. For example, a
        // 45-byte ASCII note splits into 20, 20 and 5 bytes. The first piece ends the label's
        // line, and the other two print on their own lines after 10 spaces.
        const QString piece = NextAnsiPiece(note, AnsiByteLen(Rule) - 10);
        note = note.mid(piece.size());
        if (first)
            text(piece, 0, QStringLiteral("LF"));
        else
            line(vb::Space(10) + piece);
        first = false;
    }
}

// Amount, capitals and the note of receipts and payments.
void cashBody(db::Recordset& rs, const BillWordRule& word, const std::function<void(const QString&)>& line,
              const std::function<void(const QString&, double, const QString&)>& text)
{
    // The stored amount is multiplied by the word's sign. With GatherWord's "收款单" (sign −1), an
    // FAmount of −100.00 prints as 100.00, and the capitals are made from that same text.
    const vb::Currency amount = vb::Currency{AmountOf(slipField(rs, QStringLiteral("FAmount"))).raw * word.Sign};
    const QString amountText = PlainNumber(amount);
    line(word.Label + QStringLiteral("款金额：￥") + amountText);
    line(QStringLiteral("    大写：") + MoneyToChinese(amountText));
    noteLines(rs, word.Label + QStringLiteral("款说明："), line, text);
}

} // namespace

void PrintCardAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString&,
                      WorkResult& notices)
{
    SlipMember m;
    m.View = QStringLiteral("CardAdd");
    m.OpenFailure = QStringLiteral("打开会员卡充值表失败！");
    m.PrintFailure = QStringLiteral("打印会员卡充减单失败！");
    m.Word = CardAddWord;
    m.OperatorColumn = QStringLiteral("FUserName");
    m.DateColumn = QStringLiteral("FAddDate");
    m.Party = cardParty;
    // The word rule is unused here, so a reducing bill prints its FAddMoney without any sign
    // change.
    m.Body = [](db::Recordset& rs, const BillWordRule&, const auto& line, const auto&) {
        const vb::Currency before = AmountOf(slipField(rs, QStringLiteral("FMoney")));
        const vb::Currency added = AmountOf(slipField(rs, QStringLiteral("FAddMoney")));
        line(QStringLiteral("卡类型：") + slipFieldText(rs, QStringLiteral("FCardType")));
        line(QStringLiteral("充值前余额：￥") + PlainNumber(before));
        // The balance after is computed here rather than read: for example, FMoney 50 plus
        // FAddMoney 20 prints 70.
        line(QStringLiteral("充值后余额：￥") + PlainNumber(before + added));
        line(QStringLiteral("充值金额：  ￥") + PlainNumber(added));
        line(QStringLiteral("实收金额：  ￥") + PlainNumber(AmountOf(slipField(rs, QStringLiteral("FGatheringMoney")))));
        line(QStringLiteral("现金结算：  ￥") + PlainNumber(AmountOf(slipField(rs, QStringLiteral("FGathering")))));
    };
    runSlip(m, serialNum, setupText, deviceMode, notices);
}

void PrintCardMarkSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString&,
                       WorkResult& notices)
{
    SlipMember m;
    m.View = QStringLiteral("CardMark");
    m.OpenFailure = QStringLiteral("打开会员卡积分表失败！");
    m.PrintFailure = QStringLiteral("打印会员卡积分单失败！");
    m.Word = CardMarkWord;
    m.OperatorColumn = QStringLiteral("F制单人");
    m.DateColumn = QStringLiteral("FDate");
    m.Party = cardParty;
    m.Body = [](db::Recordset& rs, const BillWordRule&, const auto& line, const auto&) {
        line(QStringLiteral("卡类型：") + slipFieldText(rs, QStringLiteral("FCardType")));
        line(QStringLiteral("消费金额：￥") + PlainNumber(AmountOf(slipField(rs, QStringLiteral("FConsume")))));
        // The points go through the Variant form of PlainNumber, so they print as plain numbers,
        // not as currency. Null points print "0".
        line(QStringLiteral("本次积分：") + PlainNumber(slipField(rs, QStringLiteral("FMark"))));
        line(QStringLiteral("当前积分：") + PlainNumber(slipField(rs, QStringLiteral("FsumMark"))));
    };
    runSlip(m, serialNum, setupText, deviceMode, notices);
}

void PrintCardSendSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString&,
                      WorkResult& notices)
{
    SlipMember m;
    m.View = QStringLiteral("CardSend");
    m.OpenFailure = QStringLiteral("打开会员卡销售表失败！");
    m.PrintFailure = QStringLiteral("打印会员卡销售单失败！");
    m.Word = CardSendWord;
    m.OperatorColumn = QStringLiteral("FUserName");
    m.DateColumn = QStringLiteral("FAddDate");
    m.Party = cardParty;
    m.Body = [](db::Recordset& rs, const BillWordRule&, const auto& line, const auto&) {
        line(QStringLiteral("卡类型：") + slipFieldText(rs, QStringLiteral("FCardType")));
        line(QStringLiteral("充值金额：￥") + PlainNumber(AmountOf(slipField(rs, QStringLiteral("FMoney")))));
        line(QStringLiteral("销售金额：￥") + PlainNumber(AmountOf(slipField(rs, QStringLiteral("FSnprc")))));
        line(QStringLiteral("现金结算：￥") + PlainNumber(AmountOf(slipField(rs, QStringLiteral("FGathering")))));
    };
    runSlip(m, serialNum, setupText, deviceMode, notices);
}

void PrintGatherSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString&,
                      WorkResult& notices)
{
    SlipMember m;
    m.View = QStringLiteral("Gathering");
    m.OpenFailure = QStringLiteral("打开应收帐款表失败！");
    m.PrintFailure = QStringLiteral("打印收款单失败！");
    m.Word = GatherWord;
    m.OperatorColumn = QStringLiteral("F制单人");
    m.DateColumn = QStringLiteral("FDate");
    m.Party = [](db::Recordset& rs, const BillWordRule&) {
        // A stored-value receipt names the card instead of the client, matching GatherWord's
        // "卡收款单" title for the same group.
        if (slipFieldText(rs, QStringLiteral("FGroup")) == QStringLiteral("储值卡"))
            return QStringLiteral("会员卡:") + slipFieldText(rs, QStringLiteral("FCardNo"));
        return QStringLiteral("客户号:") + slipFieldText(rs, QStringLiteral("FClientNo"));
    };
    m.Body = cashBody;
    runSlip(m, serialNum, setupText, deviceMode, notices);
}

void PrintPaymentSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString&,
                      WorkResult& notices)
{
    SlipMember m;
    m.View = QStringLiteral("Payment");
    m.OpenFailure = QStringLiteral("打开应付帐款表失败！");
    m.PrintFailure = QStringLiteral("打印付款单失败！");
    m.Word = PaymentWord;
    m.OperatorColumn = QStringLiteral("F制单人");
    m.DateColumn = QStringLiteral("FDate");
    m.Party = [](db::Recordset& rs, const BillWordRule&) {
        return QStringLiteral("供应商:") + slipFieldText(rs, QStringLiteral("FCustNo"));
    };
    m.Body = cashBody;
    runSlip(m, serialNum, setupText, deviceMode, notices);
}

void PrintCardCntAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString&,
                      WorkResult& notices)
{
    SlipMember m;
    m.View = QStringLiteral("CardCntAdd");
    m.OpenFailure = QStringLiteral("打开会员卡充值表失败！");
    m.PrintFailure = QStringLiteral("打印会员卡充次单失败！");
    m.Word = CardCntAddWord;
    m.OperatorColumn = QStringLiteral("FUserName");
    m.DateColumn = QStringLiteral("FDate");
    m.Party = cardParty;
    // The body draws its own rule between the count and the amounts. With this flag false, no
    // second rule follows the settled amount.
    m.RuleAfterBody = false;
    m.Body = [](db::Recordset& rs, const BillWordRule&, const auto& line, const auto&) {
        line(QStringLiteral("商品编码：") + slipFieldText(rs, QStringLiteral("FIncode")));
        line(QStringLiteral("商品名称：") + slipFieldText(rs, QStringLiteral("FName")));
        line(QStringLiteral("使用次数：") + PlainNumber(slipField(rs, QStringLiteral("FQty"))));
        line(Rule);
        // AmountText2to4 prints between two and four decimals.
        line(QStringLiteral("应收金额：￥") + AmountText2to4(slipField(rs, QStringLiteral("FGatheringMoney"))));
        line(QStringLiteral("结算金额：￥") + AmountText2to4(slipField(rs, QStringLiteral("FGathering"))));
    };
    runSlip(m, serialNum, setupText, deviceMode, notices);
}

void PrintGLBillSlip(const QString& billType, qint32 serialNum, const QString& setupText, const QString& deviceMode,
                     const QString&, WorkResult& notices)
{
    // Only the exact type "支出单" counts as an expense. Any other bill type prints as other income.
    const bool expense = billType == QStringLiteral("支出单");
    SlipMember m;
    m.View = GLBillSource(billType);
    m.OpenFailure = expense ? QStringLiteral("打开费用支出单表失败！") : QStringLiteral("打开其他收入单表失败！");
    m.PrintFailure = expense ? QStringLiteral("打印费用支出单失败！") : QStringLiteral("打印其他收入单失败！");
    // The word comes from the bill type and ignores the row's FGroup.
    m.Word = [billType](const QString&) { return GLBillWord(billType); };
    m.OperatorColumn = QStringLiteral("F制单人");
    m.DateColumn = QStringLiteral("FDate");
    m.Party = [expense](db::Recordset& rs, const BillWordRule&) {
        return (expense ? QStringLiteral("服务商:") : QStringLiteral("客户号:")) + slipFieldText(rs, QStringLiteral("FClientNo"));
    };
    m.Body = [](db::Recordset& rs, const BillWordRule& word, const auto& line, const auto& text) {
        const vb::Currency amount = AmountOf(slipField(rs, QStringLiteral("FAmount")));
        const vb::Currency cash = AmountOf(slipField(rs, QStringLiteral("FGathering")));
        // The part on account is the amount less the absolute cash part. For example, 500 with
        // cash −200 gives 300. With cash 600 it gives −100, which prints as 0.
        const vb::Currency left{amount.raw - (cash.raw < 0 ? -cash.raw : cash.raw)};
        line(word.Label + QStringLiteral("类型：") + slipFieldText(rs, QStringLiteral("FType")));
        line(QStringLiteral("部门：") + slipFieldText(rs, QStringLiteral("FDeptName")));
        line(word.Label + QStringLiteral("金额：￥") + PlainNumber(amount));
        line(QStringLiteral("    大写：") + MoneyToChinese(PlainNumber(amount)));
        line(QStringLiteral("现金结算：￥") + PlainNumber(cash));
        line(QStringLiteral("挂帐金额：￥") + PlainNumber(left.raw > 0 ? left : vb::Currency{}));
        line(QStringLiteral("经办人：") + slipFieldText(rs, QStringLiteral("F经办人")));
        noteLines(rs, QStringLiteral("备    注："), line, text);
    };
    runSlip(m, serialNum, setupText, deviceMode, notices);
}

void PrintFilmSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString&,
                   WorkResult& notices)
{
    SlipMember m;
    m.View = QStringLiteral("FilmSales");
    m.OpenFailure = QStringLiteral("打开售票单表失败！");
    m.PrintFailure = QStringLiteral("打印售票单失败！");
    m.Word = FilmWord;
    m.OperatorColumn = QStringLiteral("F制单人");
    m.DateColumn = QStringLiteral("FDate");
    m.Party = cardParty;
    m.Body = [](db::Recordset& rs, const BillWordRule& word, const auto& line, const auto&) {
        // The lines come in FilmBillLines' order, and each label and value are joined without
        // padding.
        for (const auto& [label, value] : FilmBillLines(rs, word))
            line(label + value);
    };
    runSlip(m, serialNum, setupText, deviceMode, notices);
}
