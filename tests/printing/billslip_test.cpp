// Roll slips of the single-row bills: whole byte streams of a raw job, the title and body by
// bill word, the frame's settings (copies, feeds, offsets), pieces of long texts and failures.
#include "billfixture.h"

#include "core/chinesemoney.h"
#include "printing/billslip.h"
#include "printing/ui/printjobs.h"

using namespace testing_support;

namespace {

// Raw slips end each line with CR LF; the same pair joins extra settings onto ToReceipt.
const QString SlipCRLF = QStringLiteral("\r\n");
// The 30-dash rule matches the slip width: titles are centred and party lines filled to 30 bytes.
const QString SlipRule = QStringLiteral("------------------------------");
// ToReceipt picks the receipt printer, and SlipL is the device mode passed to each raw print; the
// page test passes P, and an unknown X fails.
const QString ToReceipt = QStringLiteral("PRN=小票");
const QString SlipL = QStringLiteral("L");

// Lines as the raw job holds them: each followed by CR LF.
QByteArray rawLines(const QStringList& lines)
{
    // Every line, the last included, is followed by CR LF, so an empty entry stands for a line
    // feed. The joined text is converted in one step with vb::StrConvFromUnicode because whole job
    // bytes are compared.
    QString text;
    for (const QString& l : lines)
        text += l + SlipCRLF;
    return vb::StrConvFromUnicode(text);
}

class BillSlipTest : public BillPrintTest {
protected:
    void addCardAdd(int serial, const QString& group, double before, double added, double gathered)
    {
        // Number 0001, card A0001, type 金卡, and `gathered` fills two columns. No after-balance is
        // stored, so the printed one is before plus added, e.g. 100 + 50 = 150.
        exec(QStringLiteral("INSERT INTO CardAdd VALUES (?, ?, '0001', '2024-03-05 09:00:00', '张三', '李四', "
                            "'A0001', '金卡', ?, ?, ?, ?)"),
             {serial, group, before, added, gathered, gathered});
    }
    void addGathering(int serial, const QString& group, double amount, const QString& note)
    {
        // Rows carry codes C88 and K01; the group word picks the title and the labels.
        exec(QStringLiteral("INSERT INTO Gathering VALUES (?, ?, '0002', '2024-03-05', '王五', 'C88', 'K01', "
                            "'客户甲', ?, ?)"),
             {serial, group, amount, note});
    }
    void addPayment(int serial, const QString& group, double amount)
    {
        exec(QStringLiteral("INSERT INTO Payment VALUES (?, ?, '0003', '2024-03-05', '王五', 'S01', '供应商乙', ?, '')"),
             {serial, group, amount});
    }
    // The lines of the body of a raw slip: between the second and the third rule.
    QStringList bodyLines()
    {
        const QStringList lines = receiptLines();
        // The search for the closing rule starts after the first one, so the body is the lines
        // strictly between them.
        const qsizetype first = lines.indexOf(SlipRule);
        const qsizetype last = lines.indexOf(SlipRule, first + 1);
        return lines.mid(first + 1, last - first - 1);
    }
};

TEST_F(BillSlipTest, CardTopUpSlipByteForByte)
{
    // With corp 星光 the title is 星光会员卡充值单, 16 bytes centred in 30 with 7 spaces on each side.
    setCorpAndFootNote(QStringLiteral("星光"), QStringLiteral("谢谢惠顾"));
    addCardAdd(7, QStringLiteral("充"), 100, 50, 48.5);
    PrintCardAddSlip(7, ToReceipt, SlipL, QStringLiteral("58mm"));
    // The operator part is padded to 15 bytes and the date part to 30. On the party line the
    // number is right-aligned in 30 bytes: 7 + 5 + 4 spaces + 7 + 2 + 5 = 30. Amounts print
    // without trailing zeros, and four empty lines close the slip.
    EXPECT_EQ(receiptBytes(),
              rawLines({QStringLiteral("       星光会员卡充值单       "),
                        QString(),
                        QStringLiteral("操作员:张三    日期:2024-03-05               "),
                        QStringLiteral("会员卡:A0001    单字号:充-0001"),
                        SlipRule,
                        QStringLiteral("卡类型：金卡"),
                        QStringLiteral("充值前余额：￥100"),
                        QStringLiteral("充值后余额：￥150"),
                        QStringLiteral("充值金额：  ￥50"),
                        QStringLiteral("实收金额：  ￥48.5"),
                        QStringLiteral("现金结算：  ￥48.5"),
                        SlipRule,
                        QStringLiteral("打印时间:2024-03-05 10:20:30"),
                        QString(),
                        QStringLiteral("谢谢惠顾"),
                        QString(),
                        QString(),
                        QString(),
                        QString()}));
    // The style changes nothing.
    const QByteArray first = receiptBytes();
    // Other styles give identical bytes.
    for (const char* style : {"75mm", "120mm"}) {
        clearReceipt();
        PrintCardAddSlip(7, ToReceipt, SlipL, QString::fromUtf8(style));
        EXPECT_EQ(receiptBytes(), first) << style;
    }
}

TEST_F(BillSlipTest, CountCardSlipByteForByte)
{
    // A 减 bill: quantity and amounts print signed, amounts with two decimals, unlike the top-up
    // slip.
    exec(QStringLiteral("INSERT INTO CardCntAdd VALUES (9, '减', '0005', '赵六', '2024-03-05', 'A0002', 'S01', "
                        "'洗车', -3, -30, -28.5)"));
    // Settings that ask for the page style still print the slip, in the mode given.
    PrintCardCntAddSlip(9, ToReceipt + QStringLiteral("\r\nDR=普通"), SlipL, QStringLiteral("普通"));
    // Here the second rule sits above the amounts, and with no footnote set five empty lines
    // follow the print time.
    EXPECT_EQ(receiptBytes(),
              rawLines({QStringLiteral("         会员卡减次单         "),
                        QString(),
                        QStringLiteral("操作员:赵六    日期:2024-03-05               "),
                        QStringLiteral("会员卡:A0002    单字号:减-0005"),
                        SlipRule,
                        QStringLiteral("商品编码：S01"),
                        QStringLiteral("商品名称：洗车"),
                        QStringLiteral("使用次数：-3"),
                        SlipRule,
                        QStringLiteral("应收金额：￥-30.00"),
                        QStringLiteral("结算金额：￥-28.50"),
                        QStringLiteral("打印时间:2024-03-05 10:20:30"),
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QString()}));

    // Null columns: the label alone, amounts 0.00; a word other than 减 is an add bill.
    clearReceipt();
    // Only serial, word, quantity and FGatheringMoney are set. 2.5 prints as is, 12.345 prints
    // unrounded as 应收金额, and the null settled column prints 0.00.
    exec(QStringLiteral("INSERT INTO CardCntAdd (FSerialNum, FGroup, FQty, FGatheringMoney) VALUES (10, '加', 2.5, 12.345)"));
    PrintCardCntAddSlip(10, ToReceipt, SlipL, QStringLiteral("58mm"));
    const QStringList lines = receiptLines();
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("会员卡充次单"));
    // Empty operator and date keep their padding: 7 bytes of label + 8 spaces = 15, and 5 + 25 =
    // 30.
    EXPECT_EQ(lines[2], QStringLiteral("操作员:        日期:                         "));
    EXPECT_EQ(lines.mid(5, 6), QStringList({"商品编码：", "商品名称：", "使用次数：2.5", SlipRule,
                                            "应收金额：￥12.345", "结算金额：￥0.00"}));
}

TEST_F(BillSlipTest, TitlesSignsAndBodiesByBillWord)
{
    exec(QStringLiteral("INSERT INTO CardAdd VALUES (1, '减', '0001', '2024-03-05', '张三', '', 'A0001', '金卡', "
                        "100, -30, -30, -30)"));
    exec(QStringLiteral("INSERT INTO CardSend VALUES (2, '续费', '0002', '2024-03-05', '张三', 'A0009', '银卡', 200, 180, 180)"));
    exec(QStringLiteral("INSERT INTO CardSend VALUES (3, '退', '0003', '2024-03-05', '张三', 'A0009', '银卡', 200, 180, -180)"));
    addGathering(4, QStringLiteral("储值卡"), -150, QStringLiteral("余额充值"));
    addGathering(5, QStringLiteral("现金"), -80.5, QString());
    addGathering(6, QStringLiteral("应收"), 200, QString());
    addGathering(7, QStringLiteral("信用卡"), -60, QString());
    addPayment(8, QStringLiteral("付"), 300);
    addPayment(9, QStringLiteral("应付"), -300);

    using Print = void (*)(qint32, const QString&, const QString&, const QString&);
    // 减 prints an after-balance of 100 - 30 = 70. Gathering and payment amounts print unsigned,
    // e.g. -150 as 150. 储值卡 shows card C88 in place of customer K01, and the capitals line is
    // indented four spaces.
    const struct {
        Print print;
        int serial;
        const char* title;
        const char* party;
        QStringList body;
    } cases[] = {
        {PrintCardAddSlip, 1, "会员卡减值单", "会员卡:A0001    单字号:减-0001",
         {"卡类型：金卡", "充值前余额：￥100", "充值后余额：￥70", "充值金额：  ￥-30", "实收金额：  ￥-30",
          "现金结算：  ￥-30"}},
        {PrintCardSendSlip, 2, "会员卡销售单", "会员卡:A0009  单字号:续费-0002",
         {"卡类型：银卡", "充值金额：￥200", "销售金额：￥180", "现金结算：￥180"}},
        {PrintCardSendSlip, 3, "会员卡退卡单", "会员卡:A0009    单字号:退-0003",
         {"卡类型：银卡", "充值金额：￥200", "销售金额：￥180", "现金结算：￥-180"}},
        {PrintGatherSlip, 4, "卡收款单", "会员卡:C88  单字号:储值卡-0002",
         {"卡收款金额：￥150", "    大写：壹佰伍拾元整", "卡收款说明：余额充值"}},
        {PrintGatherSlip, 5, "收款单", "客户号:K01    单字号:现金-0002",
         {"现金款金额：￥80.5", "    大写：捌拾元伍角整", "现金款说明："}},
        {PrintGatherSlip, 6, "应收款单", "客户号:K01    单字号:应收-0002",
         {"应收款金额：￥200", "    大写：贰佰元整", "应收款说明："}},
        {PrintGatherSlip, 7, "收款单", "客户号:K01  单字号:信用卡-0002",
         {"信用卡款金额：￥60", "    大写：陆拾元整", "信用卡款说明："}},
        {PrintPaymentSlip, 8, "付款单", "供应商:S01      单字号:付-0003",
         {"付款金额：￥300", "    大写：叁佰元整", "付款说明："}},
        {PrintPaymentSlip, 9, "应付款单", "供应商:S01    单字号:应付-0003",
         {"应付款金额：￥300", "    大写：叁佰元整", "应付款说明："}},
    };
    for (const auto& c : cases) {
        // Cleared first so receiptLines reads only this slip.
        clearReceipt();
        c.print(c.serial, ToReceipt, SlipL, QStringLiteral("58mm"));
        const QStringList lines = receiptLines();
        // Guards the lines[3] read below.
        ASSERT_GT(lines.size(), 4) << c.serial;
        EXPECT_EQ(lines[0].trimmed(), QString::fromUtf8(c.title)) << c.serial;
        EXPECT_EQ(lines[3], QString::fromUtf8(c.party)) << c.serial;
        EXPECT_EQ(bodyLines(), c.body) << c.serial;
    }
}

TEST_F(BillSlipTest, NotesAreCutInPiecesOfTwentyBytes)
{
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS");   // 45
    const QString chinese = QString(10, QChar(u'甲')) + QString(10, QChar(u'乙')) + QString(5, QChar(u'丙'));
    const QString twice = QStringLiteral("0123456789abcdefghij0123456789abcdefghij");
    // Notes are trimmed and cut in 20-byte pieces, later pieces indented ten spaces. 45 letters
    // give 20 + 20 + 5; 25 Chinese characters at two bytes each give 10 + 10 + 5; exactly 40 bytes
    // give two lines and no empty third; a blank note leaves the label alone.
    const struct {
        QString note;
        QStringList lines;
    } cases[] = {
        {ascii, {"现金款说明：abcdefghijklmnopqrst", "          uvwxyzABCDEFGHIJKLMN", "          OPQRS"}},
        {chinese, {"现金款说明：" + QString(10, QChar(u'甲')), "          " + QString(10, QChar(u'乙')),
                   "          " + QString(5, QChar(u'丙'))}},
        {twice, {"现金款说明：0123456789abcdefghij", "          0123456789abcdefghij"}},
        {QStringLiteral("   "), {"现金款说明："}},
        {QStringLiteral("  a甲b  "), {"现金款说明：a甲b"}},
    };
    int serial = 20;
    for (const auto& c : cases) {
        clearReceipt();
        // -12345.67 is used because its capitals reach 分 and are wider than the 30-byte rule.
        addGathering(++serial, QStringLiteral("现金"), -12345.67, c.note);
        PrintGatherSlip(serial, ToReceipt, SlipL, QStringLiteral("58mm"));
        const QStringList body = bodyLines();
        ASSERT_GE(body.size(), 2);
        // The capitals are one line, longer than the rule.
        EXPECT_EQ(body[1], QStringLiteral("    大写：壹万贰仟叁佰肆拾伍元陆角柒分"));
        EXPECT_EQ(body.mid(2), c.lines) << c.note.toStdString();
    }
}

TEST_F(BillSlipTest, SettingsOfTheFrame)
{
    addCardAdd(7, QStringLiteral("充"), 100, 50, 50);
    // One default copy, the unit every case below is built from.
    const QByteArray one = [&] {
        PrintCardAddSlip(7, ToReceipt, SlipL, QStringLiteral("58mm"));
        return receiptBytes();
    }();
    // Cutting three CR LF pairs leaves one closing line end. KHS=0 adds one more and KHS=4 five,
    // so a slip ends with KHS + 2 empty lines, four at the default 2.
    const QByteArray body = one.left(one.size() - 6);   // without the three line ends of KHS 2

    // COPIES=2.5 still gives two copies, while 0, -1 and non-numeric give none. A negative KHS
    // acts as 0. T=6 puts two line ends before the copy, T=5.9 only one.
    const struct {
        const char* settings;
        QByteArray bytes;
    } cases[] = {
        {"COPIES=2", one + one},
        {"COPIES=2.5", one + one},
        {"COPIES=0", ""},
        {"COPIES=-1", ""},
        {"COPIES=abc", ""},
        {"KHS=0", body + "\r\n"},
        {"KHS=-4", body + "\r\n"},
        {"KHS=4", body + "\r\n\r\n\r\n\r\n\r\n"},
        {"T=6", "\r\n\r\n" + one},
        {"T=5.9", "\r\n" + one},
    };
    for (const auto& c : cases) {
        clearReceipt();
        // Each setting is appended as its own CR LF line after PRN=小票.
        PrintCardAddSlip(7, ToReceipt + SlipCRLF + QString::fromUtf8(c.settings), SlipL, QStringLiteral("58mm"));
        EXPECT_EQ(receiptBytes(), c.bytes) << c.settings;
    }

    // L=3: two spaces before every line that starts at the left offset.
    clearReceipt();
    // L=3 adds two spaces before each line that starts at the left. The 12-byte title line becomes
    // 9 + 2 spaces, the title, then 9 spaces.
    PrintCardAddSlip(7, ToReceipt + QStringLiteral("\r\nL=3"), SlipL, QStringLiteral("58mm"));
    const QStringList lines = receiptLines();
    EXPECT_EQ(lines[0], QStringLiteral("           会员卡充值单         "));
    EXPECT_EQ(lines[2], QStringLiteral("  操作员:张三    日期:2024-03-05               "));
    EXPECT_EQ(lines[4], QStringLiteral("  ") + SlipRule);
    EXPECT_EQ(lines[5], QStringLiteral("  卡类型：金卡"));

    // A negative offset stops the copy at its title; the job still ends.
    clearReceipt();
    Boxes().expect(QStringLiteral("打印会员卡充减单失败！\n\r无效的过程调用或参数"));
    // The single CR LF is T=3's feed before the copy. L=-1 stops the copy at its title with this
    // box, titled 打印单据, and the job still closes.
    PrintCardAddSlip(7, ToReceipt + QStringLiteral("\r\nL=-1\r\nT=3"), SlipL, QStringLiteral("58mm"));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打印单据"));
    EXPECT_EQ(receiptBytes(), QByteArray("\r\n"));
}

TEST_F(BillSlipTest, LongTitlesFootnotesAndNamesArePrintedWhole)
{
    // 20 Chinese characters of company text and the title word: two lines of 26 bytes.
    const QString corp = QString(20, QChar(u'星'));
    const QString foot = QString(40, QChar(u'谢'));
    setCorpAndFootNote(corp, foot);
    // A long operator, card and number exercise the padding rules.
    exec(QStringLiteral("INSERT INTO CardAdd VALUES (7, '充', '00000001', '2024-03-05', '欧阳长名字', '', "
                        "'A00000000001', '金卡', 1, 1, 1, 1)"));
    PrintCardAddSlip(7, ToReceipt, SlipL, QStringLiteral("58mm"));
    const QStringList lines = receiptLines();
    // 20 + 6 characters make 52 bytes, cut into 26-byte lines of 13 and then 7 + 6 characters,
    // each centred with two spaces on each side.
    EXPECT_EQ(lines[0], QStringLiteral("  ") + QString(13, QChar(u'星')) + QStringLiteral("  "));
    EXPECT_EQ(lines[1], QStringLiteral("  ") + QString(7, QChar(u'星')) + QStringLiteral("会员卡充值单  "));
    EXPECT_EQ(lines[2], QString());
    // An operator wider than 15 bytes is not padded; the date follows it.
    EXPECT_EQ(lines[3], QStringLiteral("操作员:欧阳长名字日期:2024-03-05               "));
    // A party and a number wider than the slip follow each other.
    EXPECT_EQ(lines[4], QStringLiteral("会员卡:A00000000001单字号:充-00000001"));
    // The 40-character footnote, 80 bytes, wraps at 30 bytes into 15, 15 and 10 characters, then
    // an empty line.
    const qsizetype footAt = lines.indexOf(QString(15, QChar(u'谢')));
    ASSERT_GT(footAt, 0);
    EXPECT_EQ(lines.mid(footAt, 4), QStringList({QString(15, QChar(u'谢')), QString(15, QChar(u'谢')),
                                                 QString(10, QChar(u'谢')), QString()}));
}

TEST_F(BillSlipTest, FailuresAreShownAndNothingIsLeftOpen)
{
    // No such bill.
    Boxes().expect(QStringLiteral("该单不存在！\n\r"));
    PrintGatherSlip(99, ToReceipt, SlipL, QStringLiteral("58mm"));
    // Missing bill: critical icon and no bytes sent.
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(receiptBytes(), QByteArray());

    addGathering(4, QStringLiteral("现金"), -10, QString());
    // A device mode the frame does not know prints nothing.
    Boxes().expect(QStringLiteral("指定打印模式不存在！\n\r"));
    PrintGatherSlip(4, ToReceipt, QStringLiteral("X"), QStringLiteral("58mm"));
    // Unknown mode X: the receipt file is not created at all.
    EXPECT_FALSE(QFile::exists(receiptFile));

    // The printer cannot be opened: the layer's box, then the open-failure text.
    Boxes().expect(QStringLiteral("指定打印机未准备好！\n\r打印机“Garage”不存在"));
    Boxes().expect(QStringLiteral("打开应收帐款表失败！\n\r"));
    PrintGatherSlip(4, QStringLiteral("PRN=Garage"), SlipL, QStringLiteral("58mm"));

    // The slip does not reach the printer.
    rig->addQueue(QStringLiteral("refuse"));
    Boxes().expect(QStringLiteral("打印收款单失败！\n\rlp: Destination \"refuse\" is not accepting jobs."));
    PrintGatherSlip(4, QStringLiteral("PRN=refuse"), SlipL, QStringLiteral("58mm"));
    // A direct printer on /dev/full fails the write with the system's no-space message.
    rig->addDirectPrinter(QStringLiteral("满"), QStringLiteral("/dev/full"));
    Boxes().expect(QStringLiteral("打印收款单失败！\n\rNo space left on device"));
    PrintGatherSlip(4, QStringLiteral("PRN=满"), SlipL, QStringLiteral("58mm"));

    // The view is missing.
    exec(QStringLiteral("DROP TABLE Payment"));
    Boxes().answer(vbOK);
    PrintPaymentSlip(4, ToReceipt, SlipL, QStringLiteral("58mm"));
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("打开应付帐款表失败！\n\r")));
    // The prefix is 12 characters, so a length above 14 means at least three characters of error
    // text follow it.
    EXPECT_GT(Boxes().last().text.size(), 14);
}

TEST_F(BillSlipTest, PageSlipsAreOneDocumentPerCopy)
{
    addCardAdd(7, QStringLiteral("充"), 100, 50, 50);
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    // COPIES=2 in page mode P gives two jobs with identical texts.
    PrintCardAddSlip(7, QStringLiteral("COPIES=2\r\nMRPRN=T"), QStringLiteral("P"), QStringLiteral("58mm"));
    EXPECT_EQ(rec.documents, 2);
    const QStringList texts = rec.texts(1, 1);
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts[0], QStringLiteral("会员卡充值单"));
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("操作员:张三    ")));
    EXPECT_EQ(rec.texts(1, 2), texts);
    // The title is centred on the rule's width in the header font.
    const print::PageItem* title = rec.find(QStringLiteral("会员卡充值单"));
    const print::PageItem* rule = rec.find(SlipRule);
    ASSERT_TRUE(title && rule);
    // The rule starts 1 mm in, measured in twips. The title is 10-point, the rule 8-point, and the
    // title starts right of the rule.
    EXPECT_EQ(rule->x, MmToTwips(1));
    EXPECT_EQ(title->fontSize, 10);
    EXPECT_EQ(rule->fontSize, 8);
    EXPECT_GT(title->x, rule->x);

    // A title font far larger than the slip still ends, a character to a line.
    rec.clear();
    print::Printer().SetRecorder(&rec);
    // BT3=100 asks for a title font far wider than the slip; the print still ends in one job, one
    // character per line.
    PrintCardAddSlip(7, QStringLiteral("MRPRN=T\r\nBT3=100"), QStringLiteral("P"), QStringLiteral("58mm"));
    EXPECT_EQ(rec.documents, 1);
    EXPECT_EQ(rec.texts().mid(0, 6), QStringList({"会", "员", "卡", "充", "值", "单"}));
}

} // namespace

namespace {

// The other-income and expense slips read the bill row with its counterpart's and department's
// names: the whole raw stream of an income bill partly on account, then per kind what differs.
TEST_F(BillSlipTest, OtherIncomeAndExpenseSlipsByteForByte)
{
    // No footnote here, so five empty lines end the slip below.
    setCorpAndFootNote(QStringLiteral("星光"), QString());
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '王五')"));
    exec(QStringLiteral("INSERT INTO MMCust (FNO, FName) VALUES ('S1', '供货商甲')"));
    exec(QStringLiteral("INSERT INTO MMDept (FNO, FName) VALUES ('D1', '行政部')"));
    // Cash 120.5 of 500 leaves 500 - 120.5 = 379.5 on account. D1 prints as the department's name
    // from MMDept, and the 19-character note wraps at 20 bytes.
    exec(QStringLiteral(
        "INSERT INTO GLIngather (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, "
        "FDeptNo, FNote, F制单人, F经办人) VALUES (7, 202403, '收', '12', '2024-03-05', 'C1', '租金', 500, 120.5, 'D1', "
        "'五月房租，押金另收，请在月底前结清余款', '张三', '李四')"));
    PrintGLBillSlip(QStringLiteral("收入单"), 7, ToReceipt, SlipL, QStringLiteral("58mm"));
    // The party line pads to 30 bytes: 7 + 2 + 9 spaces + 7 + 2 + 3. The note splits 10 + 9
    // characters, the second piece indented ten spaces.
    EXPECT_EQ(receiptBytes(),
              rawLines({QStringLiteral("        星光其他收入单        "),
                        QString(),
                        QStringLiteral("操作员:张三    日期:2024-03-05               "),
                        QStringLiteral("客户号:C1         单字号:收-12"),
                        SlipRule,
                        QStringLiteral("收入类型：租金"),
                        QStringLiteral("部门：行政部"),
                        QStringLiteral("收入金额：￥500"),
                        QStringLiteral("    大写：伍佰元整"),
                        QStringLiteral("现金结算：￥120.5"),
                        QStringLiteral("挂帐金额：￥379.5"),
                        QStringLiteral("经办人：李四"),
                        QStringLiteral("备    注：五月房租，押金另收，"),
                        QStringLiteral("          请在月底前结清余款"),
                        SlipRule,
                        QStringLiteral("打印时间:2024-03-05 10:20:30"),
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QString()}));

    // An expense paid whole in cash leaves nothing on account; a missing bill says so.
    exec(QStringLiteral("INSERT INTO GLPayout (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, "
                        "FGathering, F制单人) VALUES (3, 202403, '支', '4', '2024-03-05', 'S1', '水电', 80, 80, '张三')"));
    clearReceipt();
    // 75mm gives the same layout. The counterpart is labelled 服务商, and paying 80 of 80 leaves 0 on
    // account.
    PrintGLBillSlip(QStringLiteral("支出单"), 3, ToReceipt, SlipL, QStringLiteral("75mm"));
    const QStringList lines = receiptLines();
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("星光费用支出单"));
    EXPECT_EQ(lines[3], QStringLiteral("服务商:S1          单字号:支-4"));
    // Skips the first two body lines, taking the amount, capitals, cash and on-account lines.
    EXPECT_EQ(bodyLines().mid(2, 4), QStringList({"支出金额：￥80", "    大写：捌拾元整", "现金结算：￥80",
                                                   "挂帐金额：￥0"}));
    // Serial 7 exists only as an income bill, so as an expense it is not found.
    Boxes().expect(QStringLiteral("该单不存在！\n\r"));
    PrintGLBillSlip(QStringLiteral("支出单"), 7, ToReceipt, SlipL, QStringLiteral("58mm"));
}

} // namespace
