#include "platform/ui/fitwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

bool insideComposite(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QLineEdit*>(p))
            return true;
    return false;
}

// The siblings of `w` that a rectangle of its parent would overlap, `w` excluded.
QList<const QWidget*> overlapped(const QWidget* w, const QRect& r)
{
    QList<const QWidget*> found;
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return found;
    for (QObject* o : parent->children()) {
        auto* other = qobject_cast<QWidget*>(o);
        if (!other || other == w || other->isWindow() || other->isHidden() || other->width() <= 0 || other->height() <= 0)
            continue;
        if (other->geometry().intersects(r))
            found << other;
    }
    return found;
}

int overlaps(const QWidget* w, const QRect& r) { return int(overlapped(w, r).size()); }

// Moves `w` to `r` when that overlaps none of its siblings that it does not overlap already.
void placeIfFree(QWidget* w, const QRect& r)
{
    if (r == w->geometry())
        return;
    const QList<const QWidget*> before = overlapped(w, w->geometry());
    for (const QWidget* other : overlapped(w, r))
        if (!before.contains(other))
            return;
    w->setGeometry(r);
}

QString shownText(const QLabel* label)
{
    QString text = label->text();
    if (label->buddy()) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    return text;
}

void fitLabel(QLabel* label)
{
    if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
        return;
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    const QFontMetrics fm = label->fontMetrics();
    const QString text = shownText(label);
    int textW = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        textW = std::max(textW, fm.horizontalAdvance(line));
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const int frame = 2 * label->frameWidth() + 2 * label->margin();
    const int needW = textW + frame + std::max(0, label->indent());
    const int needH = fm.height() + (lines - 1) * fm.lineSpacing() + frame;

    QRect r = label->geometry();
    const Qt::Alignment align = label->alignment();
    // Too low: grown about its middle, where the designed text line sat.
    if (r.height() < needH) {
        const int centre = r.center().y();
        r.setHeight(needH);
        r.moveTop(centre - (needH - 1) / 2);
    }
    // Too narrow: grown away from the side it is aligned to; wider than its text and running
    // into a neighbour: cut back towards that side.
    if (r.width() < needW || (r.width() > needW && overlaps(label, r) > 0)) {
        if (align & Qt::AlignRight) {
            const int right = r.right();
            r.setWidth(needW);
            r.moveRight(right);
        } else if (align & Qt::AlignHCenter) {
            const int centre = r.center().x();
            r.setWidth(needW);
            r.moveLeft(centre - needW / 2);
        } else {
            r.setWidth(needW);
        }
    }
    // Still running into a control that starts to its right in the same row (a right-aligned
    // caption whose text would stand under the box): moved left, clear of it.
    if (const QWidget* parent = label->parentWidget()) {
        for (QObject* o : parent->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == label || other->isWindow() || other->isHidden())
                continue;
            const QRect g = other->geometry();
            if (g.intersects(r) && g.left() > r.left() && g.left() - 3 - r.width() >= 0)
                r.moveRight(g.left() - 3);
        }
    }
    placeIfFree(label, r);
}

void fitCheck(QAbstractButton* button)
{
    if (button->text().isEmpty())
        return;
    const QSize hint = button->sizeHint();
    if (button->width() >= hint.width())
        return;
    QRect r = button->geometry();
    r.setWidth(hint.width());
    placeIfFree(button, r);
}

// A table's or a tree's columns widened to their texts (see WidenColumnsToText): the rows of
// the view's root, as the view measures them, and the heading.
template <class View>
class ColumnWidener : public QObject {
public:
    explicit ColumnWidener(View* view) : QObject(view), view_(view)
    {
        setObjectName(QStringLiteral("ColumnWidener"));
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { widen(); });
        watch();
        widen();
    }

    void watch()
    {
        QAbstractItemModel* model = view_->model();
        if (model == watched_)
            return;
        for (const auto& c : connections_)
            disconnect(c);
        connections_.clear();
        watched_ = model;
        if (!model)
            return;
        // Cells are often written one by one, and a folder's entries come in batches: one
        // widening once they have been written.
        auto later = [this] { timer_.start(); };
        connections_ << connect(model, &QAbstractItemModel::modelReset, this, later)
                     << connect(model, &QAbstractItemModel::rowsInserted, this, later)
                     << connect(model, &QAbstractItemModel::columnsInserted, this, later)
                     << connect(model, &QAbstractItemModel::dataChanged, this, later)
                     << connect(model, &QAbstractItemModel::headerDataChanged, this, later)
                     << connect(model, &QAbstractItemModel::layoutChanged, this, later);
    }

    void widen()
    {
        if (!view_)
            return;
        watch();
        const QAbstractItemModel* model = view_->model();
        if (!model || busy_)
            return;
        busy_ = true;
        for (int c = 0; c < model->columnCount(view_->rootIndex()); ++c) {
            const int width = view_->columnWidth(c);
            if (view_->isColumnHidden(c) || width <= 0)
                continue;
            // The heading's and the texts' width, as the view measures them; never narrower.
            view_->resizeColumnToContents(c);
            if (view_->columnWidth(c) < width)
                view_->setColumnWidth(c, width);
        }
        busy_ = false;
    }

private:
    QPointer<View> view_;
    QPointer<QAbstractItemModel> watched_;
    QList<QMetaObject::Connection> connections_;
    QTimer timer_;
    bool busy_ = false;
};

template <class View>
void widenColumns(View* view)
{
    if (!view)
        return;
    if (auto* widener = view->template findChild<QObject*>(QStringLiteral("ColumnWidener"), Qt::FindDirectChildrenOnly)) {
        static_cast<ColumnWidener<View>*>(widener)->widen();
        return;
    }
    new ColumnWidener<View>(view);
}

} // namespace

QFont TitleBarFont(const QWidget* window)
{
    // The desktop's own title font where the platform names one (KDE does), else the window's.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    if (font == QApplication::font())
        font = window ? window->font() : QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(std::max(font.pointSizeF(), MinimumTitlePoints));
    } else {
        const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
        font.setPixelSize(std::max(font.pixelSize(), qRound(MinimumTitlePoints * dpi / 72)));
    }
    return font;
}

int TitleBarHeight(const QWidget* window)
{
    if (window) {
        const int known = window->geometry().top() - window->frameGeometry().top();
        if (known > 0)
            return known;
    }
    const QStyle* style = window ? window->style() : QApplication::style();
    return std::max(style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                    QFontMetrics(TitleBarFont(window)).height() * 3 / 2);
}

void KeepTitleBarInSight(QWidget* window)
{
    if (!window)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->isWindow() ? nullptr : window->parentWidget())) {
        QMdiArea* area = sub->mdiArea();
        if (!area)
            return;
        const QSize room = area->viewport()->size();
        QPoint p = sub->pos();
        p.setX(std::max(0, std::min(p.x(), room.width() - sub->width())));
        p.setY(std::max(0, std::min(p.y(), room.height() - sub->height())));
        if (p != sub->pos())
            sub->move(p);
        return;
    }
    if (!window->isWindow())
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const int title = TitleBarHeight(window);
    const int side = std::max(0, window->geometry().left() - window->frameGeometry().left());
    const int bottom = std::max(0, window->frameGeometry().bottom() - window->geometry().bottom());
    const QRect client = window->geometry();
    // The client area's place that keeps the frame on the screen: the title bar first.
    int x = client.left();
    int y = client.top();
    x = std::min(x, avail.right() - side - client.width() + 1);
    y = std::min(y, avail.bottom() - bottom - client.height() + 1);
    x = std::max(x, avail.left() + side);
    y = std::max(y, avail.top() + title);
    if (x != client.left() || y != client.top())
        window->setGeometry(x, y, client.width(), client.height());
}

namespace {

// The frame's widths around the client area, as the window stands now.
QMargins frameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

void CentreWindow(QWidget* window, const QRect& area)
{
    if (!window || !window->isWindow() || area.isEmpty())
        return;
    // Before the first show the window has no frame yet; the window manager will give it one
    // like its parent's.
    QMargins margins = frameMargins(window);
    if (!window->isVisible())
        if (const QWidget* parent = window->parentWidget(); parent && parent->window()->isVisible())
            margins = frameMargins(parent->window());
    QRect frame = window->geometry().marginsAdded(margins);
    frame.moveCenter(area.center());
    window->setGeometry(frame.marginsRemoved(margins));
}

void CentreOnScreen(QWidget* window)
{
    if (!window)
        return;
    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        CentreWindow(window, screen->availableGeometry());
}

void PlaceWindow(QWidget* window)
{
    if (!window)
        return;
    // A window its program has not placed still stands at the screen's corner: it opens
    // centred instead.
    if (window->isWindow() && !window->testAttribute(Qt::WA_Moved)) {
        const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (parent && parent->isVisible())
            CentreWindow(window, parent->frameGeometry());
        else
            CentreOnScreen(window);
    }
    KeepTitleBarInSight(window);
}

void FitToFont(QWidget* window)
{
    if (!window)
        return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || insideComposite(w, window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            fitLabel(label);
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            fitCheck(static_cast<QAbstractButton*>(w));
        else if (auto* view = qobject_cast<QTableView*>(w))
            WidenColumnsToText(view);
    }
}

void WidenColumnsToText(QTableView* view) { widenColumns(view); }

void WidenColumnsToText(QTreeView* view) { widenColumns(view); }
