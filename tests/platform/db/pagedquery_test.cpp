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

    // With each row its own value as the look-up read it, in the rows' order, no page read for it.
    exec(QStringLiteral("UPDATE G SET bar = 'b0498' WHERE code = 'C0998'"));
    std::vector<vb::Variant> values;
    EXPECT_EQ(q.RowsWhere(QStringLiteral("bar"), QStringLiteral("B0498"), 16, &values), (std::vector<int>{398, 898}));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(dbtest::show(values[0]) + u'|' + dbtest::show(values[1]), QStringLiteral("B0498|b0498"));
    EXPECT_EQ(q.RowsRead(), 0);
    vb::Variant shown = QStringLiteral("none");
    EXPECT_FALSE(q.ValueAtHand(898, 1, shown));
    EXPECT_EQ(dbtest::show(shown), QStringLiteral("none"));
    EXPECT_EQ(dbtest::show(q.Value(898, 1)), QStringLiteral("b0498"));
    EXPECT_TRUE(q.ValueAtHand(899, 1, shown));   // the same page
    EXPECT_EQ(dbtest::show(shown), QStringLiteral("B0499"));
}

// A list keeps its look-ups' statements between searches; when the connection's cache has
// finalized statements since (many other texts ran), they are prepared again, not used.
TEST_F(PagedQueryTest, LookUpsOutliveTheCacheFinalizingTheirStatements)
{
    db::PagedQuery q;
    ASSERT_TRUE(q.Open(QStringLiteral("SELECT code, bar FROM G WHERE n >= ? ORDER BY code"), conn, {100}, QStringLiteral("code")));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(q.RowsWhere(QStringLiteral("bar"), QStringLiteral("B0498"), 16), (std::vector<int>{398, 898}));
        EXPECT_EQ(q.RowOfKey(QStringLiteral("C0120")), 20);   // counted from the start's side
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM G WHERE n > %1").arg(i)),
                      QStringList{QString::number(kRows - 1 - i)});
    }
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

// A row added since the count: a row's place and the page that holds it are counted from the
// same end, so that the row found by its key shows that key in either half of the list.
TEST_F(PagedQueryTest, ARowFoundByKeyShowsItsKeyAfterTheListChanged)
{
    db::PagedQuery q;
    ASSERT_TRUE(q.Open(list, conn, {0}, QStringLiteral("code")));
    exec(QStringLiteral("INSERT INTO G (code, name, n) VALUES ('C0000A', '新', 1)"));
    for (const char* key : {"C0950", "C0999", "C0600", "C0000A", "C0300"}) {
        const int r = q.RowOfKey(QString::fromLatin1(key));
        ASSERT_GE(r, 0) << key;
        EXPECT_EQ(dbtest::show(q.Value(r, 0)), QString::fromLatin1(key)) << key;
    }
    // Fewer rows now than the end's pages need: they end in empty rows, the first pages are
    // counted from the top.
    db::PagedQuery fresh;
    ASSERT_TRUE(fresh.Open(list, conn, {0}, QStringLiteral("code")));
    EXPECT_EQ(fresh.RecordCount(), kRows + 1);
    exec(QStringLiteral("DELETE FROM G WHERE n >= 100"));
    EXPECT_TRUE(fresh.Value(kRows, 0).isNull());
    EXPECT_TRUE(fresh.Value(700, 0).isNull());
    EXPECT_EQ(dbtest::show(fresh.Value(80, 0)), QStringLiteral("C0079"));
}

// One pass from a row on, in list order, as far as the counted rows, stopping when asked.
TEST_F(PagedQueryTest, ScanningHandsTheRowsInOrderFromAPlaceOn)
{
    const QStringList whole = rows(conn, list, {0});
    for (const QString& key : {QStringLiteral("code"), QString()}) {
        for (bool frozen : {false, true}) {
            SCOPED_TRACE((key + (frozen ? " frozen" : "")).toStdString());
            db::PagedQuery q;
            ASSERT_TRUE(q.Open(list, conn, {0}, key));
            if (frozen) {
                ASSERT_TRUE(q.Freeze());
            }
            QStringList seen;
            std::vector<int> places;
            ASSERT_TRUE(q.ScanRows(990, [&](int r, const std::vector<vb::Variant>& v) {
                places.push_back(r);
                QStringList values;
                for (const vb::Variant& x : v) values << dbtest::show(x);
                seen << values.join(u'|');
                return true;
            }));
            EXPECT_EQ(seen, whole.mid(990));
            EXPECT_EQ(places, (std::vector<int>{990, 991, 992, 993, 994, 995, 996, 997, 998, 999}));
            int calls = 0;
            ASSERT_TRUE(q.ScanRows(0, [&](int r, const std::vector<vb::Variant>&) { return ++calls, r < 4; }));
            EXPECT_EQ(calls, 5);
        }
    }
    // Rows added since the count are not handed on.
    db::PagedQuery q;
    ASSERT_TRUE(q.Open(list, conn, {0}, QStringLiteral("code")));
    exec(QStringLiteral("INSERT INTO G (code, name, n) VALUES ('C1000', '新', 1000)"));
    int last = -1;
    ASSERT_TRUE(q.ScanRows(0, [&](int r, const std::vector<vb::Variant>&) { return last = r, true; }));
    EXPECT_EQ(last, kRows - 1);
    db::PagedQuery closed;
    EXPECT_FALSE(closed.ScanRows(0, [](int, const std::vector<vb::Variant>&) { return true; }));
}

// A scan whose row callback runs a query of its own text for each row, 400 texts, more than the
// connection keeps prepared: the scan's statement, still being stepped, is never the one let go,
// so every row comes whole.
TEST_F(PagedQueryTest, AScanWhoseRowsRunMoreQueriesThanTheCacheHoldsReadsEveryRow)
{
    db::PagedQuery q;
    ASSERT_TRUE(q.Open(list, conn, {600}));
    ASSERT_EQ(q.RecordCount(), 400);
    QStringList seen, expected;
    ASSERT_TRUE(q.ScanRows(0, [&](int r, const std::vector<vb::Variant>& v) {
        const QString own = QStringLiteral("SELECT name FROM G WHERE code = ? AND %1 = %1").arg(r);
        seen << dbtest::show(v[0]) + u'|' + rows(conn, own, {v[0]}).join(u',');
        return true;
    })) << q.LastError().Description.toStdString();
    for (int i = 600; i < kRows; ++i)
        expected << QStringLiteral("C%1|名%2").arg(i, 4, 10, QLatin1Char('0')).arg(i);
    EXPECT_EQ(seen, expected);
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
