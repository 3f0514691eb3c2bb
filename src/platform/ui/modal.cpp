#include "platform/ui/modal.h"

#include "platform/db/connection.h"
#include "platform/ui/fitwindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

ModalHook& modalHook()
{
    static ModalHook hook;
    return hook;
}

ExitHook& exitHook()
{
    static ExitHook hook;
    return hook;
}

// Ends a local event loop when the watched window is hidden (closed) or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* w, QEventLoop* loop) : loop_(loop) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

int runModal(QWidget* window)
{
    if (auto* dlg = qobject_cast<QDialog*>(window))
        return dlg->exec();
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->removeEventFilter(&watcher);
    return 0;
}

} // namespace

int ShowModal(QWidget* window)
{
    if (!window)
        return 0;
    FitToFont(window);
    PlaceWindow(window);
    const ModalHook hook = modalHook();
    if (!hook)
        return runModal(window);

    QPointer<QWidget> guard(window);
    auto* dlg = qobject_cast<QDialog*>(window);
    int result = 0;
    QMetaObject::Connection finished;
    if (dlg)
        finished = QObject::connect(dlg, &QDialog::finished, [&result](int r) { result = r; });
    window->show();
    window->raise();
    window->activateWindow();
    QCoreApplication::processEvents();
    if (guard)
        hook(*guard);
    QObject::disconnect(finished);
    if (guard && dlg)
        result = dlg->result();
    return result;
}

ModalHook SetModalHook(ModalHook hook)
{
    return std::exchange(modalHook(), std::move(hook));
}

void EndProgram(int exitStatus)
{
    // The database files first: closed with nothing prepared, each is whole on its own, its
    // log written back and removed, whatever window or list still uses it. A file that a
    // statement prepared past its connection still holds is said on standard error with the
    // statement; the program ends all the same.
    for (const db::UnclosedFile& open : db::CloseAllConnections()) {
        const QString line = QStringLiteral("数据库文件“%1”没有关闭：%2\n").arg(open.file, open.error);
        std::fputs(line.toUtf8().constData(), stderr);
    }
    std::fflush(stderr);
    if (const ExitHook hook = exitHook()) {
        hook(exitStatus);
        return;
    }
    std::_Exit(exitStatus);
}

ExitHook SetExitHook(ExitHook hook)
{
    return std::exchange(exitHook(), std::move(hook));
}

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
