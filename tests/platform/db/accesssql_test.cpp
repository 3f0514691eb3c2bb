// The Access dialect, checked by what the statements return on a small fixture.
#include "dbtesting.h"
#include "platform/db/accesssql.h"

#include <ctime>

using dbtest::rows;

namespace {

class AccessSqlTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (id LONG PRIMARY KEY, code TEXT(10), name TEXT(20), qty DOUBLE, "
                            "price CURRENCY, d DATETIME, flag YESNO, note MEMO)"));
        exec(QStringLiteral("INSERT INTO T VALUES (1, 'ABC', '苹果', 3, 2.5, #2024-05-01#, True, 'x y')"));
        exec(QStringLiteral("INSERT INTO T VALUES (2, '0012', '香蕉', 1.5, 10, '2024-05-31 10:30:00', False, Null)"));
        exec(QStringLiteral("INSERT INTO T VALUES (3, 'b-7', '苹果汁', 0, 0.125, '2024-6-2', 0, '')"));
        exec(QStringLiteral("CREATE TABLE A (id LONG, x TEXT(10))"));
        exec(QStringLiteral("INSERT INTO A VALUES (1, 'a1')"));
        exec(QStringLiteral("INSERT INTO A VALUES (2, 'a2')"));
        exec(QStringLiteral("CREATE TABLE [B Table] (id LONG, [the y] TEXT(10))"));
        exec(QStringLiteral("INSERT INTO [B Table] VALUES (1, 'b1')"));
    }
};

struct Case {
    const char* sql;
    QStringList expected;
};

TEST_F(AccessSqlTest, EveryConstructGivesAccessResults)
{
    vb::ScopedClock clock(vb::MakeDateTime(QDate(2024, 7, 8), QTime(9, 10, 11)));
    const Case cases[] = {
        // & joins as text, Null as "", numbers as CStr writes them; binds below + and above =
        {"SELECT name & '-' & qty & '-' & note FROM T ORDER BY id", {"苹果-3-x y", "香蕉-1.5-", "苹果汁-0-"}},
        {"SELECT 'n' & 1 + 2 FROM T WHERE id = 1", {"n3"}},
        {"SELECT id FROM T WHERE name & '' = '香蕉'", {"2"}},
        {"SELECT id FROM T WHERE name & '-' & note = '苹果-x y' OR code & '' & '' = '0012' ORDER BY id", {"1", "2"}},
        {"SELECT 1 Mod 2 & 3 & 4, 'a' & 2 ^ 2 & 'b' FROM T WHERE id = 1", {"134|a4b"}},
        // date literals, stored form, date columns compare with date texts as dates
        {"SELECT id FROM T WHERE d = #2024-05-01#", {"1"}},
        {"SELECT id FROM T WHERE d >= #5/31/2024 10:00:00# ORDER BY id", {"2", "3"}},
        {"SELECT id FROM T WHERE d <= '2024-06-02' ORDER BY id", {"1", "2", "3"}},
        {"SELECT d FROM T WHERE id = 3", {"2024-06-02 00:00:00"}},
        // True / False, yes/no stored as -1 / 0
        {"SELECT id, flag FROM T WHERE flag = True", {"1|True"}},
        {"SELECT id FROM T WHERE flag = False ORDER BY id", {"2", "3"}},
        {"SELECT True, False FROM T WHERE id = 1", {"-1|0"}},
        // IIF, ISNULL as a function, IS NULL
        {"SELECT IIF(qty > 2, 'big', 'small') FROM T ORDER BY id", {"big", "small", "small"}},
        {"SELECT id FROM T WHERE ISNULL(note) = True", {"2"}},
        {"SELECT id FROM T WHERE NOT ISNULL(note) ORDER BY id", {"1", "3"}},
        {"SELECT id FROM T WHERE note IS NULL", {"2"}},
        {"SELECT id FROM T WHERE note IS NOT NULL ORDER BY id", {"1", "3"}},
        // text functions
        {"SELECT VAL(code), MAX(VAL(code)) FROM T WHERE id = 2", {"12|12"}},
        {"SELECT MID(name, 2), MID(name, 2, 1), LEFT(name, 1), RIGHT(name, 2) FROM T WHERE id = 3", {"果汁|果|苹|果汁"}},
        {"SELECT LEN(name), LEN(note), INSTR(code, 'b'), INSTR(2, 'abcabc', 'a') FROM T WHERE id = 1", {"2|3|2|4"}},
        {"SELECT '[' & TRIM('  a b  ') & ']' & LTRIM(' a') & RTRIM('b ') & ']' FROM T WHERE id = 1", {"[a b]ab]"}},
        {"SELECT UCASE('abc'), LCASE(code) FROM T WHERE id = 1", {"ABC|abc"}},
        {"SELECT FORMAT(price, '0.00'), FORMAT(d, 'yyyy-mm-dd'), FORMAT(qty, '#,##0.0') FROM T WHERE id = 2", {"10.00|2024-05-31|1.5"}},
        // conversions
        {"SELECT CSTR(qty), CINT(2.5), CLNG(3.5), CDBL('1.5') + 1, CCUR(1.23456) FROM T WHERE id = 2", {"1.5|2|4|2.5|1.2346"}},
        {"SELECT CDATE('2024-5-1'), DATEVALUE(d) FROM T WHERE id = 2", {"2024-05-01 00:00:00|2024-05-31 00:00:00"}},
        // numbers
        {"SELECT INT(-2.5), FIX(-2.5), ROUND(2.5), ROUND(0.125, 2), ABS(-3) FROM T WHERE id = 1", {"-3|-2|2|0.12|3"}},
        {"SELECT 7 Mod 3, 7 \\ 2, 7 / 2, 2 ^ 3, 1 + 7 Mod 3 * 2, -7 Mod 3 FROM T WHERE id = 1", {"1|3|3.5|8|2|-1"}},
        // code page 936
        {"SELECT ASC('中'), CHR(65), CHR(-10544) FROM T WHERE id = 1", {"-10544|A|中"}},
        // dates
        {"SELECT NOW(), DATE() FROM T WHERE id = 1", {"2024-07-08 09:10:11|2024-07-08 00:00:00"}},
        {"SELECT YEAR(d), MONTH(d), DAY(d) FROM T WHERE id = 2", {"2024|5|31"}},
        {"SELECT DATEADD('m', 1, #2024-01-31#), DATEDIFF('d', #2024-01-01#, #2024-03-01#), DATESERIAL(2023, 13, 0) FROM T WHERE id = 1",
         {"2024-02-29 00:00:00|60|2023-12-31 00:00:00"}},
        {"SELECT id FROM T WHERE d < DATEADD('d', -37, DATE()) ORDER BY id", {"1", "2"}},
        // TOP n, also in a subquery
        {"SELECT TOP 2 id FROM T ORDER BY id DESC", {"3", "2"}},
        {"SELECT id FROM T WHERE id IN (SELECT TOP 1 id FROM T ORDER BY qty DESC)", {"1"}},
        // TOP keeps the rows that tie with the last one on the sort keys (flag: -1, 0, 0)
        {"SELECT TOP 1 flag FROM T ORDER BY flag DESC", {"False", "False"}},
        {"SELECT TOP 1 id FROM T ORDER BY flag", {"1"}},
        {"SELECT TOP 2 flag, id FROM T ORDER BY flag DESC, id", {"False|2", "False|3"}},
        {"SELECT id FROM T WHERE id IN (SELECT TOP 1 id FROM T ORDER BY flag DESC) ORDER BY id", {"2", "3"}},
        {"SELECT COUNT(*) FROM (SELECT TOP 1 id, name FROM T ORDER BY flag DESC)", {"2"}},
        {"SELECT TOP 2 flag FROM T GROUP BY flag ORDER BY COUNT(*) DESC", {"False", "True"}},
        // … counted among distinct rows under DISTINCT
        {"SELECT DISTINCT TOP 1 flag FROM T ORDER BY flag DESC", {"False"}},
        {"SELECT DISTINCT TOP 2 flag FROM T ORDER BY flag DESC", {"False", "True"}},
        {"SELECT COUNT(*) FROM T WHERE flag IN (SELECT DISTINCT TOP 1 flag FROM T ORDER BY flag DESC)", {"2"}},
        // a subquery with TOP may refer to the outer query; a derived table keeps its column name
        {"SELECT id, (SELECT TOP 1 x FROM A WHERE A.id <= T.id ORDER BY A.id DESC) FROM T ORDER BY id", {"1|a1", "2|a2", "3|a2"}},
        {"SELECT id FROM T WHERE 'a2' IN (SELECT TOP 1 A.x FROM A WHERE A.id <= T.id ORDER BY A.id DESC) ORDER BY id", {"2", "3"}},
        {"SELECT COUNT(*) FROM (SELECT TOP 2 name FROM T ORDER BY qty DESC) AS s WHERE s.name LIKE '*果*'", {"1"}},
        {"SELECT MAX(s.n) FROM (SELECT TOP 2 [T].[qty] * 2 AS n FROM T ORDER BY qty) AS s", {"3"}},
        // TOP limits its own SELECT of a UNION
        {"SELECT COUNT(*) FROM (SELECT TOP 1 id FROM T UNION ALL SELECT id FROM A)", {"3"}},
        {"SELECT TOP 1 x FROM A ORDER BY x DESC UNION ALL SELECT [the y] FROM [B Table]", {"a2", "b1"}},
        {"SELECT TOP 1 name FROM T WHERE id = 2 UNION SELECT x FROM A ORDER BY 1", {"a1", "a2", "香蕉"}},
        {"SELECT x FROM A UNION ALL SELECT TOP 1 [the y] FROM [B Table]", {"a1", "a2", "b1"}},
        {"SELECT TOP 1 flag FROM T ORDER BY flag UNION ALL SELECT flag FROM T WHERE id = 2", {"True", "False"}},
        // brackets, [a]![b], nested joins
        {"SELECT [T].[name], [B Table]![the y] FROM T INNER JOIN [B Table] ON T.id = [B Table].id", {"苹果|b1"}},
        {"SELECT T.id, A.x, [B Table].[the y] FROM (T LEFT JOIN A ON T.id = A.id) LEFT JOIN [B Table] ON T.id = [B Table].id ORDER BY T.id",
         {"1|a1|b1", "2|a2|Null", "3|Null|Null"}},
        {"SELECT T.id FROM (T INNER JOIN A ON T.id = A.id) INNER JOIN [B Table] ON A.id = [B Table].id", {"1"}},
        // LIKE with % _ and * ?
        {"SELECT id FROM T WHERE name LIKE '苹*' ORDER BY id", {"1", "3"}},
        {"SELECT id FROM T WHERE name LIKE '苹%' ORDER BY id", {"1", "3"}},
        {"SELECT id FROM T WHERE name LIKE '?蕉'", {"2"}},
        {"SELECT id FROM T WHERE code LIKE 'b_7'", {"3"}},
        {"SELECT id FROM T WHERE name NOT LIKE '*果*'", {"2"}},
        // text compares without regard to case; double-quoted strings
        {"SELECT id FROM T WHERE code = 'abc'", {"1"}},
        {"SELECT id FROM T WHERE code = \"ABC\"", {"1"}},
        {"SELECT id FROM T WHERE code IN ('abc', 'B-7') ORDER BY id", {"1", "3"}},
        {"SELECT id FROM T WHERE qty BETWEEN 1 AND 3 ORDER BY id", {"1", "2"}},
        {"SELECT COUNT(*), SUM(price) FROM T", {"3|12.625"}},
        {"SELECT DISTINCTROW name FROM T WHERE id = 1", {"苹果"}},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(rows(conn, sql), c.expected) << c.sql << "\n  → " << db::TranslateAccessSql(sql).toStdString();
    }
}

TEST_F(AccessSqlTest, WritingStatementsAndDdl)
{
    qint64 n = -1;
    // SELECT … INTO makes a table with the rows
    ASSERT_TRUE(conn.Execute(QStringLiteral("SELECT id, name INTO T2 FROM T WHERE qty > 0"), &n)) << conn.LastError().Description.toStdString();
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT id, name FROM T2 ORDER BY id")), (QStringList{"1|苹果", "2|香蕉"}));
    // DELETE * FROM, UPDATE with & and dates, records affected
    ASSERT_TRUE(conn.Execute(QStringLiteral("UPDATE T SET note = name & '!', d = #2025-01-02 03:04:05# WHERE qty > 0"), &n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT note, d FROM T WHERE id = 2")), (QStringList{"香蕉!|2025-01-02 03:04:05"}));
    ASSERT_TRUE(conn.Execute(QStringLiteral("DELETE * FROM T2 WHERE id = 1"), &n));
    EXPECT_EQ(n, 1);
    ASSERT_TRUE(conn.Execute(QStringLiteral("DELETE T2.* FROM T2"), &n));
    EXPECT_EQ(n, 1);
    // CREATE VIEW (two blanks, as the report window writes it) and DROP VIEW
    exec(QStringLiteral("CREATE  VIEW V1 AS SELECT name, qty * price AS amt FROM T WHERE flag = False"));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT SUM(amt) FROM V1")), QStringList{"15"});
    exec(QStringLiteral("DROP VIEW V1"));
    EXPECT_TRUE(rows(conn, QStringLiteral("SELECT * FROM V1")).value(0).startsWith("ERROR"));
    // ALTER TABLE ADD takes Access types too
    exec(QStringLiteral("ALTER TABLE T ADD COLUMN extra CURRENCY"));
    exec(QStringLiteral("UPDATE T SET extra = 1.234567 WHERE id = 1"));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT extra FROM T WHERE id = 1")), QStringList{"1.2346"});
}

// TOP in statements that write, in a text of several statements and with parameters that the
// tie count repeats.
TEST_F(AccessSqlTest, TopLimitsItsOwnSelectInWritingStatements)
{
    qint64 n = -1;
    ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO A SELECT TOP 1 id + ?, code FROM T ORDER BY id; "
                                            "INSERT INTO A SELECT id + ?, name FROM T WHERE id <= ?"),
                             {vb::Variant(10), vb::Variant(20), vb::Variant(2)}, &n))
        << conn.LastError().Description.toStdString();
    EXPECT_EQ(n, 3);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT id FROM A WHERE id > 2 ORDER BY id")), (QStringList{"11", "21", "22"}));
    ASSERT_TRUE(conn.Execute(QStringLiteral("SELECT TOP 1 id, name INTO T3 FROM T ORDER BY flag DESC")));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT id FROM T3 ORDER BY id")), (QStringList{"2", "3"}));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT TOP 1 flag, id FROM T WHERE qty >= ? AND id <> ? ORDER BY flag DESC"),
                   {vb::Variant(1), vb::Variant(1)}),
              QStringList{"False|2"});
    exec(QStringLiteral("UPDATE T SET note = 'top' WHERE id IN (SELECT TOP 1 id FROM T WHERE id > ? ORDER BY flag DESC)"),
         {vb::Variant(1)});
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT id FROM T WHERE note = 'top' ORDER BY id")), (QStringList{"2", "3"}));
}

TEST_F(AccessSqlTest, ViewCallingRegisteredFunctionsWorksOnAnotherConnection)
{
    exec(QStringLiteral("CREATE VIEW VN AS SELECT id, VAL(code) AS n, FORMAT(price, '0.00') AS p, name & '*' AS s FROM T"));
    db::Connection other;
    ASSERT_TRUE(other.Open(file));
    EXPECT_EQ(rows(other, QStringLiteral("SELECT n, p, s FROM VN WHERE id = 2")), QStringList{"12|10.00|香蕉*"});
}

TEST_F(AccessSqlTest, TempViewsArePrivateToTheirConnection)
{
    exec(QStringLiteral("CREATE TEMP VIEW RV AS SELECT id FROM T WHERE id > 1"));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM RV")), QStringList{"2"});
    db::Connection other;
    ASSERT_TRUE(other.Open(file));
    EXPECT_TRUE(rows(other, QStringLiteral("SELECT COUNT(*) FROM RV")).value(0).startsWith("ERROR"));
    // the other workstation may use the same name for its own view
    ASSERT_TRUE(other.Execute(QStringLiteral("CREATE TEMP VIEW RV AS SELECT id FROM T")));
    EXPECT_EQ(rows(other, QStringLiteral("SELECT COUNT(*) FROM RV")), QStringList{"3"});
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM RV")), QStringList{"2"});
}

TEST_F(AccessSqlTest, UntranslatableTextIsASyntaxError)
{
    const char* bad[] = {"SELECT * FROM T WHERE d = #2024-13-45#", "SELECT 'open FROM T", "SELECT (1 FROM T",
                         "SELECT MID(name FROM T", "SELECT id FROM T WHERE id = ",
                         // a COUNTER column's constraint cut short: nothing read past the end, no comma lost
                         "CREATE TABLE C1 (a COUNTER CONSTRAINT c PRIMARY",
                         "CREATE TABLE C1 (a COUNTER CONSTRAINT c PRIMARY, b TEXT(5))",
                         "CREATE TABLE C1 (a COUNTER CONSTRAINT c",
                         // TOP that cannot be given Access's meaning
                         "SELECT TOP 0 id FROM T", "SELECT TOP 1.5 id FROM T", "SELECT TOP id FROM T",
                         "SELECT TOP 10 PERCENT id FROM T", "SELECT TOP 1 id FROM T ORDER BY 1",
                         "SELECT TOP 1 id, name FROM T ORDER BY name, (+2) DESC",
                         "SELECT TOP 1 id FROM T LIMIT 2",
                         "SELECT id FROM A UNION SELECT TOP 1 id FROM T ORDER BY id"};
    for (const char* s : bad) {
        EXPECT_FALSE(conn.Execute(QString::fromUtf8(s))) << s;
        EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Syntax) << s;
    }
    EXPECT_TRUE(rows(conn, QStringLiteral("SELECT * FROM C1")).value(0).startsWith("ERROR"));
}

// Texts that Jet refuses, or whose meaning would be lost: each is refused whole as a syntax
// error before any of its statements runs, and the rows stay as they were.
TEST_F(AccessSqlTest, RefusedTextsRunNothing)
{
    const QString nul(QChar(0));
    const struct {
        QString sql;
        const char* check;   // a query whose rows must not change
    } cases[] = {
        // a NUL would end the text for SQLite, which then ran the first statement alone
        {QStringLiteral("SELECT 1") + nul + QStringLiteral("; DROP TABLE A"), "SELECT COUNT(*) FROM A"},
        {QStringLiteral("DELETE FROM A WHERE id = 1") + nul + QStringLiteral(" OR 1 = 1"), "SELECT COUNT(*) FROM A"},
        {QStringLiteral("INSERT INTO A VALUES (9, 'a") + nul + QStringLiteral("b')"), "SELECT COUNT(*) FROM A"},
        // a text column longer than Jet's 255, or of no size
        {QStringLiteral("CREATE TABLE S1 (a TEXT(256))"), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'S1'"},
        {QStringLiteral("CREATE TABLE S1 (a VARCHAR(99999999999))"), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'S1'"},
        {QStringLiteral("CREATE TABLE S1 (a TEXT(0))"), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'S1'"},
        {QStringLiteral("CREATE TABLE S1 (a TEXT(x))"), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'S1'"},
        {QStringLiteral("ALTER TABLE A ADD COLUMN y TEXT(1000)"), "SELECT COUNT(*) FROM pragma_table_info('A')"},
        // Nz belongs to Access, not to Jet
        {QStringLiteral("UPDATE T SET note = Nz(note, 'n')"), "SELECT COUNT(*) FROM T WHERE note IS NULL"},
        // a joined UPDATE target, also after a statement that would have run first
        {QStringLiteral("UPDATE T INNER JOIN A ON T.id = A.id SET T.note = A.x"), "SELECT note FROM T ORDER BY id"},
        {QStringLiteral("UPDATE A SET x = 'z'; UPDATE (T LEFT JOIN A ON T.id = A.id) SET T.note = A.x"),
         "SELECT x FROM A ORDER BY id"},
    };
    for (const auto& c : cases) {
        const std::string shown = QString(c.sql).replace(nul, QStringLiteral("\\0")).toStdString();
        const QStringList before = rows(conn, QString::fromUtf8(c.check));
        EXPECT_FALSE(conn.Execute(c.sql)) << shown;
        EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Syntax) << shown;
        EXPECT_EQ(rows(conn, QString::fromUtf8(c.check)), before) << shown;
    }
    // What stays allowed beside them: the longest text, a column named Nz, a join after SET.
    exec(QStringLiteral("CREATE TABLE S2 (a TEXT(255), b TEXT, Nz LONG)"));
    exec(QStringLiteral("INSERT INTO S2 VALUES (?, ?, 1)"), {vb::Variant(QString(255, u'x')), vb::Variant(QString(255, u'y'))});
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT LEN(a), LEN(b), Nz FROM S2")), QStringList{"255|255|1"});
    exec(QStringLiteral("UPDATE T SET note = 'j' WHERE id IN (SELECT T.id FROM T INNER JOIN A ON T.id = A.id)"));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT id FROM T WHERE note = 'j' ORDER BY id")), (QStringList{"1", "2"}));
}

// A key column refuses a row without its key, as Jet does; a whole-number key does not number
// itself.
TEST_F(AccessSqlTest, KeyColumnsRefuseAMissingKey)
{
    exec(QStringLiteral("CREATE TABLE K1 (id LONG PRIMARY KEY, x TEXT(5))"));
    exec(QStringLiteral("CREATE TABLE K2 (id LONG NOT NULL PRIMARY KEY, x TEXT(5))"));
    exec(QStringLiteral("CREATE TABLE K3 (code TEXT(5) PRIMARY KEY, x TEXT(5))"));
    exec(QStringLiteral("CREATE TABLE K4 (id INTEGER CONSTRAINT pk PRIMARY KEY, x TEXT(5))"));
    for (const char* table : {"K1", "K2", "K3", "K4"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO %1 (x) VALUES ('a')").arg(t)));
        EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Constraint);
        EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO %1 VALUES (Null, 'a')").arg(t)));
        exec(QStringLiteral("INSERT INTO %1 VALUES (7, 'a')").arg(t));
        EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO %1 VALUES (7, 'b')").arg(t)));
        EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::DuplicateKey);
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT id FROM %1").arg(t).replace(QStringLiteral("id FROM K3"), QStringLiteral("code FROM K3"))),
                  QStringList{"7"});
    }
    // The key keeps its whole-number type.
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id FROM K1"), conn));
    EXPECT_EQ(rs.Fields(0).Type(), db::adInteger);
}

TEST_F(AccessSqlTest, CounterColumnWithNamedPrimaryKeyKeepsTheNextColumn)
{
    exec(QStringLiteral("CREATE TABLE C2 (a COUNTER CONSTRAINT pk PRIMARY KEY, b TEXT(5))"));
    exec(QStringLiteral("INSERT INTO C2 (b) VALUES ('x')"));
    exec(QStringLiteral("INSERT INTO C2 (b) VALUES ('y')"));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT a, b FROM C2 ORDER BY a")), (QStringList{"1|x", "2|y"}));
}

// Nesting deep enough to exhaust the stack is refused; nesting a query may really use is not.
TEST_F(AccessSqlTest, DeepNestingIsASyntaxErrorNotACrash)
{
    const int n = 8000;
    const QString deep[] = {
        QStringLiteral("SELECT ") + QString(n, u'(') + u'1' + QString(n, u')'),
        QStringLiteral("SELECT ") + QString(n, u'-') + u'1',
        QStringLiteral("SELECT ") + QStringLiteral("NOT ").repeated(n) + u'1',
        QStringLiteral("SELECT ") + QStringLiteral("ABS(").repeated(n) + u'1' + QString(n, u')'),
        QStringLiteral("SELECT ") + QStringLiteral("MID(").repeated(n) + u'1' + QString(n, u')'),
        QStringLiteral("SELECT 1 FROM T WHERE ") + QStringLiteral("EXISTS (SELECT 1 FROM T WHERE ").repeated(n) + u'1'
            + QString(n, u')'),
    };
    for (const QString& sql : deep) {
        EXPECT_FALSE(conn.Execute(sql)) << sql.left(40).toStdString();
        EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Syntax) << sql.left(40).toStdString();
    }
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT ") + QString(40, u'(') + u'1' + QString(40, u')') + QStringLiteral(" FROM T WHERE id = 1")),
              QStringList{"1"});
}

// TOP with ORDER BY repeats its query's text to count the tied rows: nested in itself it would
// double at every level.
TEST_F(AccessSqlTest, NestedTopIsRefusedBeforeItsTextGrowsWithoutBound)
{
    auto nested = [](int levels) {
        QString sql = QStringLiteral("SELECT id, name FROM T");
        for (int i = 0; i < levels; ++i)
            sql = QStringLiteral("SELECT TOP 2 id, name FROM (%1) ORDER BY id").arg(sql);
        return sql;
    };
    EXPECT_EQ(rows(conn, nested(3)), (QStringList{"1|苹果", "2|香蕉"}));
    EXPECT_FALSE(conn.Execute(nested(60)));
    EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Syntax);
}

// TOP subqueries nested in each other's sort keys, left open or closed, are refused in time
// proportional to their length: where every level repeated the text of the one inside, these
// texts of a few kilobytes took a quarter of a second each (and seconds in a checked build).
TEST(AccessSqlTranslation, NestedTopInSortKeysIsRefusedInLinearTime)
{
    const char* levelsOf[] = {"(SELECT TOP 5 ORDER BY (", "(SELECT TOP 5 a, b FROM t ORDER BY (",
                              "(SELECT DISTINCT TOP 5 a, b FROM t ORDER BY ("};
    const std::clock_t start = std::clock();
    for (const char* level : levelsOf)
        for (const int n : {96, 199})
            for (const bool closed : {false, true}) {
                const QString sql = QStringLiteral("SELECT TOP 5 a FROM t WHERE ") + QString::fromUtf8(level).repeated(n)
                                    + (closed ? QStringLiteral("1))").repeated(n) : QString());
                EXPECT_FALSE(db::TranslateAccessSqlEx(sql).Error.isEmpty()) << level << n << closed;
            }
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 0.2);
}

// Long chains of one operator translate in time proportional to their length: a 50,000-term
// chain takes well under a second, where copying the text built so far at every step took
// over ten.
TEST(AccessSqlTranslation, LongOperatorChainsTranslateInLinearTime)
{
    const int n = 50000;
    const QString chains[] = {
        QStringLiteral("SELECT a") + QStringLiteral(" & a").repeated(n),
        QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(n),
        QStringLiteral("SELECT 1") + QStringLiteral(" Mod 2").repeated(n),
        QStringLiteral("SELECT a") + QStringLiteral(" LIKE a").repeated(n),
        QStringLiteral("DELETE ").repeated(n),
    };
    for (const QString& sql : chains) {
        const std::clock_t start = std::clock();
        const db::TranslatedSql r = db::TranslateAccessSqlEx(sql);
        EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 5.0) << sql.left(20).toStdString();
        EXPECT_FALSE(r.Sql.isEmpty());
    }
}

} // namespace
