// The hand-over slip: whole raw byte streams of the narrow and the wide styles from one fixed
// shift row, the settings that change them (offset, copies, feeds), cut texts and failures.
#include "billfixture.h"

#include "platform/db/recordset.h"
#include "printing/shiftslip.h"

using namespace testing_support;

namespace {

// Builds the exact byte stream a raw slip should produce: each line gets a CRLF, including the
// empty ones, and the whole text goes through vb::StrConvFromUnicode so it can be compared with
// the receipt file byte for byte.
QByteArray shiftLines(const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return vb::StrConvFromUnicode(text);
}

// The 58mm slip has 30 columns, as its rules show. Its four trailing empty entries become four
// bare CRLFs at the end of the stream.
const QStringList Slip58 = {
    QStringLiteral("            交班单            "),
    QString(),
    QStringLiteral(" 操作员:张三     "),
    QStringLiteral(" 开始时间:2024-03-05 08:00"),
    QStringLiteral(" 结束时间:2024-03-05 16:30"),
    QStringLiteral("------------------------------"),
    QStringLiteral("          收款情况            "),
    QStringLiteral("应收款金额:      1234.50      "),
    QStringLiteral("其中  现金:      1000.00      "),
    QStringLiteral("    信用卡:       100.00      "),
    QStringLiteral("    储值卡:        84.50      "),
    QStringLiteral("    现金券:        50.00      "),
    QStringLiteral("      支票:         0.00      "),
    QStringLiteral("      免单:         0.00      "),
    QStringLiteral("      其它:         0.00      "),
    QStringLiteral("      挂帐:         0.00      "),
    QStringLiteral("      抹零:         0.30      "),
    QStringLiteral("  折扣金额:       12.345      "),
    QString(),
    QStringLiteral("          汇总情况"),
    QStringLiteral("商品汇总额:      1000.00      "),
    QStringLiteral("项目汇总额:       234.50      "),
    QString(),
    QStringLiteral("------------------------------"),
    QStringLiteral("      备用金:       200.00    "),
    QStringLiteral("现金结算金额:      1200.00    "),
    QStringLiteral("------------------------------"),
    QStringLiteral("收银签字:                "),
    QString(),
    QStringLiteral("审核签字:                "),
    QString(),
    QString(),
    QString(),
    QString(),
};

// The 75mm slip has the same rows as 58mm in 40 columns. The extra width goes into the gap between
// each label and its amount.
const QStringList Slip75 = {
    QStringLiteral("                 交班单                 "),
    QString(),
    QStringLiteral(" 操作员:张三     "),
    QStringLiteral(" 开始时间:2024-03-05 08:00"),
    QStringLiteral(" 结束时间:2024-03-05 16:30"),
    QStringLiteral("----------------------------------------"),
    QStringLiteral("               收款情况                 "),
    QStringLiteral("应收款金额:                1234.50      "),
    QStringLiteral("其中  现金:                1000.00      "),
    QStringLiteral("    信用卡:                 100.00      "),
    QStringLiteral("    储值卡:                  84.50      "),
    QStringLiteral("    现金券:                  50.00      "),
    QStringLiteral("      支票:                   0.00      "),
    QStringLiteral("      免单:                   0.00      "),
    QStringLiteral("      其它:                   0.00      "),
    QStringLiteral("      挂帐:                   0.00      "),
    QStringLiteral("      抹零:                   0.30      "),
    QStringLiteral("  折扣金额:                 12.345      "),
    QString(),
    QStringLiteral("               汇总情况"),
    QStringLiteral("商品汇总额:                1000.00      "),
    QStringLiteral("项目汇总额:                 234.50      "),
    QString(),
    QStringLiteral("----------------------------------------"),
    QStringLiteral("      备用金:                 200.00    "),
    QStringLiteral("现金结算金额:                1200.00    "),
    QStringLiteral("----------------------------------------"),
    QStringLiteral("收银签字:                "),
    QString(),
    QStringLiteral("审核签字:                "),
    QString(),
    QString(),
    QString(),
    QString(),
};

// 120mm: two columns of 25; an amount of more than three characters follows its label.
const QStringList Slip120 = {
    QStringLiteral("                        交班单                        "),
    QString(),
    QStringLiteral(" 操作员:张三      开始时间:2024-03-05 08:00 结束时间:2024-03-05 16:30"),
    QStringLiteral("------------------------------------------------------"),
    QStringLiteral("收款情况                   汇总数据                   "),
    QStringLiteral("------------------------------------------------------"),
    QStringLiteral("应收款金额:1234.50                  其它:0.00     "),
    QStringLiteral("其中　现金:1000.00                  挂帐:0.00     "),
    QStringLiteral("　　信用卡:100.00                   抹零:0.30     "),
    QStringLiteral("　　　支票:0.00               折扣金额:12.345     "),
    QStringLiteral("　　　免单:0.00                                   "),
    QStringLiteral("　　储值卡:84.50           商品汇总额:1000.00     "),
    QStringLiteral("　　现金券:50.00            项目汇总额:234.50     "),
    QString(),
    QStringLiteral("------------------------------------------------------"),
    QStringLiteral("　备用金:200.00          现金结算金额:1200.00     "),
    QStringLiteral("------------------------------------------------------"),
    QStringLiteral("收银签字:                           审核签字:                       "),
    QString(),
    QString(),
    QString(),
    QString(),
};

// The 158mm slip uses the two-column layout of Slip120, but amounts stay right-aligned in fixed
// fields rather than following their labels. Full-width spaces indent the payment labels.
const QStringList Slip158 = {
    QStringLiteral("                               交班单                               "),
    QString(),
    QStringLiteral(" 操作员:张三      开始时间:2024-03-05 08:00 结束时间:2024-03-05 16:30"),
    QStringLiteral("--------------------------------------------------------------------"),
    QStringLiteral("收款情况                               汇总数据"),
    QStringLiteral("--------------------------------------------------------------------"),
    QStringLiteral("应收款金额:     1234.50                       其它:        0.00     "),
    QStringLiteral("其中　现金:     1000.00                       挂帐:        0.00     "),
    QStringLiteral("　　信用卡:      100.00                       抹零:        0.30     "),
    QStringLiteral("　　　支票:        0.00                   折扣金额:      12.345     "),
    QStringLiteral("　　　免单:        0.00                                             "),
    QStringLiteral("　　储值卡:       84.50                 商品汇总额:     1000.00     "),
    QStringLiteral("　　现金券:       50.00                 项目汇总额:      234.50     "),
    QString(),
    QStringLiteral("--------------------------------------------------------------------"),
    QStringLiteral("　备用金:      200.00                 现金结算金额:     1200.00     "),
    QStringLiteral("--------------------------------------------------------------------"),
    QStringLiteral("收银签字:                           审核签字:                       "),
    QString(),
    QString(),
    QString(),
    QString(),
};

// Adds one shift row, 'S1', on top of the bill fixture; every expected slip in this file is
// rendered from it.
class ShiftSlipTest : public BillPrintTest {
protected:
    void SetUp() override
    {
        BillPrintTest::SetUp();
        // These values explain the expected text. For example, 1234.5 prints as 1234.50, 84.5 as
        // 84.50, 0.3 as 0.30 and 12.345 keeps all three decimals. The Null FJZGathering prints
        // like the zero amounts, as 0.00.
        exec("INSERT INTO IC班次 (班次ID, FEmpName, FBeginDate, FEndDate, 备用金, FYS_JE, FCashGathering, FXYGathering, "
             "FCardGathering, FJQGathering, FZPGathering, FQDGathering, FQTGathering, FJZGathering, 抹零, 折扣金额, "
             "库存商品汇总金额, 服务项目汇总金额, FCashJS_JE) VALUES ('S1', '张三', '2024-03-05 08:00:00', "
             "'2024-03-05 16:30:00', 200, 1234.5, 1000, 100, 84.5, 50, 0, 0, 0, Null, 0.3, 12.345, 1000, 234.5, 1200)");
    }

    // Prints the shift `id` raw on the receipt printer; the failures shown.
    QStringList print(const QString& settings, const QString& style, const QString& id = QStringLiteral("S1"))
    {
        db::Recordset row;
        // The id is bound as a parameter, so an id that has no row, such as 'S9', opens an empty
        // recordset instead of failing here.
        EXPECT_TRUE(row.Open(QStringLiteral("SELECT * FROM IC班次 WHERE 班次ID = ?"), AisConnection(), {id}));
        WorkResult notices;
        // Extra settings are appended after "PRN=小票\r\n" as further CRLF-separated lines. The mode
        // "L" selects raw output to the receipt file, in contrast to "P" in the page-mode test.
        PrintJB(QStringLiteral("PRN=小票\r\n") + settings, QStringLiteral("L"), style, row, QStringLiteral("商品汇总额："),
                QStringLiteral("项目汇总额："), notices);
        QStringList shown;
        // Each failure is flattened to "Title: Text", so a test can compare the whole result with
        // a plain list; an empty list means the job reported nothing.
        for (const WorkFailure& f : notices.Failures)
            shown << f.Title + QStringLiteral(": ") + f.Text;
        return shown;
    }
};

TEST_F(ShiftSlipTest, NarrowAndWideSlipsByteForByte)
{
    // An empty list here means the 58mm job raised no failure before its bytes are checked.
    EXPECT_EQ(print(QString(), "58mm"), QStringList());
    EXPECT_EQ(receiptBytes(), shiftLines(Slip58));
    // 75mm: the same lines in 40 columns
    QFile::remove(receiptFile);
    print(QString(), "75mm");
    EXPECT_EQ(receiptBytes(), shiftLines(Slip75));

    QFile::remove(receiptFile);
    EXPECT_EQ(print(QString(), "158mm"), QStringList());
    EXPECT_EQ(receiptBytes(), shiftLines(Slip158));
    // any other style prints as 158mm
    QFile::remove(receiptFile);
    print(QString(), "80mm");
    EXPECT_EQ(receiptBytes(), shiftLines(Slip158));
    // 120mm: amounts of more than three characters follow their labels
    QFile::remove(receiptFile);
    print(QString(), "120mm");
    EXPECT_EQ(receiptBytes(), shiftLines(Slip120));
}

TEST_F(ShiftSlipTest, SettingsChangeOffsetsCopiesAndFeeds)
{
    // a left offset of 3 mm: two spaces before every line start, none inside a wide row
    print("L=3", "158mm");
    // receiptLines splits the file into lines, so each index below matches the same index in
    // Slip158.
    QStringList lines = receiptLines();
    EXPECT_EQ(lines[0], "  " + Slip158[0]);
    EXPECT_EQ(lines[2], "  " + Slip158[2]);
    EXPECT_EQ(lines[6], "  " + Slip158[6]);
    // Index 13 is an empty row, and it stays empty: the offset is not written into blank lines.
    EXPECT_EQ(lines[13], "");
    // Index 17 holds both signature labels, yet only its start is shifted.
    EXPECT_EQ(lines[17], "  " + Slip158[17]);

    struct Case {
        const char* settings;
        QByteArray bytes;
    };
    // one is the 58mm slip. Its last four bytes are the final two CRLF pairs, which KHS=0 leaves
    // out.
    const QByteArray one = shiftLines(Slip58);
    const QByteArray noFeeds = one.left(one.size() - 4);
    // COPIES=3 repeats the whole slip three times in one job, and COPIES=0 writes nothing. T=6
    // puts two empty lines before the slip and changes nothing else.
    const Case cases[] = {
        {"COPIES=3", one + one + one},
        {"COPIES=0", QByteArray()},
        {"KHS=0", noFeeds},
        {"T=6", "\r\n\r\n" + one},
    };
    for (const Case& c : cases) {
        QFile::remove(receiptFile);
        print(QString::fromUtf8(c.settings), "58mm");
        // Streaming the settings names the failing case in the test output.
        EXPECT_EQ(receiptBytes(), c.bytes) << c.settings;
    }
}

TEST_F(ShiftSlipTest, LongTextsAreCutAtWholeCharactersAndNullsPrintAsZero)
{
    // This makes the name longer than its field and clears the end time and the receivable amount,
    // so cutting and the handling of Null can be checked.
    exec("UPDATE IC班次 SET FEmpName = '欧阳诸葛长名', FEndDate = Null, FYS_JE = Null");
    exec("UPDATE MMAisSet SET FSalesPrintCorp = '星光灿烂娱乐休闲有限公司总店'");
    // Reloading the settings lets the heading pick up the new company name.
    ASSERT_TRUE(LoadAisSettings());
    print(QString(), "58mm");
    const QStringList lines = receiptLines();
    // the heading in pieces of at most 26 bytes, each centred
    EXPECT_EQ(lines[0], "  星光灿烂娱乐休闲有限公司总  ");
    // The heading runs onto a second line, "店" plus "交班单". At two columns per character that is 8
    // columns, and 11 spaces on each side make 30. The first piece works the same way: 13
    // characters take 26 columns, with 2 spaces on each side. Every later line therefore sits one
    // index further down than in Slip58.
    EXPECT_EQ(lines[1], QString(11, ' ') + "店交班单" + QString(11, ' '));
    EXPECT_EQ(lines[2], "");
    // The name field is 9 columns wide ("张三" takes 4 plus 5 spaces). Four characters fill 8
    // columns plus 1 space, and a fifth would need 10, so the name is cut after "欧阳诸葛".
    EXPECT_EQ(lines[3], " 操作员:欧阳诸葛 ");
    // A Null end time prints as 16 spaces, the width of "2024-03-05 16:30".
    EXPECT_EQ(lines[5], " 结束时间:" + QString(16, ' '));
    // A Null receivable prints as 0.00, right-aligned to the same column where 1234.50 ends.
    EXPECT_EQ(lines[8], "应收款金额:         0.00      ");
}

TEST_F(ShiftSlipTest, NoRowBeginsNoJob)
{
    // The id 'S9' has no row, so the job fails before printing; the failure text ends in "\n\r".
    EXPECT_EQ(print(QString(), "58mm", "S9"), QStringList({"打印单据: 无交班记录！\n\r"}));
    // Passes only when the receipt file is absent or empty.
    EXPECT_FALSE(QFile::exists(receiptFile) && !receiptBytes().isEmpty());
}

} // namespace

namespace {

// Page mode: one document per copy on the page printer, the heading centred on the rule's
// printed width, the rows as in raw mode.
TEST_F(ShiftSlipTest, PageModeDrawsTheSlipOnThePagePrinter)
{
    // The recording collects every page document and the items drawn on it in place of real
    // output.
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    db::Recordset row;
    ASSERT_TRUE(row.Open(QStringLiteral("SELECT * FROM IC班次 WHERE 班次ID = 'S1'"), AisConnection()));
    WorkResult notices;
    PrintJB(QStringLiteral("PRN=小票\r\nCOPIES=2"), QStringLiteral("P"), QStringLiteral("58mm"), row,
            QStringLiteral("商品汇总额："), QStringLiteral("项目汇总额："), notices);
    // Detaching the recorder keeps later tests from drawing into a recording that no longer
    // exists.
    print::Printer().SetRecorder(nullptr);
    EXPECT_TRUE(notices.Failures.empty());
    // The raw slip's lines without its empty ones: the heading as one centred piece, then the
    // blank that stands for the line under it.
    QStringList expected;
    // Page mode draws no empty rows, so only the non-empty raw lines are kept.
    for (const QString& l : Slip58)
        if (!l.isEmpty())
            expected << l;
    // The heading is drawn as its bare text, not padded with spaces, followed by a one-space item.
    expected[0] = QStringLiteral("交班单");
    expected.insert(1, QStringLiteral(" "));
    // COPIES=2 gives two documents, and each holds the same texts.
    EXPECT_EQ(rec.documents, 2);
    EXPECT_EQ(rec.texts(1, 1), expected);
    EXPECT_EQ(rec.texts(1, 2), expected);
    // The heading stands centred over the rule, each row below the one before.
    const print::PageItem* heading = rec.find(QStringLiteral("交班单"));
    const print::PageItem* rule = rec.find(QStringLiteral("------------------------------"));
    ASSERT_TRUE(heading && rule);
    // A larger x means the heading starts to the right of the rule's left edge; a larger y for the
    // rule puts it below the heading.
    EXPECT_GT(heading->x, rule->x);
    EXPECT_GT(rule->y, heading->y);
}

} // namespace
