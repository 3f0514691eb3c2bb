// The card-reader rule over key bursts with their clock readings.
#include "cards/cardswipe.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Keys typed at one reading of the clock (seconds since midnight).
struct Keys {
    const char* text;
    int second;
};

struct Result {
    QString taken;          // the text of the last taken burst
    int takenCount = 0;
    int refused = 0;        // typed keys refused
    int tooSlow = 0;        // bursts refused for their time
};

Result Feed(CardSwipeState& state, const std::vector<Keys>& keys)
{
    Result r;
    for (const Keys& k : keys) {
        for (QChar c : QString::fromUtf8(k.text)) {
            const SwipeOutcome o = CardSwipeFilter(state, c == QLatin1Char('\n') ? 13 : c.unicode(), k.second);
            switch (o.action) {
            case SwipeOutcome::None: break;
            case SwipeOutcome::Refused: ++r.refused; break;
            case SwipeOutcome::TooSlow: ++r.tooSlow; state.Reset(); break;   // as the box does
            case SwipeOutcome::Taken: r.taken = o.Text; ++r.takenCount; break;
            }
        }
    }
    return r;
}

TEST(CardSwipeFilter, TakesOnlyWholeBurstsWithinOneSecond)
{
    struct Case {
        const char* name;
        std::vector<Keys> keys;
        const char* taken;
        int takenCount, refused, tooSlow, left;   // left: keys in the buffer at the end
    };
    const Case cases[] = {
        {"a swipe", {{";12345?", 100}}, "12345", 1, 0, 0, 0},
        {"a digit typed first", {{"1", 100}}, "", 0, 1, 0, 0},
        {"every typed key is refused", {{"12", 100}}, "", 0, 2, 0, 0},
        {"Enter with an empty buffer passes", {{"\n", 100}}, "", 0, 0, 0, 1},
        {"a pause inside the burst", {{";123", 100}, {"4?", 102}}, "", 0, 0, 1, 0},
        {"a quick burst across a change of second", {{";123", 100}, {"4?", 101}}, "", 0, 0, 1, 0},
        {"the two marks alone", {{";?", 100}}, "", 1, 0, 0, 0},
        {"a second start mark is a character", {{";1;2?", 100}}, "1;2", 1, 0, 0, 0},
        {"thirteen characters fit", {{";1234567890123?", 100}}, "1234567890123", 1, 0, 0, 0},
        {"fourteen do not: the end mark is the sixteenth key", {{";12345678901234?", 100}}, "", 0, 0, 0, 15},
        {"across midnight", {{";12", 86399}, {"3?", 0}}, "123", 1, 0, 0, 0},
        {"two swipes", {{";11?", 100}, {";22?", 200}}, "22", 2, 0, 0, 0},
        {"a typed key after a swipe", {{";11?", 100}, {"5", 100}}, "11", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardSwipeState state;
        const Result r = Feed(state, c.keys);
        EXPECT_EQ(r.taken, QString::fromUtf8(c.taken));
        EXPECT_EQ(r.takenCount, c.takenCount);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.tooSlow, c.tooSlow);
        EXPECT_EQ(state.SwipeKeyCount, c.left);
    }
}

// A slow burst keeps the start time of its start mark: a later ";" does not restart the clock.
TEST(CardSwipeFilter, OnlyTheFirstStartMarkStartsTheClock)
{
    CardSwipeState state;
    const Result r = Feed(state, {{";1", 100}, {";2?", 101}});
    EXPECT_EQ(r.tooSlow, 1);
    EXPECT_EQ(r.takenCount, 0);
}

} // namespace
