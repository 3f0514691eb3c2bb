// The ticket bill as a value and as its ICFilmSales row, stored and read back.
#include "platform/db/recordset.h"
#include "schema/accountset_fixture.h"
#include "tickets/ticketbill.h"

using testing_support::AccountSetTest;

namespace ticket_bill {

vb::Currency cur(const char* text) { return vb::Variant(QString::fromLatin1(text)).toCurrency(); }
bills::Decimal dec(const char* text) { return bills::Decimal::fromText(QString::fromLatin1(text)); }

// A bill as the window leaves it: every amount unsigned.
TicketBill bill(int direction, const char* word, qint32 serial)
{
    // Every field gets its own non-zero value, so a column swapped or dropped on the way into
    // ICFilmSales and back shows up as a mismatch. Direction, word and serial are the only inputs
    // that differ between the two stored bills.
    TicketBill b;
    b.Direction = direction;
    b.Serial = serial;
    b.Period = 202603;
    b.Word = QString::fromUtf8(word);
    b.Number = QStringLiteral("0001");
    b.Date = QStringLiteral("2026-03-05 19:00:00");
    b.StorageNo = QStringLiteral("01");
    b.Counterpart = QStringLiteral("C01");
    b.Amount = cur("63");
    b.Cost = cur("20");
    b.Cash = cur("3");
    // The apostrophe in the note must come back unchanged after the bound insert and the read
    // back.
    b.Note = QStringLiteral("Tom's");
    b.EmployeeNo = QStringLiteral("E1");
    // Non-Latin text here and in the film fields must also come back equal after storage.
    b.Salesperson = QStringLiteral("张三");
    b.Issuer = QStringLiteral("李");
    b.Receiver = QStringLiteral("王");
    b.Operator = QStringLiteral("admin");
    b.PosNo = QStringLiteral("1");
    b.CardNo = QStringLiteral("0001");
    b.CardMoney = cur("500");
    b.AmountBefore = cur("70");
    // The rate stays unsigned when stored, even for a return: the second expected row still shows
    // 90.
    b.RebateRate = dec("90");
    b.CardPay = cur("50");
    b.Change = cur("0.5");
    b.Points = dec("6.3");
    b.CardSumMark = dec("120");
    // Stored as 1 in FRebateOption and read back as the 单品折扣 option.
    b.PerItemDiscount = true;
    // Added to Cash 3, this gives the 13 expected in FCashGathering.
    b.CountAmount = cur("10");
    b.RoundOff = cur("0.3");
    b.Free = cur("1");
    b.OnAccount = cur("2");
    b.Coupon = cur("4");
    b.CreditCard = cur("5");
    b.Cheque = cur("6");
    b.Other = cur("7");
    b.FilmName = QStringLiteral("长津湖");
    b.FilmPrice = cur("35");
    b.FilmTime = QStringLiteral("19:30");
    b.FilmRoom = QStringLiteral("2号厅");
    b.FilmQty = dec("2");
    b.CardCntRemain = dec("8");
    return b;
}

// Writes bills into ICFilmSales and reads rows back, both through the list TicketBillColumns
// gives. That keeps the positional row TicketBillRow builds and TicketBillFromRow consumes lined
// up with the SQL.
class TicketBillRows : public AccountSetTest {
protected:
    // Builds one placeholder per column, so the placeholder count always follows the column list;
    // the values are bound in TicketBillRow's order.
    void insert(const TicketBill& b)
    {
        QStringList marks;
        for (int i = 0; i < TicketBillColumns().size(); ++i)
            marks << QStringLiteral("?");
        exec(QStringLiteral("INSERT INTO ICFilmSales (%1) VALUES (%2)")
                 .arg(TicketBillColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             TicketBillRow(b));
    }
    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's fatal assertions need a function
    // returning void. A failed open is therefore reported here and again through the later
    // comparisons.
    db::Params stored(qint32 serial)
    {
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT %1 FROM ICFilmSales WHERE FSerialNum = ?")
                                .arg(TicketBillColumns().join(QStringLiteral(", "))),
                            conn(), {serial}));
        // Copies the fields by position into a parameter list of the same shape insert bound, so
        // the result can go straight to TicketBillFromRow.
        db::Params row;
        for (int i = 0; i < TicketBillColumns().size(); ++i)
            row << rs.Fields(i).Value();
        return row;
    }
};

TEST_F(TicketBillRows, SaleAndReturnAreStoredSignedAndReadBackAsTheyWere)
{
    // Pins the column count at 42, so a column added to or removed from the list has to be
    // reflected here before the round trip is trusted.
    ASSERT_EQ(TicketBillColumns().size(), 42);
    insert(bill(1, "销", 1));
    // The return is built with the same unsigned amounts; storing it with direction -1 must flip
    // their signs, as the second expected row shows.
    insert(bill(-1, "退销", 2));
    const QString signedColumns = QStringLiteral(
        "SELECT FIamt, FInIamt, FCashGathering, FSamt, FCardGathering, FGiveChange, FAddMark, FCntJE, 抹零, "
        "FQDGathering, FJZGathering, FJQGathering, FXYGathering, FZPGathering, FQTGathering, FFilmSnprc, FFilmQty, "
        "FRebateRate, FCardMoney, FSumMark, FCardCntRemain, FRebateOption FROM ICFilmSales ORDER BY FSerialNum");
    // the cash column carries the count-card amount; the rate and the card's balances are unsigned
    EXPECT_EQ(rows(signedColumns),
              QStringList({"63|20|13|70|50|0.5|6.3|10|0.3|1|2|4|5|6|7|35|2|90|500|120|8|1",
                           "-63|-20|-13|-70|-50|-0.5|-6.3|-10|-0.3|-1|-2|-4|-5|-6|-7|-35|-2|90|500|120|8|1"}));

    // Each stored row is read back with the direction it was saved under. That turns the return's
    // negative amounts unsigned again, so both bills compare against the same bill() values.
    for (int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        const TicketBill want = bill(direction, direction > 0 ? "销" : "退销", direction > 0 ? 1 : 2);
        const TicketBill got = TicketBillFromRow(stored(want.Serial), direction);
        EXPECT_EQ(got.Word, want.Word);
        EXPECT_EQ(got.Date, want.Date);
        EXPECT_EQ(QStringList({got.Counterpart, got.Note, got.Salesperson, got.Operator, got.CardNo, got.FilmName,
                               got.FilmTime, got.FilmRoom}),
                  QStringList({want.Counterpart, want.Note, want.Salesperson, want.Operator, want.CardNo,
                               want.FilmName, want.FilmTime, want.FilmRoom}));
        // Currencies are compared by raw value in two parallel arrays whose order must match, so
        // the index printed on failure names the field by its place in this listing.
        const vb::Currency gotMoney[] = {got.Amount, got.Cost, got.Cash, got.AmountBefore, got.CardPay, got.Change,
                                         got.CountAmount, got.RoundOff, got.Free, got.OnAccount, got.Coupon,
                                         got.CreditCard, got.Cheque, got.Other, got.FilmPrice, got.CardMoney};
        const vb::Currency wantMoney[] = {want.Amount, want.Cost, want.Cash, want.AmountBefore, want.CardPay,
                                          want.Change, want.CountAmount, want.RoundOff, want.Free, want.OnAccount,
                                          want.Coupon, want.CreditCard, want.Cheque, want.Other, want.FilmPrice,
                                          want.CardMoney};
        for (std::size_t i = 0; i < std::size(gotMoney); ++i)
            EXPECT_EQ(gotMoney[i].raw, wantMoney[i].raw) << "amount " << i;
        EXPECT_EQ(got.FilmQty, want.FilmQty);
        EXPECT_EQ(got.Points, want.Points);
        EXPECT_EQ(got.RebateRate, want.RebateRate);
        // The per-item flag, stored as 1 in FRebateOption, comes back as this option text.
        EXPECT_EQ(got.DiscountOption(), QStringLiteral("单品折扣"));
        // The count-card tick follows the stored count-card amount: the second test clears
        // CountAmount and expects the tick unset.
        EXPECT_TRUE(got.CountCardTicked);
        EXPECT_TRUE(got.StoredValueTicked);
        // The expected 52.7 equals the 63 Amount less the 0.3 RoundOff and the 10 CountAmount.
        EXPECT_EQ(got.Receivable().raw, cur("52.7").raw);
        // the card's balances as saved with the bill, read by key
        EXPECT_EQ(got.Card.Value("fmoney"), "500");
        EXPECT_EQ(got.Card.Value("FCntRemain"), "8");
        // A field that was not stored with the bill, such as the card type, reads as an empty
        // string.
        EXPECT_EQ(got.Card.Value("FCardType"), "");
    }
}

TEST_F(TicketBillRows, NoRateAndNullColumnsReadAsEmpty)
{
    // A third bill with no rate, whole-bill discounting and no count-card amount.
    TicketBill b = bill(1, "销", 3);
    // An absent rate is written as -1 in FRebateRate, as the next query checks, and is read back
    // as no value.
    b.RebateRate.reset();
    b.PerItemDiscount = false;
    // A default currency here is what leaves the count-card tick unset on reading.
    b.CountAmount = vb::Currency();
    insert(b);
    EXPECT_EQ(value("SELECT FRebateRate FROM ICFilmSales"), "-1");
    const TicketBill got = TicketBillFromRow(stored(3), 1);
    EXPECT_FALSE(got.RebateRate.has_value());
    EXPECT_EQ(got.DiscountOption(), QStringLiteral("整单折扣"));
    EXPECT_FALSE(got.CountCardTicked);

    // a row another tool wrote with only its key
    exec("INSERT INTO ICFilmSales (FSerialNum, FGroup, FNum, FRebateRate) VALUES (4, '销', '9', NULL)");
    // Every other column of this row is NULL, and the reader must turn that into an empty note, a
    // zero amount and unticked options.
    const TicketBill bare = TicketBillFromRow(stored(4), 1);
    EXPECT_EQ(bare.Note, QString());
    EXPECT_EQ(bare.Amount.raw, 0);
    EXPECT_FALSE(bare.RebateRate.has_value());
    EXPECT_FALSE(bare.StoredValueTicked);
}

TEST(TicketSnapshots, AreReadByKeyWithYesNoAsTrueOrFalse)
{
    // A snapshot that was never read answers empty for its text and for every key.
    TicketCardText card;
    EXPECT_EQ(card.Text(), QString());
    EXPECT_EQ(card.Value("FMoney"), QString());
    // Once Read is set, flags answer "True" or "False", a field left unset such as FMaxMoney
    // answers empty, and an unknown key answers empty as well.
    card.Read = true;
    card.CardNo = QStringLiteral("0001");
    card.Money = cur("12.5");
    card.AddFlag = true;
    EXPECT_EQ(card.Value("faddflag"), "True");
    EXPECT_EQ(card.Value("FCountFlag"), "False");
    EXPECT_EQ(card.Value("FMaxMoney"), "");
    EXPECT_EQ(card.Value("FNoSuchKey"), "");
    // The card's text begins with the list separator, then gives key=value pairs joined by that
    // same separator, card number first.
    EXPECT_TRUE(card.Text().startsWith(G().DefaultListSep + "FCardNo=0001" + G().DefaultListSep + "FCardType="));

    TicketItemText item;
    item.Read = true;
    item.Incode = QStringLiteral("S01");
    EXPECT_EQ(item.Value("FCntQty"), "");   // no counts of the item on the card
    // The count quantity answers only once the card number and the quantity are both set.
    item.CardNo = QStringLiteral("0001");
    item.CntQty = dec("3");
    EXPECT_EQ(item.Value("FCntQty"), "3");
    // Unlike the card's text, the item's text has no leading separator.
    EXPECT_TRUE(item.Text().startsWith("FIncode=S01" + G().DefaultListSep));

    TicketClientText client;
    client.Read = true;
    client.IntroducerNo = QStringLiteral("0009");
    EXPECT_EQ(client.Value("FIntroducerNo"), "0009");
    // Flags that were never set read "False" in the client snapshot too.
    EXPECT_EQ(client.Value("FJZFlag"), "False");
}

} // namespace
