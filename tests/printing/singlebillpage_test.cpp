// Page prints of the single-row bills, as the recording page printer saw them: texts, columns,
// fonts, cuts, the footnote rules, and the failures.
#include "billfixture.h"

#include "platform/device/registry.h"
#include "printing/singlebillpage.h"
#include "printing/ui/printjobs.h"

using namespace testing_support;

namespace {

// The rule the pages print under the header and above the signature; the receipt test centres the
// title against its width at 12 points, so its 44 characters set the page width used in that
// check.
const QString SingleRule = QString(44, QChar(0x2500));

// Each test starts with the recorder attached and with "星光" as the corporation name and "谢谢惠顾" as
// the footnote. The titles take the name as a prefix, and the receipt and expense pages print the
// footnote as their last text.
class SingleBillPageTest : public BillPrintTest {
protected:
    // Collects the document count and every printed item; tests that clear it attach it again
    // before the next print, so the texts hold only that page.
    print::PageRecording rec;

    void SetUp() override
    {
        BillPrintTest::SetUp();
        print::Printer().SetRecorder(&rec);
        setCorpAndFootNote(QStringLiteral("星光"), QStringLiteral("谢谢惠顾"));
    }

    // The width of a column and of a text in a font of the page printer.
    static double columnWidth(double size = 12)
    {
        // Both helpers set the shared printer's font before measuring, so they are called only
        // after the page under test has printed, when a changed font can no longer alter the
        // recorded items.
        print::PagePrinter& p = print::Printer();
        p.FontName = QStringLiteral("宋体");
        p.FontSize = size;
        return p.AverageCharWidth();
    }
    static double widthOf(const QString& text, double size)
    {
        print::PagePrinter& p = print::Printer();
        p.FontName = QStringLiteral("宋体");
        p.FontSize = size;
        return p.TextWidth(text);
    }
    // Finds a recorded item by its exact text. A missing text fails the expectation and returns a
    // static default item, so the checks that follow fail instead of reading through a null
    // pointer.
    const print::PageItem& item(const QString& text)
    {
        static const print::PageItem none;
        const print::PageItem* i = rec.find(text);
        EXPECT_TRUE(i) << text.toStdString();
        return i ? *i : none;
    }
};

TEST_F(SingleBillPageTest, ReceiptPage)
{
    // The customer is bound as 30 copies of one character and the amount is stored as -100; the
    // page prints the amount without its sign and cuts the 14-character card number to 10
    // characters.
    exec(QStringLiteral("INSERT INTO Gathering VALUES (4, '现金', '0002', '2024-03-05', '王五', 'C8800000000001', "
                        "'K01', ?, -100, '上月欠款')"),
         {QString(30, QChar(u'客'))});
    // With "MRPRN=T" the page keeps the printer and paper it already has: PaperFromTheSettings
    // shows P=11 ignored with it and applied without it.
    PrintGatherPage(4, QStringLiteral("MRPRN=T"));
    EXPECT_EQ(rec.documents, 1);
    // The customer is cut from 30 characters to 21, and the amount -100 prints as 100 with its
    // capitals.
    EXPECT_EQ(rec.texts(), QStringList({"星光收款单", "单号：现金-0002", "卡号：C880000000", "客户：" + QString(21, QChar(u'客')),
                                        "日期：2024-03-05", SingleRule, "现金款金额：100", "大写：壹佰元整",
                                        "现金款说明：上月欠款", SingleRule, "制单人：王五", "时间：2024-03-05 10:20:30",
                                        "签名：＿＿＿＿＿＿", "谢谢惠顾"}));

    // Fonts: the title in 20 points, the rest in 12.
    const print::PageItem& title = item(QStringLiteral("星光收款单"));
    EXPECT_EQ(title.fontName, QStringLiteral("宋体"));
    EXPECT_EQ(title.fontSize, 20);
    EXPECT_EQ(item(QStringLiteral("谢谢惠顾")).fontSize, 12);
    // The title is centred over the rule.
    EXPECT_NEAR(title.x, (widthOf(SingleRule, 12) - widthOf(title.text, 20)) / 2, 1);
    EXPECT_EQ(title.y, 0);

    // Columns of the header font; the items of one line share it.
    const double col = columnWidth();
    // Positions are counted in average character widths of the 12-point header font: column 70 for
    // the right-hand items, column 2 for the card line.
    EXPECT_NEAR(item(QStringLiteral("单号：现金-0002")).x, 70 * col, 0.5);
    const print::PageItem& card = item(QStringLiteral("卡号：C880000000"));
    EXPECT_NEAR(card.x, 2 * col, 0.5);
    EXPECT_NEAR(item(QStringLiteral("日期：2024-03-05")).x, 70 * col, 0.5);
    EXPECT_EQ(item(QStringLiteral("日期：2024-03-05")).y, card.y);
    EXPECT_GT(card.y, item(QStringLiteral("单号：现金-0002")).y);
    EXPECT_NEAR(item(QStringLiteral("大写：壹佰元整")).x, 27 * col, 0.5);
    EXPECT_NEAR(item(QStringLiteral("签名：＿＿＿＿＿＿")).x, 67 * col, 0.5);
    // Blank lines stand between the rule and the amount, and around the note.
    const double line = item(SingleRule).y - card.y;
    EXPECT_NEAR(item(QStringLiteral("现金款金额：100")).y - item(SingleRule).y, 2 * line, 1);
    EXPECT_NEAR(item(QStringLiteral("现金款说明：上月欠款")).y - item(QStringLiteral("现金款金额：100")).y, 2 * line, 1);
}

TEST_F(SingleBillPageTest, LabelsSignsAndTitlesByWord)
{
    // The group word of each bill chooses the title and the amount label, and negative amounts
    // print without their sign.
    exec(QStringLiteral("INSERT INTO Gathering (FSerialNum, FGroup, FNum, FAmount) VALUES (1, '储值卡', '1', -50)"));
    exec(QStringLiteral("INSERT INTO Gathering (FSerialNum, FGroup, FNum, FAmount) VALUES (2, '应收', '2', 70)"));
    exec(QStringLiteral("INSERT INTO Gathering (FSerialNum, FGroup, FNum, FAmount) VALUES (3, '信用卡', '3', -60)"));
    exec(QStringLiteral("INSERT INTO Payment (FSerialNum, FGroup, FNum, FAmount, FCustName) VALUES (4, '应付', '4', -80, ?)"),
         {QStringLiteral("a") + QString(40, QChar(u'供'))});
    exec(QStringLiteral("INSERT INTO Payment (FSerialNum, FGroup, FNum, FAmount) VALUES (5, '付', '5', 90.5)"));
    // Both print functions share the signature (serial, settings), so one table drives gathering
    // and payment pages alike.
    const struct {
        void (*print)(qint32, const QString&);
        int serial;
        const char* title;
        const char* amount;
        const char* capitals;
    } cases[] = {
        {PrintGatherPage, 1, "星光卡收款单", "卡收款金额：50", "大写：伍拾元整"},
        {PrintGatherPage, 2, "星光应收款单", "应收款金额：70", "大写：柒拾元整"},
        {PrintGatherPage, 3, "星光收款单", "信用卡款金额：60", "大写：陆拾元整"},
        {PrintPaymentPage, 4, "星光应付款单", "应付款金额：80", "大写：捌拾元整"},
        {PrintPaymentPage, 5, "星光付款单", "付款金额：90.5", "大写：玖拾元伍角整"},
    };
    for (const auto& c : cases) {
        rec.clear();
        print::Printer().SetRecorder(&rec);
        c.print(c.serial, QStringLiteral("MRPRN=T"));
        const QStringList texts = rec.texts();
        // At least eight texts must be there before texts[0] can be read as the title.
        ASSERT_GE(texts.size(), 8) << c.serial;
        EXPECT_EQ(texts[0], QString::fromUtf8(c.title)) << c.serial;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.amount))) << c.serial;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.capitals))) << c.serial;
    }
    // The payment page: the supplier cut to 61 bytes, seven blanks to sign, never the footnote.
    const QStringList payment = rec.texts();
    rec.clear();
    print::Printer().SetRecorder(&rec);
    PrintPaymentPage(4, QStringLiteral("MRPRN=T"));
    // The supplier "a" followed by 40 two-byte characters is cut to 61 bytes: 1 + 30 × 2, so "a"
    // and 30 characters remain.
    EXPECT_TRUE(rec.texts().contains(QStringLiteral("供应商：a") + QString(30, QChar(u'供'))));
    EXPECT_EQ(rec.texts().last(), QStringLiteral("签名：＿＿＿＿＿＿＿"));
    EXPECT_FALSE(payment.contains(QStringLiteral("谢谢惠顾")));
}

TEST_F(SingleBillPageTest, StoredValuePage)
{
    // With an empty name and footnote the title has no prefix and no footnote line follows the
    // signature.
    setCorpAndFootNote(QString(), QString());
    exec(QStringLiteral("INSERT INTO CardAdd VALUES (7, '减', '0001', '2024-03-05', '张三', '李四', 'A0001', ?, "
                        "100, -30.5, -30, -30)"),
         {QString(20, QChar(u'金'))});
    PrintCardAddPage(7, QString());
    // The balance after is 100 + (-30.5) = 69.5, and negative amounts keep a leading 负 in their
    // capitals.
    EXPECT_EQ(rec.texts(), QStringList({"会员卡减值单", "日期：2024-03-05",
                                        " 客户：李四     卡号：A0001   单号：减-0001   流水号：7", SingleRule,
                                        "卡类型：" + QString(20, QChar(u'金')), "充值前余额：100",
                                        "充值后余额：69.5", "充值金额：-30.5", "大写：负叁拾元伍角整",
                                        "实收金额：-30", "大写：负叁拾元整", "现金结算：-30", "大写：负叁拾元整", SingleRule,
                                        "制单人：张三", "时间：2024-03-05 10:20:30", "签名：＿＿＿＿＿＿＿"}));
    // A card type past column 28 pushes the balance to column 28 of the next line.
    const double col = columnWidth();
    // The card type "卡类型：" plus 20 characters ends past column 28, so the balance before goes to
    // the next line at x = 27 widths, that is column 28 counted from 1.
    const print::PageItem& type = item(QStringLiteral("卡类型：") + QString(20, QChar(u'金')));
    const print::PageItem& before = item(QStringLiteral("充值前余额：100"));
    EXPECT_NEAR(before.x, 27 * col, 0.5);
    EXPECT_GT(before.y, type.y);
    EXPECT_EQ(item(QStringLiteral("充值后余额：69.5")).y, before.y);
    // Without settings the page printer's printer and paper were set again, unchanged.
    EXPECT_EQ(print::Printer().PaperSize(), 9);
}

TEST_F(SingleBillPageTest, PaperFromTheSettings)
{
    // Only a serial and a group are stored; the paper settings are all that this test checks.
    exec(QStringLiteral("INSERT INTO CardAdd (FSerialNum, FGroup) VALUES (7, '充')"));
    // Settings are KEY=value lines separated by CRLF: O is the orientation, P the paper size, and
    // W and H the width and height.
    PrintCardAddPage(7, QStringLiteral("O=2\r\nP=11\r\nW=148\r\nH=210\r\nMRPRN=T"));
    EXPECT_EQ(print::Printer().PaperSize(), 9);
    PrintCardAddPage(7, QStringLiteral("O=2\r\nP=11\r\nW=148\r\nH=210"));
    EXPECT_EQ(print::Printer().PaperSize(), 11);
    EXPECT_EQ(print::Printer().Orientation(), 2);
    EXPECT_EQ(rec.documents, 2);
    // A paper that cannot be set: its own box, nothing printed.
    Boxes().expect(QStringLiteral("设置打印纸张失败！\r\n"));
    // A paper of size 0, width 0 and height 0 cannot be set: the page shows its own box and starts
    // no document.
    PrintCardAddPage(7, QStringLiteral("P=0\r\nW=0\r\nH=0"));
    EXPECT_EQ(rec.documents, 2);
}

TEST_F(SingleBillPageTest, FailuresPrintNothingOrEndTheDocument)
{
    exec(QStringLiteral("INSERT INTO Gathering (FSerialNum, FGroup) VALUES (5, '现金')"));
    exec(QStringLiteral("INSERT INTO Gathering (FSerialNum, FGroup) VALUES (6, '现金')"));
    // Serial 6 is stored twice, giving the duplicate case; serial 99 is never stored.
    exec(QStringLiteral("INSERT INTO Gathering (FSerialNum, FGroup) VALUES (6, '现金')"));
    const struct {
        int serial;
        const char* box;
    } cases[] = {
        {99, "该单不存在！\n\r"},
        {6, "存在多个相同的单据\n\r"},
    };
    // Each failure shows its box with the title 打印单据 and a critical icon; the box texts end in
    // "\n\r", in that order.
    for (const auto& c : cases) {
        Boxes().expect(QString::fromUtf8(c.box));
        PrintGatherPage(c.serial, QStringLiteral("MRPRN=T"));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("打印单据"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
    }
    // Neither failure printed anything, so the recorder holds no items.
    EXPECT_TRUE(rec.items.empty());

    // The document cannot be made: what was printed is ended, then the print-failure text.
    print::Printer().SetPdfFile(path(QStringLiteral("no-such-folder/out.pdf")));
    Boxes().expect(QStringLiteral("打印收款单失败！\n\r无法生成打印文档"));
    PrintGatherPage(5, QStringLiteral("MRPRN=T"));
    EXPECT_EQ(rec.documents, 1);
    EXPECT_FALSE(print::Printer().DocumentOpen());
    // Clears the PDF file so that the next print goes to the printer again.
    print::Printer().SetPdfFile(QString());

    // A machine without printers.
    device::Registry::SetFolder(path(QStringLiteral("empty-registry")));
    Boxes().expect(QStringLiteral("系统未安装打印机！"));
    PrintGatherPage(5, QString());
    EXPECT_EQ(Boxes().last().title, QStringLiteral("设置打印机"));
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    EXPECT_EQ(rec.documents, 1);
}

} // namespace

namespace {

TEST_F(SingleBillPageTest, OtherIncomeAndExpensePages)
{
    exec(QStringLiteral("INSERT INTO MMCust (FNO, FName) VALUES ('S1', '供货商甲')"));
    exec(QStringLiteral("INSERT INTO MMDept (FNO, FName) VALUES ('D1', '行政部')"));
    // The client and department numbers are looked up in MMCust and MMDept, so the page prints
    // their names.
    exec(QStringLiteral(
        "INSERT INTO GLPayout (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, "
        "FDeptNo, FNote, F制单人, F经办人) VALUES (5, 202403, '支', '9', '2024-03-05', 'S1', '水电', 300, 100, 'D1', "
        "'三月水电', '张三', '李四')"));
    PrintGLBillPage(QStringLiteral("支出单"), 5, QStringLiteral("MRPRN=T"));
    EXPECT_EQ(rec.documents, 1);
    // 挂帐 is the amount less the cash settled: 300 - 100 = 200.
    EXPECT_EQ(rec.texts(), QStringList({"星光费用支出单", "单号：支-9", "服务商：供货商甲", "日期：2024-03-05", SingleRule,
                                        "支出金额：300", "大写：叁佰元整", "现金结算：100", "挂帐：200",
                                        "支出类型：水电", "部门：行政部", "备注：三月水电", SingleRule, "制单人：张三",
                                        "经办人：李四", "时间：2024-03-05 10:20:30", "签名：＿＿＿＿＿＿＿", "谢谢惠顾"}));
    EXPECT_NEAR(item(QStringLiteral("挂帐：200")).x, 27 * columnWidth(), 0.5);

    // The income page of a bill that is not there.
    rec.clear();
    Boxes().expect(QStringLiteral("该单不存在！\n\r"));
    // The row inserted above does not count for a 收入单 page, so it reports a missing bill and
    // starts no document.
    PrintGLBillPage(QStringLiteral("收入单"), 5, QStringLiteral("MRPRN=T"));
    EXPECT_EQ(rec.documents, 0);
}

} // namespace
