// The storage rules of CURRENCY, DATETIME and YESNO columns: one money rounding on every path,
// and plain SQL that works on a connection without the program's functions (as in the sqlite3
// shell).
#include "dbtesting.h"

#include "platform/db/dbimpl.h"
#include "platform/db/transaction.h"

#include <sqlite3.h>

using dbtest::rows;

namespace {

class StorageRulesTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE M (id COUNTER PRIMARY KEY, FMoney CURRENCY, FDate DATETIME, FFlag YESNO)"));
    }

    // A connection of SQLite alone, as another tool opens the file.
    struct Plain {
        sqlite3* h = nullptr;
        explicit Plain(const QString& f) { sqlite3_open_v2(f.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
        ~Plain() { sqlite3_close_v2(h); }
        // Runs `sql` with one double or text bound; the error text, or "".
        QString run(const char* sql, const vb::Variant& v = vb::Variant::null())
        {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) return QString::fromUtf8(sqlite3_errmsg(h));
            if (v.isString()) sqlite3_bind_text(st, 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (!v.isNull()) sqlite3_bind_double(st, 1, v.toDouble());
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            return rc == SQLITE_DONE || rc == SQLITE_ROW ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
        }
        double real(const char* sql)
        {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            sqlite3_step(st);
            const double d = sqlite3_column_double(st, 0);
            sqlite3_finalize(st);
            return d;
        }
    };

    // What the storage rule makes of `x` written to a CURRENCY column, by the program's
    // connection with the value bound as a plain double.
    double stored(double x)
    {
        exec(QStringLiteral("DELETE FROM M"));
        exec(QStringLiteral("INSERT INTO M (FMoney) VALUES (?)"), {x});
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT FMoney + 0.0 AS v FROM M"), conn));
        return rs.Fields(0).Value().toDouble();
    }
};

TEST_F(StorageRulesTest, OneMoneyRoundingOnEveryPath)
{
    // x, what money makes of it (half to even at the 4th decimal of x × 10000)
    struct Case { double x; double money; };
    const Case cases[] = {
        {1.23445, 1.2344},     {1.23455, 1.2346},     {-1.23445, -1.2344},   {1.23446, 1.2345},
        {0.00005, 0},          {0.00015, 0.0001},     {-0.00005, 0},         {2.675, 2.675},
        {100.123456, 100.1235},{0.1 + 0.2, 0.3},      {1.1 * 3, 3.3},        {19.99 * 3, 59.97},
        {123456789.12345, 123456789.1234},            {-99.99995, -100},     {1e-9, 0},
        {5, 5},                {-0.5, -0.5},
    };
    for (const Case& c : cases) {
        const double money = vb::Currency::fromDouble(c.x).toDouble();
        EXPECT_EQ(money, c.money) << c.x;
        EXPECT_EQ(stored(c.x), money) << "storage rule, " << c.x;
        // an amount rounded to the decimals of the settings passes both unchanged
        for (int decimals = 0; decimals <= 4; ++decimals) {
            const double r = vb::RoundStored(c.x, decimals);
            EXPECT_EQ(vb::Currency::fromDouble(r).toDouble(), r) << c.x << " to " << decimals;
            EXPECT_EQ(stored(r), r) << "storage rule, " << c.x << " to " << decimals;
        }
    }
}

TEST_F(StorageRulesTest, ManyLinesAddUpExactly)
{
    // 200,000 lines of 1.10: as money the sum is exact; the same sum in the file, by SQL.
    const vb::Currency price = vb::Currency::fromDouble(1.10);
    vb::Currency total;
    for (int i = 0; i < 200000; ++i) total = total + vb::LineAmount(price, 1, 2);
    EXPECT_EQ(vb::CStr(total), QStringLiteral("220000"));
    EXPECT_EQ(total.raw, 2200000000LL);

    db::Transaction t(conn);
    for (int i = 0; i < 200000; ++i) exec(QStringLiteral("INSERT INTO M (FMoney) VALUES (?)"), {1.1});
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT CCur(SUM(FMoney)) FROM M")), QStringList{"220000"});
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FMoney FROM M"), conn));
    vb::Currency read;
    for (; !rs.Eof(); rs.MoveNext()) read = read + rs.Fields(0).Value().toCurrency();
    EXPECT_EQ(read.raw, 2200000000LL);
}

TEST_F(StorageRulesTest, PlainSqliteConnectionKeepsTheStoredForms)
{
    Plain p(file);
    ASSERT_TRUE(p.h);
    // a date text in every form the program reads, as another tool writes it
    struct Case { const char* in; const char* stored; };
    const Case cases[] = {
        {"2024-05-01 08:30:00", "2024-05-01 08:30:00"},
        {"2024-5-1", "2024-05-01 00:00:00"},
        {"2024/5/1 8:30", "2024-05-01 08:30:00"},
        {"2024-05-01T08:30:05", "2024-05-01 08:30:05"},
        {"  2024-12-31 23:59:59.123  ", "2024-12-31 23:59:59"},
        {"2024-5-1 8:3:4", "2024-05-01 08:03:04"},
        {"2024-02-29", "2024-02-29 00:00:00"},
        {"2023-02-29", "2023-02-29"},               // no such day: kept as written
        {"2024-05-01 24:00", "2024-05-01 24:00"},   // no such hour
        {"2024-05-01 8:", "2024-05-01 8:"},
        {"2024-05-01 08:30:", "2024-05-01 08:30:"},
        {"2024-05-01x", "2024-05-01x"},
        {"12345-01-01", "12345-01-01"},
        {"0-01-01", "0-01-01"},
        {"昨天", "昨天"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(p.run("DELETE FROM M"), QString());
        ASSERT_EQ(p.run("INSERT INTO M (FDate) VALUES (?)", vb::Variant(QString::fromUtf8(c.in))), QString()) << c.in;
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT FDate & '' FROM M")), QStringList{QString::fromUtf8(c.stored)}) << c.in;
        // the program's own reading of the text agrees on which texts are dates
        const QDateTime d = db::detail::ParseDateText(QString::fromUtf8(c.in));
        if (d.isValid()) EXPECT_EQ(db::detail::CanonicalDate(d), QString::fromUtf8(c.stored)) << c.in;
        else EXPECT_STREQ(c.in, c.stored);
    }
    // a day serial, money and yes/no from the same connection
    ASSERT_EQ(p.run("DELETE FROM M"), QString());
    ASSERT_EQ(p.run("INSERT INTO M (FMoney, FDate, FFlag) VALUES (1.23445, 45413.75, 7)"), QString());
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FMoney, FDate & '', FFlag + 0 FROM M")), QStringList{"1.2344|2024-05-01 18:00:00|-1"});
    ASSERT_EQ(p.run("UPDATE M SET FMoney = FMoney - 0.00005"), QString());
    EXPECT_EQ(p.real("SELECT FMoney FROM M"), vb::Currency::fromDouble(1.2344 - 0.00005).toDouble());
}

} // namespace
