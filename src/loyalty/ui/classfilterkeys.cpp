/*
 * Decides what one key press does in a window described by ClassFilterWindow, acting through its
 * callbacks and returning Used when the key is consumed or Default to leave it to the form.
 * Ctrl+Tab is tested before focus, so it works anywhere; then the focused class box is handled,
 * then the grid.
 */
#include "loyalty/ui/classfilterkeys.h"

#include "platform/ui/flexgrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTabWidget>

VbForm::Key ClassFilterKey(const ClassFilterWindow& w, QKeyEvent* event)
{
    const int key = event->key();
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Tab && mods == Qt::ControlModifier) {
        // The step wraps: on the last of six tabs, (5 + 1) % 6 gives the first.
        w.tabs->setCurrentIndex((w.tabs->currentIndex() + 1) % w.tabs->count());
        return VbForm::Key::Used;
    }
    QWidget* focus = w.window->focusWidget();
    for (int i = 0; i < 2; ++i) {
        QComboBox* box = w.classBoxes[std::size_t(i)];
        if (focus != box)
            continue;
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return VbForm::Key::Default;
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            box->setCurrentIndex(-1);
            // Emptying the big class also clears the small-class list, whose entries came from
            // that big class.
            if (i == 0)
                w.classBoxes[1]->clear();
            w.reload();
        } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const int next = box->currentIndex() + (key == Qt::Key_Left ? -1 : 1);
            // At either end the step is ignored, yet the key is still consumed below.
            if (next >= 0 && next < box->count()) {
                box->setCurrentIndex(next);
                if (i == 0)
                    w.bigClassClick();
                else
                    w.reload();
            }
        }
        return VbForm::Key::Used;
    }
    if (focus == w.grid || w.grid->isAncestorOf(focus)) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
            if (w.onDataRow())
                w.closeOk();
            return VbForm::Key::Used;
        }
        if (key == Qt::Key_Delete)
            return VbForm::Key::Used;
    }
    return VbForm::Key::Default;
}
