/*
 * Carries the member-card bill windows' logic without widgets. TakeCardBillKind fills a window's
 * state from the catalogue when it loads. ReadCardBillWords lists the bill type's words.
 * ReadCardForBill checks a card against the window's row of CardRules and fills the boxes that
 * CardBillDisplay lays out; both walk the same display table, so box i shows column i.
 * ReadCountGoods finds a goods item by code or bar code, and FindCardBill looks up a saved bill in
 * two queries. Database failures come back in the returned records and are not thrown.
 */
#include "cards/cardbill.h"

#include "bills/decimal.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

#include <cmath>

namespace {

// What each window reads of a card: the permission column, the words it guards, the verb of
// its refusals, and whether a deduction asks for the password here.
struct CardRule {
    const char* window;
    const char* permission;
    // When false, the permission is checked only for the words 充 and 减.
    bool everyWord;      // the permission is needed whatever the word
    const char* verb;    // 储值, 积分, 计次
    bool passwordOnDeduction;
};

// These three windows have a rule. ReadCardForBill refuses any other window with
// CardBillNameRefused once the card is found.
const CardRule CardRules[] = {
    {"FrmCardAdd", "FAddFlag", false, "储值", true},
    {"FrmCardMark", "FSumMarkFlag", true, "积分", true},
    // The count window asks for the password when the card pays, not when it is read.
    {"FrmCardCntAdd", "FCountFlag", true, "计次", false},
};

const CardRule* RuleOf(const QString& window)
{
    for (const CardRule& r : CardRules)
        if (window == QLatin1String(r.window))
            return &r;
    return nullptr;
}

// One box of a window's card display and the column of the view Card it shows.
struct DisplayColumn {
    // True for a txtCard box and false for a txtField box, as CardBillBox reads it.
    bool card;
    int index;
    const char* column;
    enum Kind { Text, Date, NullEmpty, Flag } kind;
};

// Order matters here: CardBillDisplay and ReadCardForBill walk the same array, so the i-th box is
// filled from the i-th column.
const DisplayColumn AddDisplay[] = {
    {false, 7, "FmaxMoney", DisplayColumn::NullEmpty}, {false, 12, "FMoney", DisplayColumn::Text},
    {true, 0, "FBeginDate", DisplayColumn::Date},      {true, 1, "FClientName", DisplayColumn::Text},
    {true, 2, "FEndDate", DisplayColumn::Date},        {true, 3, "FClientNo", DisplayColumn::Text},
    {true, 4, "FCardType", DisplayColumn::Text},
};
const DisplayColumn MarkDisplay[] = {
    {false, 12, "FSumMark", DisplayColumn::Text},      {true, 0, "FBeginDate", DisplayColumn::Date},
    {true, 1, "FClientName", DisplayColumn::Text},     {true, 2, "FEndDate", DisplayColumn::Date},
    {true, 3, "FClientNo", DisplayColumn::Text},       {true, 4, "FCardType", DisplayColumn::Text},
    {true, 5, "FTotalCount", DisplayColumn::Text},     {true, 6, "FTotalConsume", DisplayColumn::Text},
    {true, 7, "FCountFlag", DisplayColumn::Flag},      {true, 8, "FRebateFlag", DisplayColumn::Flag},
    {true, 9, "FDecFlag", DisplayColumn::Flag},        {true, 10, "FSumMarkFlag", DisplayColumn::Flag},
    {true, 11, "FConsumeAddFlag", DisplayColumn::Flag}, {true, 12, "FAddFlag", DisplayColumn::Flag},
};
// The card's password is never copied into a box: a payment from the card asks for it by
// the card number.
const DisplayColumn CntDisplay[] = {
    {true, 0, "FCardType", DisplayColumn::Text}, {true, 1, "FClientName", DisplayColumn::Text},
    {true, 2, "FEndDate", DisplayColumn::Date},  {true, 3, "FClientNo", DisplayColumn::Text},
    {true, 4, "FMoney", DisplayColumn::Text},    {true, 5, "FAddFlag", DisplayColumn::Flag},
};

// Copies a fixed array into a vector; N is deduced from the array's size.
template <std::size_t N>
std::vector<DisplayColumn> Columns(const DisplayColumn (&a)[N])
{
    return std::vector<DisplayColumn>(a, a + N);
}

// An unknown window gets an empty list, so it has no boxes and nothing is filled.
std::vector<DisplayColumn> DisplayOf(const QString& window)
{
    if (window == CardAddWindow)
        return Columns(AddDisplay);
    if (window == CardMarkWindow)
        return Columns(MarkDisplay);
    if (window == CardCntAddWindow)
        return Columns(CntDisplay);
    return {};
}

QString ColumnText(const db::Field& field, DisplayColumn::Kind kind)
{
    const vb::Variant v = field.Value();
    switch (kind) {
    case DisplayColumn::NullEmpty:
        // NullEmpty turns Null into empty text. Date turns Null or Empty into empty text and
        // otherwise writes only the date part as yyyy-MM-dd. Flag writes "True" or "False".
        return v.isNull() ? QString() : vb::CStr(v);
    case DisplayColumn::Date:
        if (v.isNull() || v.isEmpty())
            return QString();
        return vb::CDate(v).date().toString(QStringLiteral("yyyy-MM-dd"));
    case DisplayColumn::Flag:
        return NullToEmpty(field).toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case DisplayColumn::Text:
        break;
    }
    return vb::CStr(NullToEmpty(field));
}

} // namespace

QString TakeCardBillKind(const QString& window, BillParam& record, CardBillState& state)
{
    // All six texts are trimmed before the lookup, so blanks around BillName do not miss the
    // catalogue row.
    for (QString* text : {&record.Mode, &record.Group, &record.Num, &record.Period, &record.SerialNum,
                          &record.BillName})
        *text = vb::Trim(*text);
    record.Mode = record.Mode.toUpper();

    state.Window = window;
    // The lookup uses window and name together, because one bill name can belong to several card
    // windows.
    const BillKind* kind = BillKinds::Find(window, record.BillName);
    if (!kind)
        return CardBillNameRefused;
    state.Kind = *kind;
    state.BillType = kind->BillType;
    state.View = kind->View;
    state.Title = kind->Title;
    state.Direction = kind->Direction;
    // Kinds marked OpenerWord keep record.Group exactly as the opener gave it.
    if (!kind->OpenerWord)
        record.Group = kind->Word;
    return QString();
}

void NormaliseBrowseScope(BillParam& record)
{
    if (record.Period.isEmpty())
        record.Period = QStringLiteral("*");
    else if (record.Period != QStringLiteral("*"))
        record.Period = QString::number(static_cast<qint64>(std::trunc(vb::Val(record.Period))));
    // Without a word there is no bill number in the scope.
    if (record.Group.isEmpty())
        record.Num.clear();
}

int CardBillDirection(const QString& window, const QString& word, int current)
{
    // 增 gives +1 only in the points window; in the other windows it leaves `current` as it is.
    if (word == QStringLiteral("充") || (window == CardMarkWindow && word == QStringLiteral("增")))
        return 1;
    if (word == QStringLiteral("减"))
        return -1;
    return current;
}

CardBillWords ReadCardBillWords(db::Connection& conn, const QString& billType, bool groupEmpty)
{
    CardBillWords words;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From MMBillGroup Where FBillType= ? ORDER BY FOrder "), conn, {billType})) {
        words.Error = rs.LastError().Description;
        return words;
    }
    // Each row overwrites PrintSetup, so the last row in FOrder wins. DefaultIndex is likewise the
    // last FStartup row, and it stays −1 when groupEmpty is false or no row is marked.
    for (; !rs.Eof(); rs.MoveNext()) {
        words.PrintSetup = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FPrnSetup"))));
        words.Words << vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FGroup"))));
        if (groupEmpty && NullToEmpty(rs.Fields(QStringLiteral("FStartup"))).toBool())
            words.DefaultIndex = static_cast<int>(words.Words.size()) - 1;
    }
    return words;
}

std::vector<CardBillBox> CardBillDisplay(const QString& window)
{
    std::vector<CardBillBox> boxes;
    for (const DisplayColumn& c : DisplayOf(window))
        boxes.push_back({c.card, c.index, QString()});
    return boxes;
}

CardBillCard ReadCardForBill(db::Connection& conn, const QString& window, const QString& number,
                             const QString& word)
{
    CardBillCard card;
    // The display is filled with empty texts first, so every return, refusals included, carries
    // the window's boxes.
    card.Display = CardBillDisplay(window);
    const QString trimmed = vb::Trim(number);
    if (trimmed.isEmpty())
        return card;

    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From Card WHERE FCardNo=?"), conn, {trimmed})) {
        card.Error = rs.LastError();
        return card;
    }
    if (rs.Eof()) {
        card.Refusal = QStringLiteral("此卡没有初始化！");
        return card;
    }
    // The window's rule is looked up only after the card has been found.
    const CardRule* rule = RuleOf(window);
    if (!rule) {
        card.Refusal = CardBillNameRefused;
        return card;
    }
    const QString verb = QString::fromUtf8(rule->verb);
    const bool permitted = NullToEmpty(rs.Fields(QString::fromUtf8(rule->permission))).toBool();
    // In the stored-value window the permission matters only for 充 and 减; the points and count
    // windows need it for every word.
    const bool guardedWord = rule->everyWord || word == QStringLiteral("充") || word == QStringLiteral("减");
    if (!permitted && guardedWord) {
        card.Refusal = QStringLiteral("此卡类型为：‘") + vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCardType"))))
                       + QStringLiteral("’被设置为不能") + verb + QStringLiteral("！");
        return card;
    }
    const QString state = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCardState"))));
    // Only the state 使用 passes; a Null state reads as empty text and is refused.
    if (state != QStringLiteral("使用")) {
        card.Refusal = QStringLiteral("此卡现在的状态为“") + state + QStringLiteral("”，不能进行") + verb
                       + QStringLiteral("！");
        return card;
    }
    const vb::Variant passwordRule = GetAisSet(QStringLiteral("FCardPwdRule"));
    // The password is asked only when the window's rule asks for it, the word is 减, and
    // FCardPwdRule is not Null and reads exactly "启用".
    card.AskPassword = rule->passwordOnDeduction && word == QStringLiteral("减") && !passwordRule.isNull()
                       && vb::CStr(passwordRule) == QStringLiteral("启用");

    const std::vector<DisplayColumn> columns = DisplayOf(window);
    // The columns and the Display boxes come from the same table, so their indexes line up.
    for (std::size_t i = 0; i < columns.size(); ++i)
        card.Display[i].Text = ColumnText(rs.Fields(QString::fromUtf8(columns[i].column)), columns[i].kind);
    return card;
}

CountGoods ReadCountGoods(db::Connection& conn, const QString& code)
{
    CountGoods goods;
    const QString trimmed = vb::Trim(code);
    // By goods code, by the item's own bar code, then by any further bar code of the item.
    const char* const conditions[] = {
        "FIncode = ?",
        "FBarCode = ?",
        "FIncode IN (SELECT FIncode FROM ICGoods_BarCode WHERE FBarCode = ?)",
    };
    // The conditions are tried in order and the first match is returned. A failed query stops the
    // search with Error; no match anywhere leaves Found false with no error.
    for (const char* condition : conditions) {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM Goods_Stock WHERE ") + QLatin1String(condition), conn, {trimmed})) {
            goods.Error = rs.LastError();
            return goods;
        }
        if (!rs.Eof()) {
            goods.Found = true;
            goods.Code = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FIncode"))));
            goods.Name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName"))));
            goods.Price = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FSnprc"))));
            return goods;
        }
    }
    return goods;
}

CardBillFound FindCardBill(db::Connection& conn, const QString& view, const QString& option, const QString& period,
                           QString& word, QString& number, qint32& serial)
{
    CardBillFound found;
    QString move = vb::Trim(option).toUpper();
    word = vb::Trim(word);
    // The number is normalised through Decimal: "007" becomes "7" and an empty number becomes "0".
    number = bills::Decimal::fromText(number).plainText();
    if (move.isEmpty() && word.isEmpty())
        move = QStringLiteral("TOP");

    // The scope: every period (FPeriod > -1) or one; every word or one.
    QString scope = QStringLiteral(" WHERE FPeriod");
    db::Params scopeParams;
    // "*" covers every period with FPeriod > -1. Otherwise the period's leading whole number is
    // bound as a parameter.
    if (period == QStringLiteral("*")) {
        scope += QStringLiteral(" > -1");
    } else {
        scope += QStringLiteral(" = ?");
        scopeParams << qint64(std::trunc(vb::Val(period)));
    }

    db::Recordset rs;
    // The first step finds a serial. TOP and NEXT take MIN and every other option takes MAX; NEXT
    // adds "> serial" and PREV adds "< serial", each within the scope and the word.
    if (!move.isEmpty()) {
        // StepMessage names the step in progress, so an Error comes back with the step that
        // failed. It is cleared once the second query has opened.
        found.StepMessage = QStringLiteral("程序在执行OPTION操作时发生错误。");
        const bool lowest = move == QStringLiteral("TOP") || move == QStringLiteral("NEXT");
        QString sql = QStringLiteral("SELECT %1(FSerialNum) AS Min_SerialNum FROM ")
                          .arg(lowest ? QStringLiteral("MIN") : QStringLiteral("MAX"))
                      + view + scope;
        db::Params params = scopeParams;
        if (move == QStringLiteral("NEXT") || move == QStringLiteral("PREV")) {
            sql += move == QStringLiteral("NEXT") ? QStringLiteral(" and FSerialNum > ?") : QStringLiteral(" and FSerialNum < ?");
            params << serial;
        }
        if (!word.isEmpty()) {
            sql += QStringLiteral(" and FGroup = ?");
            params << word;
        }
        if (!rs.Open(sql, conn, params)) {
            found.Error = rs.LastError().Description;
            return found;
        }
        const vb::Variant least = rs.Fields(0).Value();
        rs.Close();
        // A Null result means no bill in that direction: Found stays false, with no Error, and
        // `serial` is left unchanged.
        if (least.isNull())
            return found;
        serial = qint32(least.toLong());
    }

    found.StepMessage = QStringLiteral("程序在执行打开指定单号操作时发生错误。");
    QString sql = QStringLiteral("SELECT * FROM ") + view + scope;
    db::Params params = scopeParams;
    if (!move.isEmpty()) {
        sql += QStringLiteral(" and FSerialNum = ?");
        params << serial;
    } else {
        // This branch is reached only with a word, because an empty option together with an empty
        // word was turned into TOP.
        sql += QStringLiteral(" and FGroup = ? and FNum = ?");
        params << word << number;
    }
    if (!rs.Open(sql, conn, params)) {
        found.Error = rs.LastError().Description;
        return found;
    }
    found.StepMessage.clear();
    if (rs.Eof())
        return found;
    found.Found = true;
    // Column names are stored upper-case, so Value finds a column whatever case the caller uses.
    for (const QString& name : rs.FieldNames())
        found.Values.insert(name.toUpper(), rs.Fields(name).Value());
    found.Serial = qint32(found.Value(QStringLiteral("FSerialNum")).toLong());
    return found;
}
