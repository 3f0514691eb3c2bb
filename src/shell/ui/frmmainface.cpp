/*
 * Builds and drives the navigation page: a main picture holding a column of group labels, a focus
 * box for the chosen group, and grids of function buttons and report slots for that group. The
 * constructor builds one template control per array from fixed twips rectangles. FormLoad then
 * reads the workstation file and account-set settings, lays out the column and selects the first
 * group. Each selection rebuilds the buttons and slots by copying the templates at index 0. A
 * single event filter, keyed by array name and index properties on each control, routes hover,
 * press and release to them. Every geometry is kept in twips on the control, so later moves read
 * back the stored value.
 */
#include "shell/ui/frmmainface.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/scrambler.h"
#include "core/workstation.h"
#include "core/ui/uiservices.h"
#include "core/ui/workresultbox.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/picturefile.h"
#include "platform/ui/twips.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/navpictures.h"
#include "shell/ui/navreports.h"
#include "shell/permittedmenu.h"
#include "core/ui/dbconnbox.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolBar>

#include <cmath>
#include <exception>
#include <map>

namespace {

// Separator between the entries of the key=value lists that GetParamValue reads, both in the
// settings texts and in button tags.
const QString ListSep = QStringLiteral(",");
// Failure text for reading the workstation settings file; it prefixes the open-error message box
// and is held in StepText while the file is read.
const QString PosFileStep = QStringLiteral("读取工作端设置数据库失败。");
// Dynamic property holding a control's twips rectangle, written by place and NavLine::setLine and
// read by twipsOf.
const char* const TwipsProperty = "twips";
// Dynamic property naming the control array a watched control belongs to; eventFilter ignores
// objects without it.
const char* const ArrayProperty = "navArray";
// Dynamic property holding the control's index within its array; index 0 is always the template.
const char* const IndexProperty = "navIndex";

// The page's fonts: 宋体 as designed, the program's CJK font where it is missing.
QFont pageFont(double points, bool bold)
{
    // The second family is used only for characters the first one cannot supply.
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // Changes only the palette's WindowText role, so other colours the label inherits stay as they
    // are.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void setUnderline(QLabel* label, bool on)
{
    // Copies the current font so size, family and bold survive the change.
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
}

// Places a control at a twips rectangle and remembers it.
void place(QWidget* w, const QRect& tw)
{
    // The exact twips are stored first, so twipsOf later returns them unchanged rather than a
    // value converted back from rounded pixels; negative sizes are clamped to zero pixels.
    w->setProperty(TwipsProperty, tw);
    w->setGeometry(Twips(tw.left()), Twips(tw.top()), std::max(Twips(tw.width()), 0),
                   std::max(Twips(tw.height()), 0));
}

QRect twipsOf(const QWidget* w)
{
    // A null widget gives an invalid variant here and an empty rectangle below.
    const QVariant v = w ? w->property(TwipsProperty) : QVariant();
    if (v.isValid())
        return v.toRect();
    // Controls never given a twips rectangle fall back to their pixel geometry converted to twips.
    if (!w)
        return QRect();
    const QRect g = w->geometry();
    return QRect(ToTwips(g.left()), ToTwips(g.top()), ToTwips(g.width()), ToTwips(g.height()));
}

void moveTw(QWidget* w, int left, int top)
{
    // Keeps the stored twips size and changes only the position.
    const QRect r = twipsOf(w);
    place(w, QRect(left, top, r.width(), r.height()));
}

// An auto-sized label: its size follows its text.
void sizeToText(QLabel* label)
{
    // Keeps the left and top and takes width and height from the label's size hint for its current
    // text and font.
    const QRect r = twipsOf(label);
    const QSize hint = label->sizeHint();
    place(label, QRect(r.left(), r.top(), ToTwips(hint.width()), ToTwips(hint.height())));
}

int labelWidthTw(const QLabel* label)
{
    // Measures the width the current text needs, not the label's placed width; used to centre
    // button captions and to fit the title.
    return ToTwips(label->sizeHint().width());
}

int labelHeightTw(const QLabel* label)
{
    return ToTwips(label->sizeHint().height());
}

// Runs one step of the load that is skipped when it fails.
template <class F>
void skipOnError(F&& step)
{
    // Only std::exception and its subclasses are caught; anything else still leaves the load.
    try {
        step();
    } catch (const std::exception&) {
        // Later steps go on without it.
    }
}

// A picture column counts only with more than 8 bytes; a picture that cannot be read is an
// error of the step.
std::optional<QImage> pictureColumn(db::Connection& conn, const char* column)
{
    // Missing columns and short byte runs both mean no picture, so the caller keeps its default.
    const std::optional<QByteArray> bytes = OemPictureBytes(conn, QString::fromLatin1(column));
    if (!bytes || bytes->size() <= 8)
        return std::nullopt;
    // Decoding uses Qt's format detection on the raw bytes; a null image means the bytes are
    // unreadable.
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        throw vb::VbError(481, QStringLiteral("无效图片"));
    return image;
}

// A scrambled settings text of the row; Null reads as empty. A column the table lacks is an
// error of the step.
QString settingsColumn(db::Recordset& rs, const QString& column)
{
    // The column text goes through UnscrambleText with the shared ScrambleKey before any key=value
    // parsing.
    return UnscrambleText(ColumnText(rs, column), G().ScrambleKey);
}

int leadingNumber(const QString& text)
{
    // Converts through vb::Val and truncates toward zero, so fractional coordinates in the
    // settings lose their fraction.
    return static_cast<int>(vb::Val(text));
}

} // namespace

// ---- picture boxes and lines ------------------------------------------------------------------

NavPicture::NavPicture(QWidget* parent) : QWidget(parent), back_(Qt::white) {}

void NavPicture::setPicture(const QPixmap& picture)
{
    // Repaints at once; the picture is drawn unscaled from the top-left corner over the back
    // colour.
    picture_ = picture;
    update();
}

void NavPicture::setBackColour(const QColor& colour)
{
    back_ = colour;
    update();
}

void NavPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The back colour fills the whole box first, so parts the picture does not cover show it.
    p.fillRect(rect(), back_);
    if (!picture_.isNull())
        p.drawPixmap(0, 0, picture_);
}

NavLine::NavLine(QWidget* parent) : QWidget(parent)
{
    // Lines are drawn over labels and pictures, so mouse events pass through to the controls
    // underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NavLine::setLine(const QLine& line)
{
    // Only y1 is used for placement, so the line is treated as horizontal; x1 and x2 may come in
    // either order.
    line_ = line;
    const int left = std::min(line.x1(), line.x2());
    const int width = std::abs(line.x2() - line.x1());
    // Example: QLine(135, 1185, 2050, 1185) stores left 135, top 1185, width 1915 and height 0 in
    // twips.
    setProperty(TwipsProperty, QRect(left, line.y1(), width, 0));
    // The widget is one pixel tall and at least one pixel wide, so even a zero-length line stays
    // visible.
    setGeometry(Twips(left), Twips(line.y1()), std::max(Twips(width), 1), 1);
}

void NavLine::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void NavLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), colour_);
}

// ---- pictures -----------------------------------------------------------------------------------

// Pictures are kept as images: they outlive the application object that pixmaps need.
QPixmap NavImage(int number)
{
    // Built images are kept for the life of the program, keyed by number; null results are cached
    // too, so an unknown number is only tried once.
    static std::map<int, QImage> cache;
    auto it = cache.find(number);
    if (it == cache.end()) {
        QImage image;
        switch (number) {
        // Number 0 and numbers outside 1..NavImageCount-1 that are not the special backgrounds
        // stay null and give an empty pixmap.
        case 0: break;
        // 82/83 and 88/89 are the wide and narrow pairs of report backgrounds; applyLayoutMode
        // copies the narrow pair over the wide one when the layout asks for it.
        case 82: image = NavReportBackground(QSize(626, 71)); break;
        case 83: image = NavReportBackground(QSize(626, 300)); break;
        case 88: image = NavReportBackground(QSize(495, 72)); break;
        case 89: image = NavReportBackground(QSize(495, 300)); break;
        case 90: image = NavPageBackground(QSize(640, 472), 104, 128); break;
        default:
            if (number > 0 && number < NavImageCount)
                image = NavFunctionIcon(number);
            break;
        }
        // A fresh pixmap is made from the cached image on each call.
        it = cache.emplace(number, image).first;
    }
    return it->second.isNull() ? QPixmap() : QPixmap::fromImage(it->second);
}

QPixmap NavDesignPicture()
{
    // Built once, on first use, at the design's main picture size.
    static const QImage picture = NavPageBackground(NavDesign::PicMainPicture, 70, 146);
    return QPixmap::fromImage(picture);
}

QPixmap NavReportIcon()
{
    static const QImage icon = [] {
        // A small report glyph drawn in code: a white page with three coloured bars of rising
        // height, on a transparent ground.
        QImage img(18, 18, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(QColor(0x2F, 0x6F, 0xC8));
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 13, 15);
        p.fillRect(5, 10, 2, 4, QColor(0xC8, 0x4B, 0x4B));
        p.fillRect(8, 7, 2, 7, QColor(0x2E, 0x9A, 0x5A));
        p.fillRect(11, 4, 2, 10, QColor(0xE0, 0x82, 0x2C));
        p.end();
        return img;
    }();
    return QPixmap::fromImage(icon);
}

// ---- the workstation file ---------------------------------------------------------------------

NavPagePlan ReadNavPagePlan(const QString& file)
{
    // A default plan is returned when the file cannot be opened, and a partly filled one when a
    // later read fails.
    NavPagePlan plan;
    db::Connection conn;
    // OpenDatabase reports failure as a non-empty message rather than by throwing.
    const QString openError = OpenDatabase(QStringLiteral("ACCESS"), conn, file);
    if (!openError.isEmpty()) {
        MsgBox(PosFileStep + vb::vbCrLf + openError, vbCritical, G().AppTitle);
        return plan;
    }

    // Only the first row of MMOemSet is read; an empty table leaves the plan at its defaults.
    db::Recordset rs;
    try {
        if (!rs.Open(QStringLiteral("MMOemSet"), conn))
            throw vb::VbError(rs.LastError().Number, rs.LastError().Description);
        if (!rs.Eof()) {
            // FNavSet is optional: without it every setting below takes its default, which gives
            // the default mode.
            const QString navSet = rs.FieldIndex(QStringLiteral("FNavSet")) >= 0
                                       ? settingsColumn(rs, QStringLiteral("FNavSet"))
                                       : QString();
            auto setting = [&navSet](const char* key, const char* defaultValue) {
                return GetParamValue(navSet, QString::fromUtf8(key), QString::fromUtf8(defaultValue), ListSep);
            };
            // The mode decides between two paths: only the custom mode reads the background, logo
            // frame, title and line colours.
            plan.Mode = NavLayoutModeFor(setting("方式", "默认"));

            // In the non-custom modes a logo is drawn only when FLogoPicSet2 asks for a custom
            // picture, and then at the plan's default LogoFrame.
            if (!IsCustomNavMode(plan.Mode)) {
                const QString logoSet = settingsColumn(rs, QStringLiteral("FLogoPicSet2"));
                // The compared value is the text of the 方式 key in FLogoPicSet2; any other value,
                // or a missing key, leaves the logo out.
                if (GetParamValue(logoSet, QStringLiteral("方式"), QStringLiteral("默认"), ListSep) == u"自定义图片") {
                    if (const auto logo = pictureColumn(conn, "FLogoPic2")) {
                        plan.Logo = *logo;
                        plan.DrawLogo = true;
                    }
                }
            } else {
                // A missing or short FNavPic keeps the page's design picture.
                if (const auto background = pictureColumn(conn, "FNavPic"))
                    plan.Background = *background;
                // The frame is read even when the logo column holds no picture; DrawLogo stays
                // false then, so the frame is kept but nothing is drawn.
                if (setting("LOGO显示否", "F") == u"T") {
                    if (const auto logo = pictureColumn(conn, "FLogoPic2")) {
                        plan.Logo = *logo;
                        plan.DrawLogo = true;
                    }
                    // The frame is in the same pixel units as the page picture; a width or height
                    // of 0 later means the logo's own size.
                    plan.LogoFrame = QRect(leadingNumber(setting("LOGOX", "0")), leadingNumber(setting("LOGOY", "0")),
                                           leadingNumber(setting("LOGOW", "0")), leadingNumber(setting("LOGOH", "0")));
                }
                plan.CustomTitle = true;
                plan.TitleShown = setting("SN显示否", "F") == u"T";
                if (plan.TitleShown) {
                    plan.TitlePlace = QPoint(leadingNumber(setting("SNX", "0")), leadingNumber(setting("SNY", "0")));
                    // Colours are numbers in the settings text, turned into QColor by VbColour.
                    plan.TitleColour = VbColour(long(vb::Val(setting("SNC", "0"))));
                }
                plan.CustomLines = true;
                plan.DarkLine = VbColour(long(vb::Val(setting("分割线C0", "0"))));
                // The light line has its own default, distinct from the dark line's 0.
                plan.LightLine = VbColour(long(vb::Val(setting("分割线C", "16777215"))));
            }
        }
    } catch (const vb::VbError& e) {
        // An error number of 0 is shown as 1, so the message always carries a non-zero number.
        ShowErrMsg(PosFileStep, e.number() ? e.number() : 1, e.description(), G().AppTitle);
    } catch (const std::exception& e) {
        ShowErrMsg(PosFileStep, 1, QString::fromLocal8Bit(e.what()), G().AppTitle);
    }
    // Runs after success and after a caught error alike, so the recordset and connection are
    // closed on both paths.
    if (rs.State() == db::adStateOpen)
        rs.Close();
    // The result of closing is passed on to be shown, not checked here.
    ShownCloseDatabase(CloseDatabase(&conn));
    return plan;
}

// ---- transparent drawing ----------------------------------------------------------------------

void DrawTransparentBitmap(QImage& dest, const QImage& source, QRgb key, int x, int y, int width,
                           int height, int sx, int sy, const QImage* background)
{
    // A zero width or height means the whole source in that direction.
    if (width == 0)
        width = source.width();
    if (height == 0)
        height = source.height();
    // Both images are converted to RGB32 so pixels compare as opaque values regardless of their
    // stored format.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const QImage back = background ? background->convertToFormat(QImage::Format_RGB32) : QImage();
    // The key is forced opaque to match RGB32 pixels; example: qRgb(0, 0, 0) matches the source's
    // pure black and nothing else.
    const QRgb keyColour = key | 0xFF000000u;
    for (int j = 0; j < height; ++j) {
        const int dy = y + j;
        // Rows and columns outside the destination are skipped, so negative or oversized positions
        // clip instead of failing.
        if (dy < 0 || dy >= dest.height())
            continue;
        for (int i = 0; i < width; ++i) {
            const int dx = x + i;
            if (dx < 0 || dx >= dest.width())
                continue;
            const int px = sx + i;
            const int py = sy + j;
            // Outside the source counts as black, as a bitmap copy from beyond its edge gives.
            const QRgb s = (px >= 0 && py >= 0 && px < src.width() && py < src.height()) ? src.pixel(px, py)
                                                                                          : 0xFF000000u;
            // Key pixels take the background at the same destination point, or black where the
            // background is smaller.
            if (s == keyColour) {
                if (background)
                    dest.setPixel(dx, dy, (dx < back.width() && dy < back.height()) ? back.pixel(dx, dy) : 0xFF000000u);
                // Without a background the destination keeps its own pixel.
            } else {
                dest.setPixel(dx, dy, s);
            }
        }
    }
}

// ---- the page ---------------------------------------------------------------------------------

FrmMainFace::FrmMainFace(QWidget* parent) : VbWindow<QWidget>(parent)
{
    // The object name is the key the window registry uses for this page.
    setObjectName(QStringLiteral("FrmMainFace"));
    setWindowTitle(QStringLiteral("业务导航"));
    buildDesign();
}

FrmMainFace::~FrmMainFace()
{
    // The shared NavForm pointer is cleared only while it still names this page; FormUnload does
    // the same.
    if (G().NavForm == this)
        G().NavForm = nullptr;
}

QRect FrmMainFace::TwipsGeometry(const QWidget* control)
{
    return twipsOf(control);
}

void FrmMainFace::watch(QWidget* control, const char* array, int index)
{
    // The array name and index are what eventFilter dispatches on; clearing the array property
    // later turns dispatch off for the control.
    control->setProperty(ArrayProperty, QString::fromLatin1(array));
    control->setProperty(IndexProperty, index);
    // The page itself filters the control's events, so clicks and moves reach the page's handlers.
    control->installEventFilter(this);
}

QLabel* FrmMainFace::newButtonLabel(QWidget* parent, const QLabel* like)
{
    auto* label = new QLabel(parent);
    label->setFont(like->font());
    label->setPalette(like->palette());
    label->setAlignment(like->alignment());
    label->setScaledContents(like->hasScaledContents());
    label->setCursor(like->cursor());
    // Mouse tracking lets MouseMove arrive with no button pressed, which the hover highlight
    // needs.
    label->setMouseTracking(true);
    label->hide();
    return label;
}

void FrmMainFace::buildDesign()
{
    // The window starts at the design's size, converted from twips.
    resize(Twips(NavDesign::Window.width()), Twips(NavDesign::Window.height()));
    setMinimumSize(1, 1);

    PicMain = new NavPicture(this);
    PicMain->setObjectName(QStringLiteral("PicMain"));
    PicMain->setPicture(NavDesignPicture());
    place(PicMain, NavDesign::PicMain);

    // The whole icon table is filled up front; numbers without a picture hold empty pixmaps, so
    // any index below NavImageCount is valid.
    ImageList.resize(NavImageCount);
    for (int i = 0; i < NavImageCount; ++i)
        ImageList[i] = NavImage(i);

    LineBegin = new NavLine(PicMain);
    LineBegin->setLine(QLine(135, 1185, 2050, 1185));
    LineBegin->setColour(Qt::black);
    LineBegin2 = new NavLine(PicMain);
    LineBegin2->setLine(QLine(135, 1200, 2050, 1200));
    LineBegin2->setColour(NavDesign::LightLineColour);
    LineMain.push_back(new NavLine(PicMain));
    LineMain[0]->setLine(QLine(135, 1680, 2050, 1680));
    LineMain[0]->setColour(Qt::black);
    LineMain2.push_back(new NavLine(PicMain));
    LineMain2[0]->setLine(QLine(135, 1695, 2050, 1695));
    LineMain2[0]->setColour(NavDesign::LightLineColour);

    // The focus box holds the chosen group label, so it is a child of the main picture and is
    // drawn over the column.
    PicFocus = new QFrame(PicMain);
    PicFocus->setObjectName(QStringLiteral("PicFocus"));
    PicFocus->setFrameShape(QFrame::NoFrame);
    PicFocus->setAutoFillBackground(true);
    {
        QPalette p = PicFocus->palette();
        // Its fill is the window's Base colour, which sets the chosen label apart from the column.
        p.setColor(QPalette::Window, palette().color(QPalette::Base));
        PicFocus->setPalette(p);
    }
    place(PicFocus, NavDesign::PicFocus);

    auto* label0 = new QLabel(BaseDataGroup, PicMain);
    label0->setFont(pageFont(10.5, true));
    setTextColour(label0, Qt::white);
    label0->setAlignment(Qt::AlignCenter);
    label0->setCursor(Qt::PointingHandCursor);
    place(label0, NavDesign::LblMain);
    // The template label's tag starts at -1, which FillGroupReportStrip treats as no report strip
    // until buildGroupColumn sets a real tag.
    VbForm::SetTag(label0, QStringLiteral("-1"));
    LblMain.push_back(label0);
    watch(label0, "LblMain", 0);

    lblSoftName = new QLabel(PicMain);
    lblSoftName->setObjectName(QStringLiteral("lblSoftName"));
    lblSoftName->setFont(pageFont(20, true));
    setTextColour(lblSoftName, Qt::white);
    place(lblSoftName, NavDesign::LblSoftName);

    // The report area with its title and the slot templates.
    PicReport = new NavPicture(PicMain);
    PicReport->setObjectName(QStringLiteral("PicReport"));
    // Number 82 is the strip background; the report centre switches to 83 when it is shown.
    PicReport->setPicture(ImageList[82]);
    PicReport->setBackColour(QColor(0xE6, 0xEF, 0xFA));
    place(PicReport, QRect(2145, 5790, 9450, 1125));
    LabReportBT = new QLabel(QStringLiteral("报 表"), PicReport);
    LabReportBT->setFont(pageFont(9, true));
    setTextColour(LabReportBT, Qt::white);
    // Only the position comes from the design; sizeToText then sizes the caption to its text.
    place(LabReportBT, QRect(NavDesign::LabReportBT, QSize(0, 0)));
    sizeToText(LabReportBT);

    auto* imgRep0 = new QLabel(PicReport);
    imgRep0->setScaledContents(true);
    imgRep0->setPixmap(NavReportIcon());
    imgRep0->setCursor(Qt::PointingHandCursor);
    // Report slot templates stay hidden; only slots from index 1 up are shown.
    imgRep0->hide();
    place(imgRep0, NavDesign::ImgRep);
    ImgRep.push_back(imgRep0);
    auto* lblRep0 = new QLabel(QStringLiteral("报表"), PicReport);
    lblRep0->setFont(pageFont(9, false));
    setTextColour(lblRep0, Qt::black);
    lblRep0->setCursor(Qt::PointingHandCursor);
    lblRep0->hide();
    place(lblRep0, NavDesign::LblRep);
    LblRep.push_back(lblRep0);

    // The function button templates.
    auto* img0 = new QLabel(PicMain);
    // Function button templates are hidden too; AddFunctionButton copies their look and size into
    // the buttons from index 1 up.
    img0->setScaledContents(true);
    img0->setCursor(Qt::PointingHandCursor);
    img0->hide();
    place(img0, NavDesign::ImgButton);
    ImgButton.push_back(img0);
    auto* lbl0 = new QLabel(QStringLiteral("新建功能"), PicMain);
    lbl0->setFont(pageFont(10.5, false));
    setTextColour(lbl0, Qt::black);
    lbl0->setAlignment(Qt::AlignCenter);
    lbl0->setCursor(Qt::PointingHandCursor);
    lbl0->hide();
    place(lbl0, NavDesign::LblButton);
    LblButton.push_back(lbl0);
}

// ---- load -------------------------------------------------------------------------------------

void FrmMainFace::FormLoad()
{
    // 1. The design's mode, no logo.
    LayoutMode = NavMode800;
    // No logo until the file supplies one.
    ImgBT2 = QImage();
    LogoFrame = NavDesign::LogoFrame;

    // 2 to 7. The branding and layout settings of the workstation file.
    StepText = PosFileStep;
    // StepText names the step under way while the file is read.
    const NavPagePlan plan = ReadNavPagePlan(PosConfigFile());
    // Must run before applyLayoutMode, which reads the Layout that applyPlan sets.
    applyPlan(plan);

    // 9, 10. The layout mode.
    skipOnError([this] { applyLayoutMode(); });

    // 11, 12. The start flag; the first group.
    skipOnError([this] {
        // Null and Empty both count as not started, so no CBool conversion is attempted on them.
        const vb::Variant flag = GetAisSet(QStringLiteral("FInitFlag"));
        // When the flag is false, selectGroup adds two extra slots for the base data group's setup
        // buttons.
        AisStarted = !flag.isNull() && !flag.isEmpty() && vb::CBool(flag);
    });
    // Both indices point at the first label, so step 18 selects it.
    CurrentGroup = 0;
    InitialGroup = 0;

    // 13. The title.
    skipOnError([this] { fitTitle(); });

    // 14, 15. The group column and its bands.
    skipOnError([this] { buildGroupColumn(); });
    // Needs GroupBandHeightTw from buildGroupColumn; if that step failed, the earlier band height
    // is used.
    skipOnError([this] { placeGroupBands(); });

    // 16. The page's report list.
    skipOnError([this] { LoadOUTINI_MainFace(); });

    // 17. The window's own picture.
    skipOnError([this] { loadBackPicture(); });
    // StepText is cleared once every step has run or been skipped.
    StepText.clear();

    // 18. The initial group.
    LblMain_Click(-1);
}

void FrmMainFace::applyPlan(const NavPagePlan& plan)
{
    // Layout is derived from the mode here and reused by every later layout step.
    LayoutMode = plan.Mode;
    Layout = LayoutForMode(LayoutMode);
    // The default-background layouts always use image 90, even when the file supplied a
    // background.
    if (Layout.DefaultBackground)
        PicMain->setPicture(ImageList[90]);
    else if (!plan.Background.isNull())
        PicMain->setPicture(QPixmap::fromImage(plan.Background));
    // ImgBT2 keeps the logo only when the plan draws it; otherwise it stays null from FormLoad.
    if (plan.DrawLogo)
        ImgBT2 = plan.Logo;
    // Overwrites the design frame in every case, with the default frame of NavPagePlan when the
    // file set none.
    LogoFrame = plan.LogoFrame;
    if (plan.CustomTitle) {
        lblSoftName->setVisible(plan.TitleShown);
        if (plan.TitleShown) {
            // TitlePlace is in pixels, so it is converted to twips before the move.
            moveTw(lblSoftName, ToTwips(plan.TitlePlace.x()), ToTwips(plan.TitlePlace.y()));
            setTextColour(lblSoftName, plan.TitleColour);
        }
    }
    // Only the template lines are recoloured; later lines copy their colours in AddGroupLabel.
    if (plan.CustomLines) {
        LineBegin->setColour(plan.DarkLine);
        LineMain[0]->setColour(plan.DarkLine);
        LineBegin2->setColour(plan.LightLine);
        LineMain2[0]->setColour(plan.LightLine);
    }

    // 8. The logo, drawn once onto the page's surface; black lets the page show through.
    if (plan.DrawLogo && !ImgBT2.isNull()) {
        skipOnError([this] {
            // The logo is drawn into a copy of the current picture, which is then swapped in, so
            // the background must be set first.
            QImage surface = PicMain->picture().toImage().convertToFormat(QImage::Format_RGB32);
            // No separate background is passed, so black logo pixels leave the page's pixels as
            // they are.
            DrawTransparentBitmap(surface, ImgBT2, qRgb(0, 0, 0), LogoFrame.x(), LogoFrame.y(), LogoFrame.width(),
                                  LogoFrame.height(), 0, 0);
            PicMain->setPicture(QPixmap::fromImage(surface));
        });
    }
}

void FrmMainFace::applyLayoutMode()
{
    // Example for the column width below: a LineBegin of 135 to 2050 gives a column 1915 twips
    // wide.
    const NavModeLayout& l = Layout;
    const QRect pic = twipsOf(PicMain);
    // The main picture keeps its position and takes the layout's size.
    place(PicMain, QRect(pic.left(), pic.top(), l.PicMain.width(), l.PicMain.height()));
    // Narrow layouts move the slot templates and put the narrow backgrounds under 82 and 83, so
    // later uses of those numbers draw the narrow pair.
    if (l.NarrowReportArea) {
        place(ImgRep[0], SlotImageTemplate(l));
        place(LblRep[0], SlotLabelTemplate(l));
        ImageList[82] = ImageList[88];
        ImageList[83] = ImageList[89];
    }
    LineBegin->setLine(l.LineBegin);
    LineBegin2->setLine(l.LineBegin2);
    // TitleShift is added to the current left, so calling this twice would shift twice.
    if (l.TitleShift) {
        const QRect t = twipsOf(lblSoftName);
        moveTw(lblSoftName, t.left() + l.TitleShift, t.top());
    }

    // 10. The column's width follows its top edge.
    const int width = l.LineBegin.x2() - l.LineBegin.x1();
    const QRect focus = twipsOf(PicFocus);
    place(PicFocus, QRect(focus.left(), focus.top(), width, focus.height()));
    const QRect label = twipsOf(LblMain[0]);
    place(LblMain[0], QRect(l.LineBegin.x1(), label.top(), width, label.height()));
    // Only x changes; each template line keeps its current y.
    LineMain[0]->setLine(QLine(l.LineBegin.x1(), LineMain[0]->line().y1(), l.LineBegin.x2(), LineMain[0]->line().y1()));
    LineMain2[0]->setLine(
        QLine(l.LineBegin2.x1(), LineMain2[0]->line().y1(), l.LineBegin2.x2(), LineMain2[0]->line().y1()));
}

void FrmMainFace::fitTitle()
{
    // The title text is set before fitting, since the probe measures the text the label already
    // holds.
    lblSoftName->setText(G().AppTitle);
    // The callback tries a point size and returns the resulting width in twips; FitTitleFontSize
    // picks the size from those answers.
    const int size = FitTitleFontSize([this](int points) {
        lblSoftName->setFont(pageFont(points, true));
        return labelWidthTw(lblSoftName);
    });
    // The chosen size is applied again, because the last probe may have tried another size.
    lblSoftName->setFont(pageFont(size, true));
    sizeToText(lblSoftName);
}

void FrmMainFace::AddGroupLabel(const QString& caption, int reportBase)
{
    // The new label's index is its position in LblMain, which eventFilter and selectGroup use.
    const int index = int(LblMain.size());
    QLabel* like = LblMain[0];
    auto* label = new QLabel(caption, PicMain);
    label->setFont(like->font());
    setTextColour(label, Qt::white);
    label->setAlignment(like->alignment());
    label->setCursor(like->cursor());
    const QRect r = twipsOf(like);
    // Top is 0 for now; placeGroupBands sets the real top.
    place(label, QRect(r.left(), 0, r.width(), r.height()));
    // The tag holds the group's report base number, which selectGroup reads for buttons and
    // reports.
    VbForm::SetTag(label, QString::number(reportBase));
    label->show();
    LblMain.push_back(label);
    watch(label, "LblMain", index);

    // Each label gets its own dark and light line pair, so LineMain and LineMain2 always have as
    // many entries as LblMain.
    auto* dark = new NavLine(PicMain);
    dark->setLine(LineMain[0]->line());
    dark->setColour(LineMain[0]->colour());
    dark->show();
    LineMain.push_back(dark);
    auto* light = new NavLine(PicMain);
    light->setLine(LineMain2[0]->line());
    light->setColour(LineMain2[0]->colour());
    light->show();
    LineMain2.push_back(light);
}

void FrmMainFace::buildGroupColumn()
{
    // The list order decides the column order; the first entry reuses the template label at index
    // 0.
    const std::vector<GroupLabel> labels = BuildGroupColumn(PermittedGroups, PermittedGroupCount, AisStarted);
    const QRect r = twipsOf(LblMain[0]);
    const int width = Layout.LineBegin.x2() - Layout.LineBegin.x1();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // An empty list leaves the template label unchanged.
        if (i == 0) {
            LblMain[0]->setText(labels[0].Caption);
            VbForm::SetTag(LblMain[0], QString::number(labels[0].Tag));
            // The first label takes the column's full width and a height fitted to its new text.
            place(LblMain[0], QRect(Layout.LineBegin.x1(), r.top(), width, labelHeightTw(LblMain[0])));
        } else {
            AddGroupLabel(labels[i].Caption, labels[i].Tag);
        }
    }
    // The band height depends on how many labels share the layout's group list height.
    GroupBandHeightTw = GroupBandHeight(int(LblMain.size()), Layout.GroupListHeight);
}

void FrmMainFace::placeGroupBands()
{
    // The band height is computed once per load, in buildGroupColumn.
    const int band = GroupBandHeightTw;
    // PlaceGroupBands returns one top per label and one y per line; the loops below index them
    // with the same counts.
    const GroupBands b = PlaceGroupBands(int(LblMain.size()), band, twipsOf(LblMain[0]).height(), Layout.LineBegin,
                                         Layout.LineBegin2);
    const int left = twipsOf(LblMain[0]).left();
    // All labels keep the first label's left edge.
    for (std::size_t i = 0; i < LblMain.size(); ++i) {
        moveTw(LblMain[i], left, b.LabelTops[i]);
        // Raising keeps labels and lines above the main picture's other children.
        LblMain[i]->raise();
    }
    // LineMain2 is indexed with LineMain's count, which holds because AddGroupLabel adds to both.
    for (std::size_t i = 0; i < LineMain.size(); ++i) {
        const QLine dark = LineMain[0]->line();
        LineMain[i]->setLine(QLine(dark.x1(), b.DarkLines[i], dark.x2(), b.DarkLines[i]));
        LineMain[i]->raise();
        const QLine light = LineMain2[0]->line();
        LineMain2[i]->setLine(QLine(light.x1(), b.LightLines[i], light.x2(), b.LightLines[i]));
        LineMain2[i]->raise();
    }
    // The focus box keeps its left, top and width; only its height follows the band.
    const QRect focus = twipsOf(PicFocus);
    place(PicFocus, QRect(focus.left(), focus.top(), focus.width(), b.FocusHeight));
}

void FrmMainFace::loadBackPicture()
{
    // Null and Empty settings both read as an empty text, so no conversion is attempted on them.
    const vb::Variant paras = GetAisSet(QStringLiteral("FPARAS"));
    const QString text = paras.isNull() || paras.isEmpty() ? QString() : vb::CStr(paras);
    // The file name comes from one line of FPARAS, with surrounding spaces removed.
    const QString file = vb::Trim(GetLineValue(text, QStringLiteral("背景图片"), QString()));
    // No configured file keeps the current picture.
    if (file.isEmpty())
        return;
    // A file that cannot be loaded gives a null pixmap and leaves BackPicture as it was.
    const QPixmap picture = LoadPictureFile(file);
    if (!picture.isNull()) {
        BackPicture = picture;
        update();
    }
}

// ---- group selection --------------------------------------------------------------------------

void FrmMainFace::LblMain_Click(int index)
{
    // Errors from the selection are shown in a message box and not passed on to the caller.
    try {
        selectGroup(index);
    } catch (const vb::VbError& e) {
        MsgBox(e.description(), vbCritical, G().AppTitle);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbCritical, G().AppTitle);
    }
}

void FrmMainFace::selectGroup(int index)
{
    // -1 selects the initial group and -2 reselects the current one; DefRefresh passes -2.
    if (index == -1)
        index = InitialGroup;
    else if (index == -2)
        index = CurrentGroup;
    // Any other out-of-range index falls back to the first group.
    if (index < 0 || index >= int(LblMain.size()))
        index = 0;
    // A stale CurrentGroup, for example after labels were rebuilt, is also reset to 0.
    if (CurrentGroup < 0 || CurrentGroup >= int(LblMain.size()))
        CurrentGroup = 0;

    // Example: with a band of 500 twips and CurrentGroup 2, the label below goes back to 1000
    // twips under the first label's top.
    const int band = GroupBandHeightTw;
    const QLine& l = Layout.LineBegin;
    const QLine& l2 = Layout.LineBegin2;

    // The label on show goes back into the column, at its band below the first label.
    QLabel* current = LblMain[CurrentGroup];
    // Labels in the column are white; the chosen label turns black inside the focus box.
    setTextColour(current, Qt::white);
    PicFocus->hide();
    // A label taken out of the focus box is put back on the main picture; reparenting hides a
    // widget, so it is shown again.
    if (current->parentWidget() != PicMain) {
        current->setParent(PicMain);
        current->show();
    }
    // The first label is centred vertically in the first band before the others are placed
    // relative to it.
    const int height0 = twipsOf(LblMain[0]).height();
    moveTw(LblMain[0], l.x1(), l.y1() + (band - height0) / 2);
    const QRect first = twipsOf(LblMain[0]);
    moveTw(current, first.left(), first.top() + CurrentGroup * band);
    current->raise();

    // The chosen label moves into the focus box.
    CurrentGroup = index;
    // The chosen label is reparented into the focus box, so its coordinates below are relative to
    // that box.
    QLabel* chosen = LblMain[index];
    setTextColour(chosen, Qt::black);
    // Reparenting hides the label; it is shown again once placed.
    chosen->setParent(PicFocus);
    // The focus box position depends on the chosen index and the band height.
    const QRect focus = FocusBoxRect(index, band, l, l2);
    place(PicFocus, focus);
    // Example: a box 500 twips high and a label 240 twips high put the label's top at 130.
    moveTw(chosen, 0, (focus.height() - twipsOf(chosen).height()) / 2);
    chosen->show();
    chosen->raise();
    PicFocus->show();
    PicFocus->raise();

    // Buttons and slots of the previous group are removed before the new group's are built,
    // leaving only the templates.
    removeButtonsAndSlots();

    const QString group = chosen->text();
    // Without permitted functions no buttons or reports are built, and the strip keeps its last
    // state.
    if (PermittedFuncCount > 0) {
        const int base = int(vb::Val(VbForm::Tag(chosen)));
        // The two extra slots leave room for the setup buttons added below when the account set is
        // not started.
        const int count = CountGroupFunctions(group) + (AisStarted ? 0 : 2);
        FuncArea = MeasureFunctionArea(count, base, LayoutMode);
        int k = 1;
        for (const FuncEntry& f : PermittedFuncs) {
            // The report centre's panel stands where its buttons would, and lists its reports.
            if (f.Group != group || group == ReportCentreGroup)
                continue;
            // Example: RightCodes "RP12" gives the tag 类型=报表,ID=12, which marks the button as a
            // report for releaseButton.
            const QString tag = f.RightCodes.startsWith(QStringLiteral("RP"))
                                    ? QStringLiteral("类型=报表,ID=") + f.RightCodes.mid(2)
                                    : QString();
            AddFunctionButton(k, f.Caption, f.IconNo, tag);
            ++k;
        }
        // Each setup button is added only with its right; k advances only for the buttons actually
        // added.
        if (group == BaseDataGroup && !AisStarted) {
            if (HasRight(QStringLiteral("QXSZ"), G().OperatorRights))
                AddFunctionButton(k++, QStringLiteral("权限设置"), 4, QString());
            if (HasRight(QStringLiteral("QYZT"), G().OperatorRights))
                AddFunctionButton(k++, QStringLiteral("启用帐套"), 32, QString());
        }
        // The report centre group shows a full report panel; every other group shows a strip of
        // ReportStripSlots slots.
        if (group != ReportCentreGroup) {
            RepArea = MeasureReportArea(ReportStripSlots, Layout);
            FillGroupReportStrip(base);
        } else {
            RepArea = MeasureReportArea(Layout.ReportCentreSlots, Layout);
            FillReportCentre(base);
        }
    }

    // Selecting the close group's label passes 退出系统 to the main form.
    if (group == CloseGroupCaption) {
        if (frmMain* main = TheMainForm())
            main->subGNs(QStringLiteral("退出系统"));
    }
}

void FrmMainFace::removeButtonsAndSlots()
{
    // From the highest index down; a control may be the one whose event is being handled,
    // so it goes once that event is over.
    auto remove = [this](std::vector<QLabel*>& controls) {
        // Index 0, the template, is never removed.
        for (std::size_t i = controls.size(); i-- > 1;) {
            controls[i]->hide();
            controls[i]->removeEventFilter(this);
            // The array property is cleared so eventFilter ignores any event that still reaches
            // the control before its deletion.
            controls[i]->setProperty(ArrayProperty, QVariant());
            controls[i]->deleteLater();
        }
        // Only the templates remain, so the next buttons and slots are numbered again from 1.
        controls.resize(1);
    };
    remove(LblButton);
    remove(ImgButton);
    remove(LblRep);
    remove(ImgRep);
}

int FrmMainFace::CountGroupFunctions(const QString& group) const
{
    // Counts every permitted function of the group, even those the button loop later skips.
    int n = 0;
    for (const FuncEntry& f : PermittedFuncs)
        if (f.Group == group)
            ++n;
    return n;
}

void FrmMainFace::AddFunctionButton(int n, const QString& caption, int icon, const QString& tag)
{
    // The position comes from FuncArea, which selectGroup measures before adding buttons.
    const QPoint at = FunctionButtonPosition(FuncArea, n);
    // Buttons are created in image and caption pairs until index n exists, so ImgButton and
    // LblButton stay the same length.
    while (int(ImgButton.size()) <= n) {
        const int index = int(ImgButton.size());
        QLabel* img = newButtonLabel(PicMain, ImgButton[0]);
        ImgButton.push_back(img);
        watch(img, "ImgButton", index);
        QLabel* lbl = newButtonLabel(PicMain, LblButton[0]);
        LblButton.push_back(lbl);
        watch(lbl, "LblButton", index);
    }
    QLabel* img = ImgButton[n];
    const QRect imgTemplate = twipsOf(ImgButton[0]);
    place(img, QRect(at, imgTemplate.size()));
    // Icon numbers outside the table give an empty picture rather than failing.
    img->setPixmap(icon >= 0 && icon < int(ImageList.size()) ? ImageList[icon] : QPixmap());
    img->show();
    img->raise();

    QLabel* lbl = LblButton[n];
    lbl->setText(caption);
    // The caption's own width, not the template's, is used to centre it under the image.
    const int width = labelWidthTw(lbl);
    // The caption sits below the image by the image height plus the area's label gap.
    place(lbl, QRect(FunctionLabelLeft(FuncArea, at.x(), width), at.y() + imgTemplate.height() + FuncArea.LabelGap,
                     width, labelHeightTw(lbl)));
    lbl->show();
    lbl->raise();
    // The tag is what releaseButton reads to tell report buttons from function buttons.
    VbForm::SetTag(lbl, tag);
}

void FrmMainFace::AddReportSlot(int n, const QString& title, qint32 number)
{
    // Positions come from RepArea, which selectGroup measures before filling the strip or the
    // centre.
    const QPoint at = ReportSlotPosition(RepArea, n);
    // Slots grow in image and caption pairs, so ImgRep and LblRep stay the same length.
    while (int(ImgRep.size()) <= n) {
        const int index = int(ImgRep.size());
        auto* img = new QLabel(PicReport);
        img->setScaledContents(true);
        // Each new slot shows the template's report icon.
        img->setPixmap(ImgRep[0]->pixmap());
        img->setCursor(ImgRep[0]->cursor());
        img->setMouseTracking(true);
        img->hide();
        ImgRep.push_back(img);
        watch(img, "ImgRep", index);
        QLabel* lbl = newButtonLabel(PicReport, LblRep[0]);
        LblRep.push_back(lbl);
        watch(lbl, "LblRep", index);
    }
    const QRect imgTemplate = twipsOf(ImgRep[0]);
    const QRect lblTemplate = twipsOf(LblRep[0]);
    QLabel* img = ImgRep[n];
    place(img, QRect(at, imgTemplate.size()));
    // A slot with no title hides its icon; HoverReportSlot shows it only while the slot is
    // hovered.
    img->setVisible(!title.isEmpty());
    img->raise();

    QLabel* lbl = LblRep[n];
    lbl->setText(title);
    // The caption keeps the template's size and sits beside the image.
    place(lbl, QRect(ReportSlotLabelPosition(RepArea, at, imgTemplate.width()), lblTemplate.size()));
    // The designed height held the designed font; the screen's Chinese font may need a few
    // pixels more, which the slot's row has room for.
    if (lbl->height() < lbl->fontMetrics().height())
        lbl->resize(lbl->width(), lbl->fontMetrics().height());
    lbl->show();
    lbl->raise();
    // The tag holds the report number that releaseSlot reads.
    VbForm::SetTag(lbl, QString::number(number));
}

void FrmMainFace::FillGroupReportStrip(int base)
{
    // A base of -1 hides the strip after giving it the strip picture and placement, so no slots
    // are added.
    if (base == -1) {
        PicReport->setPicture(ImageList[82]);
        place(PicReport, Layout.ReportStrip);
        PicReport->hide();
        return;
    }
    // ReportSlots picks at most ReportStripSlots reports for this base that the operator's rights
    // allow.
    const std::vector<ReportSlot> reportSlots = ReportSlots(NavReportList, base, ReportStripSlots, G().OperatorRights);
    // Slots are numbered from 1, leaving the template at 0.
    for (std::size_t k = 0; k < reportSlots.size(); ++k)
        AddReportSlot(int(k) + 1, reportSlots[k].Title, reportSlots[k].ReportId);
    PicReport->setPicture(ImageList[82]);
    place(PicReport, Layout.ReportStrip);
    PicReport->show();
    PicReport->raise();   // a picture box stands above the page's pictures and captions
}

void FrmMainFace::FillReportCentre(int base)
{
    // The same selection as the strip, limited to the layout's report centre slot count and drawn
    // from ReportList.
    const std::vector<ReportSlot> reportSlots = ReportSlots(ReportList, base, Layout.ReportCentreSlots, G().OperatorRights);
    for (std::size_t k = 0; k < reportSlots.size(); ++k)
        AddReportSlot(int(k) + 1, reportSlots[k].Title, reportSlots[k].ReportId);
    PicReport->setPicture(ImageList[83]);
    place(PicReport, Layout.ReportCentre);
    PicReport->show();
    PicReport->raise();   // a picture box stands above the page's pictures and captions
}

// ---- mouse ------------------------------------------------------------------------------------

void FrmMainFace::HoverFunctionButton(int index)
{
    // The previous highlight is cleared only if that index still exists after the last rebuild.
    if (HoveredButton >= 0 && HoveredButton < int(LblButton.size())) {
        setTextColour(LblButton[HoveredButton], Qt::black);
        setUnderline(LblButton[HoveredButton], false);
    }
    // Nothing clears the highlight when the mouse leaves; it moves with the next button that gets
    // a move event.
    HoveredButton = index;
    setTextColour(LblButton[index], Qt::blue);
    setUnderline(LblButton[index], true);
}

void FrmMainFace::HoverReportSlot(int index)
{
    // The previous slot is checked against the current array size, since slots are rebuilt on each
    // selection.
    if (HoveredSlot >= 0 && HoveredSlot < int(LblRep.size())) {
        QLabel* previous = LblRep[HoveredSlot];
        setTextColour(previous, Qt::black);
        setUnderline(previous, false);
        // An empty slot's icon is hidden again, except for the template at index 0.
        if (previous->text().isEmpty() && HoveredSlot > 0)
            ImgRep[HoveredSlot]->hide();
    }
    HoveredSlot = index;
    setTextColour(LblRep[index], Qt::blue);
    setUnderline(LblRep[index], true);
    // Empty slots show their icon only while hovered, so the user can still reach the menu there.
    if (LblRep[index]->text().isEmpty())
        ImgRep[index]->show();
}

void FrmMainFace::pressButton(int index, bool down)
{
    // Example: a press moves the image right and down by PressShift and shrinks it by the same
    // amount; the release reverses both, restoring the rectangle.
    const int d = down ? NavDesign::PressShift : -NavDesign::PressShift;
    const QRect r = twipsOf(ImgButton[index]);
    // Both the image and its caption share the index, but only the image moves.
    place(ImgButton[index], QRect(r.left() + d, r.top() + d, r.width() - d, r.height() - d));
}

void FrmMainFace::releaseButton(int index, Qt::MouseButton button)
{
    // The image is restored before any action, so a window opened by the click sees the button at
    // rest.
    pressButton(index, false);
    const QString tag = VbForm::Tag(LblButton[index]);
    // Without 类型=报表 in the tag, the button is an ordinary function: only the left button acts,
    // passing the caption to the main form.
    if (GetParamValue(tag, QStringLiteral("类型"), QString(), ListSep) != u"报表") {
        if (button == Qt::LeftButton) {
            if (frmMain* main = TheMainForm())
                main->subGNs(LblButton[index]->text());
        }
        return;
    }
    // The check comes after the function path, so ordinary functions still work with no account
    // set open.
    if (G().AisClosed)
        return;   // reports are read from the account set, and none is open
    // A missing ID reads as 0.
    const qint32 number = qint32(vb::Val(GetParamValue(tag, QStringLiteral("ID"), QStringLiteral("0"), ListSep)));
    if (button == Qt::LeftButton)
        OpenReportWindow(QStringLiteral("BROWSER"), number);
    else if (button == Qt::RightButton)
        RunReportAction(fMenuRight2(QStringLiteral("报表区域"), -8888, -8888), number);
}

void FrmMainFace::releaseSlot(int index, Qt::MouseButton button)
{
    // Both mouse buttons are ignored while no account set is open.
    if (G().AisClosed)
        return;   // reports are read from the account set, and none is open
    // The report number comes from the caption's tag set by AddReportSlot.
    const qint32 number = qint32(vb::Val(VbForm::Tag(LblRep[index])));
    const QString title = vb::Trim(LblRep[index]->text());
    // A left click on an empty slot opens the menu instead, like a right click.
    if (button == Qt::LeftButton && !title.isEmpty())
        OpenReportWindow(QStringLiteral("BROWSER"), number);
    else if (button == Qt::LeftButton || button == Qt::RightButton)
        RunReportAction(fMenuRight2(QStringLiteral("报表区域"), -8888, -8888), number);
}

bool FrmMainFace::eventFilter(QObject* watched, QEvent* event)
{
    // Controls without the array property, including those being removed, get the default
    // handling.
    const QVariant arrayName = watched->property(ArrayProperty);
    if (!arrayName.isValid())
        return QWidget::eventFilter(watched, event);
    const QString array = arrayName.toString();
    const int index = watched->property(IndexProperty).toInt();
    const QEvent::Type type = event->type();
    // Only press, release and move are handled; every other event passes through.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);

    if (array == u"LblMain") {
        // A group is selected on left release only when the pointer is still inside the label, so
        // dragging off cancels the click.
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
            && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
            LblMain_Click(index);
            return true;
        }
        return false;
    }
    if (array == u"ImgButton" || array == u"LblButton") {
        // The template at index 0 and stale indices are not handled.
        if (index <= 0 || index >= int(ImgButton.size()))
            return false;
        // Image and caption share the same index, so either one drives the same button.
        if (type == QEvent::MouseMove)
            HoverFunctionButton(index);
        else if (type == QEvent::MouseButtonPress)
            pressButton(index, true);
        else
            releaseButton(index, mouse->button());
        // Handled mouse events are consumed, so the labels themselves never see them.
        return true;
    }
    if (array == u"ImgRep" || array == u"LblRep") {
        // Slots react only to moves and releases; presses are consumed without effect.
        if (index <= 0 || index >= int(LblRep.size()))
            return false;
        if (type == QEvent::MouseMove)
            HoverReportSlot(index);
        else if (type == QEvent::MouseButtonRelease)
            releaseSlot(index, mouse->button());
        return true;
    }
    return false;
}

// ---- report menu and report windows -----------------------------------------------------------

QString FrmMainFace::fMenuRight2(const QString& psOpt, int pnX, int pnY)
{
    // Any other option is returned as it stands, with no menu shown.
    if (psOpt != u"报表区域")
        return psOpt;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ReportMenu"));
    // The items depend on the operator's rights; "-" entries become separators.
    for (const QString& item : ReportMenuItems(G().OperatorRights)) {
        if (item == u"-")
            menu.addSeparator();
        else
            menu.addAction(item);
    }
    QPoint at = QCursor::pos();
    // -8888 in either coordinate means the menu opens at the cursor; other values are pixel
    // offsets from it.
    if (pnX != -8888 && pnY != -8888)
        at += QPoint(pnX, pnY);
    const QAction* chosen = menu.exec(at);
    // A dismissed menu returns an empty text, which RunReportAction matches to no action.
    return chosen ? chosen->text() : QString();
}

void FrmMainFace::OpenReportWindow(const QString& mode, qint32 number)
{
    // The report window gets its mode and report id, with empty tables, filter and special
    // arguments.
    OpenRequest request;
    request.className = QStringLiteral("FrmReport");
    request.writes = {{QStringLiteral("Mode"), mode},
                      {QStringLiteral("ReportId"), QString::number(number)},
                      {QStringLiteral("Table1"), QString()},
                      {QStringLiteral("Table2"), QString()},
                      {QStringLiteral("ExtraWhere"), QString()},
                      {QStringLiteral("Special"), QString()},
                      {QStringLiteral("SpecialArg"), QString()}};
    // The request names Mode as its status element and ErrorOrCancel as its test, and shows the
    // window as a child of the main form.
    request.statusElement = QStringLiteral("Mode");
    request.test = StatusTest::ErrorOrCancel;
    request.show = ShowAs::Child;
    OpenWindow(request, G().MainForm);
}

void FrmMainFace::RunReportAction(const QString& choice, qint32 number)
{
    // Choices that match none of the three entries, including an empty one, do nothing.
    if (choice == ReportMenuOpen) {
        OpenReportWindow(QStringLiteral("BROWSER"), number);
    } else if (choice == ReportMenuDesign) {
        OpenReportWindow(QStringLiteral("SETUP"), number);
    } else if (choice == ReportMenuDelete) {
        // Nothing is refreshed unless the report was actually deleted.
        if (DeleteStoredReport(number) != ReportDeletion::Deleted)
            return;
        WorkResult connection;
        // The full report list is reloaded first, then the page's list, so the reselection sees
        // the deletion.
        LoadReportList(nullptr, &connection);
        ShowWorkResult(connection);
        LoadOUTINI_MainFace();
        DefRefresh();
        // The main form is refreshed too, since it may show the deleted report.
        if (frmMain* main = TheMainForm())
            main->DefRefresh();
    }
}

void FrmMainFace::DefRefresh()
{
    // -2 reselects the current group, rebuilding its buttons and report slots.
    LblMain_Click(-2);
}

void FrmMainFace::LoadOUTINI_MainFace()
{
    // No account set open: no reports to list, and the closed one is not read.
    if (G().AisClosed) {
        // One empty entry is left so the list is never empty.
        NavReportList.assign(1, ReportEntry{});
        return;
    }
    LoadNavReportList();
}

// ---- window events ----------------------------------------------------------------------------

void FrmMainFace::activated()
{
    // The toolbar's visibility follows the check state of the sixth Window menu entry; the size
    // check guards a shorter menu.
    if (frmMain* main = TheMainForm())
        if (main->tbToolBar && main->mnuWindow.size() > 5)
            main->tbToolBar->setVisible(main->mnuWindow[5]->isChecked());
}

void FrmMainFace::FormActivate()
{
    // Inside an MDI area, the toolbar is synced again each time the sub-window becomes active.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates now) {
                    if (now & Qt::WindowActive)
                        activated();
                });
    }
    // Synced at once as well, since the window may already be active.
    activated();
}

void FrmMainFace::showEvent(QShowEvent* event)
{
    // The base show handling runs before the page is placed.
    VbWindow<QWidget>::showEvent(event);
    placeInWindow();
}

void FrmMainFace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeInWindow();
}

void FrmMainFace::placeInWindow()
{
    // placing_ stops re-entry: resizing the frame below raises a resize event that calls this
    // again.
    if (placing_ || !PicMain)
        return;
    placing_ = true;
    // The frame is the MDI sub-window holding the page, or the page itself when it is a top-level
    // window.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame)
        frame = isWindow() ? this : nullptr;
    const QRect pic = twipsOf(PicMain);
    // Minimized windows keep their layout.
    if (frame && frame->isMinimized()) {
        // Nothing changes.
    } else if (frame && frame->isMaximized()) {
        const QPoint at = CentredPage(size(), QSize(Twips(pic.width()), Twips(pic.height())));
        place(PicMain, QRect(ToTwips(at.x()), ToTwips(at.y()), pic.width(), pic.height()));
    } else {
        // In normal state an MDI frame is moved to the area's corner and sized to fit the page; a
        // top-level page is not resized.
        if (frame && frame != this) {
            const QSize outer = NormalPageWindowSize(pic.size());
            frame->setGeometry(0, 0, Twips(outer.width()), Twips(outer.height()));
        }
        // Outside the maximized state the main picture always returns to the fixed normal place.
        place(PicMain, QRect(NormalPicMainPlace, pic.size()));
    }
    // Cleared on every path, so the next show or resize places the page again.
    placing_ = false;
}

void FrmMainFace::FormUnload()
{
    // The shared pointer is cleared only while it names this page, so a newer page keeps its
    // entry.
    if (G().NavForm == this)
        G().NavForm = nullptr;
}

void FrmMainFace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The window colour is drawn first; the configured back picture covers it unscaled from the
    // top-left.
    p.fillRect(rect(), NavDesign::WindowColour);
    if (!BackPicture.isNull())
        p.drawPixmap(0, 0, BackPicture);
}

// ---- access and registration ------------------------------------------------------------------

FrmMainFace* TheNavForm()
{
    // Null when no page is registered or the stored object is not this page's type.
    return qobject_cast<FrmMainFace*>(G().NavForm.data());
}

void registerNavigationPage()
{
    // Registers the factory under the page's object name, with no load or record handlers.
    RegisterWindow(QStringLiteral("FrmMainFace"), WindowClass{
        .create = CreateWindow<FrmMainFace>,
        .load = {},
        .record = {},
    });
}
