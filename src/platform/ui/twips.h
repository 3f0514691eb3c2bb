#pragma once
// Twips: the unit of every designed position and size. The program is laid out for 96 dots
// per inch, where one pixel is 15 twips; this is the one place that says so.
#include <cmath>

class QLabel;
class QString;
class QWidget;

inline constexpr int TwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
inline int Twips(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

// Pixels to twips.
inline constexpr int ToTwips(int pixels) { return pixels * TwipsPerPixel; }

// VB's Screen.Width and Screen.Height: the primary screen's size in twips.
int ScreenWidth();
int ScreenHeight();

// A caption sized to its text, at a designed place (twips) of its parent.
QLabel* TwipsLabel(const QString& text, QWidget* parent, int left, int top);
