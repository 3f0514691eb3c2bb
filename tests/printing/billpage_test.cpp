// Page prints of the stock bills on the recording page printer: pages and their lines,
// subtotals and totals, signs of returns, the kinds' own headers and columns, failures.
#include "billfixture.h"

#include "platform/device/registry.h"
#include "printing/billpage.h"
#include "printing/ui/printjobs.h"

#include <QProcess>
#include <QRegularExpression>

using namespace testing_support;

namespace {

// The horizontal rule of a bill page: a leading space and 47 box-drawing characters, the width of
// the purchase layout. Tests find the page's rules by matching recorded texts against it, while
// the sale layout with a discount column draws 51.
const QString Rule = QStringLiteral(" ") + QString(47, QChar(0x2500));

// Routes page printing into rec so each test reads back what was drawn. rec.documents counts print
// jobs, rec.texts(page, document) lists texts in drawing order, and rec.items and rec.find give
// positions and font sizes.
class BillPageTest : public BillPrintTest {
protected:
    print::PageRecording rec;

    // The base setup runs first, then the recorder is attached, so every print in a test lands in
    // this fixture's rec; tests that clear rec attach it again before printing.
    void SetUp() override
    {
        BillPrintTest::SetUp();
        print::Printer().SetRecorder(&rec);
    }

    QString arrangement() const override { return QStringLiteral("bill page"); }
    // Base rows are arranged first. Each view is dropped before a table of the same name is
    // created, and the column order here is what the positional INSERTs in addPurchase rely on.
    void arrangeRows() override
    {
        BillPrintTest::arrangeRows();
        // Tables in place of the purchase views, so that a bill is written as the printer reads it.
        exec(QStringLiteral("DROP VIEW Jinhuo"));
        exec(QStringLiteral("DROP VIEW JinhuoDetail"));
        exec(QStringLiteral(
            "CREATE TABLE Jinhuo (FSerialNum LONG, FPeriod LONG, FGroup TEXT(10), FNum TEXT(20), FDate DATETIME, "
            "FStorageName TEXT(50), FCustName TEXT(100), FIamt CURRENCY, FPayment CURRENCY, F业务员 TEXT(20), "
            "F发货人 TEXT(20), F收货人 TEXT(20), F制单人 TEXT(20))"));
        exec(QStringLiteral("CREATE TABLE JinhuoDetail (FPeriod LONG, FGroup TEXT(10), FNum TEXT(20), "
                            "FIncode TEXT(30), FName TEXT(100), FUnit TEXT(10), FInprc CURRENCY, FQty DOUBLE, "
                            "FIamt CURRENCY)"));
        // The borrowing bills get the same treatment, with FCACorp as the counterpart and
        // FEmployee in place of the purchase bill's F业务员.
        exec(QStringLiteral("DROP VIEW Jrjc"));
        exec(QStringLiteral("DROP VIEW JrjcDetail"));
        exec(QStringLiteral(
            "CREATE TABLE Jrjc (FSerialNum LONG, FPeriod LONG, FGroup TEXT(10), FNum TEXT(20), FDate DATETIME, "
            "FStorageName TEXT(50), FCACorp TEXT(100), FIamt CURRENCY, FEmployee TEXT(20), F发货人 TEXT(20), "
            "F收货人 TEXT(20), F制单人 TEXT(20))"));
        exec(QStringLiteral("CREATE TABLE JrjcDetail (FPeriod LONG, FGroup TEXT(10), FNum TEXT(20), "
                            "FIncode TEXT(30), FName TEXT(100), FUnit TEXT(10), FInprc CURRENCY, FQty DOUBLE, "
                            "FIamt CURRENCY)"));
    }

    // Stores the lines-per-page count and reloads the settings so the next print uses it; 0 turns
    // paging off and a negative value acts as 0, as LinesPerPageAndEmptyBills checks.
    void linesPerPage(int n)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FSalesPrintNum = ?"), {n});
        ASSERT_TRUE(LoadAisSettings());
    }

    // A purchase bill of `lines` goods lines of 1 × 10.00 each, total `total`, paid `paid`.
    void addPurchase(int serial, const QString& group, int lines, double total, double paid)
    {
        // Header and lines share period 202403 and number 0001 under `group`. Total and paid go
        // only into the header, so the printed total need not equal the sum of the lines.
        exec(QStringLiteral("INSERT INTO Jinhuo VALUES (?, 202403, ?, '0001', '2024-03-05', '总仓', '供应商甲', ?, ?, "
                            "'钱七', '孙八', '周九', '吴十')"),
             {serial, group, total, paid});
        // Each line is coded G1, G2 and so on. The word 进 stores quantity 1 and amount 10, any
        // other word -1 and -10, so 12 lines of 进 sum to 120.
        for (int i = 1; i <= lines; ++i)
            exec(QStringLiteral("INSERT INTO JinhuoDetail VALUES (202403, ?, '0001', ?, '商品', '个', 10, ?, ?)"),
                 {group, QStringLiteral("G%1").arg(i), group == QStringLiteral("进") ? 1 : -1,
                  group == QStringLiteral("进") ? 10 : -10});
    }

    // The texts of a page that start with `prefix`.
    QStringList withPrefix(const QString& prefix, int document) const
    {
        QStringList out;
        // Page 1 is always read because each printed page is a print job, recorded as a document
        // of its own.
        for (const QString& t : rec.texts(1, document))
            if (t.startsWith(prefix))
                out << t;
        return out;
    }
};

TEST_F(BillPageTest, TwelveLinesOnPagesOfFive)
{
    // Twelve lines at five per page make three jobs holding 5, 5 and 2 goods lines, each with the
    // full header and its own page number.
    linesPerPage(5);
    addPurchase(1, QStringLiteral("进"), 12, 120, 100);
    PrintBillPage(QStringLiteral("进货单"), 1, QStringLiteral("MRPRN=T"));
    // ASSERT rather than EXPECT because the loop below indexes documents 1 to 3.
    ASSERT_EQ(rec.documents, 3);   // a print job per page

    const char* footers[] = {"1/3", "2/3", "3/3"};
    const int goods[] = {5, 5, 2};
    for (int d = 1; d <= 3; ++d) {
        const QStringList texts = rec.texts(1, d);
        // Texts come back in drawing order, so fixed indexes reach the title, the number line and
        // the three header fields.
        EXPECT_EQ(texts[0], QStringLiteral("进货单")) << d;
        EXPECT_EQ(texts[1], QStringLiteral("单号：进-0001")) << d;
        EXPECT_EQ(texts.mid(2, 3), QStringList({"进货仓：总仓", "供应商：供应商甲", "日期：2024-03-05"})) << d;
        // Counts texts starting with G, which on these pages are only the goods codes.
        EXPECT_EQ(withPrefix(QStringLiteral("G"), d).size(), goods[d - 1]) << d;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(footers[d - 1]))) << d;
        EXPECT_EQ(texts.last(), QStringLiteral(" ")) << d;
    }
    // Pages 1 and 2 carry their own sums, page 3 the bill's total and the payment.
    EXPECT_EQ(withPrefix(QStringLiteral("小计"), 1),
              QStringList({"小计大写：￥伍拾元整", "小计:        50.00"}));
    // The total 120.00 and the payment 100.00 are the header's FIamt and FPayment, not sums of
    // lines; page 1's subtotal above is its five lines of 10.00.
    EXPECT_EQ(withPrefix(QStringLiteral("合计"), 3),
              QStringList({"合计大写：￥壹佰贰拾元整", "合计金额:       120.00"}));
    EXPECT_EQ(withPrefix(QStringLiteral("付款金额"), 3), QStringList({"付款金额：￥100.00"}));
    // Only the last page prints the payment.
    EXPECT_TRUE(withPrefix(QStringLiteral("付款金额"), 2).isEmpty());
    // A goods line: code, name, unit, then cells of two decimals.
    const QStringList texts = rec.texts(1, 1);
    const qsizetype g1 = texts.indexOf(QStringLiteral("G1"));
    ASSERT_GE(g1, 0);
    // Price, quantity and amount are right-aligned in 12 characters with two decimals.
    EXPECT_EQ(texts.mid(g1, 6), QStringList({"G1", "商品", "个", "       10.00", "        1.00", "       10.00"}));
    // Signatures: captions in the header face at the body size.
    const print::PageItem* buyer = rec.find(QStringLiteral("采购员："));
    ASSERT_TRUE(buyer);
    EXPECT_EQ(buyer->fontSize, 12);
    // The buyer's name printed is the header's F业务员 value.
    EXPECT_TRUE(texts.contains(QStringLiteral("钱七")));
}

TEST_F(BillPageTest, LinesPerPageAndEmptyBills)
{
    // pages is the expected job count, emptyOnLast the blank slots after the goods on the final
    // page. For example {4, 0}: a bill without lines at four per page still prints one page with
    // four empty slots, while with paging off, {0, 0}, no slots are kept.
    const struct {
        int perPage;
        int lines;
        int pages;
        int emptyOnLast;
    } cases[] = {
        {5, 10, 2, 0},
        {0, 12, 1, 0},
        {-3, 12, 1, 0},   // a negative setting counts as 0
        {4, 0, 1, 4},
        {0, 0, 1, 0},
    };
    int serial = 0;
    for (const auto& c : cases) {
        linesPerPage(c.perPage);
        // Clearing drops the earlier cases' documents and items; the recorder is set again before
        // printing.
        rec.clear();
        print::Printer().SetRecorder(&rec);
        addPurchase(++serial, QStringLiteral("进"), c.lines, 77, 0);
        // The serial doubles as the bill number, so each case's header and lines are renumbered
        // away from 0001 and the next case's new rows do not join earlier bills.
        exec(QStringLiteral("UPDATE Jinhuo SET FNum = ? WHERE FSerialNum = ?"), {QString::number(serial), serial});
        // The only detail rows still numbered 0001 are the ones just inserted, since earlier
        // cases' rows were already renumbered.
        exec(QStringLiteral("UPDATE JinhuoDetail SET FNum = ? WHERE FNum = '0001'"), {QString::number(serial)});
        PrintBillPage(QStringLiteral("进货单"), serial, QStringLiteral("MRPRN=T"));
        EXPECT_EQ(rec.documents, c.pages) << c.perPage << " " << c.lines;
        // The total is 77.00 in every case, although 10 lines would sum to 100, because it is read
        // from the header.
        EXPECT_EQ(withPrefix(QStringLiteral("合计金额"), c.pages), QStringList({"合计金额:        77.00"}))
            << c.perPage << " " << c.lines;
        // Empty slots: line heights between the second rule and the third.
        std::vector<double> rules;
        // Collects the y of each rule on the last job in drawing order.
        for (const print::PageItem& i : rec.items)
            if (i.document == c.pages && i.text == Rule)
                rules.push_back(i.y);
        ASSERT_GE(rules.size(), 3u);
        const int printed = int(withPrefix(QStringLiteral("G"), c.pages).size());
        // The first two rules enclose the column heading, taken as two line heights: the heading
        // line and the rule's own line.
        const double line = (rules[1] - rules[0]) / 2;   // the heading and the rule
        // Between the second and third rule lie the printed goods lines, the empty slots and one
        // more line. For {4, 0} that is 0 + 4 + 1 = 5 line heights; for page 2 of {5, 10} it is 5
        // + 0 + 1 = 6.
        EXPECT_NEAR((rules[2] - rules[1]) / line, printed + c.emptyOnLast + 1, 0.01) << c.perPage << " " << c.lines;
    }
}

TEST_F(BillPageTest, ReturnsAndBorrowingPrintNegative)
{
    linesPerPage(0);
    // A purchase return stores negative quantities and amounts, yet prints them unsigned, and its
    // payment appears under a receipt label.
    addPurchase(1, QStringLiteral("退进"), 2, -20, -15);
    PrintBillPage(QStringLiteral("进货退货单"), 1, QStringLiteral("MRPRN=T"));
    QStringList texts = rec.texts();
    EXPECT_EQ(texts[0], QStringLiteral("进货退货单"));
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("G1")), 6),
              QStringList({"G1", "商品", "个", "       10.00", "        1.00", "       10.00"}));
    // -20 and -15 in the header print as 20.00 and 15.00.
    EXPECT_EQ(withPrefix(QStringLiteral("合计"), 1), QStringList({"合计大写：￥贰拾元整", "合计金额:        20.00"}));
    EXPECT_EQ(withPrefix(QStringLiteral("收款金额"), 1), QStringList({"收款金额：￥15.00"}));

    // The counterpart is 20 characters long and is printed cut to 15.
    exec(QStringLiteral("INSERT INTO Jrjc VALUES (2, 202403, '借出', '0002', '2024-03-05', '总仓', ?, 50, '甲', "
                        "'乙', '丙', '丁')"),
         {QString(20, QChar(u'往'))});
    // The name is one ASCII letter and 20 Chinese characters. Counting two bytes per Chinese
    // character, the 25-byte cut keeps 1 + 12 × 2 = 25 bytes, since a 13th character would make
    // 27.
    exec(QStringLiteral("INSERT INTO JrjcDetail VALUES (202403, '借出', '0002', 'LONGCODE12345', ?, '箱', 25, 2, 50)"),
         {QStringLiteral("a") + QString(20, QChar(u'名'))});
    rec.clear();
    print::Printer().SetRecorder(&rec);
    PrintBillPage(QStringLiteral("库存变动单"), 2, QStringLiteral("MRPRN=T"));
    texts = rec.texts();
    // Printed as 库存变动单, the title gains the bill's group word in full-width parentheses.
    EXPECT_EQ(texts[0], QStringLiteral("库存变动单（借出）"));
    EXPECT_TRUE(texts.contains(QStringLiteral("往来单位：") + QString(15, QChar(u'往'))));
    // The name is cut at 25 bytes without splitting a character.
    const qsizetype code = texts.indexOf(QStringLiteral("LONGCODE12345"));
    ASSERT_GE(code, 0);
    EXPECT_EQ(texts.mid(code, 6), QStringList({"LONGCODE12345", "a" + QString(12, QChar(u'名')), "箱",
                                               "       25.00", "       -2.00", "      -50.00"}));
    // The row stores 2 and 50, yet quantity, amount and total print negative for this group word.
    EXPECT_EQ(withPrefix(QStringLiteral("合计金额"), 1), QStringList({"合计金额:       -50.00"}));
    // A code wider than ten columns pushes the name to the next line.
    const print::PageItem* codeItem = rec.find(QStringLiteral("LONGCODE12345"));
    const print::PageItem* nameItem = rec.find(QStringLiteral("a") + QString(12, QChar(u'名')));
    ASSERT_TRUE(codeItem && nameItem);
    // LONGCODE12345 is 13 characters, so the name moves below the code.
    EXPECT_GT(nameItem->y, codeItem->y);
    // The title is centred as if it read 库存变动单 alone.
    const print::PageItem* title = rec.find(QStringLiteral("库存变动单（借出）"));
    // The printer's font fields are set after the job only to measure widths. The title's position
    // comes from the 12-point rule width and the 20-point width of the bare title, so the
    // parenthesised word does not shift it; the tolerance is one unit.
    print::PagePrinter& p = print::Printer();
    p.FontName = QStringLiteral("宋体");
    p.FontSize = 12;
    const double ruleWidth = p.TextWidth(Rule);
    p.FontSize = 20;
    EXPECT_NEAR(title->x, (ruleWidth - p.TextWidth(QStringLiteral("库存变动单"))) / 2, 1);
    EXPECT_TRUE(rec.texts().contains(QStringLiteral("经办人：")));
}

TEST_F(BillPageTest, PriceChangeColumns)
{
    // The detail row has no name or unit, so 货 and 件 come from ICGoods_Stock through FIncode; the
    // title is longer than the bill word.
    linesPerPage(0);
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit) VALUES ('P1', '货', '件')"));
    exec(QStringLiteral("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, F审核人, F制单人) "
                        "VALUES (3, 202403, '调', '0003', '2024-03-05', 12.5, '审', '制')"));
    exec(QStringLiteral("INSERT INTO ICTiaojiaDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FAvgInprc0, "
                        "FAvgInprc, FIamt) VALUES (1, 202403, '调', '0003', 'P1', 5, 10, 12.5, 12.5)"));
    PrintBillPage(QStringLiteral("调价单"), 3, QStringLiteral("MRPRN=T"));
    const QStringList texts = rec.texts();
    EXPECT_EQ(texts.mid(0, 3), QStringList({"库存货品调价单", "单号：调-0003", "日期：2024-03-05"}));
    // Seven cells: code, name, unit, then quantity, FAvgInprc0, FAvgInprc and amount with two
    // decimals in columns of 10, 10, 10 and 11 characters.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("P1")), 7),
              QStringList({"P1", "货", "件", "      5.00", "     10.00", "     12.50", "      12.50"}));
    // This kind signs with 审核人 and has no 经办人 caption.
    EXPECT_TRUE(texts.contains(QStringLiteral("审核人：")));
    EXPECT_FALSE(texts.contains(QStringLiteral("经办人：")));
}

TEST_F(BillPageTest, Failures)
{
    // expect sets the exact text the next box must carry. Where the text has a variable tail,
    // answer(vbOK) is used instead and last() checks the prefix afterwards.
    Boxes().expect(QStringLiteral("该单不存在！\n\r"));
    PrintBillPage(QStringLiteral("进货单"), 9, QStringLiteral("MRPRN=T"));
    Boxes().answer(vbOK);
    // 报损单 with serial 9 fails already at opening its table.
    PrintBillPage(QStringLiteral("报损单"), 9, QStringLiteral("MRPRN=T"));
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("打开表失败！\n\r")));
    // A bill whose view cannot be read.
    exec(QStringLiteral("DROP VIEW Ling"));
    Boxes().answer(vbOK);
    PrintBillPage(QStringLiteral("领料单"), 9, QStringLiteral("MRPRN=T"));
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("打开领料单表失败！\n\r")));
    // The prefix is 11 characters, so a length above 12 means at least two characters of error
    // text follow it.
    EXPECT_GT(Boxes().last().text.size(), 12);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打印单据"));
    // None of the failed prints drew anything.
    EXPECT_TRUE(rec.items.empty());

    addPurchase(1, QStringLiteral("进"), 1, 10, 0);
    // An empty registry folder leaves no printer to find. With no settings given, the print stops
    // with an information box and draws nothing.
    device::Registry::SetFolder(path(QStringLiteral("empty-registry")));
    Boxes().expect(QStringLiteral("系统未安装打印机！"));
    PrintBillPage(QStringLiteral("进货单"), 1, QString());
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    EXPECT_TRUE(rec.items.empty());
}

} // namespace

namespace {

class SaleBillPageTest : public BillPageTest {
protected:
    // Corp text empty, footnote set, and paging off unless a test sets it again.
    void SetUp() override
    {
        BillPageTest::SetUp();
        setCorpAndFootNote(QString(), QStringLiteral("谢谢惠顾"));
        linesPerPage(0);
    }

    // Stand-in tables with the printed columns take the place of the account set's sale views.
    QString arrangement() const override { return QStringLiteral("sale bill page"); }
    // Sales and SalesDetail are replaced the same way. The detail has no amount column, so a
    // printed line amount is price times quantity, e.g. 10.50 × 2 = 21.00, before the line's rate.
    void arrangeRows() override
    {
        BillPageTest::arrangeRows();
        exec(QStringLiteral("DROP VIEW Sales"));
        exec(QStringLiteral("DROP VIEW SalesDetail"));
        exec(QStringLiteral(
            "CREATE TABLE Sales (FSerialNum LONG, FPeriod LONG, FGroup TEXT(10), FNum TEXT(20), FDate DATETIME, "
            "FStorageName TEXT(50), FCardNo TEXT(20), FClientName TEXT(50), FRebateOption LONG, FRebateRate DOUBLE, "
            "FSamt CURRENCY, FIamt CURRENCY, FCardGathering CURRENCY, FCardMoney CURRENCY, FCashGathering CURRENCY, "
            "FAddMark DOUBLE, FSumMark DOUBLE, F制单人 TEXT(20))"));
        exec(QStringLiteral("CREATE TABLE SalesDetail (FPeriod LONG, FGroup TEXT(10), FNum TEXT(20), FIncode TEXT(30), "
                            "FName TEXT(100), FUnit TEXT(10), FSnprcOriginal CURRENCY, FQty DOUBLE, "
                            "FRebateRate DOUBLE)"));
    }

    // A sale of two lines (2 × 10.5 at 85%, 1 × 4 without a rate), total 25, received 22.
    void addSale(int serial, const QString& group, int sign, int rebateOption, double rate, const QString& card,
                 double byCard, double cash)
    {
        // Values in order: FSamt 25, FIamt 22, FCardGathering byCard, FCardMoney 500,
        // FCashGathering cash, FAddMark 22, FSumMark 100. Only FSamt, FIamt and the two gathering
        // columns are multiplied by `sign`.
        exec(QStringLiteral("INSERT INTO Sales VALUES (?, 202403, ?, '0009', '2024-03-05', '前台', ?, '客户', ?, ?, "
                            "?, ?, ?, 500, ?, 22, 100, '吴十')"),
             {serial, group, card, rebateOption, rate, 25 * sign, 22 * sign, byCard * sign, cash * sign});
        // A1 carries rate 85 and B2 -1; sign negates only the quantities.
        exec(QStringLiteral("INSERT INTO SalesDetail VALUES (202403, ?, '0009', 'A1', '饮料', '瓶', 10.5, ?, 85)"),
             {group, 2 * sign});
        exec(QStringLiteral("INSERT INTO SalesDetail VALUES (202403, ?, '0009', 'B2', '面包', '个', 4, ?, -1)"),
             {group, sign});
    }
};

TEST_F(SaleBillPageTest, SaleWithACardAndLineDiscounts)
{
    // Option 1 with rate 95 adds the discount column and the 95折 text, and the card number brings
    // the points and card lines.
    addSale(1, QStringLiteral("销"), 1, 1, 95, QStringLiteral("A0001"), 20, 2);
    PrintBillPage(QStringLiteral("会员结帐单"), 1, QStringLiteral("MRPRN=T"));
    const QStringList texts = rec.texts();
    // With the discount column the rule widens to 51 characters.
    const QString rule = QStringLiteral(" ") + QString(51, QChar(0x2500));
    EXPECT_EQ(texts.mid(0, 6), QStringList({"销售单", "单号：销-0009", "仓库：前台", "卡号：A0001", "客户：客户",
                                            "日期：2024-03-05"}));
    EXPECT_EQ(texts[6], rule);
    EXPECT_TRUE(texts[7].endsWith(QStringLiteral("金额           折扣")));
    // The rate 85 prints as 85% after the line amount.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("A1")), 7),
              QStringList({"A1", "饮料", "瓶", "       10.50", "        2.00", "       21.00", "85%"}));
    // A line without a rate leaves the discount column empty.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("B2")), 7),
              QStringList({"B2", "面包", "个", "        4.00", "        1.00", "        4.00", rule}));
    EXPECT_EQ(withPrefix(QStringLiteral("合计"), 1), QStringList({"合计大写：￥贰拾伍元整", "合计金额:        25.00"}));
    EXPECT_EQ(withPrefix(QStringLiteral("实收"), 1),
              QStringList({"实收大写：￥贰拾贰元整    折扣：95折", "实收金额：        22.00"}));
    // This sale's points are FAddMark 22; the accumulated 122 matches FSumMark 100 plus 22.
    EXPECT_TRUE(texts.contains(QStringLiteral("本次积分：22")));
    EXPECT_TRUE(texts.contains(QStringLiteral("累计积分：122")));
    EXPECT_TRUE(texts.contains(QStringLiteral("刷卡金额：￥20.00")));
    // The balance 480.00 matches FCardMoney 500 less the 20.00 paid by card.
    EXPECT_TRUE(texts.contains(QStringLiteral("卡余额：￥480.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("现金收款：￥2.00  ")));
    // The footnote and the maker in place of the signatures.
    EXPECT_TRUE(texts.contains(QStringLiteral("谢谢惠顾")));
    EXPECT_TRUE(texts.contains(QStringLiteral("制单人：")));
    EXPECT_FALSE(texts.contains(QStringLiteral("发货人：")));
}

TEST_F(SaleBillPageTest, ReturnWithoutACard)
{
    // Sign -1 stores negative values that print unsigned. A card of blanks prints no points lines,
    // and rebate option 0 keeps the 47-wide rule with nothing after the discount label.
    addSale(2, QStringLiteral("退"), -1, 0, 100, QStringLiteral("  "), 0, 0);
    PrintBillPage(QStringLiteral("销售退货单"), 2, QStringLiteral("MRPRN=T"));
    const QStringList texts = rec.texts();
    EXPECT_EQ(texts[0], QStringLiteral("销售退货单"));
    EXPECT_EQ(texts[6], QStringLiteral(" ") + QString(47, QChar(0x2500)));
    EXPECT_FALSE(texts[7].contains(QStringLiteral("折扣")));
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("A1")), 6),
              QStringList({"A1", "饮料", "瓶", "       10.50", "        2.00", "       21.00"}));
    EXPECT_EQ(withPrefix(QStringLiteral("实退"), 1),
              QStringList({"实退大写：￥贰拾贰元整    折扣：", "实退金额：        22.00"}));
    // The cash refund prints 0.00 from the zero cash column.
    EXPECT_EQ(withPrefix(QStringLiteral("现金"), 1), QStringList({"现金退款：￥0.00"}));
    EXPECT_TRUE(withPrefix(QStringLiteral("本次积分"), 1).isEmpty());
}

TEST_F(SaleBillPageTest, PagesOfASaleAndItsPdf)
{
    // One line per page splits the two lines into two jobs. Page 1 carries A1's subtotal of 21.00,
    // and only page 2 has the received and cash lines.
    linesPerPage(1);
    addSale(3, QStringLiteral("销"), 1, 0, -1, QString(), 0, 22);
    const QString pdf = path(QStringLiteral("sale.pdf"));
    // The PDF file is set only for this print and cleared after it, so later prints do not write
    // it.
    print::Printer().SetPdfFile(pdf);
    PrintBillPage(QStringLiteral("销售单"), 3, QStringLiteral("MRPRN=T"));
    print::Printer().SetPdfFile(QString());
    ASSERT_EQ(rec.documents, 2);
    EXPECT_EQ(withPrefix(QStringLiteral("小计"), 1), QStringList({"小计大写：￥贰拾壹元整", "小计:        21.00"}));
    EXPECT_TRUE(withPrefix(QStringLiteral("实收"), 1).isEmpty());
    EXPECT_EQ(withPrefix(QStringLiteral("实收"), 2).size(), 2);
    EXPECT_EQ(withPrefix(QStringLiteral("现金收款"), 2), QStringList({"现金收款：￥22.00"}));

    // Each page is a document of its own; the file holds the last, a page long.
    QProcess info;
    // Needs pdfinfo on the path; the 30-second wait bounds the run, and the pattern requires a
    // page count of exactly 1.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

} // namespace
