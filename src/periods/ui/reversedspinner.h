#pragma once
// A number box's vertical spinner as the period windows use it: a scroll bar whose position
// runs opposite to the number (number = maximum + minimum − position), so that the upper
// arrow raises the number.
#include <QScrollBar>
#include <QSignalBlocker>

// The number a spinner shows.
inline int SpinnerNumber(const QScrollBar* s)
{
    return s->maximum() + s->minimum() - s->value();
}

// Places the spinner on `number` without reporting a move.
inline void SetSpinnerNumber(QScrollBar* s, int number)
{
    const QSignalBlocker block(s);
    s->setValue(s->maximum() + s->minimum() - number);
}

// Sets the range and places the spinner on `number` again, without reporting a move.
inline void SetSpinnerRange(QScrollBar* s, int min, int max, int number)
{
    const QSignalBlocker block(s);
    s->setRange(min, max);
    s->setValue(max + min - number);
}
