// The window's side of pricing: the bill read from the boxes and grid, priced by RecalcBill, and
// what the pricing changed shown again; and the variables the formulas read from the window.
#include "sale/ui/frmsales.h"

#include "core/aissettings.h"
#include "core/globals.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"
#include "sale/salepricing.h"

#include <QComboBox>
#include <QLineEdit>

using bills::Decimal;

namespace {

// A blank or all-space box gives no amount at all instead of a zero, so the card's money and limit
// can tell "nothing shown" from 0; any other text goes through MoneyOf.
std::optional<vb::Currency> amountOrNone(const QString& text)
{
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<vb::Currency>(MoneyOf(text));
}

} // namespace

// Copies the four settlement fields out of Settlement(). RecalcBill hands the same value to both
// the pricing settings and ShowPricedBill, so pricing and display round by one set of rules.
SettleSettings FrmSales::SettleSettingsOf() const
{
    const SettlementState s = Settlement();
    return SettleSettings{s.AmountDecimals, s.ReceivableDecimals, s.RoundOffRule, s.RoundOffUnit};
}

// Sale is replaced as a whole by a freshly built bill, so any field BillFromBoxes does not set
// goes back to its default. This is why SaveBill fills NewCardNo only after calling this.
void FrmSales::EditBillFromBoxes()
{
    Sale = BillFromBoxes();
}

SaleBill FrmSales::BillFromBoxes() const
{
    const auto f = [this](int i) { return txtField[std::size_t(i)]->text(); };
    SaleBill b;
    // The serial is read from the trimmed text. The period becomes -1 when its box is blank, which
    // keeps an empty box apart from a typed 0.
    b.Serial = qint32(vb::Val(f(0).trimmed()));
    b.Period = f(1).trimmed().isEmpty() ? -1 : qint32(vb::Val(f(1)));
    b.Word = f(2);
    b.Number = f(3);
    b.Date = f(4);
    b.Counterpart = f(5);
    b.Amount = MoneyOf(f(6));
    b.Note = f(8);
    b.EmployeeNo = f(9);
    b.Issuer = f(10);
    b.Receiver = f(11);
    b.Operator = f(12);
    b.Cost = MoneyOf(f(13));
    b.CardNo = f(14);
    b.RebateRate = f(15);
    b.AmountBefore = MoneyOf(f(18));
    b.PosNo = f(19);
    b.StorageNo = f(20);
    // The points are kept twice: parsed, and as the raw text of the box.
    b.Points = Decimal::fromText(f(21));
    b.PointsText = f(21);
    b.Receivable = MoneyOf(f(24));
    b.CountAmount = MoneyOf(f(25));
    b.RoundOff = MoneyOf(f(26));
    b.TotalQty = Decimal::fromText(f(33));
    // The eight payment kinds are read in row order, each from the box its GatherKinds entry
    // names. Row n of GatherKinds fills Payments[n].
    for (int row = 0; row < 8; ++row)
        b.Payments[std::size_t(row)] = MoneyOf(txtField[std::size_t(st.GatherKinds[row].BoxIndex)]->text());
    // Unlike the other amounts, the change stays empty when its box is blank. ShowLoadedSale
    // treats an empty change as zero.
    b.Change = f(17).trimmed().isEmpty() ? std::nullopt : std::optional<vb::Currency>(MoneyOf(f(17)));
    b.RoundOffByHand = ChkYSOpt[0]->isChecked();
    // Only check box 1 is read here. ShowPricedBill writes the cash payment back only when this
    // flag is set.
    b.CashTicked = ChkGatherOpt[1]->isChecked();
    b.Salesperson = Combo[0]->currentText();
    // The approver comes from the tag of box 23, not from its text.
    b.FreeApprover = VbForm::Tag(txtField[23]);
    SaleCard& c = b.Card;
    c.TypeName = txtCard[0]->text();
    c.Money = amountOrNone(txtCard[1]->text());
    c.SumMark = Decimal::fromText(txtCard[2]->text());
    c.MaxMoney = amountOrNone(txtCard[4]->text());
    c.StoredValueFlag = txtCard[5]->text();
    c.PointsFlag = txtCard[6]->text();
    c.DiscountFlag = txtCard[7]->text();
    c.CountFlag = txtCard[10]->text();
    c.ConsumeAddFlag = txtCard[11]->text();
    c.TypeNo = txtCard[12]->text();
    c.VisitCount = Decimal::fromText(txtCard[13]->text());
    c.ConsumeTotal = Decimal::fromText(txtCard[14]->text());
    c.ValveMark = Decimal::fromText(txtCard[17]->text());
    b.IntroducerNo = txtClient[1]->text().trimmed();
    b.Direction = st.BillDirection;
    b.MarkDirection = st.MarkSign;
    // True only for the exact text 单品折扣; ShowLoadedSale sets RebateMode back from this flag.
    b.PerLineDiscount = st.RebateMode == u"单品折扣";
    b.ShiftId = G().ShiftId;
    // One SaleLine is built per grid row, in grid order. The unit in column 3 is not read back.
    for (int i = 0; i < Lines.Count(); ++i) {
        const auto t = [&](int column) { return Lines.Text(i, column); };
        SaleLine l;
        l.Mark = t(0);
        l.Code = t(1);
        l.Name = t(2);
        l.Price = MoneyOf(t(4));
        l.Qty = Decimal::fromText(t(5));
        l.Amount = MoneyOf(t(6));
        l.Note = t(7);
        l.UsedMark = t(8);
        l.Cost = MoneyOf(t(9));
        l.ListPrice = MoneyOf(t(10));
        // This matches the True/False text written by ShowLoadedSale, ignoring case and
        // surrounding spaces.
        l.Stocked = t(13).trimmed().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
        // A blank cell leaves the rate unset. A cell such as "12%" loses its percent sign and
        // parses as 12.
        if (!t(14).trimmed().isEmpty())
            l.RebateRate = Decimal::fromText(QString(t(14)).remove(u'%'));
        l.NetPrice = Decimal::fromText(t(15));
        l.PointsExp = t(16);
        l.Points = Decimal::fromText(t(17).trimmed());
        l.RebateExp = t(18);
        l.LowestRate = Decimal::fromText(t(19));
        l.DiscountFlag = t(22);
        b.Lines.push_back(l);
    }
    return b;
}

// Writes back only the cells and boxes that pricing can change. The loop stops at the shorter of
// the grid and the line list, so a count mismatch never indexes past either one.
void FrmSales::ShowPricedBill(int decimals, const SettleSettings& settle)
{
    const SaleBill& b = Sale;
    for (int i = 0; i < Lines.Count() && std::size_t(i) < b.Lines.size(); ++i) {
        const SaleLine& l = b.Lines[std::size_t(i)];
        // A counted line gets its price cell reset from the list price in column 10.
        if (l.Counted())
            Lines.SetText(i, 4, Lines.Text(i, 10));
        Lines.SetText(i, 6, RoundedText(l.Amount, decimals));
        Lines.SetText(i, 14, l.RebateRate ? l.RebateRate->plainText() + u'%' : QString());
        Lines.SetText(i, 15, l.NetPrice.plainText());
        // The points cell: written where the pricing gave the line its points (a sale's goods
        // lines on a card), and wherever its value changed.
        const QString points = Lines.Text(i, 17).trimmed();
        // A line counts as priced for points when the bill word is 销, the line is not counted, and
        // a card number is present.
        const bool priced = b.Word == u"销" && !l.Counted() && !b.CardNo.trimmed().isEmpty();
        // The cell is rewritten when its parsed value differs from the line's points, or when it
        // is empty on a priced line. For example, a cell already holding the same value is left
        // exactly as typed.
        if (Decimal::fromText(points) != l.Points || (points.isEmpty() && priced))
            Lines.SetText(i, 17, l.Points.plainText());
    }
    txtField[18]->setText(RoundedText(b.AmountBefore, decimals));
    txtField[13]->setText(RoundedText(b.Cost, decimals));
    txtField[33]->setText(b.TotalQty.text());
    txtField[25]->setText(RoundedText(b.CountAmount, decimals));
    txtField[15]->setText(b.RebateRate);
    txtField[6]->setText(RoundedText(b.Amount, decimals));
    // A round-off entered by hand survives repricing; only a computed one is replaced.
    if (!b.RoundOffByHand)
        txtField[26]->setText(RoundOffText(b.RoundOff, settle));
    txtField[24]->setText(RoundedText(b.Receivable, settle.ReceivableDecimals));
    // Bills whose word is 兑 keep the points box as it stands.
    if (b.Word != u"兑")
        txtField[21]->setText(b.Points.text());
    // The cash box is refreshed only when cash is ticked. It is rounded to the settlement's amount
    // decimals, not to the decimals argument.
    if (b.CashTicked)
        txtField[std::size_t(st.GatherKinds[GatherRowCash].BoxIndex)]->setText(
            RoundedText(b.Payments[GatherRowCash], settle.AmountDecimals));
    txtField[17]->setText(ChangeText(b.Change, settle));
}

// The order matters: the boxes are read into Sale, Sale is priced, and then it is shown.
// ShowPricedBill reads Sale, so it must come after the pricing.
void FrmSales::RecalcBill()
{
    EditBillFromBoxes();
    const SettleSettings settle = SettleSettingsOf();
    const SalePricingSettings settings = SalePricingSettings::Read(st.RebateRuleInForce, st.RebateMode, settle);
    ::RecalcBill(Sale, settings);
    st.HasStockLines = Sale.HasStockLines;
    // The amount decimals are clamped to 0..4 for display; a setting of 6 shows 4 places, and -1
    // shows 0.
    ShowPricedBill(std::clamp(settings.AmountDecimals, 0, 4), settle);
}

// The formulas' variables, as the engine reads them from the bill: the bill as the boxes hold it,
// and the window's current item as the line.
void FrmSales::SysComp1_GetGrid(QString& No, QString& Ret)
{
    // The line is built from the window's current item state. Quantity and mark are held as money
    // there and converted to Decimal here.
    SaleLine item;
    item.Code = st.ItemCode;
    item.Name = st.ItemName;
    item.Qty = Decimal::fromMoney(st.ItemQty);
    item.Amount = st.ItemAmount;
    item.Points = Decimal::fromMoney(st.ItemMark);
    // The bill is rebuilt from the boxes on every call, and Sale itself is left unchanged.
    SaleFormulaVariable(BillFromBoxes(), &item, No, Ret);
}
