/*
 * Turns the price-type setting and the discount rule into the settings the sale window applies
 * (SetupPriceType), and lays out the line grid's widths, the line editor's boxes and the Enter
 * order for a per-line or whole-bill discount and for the points column (LayoutDiscount). Both
 * functions build a value only from their arguments, and the caller applies it to the window. The
 * two functions share no state.
 */
#include "sale/pricecontrols.h"

#include "core/optiontext.h"
#include "sale/salekinds.h"

// Only 折扣, 变价 and 变价+折扣 are recognised. Any other type returns the default setup with Recognised
// false. 变价 returns early, so its DiscountRule and DiscountScope stay empty and its bill discount
// text is an empty string. Both discount types share the tail below it.
PriceTypeSetup SetupPriceType(const QString& snprcType, const QString& rebateRule, const QString& billWord,
                              const QString& operatorRights)
{
    PriceTypeSetup s;
    if (snprcType == u"折扣") {
        s.PriceGrey = true;
        s.PriceLockedAlways = true;
        s.PriceEditable = false;
        s.DiscountLabelsEnabled = true;
        s.BillDiscountEnabled = true;
        s.BillDiscountTabStop = true;
    } else if (snprcType == u"变价") {
        s.Recognised = true;
        s.PriceEditable = true;
        s.BillDiscountText = QString();
        return s;
    } else if (snprcType == u"变价+折扣") {
        s.PriceEditable = true;
        s.DiscountLabelsEnabled = true;
        s.BillDiscountEnabled = true;
        s.BillDiscountTabStop = true;
    } else {
        return s;
    }
    s.Recognised = true;
    s.BillDiscountText = QStringLiteral("100");
    // A return word forces manual entry whatever the rule is: billWord 退销 with rebateRule set to
    // anything gives 手工输入.
    s.DiscountRule = IsReturnWord(billWord) ? QStringLiteral("手工输入") : rebateRule;
    // The discount boxes open only when the rule is 手工输入 and HasRight accepts ZKQX for
    // operatorRights. Any other rule leaves them read-only.
    s.DiscountBoxesEditable = s.DiscountRule == u"手工输入" && HasRight(QStringLiteral("ZKQX"), operatorRights);
    s.DiscountScope = QStringLiteral("整单折扣");
    return s;
}

DiscountLayout LayoutDiscount(bool discounting, const QString& scope, bool pointsShown, bool returnBill)
{
    // Control codes: 15 the bill discount, 102 quantity, 103 note, 111 line points, 112 line discount.
    DiscountLayout l;
    // The per-line layout needs both an active discount and the 单品折扣 scope. A whole-bill scope, or
    // no discount at all, takes the note layout.
    const bool perLine = discounting && scope == u"单品折扣";
    // lastBox is the last line-editor box before Enter leaves for the bill discount box: 103
    // (note), or 112 (line discount) in the per-line layout.
    int lastBox = 103;
    if (perLine) {
        l.NoteColumnWidth = 0;
        l.DiscountColumnWidth = 1000;
        l.DiscountHeading = QStringLiteral("折扣(%)");
        l.NoteLabel = QStringLiteral("折扣：");
        l.NoteBoxVisible = false;
        l.LineDiscountVisible = true;
        l.LineDiscountInNotePlace = true;
        l.BillDiscountLocked = true;
        l.Next[102] = 112;
        l.Previous[15] = 112;
        lastBox = 112;
    } else {
        l.DiscountColumnWidth = 0;
        l.NoteColumnWidth = 2100;
        l.NoteLabel = QStringLiteral("备注：");
        l.NoteBoxVisible = true;
        l.NoteBoxWidth = 1900;
        l.LineDiscountVisible = false;
        l.Previous[15] = 103;
        l.Previous[111] = 103;
        l.Next[102] = 103;
    }
    // Without points, the points column is hidden and Enter goes straight from lastBox to 15.
    if (!pointsShown) {
        l.PointsColumnWidth = 0;
        l.Next[lastBox] = 15;
        l.LinePointsVisible = false;
        return l;
    }
    // The last grid column shares its width with the points column.
    if (perLine)
        l.DiscountColumnWidth = 1050;
    else
        l.NoteColumnWidth = 1050;
    // With points shown, the last grid column shrinks to 1050, so together the two columns take
    // 2100.
    l.PointsColumnWidth = 1050;
    l.PointsHeading = QStringLiteral("积分");
    l.PointsBoxVisible = true;
    // On a sale that is not a return, Enter skips the line points box 111 and jumps from lastBox
    // to 15.
    if (!returnBill) {
        l.Next[lastBox] = 15;
        return l;
    }
    // On a return, the chain runs through 111. In the per-line layout, Enter goes 102 → 112 → 111,
    // Previous[111] is 112 and Previous[15] is 111.
    l.LastBoxTakesColumnWidth = true;
    l.Next[lastBox] = 111;
    l.LinePointsVisible = true;
    if (perLine)
        l.Previous[111] = 112;
    l.Previous[15] = 111;
    return l;
}
