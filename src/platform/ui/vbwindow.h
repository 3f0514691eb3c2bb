#pragma once
// The life of a window, as VB runs it, in one place: load, activate, query-unload and unload
// each run once, from the base class, so that no window keeps flags of its own for them.
//
//   class dlgOptions : public VbDialog {            // or VbWindow<QWidget>, VbWindow<QMainWindow>
//       void FormLoad() override;                    // the opener calls load() right after construction
//       void FormActivate() override;                // the first time the window is shown
//       bool QueryUnload() override;                 // false: the window stays open
//       void FormUnload() override;                  // once, when it goes (close, done, or unseen)
//   };
//
// load() runs FormLoad once (a second call does nothing). Closing the window asks QueryUnload
// (every time it is asked to close, until it agrees), then runs FormUnload once; a dialog's
// done() (accept, reject) runs FormUnload too, without asking. A window destroyed without
// having been closed runs FormUnload from Release(), which the registry's opener calls.
#include <QCloseEvent>
#include <QDialog>
#include <QShowEvent>

class WindowSteps {
public:
    virtual ~WindowSteps() = default;

    // The window's load step; the opener calls it once after construction.
    void load()
    {
        if (loaded_)
            return;
        loaded_ = true;
        FormLoad();
    }
    // Runs the unload step unless it has run (a window that goes without being closed).
    void Release() { unloadOnce(); }

    bool IsLoaded() const { return loaded_; }
    bool IsActivated() const { return activated_; }
    bool IsUnloaded() const { return unloaded_; }

protected:
    virtual void FormLoad() {}
    virtual void FormActivate() {}
    virtual bool QueryUnload() { return true; }
    virtual void FormUnload() {}

    void activateOnce()
    {
        if (activated_)
            return;
        activated_ = true;
        FormActivate();
    }
    void unloadOnce()
    {
        if (unloaded_)
            return;
        unloaded_ = true;
        FormUnload();
    }
    // True when the window may close: it has unloaded already, or it agrees now (then it
    // unloads).
    bool closeAllowed()
    {
        if (unloaded_)
            return true;
        if (!QueryUnload())
            return false;
        unloadOnce();
        return true;
    }

private:
    bool loaded_ = false;
    bool activated_ = false;
    bool unloaded_ = false;
};

template <class QtBase>
class VbWindow : public QtBase, public WindowSteps {
public:
    using QtBase::QtBase;

protected:
    void showEvent(QShowEvent* event) override
    {
        QtBase::showEvent(event);
        activateOnce();
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (!closeAllowed()) {
            event->ignore();
            return;
        }
        QtBase::closeEvent(event);
    }
};

class VbDialog : public VbWindow<QDialog> {
public:
    using VbWindow<QDialog>::VbWindow;
    void done(int result) override
    {
        unloadOnce();
        QDialog::done(result);
    }
};
