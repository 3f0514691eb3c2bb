#pragma once
// How the price type and the discount rule set up the sale window: which price and discount
// boxes may be edited, and how the line grid, the line editor and the Enter order are laid out
// for a per-line or a whole-bill discount and for the points column.
#include <QString>
#include <map>
#include <optional>

struct PriceTypeSetup {
    bool Recognised = false;       // 折扣, 变价 or 变价+折扣; otherwise nothing changes
    bool PriceEditable = false;
    bool PriceGrey = false;        // the unit-price box grey, pale and out of the tab order
    bool PriceLockedAlways = false;   // 折扣: locked; otherwise locked only while the line mode is 浏览
    bool DiscountLabelsEnabled = false;
    bool BillDiscountEnabled = false;
    bool BillDiscountTabStop = false;
    std::optional<QString> BillDiscountText;   // the text the bill discount box gets
    // Unset for 变价 (the rule and scope are emptied instead).
    QString DiscountRule;
    QString DiscountScope;
    bool DiscountBoxesEditable = false;   // txtField(15) and txtDetail(12)
};

PriceTypeSetup SetupPriceType(const QString& snprcType, const QString& rebateRule, const QString& billWord,
                              const QString& operatorRights);

// Twips.
struct DiscountLayout {
    int NoteColumnWidth = 0;        // grid column 7
    int DiscountColumnWidth = 0;    // grid column 14
    int PointsColumnWidth = 0;      // grid column 17
    QString DiscountHeading;        // column 14's heading, when shown
    QString PointsHeading;          // column 17's heading, when shown
    QString NoteLabel;              // LblDetail(4)
    bool NoteBoxVisible = true;
    int NoteBoxWidth = 1900;
    bool LineDiscountVisible = false;
    bool LineDiscountInNotePlace = false;
    int LineDiscountWidth = 960;
    bool BillDiscountLocked = false;   // the per-line layout locks txtField(15)
    bool LinePointsVisible = false;
    bool PointsBoxVisible = false;     // txtField(21) beside the marker line
    bool LastBoxTakesColumnWidth = false;
    std::map<int, int> Next;           // control code → next link
    std::map<int, int> Previous;       // control code → previous link
};

DiscountLayout LayoutDiscount(bool discounting, const QString& scope, bool pointsShown, bool returnBill);
