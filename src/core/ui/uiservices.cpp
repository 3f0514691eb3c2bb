/*
 * Thin services over the message box, the main window's status bar, the registry and wheel events.
 * The three ShowErrMsg overloads all end in the text-and-number form, which alone decides what the
 * box says. Registry calls go through RegGetString and RegSetString, which fill in the root and
 * the program's sub key; the window-place pair reads and writes its four values through them.
 */
#include "core/ui/uiservices.h"

#include "core/globals.h"
#include "platform/db/dberror.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

namespace {

// Maps a MousePointer number to a Qt shape and sets *known. Numbers outside 1 to 15, 0 included,
// set it false and give the arrow, which the caller then ignores.
Qt::CursorShape cursorShape(int mousePointer, bool* known)
{
    *known = true;
    switch (mousePointer) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 4: return Qt::ArrowCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    default:
        *known = false;
        return Qt::ArrowCursor;
    }
}

device::RegRoot rootOrDefault(std::optional<device::RegRoot> root)
{
    return root.value_or(device::RegRoot::LocalMachine);
}

QString subKeyOrDefault(const std::optional<QString>& subKey)
{
    return subKey ? *subKey : G().RegKeyPath;
}

// Reads a registry text as whole twips, with the default's own text as the fallback. Text that is
// not numeric or cannot be converted gives the default, and so does an infinite value or one
// beyond a billion in size. The rest is rounded half away from zero, so "12.6" gives 13 and "-0.5"
// gives -1.
int placeValue(const QString& name, int defaultValue)
{
    const QString text = RegGetString(name, QString::number(defaultValue));
    const vb::Variant v(text);
    if (!v.isNumeric())
        return defaultValue;
    double n = 0;
    try {
        n = vb::CDbl(v);
    } catch (const vb::VbError&) {
        return defaultValue;
    }
    if (!std::isfinite(n) || std::abs(n) > 1e9)
        return defaultValue;
    return int(std::lround(n));
}

// Filter for a grid's viewport; it is parented to the grid, so it goes with it.
class WheelPager : public QObject {
public:
    explicit WheelPager(QAbstractScrollArea* grid) : QObject(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // A held button, any modifier other than the keypad flag, or a horizontal part leaves the
        // event to the grid.
        if (wheel->buttons() != Qt::NoButton ||
            (wheel->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
            wheel->angleDelta().x() != 0)
            return false;
        QScrollBar* bar = grid_->verticalScrollBar();
        // Only an exact notch counts: −120 pages down and +120 pages up. A fast 240 or a smaller
        // high-resolution step falls through.
        if (wheel->angleDelta().y() == -120)
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        else if (wheel->angleDelta().y() == 120)
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        else
            return false;
        // Returning true consumes the event, so the grid's own scrolling does not add to the page
        // step.
        return true;
    }

private:
    QAbstractScrollArea* grid_;
};

} // namespace

bool ShowErrMsg(const QString& prompt, qint32 errNumber, const QString& errDescription,
                const QString& title)
{
    QString text;
    if (!prompt.isEmpty() && errNumber != 0)
        text = prompt + QStringLiteral("\r\n") + errDescription;
    else if (!prompt.isEmpty())
        text = prompt;
    else if (errNumber != 0)
        text = errDescription;
    else
        return false;
    MsgBox(text, vbOKOnly + vbCritical, title);
    return true;
}

bool ShowErrMsg(const QString& prompt, const db::Error& error, const QString& title)
{
    // A db::Error that is not an error passes number 0. Its description is then never shown, and
    // with an empty prompt no box appears.
    return ShowErrMsg(prompt, error.IsError() ? error.Number : 0, error.Description, title);
}

bool ShowErrMsg(const QString& prompt, const vb::VbError& error, const QString& title)
{
    return ShowErrMsg(prompt, error.number(), error.description(), title);
}

void SetStatusText(const QString& text, QWidget* window, int mousePointer)
{
    if (window) {
        bool known = false;
        const Qt::CursorShape shape = cursorShape(mousePointer, &known);
        // vbDefault is tested before `known` because cursorShape does not know 0. It restores the
        // inherited cursor, while an unknown number leaves the current cursor as it is.
        if (mousePointer == vbDefault)
            window->unsetCursor();
        else if (known)
            window->setCursor(shape);
    }
    QWidget* main = G().MainForm;
    if (!main)
        return;
    auto* bar = main->findChild<QStatusBar*>(QStringLiteral("sbStatusBar"));
    if (!bar)
        return;
    if (auto* panel = bar->findChild<QLabel*>(QStringLiteral("Panel1")))
        panel->setText(text);
    else
        bar->showMessage(text);
}

bool ConfirmExit()
{
    // Gives the cancel flag: any answer but Yes gives true.
    return MsgBox(QStringLiteral("是否确认退出本系统？"), vbYesNo + vbQuestion + vbDefaultButton1,
                  G().AppTitle) != vbYes;
}

QString RegGetString(const QString& name, const QString& defaultValue,
                     std::optional<device::RegRoot> root, const std::optional<QString>& subKey)
{
    return device::Registry::ReadText(rootOrDefault(root), subKeyOrDefault(subKey), name)
        .value_or(defaultValue);
}

bool RegSetString(const QString& name, const QString& text, std::optional<device::RegRoot> root,
                  const std::optional<QString>& subKey)
{
    return device::Registry::WriteText(rootOrDefault(root), subKeyOrDefault(subKey), name, text);
}

MainWindowPlace RegGetMainWindowPlace()
{
    const MainWindowPlace defaults;
    MainWindowPlace place;
    place.Left = placeValue(QStringLiteral("MainLeft"), defaults.Left);
    place.Top = placeValue(QStringLiteral("MainTop"), defaults.Top);
    place.Width = placeValue(QStringLiteral("MainWidth"), defaults.Width);
    place.Height = placeValue(QStringLiteral("MainHeight"), defaults.Height);
    return place;
}

bool RegSetMainWindowPlace(const MainWindowPlace& place)
{
    // Each write runs before `&& ok` is evaluated, so one failed value does not skip the later
    // ones.
    bool ok = RegSetString(QStringLiteral("MainLeft"), QString::number(place.Left));
    ok = RegSetString(QStringLiteral("MainTop"), QString::number(place.Top)) && ok;
    ok = RegSetString(QStringLiteral("MainWidth"), QString::number(place.Width)) && ok;
    ok = RegSetString(QStringLiteral("MainHeight"), QString::number(place.Height)) && ok;
    return ok;
}

void EnableWheelPaging(QAbstractScrollArea* grid)
{
    // A null grid is ignored. Calling this twice installs two filters, and the one installed last
    // consumes the notch.
    if (!grid)
        return;
    // Wheel events reach the grid's viewport first.
    grid->viewport()->installEventFilter(new WheelPager(grid));
}
