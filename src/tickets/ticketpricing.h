#pragma once
// Pricing a ticket bill: the ticket price formula, the amount before discount, the cost, the
// discount rate by the account set's price type and discount rule (with the lowest rates of
// the account set and of the ticket's goods item), the amount after discount brought to a
// multiple of 0.5, the rounding-off and the amount due with the card payment it fills. All of
// it on the bill value, in exact money; the window shows the result and sends the amount due
// to the customer display.
//
// The formulas are evaluated by the caller's evaluator; their [names] are answered by
// TicketVariable from the bill as it stands at the moment of asking, so the price formula,
// which runs first, sees the previous calculation's amounts and line values.
#include "tickets/ticketbill.h"

#include <QString>
#include <functional>
#include <optional>

class CompStr;

// The ticket line as the formulas see it (单品编码, 单品名称, 单品数量, 单品金额, 单品积分).
struct TicketLineValues {
    QString Incode, Name;
    vb::Currency Qty, Amount, Mark;
};

// What the pricing keeps for the bill in hand.
struct TicketPricing {
    QString RebateRule;     // 不折扣, 自动计算, 手工输入 or ""; fixed when the bill starts
    QString RebateOption;   // 整单折扣, 单品折扣 or ""
    TicketLineValues Line;
};

// The account-set settings the pricing reads.
struct TicketPriceSettings {
    QString SnprcType;                          // FSnprcType
    QString RebateExp;                          // FRebateExp, trimmed
    std::optional<vb::Currency> RebateLowSet;   // FRebateLowSet; none: no floor
    QString RoundOffRule;                       // 抹零规则
    std::optional<vb::Currency> RoundOffUnit;   // 抹零; none: no value
    QString PriceFormula;                       // 售票单-单价公式 of the print settings text
    int AmountDecimals = 2;

    // From the settings and the print settings text of bill type 售票单.
    static TicketPriceSettings Read(const QString& ticketPrintText);
};

// Evaluates a formula and gives back its value text.
using TicketEvaluator = std::function<QString(const QString& formula)>;

// An evaluator that answers the formulas' variables from `bill` and `pricing` as they stand
// when asked.
TicketEvaluator TicketFormulaEvaluator(CompStr& comp, const TicketBill& bill, const TicketPricing& pricing);

// The value of the formula variable `name` (its type word in `type`); false for a name the
// ticket window does not know (value empty, type untouched).
bool TicketVariable(const QString& name, const TicketBill& bill, const TicketLineValues& line, QString& type,
                    QString& value);

// The whole recalculation, in order: price, amounts, cost, points 0, the discount rate, the
// amount after discount in half steps, the rounding-off and the receivable.
void PriceTicket(TicketBill& bill, TicketPricing& pricing, const TicketPriceSettings& settings,
                 const TicketEvaluator& evaluate);

// Brought to a multiple of 0.5: a remainder below 0.30 is dropped, 0.30 or more goes up.
vb::Currency TicketHalfStep(vb::Currency amount);

// The rounding-off: automatic by the unit unless 抹零 is ticked (a typed amount stays).
void CalcTicketRoundOff(TicketBill& bill, const TicketPriceSettings& settings);
// The card payment or count amount of the ticked option takes the amount due; the other is 0.
void CalcTicketReceivable(TicketBill& bill);

// How the discount rate box looks at a new bill, by the price type.
struct TicketDiscountSetup {
    bool Enabled = false;            // the rate box and its labels
    std::optional<bool> Editable;    // none: its lock stays as it is
    bool RateEmpty = false;          // the box is emptied (otherwise it shows 100)
    QString RebateRule, RebateOption;
};
// None: a price type that changes nothing (not even the rule and the option).
std::optional<TicketDiscountSetup> SetupTicketDiscountControls(const QString& snprcType, const QString& word,
                                                               const QString& rebateRule,
                                                               const QString& rebateOption, bool discountRight);

// An account-set setting as text (Null read as "").
QString TicketSetting(const char* name);

// The leading number of a text as money (0 when it starts with none).
vb::Currency TicketNumber(const QString& text);
