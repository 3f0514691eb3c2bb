/*
 * Checks and saves a card sale or renewal bill in one transaction. CheckCardSendBill trims the
 * boxes and demands the required ones first. SaveCardSendBill then checks the period and inserts
 * the numbered ICCardSend row. It adds or updates the member, then walks the card range. Each card
 * is re-read through LoadCard on a copy of the state, moved into use, and given an optional
 * stored-value row and its receipt rows. Finally FCount is rewritten and the transaction
 * committed; any failure returns before the commit with Written at zero.
 */
#include "cards/cardsendsave.h"

#include "bills/decimal.h"
#include "cards/cardledger.h"
#include "core/billno.h"
#include "core/billperiod.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/lunar.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"

using namespace cardsend;

namespace {

const QString CardRowStep = QStringLiteral("存入会员卡表失败！");

bills::Decimal SendNumber(const QString& text)
{
    return bills::Decimal::fromText(text);
}

vb::Variant SendMoney(const QString& text)
{
    return vb::Variant(SendNumber(text).money());
}

// A date box: Null when empty, else its date (a text that is no date throws VbError 13).
vb::Variant SendDateValue(const QString& text)
{
    return text.isEmpty() ? vb::Variant::null() : vb::Variant(vb::CDate(vb::Variant(text)));
}

vb::Variant SendFlag(const QString& text)
{
    // Any nonzero number is true: "1" gives SqlTrue and "0" gives SqlFalse.
    return SendNumber(text).isZero() ? G().SqlFalse : G().SqlTrue;
}

// The lunar birthday as month × 100 + day; 0 for no birthday.
qint32 LunarBirthday(const QString& birthday)
{
    if (birthday.isEmpty())
        return 0;
    const QString code = SolarToLunarCode(birthday);
    // Month comes from characters 0–1 of the code and day from 3–4. A code beginning "08-15" gives
    // 8 × 100 + 15 = 815.
    return static_cast<qint32>(vb::Val(code.mid(0, 2)) * 100 + vb::Val(code.mid(3, 2)));
}

// Why a card of the range may not be taken: "" when it may.
QString CardRefusal(const CardSendState& s, const QString& number, const QString& code)
{
    const QString card = QStringLiteral("卡片［") + number + QStringLiteral("］");
    // Order matters. In a renewal, an uninitialised card has no Send code, so it is reported as
    // not sold before the NoInit test is reached.
    if (s.Sale() && code.startsWith(CardCodeSend))
        return card + QStringLiteral("已经销售。");
    if (s.Renewal() && !code.startsWith(CardCodeSend))
        return card + QStringLiteral("没有销售。");
    if (code.contains(CardCodeNoInit))
        return card + QStringLiteral("没有初始化。");
    return QString();
}

} // namespace

CardSendCheck CheckCardSendBill(CardSendState& s)
{
    // Boxes 1..33 are trimmed in place, so the save stores trimmed text; box 0 is left as it is.
    for (int i = 1; i < BoxCount; ++i)
        s[i] = vb::Trim(s[i]);
    const struct {
        int box;
        const char* message;
        int focus;
    } required[] = {
        {SerialNum, "单据流水号未指定！", SerialNum}, {Period, "单据期间未指定！", -1},
        {Group, "单据字未指定！", Group},             {Num, "单据号未指定！", Num},
        {AddDate, "单据日期未指定！", AddDate},       {CardNo, "会员卡号不能为空！", CardNo},
        {CardTypeNo, "卡类型没有设置！", 503},
    };
    // The first empty box in table order decides the message and the focus.
    for (const auto& r : required)
        if (s[r.box].isEmpty())
            return CardSendCheck{QString::fromUtf8(r.message), r.focus};
    // Compared after trimming, so passwords differing only in outer spaces pass.
    if (s[Password] != s[PasswordAgain])
        return CardSendCheck{QStringLiteral("设置密码与确认密码不相同！"), Password};
    return CardSendCheck{};
}

CardSendSaveResult SaveCardSendBill(db::Connection& conn, CardSendState& s, const CardNumberRules& rules,
                                    const QString& shiftId)
{
    CardSendSaveResult result;
    QString step;
    // The message is the current step, CR LF and the detail. Refused and Written are reset, so a
    // failed save reports no cards.
    const auto fail = [&result, &step](const QString& detail) {
        result.Failure = step + QStringLiteral("\r\n") + detail;
        result.Refused.clear();
        result.Written = 0;
        return result;
    };
    try {
        // These conversions come before the transaction, so a box that is no date throws into the
        // catch before anything is written.
        const qint32 period = static_cast<qint32>(vb::Val(s[Period]));
        const vb::Variant billDate = SendDateValue(s[AddDate]);
        const vb::Variant beginDate = SendDateValue(s[BeginDate]);
        const vb::Variant endDate = SendDateValue(s[EndDate]);
        const bills::Decimal money = SendNumber(s[Money]);
        const bills::Decimal price = SendNumber(s[Snprc]);
        const bills::Decimal cash = SendNumber(s[Gathering]);
        const bills::Decimal carried = SendNumber(s[SumAddMoney]);

        step = QStringLiteral("开始事务失败！");
        db::Transaction trans(conn, &TransState);
        if (!trans.Ok())
            return fail(trans.LastError().Description);
        // A closed period answers with Refusal rather than Failure. Any other period problem fails
        // with the check's own message as the step.
        if (const BillPeriodCheck check = CheckBillPeriod(conn, period); !check.current()) {
            if (check.closed()) {
                result.Refusal = PeriodClosedText;
                return result;
            }
            step = check.Message;
            return fail(check.Description);
        }

        // The bill row, numbered from the word's counters; after a duplicate key from the
        // table's highest numbers.
        step = QStringLiteral("存入") + CardSendBillType + QStringLiteral("表失败！");
        NumberedBill header;
        header.BillType = CardSendBillType;
        header.Word = s[Group];
        // Each run writes the numbers it tries into the boxes, so after success SerialNum and Num
        // hold the stored ones. FCount takes the range count here and is corrected at the end.
        const NumberedInsertResult inserted = InsertNumberedBill(header, [&](const NumberedBill& b) {
            s[SerialNum] = QString::number(b.Serial);
            s[Num] = QString::number(b.Number);
            conn.Execute(QStringLiteral(
                             "INSERT INTO ICCardSend (FSerialNum, FPeriod, FGroup, FNum, FAddDate, FCardNo, FEndCardNo, "
                             "FClientNo, FMoney, FSnprc, FGathering, FUserName, FIntroducerNo, FCount, FFlag, "
                             "FSumAddMoney, FBeginDate, FEndDate, FCardTypeNo) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)"),
                         db::Params{b.Serial, period, s[Group], s[Num], billDate, s[CardNo], s[EndCardNo],
                                    s[ClientNo], SendMoney(s[Money]), SendMoney(s[Snprc]), SendMoney(s[Gathering]),
                                    s[UserName], s[Introducer], static_cast<qint32>(vb::Val(s[Count])),
                                    SendMoney(s[SumAddMoney]), beginDate, endDate, s[CardTypeNo]});
            return conn.LastError();
        });
        if (!inserted.Ok) {
            if (!inserted.NumberingText.isEmpty())
                return result.Failure = inserted.NumberingText + QStringLiteral("\r\n"), result;
            return fail(inserted.Detail);
        }
        // The serial becomes the source of every receipt row and the key of the final FCount
        // update.
        const qint32 serial = header.Serial;

        // The member, added or updated with the same values.
        step = QStringLiteral("存入会员资料表失败！");
        const auto& d = s.MemberDetails;
        // The parameter order fits both statements. Both have 18 placeholders, and the member
        // number comes last: as FNo in the insert and in the WHERE of the update.
        const db::Params member{s[MemberName], s[Introducer], s[Sex], s[Tel], s[Mt], s[Member], s[SFZ],
                                SendDateValue(s[Birthday]), LunarBirthday(s[Birthday]), d[10], d[11], d[12],
                                SendDateValue(d[16]), d[17],
                                d[21].toUpper() == QStringLiteral("YES") ? G().SqlTrue : G().SqlFalse, d[22], d[23],
                                s[ClientNo]};
        qint64 changed = 0;
        const bool memberOk =
            s.NewMember
                ? conn.Execute(QStringLiteral("INSERT INTO MMClient (FName, FIntroducerNo, FSex, FTel, FMt, FMember, FSFZ, "
                                              "FBirthday, FBirth_YLDate, FFax, FManager, FType, FOpenDate, FAddress, "
                                              "FJZFlag, FNote, FDATAS, FNo, FFlag) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y')"),
                               &changed, member)
                : conn.Execute(QStringLiteral("UPDATE MMClient SET FName = ?, FIntroducerNo = ?, FSex = ?, FTel = ?, "
                                              "FMt = ?, FMember = ?, FSFZ = ?, FBirthday = ?, FBirth_YLDate = ?, "
                                              "FFax = ?, FManager = ?, FType = ?, FOpenDate = ?, FAddress = ?, "
                                              "FJZFlag = ?, FNote = ?, FDATAS = ?, FFlag = 'Y' WHERE FNo = ?"),
                               &changed, member);
        if (!memberOk)
            return fail(conn.LastError().Description);
        // An existing member must be there to be updated.
        if (!s.NewMember && !s[ClientNo].isEmpty() && changed != 1)
            return fail(QString());

        // Every card of the range, each with its own stored-value and receipt rows.
        const QString saleState = s.Sale() ? QStringLiteral("待售") : QStringLiteral("使用");
        const QString firstCard = vb::Trim(s[CardNo]);
        QStringList refused;
        const QString cardUpdate = QStringLiteral(
            "UPDATE MMCard SET FClientNo = ?, FCardState = '使用', "
            "FMoney = IIF(FMoney Is Null, 0, FMoney) + ?, "
            "FSumAddMoney = IIF(FSumAddMoney Is Null, 0, FSumAddMoney) + ?, FBeginDate = ?, FEndDate = ?, "
            "FCardTypeNo = ?, FNote = ?, FAddFlag = ?, FSumMarkFlag = ?, FRebateFlag = ?, FDecFlag = ?, "
            "FCountFlag = ?, FConsumeAddFlag = ? WHERE FCardNo = ? AND FCardState = ?");
        // LoadCard runs on a copy without update, so the check of each card leaves the bill's
        // boxes as they are.
        for (const QString& number : CardRangeWalk(s[CardNo], s[EndCardNo], rules)) {
            step = CardRowStep;
            QString owner;
            CardSendState probe = s;
            const CardSendLookup card = LoadCard(conn, probe, number, s.BillMode, owner, false);
            if (card.Error.IsError())
                return fail(card.Error.Description);
            // A refused card is collected and skipped; it does not fail the save.
            const QString refusal = CardRefusal(s, number, card.Code);
            if (!refusal.isEmpty()) {
                refused << refusal;
                continue;
            }
            // FMoney grows by the stored value and FSumAddMoney by it plus the carried sum. Money
            // 100 with SumAddMoney 20 adds 100 and 120. The six flags follow in the statement's
            // column order.
            db::Params params{s[ClientNo], money.money(), (money + carried).money(), beginDate, endDate,
                              s[CardTypeNo], s[Note]};
            for (int flag : {AddFlag, SumMarkFlag, RebateFlag, DecFlag, CountFlag, ConsumeAddFlag})
                params << SendFlag(s[flag]);
            params << number << saleState;
            qint64 cards = 0;
            if (!conn.Execute(cardUpdate, &cards, params))
                return fail(conn.LastError().Description);
            // The state condition gives 0 rows for a card that changed state since the check, and
            // that fails the whole save.
            if (cards != 1)
                return fail(QString());

            // One stored-value row per card, only for a nonzero amount, with Money as a zero
            // Currency and the amount as AddMoney.
            if (!money.isZero()) {
                step = StoredValueRowStep;
                NumberedBill numbered;
                numbered.BillType = StoredValueBillType;
                numbered.Word = QStringLiteral("充");
                CardAddRow row;
                row.Period = period;
                row.CardNo = number;
                row.Money = vb::Variant(vb::Currency());
                row.AddMoney = vb::Variant(money.money());
                row.Date = billDate;
                row.UserName = s[UserName];
                row.Note = QStringLiteral("卡销售 - 充值");
                const NumberedInsertResult added = InsertCardAddRow(conn, numbered, row);
                if (!added.Ok)
                    return added.NumberingText.isEmpty() ? fail(added.Detail)
                                                         : (result.Failure = added.NumberingText + QStringLiteral("\r\n"), result);
            }

            step = ReceiptRowStep;
            GatheringRow receipt;
            receipt.Period = period;
            receipt.Serial0 = serial;
            receipt.Period0 = period;
            receipt.Group0 = s[Group];
            receipt.Num0 = s[Num];
            receipt.Date = billDate;
            receipt.ClientNo = s[ClientNo];
            receipt.CardNo = number;
            receipt.Maker = s[UserName];
            receipt.Employee = vb::Variant::null();   // a card sale names no approver
            receipt.ShiftId = shiftId;
            // Every card's receipt notes name the first card of the range.
            const QString notePrefix = QStringLiteral("销售会员卡［") + firstCard + QStringLiteral("］，");
            const struct {
                const char* word;
                bills::Decimal amount;
                QString note;
            } rows[] = {
                {"应收", price, notePrefix + QStringLiteral("实收金额：") + price.plainText()},
                {"现金", -cash, notePrefix + QStringLiteral("现金结算：") + cash.plainText()},
            };
            for (const auto& r : rows) {
                if (QString::fromUtf8(r.word) == QStringLiteral("现金") && cash.isZero())
                    continue;
                NumberedBill numbered;
                numbered.BillType = ReceiptBillType;
                numbered.Word = QString::fromUtf8(r.word);
                receipt.Amount = vb::Variant(r.amount.money());
                receipt.Note = r.note;
                const NumberedInsertResult added = InsertGatheringRow(conn, numbered, receipt);
                if (!added.Ok)
                    return added.NumberingText.isEmpty() ? fail(added.Detail)
                                                         : (result.Failure = added.NumberingText + QStringLiteral("\r\n"), result);
            }
            // Counts only cards whose rows were all written.
            ++result.Written;
        }

        // A bill that brings no card into use stores nothing.
        if (result.Written == 0) {
            // The step becomes the first refusal, or the empty-card message when nothing was
            // refused.
            step = refused.isEmpty() ? QStringLiteral("会员卡号不能为空！") : refused.first();
            return fail(QString());
        }
        step = QStringLiteral("存入") + CardSendBillType + QStringLiteral("表失败！");
        // FCount is corrected to the cards actually written, replacing the range count stored with
        // the bill row.
        if (!conn.Execute(QStringLiteral("UPDATE ICCardSend SET FCount = ? WHERE FSerialNum = ?"),
                          db::Params{result.Written, serial}))
            return fail(conn.LastError().Description);
        s[Count] = QString::number(result.Written);

        step = QStringLiteral("提交事务失败！");
        if (!trans.Commit())
            return fail(trans.LastError().Description);
        result.Ok = true;
        // Refused is only returned on success, listing the cards that were skipped.
        result.Refused = refused;
        return result;
    } catch (const vb::VbError& e) {
        // The step current at the throw heads the message.
        return fail(e.description());
    }
}
