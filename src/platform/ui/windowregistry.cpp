/*
 * Keeps the window kinds in one process-wide map keyed by class name, and opens them by the
 * parameter-record protocol. OpenWindow looks up the kind, checks that every element the request
 * names exists in its record before it writes any, creates the widget, runs its load step and
 * tests the status element. It then shows the window modally, as a free window or inside the main
 * window's QMdiArea. The widget is held through a QPointer, and each step checks it again, because
 * loading, a modal run or close() can delete it (WA_DeleteOnClose). A refused window goes through
 * unload(), which runs its unload work and then deletes it.
 */
#include "platform/ui/windowregistry.h"

#include "platform/ui/fitwindow.h"

#include "platform/ui/modal.h"
#include "platform/ui/vbwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtDebug>

#include <algorithm>
#include <map>

namespace {

std::map<QString, WindowClass>& registry()
{
    // A function-local static is built on first use, so a registerXxxWindows() call works whatever
    // order other translation units initialise in.
    static std::map<QString, WindowClass> classes;
    return classes;
}

const QString ErrorWord = QStringLiteral("ERROR");

// Matching is exact and case-sensitive, so "error" passes every test; an empty status refuses
// under no test.
bool statusRefuses(StatusTest test, const QString& status)
{
    switch (test) {
    case StatusTest::None: return false;
    case StatusTest::IsError: return status == ErrorWord;
    case StatusTest::ContainsError: return status.contains(ErrorWord);
    case StatusTest::ErrorOrCancel: return status == ErrorWord || status == QLatin1String("CANCEL");
    }
    return false;
}

// VB's "Unload" of a window that is not shown: its unload work runs (without asking), then the
// object goes. A window not built on WindowSteps does its unload work in closeEvent.
void unload(QPointer<QWidget>& window)
{
    if (!window)
        return;
    // Release() runs FormUnload only if it has not run yet, so unloading a window twice does no
    // second unload work.
    if (auto* steps = dynamic_cast<WindowSteps*>(window.data()))
        steps->Release();
    else
        window->close();
    // close() may already have deleted the widget through WA_DeleteOnClose, which leaves the
    // QPointer null; a widget that refused to close is deleted here anyway.
    if (window)
        delete window.data();
}

} // namespace

void RegisterWindow(const QString& className, WindowClass windowClass)
{
    // operator[] overwrites a kind of the same name in place, so a pointer from FindWindowClass
    // then sees the new registration.
    registry()[className] = std::move(windowClass);
}

bool UnregisterWindow(const QString& className)
{
    return registry().erase(className) > 0;
}

const WindowClass* FindWindowClass(const QString& className)
{
    const auto it = registry().find(className);
    // std::map nodes stay put when other names are added, so the pointer lasts until this name is
    // unregistered.
    return it == registry().end() ? nullptr : &it->second;
}

bool IsWindowRegistered(const QString& className)
{
    return FindWindowClass(className) != nullptr;
}

QStringList RegisteredWindowClasses()
{
    QStringList names;
    for (const auto& [name, cls] : registry())
        names << name;
    names.sort();
    return names;
}

std::optional<QString> ReadParam(const QString& className, const QString& element)
{
    const WindowClass* cls = FindWindowClass(className);
    // A kind registered without a record gives nullopt, just as an unknown class or element does.
    if (!cls || !cls->record)
        return std::nullopt;
    return cls->record.read(element);
}

bool WriteParam(const QString& className, const QString& element, const QString& value)
{
    const WindowClass* cls = FindWindowClass(className);
    if (!cls || !cls->record)
        return false;
    return cls->record.write(element, value);
}

QMdiArea* ChildArea(QWidget* mainWindow)
{
    if (!mainWindow)
        return nullptr;
    if (auto* area = qobject_cast<QMdiArea*>(mainWindow))
        return area;
    if (auto* main = qobject_cast<QMainWindow*>(mainWindow))
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget()))
            return area;
    // Last resort: a recursive search of all children, taking the first QMdiArea found.
    return mainWindow->findChild<QMdiArea*>();
}

QMdiSubWindow* ShowAsChild(QWidget* window, QWidget* mainWindow)
{
    QMdiArea* area = ChildArea(mainWindow);
    // Both are checked before anything is changed, so when there is no area the window keeps its
    // attributes and parent.
    if (!window || !area)
        return nullptr;
    // The widget and its frame both delete on close, so closing the frame removes both.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    sub->show();
    FitToFont(window);
    KeepTitleBarInSight(window);
    return sub;
}

OpenResult OpenWindow(const OpenRequest& request, QWidget* mainWindow)
{
    return OpenWindow(request, mainWindow, {});
}

OpenResult OpenWindow(const OpenRequest& request, QWidget* mainWindow, const std::function<void(QWidget&)>& place)
{
    OpenResult result;
    const WindowClass* cls = FindWindowClass(request.className);
    if (!cls || !cls->create)
        return result;

    // Every element must exist before anything is written: a misnamed element leaves the
    // record as it was.
    const bool needsRecord = !request.writes.empty()
                             || (request.test != StatusTest::None && !request.statusElement.isEmpty());
    // A request with no writes and no status test can open a kind that has no record at all.
    if (needsRecord) {
        bool ok = static_cast<bool>(cls->record);
        for (const auto& [element, value] : request.writes)
            ok = ok && cls->record.has(element);
        if (ok && request.test != StatusTest::None && !request.statusElement.isEmpty())
            ok = cls->record.has(request.statusElement);
        if (!ok) {
            qWarning("OpenWindow: %s names an element its record does not have",
                     qPrintable(request.className));
            result.outcome = OpenOutcome::BadElement;
            return result;
        }
        // Writes run in request order; when an element is named twice, the later value wins.
        for (const auto& [element, value] : request.writes)
            cls->record.write(element, value);
    }

    // The registration may be replaced while the window loads; keep what we need.
    const WindowClass kind = *cls;
    const bool child = request.show == ShowAs::Child;
    // A child is created without an owner; ShowAsChild reparents it into the area.
    QPointer<QWidget> window = kind.create(child ? nullptr : mainWindow);
    if (!window)
        return result;
    // A widget created as a plain child of mainWindow gets the Window flag, so it becomes a
    // top-level window over its owner instead of being drawn inside it.
    if (!child && !window->isWindow())
        window->setWindowFlag(Qt::Window);
    // From here on any close deletes the widget, which is why every later step checks window
    // again.
    window->setAttribute(Qt::WA_DeleteOnClose);

    // A registered load function replaces the window's own load(); the registry then never calls
    // WindowSteps::load().
    if (kind.load)
        kind.load(*window);
    else if (auto* steps = dynamic_cast<WindowSteps*>(window.data()))
        steps->load();
    if (!window) {
        // The window unloaded itself while loading.
        result.outcome = OpenOutcome::Refused;
        return result;
    }

    // The status is read from the copied kind's record; a missing value reads as an empty string.
    if (request.test != StatusTest::None && !request.statusElement.isEmpty()
        && statusRefuses(request.test, kind.record.read(request.statusElement).value_or(QString()))) {
        // The window has never been shown, so a WindowSteps window never runs FormActivate.
        unload(window);
        result.outcome = OpenOutcome::Refused;
        return result;
    }

    if (place)
        place(*window);
    // Set before the switch; the Child branch changes it to Refused when the main window has no
    // area.
    result.outcome = OpenOutcome::Shown;
    switch (request.show) {
    case ShowAs::Modal:
    case ShowAs::ModalOwned:
        ShowModal(window);
        // The window is released: when it only hid itself, it goes now.
        if (window) {
            // A window that only hid itself is closed here, so its closeEvent (QueryUnload) runs;
            // if it accepts, WA_DeleteOnClose deletes it.
            if (window->isVisible())
                window->close();
            // Still alive when the close was refused or the window had already closed; it is
            // deleted anyway, so a modal result never carries a window.
            if (window)
                delete window.data();
        }
        break;
    case ShowAs::NotWaited:
        FitToFont(window);
        PlaceWindow(window);
        window->show();
        window->raise();
        window->activateWindow();
        result.window = window;
        break;
    case ShowAs::Child:
        // On failure ShowAsChild has left the window untouched, so it is unloaded unseen, like a
        // refusal.
        if (!ShowAsChild(window, mainWindow)) {
            qWarning("OpenWindow: %s: the main window has no child-window area",
                     qPrintable(request.className));
            unload(window);
            result.outcome = OpenOutcome::Refused;
            break;
        }
        result.window = window;
        break;
    }
    return result;
}

OpenResult OpenModalWindow(const QString& className, std::vector<std::pair<QString, QString>> writes,
                           const QString& statusElement, QWidget* owner)
{
    OpenRequest request;
    request.className = className;
    request.writes = std::move(writes);
    request.statusElement = statusElement;
    request.show = ShowAs::ModalOwned;
    // The default IsError test applies; with an empty statusElement no status test runs.
    return OpenWindow(request, owner);
}
