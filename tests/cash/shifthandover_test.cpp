// The shift record as the hand-over window reads it: the amounts as written, the load's
// failures and the row read again for printing, and the report requests; no windows.
#include "cash/shifthandover.h"
#include "core/dbconn.h"

#include "schema/accountset_fixture.h"

using namespace testing_support;

namespace {

// Each test starts from an account set with one shift row. Its id holds a quote, A'1 in SQL's
// doubled form, its end date is Null and one amount column is Null, so quoting, an open shift and
// a missing amount all pass through every load.
class ShiftHandoverTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpName, FBeginDate, FEndDate, 备用金, FYS_JE, FCashGathering, "
                            "FCntJE, 库存商品汇总金额, 服务项目汇总金额, FCashJS_JE) VALUES ('A''1', '张三', "
                            "'2024-03-05 08:00:00', Null, 200, 12.5, 12.345, 12.34567, Null, 7, 1200)"));
    }

    QString textOf(const cash::ShiftLoad& load, int index)
    {
        for (const auto& [i, text] : load.Texts)
            if (i == index)
                return text;
        return QStringLiteral("<none>");
    }

    // This is the connection LoadShift opens. The tests close it with CloseDatabase, apart from
    // the fixture's own.
    db::Connection own;
};

TEST_F(ShiftHandoverTest, AmountsKeepTheirPlacesBetweenTheSettingAndTwoMore)
{
    struct Case {
        const char* text;
        int decimals;
        const char* shown;
    };
    // The expected texts show the rule: at least `decimals` places, and the digits written are
    // kept up to two more, with rounding past that. "12.34567" at 2 becomes "12.3457" and "0.125"
    // at 0 becomes "0.13". Text that is no number gives zero, and "15mm" is read as 15.
    const Case cases[] = {
        {"12.5", 2, "12.50"},      {"12.345", 2, "12.345"}, {"12.34567", 2, "12.3457"}, {"", 2, "0.00"},
        {"abc", 2, "0.00"},        {"7", 0, "7."},          {"-3.1", 2, "-3.10"},       {"1234567.891", 2, "1234567.891"},
        {"0.125", 0, "0.13"},      {"15mm", 1, "15.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cash::ShiftAmountText(QString::fromUtf8(c.text), c.decimals), QString::fromUtf8(c.shown))
            << c.text << " / " << c.decimals;
}

TEST_F(ShiftHandoverTest, LoadFillsEveryBoxFromTheRowAndThePrintSettingsOfItsBillType)
{
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'DR=58mm' WHERE FBillType = '交班单'"));
    // The id is passed with blanks around it and still finds the row. The decimals setting of 2 is
    // what the amount boxes are formatted with.
    const cash::ShiftLoad load = cash::LoadShift(own, aisFile, QStringLiteral(" A'1 "), 2);
    ASSERT_EQ(load.Failure, QString());
    EXPECT_EQ(load.PrintSetup, QStringLiteral("DR=58mm"));
    // Every box of ShiftBoxes gets a text, even where its column is Null.
    EXPECT_EQ(load.Texts.size(), cash::ShiftBoxes().size());
    EXPECT_EQ(textOf(load, 0), QStringLiteral("张三"));
    EXPECT_TRUE(textOf(load, 1).startsWith(QStringLiteral("2024-03-05")));
    EXPECT_EQ(textOf(load, 2), QString());            // the shift still open
    EXPECT_EQ(textOf(load, 3), QStringLiteral("12.50"));
    EXPECT_EQ(textOf(load, 4), QStringLiteral("12.345"));
    EXPECT_EQ(textOf(load, 26), QStringLiteral("12.3457"));
    EXPECT_EQ(textOf(load, 21), QStringLiteral("0.00"));
    EXPECT_EQ(textOf(load, 24), QStringLiteral("7.00"));
    EXPECT_EQ(textOf(load, 10), QStringLiteral("200.00"));
    EXPECT_EQ(textOf(load, 12), QStringLiteral("1200.00"));
    // A successful load leaves the connection open, so it is closed here before the next load
    // opens it again.
    EXPECT_EQ(own.State(), db::adStateOpen);
    CloseDatabase(&own);

    // no row of the bill type: no settings
    exec(QStringLiteral("DELETE FROM MMBillGroup WHERE FBillType = '交班单'"));
    EXPECT_EQ(cash::LoadShift(own, aisFile, QStringLiteral("A'1"), 2).PrintSetup, QString());
    CloseDatabase(&own);
}

TEST_F(ShiftHandoverTest, EachLoadFailureSaysItsStepAndClosesTheConnection)
{
    struct Case {
        QString file;
        QString id;
        QString prefix;
    };
    // There is one case per step: a database file that cannot be opened, an id of blanks, and an
    // id with no row, since A1 lacks the quote of the stored A'1. Each failure text begins with
    // its step's message and a line end.
    const Case cases[] = {
        {path(QStringLiteral("nowhere/none.ais")), QStringLiteral("A'1"), QStringLiteral("打开默认帐套数据库失败。\r\n")},
        {aisFile, QStringLiteral("  "), QStringLiteral("班次标识不能为空！\r\n")},
        {aisFile, QStringLiteral("A1"), QStringLiteral("指定‘班次标识’不正确！\r\n")},
    };
    for (const Case& c : cases) {
        const cash::ShiftLoad load = cash::LoadShift(own, c.file, c.id, 2);
        EXPECT_TRUE(load.Failure.startsWith(c.prefix)) << load.Failure.toStdString();
        EXPECT_TRUE(load.Texts.empty());
        EXPECT_NE(own.State(), db::adStateOpen) << c.prefix.toStdString();
    }
    // a check of its own has no error text after the line end
    EXPECT_EQ(cash::LoadShift(own, aisFile, QStringLiteral("A1"), 2).Failure, QStringLiteral("指定‘班次标识’不正确！\r\n"));
}

// ReadShiftRow queries the table anew rather than reusing the load's row, so after the row is
// deleted the same id gives the not-found message.
TEST_F(ShiftHandoverTest, PrintingReadsTheRowAgain)
{
    ASSERT_EQ(cash::LoadShift(own, aisFile, QStringLiteral("A'1"), 2).Failure, QString());
    db::Recordset row;
    EXPECT_EQ(cash::ReadShiftRow(own, QStringLiteral("A'1"), row), QString());
    EXPECT_EQ(vb::CStr(row.Value(QStringLiteral("FEmpName"))), QStringLiteral("张三"));
    exec(QStringLiteral("DELETE FROM IC班次"));
    EXPECT_EQ(cash::ReadShiftRow(own, QStringLiteral("A'1"), row), QStringLiteral("指定‘班次标识’不正确！\r\n"));
    CloseDatabase(&own);
}

// ShiftReportOf needs no database. The id goes into the filter with its quote doubled, and the
// flag chooses report 329 on SALESD over 328 on SALES.
TEST_F(ShiftHandoverTest, ReportsAreAskedForWithTheShiftQuoted)
{
    const cash::ShiftReportQuery sales = cash::ShiftReportOf(QStringLiteral("A'1"), false);
    EXPECT_EQ(sales.ReportId, QStringLiteral("328"));
    EXPECT_EQ(sales.Table, QStringLiteral("SALES"));
    EXPECT_EQ(sales.ExtraWhere, QStringLiteral("班次ID='A''1'"));
    const cash::ShiftReportQuery goods = cash::ShiftReportOf(QStringLiteral("S1"), true);
    EXPECT_EQ(goods.ReportId, QStringLiteral("329"));
    EXPECT_EQ(goods.Table, QStringLiteral("SALESD"));
    EXPECT_EQ(goods.ExtraWhere, QStringLiteral("班次ID='S1'"));
}

} // namespace
