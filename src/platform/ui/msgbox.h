#pragma once
// Message boxes and input boxes with VB's calling convention.
//
//   if (MsgBox("是否确认退出本系统？", vbYesNo + vbQuestion, AppTitle) == vbYes) ...
//   QString no = InputBox(prompt, "查找指定会员卡信息", "", ScreenWidth() / 3, ScreenHeight() / 3);
//
// Windows call these, never QMessageBox or QInputDialog directly: tests replace the real boxes
// through SetMsgBoxHandler / SetInputBoxHandler (the shared test main installs a recorder).
#include <QString>
#include <functional>

class QWidget;
#include <optional>
#include <vector>

// Buttons (the low four bits of the style).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
// Icons.
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
// Which button Enter presses.
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

enum VbMsgBoxResult {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The title of a box whose caller gives none (VB shows the program's own title).
QString MsgBoxDefaultTitle();

// The room a title bar takes beside its title, in button places (a button is a square as tall
// as the bar): three at either end. At one end the window's icon or menu button, at the other
// its close button, and the minimise and maximise buttons that some window managers draw
// whatever the window asks, each with its margin; a window manager that centres the title
// keeps it clear of the fuller end on both sides.
inline constexpr int TitleBarButtonRoom = 6;

// The width a window needs to show `title` whole in its title bar: the title in TitleBarFont
// and TitleBarButtonRoom button places, a button being as tall as the bar, TitleBarHeight (both
// in fitwindow.h: the window placement takes the same bar). Message and input boxes are at
// least this wide, and ask for no minimise or maximise button.
int TitleFitWidth(const QString& title, const QWidget* window = nullptr);

// One message box as the program asks for it.
struct MsgBoxRequest {
    QString prompt;      // exactly as passed (CR LF line breaks included)
    int style = 0;       // the whole style argument
    QString title;       // as shown: the caller's title, or MsgBoxDefaultTitle() when empty

    int buttons() const { return style & 0x0F; }          // vbOKOnly … vbRetryCancel
    int icon() const { return style & 0x70; }             // 0, vbCritical … vbInformation
    int defaultButton() const { return style & 0x300; }   // vbDefaultButton1/2/3
    // The results the buttons give, in the order shown.
    std::vector<VbMsgBoxResult> results() const;
    // The result of the button that Enter presses.
    VbMsgBoxResult defaultResult() const;
};

// One input box. `x` and `y` are the top-left corner in twips from the screen's corner;
// without them the box stands centred.
struct InputBoxRequest {
    QString prompt;
    QString title;       // as shown
    QString defaultText;
    std::optional<int> x;
    std::optional<int> y;
};

VbMsgBoxResult MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// The typed text, or "" when the operator cancels (as VB's InputBox).
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString(), std::optional<int> x = std::nullopt,
                 std::optional<int> y = std::nullopt);

// Seams. A handler replaces the real box; an empty function restores it. Each returns the
// handler it replaces.
using MsgBoxHandler = std::function<VbMsgBoxResult(const MsgBoxRequest&)>;
using InputBoxHandler = std::function<QString(const InputBoxRequest&)>;
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);
InputBoxHandler SetInputBoxHandler(InputBoxHandler handler);

// The real boxes, for a handler that wants to show them after all.
VbMsgBoxResult ShowMessageBox(const MsgBoxRequest& request);
QString ShowInputBox(const InputBoxRequest& request);
