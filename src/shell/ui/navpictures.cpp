/*
 * Paints the navigation page's images into QImages at run time with QPainter. NavFunctionIcon
 * looks up a picture number in iconDesign to get a glyph and a tile colour. It paints the shadow,
 * the gradient tile and the gloss, then sets a white round-capped pen with no brush. drawGlyph
 * then strokes the glyph in a fixed 55 by 55 coordinate box, using the arrow, document, card and
 * person helpers for shapes that several glyphs share. NavPageBackground and NavReportBackground
 * paint gradients and strips in layers onto an opaque image, so later layers cover earlier ones.
 * No state is kept between calls apart from the constant design table.
 */
#include "shell/ui/navpictures.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <map>

namespace {

// Shapes that drawGlyph can stroke; several picture numbers may map to the same shape.
enum class Glyph {
    Doc, BillOut, BillIn, BillBack, Goods, Percent, Tree, Warehouse, Monitor, Building, Person,
    People, Chart, Film, Coins, Magnifier, BoxOut, BoxIn, Transfer, Checklist, PriceTag, Card,
    CardPlus, Star, Calendar, Gear, Disk, DiskRestore, Key, Lock, Play, Truck,
};

// A picture's look: the glyph stroked in white and the base colour from which the tile gradient is
// built.
struct IconDesign {
    Glyph glyph;
    QColor colour;
};

// Tile base colours; NavFunctionIcon lightens each one for the top of the gradient and uses it
// unchanged at the bottom.
const QColor BillBlue(0x2F, 0x6F, 0xC8);
const QColor MoneyGreen(0x2E, 0x9A, 0x5A);
const QColor StockOrange(0xE0, 0x82, 0x2C);
const QColor MemberPurple(0x8A, 0x4F, 0xC0);
const QColor MasterTeal(0x1F, 0x9C, 0xA8);
const QColor SystemSlate(0x55, 0x6B, 0x8D);
const QColor ReportRed(0xC8, 0x4B, 0x4B);

// Maps a picture number to its design. Only the listed numbers get their own glyph; any other
// number, negative ones included, falls back to a Doc glyph on BillBlue, so every call returns a
// usable design.
IconDesign iconDesign(int number)
{
    // Built once, on the first call, as a function-local static. Several numbers share one design:
    // 34, 36, 58, 61 and 62 all give Coins on MoneyGreen.
    static const std::map<int, IconDesign> designs = {
        {3, {Glyph::Truck, MasterTeal}},         {4, {Glyph::Key, SystemSlate}},
        {5, {Glyph::Lock, SystemSlate}},         {8, {Glyph::Calendar, SystemSlate}},
        {11, {Glyph::BoxIn, StockOrange}},       {14, {Glyph::Star, MemberPurple}},
        {15, {Glyph::BillIn, MoneyGreen}},       {16, {Glyph::BoxOut, StockOrange}},
        {18, {Glyph::Transfer, StockOrange}},    {23, {Glyph::BillOut, MoneyGreen}},
        {25, {Glyph::PriceTag, StockOrange}},    {27, {Glyph::Goods, MasterTeal}},
        {32, {Glyph::Play, SystemSlate}},        {33, {Glyph::Magnifier, StockOrange}},
        {34, {Glyph::Coins, MoneyGreen}},        {35, {Glyph::Checklist, StockOrange}},
        {36, {Glyph::Coins, MoneyGreen}},        {37, {Glyph::CardPlus, MemberPurple}},
        {38, {Glyph::Tree, MasterTeal}},         {39, {Glyph::Disk, SystemSlate}},
        {40, {Glyph::DiskRestore, SystemSlate}}, {41, {Glyph::Person, MasterTeal}},
        {43, {Glyph::Building, MasterTeal}},     {46, {Glyph::Gear, SystemSlate}},
        {47, {Glyph::Percent, MasterTeal}},      {49, {Glyph::Card, MemberPurple}},
        {50, {Glyph::CardPlus, MemberPurple}},   {51, {Glyph::Card, MemberPurple}},
        {53, {Glyph::Monitor, MasterTeal}},      {54, {Glyph::Card, MemberPurple}},
        {55, {Glyph::Card, MemberPurple}},       {56, {Glyph::Warehouse, MasterTeal}},
        {58, {Glyph::Coins, MoneyGreen}},        {61, {Glyph::Coins, MoneyGreen}},
        {62, {Glyph::Coins, MoneyGreen}},        {65, {Glyph::BillBack, BillBlue}},
        {66, {Glyph::BillIn, BillBlue}},         {67, {Glyph::Chart, ReportRed}},
        {68, {Glyph::Magnifier, MemberPurple}},  {69, {Glyph::People, MasterTeal}},
        {70, {Glyph::Chart, ReportRed}},         {76, {Glyph::CardPlus, MemberPurple}},
        {86, {Glyph::BillOut, BillBlue}},        {87, {Glyph::BillBack, BillBlue}},
        {91, {Glyph::Film, MasterTeal}},
    };
    const auto it = designs.find(number);
    if (it != designs.end())
        return it->second;
    return {Glyph::Doc, BillBlue};
}

// Strokes a shaft from `from` to `to` and two 5.5-unit barbs at `to`, each turned 0.6 radians off
// the shaft and pointing back along it. For (12, 21) to (43, 21) the angle is 0, so the barbs end
// at about (38.46, 24.11) and (38.46, 17.89).
void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // atan2 keeps the direction right in every quadrant, including vertical shafts where the x
    // difference is zero.
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double head = 5.5;
    p.drawLine(to, to - QPointF(head * std::cos(angle - 0.6), head * std::sin(angle - 0.6)));
    p.drawLine(to, to - QPointF(head * std::cos(angle + 0.6), head * std::sin(angle + 0.6)));
}

// Outlines a page whose top-right corner is cut off diagonally, with three text lines inside.
void document(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    // The cut runs 30% of the width along both the top and the right edge; for the 21-wide Doc
    // rectangle that is 6.3 units.
    const double fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.drawPath(path);
    for (int i = 1; i <= 3; ++i) {
        // The lines sit at 45%, 65% and 85% of the height, 4 units in from each side; in
        // QRectF(17, 12, 21, 30) they fall at y 25.5, 31.5 and 37.5.
        const double y = r.top() + r.height() * (0.25 + 0.2 * i);
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

// Outlines a rounded card, lays a solid white stripe across it and adds a short line near the
// bottom left.
void card(QPainter& p, const QRectF& r)
{
    p.drawRoundedRect(r, 3, 3);
    // The stripe starts a quarter of the way down, is 4 units high and stops 1 unit short of each
    // side.
    p.fillRect(QRectF(r.left() + 1, r.top() + r.height() * 0.25, r.width() - 2, 4), Qt::white);
    // The line runs from 4 units in to 45% of the width, 5 units above the bottom edge.
    p.drawLine(QPointF(r.left() + 4, r.bottom() - 5), QPointF(r.left() + r.width() * 0.45, r.bottom() - 5));
}

// Draws a head circle of radius 4.5 × scale at `head` and the shoulders as one curve below it.
// Every offset is multiplied by `scale`, so People's two 0.9 figures fit side by side while
// Person's single 1.2 figure is larger.
void person(QPainter& p, QPointF head, double scale)
{
    p.drawEllipse(head, 4.5 * scale, 4.5 * scale);
    QPainterPath body;
    body.moveTo(head + QPointF(-9 * scale, 17 * scale));
    // The control points lie 7 units below the head and the end points 17 below at ±9, which makes
    // an arch. With no brush set the arch stays open at the bottom.
    body.cubicTo(head + QPointF(-9 * scale, 7 * scale), head + QPointF(9 * scale, 7 * scale),
                 head + QPointF(9 * scale, 17 * scale));
    p.drawPath(body);
}

// Strokes glyph `g` with whatever pen, brush and transform the caller has set; the coordinates
// assume a 55 by 55 box centred at 27.5. fillRect with Qt::white paints solid white whatever the
// brush is, which is how the bars, windows and holes are made.
void drawGlyph(QPainter& p, Glyph g)
{
    switch (g) {
    case Glyph::Doc:
        document(p, QRectF(17, 12, 21, 30));
        break;
    case Glyph::BillOut:
        document(p, QRectF(13, 11, 20, 28));
        arrow(p, QPointF(30, 42), QPointF(43, 29));
        break;
    case Glyph::BillIn:
        document(p, QRectF(13, 11, 20, 28));
        arrow(p, QPointF(42, 26), QPointF(42, 44));
        break;
    case Glyph::BillBack: {
        document(p, QRectF(13, 11, 20, 28));
        QPainterPath back;
        back.moveTo(44, 43);
        back.cubicTo(44, 33, 38, 31, 30, 33);
        p.drawPath(back);
        arrow(p, QPointF(35, 32.5), QPointF(29, 33.5));
        break;
    }
    case Glyph::Goods: {
        // A hexagon outline plus three lines meeting at (27.5, 27) draws a cube seen from above
        // one corner.
        const QPolygonF cube({{27.5, 11}, {43, 19}, {43, 36}, {27.5, 44}, {12, 36}, {12, 19}});
        p.drawPolygon(cube);
        p.drawLine(QPointF(12, 19), QPointF(27.5, 27));
        p.drawLine(QPointF(43, 19), QPointF(27.5, 27));
        p.drawLine(QPointF(27.5, 27), QPointF(27.5, 44));
        break;
    }
    case Glyph::Percent:
        p.drawEllipse(QPointF(19, 19), 5, 5);
        p.drawEllipse(QPointF(36, 36), 5, 5);
        p.drawLine(QPointF(40, 14), QPointF(15, 41));
        break;
    case Glyph::Tree:
        p.drawRect(QRectF(22, 10, 11, 9));
        p.drawRect(QRectF(10, 35, 11, 9));
        p.drawRect(QRectF(34, 35, 11, 9));
        p.drawLine(QPointF(27.5, 19), QPointF(27.5, 27));
        p.drawLine(QPointF(15.5, 27), QPointF(39.5, 27));
        p.drawLine(QPointF(15.5, 27), QPointF(15.5, 35));
        p.drawLine(QPointF(39.5, 27), QPointF(39.5, 35));
        break;
    case Glyph::Warehouse:
        p.drawPolyline(QPolygonF({{10, 25}, {27.5, 12}, {45, 25}}));
        p.drawRect(QRectF(14, 25, 27, 18));
        p.drawRect(QRectF(23, 31, 9, 12));
        break;
    case Glyph::Monitor:
        p.drawRoundedRect(QRectF(11, 12, 33, 23), 2, 2);
        p.drawLine(QPointF(27.5, 35), QPointF(27.5, 41));
        p.drawLine(QPointF(19, 42), QPointF(36, 42));
        break;
    case Glyph::Building:
        p.drawRect(QRectF(17, 11, 21, 33));
        // Four rows by two columns of 4-unit white windows, 9 units apart across and 7 units apart
        // down.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c)
                p.fillRect(QRectF(21 + c * 9, 15 + r * 7, 4, 4), Qt::white);
        break;
    case Glyph::Person:
        person(p, QPointF(27.5, 19), 1.2);
        break;
    case Glyph::People:
        person(p, QPointF(20, 20), 0.9);
        person(p, QPointF(35, 20), 0.9);
        break;
    case Glyph::Chart:
        // An L-shaped axis, then three white bars of rising height; all of them end at y 41, just
        // above the axis at 43.
        p.drawPolyline(QPolygonF({{12, 11}, {12, 43}, {44, 43}}));
        p.fillRect(QRectF(17, 30, 6, 11), Qt::white);
        p.fillRect(QRectF(26, 21, 6, 20), Qt::white);
        p.fillRect(QRectF(35, 14, 6, 27), Qt::white);
        break;
    case Glyph::Film:
        p.drawRect(QRectF(14, 10, 27, 35));
        // Five holes on each side, 6.5 units apart from y 13, so the last one starts at 39.
        for (int i = 0; i < 5; ++i) {
            p.fillRect(QRectF(16, 13 + i * 6.5, 3, 3), Qt::white);
            p.fillRect(QRectF(36, 13 + i * 6.5, 3, 3), Qt::white);
        }
        p.drawLine(QPointF(22, 27.5), QPointF(33, 27.5));
        break;
    case Glyph::Coins: {
        p.drawEllipse(QPointF(27.5, 27.5), 15, 15);
        // Changes the painter's font, which lasts only until NavFunctionIcon ends the painter;
        // setPixelSize replaces whatever size the font had.
        QFont f = pageFont(15, true);
        f.setPixelSize(20);
        p.setFont(f);
        p.drawText(QRectF(12.5, 12.5, 30, 30), Qt::AlignCenter, QStringLiteral("¥"));
        break;
    }
    case Glyph::Magnifier:
        p.drawEllipse(QPointF(24, 24), 10, 10);
        p.drawLine(QPointF(31, 31), QPointF(43, 43));
        break;
    case Glyph::BoxOut:
        // BoxOut and BoxIn share this box; only the arrow differs, pointing away from the box here
        // and towards it for BoxIn.
        p.drawRect(QRectF(11, 24, 22, 19));
        p.drawLine(QPointF(11, 30), QPointF(33, 30));
        arrow(p, QPointF(28, 20), QPointF(44, 11));
        break;
    case Glyph::BoxIn:
        p.drawRect(QRectF(11, 24, 22, 19));
        p.drawLine(QPointF(11, 30), QPointF(33, 30));
        arrow(p, QPointF(44, 11), QPointF(29, 21));
        break;
    case Glyph::Transfer:
        arrow(p, QPointF(12, 21), QPointF(43, 21));
        arrow(p, QPointF(43, 35), QPointF(12, 35));
        break;
    case Glyph::Checklist:
        p.drawRect(QRectF(14, 10, 27, 35));
        for (int i = 0; i < 3; ++i) {
            const double y = 18 + i * 9;
            p.drawPolyline(QPolygonF({{18, y}, {20.5, y + 3}, {25, y - 2}}));
            p.drawLine(QPointF(28, y + 1), QPointF(37, y + 1));
        }
        break;
    case Glyph::PriceTag: {
        const QPolygonF tag({{12, 27.5}, {24, 14}, {43, 14}, {43, 41}, {24, 41}});
        p.drawPolygon(tag);
        p.drawEllipse(QPointF(21, 27.5), 2.5, 2.5);
        p.drawLine(QPointF(29, 27.5), QPointF(38, 27.5));
        break;
    }
    case Glyph::Card:
        card(p, QRectF(10, 16, 35, 23));
        break;
    case Glyph::CardPlus:
        card(p, QRectF(8, 13, 32, 21));
        p.drawLine(QPointF(39, 33), QPointF(39, 45));
        p.drawLine(QPointF(33, 39), QPointF(45, 39));
        break;
    case Glyph::Star: {
        QPolygonF star;
        // Ten points alternate between radius 16 and radius 7, 36 degrees apart starting straight
        // up, which gives five tips; i = 0 lands at (27.5, 12.5). The centre's y is 28.5, not
        // 27.5.
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 16 : 7;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(27.5 + r * std::cos(a), 28.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case Glyph::Calendar:
        p.drawRect(QRectF(11, 15, 33, 28));
        // The header band fills the top 6 units of the frame with solid white.
        p.fillRect(QRectF(11, 15, 33, 6), Qt::white);
        p.drawLine(QPointF(18, 10), QPointF(18, 17));
        p.drawLine(QPointF(37, 10), QPointF(37, 17));
        // Two rows of four white day squares, 7 units apart.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                p.fillRect(QRectF(15 + c * 7, 26 + r * 7, 4, 4), Qt::white);
        break;
    case Glyph::Gear: {
        QPolygonF teeth;
        // Sixteen points 22.5 degrees apart. (i / 2) % 2 keeps two points at radius 16, then two
        // at radius 12, so i 0–1, 4–5, 8–9 and 12–13 form four flat-topped teeth.
        for (int i = 0; i < 16; ++i) {
            const double r = (i / 2) % 2 == 0 ? 16 : 12;
            const double a = i * M_PI / 8;
            teeth << QPointF(27.5 + r * std::cos(a), 27.5 + r * std::sin(a));
        }
        p.drawPolygon(teeth);
        p.drawEllipse(QPointF(27.5, 27.5), 5, 5);
        break;
    }
    // Disk and DiskRestore share the body, the shutter and the label; DiskRestore adds a circular
    // arrow on the label.
    case Glyph::Disk:
    case Glyph::DiskRestore:
        p.drawRect(QRectF(12, 11, 31, 33));
        p.drawRect(QRectF(18, 11, 19, 10));
        p.drawRect(QRectF(17, 29, 21, 15));
        if (g == Glyph::DiskRestore) {
            // Qt arc angles are in sixteenths of a degree: this arc starts at 30 degrees and
            // sweeps 280, leaving an 80-degree gap.
            p.drawArc(QRectF(21, 31, 13, 11), 30 * 16, 280 * 16);
            arrow(p, QPointF(31, 31.5), QPointF(34, 34));
        }
        break;
    case Glyph::Key:
        p.drawEllipse(QPointF(18, 27.5), 7, 7);
        p.drawLine(QPointF(25, 27.5), QPointF(44, 27.5));
        p.drawLine(QPointF(38, 27.5), QPointF(38, 34));
        p.drawLine(QPointF(43, 27.5), QPointF(43, 33));
        break;
    case Glyph::Lock:
        // The upper half of the ellipse, 0 to 180 degrees, forms the shackle. Its ends lie at y 21
        // and are joined to the body by short lines.
        p.drawArc(QRectF(18, 10, 19, 22), 0, 180 * 16);
        p.drawLine(QPointF(18, 21), QPointF(18, 25));
        p.drawLine(QPointF(37, 21), QPointF(37, 25));
        p.drawRoundedRect(QRectF(13, 25, 29, 19), 3, 3);
        p.drawLine(QPointF(27.5, 31), QPointF(27.5, 37));
        break;
    case Glyph::Play:
        p.drawEllipse(QPointF(27.5, 27.5), 16, 16);
        p.drawPolygon(QPolygonF({{23, 19}, {36, 27.5}, {23, 36}}));
        break;
    case Glyph::Truck:
        p.drawRect(QRectF(9, 17, 23, 18));
        // The cab outline is open on its left side, where it meets the cargo box's right edge at x
        // 32.
        p.drawPolyline(QPolygonF({{32, 22}, {40, 22}, {45, 29}, {45, 35}, {32, 35}}));
        p.drawEllipse(QPointF(17, 38), 4, 4);
        p.drawEllipse(QPointF(38, 38), 4, 4);
        break;
    }
}

} // namespace

// Returns a premultiplied ARGB image with a transparent margin around the tile. The painting order
// matters: shadow, then gradient tile, then gloss, and only then the glyph on top with the white
// pen.
QImage NavFunctionIcon(int number)
{
    // Picture 42 alone is 44 by 54; every other number, including those that iconDesign does not
    // list, gets 55 by 55.
    const QSize size = number == 42 ? QSize(44, 54) : QSize(55, 55);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A newly constructed QImage holds uninitialised pixels, so filling it with transparent keeps
    // the corners outside the rounded tile clear.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const IconDesign d = iconDesign(number);
    // The tile is inset 2 pixels on every side: 51 by 51 for a 55 by 55 image, 40 by 50 for
    // picture 42.
    const QRectF tile(2, 2, size.width() - 4, size.height() - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    // The shadow is the tile shape in black at alpha 45, shifted 1 right and 1.5 down. It is drawn
    // first so the tile covers all of it except the bottom and right edges.
    p.drawRoundedRect(tile.translated(1, 1.5), 11, 11);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    // lighter(140) makes the top of the tile 40% brighter, fading to the plain colour at the
    // bottom.
    fill.setColorAt(0, d.colour.lighter(140));
    fill.setColorAt(1, d.colour);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 11, 11);
    p.setBrush(QColor(255, 255, 255, 40));
    // A translucent white gloss over the top 45% of the tile, 2 units inside it and with a
    // slightly smaller corner radius.
    p.drawRoundedRect(QRectF(tile.left() + 2, tile.top() + 2, tile.width() - 4, tile.height() * 0.45), 9, 9);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Glyph coordinates are laid out for 55 by 55, so other sizes are scaled to fit. For 44 by 54
    // the factors are 0.8 and about 0.982, and the non-cosmetic pen width scales with them.
    if (size != QSize(55, 55))
        p.scale(size.width() / 55.0, size.height() / 55.0);
    drawGlyph(p, d.glyph);
    // end() finishes painting before the image is returned.
    p.end();
    return img;
}

// A page background: a banner across the top, the dark group column on the left and a light
// working area.
QImage NavPageBackground(QSize size, int bannerHeight, int columnWidth)
{
    // RGB32 has no alpha channel; the gradient fill below covers every pixel.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient work(0, 0, 0, size.height());
    work.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    work.setColorAt(1, QColor(0xE3, 0xED, 0xF8));
    p.fillRect(img.rect(), work);
    // Soft rings in the corner of the working area.
    p.setPen(QPen(QColor(0x2F, 0x6F, 0xC8, 22), 18));
    // Three rings of radius 90, 180 and 270, centred 40 in from the right and 20 below the bottom
    // edge, so only arcs show in the bottom-right corner. The banner and the column are painted
    // afterwards and cover any part of the rings that reaches them.
    for (int r = 1; r <= 3; ++r)
        p.drawEllipse(QPointF(size.width() - 40, size.height() + 20), 90.0 * r, 90.0 * r);

    // A horizontal gradient across the full width, darkest at the left.
    QLinearGradient banner(0, 0, size.width(), 0);
    banner.setColorAt(0, QColor(0x0E, 0x33, 0x6B));
    banner.setColorAt(0.55, QColor(0x1F, 0x5B, 0xA8));
    banner.setColorAt(1, QColor(0x3D, 0x86, 0xD0));
    p.fillRect(QRect(0, 0, size.width(), bannerHeight), banner);
    QPainterPath wave;
    // The wave starts at 35% of the width on the banner's bottom edge, curves to a quarter of the
    // banner height at the right edge, and closes back down that edge. With a banner height of 60
    // and a width of 1000 it runs from (350, 60) to (1000, 15).
    wave.moveTo(size.width() * 0.35, bannerHeight);
    wave.cubicTo(size.width() * 0.55, bannerHeight * 0.2, size.width() * 0.75, bannerHeight * 1.1,
                 size.width(), bannerHeight * 0.25);
    wave.lineTo(size.width(), bannerHeight);
    wave.closeSubpath();
    p.fillPath(wave, QColor(255, 255, 255, 28));
    // A 3-pixel accent strip directly below the banner; the column starts beneath it.
    p.fillRect(QRect(0, bannerHeight, size.width(), 3), QColor(0xF0, 0xA0, 0x30));

    QLinearGradient column(0, bannerHeight, 0, size.height());
    column.setColorAt(0, QColor(0x1D, 0x4C, 0x8C));
    column.setColorAt(1, QColor(0x12, 0x30, 0x5E));
    // The column is columnWidth wide and runs from below the strip to the bottom of the image.
    p.fillRect(QRect(0, bannerHeight + 3, columnWidth, size.height() - bannerHeight - 3), column);
    // A 2-pixel divider at the column's right edge; its height runs past the image and is clipped.
    p.fillRect(QRect(columnWidth, bannerHeight + 3, 2, size.height()), QColor(0xF0, 0xA0, 0x30, 160));
    p.end();
    return img;
}

// A report area background: a dark tab on the left for its title, a light panel for the slots.
QImage NavReportBackground(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(0xF4, 0xF8, 0xFD));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, 0, size.height());
    panel.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    panel.setColorAt(1, QColor(0xE6, 0xEF, 0xFA));
    p.setPen(QPen(QColor(0x8F, 0xB0, 0xD8), 1));
    p.setBrush(panel);
    // The half-pixel offset puts the 1-pixel border on pixel centres, so with antialiasing it
    // lands as one sharp pixel along the image edge.
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    QLinearGradient tab(0, 0, 0, size.height());
    tab.setColorAt(0, QColor(0x2A, 0x62, 0xAE));
    tab.setColorAt(1, QColor(0x17, 0x3E, 0x78));
    // The 48-pixel tab sits 1 pixel inside the border at the top, left and bottom.
    p.fillRect(QRect(1, 1, 48, size.height() - 2), tab);
    p.end();
    return img;
}
