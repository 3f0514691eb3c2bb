#pragma once
// The card reader: a magnetic card reader types like a keyboard, one swipe giving ";", the
// card number, "?" and Enter within a fraction of a second. Unless the account set allows
// card numbers to be typed (setting 读卡规则 "允许键盘输入"), a card box takes a number only
// when it arrives as such a burst, start and end mark within one second of the clock; anything
// typed by hand is answered with "请使用读卡器读取会员卡号！".
//
// CardSwipeFilter is the rule over one key, without widgets; CardSwipeBox attaches it to a
// window's card box (cardswipebox.h).
#include <QString>
#include <array>

inline const QString SwipeRefusedText = QStringLiteral("请使用读卡器读取会员卡号！");

// The setting that allows typing, and its value that does.
inline const QString CardReadRuleSetting = QStringLiteral("读卡规则");
inline const QString CardReadRuleKeyboard = QStringLiteral("允许键盘输入");

// The key buffer of one card box, alive as long as its window.
struct CardSwipeState {
    static constexpr int Slots = 15;
    std::array<char16_t, Slots> SwipeKeys{};
    int SwipeKeyCount = 0;
    int SwipeStartTime = 0;   // seconds since midnight when the start mark arrived

    void Reset() { SwipeKeyCount = 0; }
};

// What the card box is to do after one key.
struct SwipeOutcome {
    enum Action {
        None,        // nothing to show
        Refused,     // a key typed by hand: show SwipeRefusedText
        TooSlow,     // the end mark came a second or more after the start: let the queued keys
                     // run, show SwipeRefusedText, then empty the buffer (state.Reset())
        Taken,       // a whole burst: Text becomes the box's text, marked changed
    };
    Action action = None;
    QString Text;
};

// One key code (the character code of the key press; 13 for Enter) of a box that takes
// swipes only, at `secondsOfDay` by the clock (whole seconds since midnight).
SwipeOutcome CardSwipeFilter(CardSwipeState& state, int key, int secondsOfDay);
