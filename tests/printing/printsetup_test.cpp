// The print settings text: reading its numbers and flags, and keeping it with a bill type or a
// report.
#include "schema/accountset_fixture.h"

#include "core/optiontext.h"
#include "printing/printsetup.h"

using namespace testing_support;

namespace {

// As the cases show, LeadingNumber reads optional spaces, a sign, digits and one point, and stops
// at the first other character. So "1e3" gives 1 and "10.5.1" gives 10.5, and text with no leading
// digit gives 0.
TEST(PrintSetupText, NumbersAreTheLeadingNumberOfTheValue)
{
    const struct {
        const char* value;
        double number;
    } cases[] = {
        {"98.6", 98.6}, {"190.5", 190.5}, {"15mm", 15}, {" 12", 12}, {"-3.5", -3.5}, {".5", 0.5},
        {"+2", 2}, {"1e3", 1}, {"10.5.1", 10.5}, {"abc", 0}, {"", 0}, {"mm15", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.value)), c.number) << c.value;
}

TEST(PrintSetupText, KeysReadByTheirRules)
{
    // The lines end in CRLF, and the last value holds a second '='.
    const QString text = QStringLiteral("dr=58mm\r\nT=abc\r\nL=\r\nCOPIES=2.5\r\nKHS=3.5\r\n"
                                        "SAVE&PRINT=t\r\nMRPRN=T\r\n售票单-单价公式=a=b*2");
    // The key is matched without regard to case ("dr" is found for "DR").
    EXPECT_EQ(GetLineValue(text, QStringLiteral("DR"), QStringLiteral("普通")), QStringLiteral("58mm"));
    EXPECT_EQ(SetupNumber(text, QStringLiteral("T"), 15), 0);    // begins with a letter
    EXPECT_EQ(SetupNumber(text, QStringLiteral("L"), 10), 0);    // empty value, not the default
    EXPECT_EQ(SetupNumber(text, QStringLiteral("R"), 10), 10);   // missing
    // 2.5 goes to 2 and 3.5 to 4, so halves round to the even number; "1e99x" reads only its
    // leading 1.
    EXPECT_EQ(SetupWholeNumber(text, QStringLiteral("COPIES"), 1), 2);   // halves to even
    EXPECT_EQ(SetupWholeNumber(text, QStringLiteral("KHS"), 3), 4);
    EXPECT_EQ(SetupWholeNumber(QStringLiteral("COPIES=1e99x"), QStringLiteral("COPIES"), 1), 1);
    // The flag compares the value with case, so "t" is off.
    EXPECT_FALSE(SetupFlag(text, QStringLiteral("SAVE&PRINT")));   // only "T" is on
    EXPECT_TRUE(SetupFlag(text, QStringLiteral("MRPRN")));
    // Only the first '=' splits key from value, so "a=b*2" comes back whole.
    EXPECT_EQ(GetLineValue(text, QStringLiteral("售票单-单价公式"), QString()), QStringLiteral("a=b*2"));
}

class PrintSetupStoreTest : public AccountSetTest {};

// The setup is written to every MMBillGroup row of the bill type. A type never saved and a NULL
// column both load as empty.
TEST_F(PrintSetupStoreTest, ABillTypeKeepsOneTextInEveryRow)
{
    EXPECT_EQ(LoadBillPrintSetup(conn(), QStringLiteral("进货单")), QString());
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = NULL WHERE FBillType = '进货单'"));
    EXPECT_EQ(LoadBillPrintSetup(conn(), QStringLiteral("进货单")), QString());

    // The apostrophes check that values with quotes are stored and read back unchanged.
    const QString text = QStringLiteral("DR=普通\r\nBT2=O'Neil Sans\r\n售票单-单价公式=x='1'");
    QString error;
    ASSERT_TRUE(SaveBillPrintSetup(conn(), QStringLiteral("进货单"), text, &error)) << error.toStdString();
    // TransState reports how the save's transaction ended: "COMMIT" on success, "ROLL" on failure.
    EXPECT_EQ(TransState, QStringLiteral("COMMIT"));
    const QStringList words = rows(QStringLiteral("SELECT FGroup FROM MMBillGroup WHERE FBillType='进货单'"));
    ASSERT_GE(words.size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT FPrnSetup FROM MMBillGroup WHERE FBillType='进货单'")),
              QStringList({text}));
    EXPECT_EQ(LoadBillPrintSetup(conn(), QStringLiteral("进货单")), text);
    // No other bill type gained setup text.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMBillGroup WHERE FPrnSetup <> '' "
                                   "AND FBillType <> '进货单'")),
              QStringLiteral("0"));

    // A type without rows stores nothing, and says so.
    EXPECT_FALSE(SaveBillPrintSetup(conn(), QStringLiteral("无此单"), text, &error));
    EXPECT_EQ(error, QStringLiteral("单据类型“无此单”不存在"));
    EXPECT_EQ(TransState, QStringLiteral("ROLL"));
}

// Report setups live in OUTINI as one row with Node '打印' per ID. Saving again replaces that row
// and leaves the ID's other nodes alone, and an ID with no rows gets a new one.
TEST_F(PrintSetupStoreTest, AReportKeepsOnePrintRow)
{
    EXPECT_EQ(LoadReportPrintSetup(conn(), 80001), QString());
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (80001, '列', 'x')"));
    QString error;
    ASSERT_TRUE(SaveReportPrintSetup(conn(), 80001, QStringLiteral("DR=普通报表"), &error));
    ASSERT_TRUE(SaveReportPrintSetup(conn(), 80001, QStringLiteral("DR=普通报表\r\nBT2=它's"), &error));
    ASSERT_TRUE(SaveReportPrintSetup(conn(), 7, QStringLiteral("YM=不打印"), &error));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Node, Example FROM OUTINI WHERE ID IN (7, 80001) ORDER BY ID, Node")),
              QStringList({"7|打印|YM=不打印", "80001|列|x", "80001|打印|DR=普通报表\r\nBT2=它's"}));
    EXPECT_EQ(LoadReportPrintSetup(conn(), 80001), QStringLiteral("DR=普通报表\r\nBT2=它's"));

    // A failing insert leaves the old row in place.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OUTINI BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(SaveReportPrintSetup(conn(), 7, QStringLiteral("YM=打印"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(LoadReportPrintSetup(conn(), 7), QStringLiteral("YM=不打印"));
}

} // namespace
