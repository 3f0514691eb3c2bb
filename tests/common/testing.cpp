/*
 * Implements the test seams and the helpers that drive windows. Boxes(), Modals() and Exits() are
 * process-wide objects; the hooks set by installSeams forward each MsgBox, InputBox, ShowModal and
 * EndProgram call to them, where it is logged and checked against the answers the test queued, in
 * order. SeamListener empties all three before each test, and after each test runs checkLeftovers
 * before emptying them again. Keys go to the widget that has the focus and clicks go through the
 * top-level window. Pop-ups are handled from a timer that fires inside the menu's own event loop
 * while the caller waits in it. File dialogs are driven either as queued modal windows or as real
 * blocking dialogs cancelled by a polling timer. processLocks reads this process's POSIX locks
 * from /proc/locks.
 */
#include "testing.h"

#include "platform/db/transaction.h"
#include "platform/ui/focusframe.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace testing_support {

namespace {

// Shows CR and LF in failure messages, so that line breaks can be told apart.
std::string visible(const QString& s)
{
    // CR becomes the two characters \r and LF becomes \n, and the result is quoted, so a prompt of
    // a, CR, LF, b prints as "a\r\nb".
    QString v = s;
    v.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return '"' + v.toStdString() + '"';
}

std::string resultName(VbMsgBoxResult r)
{
    // Only these seven results have names; any other value prints as its number.
    switch (r) {
    case vbOK: return "vbOK";
    case vbCancel: return "vbCancel";
    case vbAbort: return "vbAbort";
    case vbRetry: return "vbRetry";
    case vbIgnore: return "vbIgnore";
    case vbYes: return "vbYes";
    case vbNo: return "vbNo";
    }
    return std::to_string(int(r));
}

} // namespace

// ---- BoxRecorder ------------------------------------------------------------------------------

BoxRecorder& Boxes()
{
    // One recorder for the whole process, made on first use, so the seams, the tests and
    // checkLeftovers all reach the same queue and log.
    static BoxRecorder recorder;
    return recorder;
}

// With no text, this answer fits any MsgBox; the input flag is false, so an InputBox will not
// consume it.
void BoxRecorder::answer(VbMsgBoxResult result) { queue_.push_back(Answer{false, std::nullopt, result, {}}); }

void BoxRecorder::expect(const QString& text, VbMsgBoxResult result)
{
    queue_.push_back(Answer{false, text, result, {}});
}

// The result field is left at vbOK; onInputBox returns only the reply.
void BoxRecorder::answerInput(const QString& reply) { queue_.push_back(Answer{true, std::nullopt, vbOK, reply}); }

QStringList BoxRecorder::texts() const
{
    QStringList out;
    for (const auto& b : log_)
        out << b.text;
    return out;
}

const RecordedBox& BoxRecorder::last() const
{
    // After the failure is recorded, a default box is returned, so callers can still read its
    // fields.
    static const RecordedBox none;
    if (log_.empty()) {
        ADD_FAILURE() << "no message box was shown";
        return none;
    }
    return log_.back();
}

void BoxRecorder::reset()
{
    queue_.clear();
    log_.clear();
    lenient_ = false;
}

VbMsgBoxResult BoxRecorder::onMsgBox(const MsgBoxRequest& request)
{
    // Every box is logged before the queue is looked at, so boxes(), texts() and last() also
    // include the ones that fail the test.
    RecordedBox box;
    box.text = request.prompt;
    box.title = request.title;
    box.buttons = request.buttons();
    box.icon = request.icon();
    box.defaultButton = request.defaultButton();
    log_.push_back(box);

    // No box may wait for the operator while a write transaction holds the file.
    if (db::OpenWriteTransactions() > 0)
        ADD_FAILURE() << "message box " << visible(request.prompt)
                      << " shown while a write transaction is open";

    // The queue is strictly ordered: when an InputBox answer is at the front, this MsgBox does not
    // skip past it. That answer stays queued and the box takes its default result.
    if (queue_.empty() || queue_.front().input) {
        if (!lenient_) {
            ADD_FAILURE() << "unexpected message box " << visible(request.prompt) << " titled "
                          << visible(request.title)
                          << (queue_.empty() ? "" : " (an InputBox answer was queued next)");
        }
        return request.defaultResult();
    }
    const Answer a = queue_.front();
    queue_.pop_front();
    // A wrong text fails the test but still returns the queued result, so the test runs on to its
    // other checks.
    if (a.text && *a.text != request.prompt) {
        ADD_FAILURE() << "message box shows " << visible(request.prompt) << "\n  expected "
                      << visible(*a.text);
    }
    // The queued result must be one of the box's buttons: vbYes queued for an OK-only box fails
    // the test, and the box's default result is returned instead.
    const auto offered = request.results();
    if (std::find(offered.begin(), offered.end(), a.result) == offered.end()) {
        ADD_FAILURE() << "message box " << visible(request.prompt) << " has no button for "
                      << resultName(a.result);
        return request.defaultResult();
    }
    return a.result;
}

QString BoxRecorder::onInputBox(const InputBoxRequest& request)
{
    RecordedBox box;
    box.input = true;
    box.text = request.prompt;
    box.title = request.title;
    box.defaultText = request.defaultText;
    box.x = request.x;
    box.y = request.y;
    log_.push_back(box);

    // This mirrors onMsgBox: a MsgBox answer at the front is left for the next MsgBox, and the
    // input box returns its default text, as if OK were pressed without typing.
    if (queue_.empty() || !queue_.front().input) {
        if (!lenient_)
            ADD_FAILURE() << "unexpected input box " << visible(request.prompt) << " titled "
                          << visible(request.title);
        return request.defaultText;
    }
    const QString reply = queue_.front().reply;
    queue_.pop_front();
    return reply;
}

// ---- ModalDriver ------------------------------------------------------------------------------

ModalDriver& Modals()
{
    static ModalDriver driver;
    return driver;
}

void ModalDriver::expect(Drive drive) { queue_.push_back(std::move(drive)); }

void ModalDriver::reset()
{
    queue_.clear();
    shown_.clear();
}

std::string ModalDriver::describe(const QWidget& w)
{
    // The class name comes from the meta-object and the title is quoted by visible(), giving for
    // example frmLogin "登录".
    return std::string(w.metaObject()->className()) + " " + visible(w.windowTitle());
}

static void closeWindow(QWidget& w)
{
    // A dialog is rejected, so it ends with a cancelled result; any other window is closed.
    if (auto* dlg = qobject_cast<QDialog*>(&w))
        dlg->reject();
    else
        w.close();
}

void ModalDriver::onShowModal(QWidget& window)
{
    // The window is recorded before the queue is checked, so shown() also lists windows the test
    // did not expect.
    shown_ << QString::fromStdString(describe(window));
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected modal window " << describe(window);
        closeWindow(window);
        return;
    }
    // The drive is taken off the queue before it runs, so a second modal window opened from inside
    // it is matched to the next queued entry.
    Drive drive = std::move(queue_.front());
    queue_.pop_front();
    // If the drive deletes the window, the QPointer becomes null, and the check below does not
    // touch a destroyed widget.
    QPointer<QWidget> guard(&window);
    drive(window);
    if (guard && guard->isVisible()) {
        ADD_FAILURE() << "modal window " << describe(*guard) << " still open after the test's function";
        closeWindow(*guard);
    }
}

// ---- ExitRecorder -----------------------------------------------------------------------------

ExitRecorder& Exits()
{
    static ExitRecorder recorder;
    return recorder;
}

void ExitRecorder::onEnd(int status)
{
    // Every call is counted and its status kept, including unexpected ones; the process does not
    // end here.
    ++count_;
    status_ = status;
    if (!expected_)
        ADD_FAILURE() << "EndProgram() was called";
}

// ---- installation -----------------------------------------------------------------------------

void checkLeftovers()
{
    // Each unused answer is reported by its kind: an InputBox reply, an expected MsgBox text, or
    // an answer queued without text.
    for (const auto& a : Boxes().queue_) {
        if (a.input)
            ADD_FAILURE() << "queued InputBox answer " << visible(a.reply) << " was not used";
        else if (a.text)
            ADD_FAILURE() << "expected message box " << visible(*a.text) << " was not shown";
        else
            ADD_FAILURE() << "queued message box answer " << resultName(a.result) << " was not used";
    }
    if (!Modals().queue_.empty())
        ADD_FAILURE() << Modals().queue_.size() << " expected modal window(s) were not shown";
    if (Exits().expected_ && Exits().count_ == 0)
        ADD_FAILURE() << "EndProgram() was expected but not called";
}

namespace {

class SeamListener : public ::testing::EmptyTestEventListener {
    // Emptying the seams at the start as well means nothing recorded outside a test, such as
    // during suite set-up, counts against the next test.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Boxes().reset();
        Modals().reset();
        Exits().reset();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // The leftovers must be checked before reset(), which would erase them.
        checkLeftovers();
        Boxes().reset();
        Modals().reset();
        Exits().reset();
    }
};

} // namespace

void installSeams()
{
    // The handlers call the accessors each time, so they always reach the same objects the tests
    // queue on.
    SetMsgBoxHandler([](const MsgBoxRequest& r) { return Boxes().onMsgBox(r); });
    SetInputBoxHandler([](const InputBoxRequest& r) { return Boxes().onInputBox(r); });
    SetModalHook([](QWidget& w) { Modals().onShowModal(w); });
    SetExitHook([](int status) { Exits().onEnd(status); });

    // GoogleTest calls OnTestEnd in the reverse order of the listeners, so this one, added
    // after the result printer, checks the leftovers before the printer reports the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamListener);
}

// ---- operating windows ------------------------------------------------------------------------

void showActive(QWidget* w)
{
    // Activation is requested from the widget and also set on the application. The wait of at most
    // one second is not checked, so a window that never reports itself active still goes on to the
    // test.
    w->show();
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w->window());
    (void)QTest::qWaitForWindowActive(w->window(), 1000);
    QCoreApplication::processEvents();
}

QWidget* focused(QWidget* w)
{
    // The application's focus widget counts only when it lies in w's window. Otherwise the
    // window's own remembered focus widget is used, and failing that, w itself.
    QWidget* f = QApplication::focusWidget();
    if (f && w && (f == w || w->window()->isAncestorOf(f) || f->window() == w->window()))
        return f;
    if (w) {
        if (QWidget* inner = w->window()->focusWidget())
            return inner;
    }
    return w;
}

bool ShowsFocusFrame(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    const QColor highlight = button->palette().color(QPalette::Active, QPalette::Highlight);
    // The sample points lie on the middle line of the frame: with an inset of 2 and a width of 2,
    // at is 3, so each point is 3 pixels in from the middle of one side.
    const int at = ButtonFocusFrameInset + ButtonFocusFrameWidth / 2;
    const QPoint points[] = {{at, image.height() / 2},
                             {image.width() / 2, at},
                             {image.width() - 1 - at, image.height() / 2},
                             {image.width() / 2, image.height() - 1 - at}};
    // All four sides must show exactly the highlight colour; one differing pixel means no frame.
    for (const QPoint& p : points)
        if (image.pixelColor(p) != highlight)
            return false;
    return true;
}

static QWidget* target(QWidget* w)
{
    return focused(w);
}

void typeText(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        // The target is looked up again for each character, so if one character moves the focus,
        // the next follows it.
        QWidget* t = target(w);
        // Characters below 0x80 go as key clicks. Other characters go as an input-method commit,
        // and only to a widget that accepts one; otherwise they are not sent at all.
        if (ch.unicode() < 0x80) {
            // QTest maps a Latin-1 character to its key code and sends it with its text.
            QTest::keyClick(t, ch.toLatin1());
        } else if (t->testAttribute(Qt::WA_InputMethodEnabled)) {
            // An input method commits only into a widget that accepts input-method text
            // (a read-only box does not).
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(t, &commit);
        }
    }
}

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(target(w), Qt::Key(key), mods);
}

void pressEnter(QWidget* w) { pressKey(w, Qt::Key_Return); }
void pressEsc(QWidget* w) { pressKey(w, Qt::Key_Escape); }
void pressUp(QWidget* w) { pressKey(w, Qt::Key_Up); }
void pressDown(QWidget* w) { pressKey(w, Qt::Key_Down); }
void pressTab(QWidget* w) { pressKey(w, Qt::Key_Tab); }
// The F keys are consecutive in Qt::Key, so pressF(w, 3) sends Key_F1 + 2, which is Key_F3.
void pressF(QWidget* w, int n) { pressKey(w, Qt::Key_F1 + (n - 1)); }
// The keypad modifier makes this the keypad's plus, which a widget can tell apart from the plus on
// the main keys.
void pressKeypadPlus(QWidget* w) { QTest::keyClick(target(w), Qt::Key_Plus, Qt::KeypadModifier); }

// Mouse events go to the window, as a real mouse's do: Qt gives the focus and the window's
// form checks its validation there, before the widget sees the press.
static void mouse(QWidget* w, QPoint at, bool twice)
{
    QWidget* top = w->window();
    QWindow* handle = top->windowHandle();
    // A window with no native handle has not been shown; the click then goes straight to the
    // widget instead of through the window.
    if (!handle) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        return;
    }
    // The event goes to the window, so the point is mapped into its coordinates: a widget at (100,
    // 40) clicked at (30, 10) gives (130, 50).
    const QPoint p = w->mapTo(top, at);
    if (twice)
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, p);
    else
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
}

void click(QWidget* w) { mouse(w, w->rect().center(), false); }
void click(QWidget* w, QPoint at) { mouse(w, at, false); }
void doubleClick(QWidget* w) { mouse(w, w->rect().center(), true); }
void doubleClick(QWidget* w, QPoint at) { mouse(w, at, true); }

namespace {

// Runs `act` on the active pop-up once one is open, looking for it every 10 ms.
void onceAPopupIsOpen(std::function<void(QWidget&)> act)
{
    // The single-shot timer sets itself again each time no pop-up is active, so it keeps looking
    // every 10 ms with no time limit. It fires inside the event loop the caller is blocked in.
    QTimer::singleShot(10, [act = std::move(act)]() mutable {
        if (QWidget* popup = QApplication::activePopupWidget())
            act(*popup);
        else
            onceAPopupIsOpen(std::move(act));
    });
}

} // namespace

void pressInPopups(std::vector<Qt::Key> keys)
{
    if (keys.empty())
        return;
    onceAPopupIsOpen([keys = std::move(keys)](QWidget& popup) mutable {
        // The keys are sent one at a time, and the rest wait for the next pop-up check. So for
        // {Down, Right, Return}, Return goes to whichever pop-up is active after Right, such as a
        // submenu.
        const Qt::Key key = keys.front();
        keys.erase(keys.begin());
        QTest::keyClick(&popup, key);
        pressInPopups(std::move(keys));
    });
}

namespace {

// Records what the pop-up `popup` shows into `shown` when given, then chooses its item `choice`
// by keys, or closes it with Esc when `choice` is "" or not offered (which fails the test).
void chooseIn(QWidget& popup, const QString& choice, PopupShown* shown)
{
    // A pop-up that is not a QMenu has no actions, so no choice matches it and it is closed with
    // Esc.
    auto* menu = qobject_cast<QMenu*>(&popup);
    const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>();
    if (shown) {
        shown->At = popup.pos();
        shown->Items.clear();
        for (QAction* a : actions)
            shown->Items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    QAction* pick = nullptr;
    // When several items share the text, the first one that is not a separator is chosen.
    for (QAction* a : actions)
        if (!pick && !a->isSeparator() && a->text() == choice)
            pick = a;
    if (!pick) {
        if (!choice.isEmpty())
            ADD_FAILURE() << "no menu item " << choice.toStdString();
        QTest::keyClick(&popup, Qt::Key_Escape);
        return;
    }
    // The item is made active and then Return is pressed, so it is triggered as it would be from
    // the keyboard.
    menu->setActiveAction(pick);
    QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

void choosePopupItem(const QString& choice, PopupShown* shown)
{
    onceAPopupIsOpen([choice, shown](QWidget& popup) { chooseIn(popup, choice, shown); });
}

void chooseContextMenuItem(QWidget* w, QPoint at, const QString& choice, PopupShown* shown)
{
    QWidget* top = w->window();
    QWindow* handle = top->windowHandle();
    if (!handle) {
        ADD_FAILURE() << "the window of " << w->metaObject()->className() << " is not shown";
        return;
    }
    // a right press through the window is what brings a context menu up
    QTest::mouseClick(handle, Qt::RightButton, Qt::NoModifier, w->mapTo(top, at));
    QCoreApplication::processEvents();
    // The menu is looked for once, right after the events of the right click have been handled;
    // there is no polling here.
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) {
        ADD_FAILURE() << "no context menu over " << w->metaObject()->className() << ' '
                      << w->objectName().toStdString();
        return;
    }
    chooseIn(*popup, choice, shown);
    QCoreApplication::processEvents();
}

} // namespace testing_support

// ---- file dialogs ---------------------------------------------------------------------------

namespace testing_support {

void expectFileDialog(const QString& file, FileDialogShown* shown)
{
    // The typed expect checks that the modal window is a QFileDialog before this function runs.
    Modals().expect<QFileDialog>([file, shown](QFileDialog& d) {
        if (shown) {
            // fileNameEdit is the object name of the file name box in Qt's own (non-native) file
            // dialog. What the dialog offers is recorded before anything is typed.
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            *shown = FileDialogShown{d.windowTitle(), d.nameFilters(), d.directory().absolutePath(),
                                     name ? name->text() : QString(), d.fileMode() == QFileDialog::ExistingFile,
                                     d.acceptMode() == QFileDialog::AcceptSave};
        }
        if (file.isEmpty()) {
            d.reject();
            return;
        }
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A failed ASSERT returns only from this function; onShowModal then finds the dialog still
        // open, fails the test and closes it.
        ASSERT_NE(name, nullptr);
        name->setText(file);
        // accept is called through QDialog; because it is virtual, the file dialog's own handling
        // of the typed name still runs.
        static_cast<QDialog&>(d).accept();   // 打开 or 保存
        // If the dialog is still visible, it did not take the name, for instance a file that does
        // not exist when only an existing file is accepted.
        if (d.isVisible()) {
            ADD_FAILURE() << "the file dialog did not take " << file.toStdString();
            d.reject();
        }
    });
}

namespace {

// Watches for a file dialog being shown and notes when its model has listed the dialog's
// folder. The model hears of the listing through a queued signal, which the dialog's own event
// loop delivers after the show: connected at the show, the signal cannot be missed.
class FileDialogWatch : public QObject {
public:
    QPointer<QFileDialog> dialog;
    bool loaded = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* shown = qobject_cast<QFileDialog*>(watched);
        // Only the first file dialog shown is watched; later Show events are ignored once dialog
        // is set.
        if (event->type() != QEvent::Show || !shown || dialog)
            return false;
        dialog = shown;
        if (auto* model = shown->findChild<QFileSystemModel*>())
            connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
                // A listing counts only for the folder the dialog shows when the signal arrives;
                // listings of other folders, such as its parents, do not.
                if (dialog && folder == dialog->directory().absolutePath())
                    loaded = true;
            });
        // Returning false lets the Show event reach the dialog as usual.
        return false;
    }
};

} // namespace

QString cancelRealFileDialog(const std::function<void()>& open)
{
    // With the hook cleared, ShowModal shows the real blocking dialog; the previous hook is kept
    // and restored at the end.
    const ModalHook hook = SetModalHook({});
    FileDialogWatch watch;
    // The filter is installed on the whole application, so it sees the Show event of a dialog that
    // does not exist yet.
    qApp->installEventFilter(&watch);
    QString listed;
    QElapsedTimer since;
    since.start();
    QTimer poll;
    // Every 20 ms, inside the dialog's own event loop: the dialog is rejected once its folder is
    // listed or five seconds have passed, and the folder is reported only in the first case. With
    // no dialog after five seconds, polling simply stops.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (watch.dialog && (watch.loaded || since.elapsed() > 5000)) {
            if (watch.loaded)
                listed = watch.dialog->directory().absolutePath();
            poll.stop();
            watch.dialog->reject();
        } else if (!watch.dialog && since.elapsed() > 5000) {
            poll.stop();
        }
    });
    poll.start(20);
    // Blocks for as long as the real dialog stays open.
    open();
    // The timer is stopped here too, in case open() returned before any dialog came up.
    poll.stop();
    qApp->removeEventFilter(&watch);
    SetModalHook(hook);
    return listed;
}

QStringList processLocks(const QString& file)
{
    QStringList found;
    struct stat st {};
    // If the file cannot be found, the list is empty.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return found;
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741826 1073741826": the process, then the
    // device and the inode of the file.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The device is written as major:minor in two-digit hex and the inode in decimal: major 8,
    // minor 1 and inode 5678 give 08:01:5678.
    const QString inode = QString::asprintf("%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                                            static_cast<unsigned long long>(st.st_ino));
    // The kernel hands /proc/locks out in pieces; when other processes take or drop locks
    // between two pieces, a line can come twice or not at all. A reading counts once the
    // next one agrees with it.
    auto read = [&]() {
        QStringList lines;
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return lines;
        for (const QString& line : QString::fromLatin1(locks.readAll()).split(u'\n')) {
            // simplified() collapses the padding between columns, so the fields are: 0 the
            // ordinal, 1 POSIX, 4 the pid, 5 device:inode. mid(1) drops the ordinal, leaving
            // "POSIX ADVISORY READ 1234 …".
            const QStringList f = line.simplified().split(u' ');
            if (f.size() >= 8 && f[1] == QStringLiteral("POSIX") && f[4] == pid && f[5] == inode)
                lines << f.mid(1).join(u' ');
        }
        // Sorting and removing duplicates make a line that came twice count once, and the order of
        // the lines no longer matters.
        lines.sort();
        lines.removeDuplicates();
        return lines;
    };
    found = read();
    // At most 20 more readings are taken; if no two in a row agree, the last one is returned.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QStringList again = read();
        if (again == found)
            break;
        found = std::move(again);
    }
    return found;
}

} // namespace testing_support
