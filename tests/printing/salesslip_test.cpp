// The sale receipt: whole raw jobs against golden files for every style, language and bill
// direction; the rules of its pieces, rows, totals and settings line by line; paging on the
// recording page printer; and its failures.
#include "billfixture.h"

#include "core/globals.h"
#include "printing/salesslip.h"
#include "printing/ui/printjobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

using namespace testing_support;

namespace salesslip_t {

const QString ToPrinter = QStringLiteral("PRN=小票");
const QString Raw = QStringLiteral("L");
const QString CrLf = QStringLiteral("\r\n");
const QString Rule32 = QString(32, QLatin1Char('-'));
const QByteArray JobStart = QByteArray("\x1b@\x1cS\x02\x02\x1b!\x01", 9);
const QByteArray TitleOn = QByteArray("\x1b!\x10\x1c!\x08", 6);
const QByteArray TitleOff = QByteArray("\x1b!\x01\x1c!\x00", 6);

// The print time in a receipt, so that a golden file does not depend on the clock.
QByteArray maskPrintTime(const QByteArray& bytes)
{
    QString text = vb::StrConvToUnicode(bytes);
    static const QRegularExpression time(
        QStringLiteral("(打印:|打印时间:|Time:|PrintTime:)\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    text.replace(time, QStringLiteral("\\1yy-mm-dd hh:mm"));
    return vb::StrConvFromUnicode(text);
}

// The folder of the expected receipts is given from the test program's folder.
QString goldenPath(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" SHOPDESK_GOLDEN_DIR "/") + name;
}

// A line of a saved sale as the sale window stores it (quantities and amounts with the bill's
// direction).
struct SaleLine {
    const char* Code;
    double Qty;
    double Price;    // before the discount
    double Amount;   // after the discount
    double Rate;     // -1: no rate
};

class SalesSlipTest : public BillPrintTest {
protected:
    void SetUp() override
    {
        BillPrintTest::SetUp();
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES "
                            "('G01', '可乐', '瓶', 1), ('G02', '进口特级初榨橄榄油礼盒装', '盒', 1), "
                            "('G03', 'Tea', 'kg', 1), ('G04', '', '个', 1)"));
    }

    // A sale of the word 销 (or a return of 退销) with its payments; `sign` -1 stores a return.
    void addSale(int serial, const QString& group, const QString& num, const QString& cardNo, double amount,
                 double cash, double card, double change, double rate, const std::vector<SaleLine>& lines,
                 int sign = 1)
    {
        exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, F制单人, FCardNo, "
                            "FCardMoney, FIamt, FCashGathering, FCardGathering, FGiveChange, FRebateRate, FAddMark, "
                            "FSumMark) VALUES (?, 202403, ?, ?, '2024-03-05 10:00:00', '张三', ?, 100, ?, ?, ?, ?, ?, "
                            "?, 300)"),
             {serial, group, num, cardNo, amount * sign, cash * sign, card * sign, change * sign, rate,
              cardNo.isEmpty() ? 0 : 12 * sign});
        for (const SaleLine& l : lines)
            exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, "
                                "FSnprcOriginal, FSnprc, FIamt, FRebateRate) VALUES (1, 202403, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {group, num, QString::fromUtf8(l.Code), l.Qty * sign, l.Price, l.Price, l.Amount * sign, l.Rate});
    }

    // The sale and the return of the golden files: a discounted line, a long name, a line
    // without a name, a card payment with points, cash and change.
    void addGoldenBills()
    {
        const std::vector<SaleLine> lines = {{"G01", 2, 5, 9, 90}, {"G02", 1, 30, 30, -1}, {"G03", 1.5, 3.2, 4.8, 100},
                                             {"G04", 1, 1.25, 1.25, -1}};
        addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QStringLiteral("A0001"), 45.05, 30, 20, 4.95, 95,
                lines);
        addSale(2, QStringLiteral("退销"), QStringLiteral("0002"), QStringLiteral("A0001"), 45.05, 25.05, 20, 0, 95,
                lines, -1);
    }

    QByteArray printed(const QString& billName, int serial, const QString& setup, const QString& style,
                       const QString& mode = Raw)
    {
        clearReceipt();
        PrintSalesSlip(billName, QString::number(serial), ToPrinter + CrLf + setup, vb::Variant::null(), mode, style);
        return receiptBytes();
    }

    QStringList printedLines(const QString& billName, int serial, const QString& setup, const QString& style)
    {
        const QString text = vb::StrConvToUnicode(printed(billName, serial, setup, style));
        return text.split(CrLf);
    }

    // The lines after the heading (and its rule, but in the multi-line style) up to the rule
    // of the totals.
    QStringList rowLines(const QStringList& lines, const QString& rule, bool ruleAfterHeading = true)
    {
        qsizetype first = lines.indexOf(rule) + 1;   // the heading
        if (ruleAfterHeading)
            ++first;
        const qsizetype last = lines.indexOf(rule, first + 1);
        return lines.mid(first + 1, last - first - 1);
    }
};

TEST_F(SalesSlipTest, WholeReceiptsMatchTheirGoldenFiles)
{
    setCorpAndFootNote(QStringLiteral("星光超市"), QStringLiteral("谢谢惠顾\r\n欢迎再来"));
    addGoldenBills();
    const bool update = qEnvironmentVariableIsSet("SHOPDESK_UPDATE_GOLDEN");
    struct Case {
        const char* Style;
        const char* File;
    };
    const Case styles[] = {{"58mm", "58mm"}, {"58mm(单品多行打印)", "58mm-multiline"}, {"75mm", "75mm"}, {"120mm", "120mm"}};
    for (const Case& style : styles) {
        for (const bool english : {false, true}) {
            for (const bool back : {false, true}) {
                const QString name = QStringLiteral("salesslip-%1-%2-%3.prn")
                                         .arg(QString::fromUtf8(style.File), english ? "en" : "zh",
                                              back ? "return" : "sale");
                const QByteArray bytes = maskPrintTime(printed(
                    back ? QStringLiteral("销售退货单") : QStringLiteral("会员结帐单"), back ? 2 : 1,
                    english ? QStringLiteral("语言=English") : QString(), QString::fromUtf8(style.Style)));
                if (update) {
                    QFile out(goldenPath(name));
                    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                    out.write(bytes);
                    continue;
                }
                EXPECT_EQ(bytes, PrinterRig::readFile(goldenPath(name))) << name.toStdString();
            }
        }
    }
    EXPECT_TRUE(Boxes().boxes().empty());
}

TEST_F(SalesSlipTest, TitleInPiecesCentredInDoubleHeight)
{
    setCorpAndFootNote(QString(15, QChar(u'星')), QString());
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 0, 0, 0, 0, -1, {});
    const QByteArray bytes = printed(QStringLiteral("会员结帐单"), 1, QString(), QStringLiteral("58mm"));
    // 58mm writes no initialisation; the title lines of 28 and 12 bytes are centred in 32.
    const QByteArray expected = TitleOn
                                + vb::StrConvFromUnicode(QStringLiteral("  ") + QString(14, QChar(u'星'))
                                                         + QStringLiteral("  \r\n          ") + QChar(u'星')
                                                         + QStringLiteral("会员结帐单          \r\n\r\n"))
                                + TitleOff;
    EXPECT_TRUE(bytes.startsWith(expected)) << bytes.left(90).toHex().toStdString();

    // A title that repeats its own pieces is printed whole; English puts a space before the
    // title, also without a company text.
    setCorpAndFootNote(QString(), QString());
    const QStringList en = printedLines(QStringLiteral("销货单"), 1, QStringLiteral("语言=english"),
                                        QStringLiteral("58mm"));
    EXPECT_EQ(en[0], QString::fromLatin1(TitleOn) + QStringLiteral("     Bill of settle accounts    "));
    setCorpAndFootNote(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ12") + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ12"),
                       QString());
    const QStringList zh = printedLines(QStringLiteral("销货单"), 1, QString(), QStringLiteral("58mm"));
    EXPECT_EQ(zh[0], QString::fromLatin1(TitleOn) + QStringLiteral("  ABCDEFGHIJKLMNOPQRSTUVWXYZ12  "));
    EXPECT_EQ(zh[1], QStringLiteral("  ABCDEFGHIJKLMNOPQRSTUVWXYZ12  "));
    EXPECT_EQ(zh[2], QStringLiteral("             销售单             "));
}

TEST_F(SalesSlipTest, LanguageAndBillNameChooseTheTitle)
{
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 0, 0, 0, 0, -1, {});
    struct Case {
        const char* BillName;
        const char* Language;
        const char* Title;
    };
    const Case cases[] = {
        {"销货单", "", "销售单"},
        {"会员结帐单", "语言=简体中文", "会员结帐单"},
        {"会员结帐单", "语言=ENG", "会员结帐单"},
        {"会员结帐单", "语言=", "会员结帐单"},
        {"会员结帐单", "语言=english", " Bill of settle accounts"},
        {"销货单", "语言=English", " Bill of settle accounts"},
        {"积分兑换单", "语言=ENGLISH", " Bill of Marks Change"},
        {"宾客消费退单", "语言=English", " Bill of Back Goods"},
        {"顾客消费退单", "", "顾客消费退单"},
    };
    for (const Case& c : cases) {
        const QStringList lines = printedLines(QString::fromUtf8(c.BillName), 1, QString::fromUtf8(c.Language),
                                               QStringLiteral("120mm"));
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(vb::Trim(lines[0].mid(JobStart.size() + TitleOn.size())), vb::Trim(QString::fromUtf8(c.Title)))
            << c.BillName << " " << c.Language;
    }
}

TEST_F(SalesSlipTest, LongNamesGoOnOverFurtherLines)
{
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES "
                         "('L12', '一二三四五六七八九十甲乙', 1), ('R', 'ABAB-ABAB-ABAB-ABAB-ABAB-AB', 1)"));
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 10, 10, 0, 0, -1,
            {{"L12", 2, 5, 10, -1}, {"R", 1, 1, 1, -1}});
    const QStringList rows58 = rowLines(printedLines(QStringLiteral("销售单"), 1, QString(), QStringLiteral("58mm")),
                                        Rule32);
    EXPECT_EQ(rows58, QStringList({QStringLiteral("一二三四五 "), QStringLiteral("六七八九十 "),
                                   QStringLiteral("甲乙        2    5          10"),
                                   QStringLiteral("ABAB-ABAB-A"), QStringLiteral("BAB-ABAB-AB"),
                                   QStringLiteral("AB-AB       1    1           1"),
                                   QString()}));   // the rows end with an empty line

    // 120mm: the code cell in front, continuation lines indented by it; the number cells
    // follow the last piece.
    const QString rule54(54, QLatin1Char('-'));
    const QStringList rows120 =
        rowLines(printedLines(QStringLiteral("销售单"), 1, QString(), QStringLiteral("120mm")), rule54);
    ASSERT_GE(rows120.size(), 2);
    EXPECT_EQ(rows120[0], QStringLiteral(" L12  一二三四五六七八九十"));
    EXPECT_EQ(rows120[1], QStringLiteral("      甲乙                 2     5            10 100%"));
}

TEST_F(SalesSlipTest, MultiLineStyleRows)
{
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES ('B1', '牛奶', 1)"));
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 20, 20, 0, 0, -1,
            {{"B1", 2, 5, 10, -1}, {"B1", 2, 5, 9, 90}, {"G04", 1, 7, 7, -1}, {"B1", 1, 3, 3, 100}});
    const QStringList lines =
        printedLines(QStringLiteral("销售单"), 1, QString(), QStringLiteral("58mm(单品多行打印)"));
    // The blank heading is followed by the rule once, then the rows.
    const QStringList rows = rowLines(lines, Rule32, false);
    const QString name = QStringLiteral("牛奶") + QString(28, QLatin1Char(' '));
    EXPECT_EQ(rows, QStringList({QStringLiteral("B1        "), name,
                                 QStringLiteral("      2    * 5           10.00"),
                                 QStringLiteral("B1        "), name,
                                 QStringLiteral("      2    * 5           10.00"),
                                 QStringLiteral("Z%-(折扣额)90%           -1.00"),
                                 QString(),
                                 // no name: the amount alone on the code's next line
                                 QStringLiteral("G04       "), QString(28, QLatin1Char(' ')) + QStringLiteral("7.00"),
                                 // quantity 1 with a name: the quantity line as for any other
                                 QStringLiteral("B1        "), name,
                                 QStringLiteral("      1    * 3            3.00"),
                                 QString()}));
    // Passed with device mode "P", the style still prints raw on PRN.
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    clearReceipt();
    PrintSalesSlip(QStringLiteral("销售单"), QStringLiteral("1"), ToPrinter, vb::Variant::null(), QStringLiteral("P"),
                   QStringLiteral("58mm(单品多行打印)"));
    EXPECT_TRUE(receiptBytes().startsWith(JobStart));
    EXPECT_EQ(rec.documents, 0);
}

TEST_F(SalesSlipTest, NarrowAndWideTotals)
{
    // 30 received in cash, 5 change, no card, no discount.
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 25.5, 30, 0, 5, 100, {{"G01", 3, 8.5, 25.5, -1}});
    auto totals = [&](const QString& style, const QString& rule) {
        const QStringList lines = printedLines(QStringLiteral("销售单"), 1, QString(), style);
        const qsizetype at = lines.lastIndexOf(rule);
        return lines.mid(at + 1, 4);
    };
    EXPECT_EQ(totals(QStringLiteral("58mm"), Rule32),
              QStringList({QStringLiteral("数量合计:3     消费合计:25.50"), QStringLiteral("实收:25.00     折扣:          "),
                           QStringLiteral("现金:30.00     找零:5.00      "), QStringLiteral("打印:24-03-05 10:20")}));
    EXPECT_EQ(totals(QStringLiteral("75mm"), QString(40, QLatin1Char('-'))),
              QStringList({QStringLiteral("数量合计:3           消费合计:25.50"),
                           QStringLiteral("实收:25.00    折扣:         现金:30.00    "),
                           QStringLiteral("找零:5.00     "), QStringLiteral("打印时间:24-03-05 10:20")}));
    EXPECT_EQ(totals(QStringLiteral("58mm(单品多行打印)"), Rule32),
              QStringList({QStringLiteral("数量合计:3     消费合计:25.50"), QStringLiteral("实收:25.00     现金:30.00     "),
                           QStringLiteral("找零:5.00      "), QStringLiteral("打印:24-03-05 10:20")}));
    EXPECT_EQ(totals(QStringLiteral("120mm"), QString(54, QLatin1Char('-'))),
              QStringList({QStringLiteral("数量合计:3                 消费合计:25.50"),
                           QStringLiteral("实收:25       计次额:0      抹零:0        折扣:       "),
                           QStringLiteral("现金:30       储值卡:0      卡余额:100   "),
                           QStringLiteral("免单:0        现金券:0      记  帐:0      找零:5      ")}));
}

TEST_F(SalesSlipTest, CardPointsDiscountAndTheSeriesRule)
{
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QStringLiteral("A0001"), 20, 0, 20, 0, 90,
            {{"G01", 4, 5, 20, -1}});
    auto gridOf = [&](const QString& style, const QString& rule, const QString& setup = QString()) {
        const QStringList lines = printedLines(QStringLiteral("会员结帐单"), 1, setup, style);
        return lines.mid(lines.lastIndexOf(rule) + 2, 3);
    };
    EXPECT_EQ(gridOf(QStringLiteral("58mm"), Rule32),
              QStringList({QStringLiteral("实收:20.00     折扣:90折      "), QStringLiteral("储值卡:20.00   卡余额:80      "),
                           QStringLiteral("积分:12        总积分:312     ")}));
    EXPECT_EQ(gridOf(QStringLiteral("58mm"), Rule32, QStringLiteral("语言=English")),
              QStringList({QStringLiteral("Fact:20.00     Rebate:90折    "), QStringLiteral("Card:20.00     Balance:80     "),
                           QStringLiteral("Mark:12        Marks:312      ")}));
    const QString rule54(54, QLatin1Char('-'));
    EXPECT_EQ(gridOf(QStringLiteral("120mm"), rule54)[1],
              QStringLiteral("现金:0        储值卡:20     卡余额:80     积分:12     "));
    // The wide grid shows no points in the JXC series; the narrow ones still do.
    G().SeriesCode = QStringLiteral("JXC");
    EXPECT_EQ(gridOf(QStringLiteral("120mm"), rule54)[1], QStringLiteral("现金:0        储值卡:20     卡余额:80    "));
    EXPECT_EQ(gridOf(QStringLiteral("75mm"), QString(40, QLatin1Char('-')))[1],
              QStringLiteral("卡余额:80     积分:12       总积分:312    "));
}

TEST_F(SalesSlipTest, SettingsOfTheJob)
{
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 5, 5, 0, 0, -1, {{"G01", 1, 5, 5, -1}});
    const QByteArray once = printed(QStringLiteral("销售单"), 1, QString(), QStringLiteral("75mm"));
    ASSERT_TRUE(once.startsWith(JobStart + TitleOn));
    // After the print time: its line end, the empty line, then KHS + 1 line ends (one below 1).
    auto feedAfterTime = [&](const QString& setup) {
        const QByteArray bytes = printed(QStringLiteral("销售单"), 1, setup, QStringLiteral("75mm"));
        return bytes.mid(bytes.lastIndexOf("10:20") + 5);
    };
    EXPECT_EQ(feedAfterTime(QString()), QByteArray("\r\n").repeated(5));
    EXPECT_EQ(feedAfterTime(QStringLiteral("KHS=0")), QByteArray("\r\n").repeated(3));
    EXPECT_EQ(feedAfterTime(QStringLiteral("KHS=-3")), QByteArray("\r\n").repeated(3));
    EXPECT_EQ(feedAfterTime(QStringLiteral("KHS=4.5")), QByteArray("\r\n").repeated(7));   // halves to even
    // Two copies: the receipt twice in one job.
    EXPECT_EQ(printed(QStringLiteral("销售单"), 1, QStringLiteral("COPIES=2"), QStringLiteral("75mm")),
              once + once.mid(JobStart.size()));
    for (const char* none : {"COPIES=0", "COPIES=-1", "COPIES=0.4"})
        EXPECT_EQ(printed(QStringLiteral("销售单"), 1, QString::fromUtf8(none), QStringLiteral("75mm")), JobStart)
            << none;
    // L 3 mm: two spaces before each line that begins at the left offset.
    const QStringList shifted = printedLines(QStringLiteral("销售单"), 1, QStringLiteral("L=3"), QStringLiteral("58mm"));
    EXPECT_EQ(shifted[5], QStringLiteral("  ") + Rule32);
    EXPECT_EQ(shifted[6].left(3), QStringLiteral("  品"));
    // T 6 mm: two line ends before the title.
    EXPECT_TRUE(printed(QStringLiteral("销售单"), 1, QStringLiteral("T=6"), QStringLiteral("58mm")).startsWith("\r\n\r\n" + TitleOn));
    // The job-start bytes: every style but 58mm.
    EXPECT_FALSE(printed(QStringLiteral("销售单"), 1, QString(), QStringLiteral("58mm")).startsWith(JobStart));
    EXPECT_TRUE(printed(QStringLiteral("销售单"), 1, QString(), QStringLiteral("120mm")).startsWith(JobStart));
}

TEST_F(SalesSlipTest, FootnoteLinesInPieces)
{
    setCorpAndFootNote(QString(), QString(20, QChar(u'谢')) + QStringLiteral("\r\n\r\n欢迎\r\n"));
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 0, 0, 0, 0, -1, {});
    const QStringList lines = printedLines(QStringLiteral("销售单"), 1, QStringLiteral("KHS=0"), QStringLiteral("58mm"));
    const qsizetype at = lines.indexOf(QString(16, QChar(u'谢')));
    ASSERT_GT(at, 0);
    // Empty footnote lines print nothing; then the empty line and the one line end of KHS 0.
    EXPECT_EQ(lines.mid(at), QStringList({QString(16, QChar(u'谢')), QString(4, QChar(u'谢')), QStringLiteral("欢迎"),
                                          QString(), QString(), QString()}));
    // No rows: the rule under the heading is followed by the rows' empty line.
    const qsizetype heading = lines.indexOf(QStringLiteral("品名        数量 单价   金额  "));
    EXPECT_EQ(lines.mid(heading + 1, 3), QStringList({Rule32, QString(), Rule32}));
}

TEST_F(SalesSlipTest, ReturnsPrintAsEntered)
{
    addSale(2, QStringLiteral("退销"), QStringLiteral("0002"), QStringLiteral("A0001"), 10, 0, 10, 0, -1,
            {{"G01", 2, 5, 10, -1}}, -1);
    const QStringList lines = printedLines(QStringLiteral("会员消费退单"), 2, QString(), QStringLiteral("58mm"));
    const QStringList rows = rowLines(lines, Rule32);
    EXPECT_EQ(rows.first(), QStringLiteral("可乐        2    5          10"));
    const qsizetype at = lines.lastIndexOf(Rule32);
    // Amounts with the sign turned round; the balance (100 − (−10)) and points as stored.
    EXPECT_EQ(lines.mid(at + 1, 4),
              QStringList({QStringLiteral("数量合计:2     消费合计:10.00"), QStringLiteral("实收:10.00     折扣:          "),
                           QStringLiteral("储值卡:10.00   卡余额:110     "), QStringLiteral("积分:-12       总积分:288     ")}));
}

TEST_F(SalesSlipTest, ThePageLinesOfTheRecordingPrinter)
{
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    std::vector<SaleLine> lines(25, SaleLine{"G01", 1, 2, 2, -1});
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 50, 50, 0, 0, -1, lines);
    auto setPerPage = [&](int n) {
        exec(QStringLiteral("UPDATE MMAisSet SET FSalesPrintNum = ?"), {n});
        ASSERT_TRUE(LoadAisSettings());
    };
    auto printP = [&](int serial, const QString& setup = QStringLiteral("MRPRN=T")) {
        rec.clear();
        print::Printer().SetRecorder(&rec);
        PrintSalesSlip(QStringLiteral("销售单"), QString::number(serial), setup, vb::Variant::null(),
                       QStringLiteral("P"), QStringLiteral("58mm"));
    };

    setPerPage(10);
    printP(1);
    ASSERT_EQ(rec.documents, 3);
    EXPECT_TRUE(rec.texts(1, 1).contains(QStringLiteral("打印:24-03-05 10:20 页码:1")));
    EXPECT_TRUE(rec.texts(1, 2).contains(QStringLiteral("打印:24-03-05 10:20 页码:2")));
    const QStringList last = rec.texts(1, 3);
    EXPECT_TRUE(last.contains(QStringLiteral("打印:24-03-05 10:20 页码:3")));
    EXPECT_EQ(last.count(QStringLiteral("可乐       ")), 5);
    EXPECT_TRUE(last.contains(QStringLiteral("数量合计:25   ")));
    EXPECT_TRUE(rec.texts(1, 2).filter(QStringLiteral("数量合计:")).isEmpty());
    // A page before the last ends with the rule.
    const QStringList second = rec.texts(1, 2);
    EXPECT_EQ(second[second.indexOf(QStringLiteral("打印:24-03-05 10:20 页码:2")) - 1], Rule32);
    // The totals line is bold; the title is in the title font.
    const print::PageItem* total = rec.find(QStringLiteral("数量合计:25   "), 3);
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->bold);
    EXPECT_EQ(rec.find(QStringLiteral("销售单"))->fontSize, 10);

    // Not paged, and a negative count, which counts as not paged: one page, no number.
    for (const int perPage : {0, -5}) {
        setPerPage(perPage);
        printP(1);
        ASSERT_EQ(rec.documents, 1) << perPage;
        EXPECT_TRUE(rec.texts().contains(QStringLiteral("打印:24-03-05 10:20"))) << perPage;
        EXPECT_EQ(rec.texts().count(QStringLiteral("可乐       ")), 25);
    }

    // Ten rows, one name over two lines: the tenth row goes to the second, last page.
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES "
                         "('L12', '一二三四五六七八九十', 1)"));
    std::vector<SaleLine> ten(9, SaleLine{"G01", 1, 2, 2, -1});
    ten.insert(ten.begin() + 3, SaleLine{"L12", 1, 2, 2, -1});
    addSale(3, QStringLiteral("销"), QStringLiteral("0003"), QString(), 20, 20, 0, 0, -1, ten);
    setPerPage(10);
    printP(3);
    ASSERT_EQ(rec.documents, 2);
    EXPECT_EQ(rec.texts(1, 1).count(QStringLiteral("可乐       ")), 8);
    EXPECT_EQ(rec.texts(1, 2).count(QStringLiteral("可乐       ")), 1);
    EXPECT_TRUE(rec.texts(1, 2).contains(QStringLiteral("打印:24-03-05 10:20 页码:2")));

    // Two copies are paged alike.
    printP(3, QStringLiteral("MRPRN=T\r\nCOPIES=2"));
    EXPECT_EQ(rec.documents, 4);
    EXPECT_EQ(rec.texts(1, 3), rec.texts(1, 1));
    EXPECT_EQ(rec.texts(1, 4), rec.texts(1, 2));

    // Ten names of two lines each: every copy has two pages of five rows, the totals on the
    // second.
    std::vector<SaleLine> longNames(10, SaleLine{"L12", 1, 2, 2, -1});
    addSale(4, QStringLiteral("销"), QStringLiteral("0004"), QString(), 20, 20, 0, 0, -1, longNames);
    printP(4, QStringLiteral("MRPRN=T\r\nCOPIES=2"));
    ASSERT_EQ(rec.documents, 4);
    for (const int doc : {1, 2, 3, 4}) {
        EXPECT_EQ(rec.texts(1, doc).count(QStringLiteral("一二三四五 ")), 5) << doc;
        EXPECT_EQ(rec.texts(1, doc).filter(QStringLiteral("数量合计:")).size(), doc % 2 == 0 ? 1 : 0) << doc;
    }

    // A title font far larger than the receipt still ends, a character to a line.
    setPerPage(0);
    printP(1, QStringLiteral("MRPRN=T\r\nBT3=100"));
    EXPECT_EQ(rec.documents, 1);
    EXPECT_EQ(rec.texts().mid(0, 3), QStringList({"销", "售", "单"}));
    EXPECT_TRUE(Boxes().boxes().empty());
}

TEST_F(SalesSlipTest, LinesAreFoundWhateverTheirWordHolds)
{
    // The word and number go into the lines query as values.
    addSale(1, QStringLiteral("O'销"), QStringLiteral("00'1"), QString(), 5, 5, 0, 0, -1, {{"G01", 1, 5, 5, -1}});
    const QStringList lines = printedLines(QStringLiteral("销售单"), 1, QString(), QStringLiteral("58mm"));
    EXPECT_EQ(rowLines(lines, Rule32).first(), QStringLiteral("可乐        1    5           5"));
    EXPECT_TRUE(lines.contains(QStringLiteral("单号:00'1                       ")));
    EXPECT_TRUE(Boxes().boxes().empty());
}

TEST_F(SalesSlipTest, FailuresAreShownInTheirBox)
{
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 5, 5, 0, 0, -1, {{"G01", 1, 5, 5, -1}});
    struct Case {
        const char* BillName;
        const char* Serial;
        const char* Setup;
        const char* Mode;
        const char* Style;
        const char* Box;   // the box's text begins with it; "" no box
    };
    const Case cases[] = {
        {"销售单", "99", "", "L", "58mm", "该单不存在！\n\r"},
        {"销售单", "abc", "", "L", "58mm", "该单不存在！\n\r"},
        {"-销售单", "1", "", "L", "58mm", "打开表失败！\n\r"},
        {"销售单", "1", "", "L", "80mm", "指定的单据打印样式‘80mm’不存在！\n\r"},
        {"销售单", "1", "", "P", "58mm ", "指定的单据打印样式‘58mm ’不存在！\n\r"},
        {"销售单", "1", "", "X", "58mm", ""},
        // A negative left offset cannot be spaced out on a roll: the print failure, no crash.
        {"销售单", "1", "L=-3", "L", "58mm", "打印销售单明细数据失败！\n\r"},
        {"会员结帐单", "1", "L=-3", "L", "75mm", "打印会员结帐单明细数据失败！\n\r"},
    };
    for (const Case& c : cases) {
        Boxes().reset();
        Boxes().allowUnexpected();
        clearReceipt();
        PrintSalesSlip(QString::fromUtf8(c.BillName), QString::fromUtf8(c.Serial),
                       ToPrinter + CrLf + QString::fromUtf8(c.Setup) + QStringLiteral("\r\nMRPRN=T"), vb::Variant::null(),
                       QString::fromUtf8(c.Mode), QString::fromUtf8(c.Style));
        const QString box = QString::fromUtf8(c.Box);
        if (box.isEmpty()) {
            EXPECT_TRUE(Boxes().boxes().empty()) << c.Style << " " << c.Mode;
        } else {
            ASSERT_EQ(Boxes().boxes().size(), 1u) << c.Box;
            EXPECT_TRUE(Boxes().last().text.startsWith(box)) << Boxes().last().text.toStdString();
            EXPECT_EQ(Boxes().last().title, QStringLiteral("打印单据"));
            EXPECT_EQ(Boxes().last().icon, vbCritical);
        }
    }
    Boxes().allowUnexpected(false);
    Boxes().reset();
    // The unknown bill name shows the database's reason after the text.
    Boxes().answer(vbOK);
    PrintSalesSlip(QStringLiteral("-销售单"), QStringLiteral("1"), ToPrinter, vb::Variant::null(), Raw,
                   QStringLiteral("58mm"));
    EXPECT_GT(Boxes().last().text.size(), QStringLiteral("打开表失败！\n\r").size());
}

TEST_F(SalesSlipTest, AReceiptThatDoesNotReachThePrinterIsReported)
{
    addSale(1, QStringLiteral("销"), QStringLiteral("0001"), QString(), 5, 5, 0, 0, -1, {{"G01", 1, 5, 5, -1}});
    rig->addQueue(QStringLiteral("refuse"));
    Boxes().expect(QStringLiteral("打印会员结帐单明细数据失败！\n\rlp: Destination \"refuse\" is not accepting jobs."));
    PrintSalesSlip(QStringLiteral("会员结帐单"), QStringLiteral("1"), QStringLiteral("PRN=refuse"), vb::Variant::null(),
                   Raw, QStringLiteral("58mm"));
    rig->addDirectPrinter(QStringLiteral("满"), QStringLiteral("/dev/full"));
    Boxes().expect(QStringLiteral("打印销售单明细数据失败！\n\rNo space left on device"));
    PrintSalesSlip(QStringLiteral("销售单"), QStringLiteral("1"), QStringLiteral("PRN=满"), vb::Variant::null(), Raw,
                   QStringLiteral("58mm"));
    // A printer on the network.
    RawListener listener;
    rig->addDirectPrinter(QStringLiteral("网口"), QStringLiteral("tcp://127.0.0.1:%1").arg(listener.port()));
    PrintSalesSlip(QStringLiteral("销售单"), QStringLiteral("1"), QStringLiteral("PRN=网口"), vb::Variant::null(), Raw,
                   QStringLiteral("58mm"));
    EXPECT_EQ(listener.received(), printed(QStringLiteral("销售单"), 1, QString(), QStringLiteral("58mm")));
}

TEST(SalesSlipPages, PageCount)
{
    struct Case {
        int Rows, PerPage, Pages;
    };
    for (const Case& c : {Case{25, 10, 3}, Case{20, 10, 2}, Case{0, 10, 0}, Case{1, 10, 1}, Case{25, 0, 1},
                          Case{25, -1, 1}, Case{0, 0, 1}})
        EXPECT_EQ(PageCount(c.Rows, c.PerPage), c.Pages) << c.Rows << " " << c.PerPage;
}

} // namespace salesslip_t
