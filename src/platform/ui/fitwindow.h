#pragma once
// What every window gets when it is shown, whatever its designed twips say:
//   - its title bar on the screen (a top-level window) or inside the main window's work area
//     (a child window), so that it can be moved;
//   - captions tall and wide enough for their text in the application's font, which is
//     taller and wider than the fonts the windows were designed with; a caption wider than
//     its text that runs into the control beside it is cut back to its text;
//   - check boxes and option buttons wide enough for their text;
//   - grid columns at least as wide as their heading and the texts they hold.
// A caption or button is changed only where the change makes it overlap no control it did not
// overlap before, so the designed places stay wherever they work.
class QTableView;
class QWidget;

// The height of a top-level window's title bar and upper frame: the platform's when the window
// has one, else the style's title bar height.
int TitleBarHeight(const QWidget* window);

// Moves a top-level window so that its title bar lies inside the screen's available area, and
// the whole window where it fits; a child window of a QMdiArea so that its title bar lies in
// the area.
void KeepTitleBarInSight(QWidget* window);

// Captions, check boxes and option buttons of `window` fitted to their texts (see above), and
// the columns of its grids widened to their texts from now on.
void FitToFont(QWidget* window);

// From now on, whenever `view`'s rows change, each column in sight grows to the width of its
// heading and of its texts; a column never shrinks below its designed width.
void WidenColumnsToText(QTableView* view);
