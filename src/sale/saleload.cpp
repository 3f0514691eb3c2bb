// Loading a saved sale into a SaleBill: the step to the serial asked for, the header with its
// payment split, and the lines in the order they were saved.
#include "sale/saleload.h"

#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salekinds.h"

#include <algorithm>

using bills::Decimal;

namespace {

// A Null or Empty column reads as zero money. Anything else goes through CCur.
vb::Currency MoneyOf(const vb::Variant& value)
{
    return value.isNull() || value.isEmpty() ? vb::Currency{} : vb::CCur(value);
}

vb::Currency Signed(vb::Currency amount, int sign)
{
    // Multiplies the raw value, so a sign of −1 flips a return's stored negatives to positive.
    return vb::Currency::fromRaw(amount.raw * sign);
}

// A stored number as VB writes it back (15 significant digits), exact from there on.
Decimal NumberOf(const vb::Variant& value)
{
    return Decimal::fromText(vb::CStr(vb::Variant(vb::Val(value))));
}

} // namespace

// Runs up to three queries on one recordset: an optional step that resolves a serial, then the
// header, then the lines. A failed open closes the recordset and returns Failed with the step's
// message and the driver's description. A missing row returns NotFound.
SaleLoadResult LoadSale(db::Connection& conn, const SavedSaleQuery& query, const SaleLoadSettings& settings)
{
    SaleLoadResult r;
    QString op = query.Operation.trimmed().toUpper();
    QString group = query.Word.trimmed();
    QString num = query.Number;
    qint32 serial = query.Serial;
    // With neither an operation nor a word, the call pages to the first sale of the period.
    if (op.isEmpty() && group.isEmpty())
        op = QStringLiteral("TOP");
    // The period and the word reach the queries as bound values.
    const bool allPeriods = query.Period.trimmed() == u"*";
    // "*" matches every period through "> -1", with nothing bound. Any other period text is bound
    // through Val, so "5" binds 5.
    const QString periodCondition = allPeriods ? QStringLiteral(" > -1") : QStringLiteral(" = ?");
    db::Params periodParams;
    if (!allPeriods)
        periodParams << vb::Variant(vb::Val(query.Period));

    db::Recordset rs;
    // The error description is read before Close, which could otherwise discard it.
    const auto failed = [&](const QString& step) {
        r.outcome = SaleLoadResult::Outcome::Failed;
        r.StepMessage = step;
        r.Detail = rs.LastError().Description;
        rs.Close();
        return r;
    };
    const auto notFound = [&] {
        rs.Close();
        r.outcome = SaleLoadResult::Outcome::NotFound;
        return r;
    };

    if (op == u"TOP" || op == u"END" || op == u"NEXT" || op == u"PREV") {
        // TOP and NEXT take the MIN, END and PREV take the MAX. NEXT adds "> serial", so the
        // smallest serial above the current one is the next sale. PREV mirrors this with "<
        // serial" and MAX.
        const bool lowest = op == u"TOP" || op == u"NEXT";
        QString sql = (lowest ? QStringLiteral("SELECT MIN(FSerialNum)") : QStringLiteral("SELECT MAX(FSerialNum)"))
                      + QStringLiteral(" AS Min_SerialNum FROM ") + settings.HeaderTable
                      + QStringLiteral(" WHERE FPeriod") + periodCondition;
        db::Params params = periodParams;
        if (op == u"NEXT" || op == u"PREV") {
            sql += op == u"NEXT" ? QStringLiteral(" and FSerialNum > ?") : QStringLiteral(" and FSerialNum < ?");
            params << vb::Variant(serial);
        }
        if (!group.isEmpty()) {
            sql += QStringLiteral(" and FGroup = ?");
            params << vb::Variant(group);
        }
        if (!rs.Open(sql, conn, params))
            return failed(QStringLiteral("程序在执行OPTION操作时发生错误。"));
        if (rs.Eof())
            return notFound();
        const vb::Variant found = rs.Fields(0).Value();
        // The aggregate returns a row even when nothing matches, and its Null becomes serial 0.
        // The header query then looks for serial 0.
        serial = found.isNull() ? 0 : vb::CLng(found);
        rs.Close();
    }

    // The header row: by serial number after a step (or for any other operation word), else by
    // word and number.
    const int dir = settings.Direction;
    SaleBill& b = r.Bill;
    {
        QString sql = QStringLiteral("Select * From ") + settings.HeaderTable + QStringLiteral(" Where FPeriod")
                      + periodCondition;
        db::Params params = periodParams;
        // Any non-empty operation reaches this branch, so an unrecognised word opens query.Serial
        // directly.
        if (!op.isEmpty()) {
            sql += QStringLiteral(" and FSerialNum=?");
            params << vb::Variant(serial);
        } else {
            sql += QStringLiteral(" and FGroup=? and FNum=?");
            params << vb::Variant(group) << vb::Variant(num);
        }
        if (!rs.Open(sql, conn, params))
            return failed(QStringLiteral("程序在执行打开指定单号操作时发生错误。"));
        if (rs.Eof())
            return notFound();
        const auto value = [&](const char* column) { return NullToEmpty(rs.Fields(QString::fromUtf8(column))); };
        const auto text = [&](const char* column) { return vb::CStr(value(column)); };
        // Every money column is turned into the window's direction.
        const auto money = [&](const char* column) { return Signed(MoneyOf(value(column)), dir); };
        b.Serial = vb::CLng(rs.Fields(QStringLiteral("FSerialNum")).Value());
        b.Period = qint32(vb::Val(value("FPeriod")));
        b.Word = text("FGroup");
        b.Number = text("FNum");
        b.Date = text("FDate");
        b.Counterpart = text("FClientNo");
        b.Amount = money("FIamt");
        b.Note = text("FNote");
        b.EmployeeNo = text("FEmployeeNo");
        b.Salesperson = text("F业务员");
        b.Issuer = text("F发货人");
        b.Receiver = text("F收货人");
        b.Operator = text("F制单人");
        b.Cost = money("FInIamt");
        b.CardNo = text("FCardNo");
        // A rate of −1: saved without a whole-bill rate.
        b.RebateRate = text("FRebateRate");
        // A stored −1 (any negative) clears the rate, so "-1" reads as no whole-bill rate.
        if (vb::Val(b.RebateRate) < 0)
            b.RebateRate.clear();
        b.AmountBefore = money("FSamt");
        b.PosNo = text("FPosNo");
        b.StorageNo = text("FStorageNo");
        // Both directions apply. A return (−1) in the points-exchange window (−1) multiplies the
        // stored points by +1.
        b.Points = NumberOf(value("FAddMark")) * Decimal::fromInt(settings.MarkDirection * dir);
        b.Payments[GatherRowCash] = money("FCashGathering");
        b.Payments[GatherRowCard] = money("FCardGathering");
        b.Payments[GatherRowCredit] = money("FXYGathering");
        b.Payments[GatherRowCheque] = money("FZPGathering");
        b.Payments[GatherRowVoucher] = money("FJQGathering");
        b.Payments[GatherRowFree] = money("FQDGathering");
        b.Payments[GatherRowOther] = money("FQTGathering");
        b.Payments[GatherRowAccount] = money("FJZGathering");
        b.Change = money("FGiveChange");
        b.CountAmount = money("FCntJE");
        b.RoundOff = money("抹零");
        // The receivable: what was paid in the eight kinds less the change.
        vb::Currency paid;
        for (const vb::Currency& p : b.Payments)
            paid = paid + p;
        // Change is always set here, because a Null FGiveChange reads as zero. For example, cash
        // 100 plus card 20 with change 5 gives a receivable of 115.
        b.Receivable = paid - *b.Change;
        // Any non-zero stored rounding-off counts as typed by hand.
        b.RoundOffByHand = b.RoundOff != vb::Currency{};
        // FRebateOption 1 marks a per-line discount. Any other value, Null included, gives
        // whole-bill.
        b.PerLineDiscount = vb::Val(value("FRebateOption")) == 1;
        b.Card.Money = MoneyOf(value("FCardMoney"));
        b.Card.SumMark = NumberOf(value("FSumMark"));
        b.Direction = dir;
        b.MarkDirection = settings.MarkDirection;
        // The lines are fetched by the header's own word and number, so a sale opened by serial
        // still finds its lines.
        group = b.Word;
        num = b.Number;
        // HeaderRead is set before the lines are read, so a failure there still hands back the
        // header.
        r.HeaderRead = true;
        rs.Close();
    }

    // The lines, bounded by the period asked for, in the order they were saved.
    db::Params params = periodParams;
    params << vb::Variant(group) << vb::Variant(num);
    if (!rs.Open(QStringLiteral("Select * From ") + settings.DetailView + QStringLiteral("  Where FPeriod")
                     + periodCondition + QStringLiteral(" and FGroup=? and FNum=? ORDER BY FSerialNum2"),
                 conn, params))
        return failed(QStringLiteral("程序在执行打开指定单号明细表操作时发生错误。"));
    // The decimals are clamped, so a setting of 6 rounds line amounts to 4 places.
    const int decimals = std::clamp(settings.AmountDecimals, 0, 4);
    const Decimal sign = Decimal::fromInt(dir);
    Decimal quantityTotal;
    for (; !rs.Eof(); rs.MoveNext()) {
        const auto value = [&](const char* column) { return NullToEmpty(rs.Fields(QString::fromUtf8(column))); };
        const auto text = [&](const char* column) { return vb::CStr(value(column)); };
        SaleLine l;
        l.Mark = text("FBJ");
        l.Code = text("FIncode");
        l.Name = text("FName");
        l.Unit = text("FUnit");
        // A saved line reads at its list price; the price charged stays beside it.
        l.Price = MoneyOf(value("FSnprcOriginal"));
        l.ListPrice = l.Price;
        l.Qty = NumberOf(value("FQty")) * sign;
        l.Amount = (Decimal::fromMoney(l.Price) * l.Qty).money(decimals);
        l.Note = text("FNote");
        l.UsedMark = text("FFlag");
        l.Cost = MoneyOf(value("FInprc"));
        const QString stocked = text("FStockFlag").trimmed();
        // "True" in any case, or any non-zero number, marks the line as moving stock.
        l.Stocked = stocked.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || vb::Val(stocked) != 0;
        const Decimal rate = NumberOf(value("FRebateRate"));
        // −1 is the stored marker for no line discount, so RebateRate stays unset.
        if (rate != Decimal::fromInt(-1))
            l.RebateRate = rate;
        l.NetPrice = Decimal::fromMoney(MoneyOf(value("FSnprc")));
        l.Points = NumberOf(value("FMark")) * sign;
        // The total is a sum of quantities already signed by the direction.
        quantityTotal = quantityTotal + l.Qty;
        b.Lines.push_back(l);
    }
    rs.Close();
    b.TotalQty = quantityTotal;
    r.outcome = SaleLoadResult::Outcome::Loaded;
    return r;
}
