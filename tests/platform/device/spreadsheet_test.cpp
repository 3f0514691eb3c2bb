// Spreadsheet files: cells by value type, bold cells, replacing a file, failures.
#include "common/testing.h"
#include "platform/device/spreadsheet.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>

using device::Spreadsheet;
using testing_support::TempDirTest;
using vb::Variant;

namespace {

// Only the temporary directory is needed; each test makes its own files in it.
class SpreadsheetTest : public TempDirTest {};

} // namespace

TEST_F(SpreadsheetTest, CellsKeepTheirKindOfValue)
{
    const QString file = path("out.xlsx");
    Spreadsheet book;
    ASSERT_TRUE(book.Create(file));
    ASSERT_TRUE(book.SetCell(1, 1, "编码", true));
    // A bold null cell is still written as a styled cell, so B1 reads back bold though it holds no
    // value.
    ASSERT_TRUE(book.SetCell(1, 2, Variant::null(), true));
    struct Case {
        Variant value;
        QString type, text, numFormat;
    };
    // Text stays text even when it looks numeric, so "0001" keeps its zeros. Currency raw 123456
    // is 12.3456, four decimals. Dates are day serials from 1899-12-30: 2024-01-01 is 45292 and
    // noon adds 0.5. The format follows the parts present: date only at midnight, both parts
    // otherwise, and time only on the base day, where 06:00 gives 0.25.
    const Case cases[] = {
        {Variant("0001"), "inlineStr", "0001", ""},
        {Variant("中文 text"), "inlineStr", "中文 text", ""},
        {Variant(42), "n", "42", ""},
        {Variant(-12.5), "n", "-12.5", ""},
        {Variant(vb::Currency::fromRaw(123456)), "n", "12.3456", ""},
        {Variant::integer(7), "n", "7", ""},
        {Variant(true), "b", "1", ""},
        {Variant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), "n", "45292", "yyyy-mm-dd"},
        {Variant(QDateTime(QDate(2024, 1, 1), QTime(12, 0))), "n", "45292.5", "yyyy-mm-dd hh:mm:ss"},
        {Variant(QDateTime(QDate(1899, 12, 30), QTime(6, 0))), "n", "0.25", "hh:mm:ss"},
    };
    // Data rows start under the bold heading row.
    int row = 2;
    for (const Case& c : cases)
        ASSERT_TRUE(book.SetCell(row++, 1, c.value));
    // After the last case, row is 12; Null and Empty there must leave no cell, so lastRow stays
    // 11.
    ASSERT_TRUE(book.SetCell(row, 1, Variant::null()));
    ASSERT_TRUE(book.SetCell(row, 2, Variant()));
    ASSERT_TRUE(book.Save());

    const xlsx_reader::Sheet sheet = xlsx_reader::read(file);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.at("A1").value, "编码");
    EXPECT_TRUE(sheet.at("A1").bold);
    EXPECT_TRUE(sheet.at("B1").bold);
    row = 2;
    for (const Case& c : cases) {
        const QString ref = QStringLiteral("A%1").arg(row++);
        ASSERT_TRUE(sheet.has(ref)) << ref.toStdString();
        const xlsx_reader::Cell cell = sheet.at(ref);
        EXPECT_EQ(cell.type, c.type) << ref.toStdString();
        // Numbers are compared as doubles because the written text need not match the case's
        // spelling.
        if (c.type == "n")
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), c.text.toDouble()) << ref.toStdString();
        else
            EXPECT_EQ(cell.value, c.text) << ref.toStdString();
        EXPECT_EQ(cell.numFormat, c.numFormat) << ref.toStdString();
        // Only the heading cells were written bold.
        EXPECT_FALSE(cell.bold) << ref.toStdString();
    }
    // Null and Empty leave their cells blank.
    EXPECT_EQ(sheet.lastRow(), row - 1);
}

TEST_F(SpreadsheetTest, ReplacesAnExistingFileOnlyWithACompleteOne)
{
    const QString file = path("report.xlsx");
    {
        Spreadsheet book;
        ASSERT_TRUE(book.Create(file));
        for (int r = 1; r <= 5; ++r)
            ASSERT_TRUE(book.SetCell(r, 1, Variant(r)));
        // The first file has five rows; the second Create on the same path must replace it whole,
        // so lastRow becomes 1.
        ASSERT_TRUE(book.Save());
    }
    {
        Spreadsheet book;
        ASSERT_TRUE(book.Create(file));
        ASSERT_TRUE(book.SetCell(1, 1, "new"));
        ASSERT_TRUE(book.Save());
    }
    xlsx_reader::Sheet sheet = xlsx_reader::read(file);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.at("A1").value, "new");
    EXPECT_EQ(sheet.lastRow(), 1);

    // A workbook given up before Save leaves the file as it was, and no work file behind.
    {
        // The workbook is destroyed without Save.
        Spreadsheet book;
        ASSERT_TRUE(book.Create(file));
        ASSERT_TRUE(book.SetCell(1, 1, "dropped"));
    }
    sheet = xlsx_reader::read(file);
    EXPECT_EQ(sheet.at("A1").value, "new");
    // The listing includes hidden files, so a left-behind work file would show here.
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.xlsx"});
}

TEST_F(SpreadsheetTest, FailuresAreReportedWithNumberAndDescription)
{
    Spreadsheet book;
    // Create fails at once when the folder does not exist, with a non-zero number and a
    // description.
    EXPECT_FALSE(book.Create(path("no/such/folder/x.xlsx")));
    EXPECT_NE(book.LastError().Number, 0);
    EXPECT_FALSE(book.LastError().Description.isEmpty());

    // A folder standing where the file is to go cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(path("taken.xlsx")));
    // Create accepts a path that is a folder; the failure comes only at Save, as error 70, and the
    // folder is left in place.
    ASSERT_TRUE(book.Create(path("taken.xlsx")));
    ASSERT_TRUE(book.SetCell(1, 1, "x"));
    EXPECT_FALSE(book.Save());
    EXPECT_EQ(book.LastError().Number, 70);
    EXPECT_TRUE(QFileInfo(path("taken.xlsx")).isDir());

    // The same object is reused after a failure; its next Create starts a fresh workbook.
    ASSERT_TRUE(book.Create(path("ok.xlsx")));
    // Rows count from 1, so row 0 is refused.
    EXPECT_FALSE(book.SetCell(0, 1, "x"));
    // 32768 characters is one over the 32767 limit named in the description.
    EXPECT_FALSE(book.SetCell(1, 1, QString(32768, QLatin1Char('x'))));
    EXPECT_EQ(book.LastError().Description, "单元格文本超过32767个字符");
}

TEST_F(SpreadsheetTest, WorkbookInMemoryMergesCellsAndAlignsColumns)
{
    const QString file = path("merged.xlsx");
    Spreadsheet book;
    // The third argument false, unlike the default used for the streamed workbook below, gives the
    // in-memory kind that can merge; the second argument becomes the sheet name.
    ASSERT_TRUE(book.Create(file, QStringLiteral("全部仓库(第200705期)进销存汇总表"), false));
    // The column alignment applies to cells without their own: B3 reads "right", A3 nothing.
    book.SetColumnAlign(2, device::CellAlign::Right);
    // headings written column by column, over both heading rows
    ASSERT_TRUE(book.MergeCells(1, 1, 2, 1, "编号", true, device::CellAlign::Centred));
    ASSERT_TRUE(book.SetCell(2, 2, "数量", true, device::CellAlign::Centred));
    ASSERT_TRUE(book.MergeCells(1, 2, 1, 3, "期初余额", true, device::CellAlign::Centred));
    ASSERT_TRUE(book.SetCell(2, 3, "金额", true, device::CellAlign::Centred));
    ASSERT_TRUE(book.SetCell(3, 1, "A01"));
    ASSERT_TRUE(book.SetCell(3, 2, Variant(5)));
    ASSERT_TRUE(book.Save());

    const auto sheet = xlsx_reader::read(file);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.name, QStringLiteral("全部仓库(第200705期)进销存汇总表"));
    // The ranges appear in the order they were merged.
    EXPECT_EQ(sheet.merged, QStringList({"A1:A2", "B1:C1"}));
    EXPECT_EQ(sheet.at("A1").value, "编号");
    EXPECT_TRUE(sheet.at("A1").bold);
    // Centred alignment sets both axes, which the reader reports as "center/center".
    EXPECT_EQ(sheet.at("A1").align, "center/center");
    EXPECT_EQ(sheet.at("B1").value, "期初余额");
    EXPECT_EQ(sheet.at("C2").value, "金额");
    EXPECT_EQ(sheet.at("B3").align, "right");
    EXPECT_EQ(sheet.at("A3").align, "");

    // a streamed workbook refuses to merge
    Spreadsheet streamed;
    ASSERT_TRUE(streamed.Create(path("streamed.xlsx")));
    // Merging is refused on a streamed workbook, and a description is left in LastError.
    EXPECT_FALSE(streamed.MergeCells(1, 1, 2, 1, "编号"));
    EXPECT_FALSE(streamed.LastError().Description.isEmpty());
}
