#include "cards/cardswipe.h"

namespace {
constexpr int EnterKey = 13;
constexpr char16_t StartMark = u';';
constexpr char16_t EndMark = u'?';
} // namespace

SwipeOutcome CardSwipeFilter(CardSwipeState& state, int key, int secondsOfDay)
{
    SwipeOutcome outcome;
    // A full buffer takes nothing more; the end mark of an overlong burst is lost with it.
    if (state.SwipeKeyCount >= CardSwipeState::Slots)
        return outcome;
    const auto k = char16_t(key);
    if (state.SwipeKeyCount == 0 && k != StartMark && key != EnterKey) {
        state.Reset();
        outcome.action = SwipeOutcome::Refused;
        return outcome;
    }
    if (k == StartMark && state.SwipeKeyCount == 0)
        state.SwipeStartTime = secondsOfDay;
    state.SwipeKeys[size_t(state.SwipeKeyCount)] = k;
    ++state.SwipeKeyCount;

    if (k != EndMark)
        return outcome;
    // Both readings are whole seconds: a burst is taken only when both marks fall within the
    // same second. Across midnight the difference is negative and the burst is taken.
    // The buffer stays as it is: keys already queued land in it and are dropped with it when
    // the caller empties it after the message.
    if (secondsOfDay - state.SwipeStartTime >= 1) {
        outcome.action = SwipeOutcome::TooSlow;
        return outcome;
    }
    const int count = state.SwipeKeyCount;
    if (count > 1 && state.SwipeKeys[0] == StartMark && state.SwipeKeys[size_t(count - 1)] == EndMark) {
        QString text;
        for (int i = 1; i <= count - 2; ++i)
            text += QChar(state.SwipeKeys[size_t(i)]);
        outcome.action = SwipeOutcome::Taken;
        outcome.Text = text;
    }
    state.Reset();
    return outcome;
}
