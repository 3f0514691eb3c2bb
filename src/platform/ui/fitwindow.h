#pragma once
// What every window gets when it is shown, whatever its designed twips say:
//   - a top-level window that its program did not place: centred over the window it belongs to;
//   - its title bar on the screen (a top-level window) or inside the main window's work area
//     (a child window), so that it can be moved;
//   - captions tall and wide enough for their text in the application's font, which is
//     taller and wider than the fonts the windows were designed with; a caption wider than
//     its text that runs into the control beside it is cut back to its text;
//   - check boxes and option buttons wide enough for their text;
//   - grid columns at least as wide as their heading and the texts they hold.
// A caption or button is changed only where the change makes it overlap no control it did not
// overlap before, so the designed places stay wherever they work.
class QFont;
class QRect;
class QTableView;
class QTreeView;
class QWidget;

// The font a window manager is taken to draw `window`'s title in: the desktop's title-bar font
// where the platform names one, else the window's font (the application's for none); bold, and
// never smaller than MinimumTitlePoints. The common desktops draw titles at 10 or 11 points
// bold, larger than the program's own 9-point font.
inline constexpr double MinimumTitlePoints = 11;
QFont TitleBarFont(const QWidget* window = nullptr);

// The height of a top-level window's title bar: the platform's, with the frame above it, when
// the window stands framed; else the bar the window manager is taken to draw, half again as tall
// as a line of TitleBarFont, or the style's title bar height where that is more. The window
// placement keeps this much above a window on the screen, and a message box leaves room for
// buttons this tall beside its title.
int TitleBarHeight(const QWidget* window = nullptr);

// Moves a top-level window so that its title bar lies inside the screen's available area, and
// the whole window where it fits; a child window of a QMdiArea so that its title bar lies in
// the area.
void KeepTitleBarInSight(QWidget* window);

// Moves a top-level window so that its frame stands centred over `area` (screen coordinates).
// Before the window is first shown its frame is taken to be as wide as its parent window's.
void CentreWindow(QWidget* window, const QRect& area);

// The same over the free area of the screen the window stands on (the primary screen before
// it is first shown).
void CentreOnScreen(QWidget* window);

// Where a top-level window opens: where its program put it, else centred over its parent's
// window when that is shown, else over the screen; then with its title bar in sight. A child
// window only gets its title bar in sight.
void PlaceWindow(QWidget* window);

// Captions, check boxes and option buttons of `window` fitted to their texts (see above), and
// the columns of its grids widened to their texts from now on.
void FitToFont(QWidget* window);

// From now on, whenever `view`'s rows change, each column in sight grows to the width of its
// heading and of its texts; a column never shrinks below its designed width. A tree measures
// the rows of its root.
void WidenColumnsToText(QTableView* view);
void WidenColumnsToText(QTreeView* view);
