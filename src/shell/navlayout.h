#pragma once
// The layout arithmetic of the navigation page (FrmMainFace): the four layout modes and what
// each places where, the group column and its bands, the grid of function buttons, the report
// slots, the title's font size and the placing of the page in its window. Everything is in
// twips unless a name says pixels; nothing here touches a widget.
#include "shell/funccatalog.h"

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

// ---- layout modes ------------------------------------------------------------------------------

// The layout modes, named by the width they were drawn for.
inline constexpr int NavMode800 = 800;   // "自定义800": the wide page
inline constexpr int NavMode640 = 640;   // "自定义图片"
inline constexpr int NavMode639 = 639;   // "默认", any other value, or no settings
inline constexpr int NavMode638 = 638;   // "自定义640"

// The mode that the page settings' "方式" chooses.
int NavLayoutModeFor(const QString& way);
// True for the three modes chosen by a "自定义" value (custom pictures, logo, title, lines).
bool IsCustomNavMode(int mode);

// What a layout mode puts where.
struct NavModeLayout {
    int Mode = NavMode800;
    QSize PicMain;                    // the page
    bool DefaultBackground = false;   // the page takes the default background (picture 90)
    int ReportCentreSlots = 27;       // slots of the report centre
    int GroupListHeight = 4800;       // height shared by the group bands when there are many
    QRect ReportStrip;                // the report area of an ordinary group
    QRect ReportCentre;               // the report area of the report centre
    bool NarrowReportArea = false;    // slot template further left and narrower, narrow pictures
    QLine LineBegin;                  // top edge of the group column (dark)
    QLine LineBegin2;                 // its light edge 15 below
    int TitleShift = 0;               // the title stands this much further right
};
NavModeLayout LayoutForMode(int mode);

// ---- the design --------------------------------------------------------------------------------

// Design values of the page that the layout starts from.
namespace NavDesign {
inline constexpr QSize Window{11760, 7500};        // the page window's inner area
inline constexpr QRect PicMain{0, 0, 11760, 7080};
inline constexpr QSize PicMainPicture{784, 472};   // pixels: the design picture
inline constexpr QRect LblMain{120, 1350, 1920, 210};
inline constexpr QRect PicFocus{135, 2200, 1915, 480};
inline constexpr QRect LblSoftName{1740, 210, 3600, 435};
inline constexpr QRect ImgButton{2490, 1965, 825, 825};
inline constexpr QRect LblButton{2490, 2805, 855, 210};
inline constexpr QRect ImgRep{1470, 195, 225, 225};     // inside the report area
inline constexpr QRect LblRep{1770, 210, 2280, 195};    // inside the report area
inline constexpr QPoint LabReportBT{60, 45};            // inside the report area
inline constexpr int NarrowSlotShift = -600;            // slot template in the narrow modes
inline constexpr int NarrowSlotLabelWidth = 1800;
inline constexpr int LineGap = 15;                      // light line below the dark one
inline constexpr QRect LogoFrame{27, 14, 100, 50};      // pixels
inline constexpr int TitlePointSize = 20;
inline constexpr int TitleMaxWidth = 5600;
inline constexpr int PressShift = 10;                   // a pressed button picture moves this much
inline constexpr QColor WindowColour{0x80, 0x80, 0x80};
inline constexpr QColor LightLineColour{0xC0, 0xC0, 0xFF};   // &HFFC0C0
} // namespace NavDesign

// The report slot template (picture and caption) of a layout mode, inside the report area.
QRect SlotImageTemplate(const NavModeLayout& layout);
QRect SlotLabelTemplate(const NavModeLayout& layout);

// A VB colour number (&HBBGGRR) as a colour.
QColor VbColour(long number);

// ---- the group column --------------------------------------------------------------------------

// The caption of the closing entry: four blanks between its two characters.
inline const QString CloseGroupCaption = QStringLiteral("关    闭");
inline const QString BaseDataGroup = QStringLiteral("基础资料");
inline const QString ReportCentreGroup = QStringLiteral("报表中心");

// One label of the group column: the group's name and its report base (-1: none).
struct GroupLabel {
    QString Caption;
    int Tag = -1;
    friend bool operator==(const GroupLabel&, const GroupLabel&) = default;
};

// The labels of the column, top to bottom: the permitted groups (only "基础资料" while the
// account set is not started), then the closing entry while there are fewer than ten.
std::vector<GroupLabel> BuildGroupColumn(const std::vector<FuncGroup>& groups, int groupCount,
                                         bool accountSetStarted);

// The height of one group's band: 450, or the group list height shared among more than nine
// labels (rounded to the nearest twip).
int GroupBandHeight(int labelCount, int groupListHeight);

// Where the bands put the labels, the separator lines and the focus box.
struct GroupBands {
    std::vector<int> LabelTops;    // top of label i
    std::vector<int> DarkLines;    // height of separator i (under band i)
    std::vector<int> LightLines;   // height of its light twin
    int FocusHeight = 0;
};
GroupBands PlaceGroupBands(int labelCount, int bandHeight, int labelHeight, const QLine& lineBegin,
                           const QLine& lineBegin2);

// The focus box of group i: left on the light edge, one band per group further down.
QRect FocusBoxRect(int group, int bandHeight, const QLine& lineBegin, const QLine& lineBegin2);

// ---- function buttons --------------------------------------------------------------------------

// The grid of the function buttons of one group.
struct FunctionArea {
    int Top = 0;
    int Left = 0;
    int Columns = 4;
    int Rows = 3;
    int ColumnGap = 0;
    int RowGap = 440;
    int LabelGap = 0;      // picture bottom to caption top
    int RowHeight = 0;     // picture, gap and caption
    int ImageWidth = 0;
    int AreaWidth = 0;
    int AreaHeight = 0;
};

// The grid for `count` buttons of a group with report base `base` in layout mode `mode`.
FunctionArea MeasureFunctionArea(int count, int base, int mode);
// Left and top of the picture of button n (from 1).
QPoint FunctionButtonPosition(const FunctionArea& area, int n);
// Left of a caption `labelWidth` wide centred under the picture of a button at `buttonLeft`.
int FunctionLabelLeft(const FunctionArea& area, int buttonLeft, int labelWidth);

// ---- report slots ------------------------------------------------------------------------------

// The grid of the report slots, inside the report area.
struct ReportArea {
    int Top = 0;          // of slot 1
    int Left = 0;
    int Columns = 3;
    int ColumnGap = 100;
    int RowGap = 70;
    int ImageLabelGap = 0;
    int RowHeight = 0;
    int ColumnWidth = 0;
};

// The grid for `slotCount` slots: the report centre's spacing when it equals the centre's
// slot count of the layout, the strip's otherwise.
ReportArea MeasureReportArea(int slotCount, const NavModeLayout& layout);
// Left and top of the picture of slot n (from 1).
QPoint ReportSlotPosition(const ReportArea& area, int n);
// Left and top of the caption of a slot whose picture stands at `slot`.
QPoint ReportSlotLabelPosition(const ReportArea& area, const QPoint& slot, int imageWidth);

// ---- title, resizing ---------------------------------------------------------------------------

// The font size of the title: 20 points, one point less while its width (in twips, as
// `widthAt` measures it for a size) exceeds 5600; never below 1 point.
int FitTitleFontSize(const std::function<int(int pointSize)>& widthAt);

// The left and top of the page centred in an area (never negative), any unit.
QPoint CentredPage(const QSize& area, const QSize& page);
// The outer size of the page window when it is neither maximised nor minimised.
QSize NormalPageWindowSize(const QSize& picMain);
// The page's place inside that window.
inline constexpr QPoint NormalPicMainPlace{50, 0};
