/*
 * Turns Card and Client rows into result structs that the sale window shows and copies into its
 * boxes. ReadCard checks the card in order: the row exists, the card has been sold, and on a new
 * bill that it is in use and not expired. It then copies the columns into the Card slots, closes
 * the recordset, and only then asks for the password. DefaultCardPaymentDue decides from the
 * values read whether stored-value payment is pre-selected. ReadClient looks a client up by number
 * or by name.
 */
#include "sale/cardreading.h"

#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"

namespace {

QString field(db::Recordset& rs, const QString& column)
{
    // A null column becomes empty text, so every box receives a string.
    return vb::CStr(NullToEmpty(rs.Fields(column)));
}

} // namespace

CardReading ReadCard(db::Connection& conn, const QString& number, bool newBill, const QDate& today,
                     bool passwordRule, const std::function<bool(const QString& cardNo)>& verify)
{
    CardReading r;
    // An empty number returns status Empty, which ok() counts as success.
    if (number.isEmpty())
        return r;
    // Each refusal starts from a fresh CardReading, so no card fields read before it reach the
    // caller.
    auto refuse = [&r](const QString& message) {
        CardReading out;
        out.status = CardReading::Status::Refused;
        out.Message = message;
        return out;
    };
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From Card WHERE FCardNo=?"), conn, {vb::Variant(number.trimmed())})) {
        r.status = CardReading::Status::Error;
        r.Message = QStringLiteral("操作会员卡表失败！\r\n") + rs.LastError().Description;
        return r;
    }
    if (rs.Eof())
        return refuse(QStringLiteral("此卡没有初始化。"));
    const QString state = field(rs, QStringLiteral("FCardState"));
    // A card still awaiting sale is refused even when browsing an old bill. The remaining checks
    // apply only to new bills.
    if (state == u"待售")
        return refuse(QStringLiteral("此卡没有销售。"));
    const QString cardNo = field(rs, QStringLiteral("FCardNo"));
    if (newBill) {
        if (state != u"使用")
            return refuse(QStringLiteral("此卡现在的状态为“") + state + QStringLiteral("”，不能进行消费！"));
        const vb::Variant end = rs.Fields(QStringLiteral("FEndDate")).Value();
        // The end date may arrive as a date, written as yyyy-MM-dd, or as text, which is trimmed.
        // A null or blank value means no limit.
        const QString endText = end.isNull() ? QString() : (end.isDate() ? end.toDate().date().toString(QStringLiteral("yyyy-MM-dd"))
                                                                         : vb::CStr(end).trimmed());
        if (!endText.isEmpty()) {
            const QDateTime endDate = vb::ParseDateText(endText);
            // An end date that cannot be parsed is refused like an expired one. A card ending
            // today is still accepted, since only dates before today are refused.
            if (!endDate.isValid() || endDate.date() < today)
                return refuse(QStringLiteral("会员卡［") + cardNo + QStringLiteral("］使用期限截止为［") + endText
                              + QStringLiteral("］"));
        }
    }
    r.CardNo = cardNo;
    r.Card[0] = field(rs, QStringLiteral("FCardType"));
    if (newBill) {
        // Balance and points are filled only on a new bill; on a browsed bill slots 1 and 2 stay
        // empty.
        r.Card[1] = field(rs, QStringLiteral("FMoney"));
        r.Card[2] = field(rs, QStringLiteral("FSumMark"));
    }
    // The three nullptr entries stand for slots 0–2, which are filled above, so each column index
    // equals its Card slot. FCntRemain fills both slot 8 and slot 15.
    const char* columns[] = {nullptr, nullptr, nullptr, "FFlag", "FmaxMoney", "FAddFlag", "FSumMarkFlag",
                             "FRebateFlag", "FCntRemain", "FDecFlag", "FCountFlag", "FConsumeAddFlag",
                             "FCardTypeNo", "FTotalCount", "FTotalConsume", "FCntRemain", "FCardState",
                             "FValveMark"};
    for (int i = 3; i < 18; ++i)
        r.Card[i] = field(rs, QString::fromLatin1(columns[i]));
    r.ClientNo = field(rs, QStringLiteral("FClientNo"));
    rs.Close();
    // The password is asked after the row is released: the dialog reads the card itself.
    if (newBill && passwordRule && !(verify && verify(cardNo))) {
        // With the password rule on, a missing verify function counts as not confirmed, so the
        // read ends Cancelled with no card data.
        CardReading out;
        out.status = CardReading::Status::Cancelled;
        return out;
    }
    r.status = CardReading::Status::Accepted;
    return r;
}

bool DefaultCardPaymentDue(bool newBill, bool ownerRead, const QString& deductionFlag, int direction,
                           const QString& balance, const QString& defaultOption)
{
    // All four conditions must hold: a new bill, the owner read, a deduction flag of TRUE in any
    // case, and a default option of 自动.
    if (!newBill || !ownerRead || deductionFlag.toUpper() != u"TRUE" || defaultOption != u"自动")
        return false;
    // Direction -1 always pre-selects. Direction 1 pre-selects only when AmountOf reads the
    // balance above zero, so a balance of "0" gives false. Any other direction gives false.
    return direction == -1 || (direction == 1 && AmountOf(balance).raw > 0);
}

ClientReading ReadClient(db::Connection& conn, const QString& column, const QString& value)
{
    ClientReading r;
    const QString key = value.trimmed();
    if (key.isEmpty())
        return r;
    // Any column other than FClientName (matched case-insensitively) falls back to FClientNo, so
    // only these two names ever reach the SQL text.
    const QString col = column.compare(u"FClientName", Qt::CaseInsensitive) == 0 ? QStringLiteral("FClientName")
                                                                                 : QStringLiteral("FClientNo");
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From Client Where ") + col + QStringLiteral("= ?"), conn, {vb::Variant(key)})) {
        r.status = ClientReading::Status::Error;
        r.Message = QStringLiteral("打开客户资料表失败！\r\n") + rs.LastError().Description;
        return r;
    }
    // NotFound carries no message, and ok() treats it as unsuccessful.
    if (rs.Eof()) {
        r.status = ClientReading::Status::NotFound;
        return r;
    }
    r.ClientNo = field(rs, QStringLiteral("FClientNo"));
    r.ClientName = field(rs, QStringLiteral("FClientName"));
    // Slot 0 repeats the client name, since the window's first client box shows it.
    r.Client[0] = r.ClientName;
    r.Client[1] = field(rs, QStringLiteral("FIntroducerNo"));
    r.Client[2] = field(rs, QStringLiteral("FJZFlag"));
    r.Client[3] = field(rs, QStringLiteral("FLevelName"));
    r.Client[4] = field(rs, QStringLiteral("FFlag"));
    r.TotalCount = field(rs, QStringLiteral("FTotalCount"));
    r.TotalConsume = field(rs, QStringLiteral("FTotalConsume"));
    r.status = ClientReading::Status::Found;
    return r;
}
