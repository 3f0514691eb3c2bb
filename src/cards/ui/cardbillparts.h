#pragma once
// The parts that the card bill windows (CardBillWindow, FrmCardInit) share.
#include <QRect>
#include <QString>
#include <vector>

class QAction;
class QLineEdit;
class QScrollBar;
class QWidget;

// A whole number as plain decimal text (rounded).
QString CardBillWholeText(double v);

// The toolbar button with `key` (its object name) among `tools`, or null.
QAction* CardBillTool(const std::vector<QAction*>& tools, const QString& key);

// The spinner beside the bill-number box: a vertical scroll bar at `geometry` that takes no
// focus; each move steps the whole number in `box` by the move (never below 0), and the bar
// goes back to 0 (its Tag "0").
QScrollBar* NewBillNumberSpinner(QWidget* parent, const QRect& geometry, QLineEdit* box);
