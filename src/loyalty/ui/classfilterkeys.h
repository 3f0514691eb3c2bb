#pragma once
// The keys the two loyalty settings windows share: Ctrl+Tab steps through the tabs; in the big-
// and small-class boxes Left/Right step the choice and Backspace/Delete empty it (each reloads
// the list); on the grid Enter closes with OK on a data row and Delete does nothing.
#include "platform/ui/vbform.h"

#include <functional>
#include <vector>

class FlexGrid;
class QComboBox;
class QKeyEvent;
class QTabWidget;
class QWidget;

struct ClassFilterWindow {
    QWidget* window;
    QTabWidget* tabs;
    const std::vector<QComboBox*>& classBoxes;   // 0 big class, 1 small class
    FlexGrid* grid;
    std::function<void()> bigClassClick;         // the big class changed: refill the small classes
    std::function<void()> reload;                // the filter changed: reload the list
    std::function<bool()> onDataRow;
    std::function<void()> closeOk;
};

VbForm::Key ClassFilterKey(const ClassFilterWindow& w, QKeyEvent* event);
