// The card file's writes: the delete rule, the swap of a card number with its bill rows, edits
// and state changes.
#include "cards/cardfile.h"
#include "core/dbconn.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;

namespace {

class CardFileWriteTest : public AccountSetTest {
protected:
    QString arrangement() const override { return QStringLiteral("card file"); }
    void arrangeRows() override
    {
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '普通卡'), ('2', '金卡')"));
        // The eight cards cover each state once, except 收回, which appears three times differing
        // only in holder (C02, Null, ''). This lets the delete rule's holder test be seen on its
        // own.
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FClientNo, FMoney) VALUES "
                            "('000123', '1', '使用', 'C01', 100), ('000456', '2', '待售', Null, 0), "
                            "('000457', '1', '待售', '', 0), ('000500', '1', '收回', 'C02', 0), "
                            "('000501', '1', '收回', Null, 0), ('000502', '1', '收回', '', 0), "
                            "('000600', '1', '停用', Null, 0), ('000700', '1', '挂失', Null, 0)"));
    }

    // Runs a one-value query with the card number bound to its single ? placeholder.
    QString cell(const QString& sql, const QString& cardNo) { return value(sql, {cardNo}); }
    QString state(const QString& cardNo)
    {
        return cell(QStringLiteral("SELECT FCardState FROM MMCard WHERE FCardNo = ?"), cardNo);
    }
    // Returns the number of card rows carrying that number, so the result is 0 or 1 for a unique
    // number.
    int cards(const QString& cardNo)
    {
        return cell(QStringLiteral("SELECT COUNT(*) FROM MMCard WHERE FCardNo = ?"), cardNo).toInt();
    }
};

// Each case pairs a card with the message 删除一条 expects. An empty message means the card may be
// deleted. The cases cover 待售 and 收回 with every kind of holder, plus the 使用, 停用 and 挂失 states.
TEST_F(CardFileWriteTest, OnlyBlankCardsAndTakenBackCardsWithoutHolderAreDeleted)
{
    struct Case {
        const char* card;
        const char* refusal;   // 删除一条's message; "" when the card may go
    };
    const Case cases[] = {
        {"000456", ""},
        {"000457", ""},
        {"000501", ""},
        {"000502", ""},
        {"000500", "会员卡'000500'已经被回收，但是在本年度不能删除！"},
        {"000123", "会员卡'000123'已经被使用，不能删除！"},
        {"000600", "会员卡'000600'已经被使用，不能删除！"},
        {"000700", "会员卡'000700'已经被使用，不能删除！"},
    };
    for (const Case& c : cases) {
        const QString card = QString::fromUtf8(c.card);
        SCOPED_TRACE(c.card);
        const QString st = state(card);
        // COALESCE turns a Null holder into an empty string, so 000501 (Null) and 000502 ('')
        // reach the rule the same way and both may go, while 000500 with holder C02 is refused.
        const QString holder = cell(QStringLiteral("SELECT COALESCE(FClientNo, '') FROM MMCard "
                                                   "WHERE FCardNo = ?"), card);
        // The message function and the yes/no function must agree: a card is deletable exactly
        // when its refusal message is empty.
        EXPECT_EQ(CardDeleteRefusal(card, st, holder), QString::fromUtf8(c.refusal));
        EXPECT_EQ(CardDeletable(st, holder), QString::fromUtf8(c.refusal).isEmpty());
        // The statement carries the rule: a refused card stays even when asked for directly.
        const CardWriteResult r = DeleteCard(conn(), card);
        EXPECT_TRUE(r.Ok()) << r.Failure.toStdString();
        EXPECT_EQ(r.Rows, QString::fromUtf8(c.refusal).isEmpty() ? 1 : 0);
        EXPECT_EQ(cards(card), QString::fromUtf8(c.refusal).isEmpty() ? 0 : 1);
    }
    // After all eight deletes, the fixture's transaction record ends on COMMIT.
    EXPECT_EQ(TransState, QStringLiteral("COMMIT"));
}

class CardSwapTest : public CardFileWriteTest {
protected:
    // The card bills of a later stage; a stand-in with the card column where the account set
    // lacks them yet.
    QString arrangement() const override { return QStringLiteral("card file with bills"); }
    void arrangeRows() override
    {
        CardFileWriteTest::arrangeRows();
        // Each of these four tables is created with just a serial and a card column when
        // sqlite_master shows it absent. Then each gets one row for card 000123.
        for (const char* table : {"CAGathering", "ICCardAdd", "ICCardMark", "ICCardSend"}) {
            if (value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {QString::fromUtf8(table)})
                == QStringLiteral("0"))
                exec(QStringLiteral("CREATE TABLE %1 (FSerialNum LONG, FCardNo TEXT(20))").arg(QString::fromUtf8(table)));
            exec(QStringLiteral("INSERT INTO %1 (FSerialNum, FCardNo) VALUES (1, '000123')").arg(QString::fromUtf8(table)));
        }
        exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('000123', 'G1', 3)"));
        exec(QStringLiteral("INSERT INTO ICCardCntAdd (FSerialNum, FCardNo) VALUES (1, '000123')"));
        // The row for 000999 belongs to another card, and the swap must leave it untouched.
        exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FCardNo) VALUES (1, '000123'), (2, '000999')"));
    }

    // Per table, the card numbers of its rows.
    QStringList billCards()
    {
        QStringList out;
        // Builds one entry per table in CardBillTables, made of the table name, a colon and the
        // card numbers sorted and comma-joined. For example "ICSales:000123,000999" before a swap,
        // so two snapshots compare reliably.
        for (const QString& table : CardBillTables)
            out << table + QStringLiteral(":")
                       + value(QStringLiteral("SELECT GROUP_CONCAT(FCardNo) FROM (SELECT FCardNo FROM %1 "
                                              "ORDER BY FCardNo)").arg(table));
        return out;
    }

    QString cardRow(const QString& cardNo)
    {
        // Joins type, state, holder and money with '|'. A Null holder shows as empty, so blank
        // card 000456 reads "2|待售||0".
        return cell(QStringLiteral("SELECT FCardTypeNo || '|' || FCardState || '|' || COALESCE("
                                   "FClientNo, '') || '|' || FMoney FROM MMCard WHERE FCardNo = ?"), cardNo);
    }
};

TEST_F(CardSwapTest, TheCardAndItsBillRowsMoveToTheBlankCard)
{
    ASSERT_EQ(CheckCardSwapTarget(conn(), QStringLiteral("000456")).kind, CardSwapTarget::Usable);
    const CardWriteResult r = SwapCardNumber(conn(), QStringLiteral("000123"), QStringLiteral("000456"));
    ASSERT_TRUE(r.Ok()) << r.Failure.toStdString();
    // The blank number takes over the old card's type, state, holder and money. The old number
    // keeps the blank's type 2, becomes 停用, and loses its holder and money.
    EXPECT_EQ(cardRow(QStringLiteral("000456")), QStringLiteral("1|使用|C01|100"));
    EXPECT_EQ(cardRow(QStringLiteral("000123")), QStringLiteral("2|停用||0"));
    for (const QString& t : billCards()) {
        if (t.startsWith(QStringLiteral("ICSales")))
            EXPECT_EQ(t, QStringLiteral("ICSales:000456,000999"));
        else
            EXPECT_TRUE(t.endsWith(QStringLiteral(":000456"))) << t.toStdString();
    }
    // No card row may be left behind carrying G().DefaultListSep as its number.
    EXPECT_EQ(cards(G().DefaultListSep), 0);
}

TEST_F(CardSwapTest, AFailureAnywhereLeavesEveryRowAsItWas)
{
    const QStringList before = billCards();
    const QString oldRow = cardRow(QStringLiteral("000123"));
    const QString blankRow = cardRow(QStringLiteral("000456"));

    // The last bill table refuses the update.
    exec(QStringLiteral("CREATE TRIGGER SalesRefuse BEFORE UPDATE ON ICSales BEGIN "
                        "SELECT RAISE(ABORT, 'sales locked'); END"));
    // The trigger makes the ICSales update abort. The failure text is CardSwapBillsFailed, a CRLF,
    // then the database's message. The whole swap rolls back, leaving every bill table and both
    // card rows as they were.
    CardWriteResult r = SwapCardNumber(conn(), QStringLiteral("000123"), QStringLiteral("000456"));
    EXPECT_TRUE(r.Failure.startsWith(CardSwapBillsFailed + QStringLiteral("\r\n"))) << r.Failure.toStdString();
    EXPECT_TRUE(r.Failure.contains(QStringLiteral("sales locked")));
    EXPECT_EQ(TransState, QStringLiteral("ROLL"));
    EXPECT_EQ(billCards(), before);
    EXPECT_EQ(cardRow(QStringLiteral("000123")), oldRow);
    EXPECT_EQ(cardRow(QStringLiteral("000456")), blankRow);
    EXPECT_EQ(cards(G().DefaultListSep), 0);
    exec(QStringLiteral("DROP TRIGGER SalesRefuse"));

    // A blank card sold meanwhile by another workstation is not taken.
    exec(QStringLiteral("UPDATE MMCard SET FCardState = '使用' WHERE FCardNo = '000456'"));
    // The target is made 使用 directly, without calling CheckCardSwapTarget again. SwapCardNumber
    // itself still refuses with CardSwapFailed and moves nothing.
    r = SwapCardNumber(conn(), QStringLiteral("000123"), QStringLiteral("000456"));
    EXPECT_TRUE(r.Failure.startsWith(CardSwapFailed + QStringLiteral("\r\n"))) << r.Failure.toStdString();
    EXPECT_EQ(billCards(), before);
    EXPECT_EQ(cardRow(QStringLiteral("000123")), oldRow);
}

TEST_F(CardSwapTest, TheTargetMustBeABlankCard)
{
    EXPECT_EQ(CheckCardSwapTarget(conn(), QStringLiteral("999999")).kind, CardSwapTarget::NotFound);
    const CardSwapTarget used = CheckCardSwapTarget(conn(), QStringLiteral("000600"));
    EXPECT_EQ(used.kind, CardSwapTarget::NotForSale);
    EXPECT_EQ(used.State, QStringLiteral("停用"));
    // A number containing a quote is simply a number no card has, so the check reports NotFound
    // rather than failing.
    EXPECT_EQ(CheckCardSwapTarget(conn(), QStringLiteral("0004'56")).kind, CardSwapTarget::NotFound);
}

// An empty Snprc is stored as Null, shown here as 'null'. The five flags are written in order as
// -1 for true and 0 for false, giving "-10-10-1". The quote in the note is stored as typed, and
// state and money are left alone.
TEST_F(CardFileWriteTest, EditWritesBoundValuesAndNullForEmptyAmounts)
{
    CardEditValues v;
    v.CardTypeNo = QStringLiteral("2");
    v.Snprc = QString();
    v.InitMoney = QStringLiteral("12.5");
    v.Note = QStringLiteral("O'Brien 的卡");
    v.Flags = {true, false, true, false, true};
    CardWriteResult r = UpdateCardAttributes(conn(), QStringLiteral("000123"), v);
    ASSERT_TRUE(r.Ok()) << r.Failure.toStdString();
    EXPECT_EQ(cell(QStringLiteral("SELECT FCardTypeNo || '|' || COALESCE(FSnprc, 'null') || '|' || "
                                  "FInitMoney || '|' || FAddFlag || FSumMarkFlag || FRebateFlag || FCountFlag || "
                                  "FConsumeAddFlag || '|' || FNote || '|' || FCardState || '|' || FMoney "
                                  "FROM MMCard WHERE FCardNo = ?"), QStringLiteral("000123")),
              QStringLiteral("2|null|12.5|-10-10-1|O'Brien 的卡|使用|100"));

    // An amount that is not a number writes nothing; neither does a card that is gone.
    v.InitMoney = QStringLiteral("12,5x");
    // "12,5x" is not a number, so the update fails with CardUpdateFailed and a CRLF. A missing
    // card also fails this way, unlike DeleteCard's zero rows. Afterwards FInitMoney still holds
    // 12.5.
    r = UpdateCardAttributes(conn(), QStringLiteral("000123"), v);
    EXPECT_TRUE(r.Failure.startsWith(CardUpdateFailed + QStringLiteral("\r\n")));
    v.InitMoney = QStringLiteral("1");
    r = UpdateCardAttributes(conn(), QStringLiteral("999999"), v);
    EXPECT_TRUE(r.Failure.startsWith(CardUpdateFailed + QStringLiteral("\r\n")));
    EXPECT_EQ(cell(QStringLiteral("SELECT FInitMoney FROM MMCard WHERE FCardNo = ?"), QStringLiteral("000123")),
              QStringLiteral("12.5"));
}

TEST_F(CardFileWriteTest, StateChangeNeedsTheCard)
{
    EXPECT_TRUE(ChangeCardState(conn(), QStringLiteral("000123"), QStringLiteral("挂失")).Ok());
    EXPECT_EQ(state(QStringLiteral("000123")), QStringLiteral("挂失"));
    const CardWriteResult r = ChangeCardState(conn(), QStringLiteral("999999"), QStringLiteral("停用"));
    EXPECT_TRUE(r.Failure.startsWith(CardUpdateFailed + QStringLiteral("\r\n")));
    // Changing the state of a missing card fails and leaves the transaction record on ROLL.
    EXPECT_EQ(TransState, QStringLiteral("ROLL"));
}

} // namespace
