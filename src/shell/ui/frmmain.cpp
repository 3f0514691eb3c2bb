/*
 * Runs the program's main MDI window: its menus, toolbar and status bar, the opening and closing
 * of the account set, and a dispatcher that menu items, toolbar buttons and other code call by
 * name. The constructor builds the bars; FormLoad fills them from the program values and the
 * permitted lists, then calls OpenAis, which shows menus and buttons by the operator's rights.
 * CloseAis closes the visible children first, then the shared connection, and hides them again.
 * subGNs looks each name up in the function table, checks the account-set state and the entry's
 * right, and then opens a window or acts on the MDI area. Items of the report centre's submenu
 * carry a Tag RP<id>; DefRefresh rebuilds them from ReportList.
 */
#include "shell/ui/frmmain.h"

#include "core/aisfilehold.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/uiservices.h"
#include "platform/db/recordset.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/picturefile.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "shell/ui/functable.h"
#include "shell/permittedmenu.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/workresultbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

#include <exception>
#include <utility>

namespace {

// The heading of the error box while FormLoad runs; showError puts StepText above each
// description.
const QString StartFailed = QStringLiteral("程序启动失败！");
// The group whose submenu lists the reports of ReportList in place of its catalogue entries,
// matched by exact title.
const QString ReportGroup = QStringLiteral("报表中心");

DocumentOpener& documentOpener()
{
    // Empty until SetDocumentOpener installs one; openManual then falls back to openWithDesktop.
    static DocumentOpener opener;
    return opener;
}

QString openWithDesktop(const QString& path)
{
    // An empty text means success, the contract every DocumentOpener keeps for openManual.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QString();
    return QStringLiteral("系统无法打开文件［") + path + QStringLiteral("］。");
}

// One toolbar button as designed: key (the dispatcher's name), caption, tool tip, the right
// codes that let the operator see it, and its picture. A separator has no key.
struct ToolButtonDesign {
    const char* key;
    const char* caption;
    const char* toolTip;
    // Separators carry the codes of the buttons beside them, so OpenAis shows a separator when any
    // of those codes is granted.
    const char* tag;
    // The picture of a separator is never used, because FormLoad skips entries without a key.
    QStyle::StandardPixmap picture;
};

// tbButtons gets one action per element, separators included, so index i of both lists is the same
// button; FormLoad and OpenAis rely on that.
const ToolButtonDesign kToolButtons[] = {
    {"商　　品", "商品资料", "商品目录", "SP,SP-SET", QStyle::SP_FileDialogContentsView},
    {"进货开单", "进货开单", "进货开单", "JH", QStyle::SP_ArrowDown},
    {"销售开单", "销售开单", "销售开单", "XSD", QStyle::SP_ArrowUp},
    {"库存查询", "库存查询", "库存查询", "KCCX", QStyle::SP_FileDialogDetailedView},
    {"警戒库存查询", "警戒库存", "警戒库存商品查询", "JJKCTX", QStyle::SP_MessageBoxWarning},
    {nullptr, nullptr, nullptr, "SP,SP-SET,JH,XSD,KCCX,JJKCTX", QStyle::SP_CustomBase},
    {"客　户", "客户资料", "客户管理", "KH", QStyle::SP_DirHomeIcon},
    {"生日提醒查询", "生日提醒", "会员生日提醒", "SRTX", QStyle::SP_MessageBoxInformation},
    {"员　工", "员工资料", "员工资料", "YG", QStyle::SP_DesktopIcon},
    {nullptr, nullptr, nullptr, "KH,SRTX,YG", QStyle::SP_CustomBase},
    {"系统设置", "系统设置", "系统设置", "XTSZ", QStyle::SP_ComputerIcon},
    {"退出系统", "　 退　出　", "退出系统", "", QStyle::SP_DialogCloseButton},
};

// The size of every toolbar picture.
constexpr int kToolPictureSize = 48;

// A toolbar picture of exactly the toolbar's size: a style picture that comes smaller is
// enlarged, so that every caption stands at the same height under its picture.
QIcon toolPicture(const QIcon& icon)
{
    // A 32 by 32 picture is scaled to 48 by 48; a 48 by 24 one keeps its size under
    // KeepAspectRatio and is drawn at (0, 12) on the transparent 48 by 48 canvas.
    const QSize size(kToolPictureSize, kToolPictureSize);
    QPixmap picture = icon.pixmap(size);
    // Sizes are compared without the device ratio, so a 96-pixel picture at ratio 2 counts as 48
    // and is left as it is.
    if (picture.deviceIndependentSize().toSize() != size)
        picture = picture.scaled(size * picture.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The canvas takes the picture's device ratio, so a high-DPI picture is painted pixel for
    // pixel.
    QPixmap canvas(size * picture.devicePixelRatio());
    canvas.setDevicePixelRatio(picture.devicePixelRatio());
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const QSizeF drawn = picture.deviceIndependentSize();
    painter.drawPixmap(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), picture);
    painter.end();
    return QIcon(canvas);
}

// The places of n windows tiled in an area: stacked one above the other ("横向平铺") or
// standing side by side ("纵向平铺").
std::vector<QRect> tileRects(int n, const QSize& area, bool stacked)
{
    // Integer division spreads the remainder: three windows in a height of 100 get tops 0, 33 and
    // 66 and heights 33, 33 and 34, and the last ends at the area's edge.
    std::vector<QRect> rects;
    // No windows give no places, and the caller then moves nothing.
    if (n <= 0)
        return rects;
    for (int i = 0; i < n; ++i) {
        if (stacked) {
            const int top = area.height() * i / n;
            const int bottom = area.height() * (i + 1) / n;
            rects.emplace_back(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n;
            const int right = area.width() * (i + 1) / n;
            rects.emplace_back(left, 0, right - left, area.height());
        }
    }
    return rects;
}

// The design tables hold UTF-8 literals; every caption, key and tag passes through here.
QString utf8(const char* s) { return QString::fromUtf8(s); }

} // namespace

// ---- construction -----------------------------------------------------------------------------

frmMain::frmMain(QWidget* parent) : VbWindow<QMainWindow>(parent)
{
    // The bars are built here, before FormLoad, which fills menus, buttons and panels that must
    // already exist.
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // The plain background stays until FormLoad finds a background picture.
    mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdiArea);
    // A normal size in twips until FormLoad applies the stored window place.
    resize(Twips(8880), Twips(6840));
    buildMenus();
    buildToolBar();
    buildStatusBar();
}

frmMain::~frmMain() = default;

QMenu* frmMain::createPopupMenu()
{
    // The menu over the toolbar and the menu bar offers the items 工具条 and 状态条 of the window
    // menu themselves, so the operator shows and hides a bar by its mark whichever way he goes;
    // Qt's own menu would change a bar behind its mark.
    auto* menu = new QMenu(this);
    // mnuWindow[5] is 工具条 and mnuWindow[6] is 状态条; their triggers go through subGNs, which flips
    // the mark and the bar together.
    menu->addAction(mnuWindow[5]);
    menu->addAction(mnuWindow[6]);
    return menu;
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Every item of the File, Tools, Window and Help menus hands its caption to subGNs.
    auto addItems = [this](QMenu* menu, std::initializer_list<const char*> captions,
                           std::vector<QAction*>& items) {
        for (const char* c : captions) {
            const QString caption = utf8(c);
            // Separators are pushed too, so the vectors count them: mnuFile[7] is 退出系统,
            // mnuTools[5] is 系统设置 and mnuWindow[5] is 工具条.
            QAction* a = caption == u"-" ? menu->addSeparator() : menu->addAction(caption);
            if (!a->isSeparator())
                connect(a, &QAction::triggered, this, [this, a] {
                    // A checkable item has already changed its mark; the dispatcher sets it.
                    if (a->isCheckable())
                        a->setChecked(!a->isChecked());
                    // The caption goes as shown, accelerator marker included; subGNs passes it
                    // through CutFunctionName before the lookup.
                    subGNs(a->text());
                });
            items.push_back(a);
        }
    };

    mnuPad[0] = bar->addMenu(QStringLiteral("文件(&F)"));
    addItems(mnuPad[0], {"帐务数据初始化", "-", "备    份(&B)", "恢    复(&E)", "-", "连接数据库设置", "-",
                         "退出系统(&X)"},
             mnuFile);

    mnuPad[1] = bar->addMenu(QStringLiteral("功能(&V)"));
    // The function menu stays hidden until FormLoad or OpenAis finds permitted groups.
    mnuPad[1]->menuAction()->setVisible(false);
    // All FunctionGroupMenus submenus exist from the start, but only the first is titled and
    // shown; FormLoad titles the others by group.
    for (int n = 0; n < FunctionGroupMenus; ++n) {
        mnuLook[n] = mnuPad[1]->addMenu(n == 0 ? QStringLiteral("基础资料") : QString());
        mnuLook[n]->menuAction()->setVisible(n == 0);
        // Item 0 is made here because SetFunctionMenuItem creates only items with an index above
        // 0.
        QAction* item0 = mnuLook[n]->addAction(QString());
        connect(item0, &QAction::triggered, this, [this, n, item0] {
            // An item tagged with a report right opens the report centre; any other item
            // dispatches its caption.
            if (!OpenReportMenuItem(n, 0))
                subGNs(item0->text());
        });
        lookItems_[n][0] = item0;
    }

    mnuPad[2] = bar->addMenu(QStringLiteral("工具(&T)"));
    addItems(mnuPad[2], {"用户管理(&U)", "更改登录密码(&C)...", "-", "计算器(&L)", "-", "系统设置(&S)",
                         "选项(&O)..."},
             mnuTools);
    // 用户管理, 计算器 with its F11 shortcut, the separator after it and 选项 stay hidden, and 选项 is also
    // disabled.
    mnuTools[0]->setVisible(false);
    mnuTools[3]->setVisible(false);
    mnuTools[3]->setShortcut(QKeySequence(Qt::Key_F11));
    mnuTools[4]->setVisible(false);
    mnuTools[6]->setVisible(false);
    mnuTools[6]->setEnabled(false);

    mnuPad[3] = bar->addMenu(QStringLiteral("窗口(&W)"));
    addItems(mnuPad[3], {"层叠(&C)", "横向平铺(&H)", "纵向平铺(&V)", "排列图标(&A)", "-", "工具条(&O)",
                         "状态条(&S)"},
             mnuWindow);
    // Both bars start shown, so both marks start set.
    for (int i : {5, 6}) {
        mnuWindow[i]->setCheckable(true);
        mnuWindow[i]->setChecked(true);
    }
    // The window list is rebuilt each time the menu opens, so it matches the child windows of that
    // moment.
    connect(mnuPad[3], &QMenu::aboutToShow, this, &frmMain::fillWindowList);

    mnuPad[4] = bar->addMenu(QStringLiteral("帮助(&H)"));
    addItems(mnuPad[4], {"操作手册(&C)", "搜索帮助主题(&S)...", "-", "关于(&A) "}, mnuHelp);
    mnuHelp[1]->setVisible(false);
    mnuHelp[1]->setEnabled(false);

    // A menu bar item of its own, shown by OpenAis once an account set is open.
    mnuNavigation = bar->addAction(QStringLiteral("业务导航"));
    mnuNavigation->setObjectName(QStringLiteral("业务导航"));
    mnuNavigation->setVisible(false);
    connect(mnuNavigation, &QAction::triggered, this, [this] { subGNs(QStringLiteral("业务导航")); });
}

void frmMain::buildToolBar()
{
    tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    // The toolbar cannot be moved and puts captions under their pictures; FormLoad raises the
    // picture size to kToolPictureSize.
    tbToolBar->setMovable(false);
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbToolBar->setIconSize(QSize(32, 32));
    for (const ToolButtonDesign& d : kToolButtons) {
        QAction* a = nullptr;
        if (!d.key) {
            a = tbToolBar->addSeparator();
        } else {
            const QString key = utf8(d.key);
            a = tbToolBar->addAction(utf8(d.caption));
            // toolButton searches for this key in the action's data.
            a->setData(key);
            a->setToolTip(utf8(d.toolTip));
            connect(a, &QAction::triggered, this, [this, key] { subGNs(key); });
        }
        // Separators get their Tag too; OpenAis reads it for every entry except the last.
        a->setProperty("Tag", utf8(d.tag));
        tbButtons.push_back(a);
    }
}

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    const char* names[] = {"Panel1", "Period", "POS", "用户名"};
    for (int i = 0; i < 4; ++i) {
        sbPanels[i] = new QLabel(bar);
        sbPanels[i]->setObjectName(utf8(names[i]));
        sbPanels[i]->setFrameShape(QFrame::Panel);
        sbPanels[i]->setFrameShadow(QFrame::Sunken);
        // Panel 0 takes the spare width for messages; the period, workstation and operator panels
        // stand at the right with minimum widths in twips.
        if (i == 0)
            bar->addWidget(sbPanels[i], 1);
        else
            bar->addPermanentWidget(sbPanels[i]);
    }
    sbPanels[0]->setText(QStringLiteral("就绪"));
    sbPanels[1]->setMinimumWidth(Twips(1800));
    sbPanels[2]->setMinimumWidth(Twips(1500));
    sbPanels[3]->setMinimumWidth(Twips(2000));
}

// ---- load -------------------------------------------------------------------------------------

bool frmMain::accountSetStarted() const
{
    // Read afresh on each call, so a StartAccountSet run earlier in the session is seen at once.
    return GetAisSet(QStringLiteral("FInitFlag")).toBool();
}

void frmMain::showError(const QString& description)
{
    // With StepText 程序启动失败！ and a description, the box has two lines; errorExit passes an empty
    // description when StepText already holds the whole message, and with both empty no box shows.
    if (!StepText.isEmpty() || !description.isEmpty())
        MsgBox(StepText + vb::vbCrLf + description, vbCritical, G().AppTitle);
}

void frmMain::FormLoad()
{
    Globals& g = G();
    StepText = StartFailed;
    try {
        setWindowTitle(g.AppTitle + QStringLiteral(" V") + g.SeriesNo);

        // The normal place and size; the window itself is shown maximised.
        const MainWindowPlace place = RegGetMainWindowPlace();
        // Set as the normal geometry before showMaximized, so restoring the window returns it to
        // the place FormUnload stored.
        setGeometry(Twips(place.Left), Twips(place.Top), Twips(place.Width), Twips(place.Height));

        sbPanels[2]->setText(QStringLiteral("工作端:") + g.PosNo);
        sbPanels[3]->setText(QStringLiteral("操作员:") + g.OperatorName);

        // The function menu: one group submenu per permitted group, its permitted entries as
        // items; the report centre lists the permitted reports instead of its entry.
        if (PermittedGroupCount > 0) {
            mnuPad[1]->menuAction()->setVisible(true);
            shownGroups_ = 0;
            // Submenu i stands for PermittedGroups[i], up to FunctionGroupMenus of them; a group
            // with an empty name is skipped but still uses its index.
            for (int i = 0; i < int(PermittedGroups.size()) && i < FunctionGroupMenus; ++i) {
                const QString group = PermittedGroups[i].GroupName;
                if (group.isEmpty())
                    continue;
                mnuLook[i]->setTitle(group);
                mnuLook[i]->menuAction()->setVisible(true);
                ++shownGroups_;
                // k numbers the group's items from 0: the first fills item 0 from buildMenus, and
                // each later one is created by SetFunctionMenuItem because its index is above the
                // last.
                int k = 0;
                for (const FuncEntry& f : PermittedFuncs) {
                    if (f.Group != group)
                        continue;
                    if (group != ReportGroup) {
                        SetFunctionMenuItem(i, f.Caption, k, f.RightCodes, QStringLiteral("ADD"));
                        ++k;
                    } else {
                        // Report r of ReportList becomes item r-1 with Tag RP<id>; each further
                        // catalogue entry of this group writes the same items again.
                        for (int r = 1; r < int(ReportList.size()); ++r)
                            SetFunctionMenuItem(i, ReportList[r].Title, r - 1,
                                                ReportRight(ReportList[r].ReportId), QStringLiteral("ADD"));
                        // With only element 0 there is no report, and the report centre's submenu
                        // stays hidden.
                        if (ReportList.size() <= 1)
                            mnuLook[i]->menuAction()->setVisible(false);
                    }
                }
            }
        }
        // An operator without a permitted function never sees the function menu.
        mnuPad[1]->menuAction()->setVisible(PermittedGroupCount > 0 && accountSetStarted());

        // The toolbar's own pictures and captions.
        tbToolBar->setIconSize(QSize(kToolPictureSize, kToolPictureSize));
        // tbButtons[i] and kToolButtons[i] are the same button; separators get no picture.
        for (std::size_t i = 0; i < tbButtons.size(); ++i) {
            const ToolButtonDesign& d = kToolButtons[i];
            if (!d.key)
                continue;
            tbButtons[i]->setIcon(toolPicture(style()->standardIcon(d.picture)));
            tbButtons[i]->setText(utf8(d.caption));
        }

        // The background picture; a missing or unreadable file leaves the plain background.
        const QString picture = vb::Trim(
            GetLineValue(GetAisSet(QStringLiteral("FPARAS"), QStringLiteral("处理NULL=T")).toString(),
                         QStringLiteral("背景图片"), QString()));
        // The path is the trimmed 背景图片 line of the FPARAS setting, read with 处理NULL=T.
        const QPixmap pixmap = LoadPictureFile(picture);
        if (!pixmap.isNull())
            mdiArea->setBackground(QBrush(pixmap));

        StepText = StartFailed;
        // The window is shown only after its menus, toolbar and background are set.
        showMaximized();
    } catch (const vb::VbError& e) {
        showError(e.description());
        return;
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
        return;
    }

    // Opens the account set named in the program values; when that fails, or the set is not
    // started, no reminder runs.
    if (!OpenAis(g.AisKindText, g.AisDbName))
        return;
    if (!accountSetStarted())
        return;

    // The start-up reminders: the stock alert first, the birthdays after it has closed.
    const QString paras = GetAisSet(QStringLiteral("FPARAS"), QStringLiteral("处理NULL=T")).toString();
    if (HasRight(QStringLiteral("JJKCTX"), g.OperatorRights)
        && GetLineValue(paras, QStringLiteral("警戒库存提醒"), QStringLiteral("F")) == u"T") {
        // DoEvents lets pending events, such as the painting of the maximised window, run before
        // the query window opens.
        DoEvents();
        subGNs(QStringLiteral("警戒库存查询"));
    }
    if (HasRight(QStringLiteral("SRTX"), g.OperatorRights)
        && GetLineValue(paras, QStringLiteral("生日提醒"), QStringLiteral("F")) == u"T") {
        DoEvents();
        subGNs(QStringLiteral("生日提醒查询"));
    }
}

// ---- the account set --------------------------------------------------------------------------

bool frmMain::OpenAis(const QString& sDoPrjName0, const QString& sDoPrjFileName0)
{
    Globals& g = G();
    // Any open account set closes first; a child that refuses to close, or a failed close, returns
    // false with nothing changed here.
    if (!CloseAis())
        return false;

    db::Recordset rs;
    // errorExit shows StepText with the description, closes the recordset when it is open and then
    // the shared connection, and returns false.
    auto errorExit = [&](const QString& description) {
        showError(description);
        if (rs.State() == db::adStateOpen)
            rs.Close();
        CloseAisConnection();
        return false;
    };

    try {
        // The names are stored even when blank, so the program values always name the last set
        // requested.
        g.AisKindText = sDoPrjName0;
        g.AisDbName = sDoPrjFileName0;
        // A blank kind or name ends here without a box, after CloseAis has already closed the
        // earlier set.
        if (vb::Trim(sDoPrjName0).isEmpty() || vb::Trim(sDoPrjFileName0).isEmpty())
            return false;

        setWindowTitle(g.AppTitle + QStringLiteral(" V") + g.SeriesNo);

        QAction* purchase = toolButton(QStringLiteral("进货开单"));
        QAction* sale = toolButton(QStringLiteral("销售开单"));
        // Before the set is started the period panel is empty and 进货开单 and 销售开单 are disabled;
        // toolButton finds both because they are keys of kToolButtons.
        if (!accountSetStarted()) {
            sbPanels[1]->setText(QString());
            mnuPad[2]->menuAction()->setVisible(true);
            purchase->setEnabled(false);
            sale->setEnabled(false);
        } else {
            const QString period = GetAisSet(QStringLiteral("FCurrPeriod")).toString();
            // The last two characters of the period give the month, which is rebuilt from its
            // number and padded, so the panel always shows two digits, as in 03.
            const int month = int(vb::Val(vb::Right(period, 2)));
            sbPanels[1]->setText(QStringLiteral("期间:") + GetAisSet(QStringLiteral("FCurrYear")).toString()
                                 + QStringLiteral("年") + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))
                                 + QStringLiteral("期"));
            if (PermittedGroupCount > 0)
                mnuPad[1]->menuAction()->setVisible(true);
            mnuPad[2]->menuAction()->setVisible(true);
            // 系统设置 is enabled here for a started set.
            mnuTools[5]->setEnabled(true);
            purchase->setEnabled(true);
            sale->setEnabled(true);
        }
        mnuNavigation->setVisible(true);

        // The lease opens the shared connection; an open failure becomes the whole message, which
        // errorExit shows with an empty description.
        AisLease ais;
        const QString openError = ais.Take();
        if (!openError.isEmpty()) {
            StepText = openError;
            return errorExit(QString());
        }

        StepText = QStringLiteral("程序读取POS信息表失败");
        // StepText is set first, so a failing POS query shows as 程序读取POS信息表失败 with the query's
        // description; the workstation number goes through SqlQuote.
        if (!rs.Open(QStringLiteral("Select * From POS WHERE FPosNo='") + SqlQuote(g.PosNo) + QStringLiteral("'"),
                     AisConnection()))
            return errorExit(rs.LastError().Description);
        // A missing POS row gets only a warning; the opening goes on and StorageNo keeps its
        // earlier value.
        if (rs.Eof())
            MsgBox(QStringLiteral("本机的POS设置不正确，请重新设定！"), vbCritical, g.AppTitle);
        else
            g.StorageNo = NullToEmpty(rs.Fields(QStringLiteral("FStorageNo"))).toString();
        rs.Close();
        // A close failure is shown but does not stop the opening.
        ShownCloseDatabase(ais.Release());
        StepText.clear();
        // Held until CloseAis: a restore at another workstation refuses while it is open here.
        HoldAisFile();
        // From here on subGNs also opens the entries that need an account set.
        g.AisClosed = false;
    } catch (const vb::VbError& e) {
        return errorExit(e.description());
    } catch (const std::exception& e) {
        return errorExit(QString::fromLocal8Bit(e.what()));
    }

    // A new navigation page (none is left after CloseAis).
    openNavigation();

    mnuPad[2]->menuAction()->setVisible(true);
    mnuPad[3]->menuAction()->setVisible(true);
    mnuPad[4]->menuAction()->setVisible(true);

    auto has = [&g](const char* code) { return HasRight(utf8(code), g.OperatorRights); };
    // File items by right: 帐务数据初始化 needs ZT-INIT and its separator follows it, backup needs BF,
    // restore needs HF with one separator when either shows, and 连接数据库设置 needs SJYSZ with its
    // separator; 退出系统 always shows.
    mnuFile[0]->setVisible(has("ZT-INIT"));
    mnuFile[1]->setVisible(mnuFile[0]->isVisible());
    mnuFile[2]->setVisible(has("BF"));
    mnuFile[3]->setVisible(has("HF"));
    mnuFile[4]->setVisible(mnuFile[2]->isVisible() || mnuFile[3]->isVisible());
    mnuFile[5]->setVisible(has("SJYSZ"));
    mnuFile[6]->setVisible(mnuFile[5]->isVisible());
    mnuFile[7]->setVisible(true);

    // Every button but the last shows when the operator holds one of the codes of its tag.
    const bool all = HasRight(QStringLiteral("ALL"), g.OperatorRights);
    // Separators count as buttons with their group's codes: the separator tagged KH,SRTX,YG shows
    // for an operator who holds only SRTX.
    for (std::size_t i = 0; i + 1 < tbButtons.size(); ++i) {
        const QString tag = tbButtons[i]->property("Tag").toString();
        // An empty tag or ALL shows the button without splitting its codes.
        bool shown = tag.isEmpty() || all;
        QStringList codes;
        const int n = shown ? 0 : SplitToArray(tag, QStringLiteral(","), codes);
        for (int c = 1; c <= n && !shown; ++c)
            shown = HasRight(codes[c], g.OperatorRights);
        tbButtons[i]->setVisible(shown);
    }
    return true;
}

bool frmMain::closeChildWindows()
{
    // One visible child per pass: the active one, else the current one, else the first visible one
    // in the list; hidden children are left alone.
    for (;;) {
        QMdiSubWindow* child = mdiArea->activeSubWindow();
        if (!child || !child->isVisible())
            child = mdiArea->currentSubWindow();
        if (!child || !child->isVisible()) {
            child = nullptr;
            for (QMdiSubWindow* s : mdiArea->subWindowList())
                if (s->isVisible()) {
                    child = s;
                    break;
                }
        }
        // No visible child is left, so every one has closed.
        if (!child)
            return true;
        QPointer<QMdiSubWindow> remembered(child);
        child->close();
        // DoEvents lets the close run; a deleted child empties the QPointer, and a hidden one
        // counts as closed.
        DoEvents();
        // A child that is still shown refused to close.
        if (remembered && remembered->isVisible())
            return false;
    }
}

bool frmMain::CloseAis()
{
    // Children close before the shared connection, and a refusal stops before anything else
    // changes.
    if (!closeChildWindows())
        return false;
    // A failed connection close is shown, and the set then stays open as far as the program values
    // say.
    if (!ShownCloseDatabase(CloseAisConnection()).isEmpty())
        return false;
    // Ends the file hold that OpenAis took with HoldAisFile.
    ReleaseAisFile();
    G().AisClosed = true;
    // The function, tools and window menus, the first five file items and every toolbar button
    // except the last are hidden; the help menu and 退出系统 stay.
    mnuPad[1]->menuAction()->setVisible(false);
    mnuPad[2]->menuAction()->setVisible(false);
    mnuPad[3]->menuAction()->setVisible(false);
    for (int i = 0; i <= 4; ++i)
        mnuFile[i]->setVisible(false);
    for (std::size_t i = 0; i + 1 < tbButtons.size(); ++i)
        tbButtons[i]->setVisible(false);
    return true;
}

// ---- the dispatcher ---------------------------------------------------------------------------

void frmMain::subGNs(const QString& psOpt, const QString& psPara)
{
    // Copies the name so that a constant string can use the overload that rewrites its argument.
    QString name = psOpt;
    subGNs(name, psPara);
}

void frmMain::subGNs(QString& psOpt, const QString& psPara)
{
    // The cut name is written back, so a caller holding the QString sees the name that was looked
    // up.
    psOpt = CutFunctionName(psOpt);
    const FuncTableEntry* entry = FindFunction(psOpt);
    // Names not in the function table are ignored without a box.
    if (!entry)
        return;
    const Globals& g = G();

    // While no account set is open, only what the menus still show opens.
    if (g.AisClosed && !entry->WithoutAccountSet)
        return;

    // An entry with a Right needs that code; an entry with an empty Right opens for every operator
    // who reaches it.
    if (!entry->Right.isEmpty() && !HasRight(entry->Right, g.OperatorRights)) {
        MsgBox(entry->Refusal, vbInformation, g.AppTitle);
        return;
    }

    switch (entry->Action) {
    case FuncAction::OpenWindow:
    case FuncAction::Backup:
    case FuncAction::ConnectionSettings:
    case FuncAction::ReportCentre:
        openWindowEntry(*entry, psPara);
        break;
    case FuncAction::Restore:
        // A restore closes the account set first; No, or a child that refuses to close, ends it
        // here.
        if (MsgBox(QStringLiteral("在恢复帐套数据前将关闭所有子窗口。") + vb::vbCrLf + QStringLiteral("是否继续？"),
                   vbYesNo + vbQuestion, QStringLiteral("询问"))
            != vbYes)
            return;
        if (!CloseAis())
            return;
        openWindowEntry(*entry, psPara);
        break;
    case FuncAction::StartAccountSet:
        openWindowEntry(*entry, psPara);
        // When the window wrote OK into its status element, the settings are reloaded and the
        // result is shown; once the set is started it is opened again, so menus, buttons and
        // period follow.
        if (ReadParam(entry->Window, entry->StatusElement) == QStringLiteral("OK")) {
            ShowWorkResult(LoadAisSettings());
            if (accountSetStarted())
                OpenAis(G().AisKindText, G().AisDbName);
        }
        break;
    case FuncAction::Navigation:
        openNavigation();
        break;
    case FuncAction::Exit:
        close();
        break;
    case FuncAction::Cascade:
        mdiArea->cascadeSubWindows();
        break;
    case FuncAction::TileHorizontal:
    case FuncAction::TileVertical: {
        // Only children that are visible and not minimised are tiled, in the order of the MDI
        // area's list.
        std::vector<QMdiSubWindow*> windows;
        for (QMdiSubWindow* s : mdiArea->subWindowList())
            if (s->isVisible() && !s->isMinimized())
                windows.push_back(s);
        const auto rects = tileRects(int(windows.size()), mdiArea->viewport()->size(),
                                     entry->Action == FuncAction::TileHorizontal);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            // showNormal comes first, so a maximised child takes its rectangle.
            windows[i]->showNormal();
            windows[i]->setGeometry(rects[i]);
        }
        break;
    }
    case FuncAction::ArrangeIcons: {
        // The minimised child windows in a row along the bottom edge.
        int x = 0;
        const int bottom = mdiArea->viewport()->height();
        for (QMdiSubWindow* s : mdiArea->subWindowList()) {
            if (!s->isVisible() || !s->isMinimized())
                continue;
            // Each minimised window stands right of the previous one, its bottom on the bottom
            // edge of the viewport.
            s->move(x, bottom - s->height());
            x += s->width();
        }
        break;
    }
    case FuncAction::ToggleToolbar:
        // The mark is flipped here, because the menu handler put it back first, and the bar
        // follows the mark.
        mnuWindow[5]->setChecked(!mnuWindow[5]->isChecked());
        tbToolBar->setVisible(mnuWindow[5]->isChecked());
        break;
    case FuncAction::ToggleStatusBar:
        mnuWindow[6]->setChecked(!mnuWindow[6]->isChecked());
        statusBar()->setVisible(mnuWindow[6]->isChecked());
        break;
    case FuncAction::Manual:
        openManual();
        break;
    }
}

void frmMain::openWindowEntry(const FuncTableEntry& entry, const QString& psPara)
{
    OpenRequest request;
    request.className = entry.Window;
    request.statusElement = entry.StatusElement;
    request.test = entry.Test;
    request.show = entry.Show;
    // Values are taken when the entry opens: fixed text, the current FCurrPeriod, a heading with
    // the operator's name, or the report number made from psPara, which is 405 for a report item
    // tagged RP405.
    for (const ElementWrite& w : entry.Writes) {
        QString value;
        switch (w.Source) {
        case ElementSource::Text: value = w.Text; break;
        case ElementSource::CurrentPeriod: value = GetAisSet(QStringLiteral("FCurrPeriod")).toString(); break;
        case ElementSource::PasswordHeading:
            value = QStringLiteral("[") + G().OperatorName + QStringLiteral("]帐户登录密码修改：");
            break;
        case ElementSource::ReportNumber: value = ReportNumberText(psPara); break;
        }
        request.writes.emplace_back(w.Element, value);
    }
    OpenWindow(request, this);
}

void frmMain::openNavigation()
{
    // The page exists as long as NavForm holds it, shown, hidden with its minimised window or
    // behind others; only a page that has gone is made again.
    QWidget* nav = G().NavForm;
    QMdiSubWindow* frame = nullptr;
    // Finds the MDI frame that hosts the page, if there is one.
    for (QMdiSubWindow* s : mdiArea->subWindowList())
        if (nav && s->widget() == nav)
            frame = s;
    // A page is made only when none is held, or when the held one is neither framed nor visible;
    // it opens as an MDI child without a status test.
    if (!nav || (!frame && !nav->isVisible())) {
        OpenRequest request;
        request.className = QStringLiteral("FrmMainFace");
        request.test = StatusTest::None;
        request.show = ShowAs::Child;
        // Until the navigation page is registered there is no page to show.
        nav = OpenWindow(request, this).window;
        if (!nav)
            return;
        G().NavForm = nav;
    }
    for (QMdiSubWindow* s : mdiArea->subWindowList()) {
        if (s->widget() != nav)
            continue;
        // A minimised page is brought back, so that the operator sees the page that has the focus.
        if (s->isMinimized())
            s->showNormal();
        mdiArea->setActiveSubWindow(s);
    }
    // The focus goes to the page whether it was just made or found.
    nav->setFocus();
}

void frmMain::openManual()
{
    QString folder = ManualFolder();
    // Trailing slashes and backslashes go, but never the last character: "docs//" becomes "docs",
    // and "/" stays "/".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    const QString path = folder + QLatin1Char('/') + ManualFileName;
    // A file that does not exist gets an information box, and the opener is not called.
    if (!QFileInfo(path).isFile()) {
        MsgBox(QStringLiteral("操作手册文件［") + path + QStringLiteral("］不存在。"), vbInformation, G().AppTitle);
        return;
    }
    // An installed opener is used before the desktop's, and any non-empty text it returns is
    // shown.
    const DocumentOpener opener = documentOpener() ? documentOpener() : DocumentOpener(openWithDesktop);
    const QString error = opener(path);
    if (!error.isEmpty())
        MsgBox(error, vbOKOnly);
}

void frmMain::fillWindowList()
{
    // The items of the previous opening go first; deleteLater defers their deletion until control
    // returns to the event loop.
    for (QAction* a : windowListItems_) {
        mnuPad[3]->removeAction(a);
        a->deleteLater();
    }
    windowListItems_.clear();
    int number = 0;
    for (QMdiSubWindow* s : mdiArea->subWindowList()) {
        if (!s->isVisible())
            continue;
        // The separator comes only with the first visible child, so a list with no child adds
        // nothing.
        if (number == 0)
            windowListItems_.push_back(mnuPad[3]->addSeparator());
        ++number;
        // Items are numbered from 1, with & making the number a mnemonic; the item of the active
        // child is checked.
        QAction* a = mnuPad[3]->addAction(QStringLiteral("&%1 %2").arg(number).arg(s->windowTitle()));
        a->setCheckable(true);
        a->setChecked(s == mdiArea->activeSubWindow());
        // The QPointer becomes null if the child closes while the item exists, and the item then
        // does nothing.
        QPointer<QMdiSubWindow> target(s);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                mdiArea->setActiveSubWindow(target);
        });
        windowListItems_.push_back(a);
    }
}

// ---- the function menu ------------------------------------------------------------------------

QAction* frmMain::functionItem(int n, int k) const
{
    // Null for a group outside the submenus or for an index that has no item.
    if (n < 0 || n >= FunctionGroupMenus)
        return nullptr;
    const auto it = lookItems_[n].find(k);
    return it == lookItems_[n].end() ? nullptr : it->second;
}

std::vector<int> frmMain::functionItemIndexes(int n) const
{
    std::vector<int> out;
    if (n >= 0 && n < FunctionGroupMenus)
        for (const auto& [k, a] : lookItems_[n])
            out.push_back(k);
    return out;
}

void frmMain::SetFunctionMenuItem(int n, const QString& caption, int k, const QString& tag, const QString& op)
{
    if (n < 0 || n >= FunctionGroupMenus)
        return;
    auto& items = lookItems_[n];
    // last is the final index in the container, or -1 when it is empty.
    const int last = items.empty() ? -1 : items.rbegin()->first;
    if (op == u"ADD") {
        // Only an index above the last one makes a new item, appended at the end of the submenu:
        // with items 0 to 2, ADD 3 creates one and ADD 1 rewrites item 1.
        if (k > 0 && k > last) {
            QAction* a = new QAction(mnuLook[n]);
            mnuLook[n]->addAction(a);
            connect(a, &QAction::triggered, this, [this, n, k, a] {
                if (!OpenReportMenuItem(n, k))
                    subGNs(a->text());
            });
            items[k] = a;
        }
        // An index at or below the last that has no item is not filled.
        QAction* a = functionItem(n, k);
        if (!a)
            return;
        // The Tag later decides whether OpenReportMenuItem treats the item as a report.
        a->setText(caption);
        a->setVisible(true);
        a->setProperty("Tag", tag);
    } else if (op == u"DEL") {
        // DEL removes only items 1 to last, so item 0 from buildMenus stays; any other op does
        // nothing.
        if (k > 0 && k <= last) {
            const auto it = items.find(k);
            if (it != items.end()) {
                mnuLook[n]->removeAction(it->second);
                it->second->deleteLater();
                items.erase(it);
            }
        }
    }
}

bool frmMain::OpenReportMenuItem(int group, int item)
{
    QAction* a = functionItem(group, item);
    if (!a)
        return false;
    // A Tag RP405 opens 报表中心 with 405 as its parameter and returns true; any other Tag returns
    // false, so the caller dispatches the caption.
    const QString tag = a->property("Tag").toString();
    if (!tag.startsWith(QLatin1String("RP")))
        return false;
    subGNs(QStringLiteral("报表中心"), tag.mid(2));
    return true;
}

void frmMain::DefRefresh()
{
    // Only the shown submenus are searched, by their title.
    for (int i = 0; i < shownGroups_ && i < FunctionGroupMenus; ++i) {
        if (mnuLook[i]->title() != ReportGroup)
            continue;
        // Every item of the earlier list goes (item 0 stays, it cannot be removed) ...
        const std::vector<int> indexes = functionItemIndexes(i);
        // With three old reports in items 0 to 2 and one new report, items 2 and 1 go and item 0
        // then takes the new title and Tag.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            SetFunctionMenuItem(i, QString(), *it, QString(), QStringLiteral("DEL"));
        // ... and the current list takes the places from item 0 on.
        const int n = int(ReportList.size()) - 1;
        for (int j = 1; j <= n; ++j)
            SetFunctionMenuItem(i, ReportList[j].Title, j - 1, ReportRight(ReportList[j].ReportId),
                                QStringLiteral("ADD"));
        // With no report left, item 0 no longer stands for one.
        if (n < 1) {
            // With its Tag cleared, OpenReportMenuItem no longer opens a report through item 0.
            QAction* item0 = functionItem(i, 0);
            item0->setVisible(false);
            item0->setProperty("Tag", QString());
        }
    }
}

QAction* frmMain::toolButton(const QString& key) const
{
    // Matches the key in the action's data; null when no button has it.
    for (QAction* a : tbButtons)
        if (!a->isSeparator() && a->data().toString() == key)
            return a;
    return nullptr;
}

// ---- closing ----------------------------------------------------------------------------------

bool frmMain::QueryUnload()
{
    // Children are closed only when ConfirmExit returns false, and the result is true only when
    // each visible child then closed.
    return !ConfirmExit() && closeChildWindows();
}

void frmMain::FormUnload()
{
    // The geometry of a minimised window is not stored; otherwise it is saved in twips for the
    // next FormLoad.
    if (!isMinimized()) {
        const QRect r = geometry();
        RegSetMainWindowPlace(MainWindowPlace{ToTwips(r.x()), ToTwips(r.y()), ToTwips(r.width()),
                                              ToTwips(r.height())});
    }
    // MainForm is cleared before EndProgram, so from here on TheMainForm returns null.
    G().MainForm = nullptr;
    EndProgram();
}

// ---- free functions ---------------------------------------------------------------------------

frmMain* NewMainForm()
{
    auto* w = new frmMain;
    // Stored in the program values, where TheMainForm finds it.
    G().MainForm = w;
    return w;
}

frmMain* TheMainForm()
{
    // Null when MainForm holds nothing or holds something other than an frmMain.
    return qobject_cast<frmMain*>(G().MainForm.data());
}

DocumentOpener SetDocumentOpener(DocumentOpener opener)
{
    // Returns the opener it replaces; an empty one makes openManual use openWithDesktop again.
    return std::exchange(documentOpener(), std::move(opener));
}

QString ManualFolder()
{
    const QString folder = DbSettings().ProgramFolder;
    // The program folder from the database settings, or the application's own folder when that
    // setting is empty.
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}
