// A list read a page at a time: the same rows as the whole query, in order, found by index,
// and held where they stand once frozen.
#include "dbtesting.h"
#include "platform/db/pagedquery.h"

using dbtest::rows;

namespace {

class PagedQueryTest : public dbtest::DbTest {
protected:
    static constexpr int kRows = 1000;   // several pages
    const QString list = QStringLiteral("SELECT code, name, n, price FROM G WHERE n >= ? ORDER BY code");

    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE G (code TEXT(10) PRIMARY KEY, name TEXT(20), bar TEXT(20), n LONG, price CURRENCY)"));
        exec(QStringLiteral("CREATE INDEX G_bar ON G (bar)"));
        ASSERT_TRUE(conn.BeginTrans());
        // Inserted out of order, so that the list's order is the ORDER BY's and not the table's.
        for (int k = 0; k < kRows; ++k) {
            const int i = (k * 7) % kRows;
            exec(QStringLiteral("INSERT INTO G VALUES (?, ?, ?, ?, ?)"),
                 {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("名%1").arg(i),
                  QStringLiteral("B%1").arg(i % 500, 4, 10, QLatin1Char('0')), i, vb::Currency::fromRaw(i * 1250)});
        }
        ASSERT_TRUE(conn.CommitTrans());
    }

    QString row(const db::PagedQuery& q, int r)
    {
        QStringList values;
        for (int f = 0; f < 4; ++f) values << dbtest::show(q.Value(r, f));
        return values.join(u'|');
    }
};

TEST_F(PagedQueryTest, PagesInAnyOrderGiveTheRowsOfTheWholeQuery)
{
    const QStringList whole = rows(conn, list, {0});
    ASSERT_EQ(whole.size(), kRows);
    for (const QString& key : {QStringLiteral("code"), QString()}) {
        SCOPED_TRACE(key.toStdString());
        db::PagedQuery q;
        ASSERT_TRUE(q.Open(list, conn, {0}, key)) << q.LastError().Description.toStdString();
        EXPECT_EQ(q.RecordCount(), kRows);
        EXPECT_EQ(q.FieldNames(), (QStringList{"code", "name", "n", "price"}));
        // the end first, then from the top down, then odd places
        EXPECT_EQ(row(q, kRows - 1), whole.last());
        for (int r = 0; r < kRows; ++r)
            ASSERT_EQ(row(q, r), whole[r]) << r;
        for (int r : {517, 3, 999, 128, 127, 640})
            EXPECT_EQ(row(q, r), whole[r]) << r;
        EXPECT_TRUE(q.Value(kRows, 0).isNull());
        EXPECT_TRUE(q.Value(-1, 0).isNull());
        EXPECT_TRUE(q.Value(0, 4).isNull());
    }
    // The query's own parameter still counts.
    db::PagedQuery q;
    ASSERT_TRUE(q.Open(list, conn, {990}, QStringLiteral("code")));
    EXPECT_EQ(q.RecordCount(), 10);
    EXPECT_EQ(dbtest::show(q.Value(9, 0)), QStringLiteral("C0999"));
}

// Queries whose end is not a plain ORDER BY: a TOP (a LIMIT of SQLite's), a compound, and the
// words ORDER BY inside a text or a subquery.
TEST_F(PagedQueryTest, QueriesOfEveryShapeGiveTheirRowsInTheirOrder)
{
    const char* queries[] = {
        "SELECT TOP 300 code, name FROM G ORDER BY code DESC",
        "SELECT code, name FROM G WHERE n < 200 UNION ALL SELECT code, 'ORDER BY' FROM G WHERE n >= 900",
        "SELECT code, 'x ORDER BY n' FROM G WHERE code IN (SELECT TOP 150 code FROM G ORDER BY n DESC) ORDER BY code",
        "SELECT code, [name] FROM G ORDER BY name, code",
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        const QString text = QString::fromUtf8(sql);
        const QStringList whole = rows(conn, text);
        db::PagedQuery q;
        ASSERT_TRUE(q.Open(text, conn)) << q.LastError().Description.toStdString();
        ASSERT_EQ(q.RecordCount(), whole.size());
        for (int r : {int(whole.size()) - 1, 0, 1, 129, int(whole.size()) / 2})
            EXPECT_EQ(dbtest::show(q.Value(r, 0)) + u'|' + dbtest::show(q.Value(r, 1)), whole[r]) << r;
    }
}

TEST_F(PagedQueryTest, RowsAreFoundByKeyAndByAnIndexedColumn)
{
    db::PagedQuery q;
    ASSERT_TRUE(q.Open(QStringLiteral("SELECT code, bar FROM G WHERE n >= ? ORDER BY code"), conn, {100}, QStringLiteral("code")));
    EXPECT_EQ(q.RowOfKey(QStringLiteral("C0998")), 898);
    EXPECT_EQ(q.RowOfKey(QStringLiteral("c0100")), 0);   // as the database compares texts
    EXPECT_EQ(q.RowOfKey(QStringLiteral("C0050")), -1);  // not in this list
    EXPECT_EQ(q.RowOfKey(QStringLiteral("C09985")), -1);
    // B0498 stands on C0498 and C0998; B0010 on C0010, which the list leaves out, and C0510.
    EXPECT_EQ(q.RowsWhere(QStringLiteral("bar"), QStringLiteral("B0498"), 16), (std::vector<int>{398, 898}));
    EXPECT_EQ(q.RowsWhere(QStringLiteral("bar"), QStringLiteral("b0498"), 1), (std::vector<int>{398}));
    EXPECT_EQ(q.RowsWhere(QStringLiteral("bar"), QStringLiteral("B0010"), 16), (std::vector<int>{410}));
    EXPECT_TRUE(q.RowsWhere(QStringLiteral("bar"), QStringLiteral("B0500"), 16).empty());
    EXPECT_TRUE(q.RowsWhere(QStringLiteral("nothing"), QStringLiteral("B0498"), 16).empty());
}

// Once frozen, rows added or deleted since do not move the others: the window that changed them
// keeps its own note of what it changed.
TEST_F(PagedQueryTest, FrozenRowsStayWhereTheyWere)
{
    db::PagedQuery live, held;
    for (db::PagedQuery* q : {&live, &held}) {
        ASSERT_TRUE(q->Open(list, conn, {0}, QStringLiteral("code")));
        EXPECT_EQ(dbtest::show(q->Value(0, 0)), QStringLiteral("C0000"));
    }
    ASSERT_TRUE(held.Freeze());
    exec(QStringLiteral("INSERT INTO G (code, name, n) VALUES ('C0000A', '新', 1)"));
    exec(QStringLiteral("DELETE FROM G WHERE code = 'C0600'"));
    EXPECT_EQ(held.RecordCount(), kRows);
    for (int r : {1, 599, 601, 999})
        EXPECT_EQ(dbtest::show(held.Value(r, 0)), QStringLiteral("C%1").arg(r, 4, 10, QLatin1Char('0'))) << r;
    EXPECT_TRUE(held.Value(600, 0).isNull());
    EXPECT_EQ(held.RowOfKey(QStringLiteral("C0700")), 700);
    EXPECT_EQ(held.RowOfKey(QStringLiteral("C0000A")), -1);
    // The list that was not frozen reads a page where the rows stand now: counted from the top
    // (C0000A before it, C0600 gone), or straight on after the page before, whose rows it keeps.
    EXPECT_EQ(dbtest::show(live.Value(601, 0)), QStringLiteral("C0601"));
    EXPECT_EQ(dbtest::show(live.Value(1, 0)), QStringLiteral("C0001"));
    EXPECT_EQ(dbtest::show(live.Value(200, 0)), QStringLiteral("C0200"));
}

TEST_F(PagedQueryTest, TextsThatAreNotOneQueryAndAClosedConnectionAreErrors)
{
    for (const char* sql : {"SELECT code FROM G; SELECT name FROM G", "DELETE FROM G", "SELECT nothing FROM G",
                            "SELECT code FROM G WHERE"}) {
        db::PagedQuery q;
        EXPECT_FALSE(q.Open(QString::fromUtf8(sql), conn)) << sql;
        EXPECT_EQ(q.LastError().Category, db::ErrorCategory::Syntax) << sql;
        EXPECT_EQ(q.RecordCount(), 0);
    }
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM G")), QStringList{"1000"});
    db::PagedQuery q;
    ASSERT_TRUE(q.Open(list, conn, {0}, QStringLiteral("code")));
    EXPECT_EQ(dbtest::show(q.Value(0, 0)), QStringLiteral("C0000"));
    conn.Close();
    EXPECT_EQ(dbtest::show(q.Value(0, 0)), QStringLiteral("C0000"));   // read before
    EXPECT_TRUE(q.Value(500, 0).isNull());
    EXPECT_EQ(q.LastError().Category, db::ErrorCategory::Closed);
}

} // namespace
