// Opening, transactions, errors and the storage rules of a connection.
#include "dbtesting.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>

using dbtest::rows;

namespace {

using ConnectionTest = dbtest::DbTest;

// Open on a missing path must fail with the Open category, leave the connection closed and create
// no file; the loop then repeats the check on a file of plain text and on a file of zero bytes.
TEST_F(ConnectionTest, MissingFileAndNonDatabaseFailAtOpenAndCreateNothing)
{
    db::Connection c;
    const QString missing = path(QStringLiteral("nope.mdb"));
    EXPECT_FALSE(c.Open(missing));
    EXPECT_EQ(c.LastError().Category, db::ErrorCategory::Open);
    EXPECT_EQ(c.State(), db::adStateClosed);
    EXPECT_FALSE(QFile::exists(missing));

    // Two contents are tried, a long text and an empty array; the size is streamed on failure so a
    // report tells which one broke.
    for (const QByteArray& content : {QByteArray("this is not a database file, only some text......................................................"),
                                      QByteArray()}) {
        const QString text = path(QStringLiteral("text.mdb"));
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        EXPECT_FALSE(c.Open(text)) << content.size();
        EXPECT_EQ(c.LastError().Category, db::ErrorCategory::Open);
        EXPECT_EQ(c.State(), db::adStateClosed);
        QFile back(text);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        // The whole content is read back and compared, so a failed Open must not have written a
        // header or any other byte into a file that is not a database.
        EXPECT_EQ(back.readAll(), content);
        // No "-wal" side file may appear either, so the failed Open has not switched the file's
        // journal mode.
        EXPECT_FALSE(QFile::exists(text + QStringLiteral("-wal")));
    }
}

// One file is reached by a plain path (through the fixture's Create) and by a connection text, and
// the connection works only between Open and Close.
TEST_F(ConnectionTest, OpensByPathOrConnectionTextAndCloses)
{
    exec(QStringLiteral("CREATE TABLE T (a LONG)"));
    EXPECT_EQ(conn.State(), db::adStateOpen);
    // The stored connection text is rebuilt from the file's absolute path, whatever form of path
    // was given.
    EXPECT_EQ(conn.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=") + QFileInfo(file).absoluteFilePath());
    ASSERT_TRUE(conn.Close());
    EXPECT_EQ(conn.State(), db::adStateClosed);
    // With errors not raised, a closed connection reports failure through the return value and the
    // Closed category rather than by throwing.
    EXPECT_FALSE(conn.Execute(QStringLiteral("SELECT 1")));
    EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Closed);
    // A connection text naming another provider, with an extra key after Data Source, still opens
    // the same file.
    ASSERT_TRUE(conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file + QStringLiteral(";Persist Security Info=False")));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{"0"});
    EXPECT_EQ(rows(conn, QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
    EXPECT_EQ(rows(conn, QStringLiteral("PRAGMA synchronous")), QStringList{"2"});
    EXPECT_EQ(rows(conn, QStringLiteral("PRAGMA foreign_keys")), QStringList{"1"});
    // Create refuses an existing file
    db::Connection c2;
    // The file already exists from the fixture, so a fresh connection's Create must refuse it
    // rather than overwrite it.
    EXPECT_FALSE(c2.Create(file));
}

TEST_F(ConnectionTest, ErrorsHaveTheirOwnCategoriesAndNumbers)
{
    // The table has two unique rules, the primary key FSerialNum and the composite constraint uq
    // on (FGroup, FNum), so one duplicate can be reached by either.
    exec(QStringLiteral("CREATE TABLE Bill (FSerialNum LONG PRIMARY KEY, FGroup TEXT(10) NOT NULL, FNum TEXT(10), "
                        "CONSTRAINT uq UNIQUE (FGroup, FNum))"));
    exec(QStringLiteral("INSERT INTO Bill VALUES (1, '进', '7')"));

    // inText is a piece the description must contain; QString::contains of an empty text is true,
    // so an empty inText checks nothing.
    struct Case { const char* sql; db::ErrorCategory cat; qint32 number; const char* inText; };
    // The first row repeats key 1 and is named by the key; the second has a new key but repeats
    // ('进', '7') and is named by both uq columns; the third matches no row (1 = 0) and must
    // succeed with category None and number 0 right after a failure, so a successful Execute
    // clears LastError; a missing table is classed as Syntax yet has its own number.
    const Case cases[] = {
        {"INSERT INTO Bill (FSerialNum, FGroup, FNum) VALUES (1, '退进', '7')", db::ErrorCategory::DuplicateKey, qint32(0x80004005u), "FSerialNum = 1"},
        {"INSERT INTO Bill (FSerialNum, FGroup, FNum) VALUES (2, '进', '7')", db::ErrorCategory::DuplicateKey, qint32(0x80004005u), "FGroup = 进, FNum = 7"},
        {"UPDATE Bill SET FSerialNum = 1 WHERE FSerialNum = 1 + 0 AND 1 = 0", db::ErrorCategory::None, 0, ""},
        {"INSERT INTO Bill (FSerialNum, FGroup) VALUES (3, Null)", db::ErrorCategory::Constraint, db::ErrNo::Constraint, "NOT NULL"},
        {"INSERT INTO Bill VALUES (4, 'x'", db::ErrorCategory::Syntax, db::ErrNo::Syntax, ""},
        {"SELECT * FROM NoSuchTable", db::ErrorCategory::Syntax, db::ErrNo::NoTable, "NoSuchTable"},
    };
    for (const Case& c : cases) {
        const bool ok = conn.Execute(QString::fromUtf8(c.sql));
        // Execute's result must be true exactly when the case expects no error.
        EXPECT_EQ(ok, c.cat == db::ErrorCategory::None) << c.sql;
        EXPECT_EQ(conn.LastError().Category, c.cat) << c.sql;
        EXPECT_EQ(conn.LastError().Number, c.number) << c.sql;
        EXPECT_TRUE(conn.LastError().Description.contains(QString::fromUtf8(c.inText))) << c.sql << ": " << conn.LastError().Description.toStdString();
    }
    // a duplicate in bound parameters names the values too
    EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO Bill VALUES (?, ?, ?)"), db::Params{5, "进", "7"}));
    // With bound values the message is still built from the values, not from placeholders.
    EXPECT_TRUE(conn.LastError().Description.contains(QStringLiteral("FGroup = 进, FNum = 7"))) << conn.LastError().Description.toStdString();
    // Only the first row remains, so no failing statement above left a row behind.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM Bill")), QStringList{"1"});
}

// By default a failure only returns false; after SetRaiseErrors(true) the same statement throws
// db::Exception, whose error carries the category.
TEST_F(ConnectionTest, RaisesOnlyWhenAsked)
{
    EXPECT_NO_THROW(conn.Execute(QStringLiteral("SELECT * FROM Missing")));
    conn.SetRaiseErrors(true);
    try {
        conn.Execute(QStringLiteral("SELECT * FROM Missing"));
        // Reached only when Execute did not throw.
        FAIL() << "no exception";
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error.Category, db::ErrorCategory::Syntax);
    }
}

// Only one transaction may be open at a time, and a rollback undoes every change made since
// BeginTrans.
TEST_F(ConnectionTest, TransactionsDoNotNestAndRollBackWhole)
{
    exec(QStringLiteral("CREATE TABLE T (a LONG)"));
    // Commit and rollback without an open transaction fail with the Transaction category.
    EXPECT_FALSE(conn.CommitTrans());
    EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Transaction);
    EXPECT_FALSE(conn.RollbackTrans());
    ASSERT_TRUE(conn.BeginTrans());
    // A second BeginTrans is refused, and the first transaction stays open, as InTransaction
    // shows.
    EXPECT_FALSE(conn.BeginTrans());
    EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Transaction);
    EXPECT_TRUE(conn.InTransaction());
    exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    exec(QStringLiteral("INSERT INTO T VALUES (2)"));
    // Both inserts are undone, so the count reads 0.
    ASSERT_TRUE(conn.RollbackTrans());
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{"0"});
    ASSERT_TRUE(conn.BeginTrans());
    exec(QStringLiteral("INSERT INTO T VALUES (3)"));
    ASSERT_TRUE(conn.CommitTrans());
    EXPECT_FALSE(conn.InTransaction());
    // A separate connection sees only the committed row 3.
    db::Connection other;
    ASSERT_TRUE(other.Open(file));
    EXPECT_EQ(rows(other, QStringLiteral("SELECT a FROM T")), QStringList{"3"});
}

TEST_F(ConnectionTest, TwoConnectionsToOneFileSeeEachOthersCommits)
{
    exec(QStringLiteral("CREATE TABLE T (a LONG)"));
    db::Connection other;
    ASSERT_TRUE(other.Open(file));
    // This bounds how long the second connection waits for the write lock before its insert
    // reports Busy instead of blocking the test.
    other.SetBusyTimeout(200);
    ASSERT_TRUE(conn.BeginTrans());
    exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    // the other reads the last committed state and cannot write meanwhile
    EXPECT_EQ(rows(other, QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{"0"});
    // While conn holds an open write transaction, the other connection's write fails with the Busy
    // category.
    EXPECT_FALSE(other.Execute(QStringLiteral("INSERT INTO T VALUES (2)")));
    EXPECT_EQ(other.LastError().Category, db::ErrorCategory::Busy);
    ASSERT_TRUE(conn.CommitTrans());
    // Once conn commits, the same insert from the other connection succeeds.
    EXPECT_TRUE(other.Execute(QStringLiteral("INSERT INTO T VALUES (2)")));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT a FROM T ORDER BY a")), (QStringList{"1", "2"}));
}

TEST_F(ConnectionTest, ParametersKeepNullApartFromEmptyText)
{
    exec(QStringLiteral("CREATE TABLE T (id LONG, s TEXT(10), d DATETIME, m CURRENCY, y YESNO)"));
    // n receives the number of rows the statement changed.
    qint64 n = 0;
    ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?)"), &n,
                             {1, vb::Variant::null(), vb::MakeDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)), vb::Currency::fromDouble(1.5), true}));
    EXPECT_EQ(n, 1);
    // The second row binds an empty text, a date written as text, a double with six decimals and
    // false.
    exec(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?)"), {2, "", "2024-2-3", 2.123456, false});
    // Null shows as "Null" and the empty text as nothing between two bars; "2024-2-3" is stored as
    // a full datetime at midnight; the currency column keeps four decimals, so 2.123456 becomes
    // 2.1235; YESNO reads back as True or False.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT id, s, d, m, y FROM T ORDER BY id")),
              (QStringList{"1|Null|2024-02-03 04:05:06|1.5|True", "2||2024-02-03 00:00:00|2.1235|False"}));
    // Comparing with a bound empty text finds row 2 only, because the Null in row 1 matches no
    // comparison.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT id FROM T WHERE s = ?"), {""}), QStringList{"2"});
    // an injected quote stays a value
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM T WHERE s = ?"), {"x' OR '1'='1"}), QStringList{"0"});
}

TEST_F(ConnectionTest, WholeNumbersTravelAsSixtyFourBits)
{
    exec(QStringLiteral("CREATE TABLE T (k LONG, n BIGINT, e TEXT(30))"));
    // Every value lies outside the 32-bit range, up to qint64's maximum, so binding through 32
    // bits could not keep them.
    const qint64 values[] = {2147483648LL, -2147483649LL, 9007199254740993LL, std::numeric_limits<qint64>::max()};
    for (qint64 v : values) {
        const QString text = QString::number(v);
        exec(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"), {v, v, text});
        // bound as 64 bits: the stored number is exact, and it reads back the same way
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM T WHERE k = ") + text + QStringLiteral(" AND n = ") + text),
                  QStringList{"1"}) << v;
        db::Recordset rs;
        // k + 0 is an expression with no declared column type, yet it must still come back as a
        // LongLong.
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT k, n, k + 0 FROM T WHERE e = ?"), conn, {text}));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rs.Fields(i).Value().type(), vb::VarType::LongLong) << v << " column " << i;
            EXPECT_EQ(rs.Fields(i).Value().toLongLong(), v) << v << " column " << i;
        }
    }
    // A bound qint64 finds the row as exactly as the literal did.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT k FROM T WHERE k = ?"), {qint64(9007199254740993LL)}),
              QStringList{"9007199254740993"});
}

TEST_F(ConnectionTest, BinaryColumnsTravelAsBytes)
{
    exec(QStringLiteral("CREATE TABLE Pic (k LONG PRIMARY KEY, p LONGBINARY, t TEXT(10))"));
    const QByteArray picture("\x89PNG\x00\xff\x00\x01", 8);
    // storage is the expected typeof() of the stored value, and bytes is what reading p must
    // return.
    struct Case { int key; vb::Variant value; const char* storage; QByteArray bytes; };
    // Key 4 stores a QString in the binary column, so it is kept as text; it still reads back as
    // Bytes holding its UTF-8 form, two characters and six bytes.
    const Case cases[] = {
        {1, vb::Variant(picture), "blob", picture},                      // zero bytes inside
        {2, vb::Variant(QByteArray()), "blob", QByteArray()},            // no bytes: not Null
        {3, vb::Variant(QByteArray(100000, 'x')), "blob", QByteArray(100000, 'x')},
        {4, vb::Variant(QStringLiteral("文字")), "text", QStringLiteral("文字").toUtf8()},   // as another tool wrote it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        exec(QStringLiteral("INSERT INTO Pic (k, p) VALUES (?, ?)"), {c.key, c.value});
        // The CAST makes length() count bytes rather than characters, so key 4 expects 6 and not
        // 2.
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT typeof(p), length(CAST(p AS BLOB)) FROM Pic WHERE k = ?"), {c.key}),
                  QStringList{QString::fromUtf8(c.storage) + u'|' + QString::number(c.bytes.size())});
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT p, p AS q FROM Pic WHERE k = ?"), conn, {c.key}));
        // A column declared LONGBINARY is typed adLongVarBinary.
        EXPECT_EQ(rs.Fields(QStringLiteral("p")).Type(), db::adLongVarBinary);
        // Both the column itself and its alias q must read as Bytes with the same content.
        for (int i = 0; i < 2; ++i) {
            const vb::Variant v = rs.Fields(i).Value();
            EXPECT_EQ(v.type(), vb::VarType::Bytes) << i;
            EXPECT_EQ(v.toBytes(), c.bytes) << i;
        }
    }
    exec(QStringLiteral("INSERT INTO Pic (k) VALUES (5)"));
    // A row that never set p reads as Null, unlike key 2, whose empty array stays a zero-length
    // blob.
    EXPECT_TRUE(rows(conn, QStringLiteral("SELECT p FROM Pic WHERE k = 5")) == QStringList{"Null"});

    // Written back through a recordset, and found again by a bound byte array.
    db::Recordset rs;
    // Opening by table name gives a recordset that can add and change rows.
    ASSERT_TRUE(rs.Open(QStringLiteral("Pic"), conn));
    ASSERT_TRUE(rs.AddNew());
    rs.Fields(QStringLiteral("k")) = 6;
    rs.Fields(QStringLiteral("p")) = vb::Variant(picture);
    ASSERT_TRUE(rs.Update()) << rs.LastError().Description.toStdString();
    ASSERT_TRUE(rs.MoveFirst());
    // MoveFirst comes before Find so the search starts at the top, and Eof false below means row 1
    // was found.
    ASSERT_TRUE(rs.Find(QStringLiteral("k = 1")));
    ASSERT_FALSE(rs.Eof());
    // A single zero byte replaces row 1's picture, so it must be stored as one byte and not as an
    // empty value.
    rs.Fields(QStringLiteral("p")) = vb::Variant(QByteArray("\x00", 1));
    ASSERT_TRUE(rs.Update()) << rs.LastError().Description.toStdString();
    // After the change only row 6 still holds the picture, so the bound byte array finds row 6
    // alone.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT k FROM Pic WHERE p = ? ORDER BY k"), {vb::Variant(picture)}), QStringList{"6"});
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT k FROM Pic WHERE p = ?"), {vb::Variant(QByteArray("\x00", 1))}), QStringList{"1"});

    // Bytes are no number: reading them as one is a type mismatch, not a 0.
    const vb::Variant bytes(picture);
    // Byte arrays are not numeric: converting them throws vb::VbError, and toDate returns an
    // invalid date rather than a value.
    EXPECT_FALSE(vb::IsNumeric(bytes));
    EXPECT_THROW(bytes.toDouble(), vb::VbError);
    EXPECT_THROW(vb::CLng(bytes), vb::VbError);
    EXPECT_FALSE(bytes.toDate().isValid());
}

TEST_F(ConnectionTest, ReadOnlyOpeningChangesNothingAndRefusesWrites)
{
    exec(QStringLiteral("CREATE TABLE T (a LONG)"));
    exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    // A structure version is written first so the read-only connection can be shown to read it.
    ASSERT_TRUE(conn.SetStructureVersion(7)) << conn.LastError().Description.toStdString();
    EXPECT_EQ(conn.StructureVersion(), 7);
    // The journal is switched back to DELETE so the read-only open can be checked not to turn WAL
    // on.
    EXPECT_EQ(rows(conn, QStringLiteral("PRAGMA journal_mode = 'DELETE'")), QStringList{"delete"});
    ASSERT_TRUE(conn.Close());

    db::Connection ro;
    ASSERT_TRUE(ro.OpenReadOnly(file)) << ro.LastError().Description.toStdString();
    EXPECT_TRUE(ro.IsReadOnly());
    EXPECT_EQ(rows(ro, QStringLiteral("PRAGMA journal_mode")), QStringList{"delete"});   // not switched to WAL
    EXPECT_EQ(rows(ro, QStringLiteral("SELECT a FROM T")), QStringList{"1"});
    EXPECT_EQ(ro.StructureVersion(), 7);
    // Each kind of write, including CREATE TABLE, is refused with both the ReadOnly category and
    // its number.
    for (const char* sql : {"INSERT INTO T VALUES (2)", "UPDATE T SET a = 3", "DELETE FROM T", "CREATE TABLE U (b LONG)"}) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(ro.Execute(QString::fromUtf8(sql)));
        EXPECT_EQ(ro.LastError().Category, db::ErrorCategory::ReadOnly);
        EXPECT_EQ(ro.LastError().Number, db::ErrNo::ReadOnly);
    }
    // Writing the structure version is refused like any other write.
    EXPECT_FALSE(ro.SetStructureVersion(8));
    EXPECT_EQ(ro.LastError().Category, db::ErrorCategory::ReadOnly);
    ASSERT_TRUE(ro.Close());
    // No "-wal" file is left after the read-only connection closes.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));

    // A normal open afterwards sees the same version and data, so the read-only session changed
    // nothing.
    ASSERT_TRUE(conn.Open(file));
    EXPECT_FALSE(conn.IsReadOnly());
    EXPECT_EQ(conn.StructureVersion(), 7);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT a FROM T")), QStringList{"1"});
    ASSERT_TRUE(conn.Close());

    // A missing file is not created; a closed connection has no version.
    const QString missing = path(QStringLiteral("nope.db"));
    // A read-only open of a missing path fails with the Open category and creates no file.
    EXPECT_FALSE(ro.OpenReadOnly(missing));
    EXPECT_EQ(ro.LastError().Category, db::ErrorCategory::Open);
    EXPECT_FALSE(QFile::exists(missing));
    // StructureVersion on a closed connection returns -1 and sets the Closed category.
    EXPECT_EQ(ro.StructureVersion(), -1);
    EXPECT_EQ(ro.LastError().Category, db::ErrorCategory::Closed);
}

TEST_F(ConnectionTest, DateTextsCompareWithDateColumnsAsDates)
{
    exec(QStringLiteral("CREATE TABLE D (k LONG, d DATETIME)"));
    // The thirty inserts run in one transaction, committed below through t.
    db::Transaction t(conn);
    for (int day = 1; day <= 30; ++day)
        exec(QStringLiteral("INSERT INTO D VALUES (?, ?)"), {day, QDateTime(QDate(2024, 6, day), QTime(day % 2 ? 0 : 12, 0))});
    ASSERT_TRUE(t.Commit());
    // Texts in every form a box gives, bound and written, several in one statement (more than
    // a statement's few remembered texts), each compared on every row.
    struct Case { const char* where; db::Params params; const char* count; };
    // Days 10 to 19 make 10. In the third case days 1 to 5 each match one text while day 6, at
    // noon, misses "2024-6-6", giving 5. The fourth keeps days 2 to 5 and then drops day 3 and day
    // 4 at noon, leaving 2. BETWEEN takes day 29 at midnight and day 30 at noon, giving 2.
    const Case cases[] = {
        {"d >= ? AND d < ?", {"2024-6-10", "2024-06-20"}, "10"},
        {"d >= '2024/6/10' AND d < '2024-6-20 0:00'", {}, "10"},
        {"d = ? OR d = ? OR d = ? OR d = ? OR d = ? OR d = ?",
         {"2024-6-1", "2024-6-2 12:00", "2024-06-3", "2024-6-4 12:0:0", "2024/6/5", "2024-6-6"}, "5"},   // the 6th is at noon
        {"d > ? AND d <= ? AND d <> ? AND d <> ?", {"2024-6-1", "2024-6-5 12:00:00", "2024-6-3", "2024-6-4 12:00"}, "2"},
        {"d BETWEEN ? AND ?", {"2024-6-29", "2024-6-30 23:59:59"}, "2"},
        {"d < ?", {"no date"}, "30"},   // a text that is no date compares as text: digits sort first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM D WHERE ") + QString::fromUtf8(c.where), c.params),
                  QStringList{QString::fromUtf8(c.count)});
    }
}

TEST_F(ConnectionTest, StorageRulesHoldOnEveryWrite)
{
    exec(QStringLiteral("CREATE TABLE Card (FCardNo TEXT(20) PRIMARY KEY, FMoney CURRENCY, FDate DATETIME, FFlag YESNO)"));
    // 100.123456 is stored as 100.1235 under the currency column's four decimals.
    exec(QStringLiteral("INSERT INTO Card VALUES ('abc', 100.123456, '2024-5-1', 1)"));
    // Each update matches through 'ABC' although the key was written as 'abc'; ten steps of 0.1
    // take 100.1235 to 99.1235.
    for (int i = 0; i < 10; ++i) exec(QStringLiteral("UPDATE Card SET FMoney = FMoney - 0.1 WHERE FCardNo = 'ABC'"));
    // The date text is stored in full form, and 5 in a YESNO column reads as True.
    exec(QStringLiteral("UPDATE Card SET FDate = '2024-05-02 8:00', FFlag = 5"));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FMoney, FDate, FFlag FROM Card")), QStringList{"99.1235|2024-05-02 08:00:00|True"});
    // The date is stored as text, and true is stored as -1, as FFlag + 0 shows.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT typeof(FDate), FFlag + 0 FROM Card")), QStringList{"text|-1"});
    // the key compares without regard to case, so 'ABC' is a duplicate of 'abc'
    EXPECT_FALSE(conn.Execute(QStringLiteral("INSERT INTO Card (FCardNo) VALUES ('ABC')")));
    // The case-blind duplicate is reported as DuplicateKey.
    EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::DuplicateKey);
}

// A changed default serves the rows written after it, on this connection and on one that had
// read the table's old definition; the rows already there keep their values.
TEST_F(ConnectionTest, AColumnDefaultChangesInPlaceForEveryConnection)
{
    // XFDecFlag's name ends in FDecFlag, and the expected rows check that changing FDecFlag's
    // default leaves XFDecFlag's at False.
    exec(QStringLiteral("CREATE TABLE T (id COUNTER PRIMARY KEY, XFDecFlag YESNO DEFAULT 0, FDecFlag YESNO DEFAULT 0, "
                        "FName TEXT(20) DEFAULT 'a', FNote TEXT(20))"));
    const QString add = QStringLiteral("INSERT INTO T (FNote) VALUES (?)");
    exec(add, {QStringLiteral("before")});
    db::Connection other;
    ASSERT_TRUE(other.Open(file));
    ASSERT_EQ(rows(other, QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{"1"});

    {
        db::Transaction t(conn);
        // The default is given as SQL text: "-1" is a number, while the quotes in "'b'" make it a
        // text literal.
        ASSERT_TRUE(db::SetColumnDefault(conn, QStringLiteral("T"), QStringLiteral("FDecFlag"), QStringLiteral("-1")))
            << conn.LastError().Description.toStdString();
        ASSERT_TRUE(db::SetColumnDefault(conn, QStringLiteral("T"), QStringLiteral("FName"), QStringLiteral("'b'")));
        // a column without a default, or a table that is not there, is refused and left as it is
        const struct {
            const char* table;
            const char* column;
        } refused[] = {{"T", "FNote"}, {"T", "FMissing"}, {"Nope", "FDecFlag"}};
        for (const auto& c : refused) {
            SCOPED_TRACE(c.column);
            EXPECT_FALSE(db::SetColumnDefault(conn, QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                                              QStringLiteral("1")));
            EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Argument);
            // The refusal message is the table, a dot and the column, followed by a fixed text.
            EXPECT_EQ(conn.LastError().Description,
                      QString::fromLatin1(c.table) + u'.' + QString::fromLatin1(c.column) + QStringLiteral(" 没有默认值，不能更改。"));
        }
        ASSERT_TRUE(t.Commit());
    }
    exec(add, {QStringLiteral("here")});
    // This Execute overload takes nullptr for the count of changed rows.
    ASSERT_TRUE(other.Execute(add, nullptr, {QStringLiteral("other")})) << other.LastError().Description.toStdString();
    // "before" keeps the old defaults; "here" and "other", written after the change, get True
    // (stored -1) and "b"; XFDecFlag stays False on every row.
    const QStringList expected = {"before|False|False|a", "here|True|False|b", "other|True|False|b"};
    for (db::Connection* c : {&conn, &other})
        EXPECT_EQ(rows(*c, QStringLiteral("SELECT FNote, FDecFlag, XFDecFlag, FName FROM T ORDER BY id")), expected);
    // The changed table must still pass SQLite's integrity check.
    EXPECT_EQ(rows(conn, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
}

} // namespace

namespace {

TEST(JournalMode, RollbackJournalOnNetworkFileSystems)
{
    struct Case { qint64 type; const char* mode; };
    const Case cases[] = {
        {0xEF53, "WAL"},             // ext4
        {0x01021994, "WAL"},         // tmpfs
        {0x6969, "DELETE"},          // NFS
        {0x517B, "DELETE"},          // SMB
        {qint64(0xFF534D42u), "DELETE"},   // CIFS
        {qint64(0xFE534D42u), "DELETE"},   // SMB2
    };
    // JournalModeFor maps a file system type number to a journal mode name; the number is printed
    // in hex on failure.
    for (const Case& c : cases) EXPECT_STREQ(db::JournalModeFor(c.type), c.mode) << std::hex << c.type;
}

} // namespace
