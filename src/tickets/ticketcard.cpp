/*
 * Reads a member card, its owner and a count-card goods item into the ticket bill's snapshots,
 * decides how the card settles a bill, finds stored ticket bills, proposes a bill number and
 * drives the customer display. ReadTicketCard checks the card in order (present, sold, in use, not
 * expired, password) and only then reads its owner; on an existing bill it keeps the balances the
 * window shows. ReadTicketCountItem fills the item that SettleTicketCard reads back by key with
 * the card's flags. FindTicketBill returns a raw row in TicketBillColumns order for
 * TicketBillFromRow, and each database failure comes back as a message.
 */
#include "tickets/ticketcard.h"

#include "core/billno.h"
#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"
#include "sale/customerdisplay.h"
#include "sale/salemoney.h"
#include "tickets/ticketpricing.h"

using bills::Decimal;
using vb::Currency;

namespace {

// Field text with Null read as empty and the blanks around it trimmed; rawText keeps the blanks
// and is used for notes and expressions.
QString text(db::Recordset& rs, const char* column)
{
    return vb::CStr(NullToEmpty(rs.Fields(QString::fromLatin1(column)))).trimmed();
}
QString rawText(db::Recordset& rs, const char* column)
{
    return vb::CStr(NullToEmpty(rs.Fields(QString::fromLatin1(column))));
}
Currency moneyAt(db::Recordset& rs, const char* column) { return TicketNumber(text(rs, column)); }
Decimal numberAt(db::Recordset& rs, const char* column) { return Decimal::fromText(text(rs, column)); }
bool flagAt(db::Recordset& rs, const char* column)
{
    // A flag is true only when the field holds a value converting to true; Null and Empty read as
    // false.
    const vb::Variant v = rs.Fields(QString::fromLatin1(column)).Value();
    return !v.isNull() && !v.isEmpty() && v.toBool();
}

} // namespace

TicketCardReading ReadTicketCard(db::Connection& conn, const QString& number, bool newBill, const QDate& today,
                                 bool passwordRule, const std::function<bool(const QString& cardNo)>& verify,
                                 const TicketCardText& shownBalances)
{
    TicketCardReading r;
    const QString cardNo = number.trimmed();
    // A blank number returns a default-constructed reading without touching the database.
    if (cardNo.isEmpty())
        return r;
    // refuse gives status Refused, titled 提醒, for a rule the card breaks; error gives status
    // Error, titled 读取会员, with the failed step on the line above the database's description.
    const auto refuse = [](const QString& message) {
        TicketCardReading out;
        out.status = TicketCardReading::Status::Refused;
        out.Message = message;
        out.Title = QStringLiteral("提醒");
        return out;
    };
    const auto error = [](const QString& step, const QString& description) {
        TicketCardReading out;
        out.status = TicketCardReading::Status::Error;
        out.Message = step + QStringLiteral("\r\n") + description;
        out.Title = QStringLiteral("读取会员");
        return out;
    };
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM Card WHERE FCardNo=?"), conn, {cardNo}))
        return error(QStringLiteral("读取会员卡表失败！"), rs.LastError().Description);
    if (rs.Eof())
        return refuse(QStringLiteral("此卡没有初始化。"));
    TicketCardText& c = r.Card;
    c.CardState = text(rs, "FCardState");
    // A card still 待售 is refused for new and existing bills alike; the checks after this apply
    // only to a new bill.
    if (c.CardState == u"待售")
        return refuse(QStringLiteral("此卡没有销售。"));
    // Read is set here, yet each refusal below returns a fresh reading, so a refused card never
    // reaches the caller.
    c.Read = true;
    c.CardNo = text(rs, "FCardNo");
    c.CardType = text(rs, "FCardType");
    if (newBill) {
        if (c.CardState != u"使用")
            return refuse(QStringLiteral("此卡现在的状态为“") + c.CardState + QStringLiteral("”，不能进行消费！"));
        // The end date may arrive as a date or as text; a date is formatted yyyy-MM-dd before
        // parsing, text is parsed as it stands.
        const vb::Variant end = rs.Fields(QStringLiteral("FEndDate")).Value();
        const QString endText = end.isNull() || end.isEmpty()
                                    ? QString()
                                    : (end.isDate() ? end.toDate().date().toString(QStringLiteral("yyyy-MM-dd"))
                                                    : vb::CStr(end).trimmed());
        if (!endText.isEmpty()) {
            const QDateTime endDate = vb::ParseDateText(endText);
            // An end date that does not parse is refused like one before today; a card ending
            // today is still accepted.
            if (!endDate.isValid() || endDate.date() < today)
                return refuse(QStringLiteral("会员卡［") + c.CardNo + QStringLiteral("］使用期限截止为［") + endText
                              + QStringLiteral("］"));
        }
        c.Money = moneyAt(rs, "FMoney");
        c.SumMark = numberAt(rs, "FSumMark");
        c.CntRemain = numberAt(rs, "FCntRemain");
    } else {
        // An existing bill takes the balances from shownBalances, which may be unset, instead of
        // the stored ones.
        c.Money = shownBalances.Money;
        c.SumMark = shownBalances.SumMark;
        c.CntRemain = shownBalances.CntRemain;
    }
    c.ClientNo = text(rs, "FClientNo");
    c.ClientName = text(rs, "FClientName");
    c.CardProperty = text(rs, "FCardProperty");
    c.CardTypeNo = text(rs, "FCardTypeNo");
    // FmaxMoney stays unset when its column is Null, which the card's text shows as empty.
    if (!rs.Fields(QStringLiteral("FmaxMoney")).Value().isNull())
        c.MaxMoney = moneyAt(rs, "FmaxMoney");
    c.TotalCount = numberAt(rs, "FTotalCount");
    c.TotalConsume = moneyAt(rs, "FTotalConsume");
    c.Flag = text(rs, "FFlag");
    c.AddFlag = flagAt(rs, "FAddFlag");
    c.SumMarkFlag = flagAt(rs, "FSumMarkFlag");
    c.RebateFlag = flagAt(rs, "FRebateFlag");
    c.DecFlag = flagAt(rs, "FDecFlag");
    c.CountFlag = flagAt(rs, "FCountFlag");
    c.ConsumeAddFlag = flagAt(rs, "FConsumeAddFlag");
    rs.Close();
    // The password is asked after the row is released: the dialog reads the card itself.
    if (newBill && passwordRule && !(verify && verify(c.CardNo))) {
        // A cancelled reading drops the card read so far; with no verify function a card needing a
        // password is always cancelled.
        TicketCardReading out;
        out.status = TicketCardReading::Status::Cancelled;
        return out;
    }
    // A card whose owner row is missing is still accepted, with an unread client.
    if (!rs.Open(QStringLiteral("SELECT * FROM Client WHERE FClientNo=?"), conn, {c.ClientNo}))
        return error(QStringLiteral("读取客户表失败！"), rs.LastError().Description);
    if (!rs.Eof()) {
        TicketClientText& o = r.Client;
        o.Read = true;
        o.ClientNo = text(rs, "FClientNo");
        o.ClientName = text(rs, "FClientName");
        o.Tel = text(rs, "FTel");
        o.Mt = text(rs, "FMt");
        o.Address = text(rs, "FAddress");
        // The client's FBirthday and FLevelName columns fill BirthDay and Level.
        o.BirthDay = text(rs, "FBirthday");
        o.SFZ = text(rs, "FSFZ");
        o.Level = text(rs, "FLevelName");
        o.IntroducerNo = text(rs, "FIntroducerNo");
        o.Member = text(rs, "FMember");
        o.TotalCount = numberAt(rs, "FTotalCount");
        o.TotalConsume = moneyAt(rs, "FTotalConsume");
        o.JZFlag = flagAt(rs, "FJZFlag");
        o.Flag = text(rs, "FFlag");
        o.Note = rawText(rs, "FNote");
    }
    r.status = TicketCardReading::Status::Accepted;
    return r;
}

TicketItemReading ReadTicketCountItem(db::Connection& conn, const QString& code, const QString& cardNo)
{
    TicketItemReading r;
    const QString goods = code.trimmed(), card = cardNo.trimmed();
    // A blank code reports Found with no item read.
    if (goods.isEmpty()) {
        r.Found = true;
        return r;
    }
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM Goods_Stock WHERE FIncode=?"), conn, {goods})) {
        r.Message = QStringLiteral("读取商品编码失败！\r\n") + rs.LastError().Description;
        return r;
    }
    // An unknown code returns without setting Found or a message.
    if (rs.Eof())
        return r;
    TicketItemText& i = r.Item;
    i.Read = true;
    i.Incode = text(rs, "FIncode");
    i.Name = text(rs, "FName");
    i.Unit = text(rs, "FUnit");
    i.Flag = text(rs, "FFlag");
    i.CostOpt = text(rs, "FCostOpt");
    i.CostRebate = numberAt(rs, "FCostRebate");
    i.AvgInprc = moneyAt(rs, "FAvgInprc");
    i.Snprc = moneyAt(rs, "FSnprc");
    i.SnprcCard = moneyAt(rs, "FSnprcCard");
    i.SnprcLow = moneyAt(rs, "FSnprcLow");
    i.StockFlag = flagAt(rs, "FStockFlag");
    i.EditSnprcFlag = flagAt(rs, "FEditSnprcFlag");
    i.MarkExp = rawText(rs, "FMarkExp");
    i.MarkFlag = text(rs, "FMarkFlag");
    i.RebateExp = rawText(rs, "FRebateExp");
    i.RebateLowSet = numberAt(rs, "FRebateLowSet");
    i.RebateFlag = text(rs, "FRebateFlag");
    rs.Close();
    // Without a card number the item comes back read but with Found unset.
    if (card.isEmpty())
        return r;
    if (!rs.Open(QStringLiteral("SELECT * FROM CardCnt WHERE FIncode=? AND FCardNo=?"), conn, {goods, card})) {
        // A failure here returns a fresh reading, dropping the item already read.
        TicketItemReading failed;
        failed.Message = QStringLiteral("读取计次商品明细表失败！\r\n") + rs.LastError().Description;
        return failed;
    }
    // Only a CardCnt row for this card sets the item's card fields and Found; without one the
    // goods item stays read without them.
    if (!rs.Eof()) {
        i.CardNo = card;
        i.CntSnprc = moneyAt(rs, "FCntSnprc");
        i.CntQty = numberAt(rs, "FQty");
        r.Found = true;
    }
    return r;
}

TicketCardSettlement SettleTicketCard(const TicketCardText& card, const TicketItemText& item)
{
    TicketCardSettlement s;
    // Counts and balance are read back from the snapshots' key=value texts and rounded to four
    // places.
    const Decimal counts = Decimal::fromText(item.Value(QStringLiteral("FCntQty"))).roundedTo(4);
    const Decimal balance = Decimal::fromText(card.Value(QStringLiteral("FMoney"))).roundedTo(4);
    if (card.CountFlag) {
        s.Summary = QStringLiteral("计次卡=") + counts.plainText();
        s.CountOpen = true;
    }
    if (card.AddFlag) {
        if (!s.Summary.isEmpty())
            s.Summary += QStringLiteral(", ");
        s.Summary += QStringLiteral("储值卡=") + balance.plainText();
        s.StoredOpen = true;
    }
    // Counting wins when the card counts and has counts left, otherwise stored value with a
    // positive balance: a card with both flags, 0 counts and 25.00 ticks Stored. With neither flag
    // the summary is empty and the refusal names the card as neither kind.
    if (card.CountFlag && counts.sign() > 0)
        s.tick = TicketCardSettlement::Tick::Count;
    else if (card.AddFlag && balance.sign() > 0)
        s.tick = TicketCardSettlement::Tick::Stored;
    else
        s.Refusal = s.Summary.isEmpty() ? QStringLiteral("此卡不是计次卡/储值卡，不能用于结算。")
                                        : QStringLiteral("此卡不能用于结算，请充值/充次。\r\n") + s.Summary;
    return s;
}

TicketBillFound FindTicketBill(db::Connection& conn, const QString& direction, const QString& period,
                               const QString& word, const QString& number, qint32 serial)
{
    TicketBillFound found;
    // A period of "*" searches every period above −1 with no parameter; any other text is taken as
    // its number.
    const bool all = period == u"*";
    const QString periodCond = all ? QStringLiteral(" > -1") : QStringLiteral(" = ?");
    db::Params periodParam;
    if (!all)
        periodParam << vb::Variant(qint64(vb::Val(period)));
    db::Recordset rs;
    qint32 key = serial;
    if (!direction.isEmpty()) {
        // TOP and NEXT take the smallest serial, other directions the largest; NEXT and PREV limit
        // it to beyond or before the given serial, so NEXT from 120 finds the smallest serial
        // above 120.
        const bool min = direction == u"TOP" || direction == u"NEXT";
        QString sql = QStringLiteral("SELECT ") + (min ? QStringLiteral("MIN") : QStringLiteral("MAX"))
                      + QStringLiteral("(FSerialNum) AS Min_SerialNum FROM ICFilmSales WHERE FPeriod") + periodCond;
        db::Params params = periodParam;
        if (direction == u"NEXT" || direction == u"PREV") {
            sql += direction == u"NEXT" ? QStringLiteral(" and FSerialNum > ?") : QStringLiteral(" and FSerialNum < ?");
            params << serial;
        }
        // A word limits the search to bills of that FGroup.
        if (!word.isEmpty()) {
            sql += QStringLiteral(" and FGroup = ?");
            params << word;
        }
        if (!rs.Open(sql, conn, params)) {
            found.Error = QStringLiteral("程序在执行OPTION操作时发生错误。\r\n") + rs.LastError().Description;
            return found;
        }
        if (rs.Eof())
            return found;
        const vb::Variant v = rs.Fields(0).Value();
        // An aggregate over no rows yields one Null value, which reads as key 0.
        key = v.isNull() || v.isEmpty() ? 0 : qint32(v.toLong());
        rs.Close();
    }
    // Columns are selected in TicketBillColumns order so the row's values line up with
    // TicketBillFromRow's indices.
    const QString columns = TicketBillColumns().join(QStringLiteral(", "));
    QString sql = QStringLiteral("Select ") + columns + QStringLiteral(" From ICFilmSales Where FPeriod") + periodCond;
    db::Params params = periodParam;
    // With a direction the bill is taken by the serial found; without one by word and number, and
    // serial is unused.
    if (!direction.isEmpty()) {
        sql += QStringLiteral(" and FSerialNum=?");
        params << key;
    } else {
        sql += QStringLiteral(" and FGroup=? and FNum=?");
        params << word << number;
    }
    if (!rs.Open(sql, conn, params)) {
        found.Error = QStringLiteral("程序在执行打开指定单号操作时发生错误。\r\n") + rs.LastError().Description;
        return found;
    }
    if (rs.Eof())
        return found;
    db::Params row;
    for (int i = 0; i < rs.FieldCount(); ++i)
        row << rs.Fields(i).Value();
    found.Row = row;
    return found;
}

std::optional<std::pair<qint32, qint32>> ProposeTicketBillNumber(const QString& word)
{
    qint32 serial = 0, number = 0;
    QString options;
    // Any non-empty text from GetBillNo counts as failure and gives no proposal.
    if (!GetBillNo(QString(), QStringLiteral("售票单"), word, serial, number, options).isEmpty())
        return std::nullopt;
    return std::make_pair(serial, number);
}

QList<QByteArray> TicketDisplayCommands(int digits, Currency amount, int lamp)
{
    const QByteArray text = PlainText(amount).toLatin1();
    // Four commands go out in this order; the second carries digits − length + 1, e.g. 8 digits
    // and "12.50" give 4.
    return {QByteArray(1, '\x18'), QByteArray("\x1b" "l") + QByteArray::number(digits - text.size() + 1),
            QByteArray("\x1b" "QA") + text + QByteArray(1, '\r'), QByteArray("\x1b" "s") + QByteArray::number(lamp)};
}

QString SendTicketDisplay(int port, const QString& settings, int digits, Currency amount, int lamp)
{
    return SendDisplayCommands(port, settings, TicketDisplayCommands(digits, amount, lamp));
}

TicketDisplaySettings TicketDisplaySettings::Read()
{
    TicketDisplaySettings s;
    // Any setting other than 启用 returns the defaults untouched.
    if (TicketSetting("FClientLED_Rule") != u"启用")
        return s;
    const QString port = TicketSetting("FClientLED_Port");
    // Only the port setting's last character is read, so "COM2" gives 2; a port outside 1 to 4
    // marks the settings Invalid, with the digits already read.
    s.Port = port.isEmpty() ? 0 : int(vb::Val(port.right(1)));
    s.Digits = int(vb::Val(TicketSetting("FClientLED_Bit")));
    if (s.Port <= 0 || s.Port > 4) {
        s.Invalid = true;
        return s;
    }
    // The settings are the baud as a whole number followed by ",N,8,1", e.g. 9600,N,8,1.
    s.Settings = QString::number(qint64(vb::Val(TicketSetting("FClientLED_Baud")))) + QStringLiteral(",N,8,1");
    return s;
}
