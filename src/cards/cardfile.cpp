/*
 * Writes member-card rows in MMCard: deleting a card that is for sale, or taken back without an
 * owner; editing its attributes; changing its state; and moving a card to the number of a blank
 * card. Each write opens its own db::Transaction tied to TransState. Results come back in a
 * CardWriteResult, whose Failure is a step text, CR LF and the database description, and whose
 * Rows gives the rows written. CardDeletable and CardDeleteRefusal judge deletion on values
 * already read, while DeleteCard repeats its rule as a condition in SQL.
 */
#include "cards/cardfile.h"

#include "cards/cardbalance.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"

namespace {

const QString StateTakenBack = QStringLiteral("收回");
const QString StateStopped = QStringLiteral("停用");

// The rule of a deletable card, as a condition on MMCard.
const QString DeletableCondition =
    QStringLiteral("(FCardState = '待售' OR (FCardState = '收回' AND (FClientNo IS NULL OR FClientNo = '')))");

// Same shape as the card bills' failure text: the step, CR LF, then the detail.
QString StepFailure(const QString& step, const QString& description)
{
    return step + QStringLiteral("\r\n") + description;
}

// The table name is matched case-insensitively in sqlite_master. A false return means either that
// the table is missing or that the query failed, and only a failure sets error.
bool CardTableExists(db::Connection& conn, const QString& table, QString& error)
{
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                 conn, {table})) {
        error = rs.LastError().Description;
        return false;
    }
    return !rs.Eof();
}

// An empty text is Null; any other text must be a number.
bool AmountParam(const QString& text, vb::Variant& value)
{
    // A number is accepted with surrounding blanks; a blank box becomes Null.
    const QString trimmed = vb::Trim(text);
    if (trimmed.isEmpty()) {
        value = vb::Variant::null();
        return true;
    }
    // A non-numeric text returns false and leaves value as it was.
    if (!vb::IsNumeric(vb::Variant(trimmed)))
        return false;
    value = vb::Variant(vb::CCur(vb::Variant(trimmed)));
    return true;
}

} // namespace

bool CardDeletable(const QString& state, const QString& clientNo)
{
    // A taken-back card is deletable only when it has no client number; a card for sale is
    // deletable in any case.
    return state == CardStateForSale || (state == StateTakenBack && clientNo.isEmpty());
}

QString CardDeleteRefusal(const QString& cardNo, const QString& state, const QString& clientNo)
{
    // The taken-back case with an owner is tested first, so it gets its own message. An empty text
    // means no refusal.
    if (state == StateTakenBack && !clientNo.isEmpty())
        return QStringLiteral("会员卡'") + cardNo + QStringLiteral("'已经被回收，但是在本年度不能删除！");
    if (state != StateTakenBack && state != CardStateForSale)
        return QStringLiteral("会员卡'") + cardNo + QStringLiteral("'已经被使用，不能删除！");
    return QString();
}

CardWriteResult DeleteCard(db::Connection& conn, const QString& cardNo)
{
    CardWriteResult result;
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok()) {
        result.Failure = StepFailure(CardDeleteFailed, trans.LastError().Description);
        return result;
    }
    // The rule is repeated in SQL, so a card whose state changed after it was read is not deleted.
    // Rows is then 0, which is not reported as a failure.
    if (!conn.Execute(QStringLiteral("DELETE FROM MMCard WHERE FCardNo = ? AND ") + DeletableCondition,
                      &result.Rows, {cardNo})) {
        result.Failure = StepFailure(CardDeleteFailed, conn.LastError().Description);
        return result;
    }
    if (!trans.Commit())
        result.Failure = StepFailure(CardDeleteFailed, trans.LastError().Description);
    return result;
}

CardWriteResult UpdateCardAttributes(db::Connection& conn, const QString& cardNo, const CardEditValues& values)
{
    CardWriteResult result;
    vb::Variant snprc;
    vb::Variant initMoney;
    // Both amounts are parsed before the transaction opens, so a non-numeric box writes nothing.
    if (!AmountParam(values.Snprc, snprc) || !AmountParam(values.InitMoney, initMoney)) {
        result.Failure = StepFailure(CardUpdateFailed, QStringLiteral("类型不匹配"));
        return result;
    }
    // Flags 0 to 4 map, in order, to FAddFlag, FSumMarkFlag, FRebateFlag, FCountFlag and
    // FConsumeAddFlag, as the global true and false values.
    const auto flag = [&values](int i) { return vb::Variant(values.Flags[i] ? G().SqlTrue : G().SqlFalse); };
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok()) {
        result.Failure = StepFailure(CardUpdateFailed, trans.LastError().Description);
        return result;
    }
    if (!db::ExecuteOneRow(conn,
                           QStringLiteral("UPDATE MMCard SET FCardTypeNo = ?, FSnprc = ?, FInitMoney = ?, FAddFlag = ?, "
                                          "FSumMarkFlag = ?, FRebateFlag = ?, FCountFlag = ?, FConsumeAddFlag = ?, "
                                          "FNote = ? WHERE FCardNo = ?"),
                           {values.CardTypeNo, snprc, initMoney, flag(0), flag(1), flag(2), flag(3), flag(4),
                            values.Note, cardNo})) {
        result.Failure = StepFailure(CardUpdateFailed, conn.LastError().Description);
        return result;
    }
    // Rows is set only after the update returned true.
    result.Rows = 1;
    if (!trans.Commit())
        result.Failure = StepFailure(CardUpdateFailed, trans.LastError().Description);
    return result;
}

CardWriteResult ChangeCardState(db::Connection& conn, const QString& cardNo, const QString& newState)
{
    CardWriteResult result;
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok()) {
        result.Failure = StepFailure(CardUpdateFailed, trans.LastError().Description);
        return result;
    }
    if (!db::ExecuteOneRow(conn, QStringLiteral("UPDATE MMCard SET FCardState = ? WHERE FCardNo = ?"),
                           {newState, cardNo})) {
        result.Failure = StepFailure(CardUpdateFailed, conn.LastError().Description);
        return result;
    }
    // Rows is set only after the state update returned true.
    result.Rows = 1;
    if (!trans.Commit())
        result.Failure = StepFailure(CardUpdateFailed, trans.LastError().Description);
    return result;
}

CardSwapTarget CheckCardSwapTarget(db::Connection& conn, const QString& newNo)
{
    CardSwapTarget target;
    // A read error, a missing card and a card not for sale are told apart; only NotForSale carries
    // the state that was read.
    const CardBalance card = ReadCardBalance(conn, newNo);
    if (!card.Error.isEmpty()) {
        target.kind = CardSwapTarget::Error;
        target.Failure = StepFailure(CardSwapCheckFailed, card.Error);
    } else if (!card.Found) {
        target.kind = CardSwapTarget::NotFound;
    } else if (card.State != CardStateForSale) {
        target.kind = CardSwapTarget::NotForSale;
        target.State = card.State;
    } else {
        target.kind = CardSwapTarget::Usable;
    }
    return target;
}

CardWriteResult SwapCardNumber(db::Connection& conn, const QString& oldNo, const QString& newNo)
{
    CardWriteResult result;
    // The global list separator serves as the placeholder number while the two rows move.
    const QString temp = G().DefaultListSep;
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok()) {
        result.Failure = StepFailure(CardSwapFailed, trans.LastError().Description);
        return result;
    }
    // The blank card steps aside (only while it is still blank), the card takes the new number,
    // the blank card takes the old number, stopped.
    const bool swapped =
        db::ExecuteOneRow(conn, QStringLiteral("UPDATE MMCard SET FCardNo = ? WHERE FCardNo = ? AND FCardState = ?"),
                             {temp, newNo, CardStateForSale})
        && db::ExecuteOneRow(conn, QStringLiteral("UPDATE MMCard SET FCardNo = ? WHERE FCardNo = ?"), {newNo, oldNo})
        && db::ExecuteOneRow(conn, QStringLiteral("UPDATE MMCard SET FCardNo = ?, FCardState = ? WHERE FCardNo = ?"),
                             {oldNo, StateStopped, temp});
    // The updates stop at the first that fails. Because the first one requires the for-sale state,
    // a blank card sold in the meantime fails the swap.
    if (!swapped) {
        result.Failure = StepFailure(CardSwapFailed, conn.LastError().Description);
        return result;
    }
    // Every bill table that exists moves from the old number to the new one; tables that are not
    // present are skipped.
    for (const QString& table : CardBillTables) {
        QString error;
        const bool exists = CardTableExists(conn, table, error);
        if (!error.isEmpty()) {
            result.Failure = StepFailure(CardSwapBillsFailed, error);
            return result;
        }
        if (!exists)
            continue;
        // The table name is one of the fixed names above.
        if (!conn.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FCardNo = ? WHERE FCardNo = ?"),
                          {newNo, oldNo})) {
            result.Failure = StepFailure(CardSwapBillsFailed, conn.LastError().Description);
            return result;
        }
    }
    // Rows is 1 once the card rows and all present bill tables have been updated.
    result.Rows = 1;
    if (!trans.Commit())
        result.Failure = StepFailure(CardSwapFailed, trans.LastError().Description);
    return result;
}
