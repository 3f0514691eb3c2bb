#pragma once
// A window's member-card box with the card-reader rule of cardswipe.h:
//
//   cardBox_ = new CardSwipeBox(txtField[0], CardKeyboardEntryAllowed());
//   ...on Enter in the box, or when the box is left with its text changed:
//   cardBox_->CardNumberCompletion([this](const QString& number) { return LoadCardPassword(number); });
//
// Swipe only: the box is locked (keys never edit it), each typed character goes through
// CardSwipeFilter, a whole burst becomes the box's text, marked changed, and gaining or losing
// the focus empties the key buffer. Typing allowed: the box takes digits only, at most 10.
// Either way the box takes raw keys: no input method composes into it.
#include "cards/cardswipe.h"

#include <QObject>
#include <functional>

class QLineEdit;

// Whether the account set allows card numbers to be typed (读卡规则 is "允许键盘输入").
bool CardKeyboardEntryAllowed();

// One key typed into a swipe-only card box: a whole burst becomes the box's text, marked
// changed; a key typed by hand or a burst too slow is refused with SwipeRefusedText (a slow
// burst also empties the buffer).
void TakeSwipeKey(CardSwipeState& state, QLineEdit* box, int key);

class CardSwipeBox : public QObject {
public:
    // What the completion does with keys still in the buffer: most windows drop them; the card
    // bills keep them, so that the Enter after a refused card stays there until the focus
    // leaves the box and the next swipe is timed from the burst before it.
    enum class Completion { DropsBurst, KeepsBurst };

    CardSwipeBox(QLineEdit* box, bool keyboardEntry, Completion completion = Completion::DropsBurst);

    QLineEdit* box() const { return box_; }
    bool KeyboardEntry() const { return keyboardEntry_; }
    const CardSwipeState& State() const { return state_; }

    // The completion of a card number: drops an unfinished burst (unless the box keeps it),
    // fills the box's text to FCardLen (read from the settings each time), runs the window's
    // card read on it and empties the box when the read fails; the box's changed mark is
    // cleared at the end.
    // Returns what the card read returned.
    bool CardNumberCompletion(const std::function<bool(const QString& number)>& cardRead);

    // A key that the window took for itself before the box saw it (the Enter that moves on),
    // handed to the card reader's filter afterwards as the box would have had it.
    void TakeKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    bool keyboardEntry_;
    Completion completion_;
    CardSwipeState state_;
};
