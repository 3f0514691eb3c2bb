/*
 * Paints the wizard picture entirely with QPainter calls. There is a top-to-bottom blue gradient,
 * a calendar leaf with a drop shadow, a two-page ledger mirrored about its spine, and a gold rule
 * near the foot. Every position and size is a fraction of the pixmap's width, its height, or
 * `unit`, a tenth of the shorter side, so the picture keeps its layout at any box size.
 */
#include "periods/ui/wizardpicture.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// The size is raised to at least 1×1, so an empty or negative box still yields a painted pixmap
// rather than a null one.
QPixmap WizardPicture(QSize size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    const qreal w = pixmap.width();
    const qreal h = pixmap.height();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(18, 52, 110));
    sky.setColorAt(0.65, QColor(52, 110, 178));
    sky.setColorAt(1, QColor(160, 200, 236));
    p.fillRect(pixmap.rect(), sky);

    // The calendar leaf, upper right, behind the ledger.
    const qreal unit = std::min(w, h) / 10.0;
    const QRectF leaf(w * 0.38, h * 0.16, w * 0.5, w * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is the same rounded leaf shifted a quarter unit right and down, drawn in
    // translucent black before the leaf covers most of it.
    p.drawRoundedRect(leaf.translated(unit * 0.25, unit * 0.25), unit * 0.4, unit * 0.4);
    p.setBrush(QColor(250, 250, 246));
    p.drawRoundedRect(leaf, unit * 0.4, unit * 0.4);
    p.setBrush(QColor(200, 40, 40));
    // The square-cornered band starts 0.4 unit down, under the rounded header drawn next, so the
    // red top has rounded upper corners and a straight lower edge.
    p.drawRect(QRectF(leaf.left(), leaf.top() + unit * 0.4, leaf.width(), leaf.height() * 0.22));
    p.drawRoundedRect(QRectF(leaf.left(), leaf.top(), leaf.width(), unit * 0.8), unit * 0.4, unit * 0.4);
    p.setBrush(QColor(90, 90, 90));
    const qreal cell = leaf.width() / 5.0;
    // Three rows of four small squares stand for the days, spaced by a fifth of the leaf's width.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(leaf.left() + cell * (0.6 + c), leaf.top() + leaf.height() * 0.36 + cell * 0.9 * r,
                              cell * 0.5, cell * 0.45));

    // The open ledger, lower left: two pages with ruled lines and a spine.
    const QRectF book(w * 0.1, h * 0.5, w * 0.8, h * 0.22);
    const qreal mid = book.center().x();
    // The left page runs from the spine out to the left edge and back, with quadratic curves
    // bowing its top and bottom edges.
    QPainterPath left;
    left.moveTo(mid, book.top() + unit * 0.3);
    left.quadTo(book.left() + book.width() * 0.25, book.top() - unit * 0.3, book.left(), book.top() + unit * 0.2);
    left.lineTo(book.left(), book.bottom());
    left.quadTo(book.left() + book.width() * 0.25, book.bottom() - unit * 0.5, mid, book.bottom());
    left.closeSubpath();
    // The transform maps x to 2·mid − x, a reflection about the spine, so the right page is the
    // exact mirror of the left.
    QTransform mirror;
    mirror.translate(2 * mid, 0);
    mirror.scale(-1, 1);
    const QPainterPath right = mirror.map(left);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(left.translated(unit * 0.2, unit * 0.3));
    p.drawPath(right.translated(unit * 0.2, unit * 0.3));
    p.setBrush(QColor(255, 253, 240));
    // Pen widths scale with unit but never drop below one pixel, so a small picture still shows
    // its outlines.
    p.setPen(QPen(QColor(120, 100, 60), std::max(1.0, unit * 0.08)));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(70, 120, 190), std::max(1.0, unit * 0.06)));
    // Four ruled lines go on each page, from 32% to 83% of the ledger's height, stopping 0.4 unit
    // short of the spine on both sides.
    for (int i = 1; i <= 4; ++i) {
        const qreal y = book.top() + book.height() * (0.15 + 0.17 * i);
        p.drawLine(QPointF(book.left() + unit * 0.4, y), QPointF(mid - unit * 0.4, y));
        p.drawLine(QPointF(mid + unit * 0.4, y), QPointF(book.right() - unit * 0.4, y));
    }
    p.setPen(QPen(QColor(120, 100, 60), std::max(1.0, unit * 0.1)));
    p.drawLine(QPointF(mid, book.top() + unit * 0.3), QPointF(mid, book.bottom()));

    // A gold rule along the foot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 182, 64));
    // The rule sits at 86% of the height and is at least two pixels thick.
    p.drawRect(QRectF(0, h * 0.86, w, std::max(2.0, unit * 0.15)));
    return pixmap;
}

// The picture is drawn once, at creation, to the label's contents rectangle, which is the geometry
// less the frame, so it fits inside the border without scaling.
QLabel* NewWizardPictureBox(QWidget* parent, const QRect& geometry)
{
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("Image1"));
    box->setFrameShape(QFrame::StyledPanel);
    box->setGeometry(geometry);
    box->setPixmap(WizardPicture(box->contentsRect().size()));
    return box;
}
