#pragma once
// Small services every window calls: the error box, the status line and mouse pointer, the
// exit question, registry texts under the program's key, and mouse-wheel paging in grids.
#include "platform/device/registry.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace db { struct Error; }
namespace vb { class VbError; }

// Shows an error box (critical icon, OK, the given title): the prompt and the error's
// description on two lines; the prompt alone when the error number is 0; the description
// alone when the prompt is empty. Shows nothing and returns false when the prompt is empty
// and the number 0; true when a box was shown.
bool ShowErrMsg(const QString& prompt, qint32 errNumber, const QString& errDescription,
                const QString& title);
bool ShowErrMsg(const QString& prompt, const db::Error& error, const QString& title);
bool ShowErrMsg(const QString& prompt, const vb::VbError& error, const QString& title);

// VB's MousePointer values that the windows use.
inline constexpr int vbDefault = 0;
inline constexpr int vbHourglass = 11;

// Sets the window's mouse pointer (VB's MousePointer numbers: 0 the default, 11 the
// hourglass, …) when a window is given, then writes `text` into panel 1 of the main window's
// status line when the main window exists.
//
// Panel 1 is the QLabel named "Panel1" inside the QStatusBar named "sbStatusBar" of
// G().MainForm; a status bar without such a label shows the text as its message.
void SetStatusText(const QString& text, QWidget* window = nullptr, int mousePointer = vbDefault);

// Asks "是否确认退出本系统？" (Yes, No; Yes the default). True when the close is to be
// cancelled, that is unless the answer is Yes.
bool ConfirmExit();

// A text value of the registry: the value `name` under the root key (absent: HKEY_LOCAL_MACHINE)
// and the sub key (absent: G().RegKeyPath). The default when the value is missing or no text.
QString RegGetString(const QString& name, const QString& defaultValue,
                     std::optional<device::RegRoot> root = std::nullopt,
                     const std::optional<QString>& subKey = std::nullopt);
// Writes a text value (keys as above), creating the key. True when written.
bool RegSetString(const QString& name, const QString& text,
                  std::optional<device::RegRoot> root = std::nullopt,
                  const std::optional<QString>& subKey = std::nullopt);

// The main window's place and size in twips as the registry keeps them under the program's
// key (MainLeft, MainTop, MainWidth, MainHeight). Reading: a value that is missing or no
// number gives its default (1000, 1000, 6500, 6500). Writing: all four, in that order; true
// when all were written.
struct MainWindowPlace {
    int Left = 1000;
    int Top = 1000;
    int Width = 6500;
    int Height = 6500;
};
MainWindowPlace RegGetMainWindowPlace();
bool RegSetMainWindowPlace(const MainWindowPlace& place);

// One notch of the mouse wheel over the grid (a plain notch: exactly 120 of wheel turn, no
// key or button held) pages the grid down or up, in place of the grid's own wheel scrolling.
// Other wheel events (keys held, several notches at once, high-resolution wheels) go to the
// grid unchanged.
void EnableWheelPaging(QAbstractScrollArea* grid);
