#pragma once
// The points bill's computation without its window: the variables its points expression reads,
// the points computed from a consumption amount, and typed points.
#include <QString>

// What the points window holds that the expression may read (box texts as shown).
struct CardMarkInputs {
    QString Points;          // the points box (8)
    QString Balance;         // the card's points balance (12)
    QString Consume;         // the consumption box (6)
    QString CardNo;          // the card box (5)
    QString CardType;        // card box 4
    QString TotalCount;      // card box 5: the card's visit count
    QString TotalConsume;    // card box 6: the card's accumulated consumption
    QString AddFlag;         // card box 12, "True" or "False"
    QString SumMarkFlag;     // 10
    QString RebateFlag;      // 8
    QString CountFlag;       // 7
    QString ConsumeAddFlag;  // 11
};

// The answer to one variable of the points expression: `No` arrives as the name and leaves as
// the type word ("number", "string"; unchanged for a name it does not know), `Ret` the value.
void CardMarkVariable(const CardMarkInputs& in, QString& No, QString& Ret);

struct CardMarkPoints {
    QString Points;   // decimal text
    QString Error;    // the evaluator's run-time error; Points is then "0"
};

// The points of a consumption: the expression `markExp` gives the points itself when it reads
// [应收金额], else the points per unit of consumption; rounded down to whole points when
// `wholePoints` (FAddMarkExp "取整"). An empty or unreadable result is 0 points.
CardMarkPoints ComputeCardMarkPoints(const CardMarkInputs& in, const QString& markExp, bool wholePoints);

// Typed points: rounded down to whole points when `wholePoints`, else as typed.
QString TypedCardMarkPoints(const QString& text, bool wholePoints);
