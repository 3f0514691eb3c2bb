#pragma once
// FrmMainFace: the navigation page ("业务导航"), the picture page inside the main window after
// an account set has been opened: the column of function groups on the left, the function
// buttons of the chosen group in the middle, and the report area below them (or, for the
// report centre, filling the right-hand part).
//
// It is a child window of frmMain, opened through the window registry under the name
// "FrmMainFace" by OpenAis and by the function "业务导航"; the opener stores it in G().NavForm.
// load() reads the branding of the workstation file, the account set's background picture and
// start flag, builds the column and selects the first group. Other windows reach the page
// through TheNavForm() and call DefRefresh, LoadOUTINI_MainFace and fMenuRight2.
//
// Positions and sizes are kept in twips as designed (TwipsGeometry reads them back); the
// arithmetic lives in navlayout.h, the report lists and the deletion in navreports.h.
#include "shell/navlayout.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include "platform/ui/vbwindow.h"
#include <vector>

class QLabel;
class QFrame;

// A picture box: shows its picture at its top-left corner, on its background colour.
class NavPicture : public QWidget {
public:
    explicit NavPicture(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    void setBackColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QColor back_;
};

// A line control: a horizontal line from X1 to X2 at Y1 (twips), one pixel high.
class NavLine : public QWidget {
public:
    explicit NavLine(QWidget* parent = nullptr);
    void setLine(const QLine& line);
    const QLine& line() const { return line_; }
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLine line_;
    QColor colour_{Qt::black};
};

// What the page takes from the workstation file (MMOemSet) before it lays itself out.
struct NavPagePlan {
    int Mode = NavMode800;
    QImage Background;            // FNavPic of a custom mode; null: the mode's own picture
    bool DrawLogo = false;
    QImage Logo;                  // FLogoPic2
    QRect LogoFrame = NavDesign::LogoFrame;   // pixels; width or height 0: the logo's own
    bool CustomTitle = false;     // a custom mode decides the title's visibility and place
    bool TitleShown = true;
    QPoint TitlePlace;            // pixels
    QColor TitleColour{Qt::white};
    bool CustomLines = false;
    QColor DarkLine{Qt::black};   // "分割线C0"
    QColor LightLine{Qt::white};  // "分割线C"
};

// Reads the page settings, logo settings and pictures of the first MMOemSet row of the
// workstation file `file` (one step of the page's load). A file that cannot be opened or a step
// that fails shows "读取工作端设置数据库失败。" with the reason (critical, AppTitle) and leaves
// the plan as far as it was read; an unopened file gives mode 800.
NavPagePlan ReadNavPagePlan(const QString& file);

// Draws the rectangle (sx, sy, width, height) of `source` onto `dest` at (x, y) so that every
// pixel of the key colour shows the background instead: `background` at (x, y) when given,
// else what `dest` already holds there. Width or height 0 takes the source's own.
void DrawTransparentBitmap(QImage& dest, const QImage& source, QRgb key, int x, int y, int width,
                           int height, int sx, int sy, const QImage* background = nullptr);

// The page's picture library: function-button icons by number (55 × 55 pixels, 44 × 54 for
// number 42; none for 0), 82 and 83 the report strip and report centre backgrounds, 88 and
// 89 the same for the narrow modes, 90 the default page background.
inline constexpr int NavImageCount = 94;
QPixmap NavImage(int number);
// The design picture of the page (784 × 472 pixels) and the report slot icon (18 × 18).
QPixmap NavDesignPicture();
QPixmap NavReportIcon();

class FrmMainFace : public VbWindow<QWidget> {
    Q_OBJECT
public:
    explicit FrmMainFace(QWidget* parent = nullptr);
    ~FrmMainFace() override;


    // Selects group `index` of the column: −1 the initial group, −2 the group on show; an
    // index beyond the last label selects the first. Builds the group's function buttons and
    // report slots; the closing entry begins the main window's closing.
    void LblMain_Click(int index);

    // Rebuilds the group on show.
    void DefRefresh();
    // Reloads the page's report list NavReportList.
    void LoadOUTINI_MainFace();
    // "报表区域": shows the report menu at the mouse pointer (moved by pnX, pnY unless either is
    // −8888) and returns the chosen caption, "" when nothing was chosen. Any other psOpt is
    // returned unchanged and nothing is shown.
    QString fMenuRight2(const QString& psOpt, int pnX, int pnY);

    // The position and size in twips that the page last gave a control.
    static QRect TwipsGeometry(const QWidget* control);

    // ---- controls, named as the page names them ------------------------------------------
    NavPicture* PicMain = nullptr;
    NavLine* LineBegin = nullptr;
    NavLine* LineBegin2 = nullptr;
    std::vector<NavLine*> LineMain;
    std::vector<NavLine*> LineMain2;
    std::vector<QLabel*> LblMain;
    QFrame* PicFocus = nullptr;
    QLabel* lblSoftName = nullptr;
    QImage ImgBT2;                           // the logo; drawn onto PicMain, never shown
    std::vector<QPixmap> ImageList;
    NavPicture* PicReport = nullptr;
    QLabel* LabReportBT = nullptr;
    std::vector<QLabel*> ImgButton;          // element 0 is the hidden template
    std::vector<QLabel*> LblButton;
    std::vector<QLabel*> ImgRep;
    std::vector<QLabel*> LblRep;

    // ---- state -----------------------------------------------------------------------------
    int LayoutMode = NavMode800;
    NavModeLayout Layout;
    int GroupBandHeightTw = 450;
    int CurrentGroup = 0;
    int InitialGroup = 0;
    bool AisStarted = false;
    QRect LogoFrame = NavDesign::LogoFrame;
    QString StepText;
    int HoveredButton = 0;
    int HoveredSlot = 0;
    FunctionArea FuncArea;
    ReportArea RepArea;
    QPixmap BackPicture;                     // the window's own picture behind PicMain

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // load(): branding and layout, the group column, the report list, the background
    // picture; ends by selecting the initial group.
    void FormLoad() override;
    void FormActivate() override;   // follows the activation of its child-window frame
    void FormUnload() override;     // the main window no longer knows the page
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildDesign();
    void applyPlan(const NavPagePlan& plan);
    void applyLayoutMode();
    void fitTitle();
    void buildGroupColumn();
    void AddGroupLabel(const QString& caption, int reportBase);
    void placeGroupBands();
    void loadBackPicture();
    void selectGroup(int index);
    void removeButtonsAndSlots();
    int CountGroupFunctions(const QString& group) const;
    void AddFunctionButton(int n, const QString& caption, int icon, const QString& tag);
    void AddReportSlot(int n, const QString& title, qint32 number);
    void FillGroupReportStrip(int base);
    void FillReportCentre(int base);
    void HoverFunctionButton(int index);
    void HoverReportSlot(int index);
    void pressButton(int index, bool down);
    void releaseButton(int index, Qt::MouseButton button);
    void releaseSlot(int index, Qt::MouseButton button);
    void OpenReportWindow(const QString& mode, qint32 number);
    void RunReportAction(const QString& choice, qint32 number);
    void activated();
    void placeInWindow();

    QLabel* newButtonLabel(QWidget* parent, const QLabel* like);
    void watch(QWidget* control, const char* array, int index);

    bool placing_ = false;
};

// The open navigation page, or nullptr.
FrmMainFace* TheNavForm();

// Registers FrmMainFace with the window registry (no parameter record).
void registerNavigationPage();
