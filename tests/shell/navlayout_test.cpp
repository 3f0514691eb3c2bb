// The navigation page's arithmetic: layout modes, the group column and its bands, the grid of
// function buttons, report slots and their order, the title's size and the page's place.
#include "shell/navlayout.h"
#include "shell/ui/navreports.h"

#include "common/testing.h"

#include <QStringList>

namespace {

// Formats geometry as text so that a failing EXPECT_EQ shows readable values: a rect as "left,top
// widthxheight", a line as "x1,y1-x2,y2" and a point as "x,y".
QString rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}
QString line(const QLine& l)
{
    return QStringLiteral("%1,%2-%3,%4").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
}
QString point(const QPoint& p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

} // namespace

TEST(NavLayoutTest, WayChoosesTheModeAndTheModeItsPlaces)
{
    struct Case {
        const char* way;
        int mode;
        const char* picMain;
        bool defaultBackground;
        int centreSlots;
        int groupListHeight;
        const char* strip;
        const char* centre;
        const char* lineBegin;
        const char* lineBegin2;
        int titleShift;
        const char* slotImage;
        const char* slotLabel;
    };
    // Only the ASCII "自定义800" gives 800; the full-width digits fall back to 639 like the empty and
    // default strings. "自定义图片" gives 640 and "自定义640" gives 638, and both keep 639's sizes. 640
    // has its own group lines starting at x 0, and neither uses the default background.
    const Case cases[] = {
        {"自定义800", 800, "11760x7080", false, 27, 4800, "2145,5790 9450x1125", "2145,1665 9450x5025",
         "135,1185-2050,1185", "135,1200-2050,1200", 0, "1470,195 225x225", "1770,210 2280x195"},
        {"自定义图片", 640, "9600x7020", false, 18, 4300, "2000,5790 7425x1125", "2000,1865 7425x5025",
         "0,2010-1700,2010", "0,2025-1700,2025", 200, "870,195 225x225", "1170,210 1800x195"},
        {"默认", 639, "9600x7020", true, 18, 4300, "2000,5790 7425x1125", "2000,1865 7425x5025",
         "105,2010-1820,2010", "105,2025-1820,2025", 200, "870,195 225x225", "1170,210 1800x195"},
        {"", 639, "9600x7020", true, 18, 4300, "2000,5790 7425x1125", "2000,1865 7425x5025",
         "105,2010-1820,2010", "105,2025-1820,2025", 200, "870,195 225x225", "1170,210 1800x195"},
        {"自定义８００", 639, "9600x7020", true, 18, 4300, "2000,5790 7425x1125", "2000,1865 7425x5025",
         "105,2010-1820,2010", "105,2025-1820,2025", 200, "870,195 225x225", "1170,210 1800x195"},
        {"自定义640", 638, "9600x7020", false, 18, 4300, "2000,5790 7425x1125", "2000,1865 7425x5025",
         "105,2010-1820,2010", "105,2025-1820,2025", 200, "870,195 225x225", "1170,210 1800x195"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const int mode = NavLayoutModeFor(QString::fromUtf8(c.way));
        EXPECT_EQ(mode, c.mode);
        // Every mode but 639 counts as custom, so 638 and 640 are custom even though they share
        // 639's sizes.
        EXPECT_EQ(IsCustomNavMode(mode), c.mode != 639);
        const NavModeLayout l = LayoutForMode(mode);
        EXPECT_EQ(QStringLiteral("%1x%2").arg(l.PicMain.width()).arg(l.PicMain.height()), c.picMain);
        EXPECT_EQ(l.DefaultBackground, c.defaultBackground);
        EXPECT_EQ(l.ReportCentreSlots, c.centreSlots);
        EXPECT_EQ(l.GroupListHeight, c.groupListHeight);
        EXPECT_EQ(rect(l.ReportStrip), c.strip);
        EXPECT_EQ(rect(l.ReportCentre), c.centre);
        EXPECT_EQ(line(l.LineBegin), c.lineBegin);
        EXPECT_EQ(line(l.LineBegin2), c.lineBegin2);
        EXPECT_EQ(l.TitleShift, c.titleShift);
        // The slot label sits 300 right of the slot image in every mode (1470 to 1770 in 800, 870
        // to 1170 elsewhere), and the label is 480 wider in mode 800.
        EXPECT_EQ(rect(SlotImageTemplate(l)), c.slotImage);
        EXPECT_EQ(rect(SlotLabelTemplate(l)), c.slotLabel);
    }
}

TEST(NavLayoutTest, GroupColumnByStartAndPermittedGroups)
{
    // All ten menu groups with their report bases; two is a permitted subset of them.
    const std::vector<FuncGroup> all = {
        {"基础资料", -1}, {"销货管理", 120}, {"售票管理", 150}, {"进货管理", 110}, {"仓库管理", 180},
        {"会员管理", 160}, {"财务管理", 130}, {"报表中心", 400}, {"期末处理", -1}, {"系统维护", -1}};
    const std::vector<FuncGroup> two = {{"销货管理", 120}, {"报表中心", 400}};
    auto captions = [](const std::vector<GroupLabel>& labels) {
        QStringList out;
        for (const GroupLabel& l : labels)
            out << l.Caption + QLatin1Char(':') + QString::number(l.Tag);
        return out;
    };
    struct Case {
        const char* name;
        const std::vector<FuncGroup>* groups;
        bool started;
        QStringList labels;
    };
    const std::vector<FuncGroup> none;
    // Before the start the column is always the first group and the closing entry, whatever is
    // permitted. After the start it lists each permitted group and then the closing entry, tagged
    // with the group's ReportBase, or -1 for the closing entry. The column holds at most ten
    // labels, so ten groups push the closing entry out.
    const Case cases[] = {
        {"not started, every group permitted", &all, false, {"基础资料:-1", "关    闭:-1"}},
        {"not started, nothing permitted", &none, false, {"基础资料:-1", "关    闭:-1"}},
        {"started, two groups", &two, true, {"销货管理:120", "报表中心:400", "关    闭:-1"}},
        {"started, nothing permitted", &none, true, {"关    闭:-1"}},
        {"started, ten groups: no room for the closing entry", &all, true,
         {"基础资料:-1", "销货管理:120", "售票管理:150", "进货管理:110", "仓库管理:180", "会员管理:160",
          "财务管理:130", "报表中心:400", "期末处理:-1", "系统维护:-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(captions(BuildGroupColumn(*c.groups, int(c.groups->size()), c.started)), c.labels);
    }
    // Nine groups and the closing entry make ten labels.
    const std::vector<FuncGroup> nine(all.begin(), all.begin() + 9);
    // With nine groups the closing entry is exactly the tenth label.
    EXPECT_EQ(BuildGroupColumn(nine, 9, true).back().Caption, CloseGroupCaption);
    EXPECT_EQ(BuildGroupColumn(nine, 9, true).size(), 10u);
}

TEST(NavLayoutTest, BandHeightsAndBandGeometry)
{
    struct Case {
        int labels;
        int mode;
        int band;
    };
    // Up to nine labels get a fixed 450. From ten on, the list height is divided by the label
    // count and rounded: 4800/10 = 480, 4800/11 ≈ 436.4 gives 436, and 4300/13 ≈ 330.8 gives 331.
    const Case cases[] = {
        {2, 639, 450}, {9, 800, 450}, {10, 639, 430}, {10, 800, 480}, {11, 800, 436}, {13, 639, 331},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupBandHeight(c.labels, LayoutForMode(c.mode).GroupListHeight), c.band)
            << c.labels << " labels in mode " << c.mode;

    // Ten groups in mode 639: the bands share 4300 twips below the column's top edge.
    const NavModeLayout l = LayoutForMode(NavMode639);
    // The third argument is the label height. Each label is centred in its band, (430 - 210) / 2 =
    // 110 below the band top, and band i starts at LineBegin's y plus i * 430.
    const GroupBands b = PlaceGroupBands(10, 430, 210, l.LineBegin, l.LineBegin2);
    ASSERT_EQ(b.LabelTops.size(), 10u);
    EXPECT_EQ(b.LabelTops[0], 2010 + 110);
    EXPECT_EQ(b.LabelTops[9], 2010 + 110 + 9 * 430);
    EXPECT_EQ(b.DarkLines[0], 2440);
    EXPECT_EQ(b.LightLines[0], 2455);
    EXPECT_EQ(b.DarkLines[9], 2010 + 10 * 430);
    EXPECT_EQ(b.FocusHeight, 415);
    // The focus box starts on the light line above band i (2025 + 3 * 430 = 3315), spans the
    // line's x range (1820 - 105 = 1715) and is 430 - 15 tall.
    EXPECT_EQ(rect(FocusBoxRect(3, 430, l.LineBegin, l.LineBegin2)), "105,3315 1715x415");
    const NavModeLayout wide = LayoutForMode(NavMode800);
    EXPECT_EQ(rect(FocusBoxRect(0, 450, wide.LineBegin, wide.LineBegin2)), "135,1200 1915x435");
}

TEST(NavLayoutTest, FunctionGridByCountBaseAndMode)
{
    struct Case {
        const char* name;
        int count;
        int base;
        int mode;
        int columns, columnGap, rowGap, areaHeight;
        int probe;              // a button whose place is checked
        const char* place;
    };
    // Probes count from 1 across rows. Rows step by RowHeight + RowGap and columns by ImageWidth +
    // ColumnGap, from a first button at 3400,1550 in mode 800 and at 2900,1750 in the narrow
    // modes. Button 8 of 12 is in column 4, x = 3400 + 3 * (825 + 1200) = 9475, and in row 2, y =
    // 1550 + 1050 + 283 = 2883.
    const Case cases[] = {
        {"8 functions: two rows of 4", 8, 120, 800, 4, 1200, 440, 4000, 5, "3400,3040"},
        {"9 functions: three rows", 9, 120, 800, 4, 1200, 283, 4000, 9, "3400,4216"},
        {"12 functions", 12, 160, 800, 4, 1200, 283, 4000, 8, "9475,2883"},
        {"13 functions: 5 columns", 13, 120, 800, 5, 798, 283, 4000, 5, "9892,1550"},
        {"13 functions, narrow, report base: 3 rows", 13, 110, 639, 5, 438, 283, 4000, 6, "2900,3083"},
        {"13 functions, narrow, no report base: 4 rows", 13, -1, 639, 4, 754, 148, 4790, 13, "2900,5344"},
        {"4 functions, narrow", 4, -1, 638, 4, 800, 440, 4000, 4, "7775,1750"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FunctionArea a = MeasureFunctionArea(c.count, c.base, c.mode);
        EXPECT_EQ(a.Columns, c.columns);
        EXPECT_EQ(a.ColumnGap, c.columnGap);
        EXPECT_EQ(a.RowGap, c.rowGap);
        EXPECT_EQ(a.AreaHeight, c.areaHeight);
        EXPECT_EQ(a.LabelGap, 15);
        EXPECT_EQ(a.RowHeight, 1050);
        EXPECT_EQ(a.ImageWidth, 825);
        EXPECT_EQ(point(FunctionButtonPosition(a, c.probe)), c.place);
    }
    // A caption wider than the picture stands centred under it.
    const FunctionArea a = MeasureFunctionArea(4, -1, NavMode800);
    // The caption is centred on the 825-wide image: 3400 + (825 - 1125) / 2 = 3250.
    EXPECT_EQ(FunctionLabelLeft(a, 3400, 1125), 3250);
}

TEST(NavLayoutTest, ReportSlotGrids)
{
    struct Case {
        const char* name;
        int mode;
        int slotCount;
        int rowGap;
        int columnWidth;
        int probe;
        const char* place;
    };
    // Slots fill three columns row by row, with probes counted from 1. The row pitch is the
    // 225-high image plus RowGap and the column pitch is ColumnWidth + 100. Narrow strip slot 4
    // opens row 2 at y = 195 + 225 + 70 = 490, and wide slot 9 lies at x = 1470 + 2 * 2680 = 6830.
    const Case cases[] = {
        {"strip, wide", 800, 9, 70, 2580, 9, "6830,785"},
        {"report centre, wide: 27 slots", 800, 27, 250, 2580, 27, "6830,3995"},
        {"strip, narrow", 639, 9, 70, 2100, 4, "870,490"},
        {"report centre, narrow: 18 slots", 639, 18, 250, 2100, 18, "5270,2570"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportArea a = MeasureReportArea(c.slotCount, LayoutForMode(c.mode));
        EXPECT_EQ(a.RowGap, c.rowGap);
        EXPECT_EQ(a.ColumnWidth, c.columnWidth);
        EXPECT_EQ(a.ImageLabelGap, 75);
        EXPECT_EQ(point(ReportSlotPosition(a, c.probe)), c.place);
    }
    const ReportArea a = MeasureReportArea(9, LayoutForMode(NavMode800));
    // The label starts ImageLabelGap past the right edge of the 225-wide image: slot 2 at 4150
    // gives 4150 + 225 + 75 = 4450.
    EXPECT_EQ(point(ReportSlotLabelPosition(a, ReportSlotPosition(a, 2), 225)), "4450,225");
}

TEST(NavLayoutTest, SlotsListSavedReportsFirstThenBlankNumbersTheOperatorMayUse)
{
    // Element 0 is left empty, as in the report list.
    const std::vector<ReportEntry> list = {
        {}, {105, "上一组"}, {110, "进货明细"}, {113, "进货汇总"}, {119, "下一组"}, {400, "中心"}};
    auto show = [](const std::vector<ReportSlot>& list) {
        QStringList out;
        for (const ReportSlot& s : list)
            out << QString::number(s.ReportId) + QLatin1Char(':') + s.Title;
        return out;
    };
    const QString rights110to118 = QStringLiteral("RP110=T,RP111=T,RP112=T,RP113=T,RP114=T,RP115=T,RP116=T,"
                                                  "RP117=T,RP118=T");
    // Base 110 with nine strip slots gives the window 110 to 118, which leaves out 105 and 119.
    // Saved reports in the window come first in list order, then each unsaved number the rights
    // grant, with a blank title.
    EXPECT_EQ(show(ReportSlots(list, 110, ReportStripSlots, rights110to118)),
              QStringList({"110:进货明细", "113:进货汇总", "111:", "112:", "114:", "115:", "116:", "117:", "118:"}));
    // Blank slots only for the numbers the operator holds; "ALL" holds them all.
    EXPECT_EQ(show(ReportSlots(list, 110, ReportStripSlots, "RP112=T,RP118=F")),
              QStringList({"110:进货明细", "113:进货汇总", "112:"}));
    // ALL grants every number, so base 150 with no saved reports fills all nine slots with blanks.
    EXPECT_EQ(show(ReportSlots(list, 150, ReportStripSlots, "ALL=T")).size(), 9);
    // Saved reports are listed even under empty rights, as with 110 and 113 above; only blank
    // slots need a right.
    EXPECT_EQ(show(ReportSlots(list, 400, 18, "")), QStringList({"400:中心"}));
}

TEST(NavLayoutTest, ReportMenuByDesignRight)
{
    // Without SJBB only the open item is offered; SJBB or ALL adds design and delete, each after a
    // "-" separator.
    EXPECT_EQ(ReportMenuItems("RP110=T"), QStringList({"打开报表"}));
    EXPECT_EQ(ReportMenuItems("SJBB=T"), QStringList({"打开报表", "-", "设计报表", "-", "删除报表"}));
    EXPECT_EQ(ReportMenuItems("ALL=T"), QStringList({"打开报表", "-", "设计报表", "-", "删除报表"}));
}

TEST(NavLayoutTest, TitleShrinksPointByPointUntilItFits)
{
    // The size starts at 20 and drops one point at a time until the width fits, stopping at 1.
    // From the first two cases the limit is at least 5600 but below 5700, since 19 * 300 = 5700
    // fails.
    EXPECT_EQ(FitTitleFontSize([](int size) { return size * 280; }), 20);   // 5600 fits
    EXPECT_EQ(FitTitleFontSize([](int size) { return size * 300; }), 18);   // 5400 at 18
    EXPECT_EQ(FitTitleFontSize([](int) { return 100000; }), 1);             // never fits
}

TEST(NavLayoutTest, PagePlaceAndColours)
{
    // The page is centred, (1000 - 640) / 2 = 180 and (800 - 468) / 2 = 166, and both offsets are
    // clamped at 0 when the space is smaller.
    EXPECT_EQ(point(CentredPage(QSize(1000, 800), QSize(640, 468))), "180,166");
    EXPECT_EQ(point(CentredPage(QSize(500, 300), QSize(640, 468))), "0,0");   // never negative
    // The window is the page plus 200 in width and 400 in height.
    EXPECT_EQ(NormalPageWindowSize(QSize(9600, 7020)), QSize(9800, 7420));
    // Values are packed with red in the low byte and blue in the high byte, so 0xFFC0C0 is blue FF
    // and 255 is pure red.
    EXPECT_EQ(VbColour(0xFFC0C0), QColor(0xC0, 0xC0, 0xFF));
    EXPECT_EQ(VbColour(16777215), QColor(Qt::white));
    EXPECT_EQ(VbColour(255), QColor(Qt::red));
}
