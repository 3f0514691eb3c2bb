// The ticket window's reads without the window: the card and its owner, the count item and the
// settlement it allows, saved bills by direction and by number, the display's bytes.
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "schema/accountset_fixture.h"
#include "tickets/ticketcard.h"
#include "tickets/ticketsave.h"

namespace ticket_card {

using testing_support::AccountSetTest;

class TicketReadTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first. An empty string from OpenAisDB is the success case; any other
        // text is printed by ASSERT_EQ as the failure.
        AccountSetTest::SetUp();
        ASSERT_EQ(OpenAisDB(), QString());
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        // The connection is reset before the base teardown, the reverse of the order used in
        // SetUp.
        ResetAisConnection();
        AccountSetTest::TearDown();
    }
    QString arrangement() const override { return QStringLiteral("ticket reads"); }
    void arrangeRows() override
    {
        // One client, C1, owns every card except 0004, whose owner is empty.
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FFlag, FIntroducerNo) VALUES ('C1', '张三', 'N', '0009')"));
        // 0001 is in use with 50 money, 7 points, 3 counts and both flags set as -1. 0002 is 待售,
        // 0003 is 停用, 0005 expires today and 0006 expired yesterday; the two dates are bound to
        // the placeholders.
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FSumMark, FCntRemain, "
                            "FEndDate, FAddFlag, FCountFlag) VALUES "
                            "('0001', 'C1', '使用', 50, 7, 3, Null, -1, -1), ('0002', 'C1', '待售', 0, 0, 0, Null, 0, 0), "
                            "('0003', 'C1', '停用', 9, 0, 0, Null, -1, 0), ('0004', '', '使用', 0, 0, 0, Null, 0, 0), "
                            "('0005', 'C1', '使用', 0, 0, 0, ?, 0, 0), ('0006', 'C1', '使用', 0, 0, 0, ?, 0, 0)"),
             {QDate::currentDate(), QDate::currentDate().addDays(-1)});
        // Item T01 at price 30 with average cost 12. Only card 0001 holds counts of it, which the
        // count-item test relies on for 0003.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FGoodsPropertyNo, FAvgInprc) "
                            "VALUES ('T01', '电影票', '张', 30, 2, 12)"));
        exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('0001', 'T01', 3, 30)"));
    }
};

TEST_F(TicketReadTest, CardReadsOnANewAndOnAShownBill)
{
    using S = TicketCardReading::Status;
    // Formatted the way the refusal message shows the date, so the expected text for 0006 uses the
    // same day the cards were seeded with.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        const char* number;
        bool newBill;
        bool password;   // the rule on, the holder answering `confirm`
        bool confirm;
        S status;
        QString message;
        const char* owner;
    };
    // Padding around the number is trimmed. An unsold card is refused on new and shown bills
    // alike, but a 停用 card is refused only on a new bill. An expiry date of today still passes,
    // while yesterday refuses.
    const Case cases[] = {
        {" 0001 ", true, false, false, S::Accepted, "", "C1"},
        {"", true, false, false, S::Empty, "", ""},
        {"9999", true, false, false, S::Refused, QStringLiteral("此卡没有初始化。"), ""},
        {"0002", true, false, false, S::Refused, QStringLiteral("此卡没有销售。"), ""},
        {"0002", false, false, false, S::Refused, QStringLiteral("此卡没有销售。"), ""},
        {"0003", true, false, false, S::Refused, QStringLiteral("此卡现在的状态为“停用”，不能进行消费！"), ""},
        {"0003", false, false, false, S::Accepted, "", "C1"},
        {"0004", true, false, false, S::Accepted, "", ""},
        {"0005", true, false, false, S::Accepted, "", "C1"},
        {"0006", true, false, false, S::Refused,
         QStringLiteral("会员卡［0006］使用期限截止为［") + yesterday + QStringLiteral("］"), ""},
        {"0001", true, true, false, S::Cancelled, "", ""},
        {"0001", true, true, true, S::Accepted, "", "C1"},
        {"0001", false, true, false, S::Accepted, "", "C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.newBill ? " new" : " shown") + (c.password ? " password" : ""));
        // Counts the confirmation prompts; the lambda answers with the case's confirm flag.
        int asked = 0;
        const TicketCardReading r = ReadTicketCard(
            AisConnection(), QString::fromUtf8(c.number), c.newBill, QDate::currentDate(), c.password,
            [&](const QString&) {
                ++asked;
                return c.confirm;
            });
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Client.ClientNo, QString::fromUtf8(c.owner));
        // The holder is asked only when the password rule is on and the bill is new. A shown bill
        // with the rule on is accepted without a prompt.
        EXPECT_EQ(asked, c.password && c.newBill ? 1 : 0);
        if (r.status == S::Refused) {
            // Every refusal carries this title for its message.
            EXPECT_EQ(r.Title, QStringLiteral("提醒"));
        }
    }
}

TEST_F(TicketReadTest, AShownBillKeepsTheBalancesItSaved)
{
    exec(QStringLiteral("UPDATE MMCard SET FMoney = 500 WHERE FCardNo = '0001'"));   // a later top-up
    // A snapshot as a saved bill holds it; raw 200000 reads as 20, as the expectation below shows.
    TicketCardText saved;
    saved.Money = vb::Currency::fromRaw(200000);
    saved.SumMark = bills::Decimal::fromInt(7);
    saved.CntRemain = bills::Decimal::fromInt(2);
    // A shown bill passes the snapshot and no confirmation callback, and its balances come from
    // the snapshot instead of the 500 now in MMCard.
    const TicketCardReading shown =
        ReadTicketCard(AisConnection(), QStringLiteral("0001"), false, QDate::currentDate(), false, {}, saved);
    EXPECT_EQ(shown.Card.Value(QStringLiteral("FMoney")), QStringLiteral("20"));
    EXPECT_EQ(shown.Card.Value(QStringLiteral("FCntRemain")), QStringLiteral("2"));
    // A new bill passes no snapshot and reads the card table instead.
    const TicketCardReading fresh =
        ReadTicketCard(AisConnection(), QStringLiteral("0001"), true, QDate::currentDate(), false, {});
    EXPECT_EQ(fresh.Card.Value(QStringLiteral("FMoney")), QStringLiteral("500"));
}

TEST_F(TicketReadTest, TheCountItemAndWhatTheCardSettlesWith)
{
    // The card number is trimmed here, as in ReadTicketCard. The quantity comes from ICCardCnt and
    // the average cost from ICGoods_Stock.
    const TicketItemReading item = ReadTicketCountItem(AisConnection(), QStringLiteral("T01"), QStringLiteral(" 0001 "));
    EXPECT_TRUE(item.Found);
    EXPECT_EQ(item.Item.Value(QStringLiteral("FCntQty")), QStringLiteral("3"));
    EXPECT_EQ(item.Item.Value(QStringLiteral("FAvgInprc")), QStringLiteral("12"));
    // An empty item code still finds a record for card 0001.
    EXPECT_TRUE(ReadTicketCountItem(AisConnection(), QString(), QStringLiteral("0001")).Found);
    // Card 0003 has no count rows for T01, so nothing is found and the snapshot answers empty.
    const TicketItemReading other = ReadTicketCountItem(AisConnection(), QStringLiteral("T01"), QStringLiteral("0003"));
    EXPECT_FALSE(other.Found);
    EXPECT_EQ(other.Item.Value(QStringLiteral("FCntQty")), QString());

    struct Case {
        bool countFlag, addFlag;
        const char* counts;
        const char* money;
        TicketCardSettlement::Tick tick;
        const char* refusal;
    };
    using T = TicketCardSettlement::Tick;
    // Counts win when both counts and money are usable, and zero counts fall back to money. With
    // neither balance, the refusal lists both. A card with neither flag is refused whatever it
    // holds. An empty count text with only the stored-value flag settles by money.
    const Case cases[] = {
        {true, true, "3", "50", T::Count, ""},
        {true, true, "0", "50", T::Stored, ""},
        {true, true, "0", "0", T::None, "此卡不能用于结算，请充值/充次。\r\n计次卡=0, 储值卡=0"},
        {false, false, "3", "50", T::None, "此卡不是计次卡/储值卡，不能用于结算。"},
        {false, true, "", "12.50", T::Stored, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.counts) + "/" + c.money);
        TicketCardText card;
        card.Read = true;
        card.CountFlag = c.countFlag;
        card.AddFlag = c.addFlag;
        // Money goes through Decimal, so "12.50" and "0" are parsed the same way as the counts.
        card.Money = bills::Decimal::fromText(QString::fromLatin1(c.money)).money();
        TicketItemText counts;
        counts.Read = true;
        counts.CardNo = QStringLiteral("0001");
        counts.CntQty = bills::Decimal::fromText(QString::fromLatin1(c.counts));
        const TicketCardSettlement s = SettleTicketCard(card, counts);
        EXPECT_EQ(s.tick, c.tick);
        EXPECT_EQ(s.Refusal, QString::fromUtf8(c.refusal));
    }
}

TEST_F(TicketReadTest, SavedBillsByDirectionWordAndNumber)
{
    // Serials 1..4 over two words and two periods.
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FIamt, FCardGathering) VALUES "
                        "(1, 202603, '销', '1', 30, 30), (2, 202603, '退销', '1', -30, -30), "
                        "(3, 202603, '销', '2', 40, 40), (4, 202604, '销', '3', 50, 50)"));
    struct Case {
        const char* direction;
        const char* period;
        const char* word;
        const char* number;
        qint32 serial;
        int found;   // serial found, 0 none
    };
    // Period "*" matches any period, and the cases with a direction navigate from the given
    // serial. NEXT from 3 finds nothing because serial 4 is in another period. Cases without a
    // direction look a bill up by word and number. A word holding quotes finds no bill and reports
    // no error.
    const Case cases[] = {
        {"TOP", "202603", "销", "", 0, 1},   {"NEXT", "202603", "销", "", 1, 3}, {"NEXT", "202603", "销", "", 3, 0},
        {"END", "*", "销", "", 0, 4},        {"PREV", "*", "", "", 4, 3},        {"TOP", "202603", "退销", "", 0, 2},
        {"", "202603", "销", "2", 0, 3},     {"", "202603", "销", "9", 0, 0},    {"", "*", "销", "3", 0, 4},
        {"", "202603", "销' OR 'a'='a", "1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + c.period + " " + c.word + " " + c.number);
        const TicketBillFound f = FindTicketBill(AisConnection(), QString::fromUtf8(c.direction),
                                                 QString::fromUtf8(c.period), QString::fromUtf8(c.word),
                                                 QString::fromUtf8(c.number), c.serial);
        EXPECT_EQ(f.Error, QString());
        // Column 0 of the returned row is the serial; a missing row counts as 0.
        EXPECT_EQ(f.Row ? int((*f.Row)[0].toLong()) : 0, c.found);
    }
    // A return's −30 reads as 30 in its own window.
    const TicketBillFound ret = FindTicketBill(AisConnection(), QStringLiteral("TOP"), QStringLiteral("*"),
                                               QStringLiteral("退销"), QString(), 0);
    // ASSERT rather than EXPECT, because the next line dereferences the row.
    ASSERT_TRUE(ret.Row);
    EXPECT_EQ(TicketBillFromRow(*ret.Row, -1).Amount, vb::Currency::fromRaw(300000));
}

TEST_F(TicketReadTest, ProposedNumbersFollowTheWordsCounters)
{
    // The proposal is an optional pair. For 销 in this account set both parts are 1, and a word
    // with no counter yields no proposal.
    const auto sale = ProposeTicketBillNumber(QStringLiteral("销"));
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->first, 1);
    EXPECT_EQ(sale->second, 1);
    EXPECT_FALSE(ProposeTicketBillNumber(QStringLiteral("无此字")));
}

TEST(TicketDisplay, TheFourCommands)
{
    // Renders each command as spaced upper-case hex, so a mismatch prints byte by byte.
    const auto hex = [](const QList<QByteArray>& commands) {
        QStringList out;
        for (const QByteArray& c : commands)
            out << QString::fromLatin1(c.toHex(' ').toUpper());
        return out;
    };
    // The four commands come back in a fixed order, and the later checks index them: [1] depends
    // on the amount's length against the digit count, [2] on the amount itself.
    EXPECT_EQ(hex(TicketDisplayCommands(8, vb::Currency::fromRaw(355000), 3)),
              QStringList({"18", "1B 6C 35", "1B 51 41 33 35 2E 35 0D", "1B 73 33"}));
    // A 9-character amount on 8 digits: position 0; 10 characters: -1.
    EXPECT_EQ(TicketDisplayCommands(8, vb::Currency::fromRaw(12345675000), 4)[1], QByteArray("\x1b" "l0"));
    EXPECT_EQ(TicketDisplayCommands(8, vb::Currency::fromRaw(123456785000), 0)[1], QByteArray("\x1b" "l-1"));
    // A default currency still produces an amount command.
    EXPECT_EQ(TicketDisplayCommands(8, vb::Currency(), 4)[2], QByteArray("\x1b" "QA0\r"));
}

} // namespace ticket_card
