/*
 * Finds the places where a window's controls do not fit and returns each as a line of text.
 * LayoutFaults walks every descendant widget of the window, skipping windows, hidden or zero-sized
 * widgets and the parts that a composite control lays out itself. Table views get a cut-off check
 * and a check of their headings and visible cells. Captions, boxes and buttons get a cut-off and
 * covered check, then a fit check for their own kind. Each fit check compares font metrics plus
 * fixed paddings with the widget's size, and each fault names the control through DescribeControl
 * and gives its place relative to the window.
 */
#include "common/layoutcheck.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace testing_support {

namespace {

// The widest line of `text` in `fm`.
int textWidth(const QFontMetrics& fm, const QString& text)
{
    // Splits on line ends and measures each line, so "ab\ncdef" is as wide as "cdef"; an empty
    // text gives 0.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A button's text as drawn: "&" marks the mnemonic and "&&" is one ampersand.
QString shownButtonText(QString text)
{
    // Each "&&" is parked as \x01 before the single marks are removed, so it is not lost with
    // them: "Save && &Exit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Fault messages use this form: line ends become spaces, and anything past 24 characters is cut
// and ends with an ellipsis.
QString shortText(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 24 ? text.left(24) + QStringLiteral("…") : text;
}

// The controls that belong to a composite control and are laid out by it.
bool insideComposite(const QWidget* w, const QWidget* root)
{
    // The walk stops below `root`, so a line edit placed straight in the window is still checked.
    // The line edit inside a combo box, or a child of a line edit, counts as part of its composite
    // and is skipped.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QMenuBar*>(p) || qobject_cast<const QStatusBar*>(p)
            || qobject_cast<const QScrollBar*>(p) || qobject_cast<const QLineEdit*>(p))
            return true;
    }
    return false;
}

// A caption (a label with text or a picture), a box or a button: what the check looks at.
bool isControl(const QWidget* w)
{
    // A label with neither text nor picture draws nothing, so it is not checked.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QTabBar*>(w);
}

// The part of a control that shows something: a tab bar's tabs, else the whole control.
QRect shownRect(const QWidget* w)
{
    // This is the union of the visible tabs, clipped to the bar. A bar with no visible tab gives
    // an empty rect, and checkCovered then looks no further.
    if (auto* bar = qobject_cast<const QTabBar*>(w)) {
        QRect tabs;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                tabs |= bar->tabRect(i);
        return tabs & bar->rect();
    }
    return w->rect();
}

// Whether a widget lets its children be scrolled into sight.
bool scrolls(const QWidget* w)
{
    // Only a scroll area's viewport counts, because its children may lie partly outside it and be
    // scrolled into sight.
    const QWidget* p = w->parentWidget();
    return p && qobject_cast<const QAbstractScrollArea*>(p) && static_cast<const QAbstractScrollArea*>(p)->viewport() == w;
}

QString where(const QWidget* w, const QWidget* root)
{
    // The place is mapped into the root, so controls in different frames read in the same
    // coordinates, as " at (x,y w×h)".
    const QPoint at = w->mapTo(root, QPoint(0, 0));
    return QStringLiteral(" at (%1,%2 %3×%4)").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
}

// A control that sticks out of a frame holding it is cut off; with `coveredToo`, one that a
// sibling stacked above it lies over is covered.
void checkCovered(const QWidget* w, const QWidget* root, QStringList& faults, bool coveredToo = true)
{
    // The visible part is carried up the parents in each parent's coordinates. It is clipped at
    // every frame that does not scroll, and the walk ends at the root or once nothing of the
    // control is left in sight.
    QRect seen = shownRect(w);
    bool cut = false;
    for (const QWidget* cur = w; cur != root && !seen.isEmpty();) {
        const QWidget* parent = cur->parentWidget();
        if (!parent)
            break;
        seen.translate(cur->pos());
        // Being cut off is reported once, at the innermost frame that does not hold the whole
        // control.
        if (!cut && !scrolls(parent) && !parent->rect().contains(seen)) {
            faults << DescribeControl(w) + where(w, root) + QStringLiteral(" is cut off by ") + DescribeControl(parent)
                          + where(parent, root);
            cut = true;
        }
        if (!scrolls(parent))
            seen &= parent->rect();
        const QObjectList& siblings = parent->children();
        const qsizetype self = siblings.indexOf(const_cast<QWidget*>(cur));
        // Later siblings in children() order are painted over this one. They are checked at every
        // level, so a sibling of an enclosing frame that overlaps the visible part counts too.
        // When `coveredToo` is false, the loop starts at the end and checks none.
        for (qsizetype i = coveredToo ? self + 1 : siblings.size(); i < siblings.size(); ++i) {
            auto* other = qobject_cast<QWidget*>(siblings[i]);
            if (!other || other->isWindow() || !other->isVisibleTo(root) || other->width() <= 0 || other->height() <= 0)
                continue;
            // Only the part still in sight after clipping is tested, so a sibling lying over a
            // part already cut off is not reported.
            if (other->geometry().intersects(seen))
                faults << DescribeControl(w) + where(w, root) + QStringLiteral(" is covered by ")
                              + DescribeControl(other) + where(other, root);
        }
        cur = parent;
    }
}

void addNarrow(QStringList& faults, const QWidget* w, const QWidget* root, const QString& what, int need, int have)
{
    faults << DescribeControl(w) + where(w, root) + QStringLiteral(" is too ") + what + QStringLiteral(": needs ")
                  + QString::number(need) + QStringLiteral(", has ") + QString::number(have);
}

void checkLabel(const QLabel* label, const QWidget* root, QStringList& faults)
{
    if (label->text().isEmpty())
        return;
    // Wrapped or rich text has no single line width to check, so only the height is compared,
    // using the label's own heightForWidth at its current width.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    const QFontMetrics fm = label->fontMetrics();
    // The horizontal room taken is the frame and margin on both sides plus the indent; a negative
    // indent counts as 0.
    const int frame = 2 * label->frameWidth() + 2 * label->margin() + std::max(0, label->indent());
    if (label->wordWrap() || rich) {
        const int need = label->heightForWidth(label->width());
        if (need > label->height())
            addNarrow(faults, label, root, QStringLiteral("low"), need, label->height());
        return;
    }
    // With a buddy, "&" marks the mnemonic and is not drawn.
    const QString text = label->buddy() ? shownButtonText(label->text()) : label->text();
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const int needW = textWidth(fm, text) + frame;
    if (needW > label->width())
        addNarrow(faults, label, root, QStringLiteral("narrow"), needW, label->width());
    // The first line takes the font height and each further line one line spacing. A three-line
    // caption needs height + 2 × lineSpacing plus frame and margins.
    const int needH = fm.height() + (lines - 1) * fm.lineSpacing() + 2 * label->frameWidth() + 2 * label->margin();
    if (needH > label->height())
        addNarrow(faults, label, root, QStringLiteral("low"), needH, label->height());
}

void checkButton(const QAbstractButton* button, const QWidget* root, QStringList& faults)
{
    const QString text = shownButtonText(button->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm = button->fontMetrics();
    const int textW = textWidth(fm, text);
    // A button with no icon takes no icon width in the push-button and follow-style cases below.
    const QSize icon = button->icon().isNull() ? QSize() : button->iconSize();
    int needW = 0;
    int needH = fm.height();
    // A check box or radio button needs its indicator, the style's spacing after it and the text.
    // The height is one line of the font.
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
        const QStyle* s = button->style();
        needW = s->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
                + s->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, button)
                + textW;
    } else if (auto* tool = qobject_cast<const QToolButton*>(button)) {
        switch (tool->toolButtonStyle()) {
        // Only the picture is drawn, so there is no text to fit.
        case Qt::ToolButtonIconOnly: return;
        case Qt::ToolButtonTextUnderIcon:
            // The caption's line under the picture.
            needW = std::max(textW, icon.width()) + 4;
            needH = icon.height() + fm.height();
            break;
        // The text beside the picture, with 4 pixels of padding on each of two sides.
        case Qt::ToolButtonTextBesideIcon: needW = textW + icon.width() + 4 + 4; break;
        default:
            // This default covers text-only and follow-style. A follow-style button with an icon
            // is left to the style's own arrangement and is not checked.
            if (!icon.isEmpty() && tool->toolButtonStyle() == Qt::ToolButtonFollowStyle)
                return;
            needW = textW + 4;
            break;
        }
    } else {
        // A push button needs its text, the icon plus 4 when it has one, and 8 of padding: a text
        // of 60 with a 16-wide icon needs 60 + 20 + 8 = 88.
        needW = textW + (icon.isEmpty() ? 0 : icon.width() + 4) + 8;
    }
    if (needW > button->width())
        addNarrow(faults, button, root, QStringLiteral("narrow"), needW, button->width());
    if (needH > button->height())
        addNarrow(faults, button, root, QStringLiteral("low"), needH, button->height());
}

void checkBox(const QWidget* box, const QWidget* root, QStringList& faults)
{
    const QFontMetrics fm = box->fontMetrics();
    if (auto* edit = qobject_cast<const QLineEdit*>(box)) {
        // The shown text is measured, echo characters included. An empty box is skipped, so a
        // placeholder is never checked.
        const QString text = edit->displayText();
        if (text.isEmpty())
            return;
        const QMargins m = edit->textMargins();
        // With a frame, twice the style's default frame width is counted, then 4 of padding and
        // the text margins on both sides.
        const int frame = edit->hasFrame() ? 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        const int need = fm.horizontalAdvance(text) + frame + 4 + m.left() + m.right();
        if (need > edit->width())
            addNarrow(faults, box, root, QStringLiteral("narrow for \"") + shortText(text) + u'"', need, edit->width());
        return;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(box)) {
        const QString text = combo->currentText();
        if (text.isEmpty())
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        // The text is compared with the style's edit field, not with the whole box, so the width
        // of the drop-down arrow is not counted as room.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        const int need = fm.horizontalAdvance(text) + (combo->isEditable() ? 4 : 0);
        if (need > field.width())
            addNarrow(faults, box, root, QStringLiteral("narrow for \"") + shortText(text) + u'"', need, field.width());
        return;
    }
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(box)) {
        const QString text = spin->text();
        if (text.isEmpty())
            return;
        QStyleOptionSpinBox opt;
        opt.initFrom(spin);
        opt.frame = spin->hasFrame();
        opt.buttonSymbols = spin->buttonSymbols();
        // The arrow buttons are included only when they are shown, so the edit field the style
        // returns leaves room for them only then.
        opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
            opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const QRect field = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, spin);
        const int need = fm.horizontalAdvance(text) + 4;
        if (need > field.width())
            addNarrow(faults, box, root, QStringLiteral("narrow for \"") + shortText(text) + u'"', need, field.width());
    }
}

// A grid's headings and the texts of the rows in sight against their columns.
void checkGrid(const QTableView* grid, const QWidget* root, QStringList& faults)
{
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    const QStyle* style = grid->style();
    // Each cell's text gets twice the focus frame's margin plus 1 on each side; headings get twice
    // the header margin.
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QHeaderView* header = grid->horizontalHeader();
    const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // These are the rows in sight. rowAt is -1 past the last row, so a grid whose rows end above
    // its bottom checks down to its last model row. With no row at the top, only the headings are
    // checked.
    const int firstRow = grid->rowAt(0);
    int lastRow = grid->rowAt(grid->viewport()->height() - 1);
    if (lastRow < 0)
        lastRow = model->rowCount() - 1;
    for (int c = 0; c < model->columnCount(); ++c) {
        const int width = grid->columnWidth(c);
        if (grid->isColumnHidden(c) || width <= 0)
            continue;
        const QString heading = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Headings are checked only while the header is shown.
        if (header->isVisible() && !heading.isEmpty()) {
            const int need = textWidth(header->fontMetrics(), heading) + headerMargin;
            if (need > width)
                faults << DescribeControl(grid) + where(grid, root) + QStringLiteral(": column ") + QString::number(c)
                              + QStringLiteral(" is too narrow for its heading \"") + heading + QStringLiteral("\": needs ")
                              + QString::number(need) + QStringLiteral(", has ") + QString::number(width);
        }
        if (firstRow < 0)
            continue;
        for (int r = firstRow; r <= lastRow; ++r) {
            // Hidden rows are skipped, and so are cells spanning several columns, since one
            // column's width says nothing about their room.
            if (grid->isRowHidden(r) || grid->columnSpan(r, c) > 1)
                continue;
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant font = index.data(Qt::FontRole);
            // A cell's own font, when the model gives one, is used in place of the grid's.
            const QFontMetrics fm = font.isValid() ? QFontMetrics(font.value<QFont>()) : grid->fontMetrics();
            const int need = textWidth(fm, text) + cellMargin;
            if (need > width)
                faults << DescribeControl(grid) + where(grid, root) + QStringLiteral(": column ") + QString::number(c)
                              + QStringLiteral(" (\"") + heading + QStringLiteral("\") is too narrow for \"") + text
                              + QStringLiteral("\" in row ") + QString::number(r) + QStringLiteral(": needs ")
                              + QString::number(need) + QStringLiteral(", has ") + QString::number(width);
        }
    }
}

} // namespace

// Builds a name for messages from the class, the object name in quotes and the shortened text: a
// label with a picture shows "(picture)", and a tab bar shows its first tab.
QString DescribeControl(const QWidget* w)
{
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QStringLiteral(" '") + w->objectName() + u'\'';
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->pixmap().isNull() ? label->text() : QStringLiteral("(picture)");
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        text = edit->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
        text = combo->currentText();
    else if (auto* bar = qobject_cast<const QTabBar*>(w))
        text = bar->count() ? bar->tabText(0) : QString();
    if (!text.isEmpty())
        d += QStringLiteral(" \"") + shortText(text) + u'"';
    return d;
}

// A null window gives no faults. findChildren reaches every descendant, not only direct children.
QStringList LayoutFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0)
            continue;
        if (insideComposite(w, window))
            continue;
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            // A grid is checked for being cut off but not for being covered, and then cell by
            // cell.
            checkCovered(grid, window, faults, false);
            checkGrid(grid, window, faults);
            continue;
        }
        // Plain frames, empty labels and other containers are not checked themselves; their
        // children are reached through findChildren.
        if (!isControl(w))
            continue;
        checkCovered(w, window, faults);
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label, window, faults);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkButton(button, window, faults);
        else
            checkBox(w, window, faults);
    }
    return faults;
}

} // namespace testing_support
