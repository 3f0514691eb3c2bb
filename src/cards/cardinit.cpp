/*
 * Checks and saves a card-creation bill. CheckCardInitBill trims the header and refuses a missing
 * field or an overlong range. SaveCardInitBill converts the box texts once into CardValues, so the
 * bill row and every card take the same values. Inside one transaction it then checks the period,
 * writes the numbered ICCardInit row, marks the card type used and inserts one blank card per
 * number of CardRangeWalk. A VbError thrown by a conversion is caught at the end and reported
 * under the step in progress.
 */
#include "cards/cardinit.h"

#include "core/billno.h"
#include "core/billperiod.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/password.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"

namespace {

const QString CardsStep = QStringLiteral("存入会员卡表失败！");

// The number a box's text begins with (0 for none).
double Number(const QString& text)
{
    return vb::Val(text);
}

// An amount box: Null when empty, else its number as money.
vb::Variant Amount(const QString& text)
{
    return text.isEmpty() ? vb::Variant::null() : vb::Variant(vb::Currency::fromDouble(Number(text)));
}

// A date box: Null when empty, else its date (a text that is no date throws VbError 13).
vb::Variant DateValue(const QString& text)
{
    return text.isEmpty() ? vb::Variant::null() : vb::Variant(vb::CDate(vb::Variant(text)));
}

// A flag box is on when its number is not 0: "1" gives SqlTrue, while "", "0" or a text that does
// not begin with a digit gives SqlFalse.
vb::Variant Flag(const QString& text)
{
    return Number(text) != 0 ? G().SqlTrue : G().SqlFalse;
}

// What the bill row and every card of it are given.
struct CardValues {
    vb::Variant Snprc, InitMoney, CntRemain, BeginDate, EndDate;
    std::array<vb::Variant, 6> Flags;
};

CardValues ValuesOf(const CardInitBill& bill)
{
    CardValues v;
    v.Snprc = Amount(bill.Snprc);
    v.InitMoney = Amount(bill.InitMoney);
    // Unlike the amounts, an empty remaining-uses box becomes 0 rather than Null.
    v.CntRemain = bill.CntRemain.isEmpty() ? vb::Variant(0.0) : vb::Variant(Number(bill.CntRemain));
    v.BeginDate = DateValue(bill.BeginDate);
    v.EndDate = DateValue(bill.EndDate);
    for (size_t i = 0; i < v.Flags.size(); ++i)
        v.Flags[i] = Flag(bill.Flags[i]);
    return v;
}

} // namespace

CardInitCheck CheckCardInitBill(CardInitBill& bill, const CardNumberRules& rules)
{
    // SerialNum is not trimmed, only checked for being empty. Trimming first means a box of spaces
    // fails the required check below.
    for (QString* box : {&bill.Period, &bill.Group, &bill.Num, &bill.Date, &bill.BeginCardNo, &bill.EndCardNo,
                         &bill.CardTypeNo, &bill.Snprc, &bill.BeginDate, &bill.EndDate, &bill.Note, &bill.Maker,
                         &bill.Count, &bill.InitMoney, &bill.CntRemain})
        *box = vb::Trim(*box);
    for (QString& flag : bill.Flags)
        flag = vb::Trim(flag);

    // Each entry pairs a box with its refusal and the box to focus. The period has -1, so its
    // refusal focuses no box. The first empty entry in this order decides.
    const struct {
        const QString& text;
        const char* message;
        int focus;
    } required[] = {
        {bill.SerialNum, "单据流水号未指定！", 0}, {bill.Period, "单据期间未指定！", -1},
        {bill.Group, "单据字未指定！", 2},         {bill.Num, "单据号未指定！", 3},
        {bill.Date, "单据日期未指定！", 4},        {bill.BeginCardNo, "开始卡号不能为空！", 5},
        {bill.EndCardNo, "结束卡号不能为空！", 6},
    };
    for (const auto& r : required)
        if (r.text.isEmpty())
            return CardInitCheck{QString::fromUtf8(r.message), r.focus};
    // The range is counted, not walked, so a wide range is refused before any number is built. For
    // example, 1 to 100001 without the no-4 rule counts 100001 and is refused with the focus on
    // the end box. A range that is not numeric or runs backwards counts 0 and passes.
    if (CardRangeCount(bill.BeginCardNo, bill.EndCardNo, rules) > MaxCardsPerBill)
        return CardInitCheck{QStringLiteral("一张初始化单最多初始化100000张卡！"), 6};
    return CardInitCheck{};
}

CardInitSaveResult SaveCardInitBill(db::Connection& conn, CardInitBill& bill, const CardNumberRules& rules)
{
    CardInitSaveResult result;
    QString step;
    try {
        // The conversions run before the transaction opens, so a date box that is no date throws
        // VbError 13 before anything is written.
        const CardValues values = ValuesOf(bill);
        const vb::Variant billDate = DateValue(bill.Date);

        // Every way out of this block without Commit rolls the whole bill back.
        step = QStringLiteral("开始事务失败！");
        db::Transaction trans(conn, &TransState);
        if (!trans.Ok()) {
            result.Failure = step + QStringLiteral("\r\n") + trans.LastError().Description;
            return result;
        }
        // The period is checked inside the transaction, before any write. A closed period gives a
        // Refusal for an information box; any other outcome that is not current gives a Failure
        // with the check's message and description.
        if (const BillPeriodCheck check = CheckBillPeriod(conn, qint32(Number(bill.Period))); !check.current()) {
            if (check.closed())
                result.Refusal = PeriodClosedText;
            else
                result.Failure = check.Message + QStringLiteral("\r\n") + check.Description;
            return result;
        }

        // The bill row, numbered from the word's counters; after a duplicate key from the
        // table's highest numbers.
        step = QStringLiteral("存入") + CardInitBillType + QStringLiteral("表失败！");
        NumberedBill numbered;
        numbered.BillType = CardInitBillType;
        numbered.Word = bill.Group;
        // The callback may run more than once when the numbering starts again after a duplicate
        // key. It therefore writes the serial and number into the bill on each pass, so the last
        // pass's numbers stay. It returns the connection's last error for InsertNumberedBill to
        // judge.
        const NumberedInsertResult inserted = InsertNumberedBill(numbered, [&](const NumberedBill& b) {
            bill.SerialNum = QString::number(b.Serial);
            bill.Num = QString::number(b.Number);
            db::Params params{b.Serial, qint32(Number(bill.Period)), bill.Group, bill.Num, billDate,
                              bill.BeginCardNo, bill.EndCardNo, bill.CardTypeNo, values.Snprc,
                              values.InitMoney, values.CntRemain};
            for (const vb::Variant& flag : values.Flags)
                params << flag;
            params << values.BeginDate << values.EndDate
                   << (bill.Count.isEmpty() ? vb::Variant::null() : vb::Variant(qint32(Number(bill.Count))))
                   << bill.Note << bill.Maker << QString();
            conn.Execute(QStringLiteral(
                             "INSERT INTO ICCardInit (FSerialNum, FPeriod, FGroup, FNum, FDate, FBeginCardNo, "
                             "FEndCardNo, FCardTypeNo, FSnprc, FInitMoney, FCntRemain, FAddFlag, FSumMarkFlag, "
                             "FRebateFlag, FDecFlag, FCountFlag, FConsumeAddFlag, FBeginDate, FEndDate, FCount, "
                             "FNote, F制单人, FFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?)"),
                         params);
            return conn.LastError();
        });
        if (!inserted.Ok) {
            // An empty NumberingText means the row insert itself failed, which is reported under
            // this step; otherwise the numbering's own text is shown.
            result.Failure = inserted.NumberingText.isEmpty()
                                 ? step + QStringLiteral("\r\n") + inserted.Detail
                                 : inserted.NumberingText + QStringLiteral("\r\n");
            return result;
        }

        step = QStringLiteral("更新卡类型信息表失败！");
        // The NULL test is needed because FFlag <> 'Y' is not true for a NULL flag. A type already
        // marked changes no row, and that is not a failure.
        if (!conn.Execute(QStringLiteral("UPDATE MMCardType SET FFlag = 'Y' WHERE FCardTypeNo = ? "
                                         "AND (FFlag IS NULL OR FFlag <> 'Y')"),
                          {bill.CardTypeNo})) {
            result.Failure = step + QStringLiteral("\r\n") + conn.LastError().Description;
            return result;
        }

        // One blank card per number of the range; a number that exists already is skipped.
        const QString insertCard = QStringLiteral(
            "INSERT INTO MMCard (FCardNo, FClientNo, FPassWord, FMaxMoney, FMoney, FSumMark, FBeginDate, "
            "FEndDate, FCardTypeNo, FSnprc, FInitMoney, FCntRemain, FAddFlag, FSumMarkFlag, FRebateFlag, "
            "FDecFlag, FCountFlag, FConsumeAddFlag, FNote, FFlag, FCardState) "
            "VALUES (?, '', ?, Null, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '待售')");
        // This is computed once, since every card of the bill gets the same stored empty password.
        const QString emptyPassword = MakeStoredPassword(QString());
        for (const QString& number : CardRangeWalk(bill.BeginCardNo, bill.EndCardNo, rules)) {
            db::Params params{number, emptyPassword, values.BeginDate, values.EndDate, bill.CardTypeNo,
                              values.Snprc, values.InitMoney, values.CntRemain};
            for (const vb::Variant& flag : values.Flags)
                params << flag;
            params << bill.Note;
            qint64 added = 0;
            // A duplicate key means the number exists already: it is counted in Skipped and the
            // walk goes on in the same transaction. Any other error ends the save and rolls
            // everything back.
            if (!conn.Execute(insertCard, &added, params)) {
                if (conn.LastError().IsDuplicateKey()) {
                    ++result.Skipped;
                    continue;
                }
                result.Failure = CardsStep + QStringLiteral("\r\n") + conn.LastError().Description;
                    return result;
            }
            // A statement that succeeds but reports any count other than one row is a failure too.
            if (added != 1) {
                result.Failure = CardsStep + QStringLiteral("\r\n");
                    return result;
            }
            ++result.Created;
        }

        step = QStringLiteral("提交事务失败！");
        if (!trans.Commit()) {
            result.Failure = step + QStringLiteral("\r\n") + trans.LastError().Description;
            return result;
        }
        result.Ok = true;
        return result;
    } catch (const vb::VbError& e) {
        result.Failure = step + QStringLiteral("\r\n") + e.description();
        // Leaving the try block by the throw rolls the transaction back, so none of the cards
        // counted so far remains.
        result.Created = 0;
        return result;
    }
}
