// Saving a ticket bill: the rows of a stored-value and a count-card sale and their returns, the
// checks before the save, the refusals inside it, a failure forced at every step, and four
// workstations selling from one card at once.
#include "common/workstations.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/transaction.h"
#include "schema/accountset_fixture.h"
#include "tickets/ticketpricing.h"
#include "tickets/ticketsave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace ticket_save {

using testing_support::AccountSetTest;

// Parses decimal text into an exact money value, so amounts such as "29.99" carry no
// floating-point rounding into the bill; D below keeps the same parse as a plain decimal for
// quantities, rates and points.
vb::Currency M(const char* text) { return bills::Decimal::fromText(QString::fromUtf8(text)).money(); }
bills::Decimal D(const char* text) { return bills::Decimal::fromText(QString::fromUtf8(text)); }

// rows() hands back each row with its columns joined by '|', so every expected string below lists
// these columns in this order, with an empty field for a blank value such as FNote.
const char* const HeadQ = "SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FIamt, FCashGathering, FNote, "
                          "FCardNo, FCardMoney, FSamt, FRebateRate, FCardGathering, FAddMark, FSumMark, FRebateOption, "
                          "FCntJE, FFilmName, FFilmSnprc, FFilmQty, FCardCntRemain FROM ICFilmSales ORDER BY FSerialNum";
// The last four columns tie each receipt back to the ticket bill: its period, word and number,
// e.g. 202603|销|1.
const char* const GatherQ = "SELECT FGroup, FAmount, FClientNo, FCardNo, FNote, FSerialNum0, FPeriod0, FGroup0, FNum0 "
                            "FROM CAGathering ORDER BY FSerialNum";
const char* const AddQ = "SELECT FGroup, FCardNo, FMaxMoney, FMoney, FAddMoney, FNote FROM ICCardAdd ORDER BY FSerialNum";
const char* const MarkQ = "SELECT FGroup, FCardNo, FConsume, FMark, FNote FROM ICCardMark ORDER BY FSerialNum";
// Card balances after a save: stored value, points, use count, consumption, total consumption,
// credited money and remaining counts.
const char* const CardQ = "SELECT FCardNo, FMoney, FSumMark, FCount, FConsume, FTotalConsume, FSumAddMoney, FCntRemain "
                          "FROM MMCard ORDER BY FCardNo";
const char* const CountQ = "SELECT FGroup, FCardNo, FIncode, FSnprc, FQty, FNote FROM ICCardCntAdd ORDER BY FSerialNum";
const char* const CountItemQ = "SELECT FCardNo, FIncode, FQty FROM ICCardCnt ORDER BY FCardNo";
const char* const ClientQ = "SELECT FNO, FFlag FROM MMClient ORDER BY FNO";
// Every table a save may write, plus the number counters in MMBillGroup, so two snapshots can
// prove that a refused or failed save changed nothing at all.
const char* const Everything[] = {HeadQ, GatherQ, AddQ, MarkQ, CardQ, CountQ, CountItemQ, ClientQ,
                                  "SELECT FBillType, FGroup, FSerialNumNext, FNumNext FROM MMBillGroup"};

// Each test runs on a fresh account set arranged by arrangeRows, with the ticket database opened
// and write settings prepared in SetUp.
class TicketSaveTest : public AccountSetTest {
protected:
    // The base class arranges the rows before the database is opened here; the settings cache is
    // reset so each test reads them afresh and is not left with values from an earlier test.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        G().OperatorName = QStringLiteral("张三");
        // OpenAisDB reports success with an empty message, so any text here is the reason the open
        // failed.
        ASSERT_EQ(OpenAisDB(), QString());
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
        // The read settings are then overridden so the results do not depend on the stored
        // configuration. A 5% consumption credit turns a 30 stored-value sale into 30 × 0.05 = 1.5
        // credited back to the card.
        settings = TicketWriteSettings::Read(QStringLiteral("售票单"));
        settings.ConsumeAddRule = QStringLiteral("启用");
        settings.ConsumeAddRate = 0.05;
        settings.CountItemCode = QStringLiteral("T01");
        settings.AmountDecimals = 2;
    }
    void TearDown() override
    {
        // The shared connection is reset before the base class tears the account set down.
        ResetAisConnection();
        AccountSetTest::TearDown();
    }

    QString arrangement() const override { return QStringLiteral("ticket save"); }
    // Ticket item T01 at 30; client C1 not yet used (flag N); card 0001 with 100 stored value, 10
    // points and 5 counts; card 0009 with 1 stored value, used as an introducer's card; and 5
    // counts of T01 at 30 on card 0001.
    void arrangeRows() override
    {
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FGoodsPropertyNo) "
                            "VALUES ('T01', '电影票', '张', 30, 2)"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FFlag, FIntroducerNo) VALUES ('C1', '张三', 'N', '')"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FSumMark, "
                            "FCntRemain, FCount, FConsume, FTotalCount, FTotalConsume, FSumAddMoney) VALUES "
                            "('0001', 'C1', '使用', 100, 1000, 10, 5, 0, 0, 0, 0, 0), "
                            "('0009', 'C1', '使用', 1, 1000, 0, 0, 0, 0, 0, 0, 0)"));
        exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('0001', 'T01', 5, 30)"));
    }

    // A sale of one ticket at 30 on card 0001, paid from stored value, earning 3 points.
    TicketBill storedValueSale(int direction = 1)
    {
        // With direction -1 the same bill becomes a return under the word 退销. The card and client
        // parts match the arranged rows and are marked as already read, so the save works from
        // these values.
        TicketBill b;
        b.Direction = direction;
        b.Word = direction == 1 ? QStringLiteral("销") : QStringLiteral("退销");
        b.Serial = 1;
        b.Number = QStringLiteral("1");
        b.Period = 202603;
        b.Date = QStringLiteral("2026-03-14 19:00:00");
        b.Counterpart = QStringLiteral("C1");
        b.Operator = QStringLiteral("张三");
        b.CardNo = QStringLiteral("0001");
        b.FilmName = QStringLiteral("长津湖");
        b.FilmPrice = M("30");
        b.FilmTime = QStringLiteral("19:30");
        b.FilmRoom = QStringLiteral("2号厅");
        b.FilmQty = D("1");
        b.AmountBefore = b.Amount = M("30");
        b.RebateRate = D("100");
        b.StoredValueTicked = true;
        b.CardPay = M("30");
        b.Points = D("3");
        b.Card.Read = true;
        b.Card.CardNo = b.CardNo;
        b.Card.Money = M("100");
        b.Card.MaxMoney = M("1000");
        b.Card.SumMark = D("10");
        b.Card.CntRemain = D("5");
        // Both flags are set so the consumption credit may be written to this card.
        b.Card.AddFlag = b.Card.ConsumeAddFlag = true;
        b.Client.Read = true;
        b.Client.ClientNo = QStringLiteral("C1");
        b.Client.Flag = QStringLiteral("N");
        return b;
    }
    TicketBill countSale(int direction = 1)
    {
        // Derived from the stored-value sale: two tickets paid entirely by counts, 60 due, with no
        // card payment and no points. The later CountAmount of 60 is the one that takes effect.
        TicketBill b = storedValueSale(direction);
        b.StoredValueTicked = false;
        b.CountCardTicked = true;
        b.CardPay = vb::Currency();
        b.CountAmount = M("30");
        b.Points = bills::Decimal();
        b.FilmQty = D("2");
        b.Amount = b.AmountBefore = M("60");
        b.CountAmount = M("60");
        // The count row as read: 5 counts of T01 at 30 on card 0001.
        b.Item.Read = true;
        b.Item.Incode = QStringLiteral("T01");
        b.Item.CardNo = QStringLiteral("0001");
        b.Item.CntSnprc = M("30");
        b.Item.CntQty = D("5");
        return b;
    }

    // Keyed by the query text, so two snapshots compare table by table with ==.
    std::map<QString, QStringList> snapshot()
    {
        std::map<QString, QStringList> s;
        for (const char* q : Everything)
            s[QString::fromUtf8(q)] = rows(QString::fromUtf8(q));
        return s;
    }
    QStringList q(const char* sql) { return rows(QString::fromUtf8(sql)); }
    // Turns UTF-8 literals into a QStringList, so expected rows holding Chinese text compare with
    // the QStrings that rows() returns.
    static QStringList L(std::initializer_list<const char*> lines)
    {
        QStringList out;
        for (const char* l : lines)
            out << QString::fromUtf8(l);
        return out;
    }

    // Each test starts from SetUp's copy; cases that change settings work on copies of it.
    TicketWriteSettings settings;
};

TEST_F(TicketSaveTest, AStoredValueSaleAndItsReturn)
{
    // The bill's serial is 1 and the counters start there, so the save keeps serial 1.
    const TicketWriteResult r = WriteTicketBill(storedValueSale(), settings);
    ASSERT_TRUE(r.ok()) << r.StepMessage.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Serial, 1);
    // The head records 0 cash, 30 from the card, 3 points earned and the card's 10 points as read;
    // remaining counts stay at 5 because this sale uses none.
    EXPECT_EQ(q(HeadQ), L({"1|202603|销|1|2026-03-14 19:00:00|C1|30|0||0001|100|30|100|30|3|10|0|0|长津湖|30|1|5"}));
    const char* film = "《长津湖》 ￥:30.00张/元  19:30 （2号厅）";
    // Notes are cut to 60 bytes of the ANSI code page.
    EXPECT_EQ(q(GatherQ), QStringList({QStringLiteral("应收|30|C1|0001|(销:售票单) ") + QString::fromUtf8(film)
                                           + QStringLiteral("|0|202603|销|1"),
                                       QStringLiteral("储值卡|-30|C1|0001|(销-储值卡：售票单) 《长津湖》 ￥:30.00张/元  "
                                                      "19:30 （2号厅|0|202603|销|1")}));
    // First the deduction of 30, then the 1.5 credit (30 × 0.05), whose note starts with its own
    // tag and so is cut shorter at the same byte limit.
    EXPECT_EQ(q(AddQ), QStringList({QStringLiteral("减|0001|1000|100|-30|(销：售票单) ") + QString::fromUtf8(film),
                                    QStringLiteral("充|0001|1000|100|1.5|[消费储值](销：售票单) 《长津湖》 ￥:30.00张/元  "
                                                   "19:30 （2号")}));
    EXPECT_EQ(q(MarkQ), QStringList({QStringLiteral("增|0001|30|3|(销：售票单) ") + QString::fromUtf8(film)}));
    // 100 − 30 + 1.5 = 71.5 stored value, 10 + 3 = 13 points, one use and 30 consumed; card 0009
    // is untouched.
    EXPECT_EQ(q(CardQ), L({"0001|71.5|13|1|30|30|1.5|5", "0009|1|0|0|0|0|0|0"}));
    // The first sale marks the client as used.
    EXPECT_EQ(q(ClientQ), L({"C1|Y"}));

    // The return of the same bill takes everything back.
    TicketWriteSettings back = settings;
    back.BillName = QStringLiteral("退票单");
    TicketBill ret = storedValueSale(-1);
    // After the sale the client is already flagged Y, so the return needs no client update.
    ret.Client.Flag = QStringLiteral("Y");
    ASSERT_TRUE(WriteTicketBill(ret, back).ok());
    // A return writes the head with every amount, point and quantity negated.
    EXPECT_EQ(q("SELECT FGroup, FIamt, FCardGathering, FAddMark, FFilmSnprc, FFilmQty FROM ICFilmSales "
                "WHERE FGroup = '退销'"),
              L({"退销|-30|-30|-3|-30|-1"}));
    EXPECT_EQ(q("SELECT FGroup, FAmount FROM CAGathering WHERE FGroup0 = '退销' ORDER BY FSerialNum"),
              L({"应收|-30", "储值卡|30"}));
    // The return refunds the 30 and takes back the 1.5 credit, in that order.
    EXPECT_EQ(q("SELECT FGroup, FAddMoney FROM ICCardAdd WHERE FNote LIKE '%退销%' ORDER BY FSerialNum"),
              L({"充|30", "减|-1.5"}));
    EXPECT_EQ(q("SELECT FGroup, FConsume, FMark FROM ICCardMark WHERE FGroup = '减'"), L({"减|30|-3"}));
    // The card is back to its arranged 100 stored value, 10 points, zero uses and zero
    // consumption.
    EXPECT_EQ(q(CardQ).first(), QStringLiteral("0001|100|10|0|0|0|0|5"));
}

TEST_F(TicketSaveTest, ACountCardSaleAndItsReturn)
{
    ASSERT_TRUE(WriteTicketBill(countSale(), settings).ok());
    // A count sale records the 60 as cash and as count amount, with nothing taken from stored
    // value.
    EXPECT_EQ(q("SELECT FCashGathering, FCntJE, FCardGathering FROM ICFilmSales"), L({"60|60|0"}));
    // With no stored-value payment, no receipt rows are written.
    EXPECT_EQ(q(GatherQ), QStringList());
    // The count row deducts 2 counts at 30; its note is cut at 30 characters.
    EXPECT_EQ(q(CountQ), L({"减|0001|T01|30|-2|(销：售票单) 《长津湖》 ￥:30.00张/元  19:3"}));
    EXPECT_EQ(q(CountItemQ), L({"0001|T01|3"}));
    // Both the item row and the card's total drop by the same 2, from 5 to 3.
    EXPECT_EQ(value(QStringLiteral("SELECT FCntRemain FROM MMCard WHERE FCardNo = '0001'")), QStringLiteral("3"));
    ASSERT_TRUE(WriteTicketBill(countSale(-1), settings).ok());
    // The return writes a matching 充 row of +2, after the sale's -2.
    EXPECT_EQ(q("SELECT FGroup, FQty FROM ICCardCntAdd ORDER BY FSerialNum"), L({"减|-2", "充|2"}));
    EXPECT_EQ(q(CountItemQ), L({"0001|T01|5"}));
    EXPECT_EQ(value(QStringLiteral("SELECT FCntRemain FROM MMCard WHERE FCardNo = '0001'")), QStringLiteral("5"));
}

TEST_F(TicketSaveTest, VariantsOfTheRows)
{
    // arrange changes a fresh bill and a copy of the settings; query then reads back the one part
    // that case concerns.
    struct Case {
        const char* name;
        std::function<void(TicketBill&, TicketWriteSettings&)> arrange;
        const char* query;
        QStringList expected;
    };
    // Each of these characters takes two bytes in the ANSI code page, so 30 of them make 60 bytes,
    // and 10 more ASCII letters give the 70-byte note of the cut case.
    const QString longNote = QString(30, QChar(0x7968));   // 30 characters of 60 bytes
    const std::vector<Case> cases = {
        {"rate 0: the credit row is written with 0",
         [](TicketBill&, TicketWriteSettings& s) { s.ConsumeAddRate = 0; },
         "SELECT FGroup, FAddMoney FROM ICCardAdd ORDER BY FSerialNum", L({"减|-30", "充|0"})},
        {"card payment 0: no receipts and no stored-value row",
         [](TicketBill& b, TicketWriteSettings& s) {
             // With no card payment, the stored-value box unticked and the consumption rule
             // cleared, neither receipts nor card-add rows are written.
             b.CardPay = vb::Currency();
             b.StoredValueTicked = false;
             s.ConsumeAddRule.clear();
         },
         "SELECT COUNT(*) FROM CAGathering UNION ALL SELECT COUNT(*) FROM ICCardAdd", L({"0", "0"})},
        {"an introducer with a card",
         [](TicketBill& b, TicketWriteSettings& s) {
             // The introducer earns 30 × 0.1 = 3 on card 0009, whose balance goes from 1 to 4 and
             // whose credited total becomes 3.
             b.Client.IntroducerNo = QStringLiteral("0009");
             s.IntroducerAddRule = QStringLiteral("启用");
             s.IntroducerAddRate = 0.1;
         },
         "SELECT FCardNo, FMoney, FAddMoney FROM ICCardAdd WHERE FNote LIKE '[介绍储值]%' UNION ALL "
         "SELECT FCardNo, FMoney, FSumAddMoney FROM MMCard WHERE FCardNo = '0009'",
         L({"0009|100|3", "0009|4|3"})},
        {"an introducer without a card changes no balance",
         [](TicketBill& b, TicketWriteSettings& s) {
             // No card 0404 exists: the credit row is still written with 3, but no card balance
             // changes.
             b.Client.IntroducerNo = QStringLiteral("0404");
             s.IntroducerAddRule = QStringLiteral("启用");
             s.IntroducerAddRate = 0.1;
         },
         "SELECT FCardNo, FAddMoney FROM ICCardAdd WHERE FNote LIKE '[介绍储值]%'", L({"0404|3"})},
        {"a 70-byte note is cut to 60 bytes, 30 characters on the count row",
         [longNote](TicketBill& b, TicketWriteSettings&) { b.Note = longNote + QStringLiteral("abcdefghij"); },
         "SELECT LENGTH(FNote) FROM CAGathering ORDER BY FSerialNum", L({"40", "40"})},
        {"a note with a quote",
         [](TicketBill& b, TicketWriteSettings&) { b.Note = QStringLiteral("Tom's"); },
         "SELECT FNote FROM ICFilmSales", L({"Tom's"})},
        {"a date alone is stored at midnight",
         [](TicketBill& b, TicketWriteSettings&) { b.Date = QStringLiteral("2026-3-14"); },
         "SELECT FDate FROM ICFilmSales UNION ALL SELECT FDate FROM CAGathering",
         L({"2026-03-14 00:00:00", "2026-03-14 00:00:00", "2026-03-14 00:00:00"})},
        {"an owner already used is not updated",
         [](TicketBill& b, TicketWriteSettings&) { b.Client.Flag = QStringLiteral("Y"); }, ClientQ, L({"C1|N"})},
    };
    // Each case starts from a fresh sale and a copy of the settings, so changes in one case cannot
    // leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TicketBill b = storedValueSale();
        TicketWriteSettings s = settings;
        c.arrange(b, s);
        const TicketWriteResult r = WriteTicketBill(b, s);
        ASSERT_TRUE(r.ok()) << r.StepMessage.toStdString() << r.Detail.toStdString();
        EXPECT_EQ(q(c.query), c.expected);
        // Start the next case from the arranged rows again.
        for (const char* table : {"ICFilmSales", "CAGathering", "ICCardAdd", "ICCardMark", "ICCardCntAdd"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Only the columns the stored-value sale changes are put back; the counts stay as arranged
        // because no case here uses them.
        exec(QStringLiteral("UPDATE MMCard SET FMoney = 100, FSumMark = 10, FCount = 0, FConsume = 0, FTotalCount = 0, "
                            "FTotalConsume = 0, FSumAddMoney = 0 WHERE FCardNo = '0001'"));
        exec(QStringLiteral("UPDATE MMCard SET FMoney = 1, FSumAddMoney = 0 WHERE FCardNo = '0009'"));
        // The first sale flags the client as used, so this restores N for the next case.
        exec(QStringLiteral("UPDATE MMClient SET FFlag = 'N'"));
    }
}

TEST_F(TicketSaveTest, ChecksInTheirOrder)
{
    // message is the expected refusal text, empty where the bill passes; focus is the expected
    // Focus value, -1 where none is given.
    struct Case {
        const char* name;
        std::function<void(TicketBill&)> arrange;
        const char* message;
        int focus;
    };
    // Each case changes one thing from a valid bill, so each message shows which check fires.
    // Where a bill breaks two rules, the message shows which check comes first.
    const Case cases[] = {
        {"no card", [](TicketBill& b) { b.CardNo.clear(); }, "请刷卡！", 14},
        {"no serial", [](TicketBill& b) { b.Serial = 0; }, "单据流水号未指定！", 0},
        {"no period", [](TicketBill& b) { b.Period = -1; }, "单据期间未指定！", -1},
        {"no word", [](TicketBill& b) { b.Word.clear(); }, "单据字未指定！", -1},
        {"no number", [](TicketBill& b) { b.Number.clear(); }, "单据号未指定！", 3},
        {"no date", [](TicketBill& b) { b.Date.clear(); }, "单据日期未指定！", 4},
        {"no salesperson", [](TicketBill& b) { b.EmployeeNo.clear(); }, "业务员未指定！", -1},
        {"both card options before any balance",
         [](TicketBill& b) {
             // The balance of 1 would also fail the balance check; the both-options message shows
             // that check runs earlier.
             b.CountCardTicked = true;
             b.Card.Money = M("1");
         },
         "不能同时使用储值卡和计次卡来结算！", -1},
        {"more than the balance", [](TicketBill& b) { b.Card.Money = M("29.99"); }, "超出储值卡金额！", 16},
        {"the balance itself passes", [](TicketBill& b) { b.Card.Money = M("30"); }, "", -1},
        {"more counts than the card holds",
         [](TicketBill& b) {
             // Six tickets against 5 counts on the item; stored value is switched off so only the
             // count check applies.
             b.StoredValueTicked = false;
             b.CardPay = vb::Currency();
             b.CountCardTicked = true;
             b.CountAmount = M("30");
             b.FilmQty = D("6");
             b.Item.Read = true;
             b.Item.CntQty = D("5");
             b.Item.CardNo = b.CardNo;
         },
         "超出计次卡计次数量！", 36},
        {"card amount differs from the amount due", [](TicketBill& b) { b.CardPay = M("29"); },
         "储值卡收款金额不能小于应收金额！", -1},
        {"a negative ticket count", [](TicketBill& b) { b.FilmQty = D("-1"); }, "数量不能小于零！", 36},
        {"a negative card payment",
         [](TicketBill& b) {
             // A negative amount is set with the card payment, so the payment still matches what
             // is due and the sign is what is refused.
             b.Amount = M("-30");
             b.CardPay = M("-30");
         },
         "金额不能小于零！", 16},
        {"neither option with an amount due",
         [](TicketBill& b) {
             // 30 is still due, so having no way to pay it is refused.
             b.StoredValueTicked = false;
             b.CardPay = vb::Currency();
         },
         "没有指定结算方式！", 400},
        {"neither option with nothing due",
         [](TicketBill& b) {
             // With nothing due, having no way to pay is accepted.
             b.StoredValueTicked = false;
             b.CardPay = b.Amount = vb::Currency();
         },
         "", -1},
    };
    TicketCheckSettings s;
    // The salesperson is required, so clearing EmployeeNo is refused.
    s.EmployeeRequired = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TicketBill b = storedValueSale();
        // Every case starts with a salesperson, so only the case that clears it trips that check.
        b.EmployeeNo = QStringLiteral("E1");
        c.arrange(b);
        // The checks run on their own, without writing anything, so one connection state serves
        // every case.
        const TicketRefusal r = CheckTicketBill(b, s);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.Focus, c.focus);
    }
}

TEST_F(TicketSaveTest, TheConfirmationText)
{
    TicketBill b = storedValueSale(-1);
    b.Card.CardType = QStringLiteral("金卡");
    // The return bill is shown with its return quantity label and, with 2 as the second argument,
    // amounts print as 30.00; the text ends with the save question.
    EXPECT_EQ(TicketConfirmText(b, 2),
              QString::fromUtf8("会员卡号：0001\t卡片类型：金卡                    \r\n\r\n影片名称：《长津湖》\r\n\r\n"
                                "放映时间：19:30\t\t放 映 厅：2号厅\r\n\r\n票　　价：30.00\t\t退票数量：1\r\n\r\n"
                                "原价金额：30.00\t\t折后金额：30.00\r\n\r\n结算方式：储值卡\r\n\r\n\r\n确认要保存吗？\r\n"));
}

TEST_F(TicketSaveTest, DeductionsTheCardNoLongerCoversAreRefusedAndLeaveNothing)
{
    struct Case {
        const char* name;
        const char* change;   // what another workstation did since the card was read
        // true sells by counts, false by stored value.
        bool count;
        const char* message;
        // Refused where a row still exists but no longer covers the sale; Failed where the row the
        // update needs is gone.
        TicketWriteResult::Outcome outcome;
    };
    const Case cases[] = {
        {"stored value spent elsewhere", "UPDATE MMCard SET FMoney = 20 WHERE FCardNo = '0001'", false,
         "超出储值卡金额！", TicketWriteResult::Outcome::Refused},
        {"the card is gone", "DELETE FROM MMCard WHERE FCardNo = '0001'", false, "更新会员卡表（MMCard）失败！",
         TicketWriteResult::Outcome::Failed},
        {"counts used elsewhere", "UPDATE ICCardCnt SET FQty = 1", true, "超出计次卡计次数量！",
         TicketWriteResult::Outcome::Refused},
        {"no count row", "DELETE FROM ICCardCnt", true, "更新计次品项明细表失败！", TicketWriteResult::Outcome::Failed},
        {"the card's total used elsewhere", "UPDATE MMCard SET FCntRemain = 1 WHERE FCardNo = '0001'", true,
         "超出计次卡计次数量！", TicketWriteResult::Outcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change lands after the bill was built, so the bill still carries the old 100 stored
        // value and 5 counts; the save must read the card again and not trust them.
        exec(QString::fromUtf8(c.change));
        // The snapshot is taken after the change, so equality afterwards shows the save itself
        // left nothing behind.
        const auto before = snapshot();
        const TicketWriteResult r = WriteTicketBill(c.count ? countSale() : storedValueSale(), settings);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.StepMessage, QString::fromUtf8(c.message));
        // The transaction state shows the save rolled back rather than committed.
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        EXPECT_EQ(snapshot(), before);
        // Put the card back for the next case.
        exec(QStringLiteral("DELETE FROM MMCard WHERE FCardNo = '0001'"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FSumMark, "
                            "FCntRemain, FCount, FConsume, FTotalCount, FTotalConsume, FSumAddMoney) VALUES "
                            "('0001', 'C1', '使用', 100, 1000, 10, 5, 0, 0, 0, 0, 0)"));
        exec(QStringLiteral("DELETE FROM ICCardCnt"));
        exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('0001', 'T01', 5, 30)"));
    }
}

TEST_F(TicketSaveTest, AFailureAtAnyStepLeavesNothing)
{
    struct Case {
        // Text placed after CREATE TRIGGER; the WHEN clauses pick out one of several writes to the
        // same table, e.g. the three updates of MMCard for the buyer's use count, the introducer's
        // card 0009 and the count total.
        const char* trigger;
        const char* message;
    };
    const Case cases[] = {
        {"BEFORE INSERT ON ICFilmSales", "存入主售票单表失败！"},
        {"BEFORE UPDATE ON MMBillGroup", "更新单据号失败！"},
        {"BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '储值卡'", "保存［收款单］表失败！"},
        {"BEFORE UPDATE ON MMClient", "更新客户信息表失败！"},
        {"BEFORE INSERT ON ICCardAdd WHEN NEW.FCardNo = '0009'", "保存［卡充减单］表失败！"},
        {"BEFORE INSERT ON ICCardMark", "保存［卡积分单］表失败！"},
        {"BEFORE UPDATE ON MMCard WHEN NEW.FCount IS NOT OLD.FCount", "更新会员卡表（MMCard）失败！"},
        {"BEFORE UPDATE ON MMCard WHEN OLD.FCardNo = '0009'", "存入介绍人会员卡表失败！"},
        {"BEFORE INSERT ON ICCardCntAdd", "保存［计次充减单］表失败！"},
        {"BEFORE UPDATE ON ICCardCnt", "更新计次品项明细表失败！"},
        {"BEFORE UPDATE ON MMCard WHEN NEW.FCntRemain IS NOT OLD.FCntRemain", "更新计次卡总次数失败！"},
    };
    // One bill that runs every step: stored value, points, both credits and counts.
    TicketBill b = storedValueSale();
    // Adding 0.5 by counts to the 30 by stored value, plus an introducer, makes this one bill pass
    // through every step that a case below forces to fail.
    b.CountAmount = M("0.5");
    b.Amount = M("30.5");
    b.Item.CntSnprc = M("30");
    b.Client.IntroducerNo = QStringLiteral("0009");
    settings.IntroducerAddRule = QStringLiteral("启用");
    settings.IntroducerAddRate = 0.1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // RAISE(ABORT) fails the triggering statement with the text "forced", which the result's
        // Detail must carry.
        exec(QStringLiteral("CREATE TRIGGER forced_failure ") + QString::fromUtf8(c.trigger)
             + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'forced'); END"));
        const auto before = snapshot();
        const TicketWriteResult r = WriteTicketBill(b, settings);
        EXPECT_EQ(r.outcome, TicketWriteResult::Outcome::Failed);
        EXPECT_EQ(r.StepMessage, QString::fromUtf8(c.message));
        EXPECT_TRUE(r.Detail.contains(QStringLiteral("forced"))) << r.Detail.toStdString();
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        // Rows written by earlier steps must be gone too, even when the failure comes at the last
        // step.
        EXPECT_EQ(snapshot(), before);
        // Dropped so each case has exactly one failing step.
        exec(QStringLiteral("DROP TRIGGER forced_failure"));
    }
    // Without a forced failure the same bill goes through every step.
    ASSERT_TRUE(WriteTicketBill(b, settings).ok());
    // The count step ran, so the 0.5 by counts really took that path.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardCntAdd")), QStringLiteral("1"));
}

TEST_F(TicketSaveTest, NumbersRetryFromTheTableMaximaAndOnlyOnADuplicate)
{
    // Rows another workstation saved without raising the counters.
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '销', '1')"));
    // Receipt serials 1 and 2 and number 1 are already taken, while the counters still point at 1.
    exec(QStringLiteral("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '应收', '1'), "
                        "(2, 202603, '储值卡', '1')"));
    exec(QStringLiteral("INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '减', '1')"));
    TicketBill b = storedValueSale();
    b.CountAmount = M("0.5");
    b.Amount = M("30.5");
    // The first try collides, and the save retries from the highest serial and number in each
    // table: head serial 2 and number 2, receipts at serials 3 and 4 numbered 2, and the count row
    // at serial 2.
    const TicketWriteResult r = WriteTicketBill(b, settings);
    ASSERT_TRUE(r.ok()) << r.StepMessage.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Serial, 2);
    EXPECT_EQ(r.Number, QStringLiteral("2"));
    EXPECT_EQ(q("SELECT FSerialNum, FGroup, FNum FROM CAGathering ORDER BY FSerialNum"),
              L({"1|应收|1", "2|储值卡|1", "3|应收|2", "4|储值卡|2"}));
    EXPECT_EQ(q("SELECT FSerialNum, FNum FROM ICCardCntAdd ORDER BY FSerialNum"), L({"1|1", "2|2"}));

    // Both passes taken: the duplicate text names the number of the second pass.
    exec(QStringLiteral("CREATE TRIGGER taken BEFORE INSERT ON ICFilmSales BEGIN "
                        "INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (NEW.FSerialNum, 0, 'x', "
                        "NEW.FSerialNum); END"));
    // The trigger inserts a row with the same serial before each head insert, so every pass
    // collides. After the earlier save the highest number is 2, so the second pass tries 3 and the
    // detail names 销 - 3.
    const TicketWriteResult dup = WriteTicketBill(storedValueSale(), settings);
    EXPECT_EQ(dup.StepMessage, QStringLiteral("存入主售票单表失败！"));
    EXPECT_EQ(dup.Detail, QStringLiteral("［销 - 3］号单据已经存在！"));
}

// ---- four workstations at once --------------------------------------------------------------

constexpr int ChildSales = 6;

// A child's sales: alternately one ticket by stored value (10) and one by count, from the same
// two cards; a refusal is expected once the cards run out (a sale refused as busy after the
// whole wait is made again).
int childSales(const QString& file)
{
    // Points the globals at the parent's file, so this process opens the same database.
    QFileInfo info(file);
    G().DataPath = info.absolutePath();
    G().AisDbName = info.fileName();
    G().OperatorName = QStringLiteral("张三");
    // Exit code 2 marks a child that could not open the database, apart from 1 for a failed save.
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        return 2;
    TicketWriteSettings s = TicketWriteSettings::Read(QStringLiteral("售票单"));
    s.CountItemCode = QStringLiteral("T01");
    // Flushed at once because the parent waits for this output before killing the victim in the
    // middle of its sales.
    std::printf("selling\n");
    std::fflush(stdout);
    // Each child makes 3 stored-value sales of 10 from 0001 (even i) and 3 count sales from 0002
    // (odd i); every bill asks for serial and number 1, so the save has to find free ones among
    // the other workstations.
    for (int i = 0; i < ChildSales; ++i) {
        TicketBill b;
        b.Direction = 1;
        b.Word = QStringLiteral("销");
        b.Serial = 1;
        b.Number = QStringLiteral("1");
        b.Period = 202603;
        b.Date = QStringLiteral("2026-03-14 19:00:00");
        b.FilmName = QStringLiteral("片");
        b.FilmQty = D("1");
        b.Amount = b.AmountBefore = M("10");
        b.Card.Read = true;
        b.Card.Money = M("1000");   // as read long ago: the save must look again
        if (i % 2 == 0) {
            b.CardNo = QStringLiteral("0001");
            b.StoredValueTicked = true;
            b.CardPay = M("10");
        } else {
            b.CardNo = QStringLiteral("0002");
            b.CountCardTicked = true;
            b.CountAmount = M("10");
        }
        // The first lambda makes one save; the second turns its result into text, empty on
        // success, which the helper uses to decide whether to save again.
        const TicketWriteResult r = testing_support::SaveAgainAfterTheWholeWait(
            [&] { return WriteTicketBill(b, s); },
            [](const TicketWriteResult& r) { return r.ok() ? QString() : r.StepMessage + QStringLiteral("\r\n") + r.Detail; });
        // A refusal means a card ran out and is expected; any other failure is printed and exits
        // with 1, which the parent sees as a nonzero exit code.
        if (!r.ok() && r.outcome != TicketWriteResult::Outcome::Refused) {
            std::fprintf(stderr, "%s %s\n", qPrintable(r.StepMessage), qPrintable(r.Detail));
            return 1;
        }
    }
    return 0;
}

TEST(TicketSaveChild, Sells)
{
    // Set only by the parent test below, so in a normal run this test is skipped.
    const QString file = qEnvironmentVariable("TICKETSAVE_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "only as a child process";
    // std::_Exit skips static destructors and Google Test's own reporting, so the exit code is
    // exactly childSales's; stdout is flushed first because _Exit does not flush it.
    std::fflush(stdout);
    std::_Exit(childSales(file));
}

TEST_F(TicketSaveTest, FourWorkstationsSellingFromCardsThatCannotCoverThemAll)
{
    // 0001 holds 5 tickets' worth of stored value, 0002 holds 7 counts: 4 × 6 of each are asked.
    exec(QStringLiteral("UPDATE MMCard SET FMoney = 50 WHERE FCardNo = '0001'"));
    // Card 0002 holds 7 counts both in its total and in its T01 row. Four children each try 3 of
    // each kind, 12 in all against each card.
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardState, FMoney, FCntRemain) VALUES ('0002', '使用', 0, 7)"));
    exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0002', 'T01', 7)"));
    // The parent's own handles are closed, so it holds no connection while the children write.
    closeOwn();
    ResetAisConnection();
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TICKETSAVE_CHILD_FILE"), aisFile);
        p->setProcessEnvironment(env);
        // Child error output goes straight to the test's stderr, so a failing child's message
        // shows in the log.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Relaunches this same test binary, filtered to the child test, with the database file
        // passed in the environment.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TicketSaveChild.Sells")});
        ASSERT_TRUE(p->waitForStarted());
        children.push_back(std::move(p));
    }
    // One more child is killed while it sells: it leaves no partial bill.
    auto victim = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TICKETSAVE_CHILD_FILE"), aisFile);
    victim->setProcessEnvironment(env);
    victim->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TicketSaveChild.Sells")});
    ASSERT_TRUE(victim->waitForStarted());
    // Waits up to 20 s for "selling", so the kill lands after the child opened the database and
    // has started selling.
    ASSERT_TRUE(victim->waitForReadyRead(20000));
    victim->kill();
    victim->waitForFinished();
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(testing_support::ChildRoomMs(4, ChildSales)));
        EXPECT_EQ(p->exitCode(), 0);
    }
    // The file must stay intact after one writer was killed in the middle of its work.
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // No two rows in any table share a serial, nor a word and number.
    for (const char* table : {"ICFilmSales", "CAGathering", "ICCardAdd", "ICCardCntAdd"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) FROM %1").arg(QLatin1String(table))),
                  QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FGroup || '|' || FNum) FROM %1")
                            .arg(QLatin1String(table))),
                  QStringLiteral("0"));
    }
    // Every bill is whole, and the cards are the start less the saved bills, never below zero.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICFilmSales WHERE FCardNo = '0001'")), QStringLiteral("5"));
    // Only 5 stored-value sales (50 / 10) and 7 count sales can succeed, whatever the
    // interleaving.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICFilmSales WHERE FCardNo = '0002'")), QStringLiteral("7"));
    // Each stored-value bill writes two receipts, so 5 bills give 10 rows.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering")), QStringLiteral("10"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardCntAdd")), QStringLiteral("7"));
    // 0001 is spent down to 0 after 5 uses and 50 consumed, with its points unchanged because the
    // children's bills earn none; 0002 has 7 uses, 70 consumed and no counts left.
    EXPECT_EQ(q(CardQ).mid(0, 2), L({"0001|0|10|5|50|50|0|5", "0002|0|0|7|70|70|0|0"}));
    EXPECT_EQ(q(CountItemQ), L({"0001|T01|5", "0002|T01|0"}));
}

} // namespace ticket_save
