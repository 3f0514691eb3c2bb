// The client-side static recordset: moving, fields and their types, finding, and writing back.
#include "dbtesting.h"
#include "platform/db/writableview.h"

using dbtest::rows;

namespace {

// Three customers 001–003. FNote is Null, '' and 'n', so tests can tell Null from an empty string.
// Two of the dates are Null, and FFlag has a default of 'N' that inserts read back.
class RecordsetTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE MMCust (FNo TEXT(10) PRIMARY KEY, FName TEXT(40), FMoney CURRENCY, FDate DATETIME, "
                            "FFlag TEXT(1) DEFAULT 'N', FNote MEMO)"));
        // The # signs delimit a date literal.
        exec(QStringLiteral("INSERT INTO MMCust VALUES ('001', '张三', 10, #2024-01-02#, 'Y', Null)"));
        exec(QStringLiteral("INSERT INTO MMCust VALUES ('002', '李四', 20.5, Null, 'N', '')"));
        exec(QStringLiteral("INSERT INTO MMCust VALUES ('003', '王五', 0, Null, 'N', 'n')"));
    }
};

TEST_F(RecordsetTest, FieldTypesAndSizesComeFromDeclaredTypes)
{
    exec(QStringLiteral("CREATE TABLE Ty (a TEXT(12), b MEMO, c LONG, d INTEGER, e SHORT, f BYTE, g DOUBLE, h SINGLE, "
                        "i CURRENCY, j DATETIME, k YESNO, l COUNTER)"));
    // Only a, c, g and k get values. The COUNTER l becomes 1 on this first row, and b stays Null.
    exec(QStringLiteral("INSERT INTO Ty (a, c, g, k) VALUES ('x', 1, 1.5, True)"));
    exec(QStringLiteral("CREATE VIEW TyView AS SELECT a, i, l FROM Ty"));
    struct Case { const char* col; int type; qint64 size; };
    // Each case gives a column, its expected type code and its defined size. LONG, INTEGER and
    // COUNTER share one code and size 4, while MEMO reports a fixed large size, not a length.
    const Case cases[] = {{"a", 202, 12}, {"b", 203, 536870910}, {"c", 3, 4}, {"d", 3, 4}, {"e", 2, 2}, {"f", 17, 1},
                          {"g", 5, 8}, {"h", 4, 4}, {"i", 6, 8}, {"j", 7, 8}, {"k", 11, 2}, {"l", 3, 4}};
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("Ty"), conn));
    for (const Case& c : cases) {
        db::Field f = rs.Fields(QString::fromUtf8(c.col));
        ASSERT_TRUE(f.IsValid()) << c.col;
        EXPECT_EQ(f.Type(), c.type) << c.col;
        EXPECT_EQ(f.DefinedSize(), c.size) << c.col;
    }
    // through a view the table's types hold; an expression takes its value's type
    db::Recordset v;
    // ON 1 = 1 joins one row with one row. View columns keep the table's types, and computed
    // columns take the types of their values: c * 2 gets the LONG code, & gives text and g + 1
    // gives a double.
    ASSERT_TRUE(v.Open(QStringLiteral("SELECT TyView.a, TyView.i, TyView.l, c * 2 AS twice, Ty.a & 'y' AS joined, g + 1 AS more FROM Ty INNER JOIN TyView ON 1 = 1"), conn));
    EXPECT_EQ(v.Fields("a").Type(), 202);
    EXPECT_EQ(v.Fields("i").Type(), 6);
    EXPECT_EQ(v.Fields("twice").Type(), 3);
    EXPECT_EQ(v.Fields("joined").Type(), 202);
    EXPECT_EQ(v.Fields("more").Type(), 5);
    // values: Null apart from "", typed values
    EXPECT_TRUE(rs.Fields("b").Value().isNull());
    EXPECT_EQ(rs.Fields("k").Value().type(), vb::VarType::Boolean);
    EXPECT_EQ(rs.Fields("c").Value().type(), vb::VarType::Long);
    EXPECT_EQ(rs.Fields("l").Value().toLong(), 1);
}

TEST_F(RecordsetTest, AFieldTheRecordsetLacksFailsLoudly)
{
    // Whether or not the connection raises errors: a missing field is never read as Null.
    for (bool raising : {false, true}) {
        SCOPED_TRACE(raising);
        conn.SetRaiseErrors(raising);
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FNo, FName, Null AS FNothing FROM MMCust ORDER BY FNo"), conn));
        struct Case { std::function<vb::Variant()> read; db::ErrorCategory category; qint32 number; const char* names; };
        // The cases are a table column left out of the select list, a misspelled name, index 3
        // (one past the three fields), a negative index and an empty name. Each description must
        // name what was asked for.
        const Case cases[] = {
            {[&] { return rs.Value(QStringLiteral("FMoney")); }, db::ErrorCategory::Argument, db::ErrNo::ItemNotFound, "FMoney"},
            {[&] { return rs.Fields(QStringLiteral("FNam")).Value(); }, db::ErrorCategory::Argument, db::ErrNo::ItemNotFound, "FNam"},
            {[&] { return rs.Fields(3).Value(); }, db::ErrorCategory::Argument, db::ErrNo::ItemNotFound, "3"},
            {[&] { return rs.Fields(-1).Value(); }, db::ErrorCategory::Argument, db::ErrNo::ItemNotFound, "-1"},
            {[&] { return rs.Fields(QStringLiteral("")).Value(); }, db::ErrorCategory::Argument, db::ErrNo::ItemNotFound, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.names);
            try {
                c.read();
                ADD_FAILURE() << "no error";
            } catch (const db::Exception& e) {
                EXPECT_EQ(e.error.Category, c.category);
                EXPECT_EQ(e.error.Number, c.number);
                EXPECT_TRUE(e.error.Description.contains(QString::fromUtf8(c.names)));
                EXPECT_EQ(rs.LastError().Category, c.category);
            }
        }
        // A field that exists and holds Null is a Null; asking first never fails.
        EXPECT_TRUE(rs.Value(QStringLiteral("fnothing")).isNull());
        // HasField ignores case and surrounding spaces, and returns false where Fields would
        // throw.
        EXPECT_TRUE(rs.HasField(QStringLiteral(" fname ")));
        EXPECT_FALSE(rs.HasField(QStringLiteral("FMoney")));
        EXPECT_EQ(rs.FieldIndex(QStringLiteral("FMoney")), -1);
        // A closed recordset has no fields at all.
        ASSERT_TRUE(rs.Close());
        EXPECT_FALSE(rs.HasField(QStringLiteral("FNo")));
        try {
            rs.Fields(QStringLiteral("FNo"));
            ADD_FAILURE() << "no error";
        } catch (const db::Exception& e) {
            // After Close, a lookup fails with the Closed category, not Argument.
            EXPECT_EQ(e.error.Category, db::ErrorCategory::Closed);
        }
    }
}

TEST_F(RecordsetTest, MovesOverAStaticCopy)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM MMCust ORDER BY FNo"), conn));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Bof());
    // Positions are 1-based, and Open leaves the cursor on the first row.
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.Fields("fname").Value().toString(), QStringLiteral("张三"));   // any case
    EXPECT_EQ(rs.Fields(1).Name(), QStringLiteral("FName"));
    EXPECT_THROW(rs.Fields("Nope"), db::Exception);
    EXPECT_EQ(rs.LastError().Category, db::ErrorCategory::Argument);
    EXPECT_EQ(rs.FieldIndex(QStringLiteral("Nope")), -1);
    ASSERT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.Fields("FNo").Value().toString(), QStringLiteral("003"));
    const qint64 bm = rs.Bookmark();
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_TRUE(rs.Eof());
    // Past the last row, the position is adPosEOF. A further MoveNext returns false with a
    // Position error, and field reads then give Null.
    EXPECT_EQ(rs.AbsolutePosition(), db::adPosEOF);
    EXPECT_FALSE(rs.MoveNext());
    EXPECT_TRUE(rs.Fields("FNo").Value().isNull());
    EXPECT_EQ(rs.LastError().Category, db::ErrorCategory::Position);
    // EOF counts as position 4 here, so moving -2 lands on row 2, "002".
    ASSERT_TRUE(rs.Move(-2));
    EXPECT_EQ(rs.Fields("FNo").Value().toString(), QStringLiteral("002"));
    // From row 2, moving -5 overshoots the start. It stops at BOF and still returns true.
    ASSERT_TRUE(rs.Move(-5));
    EXPECT_TRUE(rs.Bof());
    ASSERT_TRUE(rs.SetBookmark(bm));
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    ASSERT_TRUE(rs.SetAbsolutePosition(2));
    // Comparing as Currency checks the stored 20.5 exactly, not as a double.
    EXPECT_EQ(rs.Fields("FMoney").Value().toCurrency(), vb::Currency::fromDouble(20.5));
    // a clone moves on its own
    db::Recordset cl = rs.Clone();
    // The clone starts on the first row, wherever the source was.
    EXPECT_EQ(cl.AbsolutePosition(), 1);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    // changes in the table show after Requery only
    exec(QStringLiteral("DELETE FROM MMCust WHERE FNo = '001'"));
    // The static copy ignores the DELETE until Requery fetches the rows again.
    EXPECT_EQ(rs.RecordCount(), 3);
    ASSERT_TRUE(rs.Requery());
    EXPECT_EQ(rs.RecordCount(), 2);
    ASSERT_TRUE(rs.Close());
    EXPECT_EQ(rs.State(), db::adStateClosed);
}

TEST_F(RecordsetTest, EmptyResultIsBothBofAndEof)
{
    db::Recordset rs;
    // The ? is bound from the value list.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM MMCust WHERE FNo = ?"), conn, {"none"}));
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
    // The six columns are known even with no rows, because they come from the query, not from the
    // data.
    EXPECT_EQ(rs.FieldCount(), 6);
}

// The criteria use the ADO style: field names in any case, #-delimited dates, LIKE with the *
// wildcard and [] around names. No match still returns true and leaves the cursor at EOF.
TEST_F(RecordsetTest, FindTakesAdoCriteria)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM MMCust ORDER BY FNo"), conn));
    struct Case { const char* criteria; const char* found; };
    const Case cases[] = {{"FNO='002'", "002"}, {"FName = '王五'", "003"}, {"FMoney > 15", "002"},
                          {"FDate = #2024-01-02#", "001"}, {"FName LIKE '李*'", "002"}, {"[FNo]<>'001'", "002"},
                          {"FNo = 'zzz'", nullptr}};
    for (const Case& c : cases) {
        ASSERT_TRUE(rs.MoveFirst());
        ASSERT_TRUE(rs.Find(QString::fromUtf8(c.criteria))) << c.criteria;
        if (c.found) EXPECT_EQ(rs.Fields("FNo").Value().toString(), QString::fromUtf8(c.found)) << c.criteria;
        else EXPECT_TRUE(rs.Eof()) << c.criteria;
    }
    // from the current row on, skipping it, and backwards
    ASSERT_TRUE(rs.MoveFirst());
    // A skip of 1 starts the search on the row after the current one. From 001, the first row
    // whose flag matches 'n' in any case is 002.
    ASSERT_TRUE(rs.Find(QStringLiteral("FFlag = 'n'"), 1));
    EXPECT_EQ(rs.Fields("FNo").Value().toString(), QStringLiteral("002"));
    ASSERT_TRUE(rs.MoveLast());
    // Searching backward from 003 passes 003 and 002, which hold N, and stops at 001.
    ASSERT_TRUE(rs.Find(QStringLiteral("FFlag = 'Y'"), 0, db::adSearchBackward));
    EXPECT_EQ(rs.Fields("FNo").Value().toString(), QStringLiteral("001"));
    // Text that is not a valid criterion makes Find return false.
    EXPECT_FALSE(rs.Find(QStringLiteral("no criterion")));
}

TEST_F(RecordsetTest, FilterAndSortChangeTheRowsInView)
{
    // The doubled quote stores Tom's. This row ties with 002 on FMoney 20.5, which the sort cases
    // rely on.
    exec(QStringLiteral("INSERT INTO MMCust VALUES ('004', 'Tom''s', 20.5, #2024-03-01#, 'Y', Null)"));
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FNo, FName, FMoney, FDate, FFlag FROM MMCust ORDER BY FNo"), conn));
    // Reads the first column of each row in view through Value(row, col), which leaves the cursor
    // where it is.
    auto view = [&] {
        QStringList out;
        for (qint64 r = 0; r < rs.RecordCount(); ++r) out << rs.Value(r, 0).toString();
        return out.join(u',');
    };
    struct Case { const char* filter; const char* sort; const char* rows; };
    const Case cases[] = {
        {"", "", "001,002,003,004"},
        {"FFlag = 'y'", "", "001,004"},                       // text compares without case
        {"FMoney > 5 AND FFlag = 'N'", "", "002"},
        {"FMoney = 0 OR FFlag = 'Y' AND FMoney > 15", "", "003,004"},   // AND binds first
        {"FName LIKE 'Tom''s'", "", "004"},
        {"FDate >= #2024-02-01#", "", "004"},
        {"FNote = Null", "", ""},                             // no such field: refused below
        {"", "FMoney DESC, FNo DESC", "004,002,001,003"},
        {"", "FDate", "002,003,001,004"},                     // Null first
        {"FFlag = 'N'", "[FName] ASC", "002,003"},
    };
    for (const Case& c : cases) {
        // The filter is set first, and the && skips the sort when the filter is refused. FNote is
        // not in this select list, so that filter fails.
        const bool ok = rs.SetFilter(QString::fromUtf8(c.filter)) && rs.SetSort(QString::fromUtf8(c.sort));
        if (QByteArray(c.filter).contains("FNote")) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(rs.LastError().Category, db::ErrorCategory::Argument);
            continue;
        }
        ASSERT_TRUE(ok) << c.filter << " / " << c.sort << ": " << rs.LastError().Description.toStdString();
        EXPECT_EQ(view(), QString::fromLatin1(c.rows)) << c.filter << " / " << c.sort;
        // Each change of filter or sort puts the cursor on the first row in view, or on BOF when
        // no row is left.
        EXPECT_EQ(rs.AbsolutePosition(), rs.RecordCount() ? 1 : qint64(db::adPosBOF));
    }
    // the cursor, bookmarks and changes work on the rows in view; the list accessor moves nothing
    ASSERT_TRUE(rs.SetFilter(QStringLiteral("FFlag = 'N'")));
    ASSERT_TRUE(rs.SetSort(QStringLiteral("FNo DESC")));
    // With flag N sorted by FNo DESC, the view is 003, 002. A row index of 2 or a column of 9 is
    // out of range and reads as Null instead of throwing, unlike Fields.
    EXPECT_EQ(rs.Value(0, 1).toString(), QStringLiteral("王五"));
    EXPECT_TRUE(rs.Value(2, 0).isNull());
    EXPECT_TRUE(rs.Value(0, 9).isNull());
    EXPECT_EQ(rs.Fields("FNo").Value().toString(), QStringLiteral("003"));
    const qint64 mark = rs.Bookmark();
    // Moves to 002, renames it through Update and deletes it. The row goes from the table and from
    // the view.
    ASSERT_TRUE(rs.MoveNext());
    rs.Fields("FName") = vb::Variant(QStringLiteral("李四四"));
    ASSERT_TRUE(rs.Update());
    ASSERT_TRUE(rs.Delete());
    // The bookmark on 003 still finds its row after another row was deleted.
    ASSERT_TRUE(rs.SetBookmark(mark));
    EXPECT_EQ(rs.Fields("FNo").Value().toString(), QStringLiteral("003"));
    ASSERT_TRUE(rs.SetFilter(QString()));
    ASSERT_TRUE(rs.SetSort(QString()));
    EXPECT_EQ(view(), QStringLiteral("001,003,004"));   // the deleted row stays gone
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM MMCust WHERE FNo = '002'")), QStringList{"0"});
}

TEST_F(RecordsetTest, ValuesReadBackExactlyAsStored)
{
    // every kind of value through the compact row storage, and edits that replace them
    exec(QStringLiteral("CREATE TABLE K (id COUNTER PRIMARY KEY, s TEXT(50), m MEMO, l LONG, b BIGINT, sh SHORT, d DOUBLE, "
                        "sg SINGLE, c CURRENCY, dt DATETIME, y YESNO)"));
    // A 300000-character memo checks that large values survive the row storage.
    const QString longText(300000, u'长');
    // 2147483647 is the largest LONG. 3000000000 needs the BIGINT column, and
    // Currency::fromRaw(12345) reads back as 1.2345.
    exec(QStringLiteral("INSERT INTO K (s, m, l, b, sh, d, sg, c, dt, y) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("中文 text"), longText, 2147483647, 3000000000.0, 12, 0.1, 1.5, vb::Currency::fromRaw(12345),
          QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5)), true});
    exec(QStringLiteral("INSERT INTO K (s) VALUES ('')"));
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT s, m, l, b, sh, d, sg, c, dt, y, s & '!' AS e FROM K ORDER BY id"), conn));
    // The expected show() text for each column. The memo at index 1 is blanked here and compared
    // in full below.
    const QStringList first = {"中文 text", "", "2147483647", "3000000000", "12", "0.1", "1.5", "1.2345", "2024-05-01 08:30:05", "True", "中文 text!"};
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const vb::Variant v = rs.Fields(i).Value();
        EXPECT_EQ(i == 1 ? QString() : dbtest::show(v), first[i]) << i;
    }
    EXPECT_EQ(rs.Fields(1).Value().toString(), longText);
    EXPECT_EQ(rs.Fields(4).Value().type(), vb::VarType::Integer);
    EXPECT_EQ(rs.Fields(6).Value().type(), vb::VarType::Single);
    EXPECT_EQ(rs.Fields(7).Value().type(), vb::VarType::Currency);
    ASSERT_TRUE(rs.MoveNext());
    // On the second row, s was inserted as '' and reads as an empty string, while m was never set
    // and reads as Null.
    EXPECT_EQ(rs.Fields(0).Value(), vb::Variant(QString()));
    EXPECT_TRUE(rs.Fields(1).Value().isNull());
    rs.Fields(0) = vb::Variant(QStringLiteral("改"));
    // A string assigned to the DATETIME field is converted on write; after Requery it reads as
    // 2024-06-01 00:00:00.
    rs.Fields(8) = vb::Variant(QStringLiteral("2024-6-1"));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("改"));
    ASSERT_TRUE(rs.Requery());
    // ORDER BY id makes the last row the edited one.
    ASSERT_TRUE(rs.MoveLast());
    EXPECT_EQ(dbtest::show(rs.Fields(8).Value()), QStringLiteral("2024-06-01 00:00:00"));
}

TEST_F(RecordsetTest, AddNewUpdateDeleteWriteTheTable)
{
    db::Recordset rs;
    // A bare table name opens the whole table.
    ASSERT_TRUE(rs.Open(QStringLiteral("MMCust"), conn));
    ASSERT_TRUE(rs.AddNew());
    rs.Fields("FNo") = "004";
    rs.Fields("FName") = "赵六";
    // A CURRENCY value keeps four decimals, so 1.23456 is stored as 1.2346.
    rs.Fields("FMoney") = 1.23456;
    EXPECT_EQ(rs.GetEditMode(), db::adEditAdd);
    ASSERT_TRUE(rs.Update()) << rs.LastError().Description.toStdString();
    EXPECT_EQ(rs.RecordCount(), 4);
    // FFlag was never assigned, so seeing 'N' shows that Update reads the inserted row back from
    // the table.
    EXPECT_EQ(rs.Fields("FFlag").Value().toString(), QStringLiteral("N"));   // the default, read back
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FName, FMoney, FFlag FROM MMCust WHERE FNo = '004'")), QStringList{"赵六|1.2346|N"});

    // a change by field assignment, written when moving off the row
    ASSERT_TRUE(rs.MoveFirst());
    rs.Fields("FName") = "张三丰";
    rs.Fields("FDate") = vb::MakeDateTime(QDate(2024, 3, 4));
    EXPECT_EQ(rs.Fields("FName").Value().toString(), QStringLiteral("张三丰"));
    // The pending edit on 001 is written by moving off the row, with no Update call.
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FName, FDate FROM MMCust WHERE FNo = '001'")), QStringList{"张三丰|2024-03-04 00:00:00"});

    // CancelUpdate drops the change
    rs.Fields("FName") = "不要";
    ASSERT_TRUE(rs.CancelUpdate());
    // The cursor is now on 002, and CancelUpdate restores its stored name.
    EXPECT_EQ(rs.Fields("FName").Value().toString(), QStringLiteral("李四"));

    // Delete removes the row; MoveNext then reaches the row after it
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(rs.RecordCount(), 3);
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.Fields("FNo").Value().toString(), QStringLiteral("003"));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FNo FROM MMCust ORDER BY FNo")), (QStringList{"001", "003", "004"}));

    // a duplicate key is refused with its category and the row stays as typed
    ASSERT_TRUE(rs.AddNew());
    rs.Fields("FNo") = "003";
    EXPECT_FALSE(rs.Update());
    EXPECT_EQ(rs.LastError().Category, db::ErrorCategory::DuplicateKey);
    EXPECT_EQ(rs.LastError().Number, qint32(0x80004005u));
    EXPECT_TRUE(rs.LastError().Description.contains(QStringLiteral("003")));
    ASSERT_TRUE(rs.CancelUpdate());
}

// Update writes only if the row still holds the values it was read with. Another writer changed
// FName, so Update fails with Conflict and the other writer's value stays.
TEST_F(RecordsetTest, ChangedRowIsAConflict)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FName FROM MMCust WHERE FNo = '002'"), conn));
    exec(QStringLiteral("UPDATE MMCust SET FName = '别人改了' WHERE FNo = '002'"));
    rs.Fields("FName") = "我改";
    EXPECT_FALSE(rs.Update());
    EXPECT_EQ(rs.LastError().Category, db::ErrorCategory::Conflict);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FName FROM MMCust WHERE FNo = '002'")), QStringList{"别人改了"});
}

TEST_F(RecordsetTest, QueryWithoutTheKeyStillUpdatesItsRows)
{
    exec(QStringLiteral("CREATE TABLE Log (FText TEXT(20), FQty DOUBLE)"));   // no key at all
    exec(QStringLiteral("INSERT INTO Log VALUES ('a', 1)"));
    exec(QStringLiteral("INSERT INTO Log VALUES ('a', 1)"));
    exec(QStringLiteral("INSERT INTO Log VALUES ('b', 2)"));
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FQty FROM Log WHERE FText = 'a'"), conn));
    // Two rows are identical ('a', 1), yet only the current one becomes 5, as the next check
    // shows.
    rs.Fields("FQty") = 5;
    ASSERT_TRUE(rs.Update()) << rs.LastError().Description.toStdString();
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FText, FQty FROM Log ORDER BY FQty")), (QStringList{"a|1", "b|2", "a|5"}));
    // The second 'a' row still holds 1, and Delete removes only that one.
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FText, FQty FROM Log ORDER BY FQty")), (QStringList{"b|2", "a|5"}));

    // a query over the keyed table without its key
    db::Recordset q;
    // Rows 001 (10) and 002 (20.5) qualify. Ordered by FMoney, 001 comes first and becomes 10 + 1
    // = 11, with no FNo in the query.
    ASSERT_TRUE(q.Open(QStringLiteral("SELECT FName, FMoney FROM MMCust WHERE FMoney > 5 ORDER BY FMoney"), conn));
    q.Fields("FMoney") = q.Fields("FMoney").Value().toDouble() + 1;
    ASSERT_TRUE(q.Update());
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FMoney FROM MMCust WHERE FNo = '001'")), QStringList{"11"});
}

// CreateWritableViewTriggers lets statements on Stock reach ICGoods_Stock. The GoodsName column
// maps back to FName, and Twice is a computed column.
class WritableViewTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE ICGoods_Stock (FIncode TEXT(20) PRIMARY KEY, FName TEXT(40), FQty DOUBLE DEFAULT 0, "
                            "FIamt CURRENCY DEFAULT 0, FAvgInprc CURRENCY DEFAULT 0, FInprc DOUBLE DEFAULT 0, FFlag TEXT(1) DEFAULT 'N')"));
        exec(QStringLiteral("CREATE VIEW Stock AS SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag, FName AS GoodsName, "
                            "FQty * 2 AS Twice FROM ICGoods_Stock"));
        ASSERT_TRUE(db::CreateWritableViewTriggers(conn, QStringLiteral("Stock"), QStringLiteral("ICGoods_Stock"), {}))
            << conn.LastError().Description.toStdString();
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FQty, FIamt) VALUES ('G1', '可乐', 10, 100)"));
        exec(QStringLiteral("CREATE TABLE ICJinhuoDetail (FSerialNum LONG, FIncode TEXT(20), FSerialNum2 COUNTER)"));
    }
};

TEST_F(WritableViewTest, StatementsOnTheViewReachTheTable)
{
    qint64 n = 0;
    // 'g1' matches 'G1' because text compares without case. 100 + 60.123456 is kept as 160.1235 in
    // the CURRENCY column, and n receives the number of affected rows.
    ASSERT_TRUE(conn.Execute(QStringLiteral("UPDATE Stock SET FQty = FQty + 5, FIamt = FIamt + 60.123456, FFlag = 'Y' WHERE FIncode = 'g1'"), &n))
        << conn.LastError().Description.toStdString();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FQty, FIamt, FFlag FROM ICGoods_Stock")), QStringList{"15|160.1235|Y"});
    // A WHERE that matches nothing still succeeds and reports 0 rows.
    ASSERT_TRUE(conn.Execute(QStringLiteral("UPDATE Stock SET FQty = 0 WHERE FIncode = 'none'"), &n));
    EXPECT_EQ(n, 0);
    // GoodsName lands in FName, and the columns not listed take the table defaults 0 and 'N'.
    ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO Stock (FIncode, GoodsName) VALUES ('G2', '雪碧')"), &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FIncode, FName, FQty, FFlag FROM ICGoods_Stock WHERE FIncode = 'G2'")), QStringList{"G2|雪碧|0|N"});
    ASSERT_TRUE(conn.Execute(QStringLiteral("DELETE FROM Stock WHERE FIncode = 'G2'"), &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock")), QStringList{"1"});
}

TEST_F(WritableViewTest, RecordsetOverTheViewUpdatesByKey)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM Stock WHERE FIncode ='G1'"), conn));
    ASSERT_FALSE(rs.Eof());
    // FIamt keeps its CURRENCY type code through the view, and Update finds the row by FIncode.
    EXPECT_EQ(rs.Fields("FIamt").Type(), 6);
    rs.Fields("FQty") = 15.0;
    rs.Fields("FIamt") = 160.0;
    // 160 / 15 = 10.6666…, which rounds to 10.6667.
    rs.Fields("FAvgInprc") = vb::Round(160.0 / 15.0, 4);
    rs.Fields("FInprc") = 12.0;
    ASSERT_TRUE(rs.Update()) << rs.LastError().Description.toStdString();
    rs.Close();
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FQty, FIamt, FAvgInprc, FInprc FROM ICGoods_Stock")), QStringList{"15|160|10.6667|12"});
}

TEST_F(WritableViewTest, AutoNumberedColumnRisesInInsertOrder)
{
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO ICJinhuoDetail (FSerialNum, FIncode) VALUES (1, 'G%1')").arg(i));
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM ICJinhuoDetail"), conn));
    ASSERT_TRUE(rs.AddNew());
    rs.Fields("FSerialNum") = 1;
    rs.Fields("FIncode") = "G9";
    ASSERT_TRUE(rs.Update());
    // The three inserts above took 1 to 3 in the COUNTER column, so the recordset's insert gets 4
    // and reads it back.
    EXPECT_EQ(rs.Fields("FSerialNum2").Value().toLong(), 4);   // read back after the insert
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FIncode FROM ICJinhuoDetail ORDER BY FSerialNum2")), (QStringList{"G1", "G2", "G3", "G9"}));
}

} // namespace
