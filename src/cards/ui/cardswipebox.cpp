/*
 * Turns a QLineEdit into a member-card box. A swipe-only box is locked and watched by this
 * object's filter, so each key is timed through CardSwipeFilter and a whole burst becomes the
 * box's text. A box that allows typing gets the shared key filter instead. CardNumberCompletion
 * pads the number, runs the window's card read and empties the box when the read fails.
 */
#include "cards/ui/cardswipebox.h"

#include "cards/cardnumber.h"
#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/vbform.h"
#include "platform/vbrt/vbrt.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

int SecondsOfDay()
{
    // Whole seconds since midnight, the clock CardSwipeFilter uses to time a burst.
    return vb::Time().time().msecsSinceStartOfDay() / 1000;
}

} // namespace

bool CardKeyboardEntryAllowed()
{
    const vb::Variant rule = GetAisSet(CardReadRuleSetting);
    // A missing setting counts as swipe only.
    return !rule.isNull() && vb::CStr(rule) == CardReadRuleKeyboard;
}

CardSwipeBox::CardSwipeBox(QLineEdit* box, bool keyboardEntry, Completion completion)
    : QObject(box), box_(box), keyboardEntry_(keyboardEntry), completion_(completion)
{
    box_->setAttribute(Qt::WA_InputMethodEnabled, false);
    box_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    VbForm::SetTag(box_, QStringLiteral("-3"));
    box_->setMaxLength(10);
    // A swipe-only box is locked so keys never edit it; only TakeSwipeKey writes its text.
    VbForm::SetLocked(box_, !keyboardEntry_);
    if (keyboardEntry_)
        InstallKeyFilter(box_);
    else
        box_->installEventFilter(this);
}

void TakeSwipeKey(CardSwipeState& state, QLineEdit* box, int key)
{
    const SwipeOutcome outcome = CardSwipeFilter(state, key, SecondsOfDay());
    switch (outcome.action) {
    case SwipeOutcome::None:
        break;
    case SwipeOutcome::TooSlow:
        DoEvents();
        MsgBox(SwipeRefusedText, vbInformation);
        // A slow burst also empties the buffer, but a refused key leaves it as it is.
        state.Reset();
        break;
    case SwipeOutcome::Refused:
        MsgBox(SwipeRefusedText, vbInformation);
        break;
    case SwipeOutcome::Taken:
        box->setText(outcome.Text);
        VbForm::SetDataChanged(box, true);
        break;
    }
}

bool CardSwipeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Only a move of the focus between the window's controls empties the buffer; a
        // message box over the window, or another window in front of it, does not.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            state_.Reset();
        return false;
    case QEvent::InputMethod:
        return true;   // nothing composes into a card box
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    const int key = KeyAsciiOf(static_cast<QKeyEvent*>(event));
    if (key == 0 || key == 22)
        return false;   // keys that type nothing; a paste is refused by the locked box
    TakeSwipeKey(state_, box_, key);
    // Every key except Enter (13) is consumed once the filter has it, so Enter still reaches the
    // box and the window.
    return key != 13;
}

void CardSwipeBox::TakeKey(int key)
{
    if (!keyboardEntry_)
        TakeSwipeKey(state_, box_, key);
}

bool CardSwipeBox::CardNumberCompletion(const std::function<bool(const QString& number)>& cardRead)
{
    // A KeepsBurst box keeps its buffer, so the next swipe is timed from the earlier burst.
    if (!keyboardEntry_ && completion_ == Completion::DropsBurst)
        state_.Reset();
    const QString padded = CardNumberPadded(box_->text(), CardNumberRulesFromSettings().CardLen);
    if (padded != box_->text())
        box_->setText(padded);
    const bool found = cardRead(padded);
    if (!found)
        box_->clear();
    // Clearing the changed mark means that leaving the box does not run the completion again.
    VbForm::SetDataChanged(box_, false);
    return found;
}
