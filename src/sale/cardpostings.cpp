/*
 * Carries out CardPostingWriter's postings on its connection. Each posting sets step_ before its
 * SQL, and every path that does not go through ends in fail or refuse. Both record outcome_,
 * message_ and detail_ and return false, so callers chain postings with && and stop at the first
 * one that fails. Numbered rows go through InsertNumberedBill, whose result settled turns into a
 * step message and a description. A deduction is an UPDATE whose WHERE clause requires the balance
 * to cover it; when no row changes, a second SELECT decides between a refusal (the row exists) and
 * a failure. setPostingKey must come before any row posting, since the period, date and operator
 * are taken from it.
 */
#include "sale/cardpostings.h"

#include "core/billperiod.h"
#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

using vb::Currency;

// Trims first, so " true " counts as set, while "1" or "yes" do not.
bool CardFlagSet(const QString& flag)
{
    return flag.trimmed().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
}


// Reports the failure under whatever step_ holds now, which is why each posting sets step_ before
// its work. It always returns false, so it can end a && chain.
bool CardPostingWriter::fail(const QString& detail)
{
    outcome_ = Outcome::Failed;
    message_ = step_;
    detail_ = detail;
    return false;
}

// Only meaningful straight after a connection call returned false, since it reads the connection's
// last error.
bool CardPostingWriter::failDb() { return fail(conn_.LastError().Description); }

// Unlike fail, the message is the caller's text rather than step_, and no description is kept.
bool CardPostingWriter::refuse(const QString& message)
{
    outcome_ = Outcome::Refused;
    message_ = message;
    detail_.clear();
    return false;
}

// A period that could not be checked at all fails with the check's own message as the step. A
// closed period refuses instead.
bool CardPostingWriter::periodCurrent(qint32 period)
{
    const BillPeriodCheck check = CheckBillPeriod(conn_, period);
    if (check.current())
        return true;
    if (check.closed())
        return refuse(PeriodClosedText);
    step_ = check.Message;
    return fail(check.Description);
}

bool CardPostingWriter::exec(const QString& sql, const db::Params& params, qint64* changed)
{
    // failDb runs only when Execute returns false, and it returns false itself, so the result is
    // Execute's.
    return conn_.Execute(sql, params, changed) || failDb();
}

bool CardPostingWriter::numbered(NumberedBill& bill, const QString& stepMessage, const NumberedInsert& insert)
{
    step_ = stepMessage;
    return settled(InsertNumberedBill(bill, insert));
}

bool CardPostingWriter::settled(const NumberedInsertResult& done)
{
    if (done.Ok)
        return true;
    if (!done.NumberingText.isEmpty()) {
        // GetBillNo's and UpdateBillNo's texts are the step message and the description.
        const qsizetype cut = done.NumberingText.indexOf(vb::vbCrLf);
        // Splits the numbering text at its first CR LF. For example, "A\r\nB" gives cut 1, step
        // "A" and description "B"; the +2 skips the CR LF. A text without a break becomes the
        // whole step, with an empty description.
        step_ = cut < 0 ? done.NumberingText : done.NumberingText.left(cut);
        return fail(cut < 0 ? QString() : done.NumberingText.mid(cut + 2));
    }
    // Otherwise the insert itself went wrong, and its Detail is shown under the step the caller
    // set.
    return fail(done.Detail);
}

bool CardPostingWriter::storedValueRow(const QString& word, const QString& cardNo, const vb::Variant& maxMoney,
                                       const vb::Variant& money, Currency change, const QString& note)
{
    NumberedBill bill;
    bill.BillType = StoredValueBillType;
    bill.Word = word;
    CardAddRow row;
    row.Period = postPeriod_;
    row.CardNo = cardNo;
    row.MaxMoney = maxMoney;
    row.Money = money;
    row.AddMoney = change;
    row.Date = postDate_;
    row.UserName = postOperator_;
    row.Note = note;
    // The stored-value row goes through InsertCardAddRow rather than numbered(), so the step is
    // set here, just before the insert.
    step_ = StoredValueRowStep;
    return settled(InsertCardAddRow(conn_, bill, row));
}

bool CardPostingWriter::pointsRow(const QString& word, const QString& cardNo, const vb::Variant& consume,
                                  const vb::Variant& markLevel, double mark, const QString& note)
{
    NumberedBill bill;
    bill.BillType = PointsBillType;
    bill.Word = word;
    return numbered(bill, QStringLiteral("保存［卡积分单］表失败！"), [&](const NumberedBill& b) {
        // Runs inside the numbering with the bill's Serial and Number filled in. FNum is the
        // number as text and FFlag is written as an empty string. The lambda hands the
        // connection's last error back as the insert's result.
        conn_.Execute(QStringLiteral("Insert Into ICCardMark (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FConsume, "
                                     "FCardMarkLevel, FMark, FDate, F制单人, FNote, FFlag) Values (?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, '')"),
                      db::Params{b.Serial, postPeriod_, word, QString::number(b.Number), cardNo, consume, markLevel,
                                 mark, postDate_, postOperator_, note});
        return conn_.LastError();
    });
}

bool CardPostingWriter::countRow(const QString& word, const QString& cardNo, const QString& incode,
                                 const vb::Variant& price, double qty, const QString& note)
{
    NumberedBill bill;
    bill.BillType = CountBillType;
    bill.Word = word;
    return numbered(bill, QStringLiteral("保存［计次充减单］表失败！"), [&](const NumberedBill& b) {
        // Same shape as the points row. The parameters follow ICCardCntAdd's column order, with
        // the date before the card number.
        conn_.Execute(QStringLiteral("Insert Into ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, "
                                     "FIncode, FSnprc, FQty, FUserName, FNote, FFlag) Values (?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, '')"),
                      db::Params{b.Serial, postPeriod_, word, QString::number(b.Number), postDate_, cardNo, incode,
                                 price, qty, postOperator_, note});
        return conn_.LastError();
    });
}

bool CardPostingWriter::cardTotals(const CardTotals& t, const QString& moneyRefusal, const QString& marksRefusal)
{
    step_ = QStringLiteral("更新会员卡表（MMCard）失败！");
    // A return word subtracts one visit from FCount and FTotalCount; anything else adds one. Each
    // IIF(ISNULL(...),0,...) treats a null column as zero.
    const QString visits = t.ReturnWord ? QStringLiteral(" - 1") : QStringLiteral(" + 1");
    QString sql = QStringLiteral("Update MMCard SET FCount=IIF(ISNULL(FCount),0,FCount)") + visits
                  + QStringLiteral(",FTotalCount=IIF(ISNULL(FTotalCount),0,FTotalCount)") + visits
                  + QStringLiteral(",FConsume=IIF(ISNULL(FConsume),0,FConsume)+?"
                                   ",FTotalConsume=IIF(ISNULL(FTotalConsume),0,FTotalConsume)+?");
    // Parameters are appended in placeholder order: the two spends, the optional money and points,
    // the card number, then the guard amounts.
    db::Params params{t.Consume, t.TotalConsume};
    if (t.MoneyOut) {
        sql += QStringLiteral(",FMoney=IIF(ISNULL(FMoney),0,FMoney)-?");
        params << *t.MoneyOut;
    }
    if (t.MarkChange) {
        sql += QStringLiteral(",FSumMark=IIF(ISNULL(FSumMark),0,FSumMark)+?");
        params << *t.MarkChange;
    }
    sql += QStringLiteral(" WHERE FCardNo = ?");
    params << t.CardNo;
    // Only deductions are guarded: a positive MoneyOut with GuardMoney, or a negative MarkChange
    // with GuardMarks. For example, MarkChange -50 adds "FSumMark >= ?" bound to 50. Money coming
    // back (a negative MoneyOut) is never guarded.
    const bool spends = t.GuardMoney && t.MoneyOut && *t.MoneyOut > Currency{};
    const bool redeems = t.GuardMarks && t.MarkChange && *t.MarkChange < 0;
    if (spends) {
        sql += QStringLiteral(" AND IIF(ISNULL(FMoney),0,FMoney) >= ?");
        params << *t.MoneyOut;
    }
    if (redeems) {
        sql += QStringLiteral(" AND IIF(ISNULL(FSumMark),0,FSumMark) >= ?");
        params << -*t.MarkChange;
    }
    qint64 changed = 0;
    if (!exec(sql, params, &changed))
        return false;
    // No changed row means either the card row is missing or a guard stopped the update.
    if (changed == 1)
        return true;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FMoney, FSumMark FROM MMCard WHERE FCardNo = ?"), conn_, {t.CardNo}))
        return fail(rs.LastError().Description);
    // A missing card fails with the step message alone and an empty description.
    if (rs.Eof())
        return fail(QString());
    const vb::Variant money = rs.Fields(0).Value();
    // A null or empty FMoney counts as zero, matching the update.
    const Currency balance = money.isNull() || money.isEmpty() ? Currency{} : money.toCurrency();
    // A short stored value takes the money refusal. For example, a balance of 30 against a
    // MoneyOut of 50 refuses with moneyRefusal. Any other unchanged-but-present row is reported
    // with marksRefusal.
    if (spends && balance < *t.MoneyOut)
        return refuse(moneyRefusal);
    return refuse(marksRefusal);
}

bool CardPostingWriter::creditBalance(const QString& cardNo, Currency amount, bool mustChange)
{
    qint64 changed = 0;
    // FMoney and the running total FSumAddMoney rise by the same amount in one statement.
    if (!exec(QStringLiteral("Update MMCard SET FMoney=IIF(ISNULL(FMoney),0,FMoney)+?,"
                             "FSumAddMoney=IIF(ISNULL(FSumAddMoney),0,FSumAddMoney)+? WHERE FCardNo = ?"),
              {amount, amount, cardNo}, &changed))
        return false;
    // Without mustChange, a missing card passes with nothing changed. With it, zero changed rows
    // fail with an empty description.
    return !mustChange || changed == 1 || fail(QString());
}

namespace {

// What a count update left: the column's value of the row, or nothing when the row is gone.
std::optional<QString> countLeft(db::Connection& conn, const QString& sql, const db::Params& params,
                                 QString& error)
{
    db::Recordset rs;
    // Only a failed open fills `error`. A row that is simply gone leaves `error` empty, so the
    // caller's failure then carries no description.
    if (!rs.Open(sql, conn, params)) {
        error = rs.LastError().Description;
        return std::nullopt;
    }
    if (rs.Eof())
        return std::nullopt;
    // Returns the first column as trimmed text, and a null value reads as "".
    return vb::CStr(NullToEmpty(rs.Fields(0))).trimmed();
}

} // namespace

bool CardPostingWriter::countItem(const QString& cardNo, const QString& incode, double change,
                                  const std::function<QString(const QString& left)>& refusal)
{
    step_ = QStringLiteral("更新计次品项明细表失败！");
    // Only a negative change is a use, and it gets the guard FQty >= -change. For example, a
    // change of -2 binds 2, so a row holding 1 is left unchanged. Additions are never guarded.
    const bool uses = change < 0;
    qint64 changed = 0;
    if (!exec(QStringLiteral("Update ICCardCnt SET FQty = FQty + (?) WHERE FCardNo= ? AND FIncode= ?")
                  + (uses ? QStringLiteral(" AND FQty >= ?") : QString()),
              uses ? db::Params{change, cardNo, incode, -change} : db::Params{change, cardNo, incode}, &changed))
        return false;
    // Every ICCardCnt row matching the card and the item is updated, so one or more counts as
    // success.
    if (changed >= 1)
        return true;
    QString error;
    const auto left = countLeft(conn_, QStringLiteral("SELECT FQty FROM ICCardCnt WHERE FCardNo = ? AND FIncode = ?"),
                                {cardNo, incode}, error);
    // An existing row means the use exceeded the counts, and the refusal text is built from what
    // is left. Otherwise the posting fails, with the query's error if there was one.
    return left ? refuse(refusal(*left)) : fail(error);
}

bool CardPostingWriter::cardCountTotal(const QString& cardNo, double change,
                                       const std::function<QString(const QString& left)>& refusal)
{
    step_ = QStringLiteral("更新计次卡总次数失败！");
    const bool uses = change < 0;
    qint64 changed = 0;
    // Same guard and follow-up as countItem, applied to MMCard.FCntRemain.
    if (!exec(QStringLiteral("Update MMCard SET FCntRemain = FCntRemain + (?) WHERE FCardNo= ?")
                  + (uses ? QStringLiteral(" AND FCntRemain >= ?") : QString()),
              uses ? db::Params{change, cardNo, -change} : db::Params{change, cardNo}, &changed))
        return false;
    if (changed >= 1)
        return true;
    QString error;
    const auto left =
        countLeft(conn_, QStringLiteral("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), {cardNo}, error);
    return left ? refuse(refusal(*left)) : fail(error);
}
