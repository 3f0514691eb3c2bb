/*
 * Fills and checks the boxes of the card sale and renewal bill, all held as texts in a
 * CardSendState that every function here changes in place. ValidateCardSendBox dispatches on the
 * box the operator left. For a card number it calls LoadCard, which may refill the card type
 * through SelectCardType and LookupCardType, and then LookupMember for the member boxes. Database
 * errors come back in CardSendLookup and only the validator reports them, through CardSendPrompts.
 * Dates are normalised to yyyy-MM-dd and amounts through bills::Decimal.
 */
#include "cards/cardsend.h"

#include "bills/decimal.h"
#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

using namespace cardsend;

namespace {

// Card states compared with the FCardState column: pending sale and in use.
const QString SendPending = QStringLiteral("待售");
const QString SendInUse = QStringLiteral("使用");

QString SendText(db::Recordset& rs, const char* column)
{
    return vb::CStr(NullToEmpty(rs.Fields(QString::fromUtf8(column))));
}

// A stored date as the boxes show it.
QString SendDateText(const vb::Variant& v)
{
    // Null or Empty gives "". A value that is no date is shown as its own text. Only a real date
    // is reformatted, with its time dropped.
    if (v.isNull() || v.isEmpty())
        return QString();
    if (!vb::IsDate(v))
        return vb::CStr(v);
    return vb::CDate(v).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString SendDateColumn(db::Recordset& rs, const char* column)
{
    return SendDateText(rs.Value(QString::fromUtf8(column)));
}

// These nine boxes are the ones SendFillMember writes, so emptying them undoes a fill.
const int SendMemberBoxes[] = {ClientNo, MemberName, Birthday, Sex, Tel, Mt, Member, SFZ, Introducer};

void SendEmptyMember(CardSendState& s)
{
    for (int box : SendMemberBoxes)
        s[box].clear();
    // All 41 entries are cleared, including those SendFillMember never writes.
    for (QString& d : s.MemberDetails)
        d.clear();
}

void SendFillMember(CardSendState& s, db::Recordset& rs)
{
    s[ClientNo] = SendText(rs, "FClientNo");
    s[MemberName] = SendText(rs, "FClientName");
    s[Birthday] = SendDateColumn(rs, "FBirthday");
    s[Sex] = SendText(rs, "FSex");
    s[Tel] = SendText(rs, "FTel");
    s[Mt] = SendText(rs, "FMt");
    s[Member] = SendText(rs, "FMember");
    s[SFZ] = SendText(rs, "FSFZ");
    s[Introducer] = SendText(rs, "FIntroducerNo");
    // Position i lands in MemberDetails[5 + i]. FFax goes to 10, FManager to 11, FType to 12,
    // FOpenDate to 16, FAddress to 17, FJZFlag to 21, FNote to 22 and FDATAS to 23. These are the
    // indexes SaveCardSendBill reads back for the member row.
    const char* const details[] = {"FFlag",      "FClientNo",  "FClientName", "FTel",     "FMt",
                                   "FFax",       "FManager",   "FType",       "FSex",     "FBirthday",
                                   "FLevelName", "FOpenDate",  "FAddress",    "FMember",  "FTotalCount",
                                   "FTotalConsume", "FJZFlag", "FNote",       "FDATAS"};
    // 19 is the length of the column list above.
    for (int i = 0; i < 19; ++i) {
        const QString column = QString::fromUtf8(details[i]);
        QString& d = s.MemberDetails[static_cast<std::size_t>(5 + i)];
        // FJZFlag becomes "Yes" or "". SaveCardSendBill turns it back into SqlTrue only when its
        // upper case is "YES".
        if (column == QStringLiteral("FJZFlag"))
            d = NullToEmpty(rs.Fields(column)).toBool() ? QStringLiteral("Yes") : QString();
        else if (column == QStringLiteral("FBirthday") || column == QStringLiteral("FOpenDate"))
            d = SendDateText(rs.Value(column));
        else
            d = vb::CStr(NullToEmpty(rs.Fields(column)));
    }
}

// Clears price, cash, on-account and stored value, and writes "0" into all six flag holders
// through SetChecked.
void SendEmptyTypeValues(CardSendState& s)
{
    s[Snprc].clear();
    s[Gathering].clear();
    s.Text1.clear();
    s[Money].clear();
    for (int i = 0; i < 6; ++i)
        s.SetChecked(i, false);
}

bool SendIsDate(const QString& text)
{
    return vb::IsDate(vb::Variant(text));
}

// Callers run SendIsDate first, so the conversion here is only reached for a valid date.
QString SendDateBoxText(const QString& text)
{
    return vb::CDate(vb::Variant(text)).date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Only the two bill names have a kind; any other name gives nullopt.
std::optional<CardSendKind> CardSendKindOf(const QString& billName)
{
    if (billName == CardSendSaleName)
        return CardSendKind{billName, QStringLiteral("KXS"), QStringLiteral("会员卡销售"), QStringLiteral("会员卡销售单"),
                            QStringLiteral("销")};
    if (billName == CardSendRenewName)
        return CardSendKind{billName, QStringLiteral("KXF"), QStringLiteral("会员卡续费"), QStringLiteral("会员卡续费单"),
                            QStringLiteral("续费")};
    return std::nullopt;
}

// check must be 0..5. It maps the check box index to its holder box; check 3, for example, gives
// DecFlag (box 32).
int CardSendFlagHolder(int check)
{
    static const int holders[6] = {AddFlag, SumMarkFlag, RebateFlag, DecFlag, CountFlag, ConsumeAddFlag};
    return holders[check];
}

QString CardSendFlagColumn(int check)
{
    // Same order as the holders above, so index i names the holder and the card-type column of the
    // same flag.
    static const char* const columns[6] = {"FAddFlag", "FSumMarkFlag", "FRebateFlag",
                                           "FDecFlag", "FCountFlag",   "FConsumeAddFlag"};
    return QString::fromUtf8(columns[check]);
}

QString CardSendAmountText(const QString& text, int decimals)
{
    return bills::Decimal::fromText(text).withPlaces(decimals).text();
}

QString CardSendMoneyText(const QString& text)
{
    return CardSendAmountText(text, 2);
}

QString CardSendOnAccount(const QString& price, const QString& cash)
{
    // The difference is taken to 4 places first, so only an exact zero there gives "". Price "100"
    // and cash "100" give "". Price "100" and cash "60" give "40.00".
    const bills::Decimal owed = (bills::Decimal::fromText(price) - bills::Decimal::fromText(cash)).withPlaces(4);
    return owed.isZero() ? QString() : owed.withPlaces(2).text();
}

CardSendLookup LoadCard(db::Connection& conn, CardSendState& s, const QString& number, const QString& mode,
                        QString& owner, bool update)
{
    CardSendLookup result;
    // The same test as CardSendState::Entering, but applied to the mode argument. This lets the
    // introducer check pass browse mode without touching the bill's own mode.
    const bool entering = mode == CardSendModeAdd || mode == QStringLiteral("修改");
    bool empty = true;   // whether the card's data are emptied at the end
    db::Recordset rs;
    const QString cardNo = vb::Trim(number);
    // An empty trimmed number skips the read. Code stays "" and empty stays true, so with update
    // the card data are cleared.
    if (!cardNo.isEmpty()) {
        if (!rs.Open(QStringLiteral("SELECT * FROM Card WHERE FCardNo = ?"), conn, {cardNo})) {
            result.Error = rs.LastError();
            return result;
        }
        if (rs.Eof()) {
            // No card row gives NoInit, and the data are emptied.
            result.Code = CardCodeNoInit;
        } else {
            const QString state = SendText(rs, "FCardState");
            const QString typeNo = SendText(rs, "FCardTypeNo");
            // Only with update are the card boxes written. The introducer check and the save's
            // probe pass false and leave the bill untouched.
            if (update) {
                s.Card[0] = SendDateColumn(rs, "FBeginDate");
                s.Card[1] = SendDateColumn(rs, "FEndDate");
                s.Card[2] = state;
                s.Card[3] = SendText(rs, "FCardType");
            }
            // The card password never comes into the bill: the boxes for it stay empty.
            if (s.Sale()) {
                // SelectCardType fills the price and stored value from the type first. The card's
                // own FInitMoney and FSnprc are read afterwards, so they overwrite the type's
                // defaults.
                if (update && entering) {
                    s.Text1.clear();
                    s[CardTypeNo] = typeNo;
                    SelectCardType(conn, s, typeNo);
                    s[Money] = SendText(rs, "FInitMoney");
                    s[Snprc] = SendText(rs, "FSnprc");
                    s[Gathering] = s[Snprc];
                }
                // A pending card answers Init and keeps its data. Any other state counts as sold:
                // the code is Send followed by the holder's name, and the data are emptied unless
                // browsing.
                if (state == SendPending) {
                    result.Code = CardCodeInit;
                    empty = false;
                } else {
                    result.Code = CardCodeSend + SendText(rs, "FClientName");
                    empty = mode != CardSendModeBrowse;
                }
            } else if (s.Renewal()) {
                if (update && entering) {
                    s.BeginDate0 = SendDateColumn(rs, "FBeginDate");
                    s.EndDate0 = SendDateColumn(rs, "FEndDate");
                    s[BeginDate] = s.BeginDate0;
                    s[EndDate] = s.EndDate0;
                    s[CardTypeNo] = typeNo;
                    SelectCardType(conn, s, typeNo);
                    s[Note] = SendText(rs, "FCardNote");
                }
                // In a renewal owner is set whatever the state; ValidateCardSendBox clears it when
                // it refuses the card.
                owner = SendText(rs, "FClientNo");
                if (state == SendInUse) {
                    result.Code = CardCodeSend + SendText(rs, "FClientName");
                    // A card with an owner fixes the member box, and one without frees it. This is
                    // decided only while updating.
                    if (update)
                        s.MemberBoxFixed = !owner.isEmpty();
                    empty = false;
                } else {
                    // A card that is not in use answers Init when pending and NotUsed otherwise,
                    // and its data are emptied.
                    result.Code = state == SendPending ? CardCodeInit : CardCodeNotUsed;
                }
            }
        }
    }
    // The card number boxes are not among the boxes cleared here, so the operator's typed number
    // survives.
    if (empty && update) {
        for (QString& c : s.Card)
            c.clear();
        if (entering && (s.Sale() || s.Renewal())) {
            for (int box : {Snprc, Money, Gathering, Password, PasswordAgain, CardTypeNo})
                s[box].clear();
            s.Text1.clear();
            // -1 leaves the card type list without a selection.
            s.CardTypeIndex = -1;
            if (s.Renewal()) {
                for (int box : {BeginDate, EndDate, Note})
                    s[box].clear();
                s.BeginDate0.clear();
                s.EndDate0.clear();
            }
        }
    }
    return result;
}

CardSendLookup LookupMember(db::Connection& conn, CardSendState& s, const QString& mode, const QString& column,
                            const QString& value)
{
    CardSendLookup result;
    // CHECK only reports existence and never touches the state. An empty value is still queried in
    // CHECK mode.
    const bool check = mode == QStringLiteral("CHECK");
    const QString wanted = vb::Trim(value);
    // Outside CHECK, an empty value counts as found and empties the member, so callers treat it as
    // no new member.
    if (!check && wanted.isEmpty()) {
        result.Found = true;
        SendEmptyMember(s);
        return result;
    }
    db::Recordset rs;
    // The column is the window's own name, never typed by the operator.
    if (!rs.Open(QStringLiteral("SELECT * FROM Client WHERE ") + column + QStringLiteral(" = ?"), conn, {wanted})) {
        result.Error = rs.LastError();
        return result;
    }
    // Found is set before the CHECK return, so CHECK answers existence without filling anything.
    result.Found = !rs.Eof();
    if (check)
        return result;
    if (result.Found)
        SendFillMember(s, rs);
    else
        SendEmptyMember(s);
    return result;
}

void CountCardRange(CardSendState& s, const CardNumberRules& rules)
{
    const QString begin = s[CardNo];
    const QString end = s[EndCardNo];
    // If either end is empty the count is "0" and the numbering rules are not consulted.
    if (begin.isEmpty() || end.isEmpty()) {
        s[Count] = QStringLiteral("0");
        return;
    }
    s[Count] = QString::number(CardRangeCount(vb::Trim(begin), vb::Trim(end), rules));
}

CardSendLookup LookupCardType(db::Connection& conn, CardSendState& s, const QString& typeNo)
{
    CardSendLookup result;
    const QString wanted = vb::Trim(typeNo);
    QString property;
    // An empty type number counts as found and clears the type values.
    if (wanted.isEmpty()) {
        result.Found = true;
        SendEmptyTypeValues(s);
        return result;
    }
    db::Recordset rs;
    // A failed read and a missing type both clear the type values, so the bill never keeps an
    // earlier type's price.
    if (!rs.Open(QStringLiteral("SELECT * FROM MMCardType WHERE FCardTypeNo = ?"), conn, {wanted})) {
        result.Error = rs.LastError();
        SendEmptyTypeValues(s);
        return result;
    }
    if (rs.Eof()) {
        result.Message = QStringLiteral("没有此类型！");
        SendEmptyTypeValues(s);
        return result;
    }
    result.Found = true;
    // Each amount is read as Currency after NullToEmpty and written as plain text.
    const auto amount = [&rs](const char* column) {
        return bills::Decimal::fromMoney(vb::CCur(NullToEmpty(rs.Fields(QString::fromUtf8(column))))).plainText();
    };
    s[Snprc] = amount("FSnprc");
    // Cash starts as the full price, and the on-account figure is cleared.
    s[Gathering] = s[Snprc];
    s.Text1.clear();
    // The stored value comes from the type only in a sale; a renewal keeps its Money box.
    if (s.Sale())
        s[Money] = amount("FInitMoney");
    for (int i = 0; i < 6; ++i)
        s.SetChecked(i, NullToEmpty(rs.Fields(CardSendFlagColumn(i))).toBool());
    property = SendText(rs, "FCardProperty");
    // The card property decides which check boxes stay open. One property opens all six. The other
    // two each open only one box: check 3 (DecFlag) for the first and check 4 (CountFlag) for the
    // second. Any other property leaves FlagEnabled as it was.
    if (property == QStringLiteral("会员卡")) {
        s.FlagEnabled.fill(true);
    } else if (property == QStringLiteral("代币卡") || property == QStringLiteral("计次卡")) {
        const int keep = property == QStringLiteral("代币卡") ? 3 : 4;
        for (int i = 0; i < 6; ++i)
            s.FlagEnabled[static_cast<std::size_t>(i)] = i == keep;
    }
    return result;
}

CardSendLookup SelectCardType(db::Connection& conn, CardSendState& s, const QString& typeNo)
{
    // Compares the trimmed first three characters of each item with the trimmed number, and the
    // first match wins. With no match, the selection is kept and the result is an empty lookup:
    // not found, no error.
    for (int i = 0; i < s.CardTypes.size(); ++i) {
        if (vb::Trim(s.CardTypes[i].left(3)) == vb::Trim(typeNo)) {
            s.CardTypeIndex = i;
            s[CardTypeNo] = vb::Trim(s.CardTypes[i].left(3));
            return LookupCardType(conn, s, s[CardTypeNo]);
        }
    }
    return CardSendLookup{};
}

bool ValidateCardSendBox(db::Connection& conn, CardSendState& s, int box, const CardNumberRules& rules,
                         int amountDecimals, const CardSendPrompts& prompts)
{
    // text refers into the state, so every assignment to it rewrites the box itself.
    QString& text = s[box];
    switch (box) {
    case AddDate: {
        if (SendIsDate(text)) {
            const QDate date = vb::CDate(vb::Variant(text)).date();
            if (date >= QDate(1753, 1, 1) && date <= QDate(9999, 12, 31)) {
                text = date.toString(QStringLiteral("yyyy-MM-dd"));
                return true;
            }
            prompts.Inform(QStringLiteral("单据日期超出范围（1753-01-01 至 9999-12-31）。"));
        } else {
            prompts.Inform(QStringLiteral("输入单据日期无效。"));
        }
        // An invalid date and an out-of-range date both put today's date in the box and refuse it.
        text = vb::Date().date().toString(QStringLiteral("yyyy-MM-dd"));
        return false;
    }
    case CardNo: {
        // The number is padded to rules.CardLen before the lookup, so the stored and the typed
        // forms agree.
        text = CardNumberPadded(text, rules.CardLen);
        QString owner;
        const CardSendLookup card = LoadCard(conn, s, text, s.BillMode, owner, true);
        if (card.Error.IsError()) {
            prompts.Error(QStringLiteral("读取会员卡资料失败！"), card.Error);
            return false;
        }
        QString refusal;
        // Send and Init are tested with startsWith because the holder's name follows Send. A sale
        // refuses sold or uninitialised cards. A renewal refuses pending, uninitialised or unused
        // ones.
        if (s.Sale()) {
            if (card.Code.startsWith(CardCodeSend))
                refusal = QStringLiteral("此卡已经销售！");
            else if (card.Code.contains(CardCodeNoInit))
                refusal = QStringLiteral("此卡没有初始化！");
        } else if (s.Renewal()) {
            if (card.Code.startsWith(CardCodeInit))
                refusal = QStringLiteral("此卡没有销售！");
            else if (card.Code.contains(CardCodeNoInit))
                refusal = QStringLiteral("此卡没有初始化！");
            else if (card.Code.contains(CardCodeNotUsed))
                refusal = QStringLiteral("此卡不能［使用］。");
        }
        if (!refusal.isEmpty()) {
            prompts.Inform(refusal);
            // A refused number is cleared. In a renewal the owner is cleared too, so the member
            // lookup below empties the member boxes.
            text.clear();
            if (s.Renewal())
                owner.clear();
        }
        // The end number follows the start number, so a single card is the default range; the
        // count is recomputed at the end.
        s[EndCardNo] = text;
        if (s.Sale()) {
            // The member boxes are emptied first, then the card number itself is checked as a
            // member number. If card 000123 has no client 000123, ClientNo becomes 000123 and
            // NewMember becomes true. If such a member exists, ClientNo is cleared.
            LookupMember(conn, s, QString(), QStringLiteral("FClientNo"), QString());
            s.NewMember = false;
            const CardSendLookup member = LookupMember(conn, s, QStringLiteral("CHECK"), QStringLiteral("FClientNo"),
                                                       vb::Trim(text));
            if (member.Error.IsError())
                prompts.Error(QString(), member.Error);
            if (member.Found) {
                s[ClientNo].clear();
            } else {
                s[ClientNo] = vb::Trim(text);
                s.NewMember = !vb::Trim(text).isEmpty();
            }
            s.NewMemberShown = s.NewMember;
        } else if (s.Renewal()) {
            // The owner's record is loaded. If the card has an owner but the member row is gone,
            // the card data are emptied through LoadCard with an empty number, the operator is
            // told, and NewMember keeps its value.
            const CardSendLookup member = LookupMember(conn, s, QString(), QStringLiteral("FClientNo"), owner);
            if (member.Error.IsError())
                prompts.Error(QString(), member.Error);
            if (owner.isEmpty() || member.Found) {
                s.NewMember = false;
            } else {
                QString none;
                LoadCard(conn, s, QString(), s.BillMode, none, true);
                prompts.Inform(QStringLiteral("会员不存在！"));
            }
        }
        CountCardRange(s, rules);
        // Only a card refusal rejects the box; the member lookup's outcome never does.
        return refusal.isEmpty();
    }
    case EndCardNo: {
        text = CardNumberPadded(text, rules.CardLen);
        // vb::Val compares numerically, so padding does not matter. A refused end number stays in
        // its box, and the count is not recomputed.
        if (vb::Val(text) < vb::Val(s[CardNo])) {
            prompts.Inform(QStringLiteral("结束卡号不能小于开始卡号！"));
            return false;
        }
        CountCardRange(s, rules);
        return true;
    }
    case Introducer: {
        text = CardNumberPadded(text, rules.CardLen);
        QString owner;
        // Browse mode without update leaves the bill's card data alone. Only pending and
        // uninitialised cards are refused; a card in any other state is accepted as introducer.
        const CardSendLookup card = LoadCard(conn, s, text, CardSendModeBrowse, owner, false);
        if (card.Error.IsError()) {
            prompts.Error(QStringLiteral("读取会员卡资料失败！"), card.Error);
            return false;
        }
        QString refusal;
        if (card.Code.startsWith(CardCodeInit))
            refusal = QStringLiteral("此卡没有销售！");
        else if (card.Code.contains(CardCodeNoInit))
            refusal = QStringLiteral("此卡没有初始化！");
        if (refusal.isEmpty())
            return true;
        prompts.Inform(refusal);
        text.clear();
        return false;
    }
    case ClientNo: {
        const QString typed = vb::Trim(text);
        const CardSendLookup member = LookupMember(conn, s, QString(), QStringLiteral("FClientNo"), typed);
        if (member.Error.IsError())
            prompts.Error(QString(), member.Error);
        // LookupMember has already filled or emptied the member boxes. A typed number with no
        // member keeps the number and marks a new member.
        if (member.Found || typed.isEmpty()) {
            s.NewMember = false;
        } else {
            s[ClientNo] = typed;
            s.NewMember = true;
        }
        s.NewMemberShown = s.NewMember;
        return true;
    }
    case SFZ: {
        // An empty ID-card number names nobody: it is not looked up.
        if (!s.NewMember || vb::Trim(text).isEmpty())
            return true;
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM Client WHERE FSFZ = ?"), conn, {vb::Trim(text)})) {
            prompts.Error(QStringLiteral("进行身份证检测失败。"), rs.LastError());
            // A failed check still accepts the box.
            return true;
        }
        if (rs.Eof())
            return true;
        const QString existing = SendText(rs, "FClientNo");
        rs.Close();
        // On Yes, the existing member is loaded in place of the new one. If that member is not
        // found after all, ClientNo is cleared and the member stays new. On No, the member boxes
        // are emptied.
        if (prompts.Ask(QStringLiteral("指定的会员已经存在，是否继续？"))) {
            const CardSendLookup member = LookupMember(conn, s, QString(), QStringLiteral("FClientNo"), existing);
            if (member.Error.IsError())
                prompts.Error(QString(), member.Error);
            if (member.Found) {
                s.NewMember = false;
            } else {
                s[ClientNo].clear();
                s.NewMember = true;
            }
            s.NewMemberShown = s.NewMember;
        } else {
            LookupMember(conn, s, QString(), QStringLiteral("FClientNo"), QString());
        }
        return true;
    }
    case Money:
        text = CardSendAmountText(text, amountDecimals);
        return true;
    case Snprc:
        text = CardSendAmountText(text, amountDecimals);
        // A new price resets cash to the full price and clears the on-account figure.
        s[Gathering] = text;
        s.Text1.clear();
        return true;
    case Gathering: {
        text = CardSendAmountText(text, amountDecimals);
        // On-account is computed from the formatted cash. The box is then shown with 2 places, or
        // left empty when zero. Price 100 with cash "30" gives Text1 "70.00" and box "30.00". Cash
        // "0" gives Text1 "100.00" and an empty box.
        s.Text1 = CardSendOnAccount(s[Snprc], text);
        const QString money = CardSendMoneyText(text);
        text = bills::Decimal::fromText(money).isZero() ? QString() : money;
        return true;
    }
    case PasswordAgain:
        // The texts are compared exactly, without trimming.
        if (text == s[Password])
            return true;
        prompts.Inform(QStringLiteral("密码确认错误！"));
        text.clear();
        return false;
    case Birthday:
        // A blank birthday is allowed; whitespace is cleared.
        if (vb::Trim(text).isEmpty()) {
            text.clear();
            return true;
        }
        if (SendIsDate(text)) {
            text = SendDateBoxText(text);
            return true;
        }
        prompts.Inform(QStringLiteral("输入出生日期无效。"));
        text.clear();
        return false;
    case BeginDate:
    case EndDate:
        if (text.isEmpty())
            return true;
        if (SendIsDate(text)) {
            text = SendDateBoxText(text);
            return true;
        }
        prompts.Inform(QStringLiteral("输入单据日期无效。"));
        text.clear();
        return false;
    // Any other box is accepted unchanged.
    default:
        return true;
    }
}
