// Bill numbering: the word counters, the table maxima, raising the counters, and the numbered
// insert with its retry after a duplicate key.
#include "schema/accountset_fixture.h"

#include "core/billno.h"

using testing_support::AccountSetTest;

namespace {

// Tests cover bill numbering on the fixture's account set, with ICJinhuo rebuilt to five columns.
// GetBillNo gives the next serial and number, either from a word's counters in MMBillGroup (单据字 or
// empty mode) or from the bill table's maxima (单据帐). UpdateBillNo raises counters.
// InsertNumberedBill takes a NumberedBill made by makeBill, numbers it and runs the caller's
// NumberedInsert. After a duplicate key it numbers again from the maxima and tries once more. The
// counters helper reads rows back as "word|serial|number|flag", ordered by FOrder, to show what
// moved.
NumberedBill makeBill(const QString& billType, const QString& word, const QString& options = QString(),
                      bool advanceNumber = true, const QString& numberText = QString())
{
    NumberedBill b;
    b.BillType = billType;
    b.Word = word;
    b.Options = options;
    b.AdvanceNumber = advanceNumber;
    b.NumberText = numberText;
    return b;
}

class BillNumbering : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // A purchase bill table with bills in several words and periods, in place of the real
        // one: numbering needs only these columns and the unique serial, and the amount that
        // may not be Null lets a test make an insert fail with an error other than a duplicate.
        exec("DROP TABLE ICJinhuo");
        exec("CREATE TABLE ICJinhuo (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(10), "
             "FNum TEXT(20), FAmount CURRENCY NOT NULL)");
        // Table maxima: the highest serial is 9, so the next is 10. Word 进 holds '0012' and '5',
        // read as 12 and 5, so its next number is 13. Word 退进 holds '40', so its next is 41.
        exec("INSERT INTO ICJinhuo VALUES (3, 202401, '进', '0012', 10)");
        exec("INSERT INTO ICJinhuo VALUES (7, 202402, '进', '5', 10)");
        exec("INSERT INTO ICJinhuo VALUES (9, 202312, '退进', '40', 10)");
        // Counters: 进 at serial 5 and number 6, 退进 at serial 5 and number 2. The maxima above are
        // higher, so the two sources give different results.
        exec("UPDATE MMBillGroup SET FSerialNumNext = 5, FNumNext = 6 WHERE FBillType='进货单' AND FGroup='进'");
        exec("UPDATE MMBillGroup SET FSerialNumNext = 5, FNumNext = 2 WHERE FBillType='进货单' AND FGroup='退进'");
        // OpenAisDB gives empty text on success and opens the shared connection the inserts use;
        // TearDown closes it before the fixture's own teardown.
        ASSERT_EQ(OpenAisDB(), QString());
    }
    void TearDown() override
    {
        CloseAisDB();
        AccountSetTest::TearDown();
    }

    QStringList counters(const QString& billType)
    {
        // rows joins each row's columns with '|'. FFlag is empty until a word is used, then Y.
        return rows(QStringLiteral("SELECT FGroup, FSerialNumNext, FNumNext, FFlag FROM MMBillGroup "
                                   "WHERE FBillType=? ORDER BY FOrder"),
                    {billType});
    }

    // A purchase header with the numbers of `bill`, inserted on the shared connection.
    static NumberedInsert insertPurchase(double amount = 10)
    {
        // The row binds the bill's serial, word and number as parameters, with period 202403. A
        // negative amount binds Null so that NOT NULL refuses the row. On success it gives back an
        // empty db::Error, otherwise the connection's last error.
        return [amount](const NumberedBill& bill) {
            db::Connection& c = AisConnection();
            db::Params params{bill.Serial, 202403, bill.Word, QString::number(bill.Number)};
            params << (amount < 0 ? vb::Variant::null() : vb::Variant(amount));
            if (c.Execute(QStringLiteral("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FAmount) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          params))
                return db::Error();
            return c.LastError();
        };
    }
};

TEST_F(BillNumbering, FromTheWordsCounters)
{
    struct Case {
        const char* options;
        // Callers pass in 100 and 200. A field keeps the caller's value when its flag is F, and
        // takes the counter otherwise; flags match whatever their case.
        qint32 serial, number;   // results, from callers' 100 and 200
        const char* optionsOut;
    };
    const Case cases[] = {
        {"", 5, 6, "JH"},
        {"FSN=T,FNUM=F", 5, 200, "JH"},
        {"FSN=F", 100, 6, "JH"},
        {"FNUM=t,FSN=T", 5, 200, "JH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        qint32 serial = 100, number = 200;
        QString options = QString::fromUtf8(c.options);
        EXPECT_EQ(GetBillNo(QStringLiteral("单据字"), QStringLiteral("进货单"), QStringLiteral("进"), serial, number, options),
                  QString());
        EXPECT_EQ(serial, c.serial);
        EXPECT_EQ(number, c.number);
        // The options come back replaced by the word's FCode, JH.
        EXPECT_EQ(options, QString::fromUtf8(c.optionsOut));
    }
    // The empty mode is the same as 单据字; a Null counter counts as 0.
    exec("UPDATE MMBillGroup SET FNumNext = Null, FCode = Null WHERE FBillType='进货单' AND FGroup='退进'");
    qint32 serial = 0, number = 9;
    QString options;
    // Empty mode reads the counters like 单据字. The Null FNumNext gives 0, and the Null FCode gives
    // empty options.
    EXPECT_EQ(GetBillNo(QString(), QStringLiteral("进货单"), QStringLiteral("退进"), serial, number, options), QString());
    EXPECT_EQ(serial, 5);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(options, QString());
}

TEST_F(BillNumbering, FromTheBillTablesMaxima)
{
    qint32 serial = 0, number = 0;
    QString options = QStringLiteral("JH");
    // Highest serial over the whole table (every period and word); highest number of the word,
    // read as a number (‹0012› is 12).
    EXPECT_EQ(GetBillNo(QStringLiteral("单据帐"), QStringLiteral("进货单"), QStringLiteral("进"), serial, number, options),
              QString());
    // The serial is 9 + 1, the highest over the whole table. The number is 12 + 1, the highest
    // within word 进. The options come back empty in this mode.
    EXPECT_EQ(serial, 10);
    EXPECT_EQ(number, 13);
    EXPECT_EQ(options, QString());

    EXPECT_EQ(GetBillNo(QStringLiteral("单据帐"), QStringLiteral("进货单"), QStringLiteral("退进"), serial, number, options),
              QString());
    EXPECT_EQ(number, 41);

    exec("DELETE FROM ICJinhuo");
    options = QStringLiteral("FSN=T");
    EXPECT_EQ(GetBillNo(QStringLiteral("单据帐"), QStringLiteral("进货单"), QStringLiteral("进"), serial, number, options),
              QString());
    // An empty table gives 1 for both serial and number.
    EXPECT_EQ(serial, 1);
    EXPECT_EQ(number, 1);
}

TEST_F(BillNumbering, FailureTexts)
{
    struct Case {
        const char* mode;
        const char* billType;
        const char* word;
        const char* result;   // the whole text, or its beginning when it ends with "…"
    };
    // In 单据字 mode a missing word or bill type gives only the CRLF. In 单据帐 mode an unknown bill
    // type is named as such. An unknown mode gives its own text. A missing bill table gives the
    // heading followed by a detail.
    const Case cases[] = {
        {"单据字", "进货单", "没有", "\r\n"},
        {"单据字", "没有的单", "进", "\r\n"},
        {"单据帐", "没有的单", "进", "单据类型不存在！\r\n"},
        {"最大", "进货单", "进", "指定方式错误！\r\n"},
        // A bill type whose table this account set lacks (dropped below).
        {"单据帐", "调拨单", "调", "获取单据帐最大流水号失败！\r\n…"},
    };
    exec("DROP VIEW DiaoboDetail");
    exec("DROP VIEW Diaobo");
    exec("DROP TABLE ICDiaobo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        qint32 serial = 100, number = 200;
        QString options = QStringLiteral("X");
        const QString result = GetBillNo(QString::fromUtf8(c.mode), QString::fromUtf8(c.billType),
                                         QString::fromUtf8(c.word), serial, number, options);
        QString expected = QString::fromUtf8(c.result);
        if (expected.endsWith(u"…")) {
            expected.chop(1);
            EXPECT_TRUE(result.startsWith(expected)) << result.toStdString();
            EXPECT_GT(result.size(), expected.size());
        } else {
            EXPECT_EQ(result, expected);
        }
        // On every failure the caller's serial and number stay as they were.
        EXPECT_EQ(serial, 100);
        EXPECT_EQ(number, 200);
    }
    // The number alone, from a table without the numbers column.
    exec("CREATE TABLE ICDiaobo (FSerialNum LONG)");
    qint32 serial = 0, number = 0;
    QString options;
    const QString result = GetBillNo(QStringLiteral("单据帐"), QStringLiteral("调拨单"), QStringLiteral("调"), serial,
                                     number, options);
    EXPECT_TRUE(result.startsWith(QStringLiteral("获取单据帐最大单号失败！\r\n"))) << result.toStdString();
}

TEST_F(BillNumbering, UpdateBillNoOnlyRaisesCounters)
{
    EXPECT_EQ(UpdateBillNo(QStringLiteral("进货单"), QStringLiteral("进"), 8, 7), QString());
    // The serial counter is raised on every word of the bill type, and the number counter only on
    // the named word; both words are marked Y.
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|8|7|Y", "退进|8|2|Y"}));

    // Below the counters: only the used mark.
    EXPECT_EQ(UpdateBillNo(QStringLiteral("进货单"), QStringLiteral("退进"), 3, 1), QString());
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|8|7|Y", "退进|8|2|Y"}));

    // Raising serial to 20 and 退进's number to 30 leaves 进's number at 7.
    EXPECT_EQ(UpdateBillNo(QStringLiteral("进货单"), QStringLiteral("退进"), 20, 30), QString());
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|20|7|Y", "退进|20|30|Y"}));
    // Other bill types are untouched.
    EXPECT_EQ(counters(QStringLiteral("付款单")), QStringList({"应付|1|1|", "付|1|1|"}));
}

TEST_F(BillNumbering, WordsWithAQuoteAreValuesNotSql)
{
    exec("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FSerialNumNext, FNumNext) "
         "VALUES ('进货单', 'O''K', 'OK', 3, 5, 4)");
    // The word O'K must be found and stored as a value; the counters row for it was inserted
    // above.
    NumberedBill bill = makeBill(QStringLiteral("进货单"), QStringLiteral("O'K"));
    const NumberedInsertResult r = InsertNumberedBill(bill, insertPurchase());
    ASSERT_TRUE(r.Ok) << r.NumberingText.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(bill.Serial, 5);
    EXPECT_EQ(bill.Number, 4);
    EXPECT_EQ(bill.Code, QStringLiteral("OK"));
    EXPECT_EQ(value("SELECT FGroup, FNum FROM ICJinhuo WHERE FSerialNum = 5"), QStringLiteral("O'K|4"));
    // After the insert every word's serial counter is 6 and O'K's number counter is 5. Every word
    // is marked Y.
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|6|6|Y", "退进|6|2|Y", "O'K|6|5|Y"}));
}

TEST_F(BillNumbering, ADuplicateIsRetriedOnceWithTheTablesMaxima)
{
    // The counters say serial 7, which another workstation has already stored.
    exec("UPDATE MMBillGroup SET FSerialNumNext = 7 WHERE FBillType='进货单'");
    // The test's own transaction wraps the numbered insert, and the commit keeps both the row and
    // the counters.
    ASSERT_TRUE(AisConnection().BeginTrans());
    NumberedBill bill = makeBill(QStringLiteral("进货单"), QStringLiteral("进"));
    const NumberedInsertResult r = InsertNumberedBill(bill, insertPurchase());
    ASSERT_TRUE(r.Ok) << r.NumberingText.toStdString() << r.Detail.toStdString();
    ASSERT_TRUE(AisConnection().CommitTrans());
    // Serial 7 from the counters collided, so the second pass took the maxima: serial 10 and
    // number 13. The counters then became 11 and 14, with 退进's serial also 11.
    EXPECT_EQ(bill.Serial, 10);
    EXPECT_EQ(bill.Number, 13);
    EXPECT_EQ(bill.Code, QStringLiteral("JH"));
    EXPECT_EQ(value("SELECT FGroup, FNum FROM ICJinhuo WHERE FSerialNum = 10"), QStringLiteral("进|13"));
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|11|14|Y", "退进|11|2|Y"}));
}

TEST_F(BillNumbering, ADuplicateInTheSecondPassEndsWithTheDuplicateText)
{
    exec("UPDATE MMBillGroup SET FSerialNumNext = 7 WHERE FBillType='进货单'");
    // Every insert collides: the second pass must not try a third time.
    int tries = 0;
    // Each try inserts serial 3, which already exists, so every insert is a duplicate.
    NumberedInsert colliding = [&tries](const NumberedBill&) {
        ++tries;
        AisConnection().Execute(QStringLiteral("INSERT INTO ICJinhuo (FSerialNum, FAmount) VALUES (3, 1)"));
        return AisConnection().LastError();
    };
    NumberedBill bill = makeBill(QStringLiteral("进货单"), QStringLiteral("进"));
    const NumberedInsertResult r = InsertNumberedBill(bill, colliding);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(r.InsertError.IsDuplicateKey());
    // The text names the word and 13, the number of the second pass. NumberingText stays empty,
    // because numbering itself did not fail.
    EXPECT_EQ(r.Detail, QStringLiteral("［进 - 13］号单据已经存在！"));
    EXPECT_EQ(r.NumberingText, QString());
    // The failed insert leaves the counters at 7 and 6, and no word is marked used.
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|7|6|", "退进|7|2|"}));

    // The sale names its own number text.
    tries = 0;
    // AdvanceNumber false with a NumberText: the duplicate text names that text instead of a
    // number.
    NumberedBill sale = makeBill(QStringLiteral("进货单"), QStringLiteral("进"), QStringLiteral("FSN=T,FNUM=F"), false,
                      QStringLiteral("XS01-0001"));
    EXPECT_EQ(InsertNumberedBill(sale, colliding).Detail, QStringLiteral("［进 - XS01-0001］号单据已经存在！"));
}

TEST_F(BillNumbering, OtherErrorsEndAtOnceWithTheirDescription)
{
    int tries = 0;
    NumberedInsert failing = [&tries](const NumberedBill& bill) {
        ++tries;
        return insertPurchase(-1)(bill);   // FAmount Null: NOT NULL refuses the row
    };
    NumberedBill bill = makeBill(QStringLiteral("进货单"), QStringLiteral("进"));
    const NumberedInsertResult r = InsertNumberedBill(bill, failing);
    EXPECT_FALSE(r.Ok);
    // A non-duplicate error is not retried and leaves the counters untouched.
    EXPECT_EQ(tries, 1);
    EXPECT_FALSE(r.InsertError.IsDuplicateKey());
    EXPECT_EQ(r.Detail, r.InsertError.Description);
    EXPECT_FALSE(r.Detail.isEmpty());
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|5|6|", "退进|5|2|"}));
}

TEST_F(BillNumbering, AWordWithoutARowEndsBeforeTheInsert)
{
    int tries = 0;
    NumberedBill bill = makeBill(QStringLiteral("进货单"), QStringLiteral("没有"));
    const NumberedInsertResult r = InsertNumberedBill(bill, [&tries](const NumberedBill&) {
        ++tries;
        return db::Error();
    });
    EXPECT_FALSE(r.Ok);
    // The word has no counters row, so numbering fails with the bare CRLF and the insert never
    // runs.
    EXPECT_EQ(tries, 0);
    EXPECT_EQ(r.NumberingText, QStringLiteral("\r\n"));
}

TEST_F(BillNumbering, TheSaleKeepsItsNumberAndCountersRollBackWithTheSave)
{
    ASSERT_TRUE(AisConnection().BeginTrans());
    // FNUM=F with AdvanceNumber false keeps the bill's own number 0; only the serial comes from
    // the counters.
    NumberedBill sale = makeBill(QStringLiteral("进货单"), QStringLiteral("进"), QStringLiteral("FSN=T,FNUM=F"), false);
    sale.Number = 0;
    const NumberedInsertResult r = InsertNumberedBill(sale, insertPurchase());
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(sale.Serial, 5);
    EXPECT_EQ(sale.Number, 0);
    // Inside the transaction: the serial counter moved, the number counter did not.
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType='进货单' "
                                       "AND FGroup='进'"),
                        AisConnection()));
    // Inside the transaction the serial counter moved from 5 to 6, while the number counter stayed
    // 6.
    EXPECT_EQ(rs.Fields(0).Value(), vb::Variant(6));
    EXPECT_EQ(rs.Fields(1).Value(), vb::Variant(6));
    rs.Close();

    // The counters were written on the caller's transaction, so rolling back restores them and
    // leaves the three original rows.
    ASSERT_TRUE(AisConnection().RollbackTrans());
    EXPECT_EQ(counters(QStringLiteral("进货单")), QStringList({"进|5|6|", "退进|5|2|"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICJinhuo"), QStringLiteral("3"));
}

TEST(BillTypeCatalogue, NamesTheTableOfEveryBillType)
{
    // Eighteen bill types have tables; 退票单, which is not in the catalogue, gives an empty table
    // name.
    EXPECT_EQ(BillTypeCatalogue().size(), std::size_t(18));
    EXPECT_EQ(BillTableOf(QStringLiteral("收款单")), QStringLiteral("CAGathering"));
    EXPECT_EQ(BillTableOf(QStringLiteral("计次充减单")), QStringLiteral("ICCardCntAdd"));
    EXPECT_EQ(BillTableOf(QStringLiteral("售票单")), QStringLiteral("ICFilmSales"));
    EXPECT_EQ(BillTableOf(QStringLiteral("退票单")), QString());
}

TEST(DuplicateBillText, NamesWordAndNumber)
{
    // The word and number sit between full-width brackets, joined by " - ".
    EXPECT_EQ(DuplicateBillText(QStringLiteral("应收"), QStringLiteral("12")), QStringLiteral("［应收 - 12］号单据已经存在！"));
}

} // namespace
