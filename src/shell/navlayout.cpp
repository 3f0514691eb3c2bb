/*
 * Computes the navigation page's geometry in twips. This covers the layout mode chosen by a way
 * text and that mode's places, the group column's labels and bands, the grid of function buttons,
 * the grid of report slots, the fitting of the title font and the centring of the page. Each
 * function depends only on its arguments and the NavDesign constants. Callers chain them:
 * LayoutForMode feeds the slot templates, MeasureReportArea and the lines given to
 * PlaceGroupBands, and MeasureFunctionArea feeds FunctionButtonPosition.
 */
#include "shell/navlayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole twips as VB stores a computed value in an integer: to the nearest, halves to even.
int roundTwips(double value)
{
    // Under the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

// ---- layout modes ------------------------------------------------------------------------------

int NavLayoutModeFor(const QString& way)
{
    if (way == u"自定义图片")
        return NavMode640;
    if (way == u"自定义800")
        return NavMode800;
    if (way == u"自定义640")
        return NavMode638;
    // Any other text, the empty one included, selects NavMode639.
    return NavMode639;
}

bool IsCustomNavMode(int mode)
{
    // NavMode639 is the only mode that is not custom.
    return mode == NavMode800 || mode == NavMode640 || mode == NavMode638;
}

NavModeLayout LayoutForMode(int mode)
{
    NavModeLayout l;
    l.Mode = mode;
    // The wide mode returns early. DefaultBackground, NarrowReportArea and TitleShift stay at the
    // struct's defaults.
    if (mode == NavMode800) {
        l.PicMain = QSize(11760, NavDesign::PicMain.height());
        l.ReportCentreSlots = 27;
        l.GroupListHeight = 4800;
        l.ReportStrip = QRect(2145, 5790, 9450, 1125);
        l.ReportCentre = QRect(2145, 1665, 9450, 5025);
        l.LineBegin = QLine(135, 1185, 2050, 1185);
        l.LineBegin2 = QLine(135, 1200, 2050, 1200);
        return l;
    }
    // The three narrow modes share their places; they differ in the column's lines and in
    // the background of the page.
    l.PicMain = QSize(9600, 7020);
    // Among the narrow modes, only NavMode639 keeps the default background.
    l.DefaultBackground = mode != NavMode640 && mode != NavMode638;
    l.ReportCentreSlots = 18;
    l.GroupListHeight = 4300;
    l.ReportStrip = QRect(2000, 5790, 7425, 1125);
    l.ReportCentre = QRect(2000, 1865, 7425, 5025);
    l.NarrowReportArea = true;
    // NavMode640's lines run from x 0 to 1700; NavMode638's and NavMode639's run from 105 to 1820.
    if (mode == NavMode640) {
        l.LineBegin = QLine(0, 2010, 1700, 2010);
        l.LineBegin2 = QLine(0, 2025, 1700, 2025);
    } else {
        l.LineBegin = QLine(105, 2010, 1820, 2010);
        l.LineBegin2 = QLine(105, 2025, 1820, 2025);
    }
    l.TitleShift = 200;
    return l;
}

QRect SlotImageTemplate(const NavModeLayout& layout)
{
    QRect r = NavDesign::ImgRep;
    if (layout.NarrowReportArea)
        r.moveLeft(r.left() + NavDesign::NarrowSlotShift);
    return r;
}

QRect SlotLabelTemplate(const NavModeLayout& layout)
{
    QRect r = NavDesign::LblRep;
    if (layout.NarrowReportArea) {
        r.moveLeft(r.left() + NavDesign::NarrowSlotShift);
        r.setWidth(NavDesign::NarrowSlotLabelWidth);
    }
    return r;
}

QColor VbColour(long number)
{
    // The colour number is read as 0xBBGGRR, and bits above 24 are dropped. For example, 0x123456
    // gives red 0x56, green 0x34 and blue 0x12.
    const unsigned long n = static_cast<unsigned long>(number) & 0xFFFFFFUL;
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// ---- the group column --------------------------------------------------------------------------

std::vector<GroupLabel> BuildGroupColumn(const std::vector<FuncGroup>& groups, int groupCount,
                                         bool accountSetStarted)
{
    // The first label always exists; its design caption is "基础资料". Before the account set
    // is started it is the only group.
    std::vector<GroupLabel> labels;
    // groupCount is clamped to the vector's size, so a larger count cannot index past the end.
    const int count = std::min<int>(groupCount, int(groups.size()));
    if (!accountSetStarted) {
        // Before the set is started, the groups passed in are ignored.
        labels.push_back({BaseDataGroup, -1});
    } else if (count > 0) {
        // Slot 0 is taken even if its name is empty; later empty slots are skipped.
        labels.push_back({groups[0].GroupName, groups[0].ReportBase});
        for (int i = 1; i < count; ++i)
            if (!groups[i].GroupName.isEmpty())
                labels.push_back({groups[i].GroupName, groups[i].ReportBase});
    }
    // The closing entry ends the column while it has room; started with nothing permitted,
    // it is the column's one label.
    if (labels.size() < 10)
        labels.push_back({CloseGroupCaption, -1});
    // The closing entry is added only while the column has fewer than 10 labels.
    return labels;
}

// With more than 9 labels, the list height is shared out among them. For example, 12 labels in
// 4300 give 358.33, which rounds to 358. With 9 or fewer, each band is a fixed 450.
int GroupBandHeight(int labelCount, int groupListHeight)
{
    if (labelCount > 9)
        return roundTwips(double(groupListHeight) / labelCount);
    return 450;
}

GroupBands PlaceGroupBands(int labelCount, int bandHeight, int labelHeight, const QLine& lineBegin,
                           const QLine& lineBegin2)
{
    GroupBands b;
    // Labels sit centred in their band: a band of 450 with labels 240 high puts the first label
    // 105 below the line.
    const int top0 = lineBegin.y1() + (bandHeight - labelHeight) / 2;
    for (int i = 0; i < labelCount; ++i) {
        b.LabelTops.push_back(top0 + i * bandHeight);
        // Each band ends in a dark line, with the light line drawn from lineBegin2's y, which is
        // 15 lower in every mode.
        b.DarkLines.push_back(lineBegin.y1() + bandHeight + i * bandHeight);
        b.LightLines.push_back(lineBegin2.y1() + bandHeight + i * bandHeight);
    }
    b.FocusHeight = bandHeight - NavDesign::LineGap;
    return b;
}

QRect FocusBoxRect(int group, int bandHeight, const QLine& lineBegin, const QLine& lineBegin2)
{
    // The box starts at lineBegin2's x and takes lineBegin's width; its top steps one band per
    // group.
    return QRect(lineBegin2.x1(), lineBegin2.y1() + group * bandHeight, lineBegin.x2() - lineBegin.x1(),
                 bandHeight - NavDesign::LineGap);
}

// ---- function buttons --------------------------------------------------------------------------

FunctionArea MeasureFunctionArea(int count, int base, int mode)
{
    FunctionArea a;
    if (mode == NavMode800) {
        a.Top = 1550;
        a.Left = 3400;
        a.ColumnGap = 1200;
        a.Rows = 3;
        a.AreaWidth = 8115;
        a.AreaHeight = 4000;
    } else {
        a.Top = 1750;
        a.Left = 2900;
        a.ColumnGap = 800;
        a.Rows = 3;
        a.AreaWidth = 6315;
        a.AreaHeight = 4000;
        // Many functions of a group without reports take the report area's room too.
        if (base <= 0 && count > 12) {
            a.Rows = 4;
            a.AreaHeight = 4790;
        }
    }
    a.Columns = 4;
    a.RowGap = 440;

    const QRect& img = NavDesign::ImgButton;
    const QRect& lbl = NavDesign::LblButton;
    a.LabelGap = lbl.top() - (img.top() + img.height());
    a.RowHeight = img.height() + a.LabelGap + lbl.height();
    a.ImageWidth = img.width();

    if (count > 12) {
        // Columns are count / Rows rounded up unless the fraction is under 0.1. With 3 rows, 13
        // functions give floor(5.23) = 5 columns and 16 give 6.
        a.Columns = static_cast<int>(std::floor(double(count) / a.Rows + 0.9));
        // The gap makes the columns share the area's width. For example, in NavMode800 with 5
        // columns, each column is 8115 / 5 = 1623 wide, including the image.
        a.ColumnGap = roundTwips(double(a.AreaWidth) / a.Columns - a.ImageWidth);
        a.RowGap = roundTwips(double(a.AreaHeight) / a.Rows - a.RowHeight);
    } else if (count >= 9) {
        a.RowGap = roundTwips(double(a.AreaHeight) / a.Rows - a.RowHeight);
    }
    return a;
}

QPoint FunctionButtonPosition(const FunctionArea& area, int n)
{
    // The value is at least 1, so the division below can never be by zero.
    const int columns = std::max(area.Columns, 1);
    // n is 1-based: with 4 columns, n = 6 is column 1, row 1.
    const int column = (n - 1) % columns;
    const int row = (n - 1) / columns;
    return QPoint(area.Left + column * (area.ColumnGap + area.ImageWidth),
                  area.Top + row * (area.RowGap + area.RowHeight));
}

int FunctionLabelLeft(const FunctionArea& area, int buttonLeft, int labelWidth)
{
    // The label is centred under the image; the division truncates, so an odd difference leaves
    // one twip more on the right.
    return buttonLeft + (area.ImageWidth - labelWidth) / 2;
}

// ---- report slots ------------------------------------------------------------------------------

ReportArea MeasureReportArea(int slotCount, const NavModeLayout& layout)
{
    const QRect img = SlotImageTemplate(layout);
    const QRect lbl = SlotLabelTemplate(layout);
    ReportArea a;
    a.Top = img.top();
    a.Left = img.left();
    a.Columns = 3;
    a.ColumnGap = 100;
    // A grid of exactly ReportCentreSlots slots gets wider row gaps than a smaller one.
    a.RowGap = slotCount == layout.ReportCentreSlots ? 250 : 70;
    a.ImageLabelGap = lbl.left() - (img.left() + img.width());
    a.RowHeight = img.height();
    a.ColumnWidth = img.width() + a.ImageLabelGap + lbl.width();
    return a;
}

QPoint ReportSlotPosition(const ReportArea& area, int n)
{
    // n is 1-based across three columns: n = 4 opens the second row.
    const int column = (n - 1) % area.Columns;
    const int row = (n - 1) / area.Columns;
    return QPoint(area.Left + column * (area.ColumnGap + area.ColumnWidth),
                  area.Top + row * (area.RowGap + area.RowHeight));
}

QPoint ReportSlotLabelPosition(const ReportArea& area, const QPoint& slot, int imageWidth)
{
    // The label sits just right of the image and 30 twips below the slot's top.
    return QPoint(slot.x() + imageWidth + area.ImageLabelGap, slot.y() + 30);
}

// ---- title, resizing ---------------------------------------------------------------------------

int FitTitleFontSize(const std::function<int(int pointSize)>& widthAt)
{
    int size = NavDesign::TitlePointSize;
    // A title too long even at one point stays at one point rather than shrinking forever.
    while (size > 1 && widthAt(size) > NavDesign::TitleMaxWidth)
        --size;
    return size;
}

QPoint CentredPage(const QSize& area, const QSize& page)
{
    // If the page is larger than the area, the offset is clamped to 0 rather than going negative.
    return QPoint(std::max(0, (area.width() - page.width()) / 2),
                  std::max(0, (area.height() - page.height()) / 2));
}

QSize NormalPageWindowSize(const QSize& picMain)
{
    // The window is 200 wider and 400 taller than the main picture.
    return QSize(picMain.width() + 200, picMain.height() + 400);
}
