#pragma once
// Where the keyboard focus is, a person sees: a push button that has the focus shows a frame
// in the highlight colour just inside its edge, however the focus came to it (Tab, the Enter
// chain of a window, a click), so that Enter and the space bar visibly go to that button.

// Installs the application's style with the focus frame (over the style in use). Called once,
// after the QApplication is created and before any window is shown.
void ShowButtonFocus();

// The frame's width and its distance from the button's edge, in pixels.
inline constexpr int ButtonFocusFrameWidth = 2;
inline constexpr int ButtonFocusFrameInset = 3;
