/*
 * Implements the sale window's look-ups: an item or a card's count item by code, and a workstation
 * or employee row by one column. GoodsLookupContext is filled from the account set by
 * ReadSettings, and the card values are set by the caller. GoodsLookupView picks the view from
 * that context, and LookupGoods fills arrays indexed like the editor's boxes. Database errors and
 * Null required columns come back as an Error status or a description, never as an exception.
 */
#include "sale/salelookup.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"

namespace {

QString text(db::Recordset& rs, const char* column)
{
    // A Null column reads as an empty string.
    return vb::CStr(NullToEmpty(rs.Fields(QString::fromLatin1(column))));
}

// A column that must hold a value: a Null fails the look-up.
QString required(db::Recordset& rs, const char* column)
{
    const vb::Variant v = rs.Fields(QString::fromLatin1(column)).Value();
    // Error 94 propagates to LookupGoods, which catches it and reports the whole look-up as Error.
    if (v.isNull())
        throw vb::VbError(94);
    return vb::CStr(v);
}

bool isTrue(const QString& flag)
{
    // Case-insensitive, so "True" and "true" both count.
    return flag.toUpper() == u"TRUE";
}

} // namespace

void GoodsLookupContext::ReadSettings()
{
    // Each setting is read with the 处理NULL=T option. DecimalSnprc is then passed through Val.
    SnprcType = vb::CStr(GetAisSet(QStringLiteral("FSnprcType"), QStringLiteral("处理NULL=T")));
    RebateRule = vb::CStr(GetAisSet(QStringLiteral("FRebateRule"), QStringLiteral("处理NULL=T")));
    MarkRule = vb::CStr(GetAisSet(QStringLiteral("FMarkRule"), QStringLiteral("处理NULL=T")));
    SnprcCardFlag = vb::CStr(GetAisSet(QStringLiteral("FSnprcCardFlag"), QStringLiteral("处理NULL=T")));
    DecimalSnprc = int(vb::Val(GetAisSet(QStringLiteral("FDecimalSnprc"), QStringLiteral("处理NULL=T"))));
}

QString GoodsLookupView(const GoodsLookupContext& c)
{
    // "折扣" matches both 折扣 and 变价+折扣. Either active discounts or auto-computed points on an
    // entered card that earns points selects Goods_Mark. Otherwise the look-up uses Goods_Stock.
    const bool discounts = c.RebateRule != u"不折扣" && c.SnprcType.contains(u"折扣");
    const bool points = isTrue(c.CardPointsFlag) && c.CardEntered && c.MarkRule == u"自动计算";
    return discounts || points ? QStringLiteral("Goods_Mark") : QStringLiteral("Goods_Stock");
}

GoodsLookupResult LookupGoods(db::Connection& conn, const QString& code, const QString& mark,
                              const QString& cardNo, const GoodsLookupContext& c)
{
    GoodsLookupResult r;
    const QString key = code.trimmed();
    // A blank code (whitespace only, once trimmed) never reaches the database. Like NotFound, it
    // sets Detail[2] to "1".
    if (key.isEmpty()) {
        r.status = GoodsLookupResult::Status::Empty;
        r.Detail[2] = QStringLiteral("1");
        return r;
    }
    const bool count = mark == u"计次";
    db::Recordset rs;
    bool found = false;
    auto fail = [&r](const QString& description) {
        r.status = GoodsLookupResult::Status::Error;
        r.Error = description;
        return r;
    };
    if (count) {
        // A count item must belong to the given card: both the code and the card number must
        // match.
        if (!rs.Open(QStringLiteral("Select * From CardCnt WHERE FIncode=? AND FCardNo=?"), conn,
                     {vb::Variant(key), vb::Variant(cardNo)}))
            return fail(rs.LastError().Description);
    } else {
        const QString view = GoodsLookupView(c);
        // Tries the code, then the mnemonic, then the bar code. The first column with a row wins
        // and the recordset stays open on that row. Each miss closes the recordset before the next
        // column is tried.
        for (const char* column : {"FIncode", "FZjCode", "FBarCode"}) {
            if (!rs.Open(QStringLiteral("Select * From ") + view + QStringLiteral(" WHERE ") + QLatin1String(column)
                             + QStringLiteral("=?"),
                         conn, {vb::Variant(key)}))
                return fail(rs.LastError().Description);
            if (!rs.Eof()) {
                found = true;
                break;
            }
            rs.Close();
        }
    }
    // The count branch leaves found unset in the loop, so it is taken from the recordset here.
    if (count)
        found = !rs.Eof();
    if (!found) {
        r.status = GoodsLookupResult::Status::NotFound;
        r.Detail[2] = QStringLiteral("1");
        return r;
    }
    try {
        r.Goods[0] = text(rs, "FName");
        r.Goods[1] = text(rs, "FUnit");
        r.Goods[2] = text(rs, "FFlag");
        r.Goods[3] = text(rs, "FCostOpt");
        r.Goods[4] = text(rs, "FCostRebate");
        // From here on, a Null in a required column aborts the look-up as Error. The fields
        // already filled stay in the returned result.
        r.Detail[0] = required(rs, "FIncode");
        r.Detail[4] = required(rs, "FAvgInprc");
        r.Detail[5] = required(rs, "FSnprc");
        r.Detail[6] = required(rs, "FSnprcCard");
        r.Detail[7] = required(rs, "FSnprcLow");
        r.Detail[8] = required(rs, "FStockFlag");
        // A count line takes FSnprc as its price and 计次 as its mark, disables points and discount
        // with 禁用, takes Detail[15] from FQty, and always locks the price.
        if (count) {
            r.Detail[1] = r.Detail[5];
            r.Detail[9] = QStringLiteral("计次");
            r.Detail[10] = QStringLiteral("禁用");
            r.Detail[15] = required(rs, "FQty");
            r.Detail[16] = QStringLiteral("禁用");
            r.PriceLocked = true;
        } else {
            const bool editable = vb::CBool(NullToEmpty(rs.Fields(QStringLiteral("FEditSnprcFlag"))));
            // An item flagged FEditSnprcFlag stays editable even under a price type that forbids
            // edits. Otherwise the price type decides.
            r.PriceLocked = editable ? false : !c.PriceEditable;
            // The card price FSnprcCard applies only with the 启用 flag, an entered card and a TRUE
            // card discount flag. The chosen price is rounded to DecimalSnprc, so 12.4 with 0
            // decimals reads "12".
            const bool member = c.SnprcCardFlag == u"启用" && c.CardEntered && isTrue(c.CardRebateFlag);
            const QString price = member ? r.Detail[6] : r.Detail[5];
            r.Detail[1] = vb::RoundStoredText(vb::Val(price), c.DecimalSnprc);
            r.Detail[10] = text(rs, "FMarkFlag");
            r.Detail[13] = text(rs, "FRebateExp");
            r.Detail[14] = text(rs, "FRebateLowSet");
            r.Detail[16] = text(rs, "FRebateFlag");
        }
    } catch (const vb::VbError& e) {
        // The caught error's text becomes the Error description.
        return fail(QString::fromUtf8(e.what()));
    }
    r.status = GoodsLookupResult::Status::Found;
    return r;
}

namespace {

// The column name is spliced into the SQL and only the trimmed value is bound. A row that is not
// found leaves Found false with an empty Error, while a failed open sets Error. This lets callers
// tell the two apart.
MasterLookup lookupRow(db::Connection& conn, const QString& table, const QString& noColumn, const QString& field,
                       const QString& value)
{
    MasterLookup m;
    // The column is one of the callers' fixed names; the value is bound.
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From ") + table + QStringLiteral(" WHERE ") + field + QStringLiteral("= ?"),
                 conn, {vb::Variant(value.trimmed())})) {
        m.Error = rs.LastError().Description;
        return m;
    }
    if (rs.Eof())
        return m;
    m.Found = true;
    // No is read from the caller's key column and Name from FName, each with Null read as empty.
    m.No = vb::CStr(NullToEmpty(rs.Fields(noColumn)));
    m.Name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName"))));
    return m;
}

} // namespace

MasterLookup LookupPos(db::Connection& conn, const QString& field, const QString& value)
{
    // Looks up the workstation in MMPOS, keyed by FPosNo.
    return lookupRow(conn, QStringLiteral("MMPOS"), QStringLiteral("FPosNo"), field, value);
}

MasterLookup LookupEmployeeRow(db::Connection& conn, const QString& field, const QString& value)
{
    // Looks up the employee in MMEmployee, keyed by FNo.
    return lookupRow(conn, QStringLiteral("MMEmployee"), QStringLiteral("FNo"), field, value);
}
