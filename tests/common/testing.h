#pragma once
// Fixtures and helpers shared by the tests of every area.
//
// Seams: the shared test main installs a message-box recorder, a modal driver and an exit
// recorder before any test runs, so that no test ever blocks on a real box or dialog and no
// test process ends through EndProgram. Each test starts with them empty:
//
//   Boxes().expect("指定操作员不存在！");          // the next MsgBox must say exactly this; OK
//   Boxes().answer(vbYes);                        // the next MsgBox, whatever it says: Yes
//   Boxes().answerInput("0002");                  // the next InputBox: types 0002, OK
//   Modals().expect<frmLogin>([](frmLogin& w) {   // the next ShowModal: drive the window
//       typeText(w.txtField[0], "01"); pressEnter(&w); ...
//   });
//   Exits().expectEnd();                          // this test expects EndProgram()
//
// A box, modal window or EndProgram that the test did not queue fails the test with its
// text; a queued answer or window left over at the end of the test fails it too.
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

class QPushButton;
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include <ostream>

// GoogleTest prints QStrings as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace testing_support {

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.filePath(name); }
};

// ---- message boxes and input boxes -------------------------------------------------------

// One box as the program showed it.
struct RecordedBox {
    bool input = false;        // an InputBox; otherwise a MsgBox
    QString text;              // the prompt, exactly (CR LF included)
    QString title;             // the title shown
    int buttons = 0;           // vbOKOnly … vbRetryCancel (MsgBox)
    int icon = 0;              // 0, vbCritical, vbQuestion, vbExclamation, vbInformation
    int defaultButton = 0;     // vbDefaultButton1/2/3
    QString defaultText;       // InputBox
    std::optional<int> x, y;   // InputBox position in twips
};

class BoxRecorder {
public:
    // The next MsgBox is answered with `result`, whatever it says.
    void answer(VbMsgBoxResult result);
    // The next MsgBox must show exactly `text`; it is answered with `result`.
    void expect(const QString& text, VbMsgBoxResult result = vbOK);
    // The next InputBox is answered with `reply` ("" is what a cancelled box gives).
    void answerInput(const QString& reply);
    // Boxes with no queued answer take their default button (InputBox: its default text)
    // instead of failing the test. For tests that only look at the log.
    void allowUnexpected(bool on = true) { lenient_ = on; }

    const std::vector<RecordedBox>& boxes() const { return log_; }
    QStringList texts() const;             // the prompts, in order
    const RecordedBox& last() const;       // fails the test when there is none
    std::size_t pending() const { return queue_.size(); }
    void reset();

    // Called through the seams.
    VbMsgBoxResult onMsgBox(const MsgBoxRequest& request);
    QString onInputBox(const InputBoxRequest& request);

private:
    struct Answer {
        bool input = false;
        std::optional<QString> text;   // MsgBox: the text it must show
        VbMsgBoxResult result = vbOK;
        QString reply;
    };
    std::deque<Answer> queue_;
    std::vector<RecordedBox> log_;
    bool lenient_ = false;
    friend void checkLeftovers();
};
BoxRecorder& Boxes();

// ---- modal windows --------------------------------------------------------------------------

class ModalDriver {
public:
    using Drive = std::function<void(QWidget&)>;
    // The next ShowModal runs `drive` on the window (shown, active, not modal). When `drive`
    // returns with the window still open, the test fails and the window is closed.
    void expect(Drive drive);
    // The same, checking that the window is a W.
    template <class W>
    void expect(std::function<void(W&)> drive)
    {
        expect(Drive([drive](QWidget& w) {
            W* typed = dynamic_cast<W*>(&w);
            if (!typed) {
                ADD_FAILURE() << "modal window of an unexpected class: " << describe(w);
                return;
            }
            drive(*typed);
        }));
    }

    const QStringList& shown() const { return shown_; }   // "<class> \"<title>\"" per window
    std::size_t pending() const { return queue_.size(); }
    void reset();

    void onShowModal(QWidget& window);
    static std::string describe(const QWidget& w);

private:
    std::deque<Drive> queue_;
    QStringList shown_;
    friend void checkLeftovers();
};
ModalDriver& Modals();

// ---- the end of the program -----------------------------------------------------------------

class ExitRecorder {
public:
    void expectEnd() { expected_ = true; }   // this test expects EndProgram() to be called
    int count() const { return count_; }     // how often EndProgram() was called
    int status() const { return status_; }   // the exit status of the last call
    void reset() { expected_ = false; count_ = 0; status_ = -1; }

    void onEnd(int status);

private:
    bool expected_ = false;
    int count_ = 0;
    int status_ = -1;
    friend void checkLeftovers();
};
ExitRecorder& Exits();

// Fails the current test for every queued answer, window or end that did not happen.
// The listener calls it after each test.
void checkLeftovers();

// Installs the three seams and a listener that empties them before each test and checks
// for leftovers after it. Called once by the shared test main.
void installSeams();

// ---- operating windows ----------------------------------------------------------------------

// Shows a top-level window and makes it the active window, so that focus and keys work.
void showActive(QWidget* w);

// Keyboard as an operator uses it. Each sends press and release to the widget that has the
// focus inside `w`'s window (or `w` itself when nothing has it), as a real key would go.
// typeText sends ASCII characters as key presses and every other character (Chinese) as an
// input-method commit, as a Chinese input method delivers it.
void typeText(QWidget* w, const QString& text);
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void pressEnter(QWidget* w);
void pressEsc(QWidget* w);
void pressUp(QWidget* w);
void pressDown(QWidget* w);
void pressTab(QWidget* w);
void pressF(QWidget* w, int n);           // F1..F12
void pressKeypadPlus(QWidget* w);
// Presses the keys one at a time in the pop-up menus that open while the caller waits in one
// (each key once a pop-up is open).
void pressInPopups(std::vector<Qt::Key> keys);
// What a pop-up menu showed when it came up.
struct PopupShown {
    QStringList Items;   // its items, "-" for a separator
    QPoint At;           // where it stood on the screen
};
// Once a pop-up menu opens while the caller waits in it: records what it shows into `shown`
// when given, then chooses its item `choice` by keys, or closes it with Esc when `choice` is ""
// (a choice it does not offer fails the test, and the menu is closed with Esc).
void choosePopupItem(const QString& choice, PopupShown* shown = nullptr);
// Right-clicks `w` at the point `at` through its window, as a real mouse does, and in the context
// menu that comes up chooses the item `choice` by keys, recording what it shows into `shown` when
// given. No menu, or one without the item, fails the test.
void chooseContextMenuItem(QWidget* w, QPoint at, const QString& choice, PopupShown* shown = nullptr);
// Clicks go through the widget's window as a real mouse's do (QTest::mouseClick on a widget
// passes by the window's validation of the control being left).
void click(QWidget* w);                    // left click in the middle of the widget
void click(QWidget* w, QPoint at);         // left click at a point of the widget
void doubleClick(QWidget* w);
void doubleClick(QWidget* w, QPoint at);   // at a point of the widget

// The widget that currently has the keyboard focus in `w`'s window.
QWidget* focused(QWidget* w);

// Whether the push button as drawn now shows that it has the keyboard focus: its focus frame
// (platform/ui/focusframe.h) in the highlight colour on all four sides.
bool ShowsFocusFrame(QPushButton* button);

// ---- file dialogs ---------------------------------------------------------------------------

// What a file dialog offered when it came up.
struct FileDialogShown {
    QString Title;
    QStringList Filters;
    QString Folder;        // the folder it showed
    QString Name;          // the text of its name box
    bool ExistingOnly = false;   // only an existing file is accepted
    bool Saves = false;          // a save dialog (its accept button reads 保存, not 打开)
};

// Queues the next modal window as a file dialog (failing the test when it is another window):
// records what it offers into `shown` when given, then the operator types `file` into its name
// box and presses its accept button (打开 or 保存), or cancels when `file` is "".
void expectFileDialog(const QString& file, FileDialogShown* shown = nullptr);

// Runs `open`, which brings up a file dialog through ShowModal, with the real blocking dialog
// instead of the modal hook: once the dialog has listed its folder, the operator cancels it.
// Returns the folder it listed, "" when no file dialog came up or its folder was not listed
// within five seconds (the dialog is then cancelled all the same).
QString cancelRealFileDialog(const std::function<void()>& open);

// The POSIX locks this process holds on `file`, one line of /proc/locks each without its
// ordinal, sorted.
QStringList processLocks(const QString& file);

} // namespace testing_support
