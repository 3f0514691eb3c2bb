/*
 * Runs the look-ups behind a cash-bill window's card and counterpart boxes. Each one opens a
 * single parameterised query, reads the first row and folds the outcome into a plain result
 * struct. When the query fails, only Error is set.
 */
#include "cash/cashlookup.h"

#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

namespace cash {

namespace {

// Reads a column as text through NullToEmpty and vb::CStr, so every result field is a QString.
QString text(db::Recordset& rs, const QString& column)
{
    return vb::CStr(NullToEmpty(rs.Fields(column)));
}

} // namespace

CashCardRead ReadCashCard(db::Connection& conn, const QString& number, const QString& word, bool browsing,
                          bool passwordRule)
{
    CashCardRead r;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From Card WHERE FCardNo= ?"), conn, {number.trimmed()})) {
        r.Error = rs.LastError().Description;
        return r;
    }
    // An unknown card is a refusal, not an error: Taken() is false while Error stays empty.
    if (rs.Eof()) {
        r.Refusal = QStringLiteral("此卡没有初始化！");
        return r;
    }
    // The stored-value flag is a yes/no column (−1 for yes).
    const vb::Variant flag = rs.Value(QStringLiteral("FAddFlag"));
    // A null or empty flag counts as no.
    r.AddFlag = !flag.isNull() && !flag.isEmpty() && vb::CBool(flag);
    const QString state = text(rs, QStringLiteral("FCardState"));
    const bool stored = word == u"储值卡";
    // Under 储值卡, a card that may not hold stored value and is also not in use gets the storage
    // refusal, because that check comes first. While browsing, both checks are skipped and
    // AskPassword stays false.
    if (!browsing) {
        if (stored && !r.AddFlag) {
            r.Refusal = QStringLiteral("此卡类型为：‘") + text(rs, QStringLiteral("FCardType"))
                        + QStringLiteral("’被设置为不能储值！");
            return r;
        }
        if (state != u"使用") {
            r.Refusal = QStringLiteral("此卡现在的状态为“") + state + QStringLiteral("”，不能进行消费！");
            return r;
        }
        r.AskPassword = stored && passwordRule;
    }
    r.CardNo = text(rs, QStringLiteral("FCardNo"));
    r.Money = text(rs, QStringLiteral("FMoney"));
    r.MaxMoney = text(rs, QStringLiteral("FMaxMoney"));
    r.ClientNo = text(rs, QStringLiteral("FClientNo"));
    r.ClientName = text(rs, QStringLiteral("FClientName"));
    return r;
}

CounterpartRead ReadCounterpart(db::Connection& conn, const QString& table, const QString& column,
                                const QString& value)
{
    CounterpartRead r;
    // Table and column are the window's own names, never typed input.
    const QString col = column.compare(u"FName", Qt::CaseInsensitive) == 0 ? QStringLiteral("FName")
                                                                             : QStringLiteral("FNO");
    const QString tab = table == u"MMCust"   ? QStringLiteral("MMCust")
                        : table == u"MMDept" ? QStringLiteral("MMDept")
                                             : QStringLiteral("MMClient");
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From ") + tab + QStringLiteral(" Where ") + col + QStringLiteral("= ?"), conn,
                 {value.trimmed()})) {
        r.Error = rs.LastError().Description;
        return r;
    }
    // No match returns Found false with Error empty, and the caller picks the message.
    if (rs.Eof())
        return r;
    r.Found = true;
    r.No = text(rs, QStringLiteral("FNo"));
    r.Name = text(rs, QStringLiteral("FName"));
    return r;
}

// MMDept, like every table other than MMCust, gets the client wording.
QString CounterpartMissingText(const QString& table)
{
    return QStringLiteral("没有此") + (table == u"MMCust" ? QStringLiteral("供应商") : QStringLiteral("客户"))
           + QStringLiteral("！");
}

} // namespace cash
