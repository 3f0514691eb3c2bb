// Spreadsheet export of a query result, read back from the written file.
#include "common/testing.h"
#include "core/ui/excelexport.h"
#include "core/globals.h"
#include "platform/db/dbtesting.h"
#include "platform/device/xlsx_reader.h"

#include <QDir>

using namespace testing_support;

namespace {

// Each test starts from DbTest's database and default globals. Three ICSales rows mix a
// leading-zero text, a date with and without a time, negative and zero numbers, and Nulls.
class ExportTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Globals are shared between tests; resetting keeps one test's changes from reaching the
        // next, including the title the failure boxes use.
        ResetGlobals();
        exec("CREATE TABLE ICSales (FBillNo TEXT(20), FDate DATETIME, FQty LONG, FAmount CURRENCY, FNote TEXT(50))");
        exec("INSERT INTO ICSales VALUES ('0001', #2024-01-02#, 3, 12.5, '可乐')");
        exec("INSERT INTO ICSales VALUES ('0002', #2024-01-03 09:30:00#, -1, 0, Null)");
        exec("INSERT INTO ICSales VALUES ('0003', Null, 7, 99.99, 'x')");
    }

    // Five values per column, the heading first.
    static QStringList columns(const QStringList& headings)
    {
        // For {"x","y"} the list is x,w,a,f,s,y,w,a,f,s: heading k sits at index 5*k, followed by
        // four fixed entries.
        QStringList list;
        for (const QString& h : headings)
            list << h << "w" << "a" << "f" << "s";
        return list;
    }
};

} // namespace

TEST_F(ExportTest, WritesBoldHeadingsAndTheRowsFromA2)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT FBillNo, FDate, FQty, FAmount, FNote FROM ICSales ORDER BY FBillNo", conn));
    rs.MoveNext();   // the caller stands on the second row
    const QString file = path("报表.xlsx");
    ASSERT_TRUE(ExportToExcel(file, rs, columns({"单号", "日期", "数量", "金额", "备注"})));
    // Export writes from the first row but puts the caller's row back: position 2, bill 0002.
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(rs.Fields("FBillNo").Value().toString(), "0002");

    // A read that fails gives ok false, with the reason in error.
    const xlsx_reader::Sheet sheet = xlsx_reader::read(file);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    const char* heads[] = {"A1", "B1", "C1", "D1", "E1"};
    const QString texts[] = {"单号", "日期", "数量", "金额", "备注"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sheet.at(heads[i]).value, texts[i]);
        EXPECT_TRUE(sheet.at(heads[i]).bold) << heads[i];
    }
    EXPECT_FALSE(sheet.has("F1"));
    // Row 1 holds the headings and rows 2 to 4 the three records in the statement's order.
    EXPECT_EQ(sheet.lastRow(), 4);
    // Texts stay texts (leading zeros kept), numbers and dates are numbers.
    EXPECT_EQ(sheet.at("A2").value, "0001");
    EXPECT_NE(sheet.at("A2").type, "n");
    EXPECT_FALSE(sheet.at("A2").bold);
    EXPECT_EQ(sheet.at("B2").type, "n");
    // Dates are written as day serials: 2024-01-02 is 45293, shown as yyyy-mm-dd. The next day at
    // 09:30 adds 9.5/24 of a day.
    EXPECT_DOUBLE_EQ(sheet.at("B2").value.toDouble(), 45293);
    EXPECT_EQ(sheet.at("B2").numFormat, "yyyy-mm-dd");
    EXPECT_DOUBLE_EQ(sheet.at("B3").value.toDouble(), 45294 + 9.5 / 24);
    EXPECT_EQ(sheet.at("C3").value, "-1");
    EXPECT_EQ(sheet.at("C3").type, "n");
    EXPECT_DOUBLE_EQ(sheet.at("D4").value.toDouble(), 99.99);
    EXPECT_EQ(sheet.at("E2").value, "可乐");
    EXPECT_FALSE(sheet.has("E3"));   // Null
    // A Null date leaves no cell either.
    EXPECT_FALSE(sheet.has("B4"));
}

// A money column that its statement formats (Format(SUM([M]),'0.00')) arrives as text: it is
// written as a number shown with the text's decimals, so that the spreadsheet can sum it. A text
// that is no plain number stays text, and so does every text of a column of another type.
TEST_F(ExportTest, MoneyTextsFormattedByTheStatementBecomeNumbersWithTheirDecimals)
{
    // FNo fixes the order, and FMoney holds each case's text.
    exec("CREATE TABLE Shown (FNo LONG, FMoney TEXT(20))");
    struct Case {
        const char* text;
        const char* number;   // the number written, or nullptr: the text stays text
        const char* format;
    };
    const Case cases[] = {
        {"14.00", "14", "0.00"},
        {"-3.50", "-3.5", "0.00"},
        {"1234.5", "1234.5", "0.0"},
        {"0", "0", "0"},
        {"-0.125", "-0.125", "0.000"},
        {"0012", nullptr, nullptr},      // a code with leading zeros
        {"1,234.00", nullptr, nullptr},
        {" 14.00", nullptr, nullptr},
        {"+14", nullptr, nullptr},
        {"1e5", nullptr, nullptr},
        {"12.", nullptr, nullptr},
        {"-", nullptr, nullptr},
        {"十四", nullptr, nullptr},
    };
    int n = 0;
    // The n-th case lands in sheet row n+1, below the headings.
    for (const Case& c : cases)
        exec(QStringLiteral("INSERT INTO Shown VALUES (%1, '%2')").arg(++n).arg(QString::fromUtf8(c.text)));
    db::Recordset rs;
    // The same field is read under two names, so each text is exported once in column A and once
    // in column B.
    ASSERT_TRUE(rs.Open("SELECT FMoney AS Sum0, FMoney AS FNote FROM Shown ORDER BY FNo", conn));
    const QString file = path("money.xlsx");
    // The two descriptors differ only after the field name, and only the first one's texts may
    // become numbers.
    ASSERT_TRUE(ExportToExcel(file, rs, {"金额", "Sum0", "6", "1300", "T", "备注", "FNote", "202", "1300", "F"}));

    const xlsx_reader::Sheet sheet = xlsx_reader::read(file);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    int row = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const xlsx_reader::Cell money = sheet.at(QStringLiteral("A%1").arg(row));
        const xlsx_reader::Cell text = sheet.at(QStringLiteral("B%1").arg(row));
        ++row;
        // The text's decimals become the number format: "14.00" writes 14 with 0.00, and "0"
        // writes 0 with format 0.
        if (c.number) {
            EXPECT_EQ(money.type, "n");
            EXPECT_EQ(money.value, QString::fromUtf8(c.number));
            EXPECT_EQ(money.numFormat, QString::fromUtf8(c.format));
        } else {
            EXPECT_NE(money.type, "n");
            EXPECT_EQ(money.value, QString::fromUtf8(c.text));
        }
        EXPECT_NE(text.type, "n");
        EXPECT_EQ(text.value, QString::fromUtf8(c.text));
    }
}

TEST_F(ExportTest, AnEmptyResultGivesTheHeadingsOnlyAndReplacesAnOldFile)
{
    const QString file = path("out.xlsx");
    db::Recordset all;
    ASSERT_TRUE(all.Open("SELECT FBillNo, FQty FROM ICSales", conn));
    ASSERT_TRUE(ExportToExcel(file, all, columns({"单号", "数量"})));
    // A first export with rows, so that the second must replace a four-row file.
    ASSERT_EQ(xlsx_reader::read(file).lastRow(), 4);

    db::Recordset none;
    ASSERT_TRUE(none.Open("SELECT FBillNo, FQty, FNote FROM ICSales WHERE FQty > 100", conn));
    ASSERT_TRUE(ExportToExcel(file, none, columns({"单号", "数量", "备注"})));
    const xlsx_reader::Sheet sheet = xlsx_reader::read(file);
    // Only the heading row remains, with all three headings, although the result has no rows.
    EXPECT_EQ(sheet.lastRow(), 1);
    EXPECT_EQ(sheet.at("C1").value, "备注");
    EXPECT_TRUE(sheet.at("C1").bold);
}

TEST_F(ExportTest, FailuresShowDescriptionAndNumberAndLeaveTheOldFile)
{
    const QString file = path("keep.xlsx");
    db::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT FBillNo, FQty, FNote FROM ICSales", conn));
    // A good file, kept to show that the failed exports below leave it in place.
    ASSERT_TRUE(ExportToExcel(file, rs, columns({"a", "b", "c"})));

    // Three fields need the headings at 0, 5 and 10.
    const QStringList list = columns({"a", "b", "c"});
    // Eleven entries reach index 10, so all three headings are present.
    ASSERT_TRUE(ExportToExcel(file, rs, list.mid(0, 11)));
    // Ten entries stop at index 9, so the third heading is missing; the next call must show
    // exactly this one box.
    Boxes().expect("下标越界9");
    EXPECT_FALSE(ExportToExcel(file, rs, list.mid(0, 10)));
    // The box uses the application title, an OK button and no icon. A1 still reading "a" shows the
    // earlier file was kept.
    EXPECT_EQ(Boxes().last().title, G().AppTitle);
    EXPECT_EQ(Boxes().last().buttons, vbOKOnly);
    EXPECT_EQ(Boxes().last().icon, 0);
    EXPECT_EQ(xlsx_reader::read(file).at("A1").value, "a");

    // A folder cannot be written as a file.
    ASSERT_TRUE(QDir().mkpath(path("folder.xlsx")));
    // Lets the folder failure's box through without a declared text.
    Boxes().allowUnexpected();
    EXPECT_FALSE(ExportToExcel(path("folder.xlsx"), rs, columns({"a", "b", "c"})));
    // One box comes from the short list and one from the folder; the folder message ends with its
    // error number.
    ASSERT_EQ(Boxes().boxes().size(), 2u);
    EXPECT_TRUE(Boxes().last().text.endsWith("70")) << Boxes().last().text.toStdString();

    db::Recordset closed;
    // A recordset that was never opened fails before any file is created.
    EXPECT_FALSE(ExportToExcel(path("x.xlsx"), closed, columns({"a"})));
    EXPECT_FALSE(QFile::exists(path("x.xlsx")));
}
