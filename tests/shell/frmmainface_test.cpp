// The navigation page as an operator sees and uses it: what the workstation file's branding
// makes of it, the group column, choosing groups, function buttons and report slots, the
// report menu and deleting a report, hover and press, and its place in the main window.
#include "periods/periodparams.h"
#include "periods/ui/dlgendperiod.h"
#include "shell/ui/frmmainface.h"
#include "shell/ui/navreports.h"
#include "shell/permittedmenu.h"

#include "core/scrambler.h"
#include "platform/ui/twips.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "schema/workstation.h"
#include "shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <memory>
#include <optional>

using namespace testing_support;

namespace {

// Encodes an image as PNG bytes in memory, ready to be stored as a blob.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A logo of 20 × 10 pixels: red on the left half, black (the key colour) on the right.
QImage redBlackLogo()
{
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QPainter(&logo).fillRect(0, 0, 10, 10, Qt::red);
    return logo;
}

// The report window's record and what its stand-in was opened with.
struct ReportParamRecord {
    // The properties make each field reachable by name through Qt's meta-object system;
    // GadgetRecord below is given the one global instance of this record.
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString ReportId MEMBER ReportId)
    Q_PROPERTY(QString Table1 MEMBER Table1)
    Q_PROPERTY(QString Table2 MEMBER Table2)
    Q_PROPERTY(QString ExtraWhere MEMBER ExtraWhere)
    Q_PROPERTY(QString Special MEMBER Special)
    Q_PROPERTY(QString SpecialArg MEMBER SpecialArg)
public:
    QString Mode, ReportId, Table1, Table2, ExtraWhere, Special, SpecialArg;
};
// Shared by every test: the FrmReport registration's load reads Mode and ReportId from it, so they
// hold whatever the last report opening put there.
ReportParamRecord StandInReportParam;
// One "Mode ReportId" entry per opened report window, in order; SetUp clears it.
QStringList ReportsOpened;

// Runs the navigation page alone on an account set: SetUp empties OUTINI, points the program
// folder at the temporary folder, resets the menu and report lists, replaces the FrmReport
// registration and writes a workstation file with empty settings; TearDown undoes each of these.
class NavPageTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // the tests write the reports they list
        exec("DELETE FROM OUTINI");
        savedSettings_ = DbSettings();
        DbSettings().ProgramFolder = tmp.path();
        ResetPermittedMenu();
        BuildFunctionCatalog();
        ResetNavReportList();
        ReportsOpened.clear();
        // The registration in place before is kept so that TearDown can put it back instead of
        // dropping it for later tests.
        if (const WindowClass* existing = FindWindowClass(QStringLiteral("FrmReport")))
            savedReport_ = *existing;
        // The report window stand-in notes how it was opened and refuses to stay.
        RegisterWindow(QStringLiteral("FrmReport"), WindowClass{
            .create = [](QWidget*) -> QWidget* { return new QWidget; },
            .load =
                [](QWidget&) {
                    ReportsOpened << StandInReportParam.Mode + QLatin1Char(' ') + StandInReportParam.ReportId;
                    StandInReportParam.Mode = QStringLiteral("CANCEL");
                },
            .record = GadgetRecord(StandInReportParam),
        });
        // Every test starts with a readable workstation file whose two settings texts are empty
        // and whose two pictures are Null.
        writeWorkstationFile(QString(), QString());
    }

    void TearDown() override
    {
        // The page is destroyed before the registration and settings it used are put back.
        page_.reset();
        if (savedReport_)
            RegisterWindow(QStringLiteral("FrmReport"), *savedReport_);
        else
            UnregisterWindow(QStringLiteral("FrmReport"));
        ResetNavReportList();
        ResetPermittedMenu();
        BuildFunctionCatalog();
        DbSettings() = savedSettings_;
        AccountSetTest::TearDown();
    }

    // The workstation file with one MMOemSet row: the page settings and logo settings as
    // plain texts (stored scrambled) and the two pictures.
    void writeWorkstationFile(const QString& navSet, const QString& logoSet, const QByteArray& navPic = {},
                              const QByteArray& logoPic = {}, bool navSetColumn = true)
    {
        const QString file = path(QStringLiteral("POS_CONFIG.KX"));
        // Any earlier file is removed so that each call starts from an empty database.
        QFile::remove(file);
        db::Connection c;
        ASSERT_TRUE(c.Create(file));
        // With navSetColumn false the table has no FNavSet column at all, so the insert names
        // three columns instead of four.
        ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE MMOemSet (FTitle TEXT(50), %1 FNavPic LONGBINARY, "
                                             "FLogoPicSet2 MEMO, FLogoPic2 LONGBINARY)")
                                  .arg(navSetColumn ? QStringLiteral("FNavSet MEMO,") : QString())));
        const QByteArray sql = navSetColumn
                                   ? "INSERT INTO MMOemSet (FNavSet, FNavPic, FLogoPicSet2, FLogoPic2) VALUES (?, ?, ?, ?)"
                                   : "INSERT INTO MMOemSet (FNavPic, FLogoPicSet2, FLogoPic2) VALUES (?, ?, ?)";
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c.Handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
        int i = 1;
        // Each text is scrambled with G().ScrambleKey and bound as UTF-8; i advances with every
        // bind, so the calls below must follow the column order of the statement.
        auto text = [&](const QString& plain) {
            const QByteArray t = ScrambleText(plain, G().ScrambleKey).toUtf8();
            sqlite3_bind_text(st, i++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        };
        // A null QByteArray, such as the {} default, is stored as SQL Null, while any other array,
        // even eight bytes that are no picture, is stored as a blob.
        auto blob = [&](const QByteArray& b) {
            if (b.isNull())
                sqlite3_bind_null(st, i++);
            else
                sqlite3_bind_blob(st, i++, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        };
        if (navSetColumn)
            text(navSet);
        blob(navPic);
        text(logoSet);
        blob(logoPic);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        c.Close();
    }

    void login(const QString& rights)
    {
        ResetPermittedMenu();
        // The rights are set before BuildPermittedMenu runs, and the report list is reloaded after
        // it for the same rights.
        G().OperatorRights = rights;
        PermittedGroupCount = BuildPermittedMenu(PermittedGroups, PermittedFuncs);
        ASSERT_EQ(LoadReportList(), QString());
    }

    void start()
    {
        // Marks the account set as started in MMAisSet, then reloads the account-set settings from
        // the table.
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1"));
        ASSERT_TRUE(LoadAisSettings());
    }

    // Each report is two OUTINI rows, its 方案 row with the title and a 字段 row, which is why one
    // report counts as 2 in the deletion test.
    void addReport(int id, const QString& title)
    {
        exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, '方案', ?)"),
             {vb::Variant(id), vb::Variant(title)});
        exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, '字段', '金额')"), {vb::Variant(id)});
    }

    // Creates, loads and shows the page as the main window's opener does.
    FrmMainFace& openPage()
    {
        // Assigning a new page destroys the previous one; G().NavForm is set before load runs.
        page_ = std::make_unique<FrmMainFace>();
        G().NavForm = page_.get();
        page_->load();
        showActive(page_.get());
        return *page_;
    }
    FrmMainFace& page() { return *page_; }

    QStringList groupCaptions()
    {
        QStringList out;
        for (QLabel* l : page().LblMain)
            out << l->text();
        return out;
    }
    // The captions of the function buttons on show, in index order.
    QStringList buttons()
    {
        QStringList out;
        // Index 0 is left out; the buttons on show are read from index 1 on.
        for (std::size_t i = 1; i < page().LblButton.size(); ++i)
            out << page().LblButton[i]->text();
        return out;
    }
    // "number:title" of the report slots on show.
    QStringList reportSlots()
    {
        QStringList out;
        // Each slot's Tag holds its report number, also for a blank slot without a title.
        for (std::size_t i = 1; i < page().LblRep.size(); ++i)
            out << VbForm::Tag(page().LblRep[i]) + QLatin1Char(':') + page().LblRep[i]->text();
        return out;
    }
    QLabel* buttonNamed(const QString& caption)
    {
        for (std::size_t i = 1; i < page().LblButton.size(); ++i)
            if (page().LblButton[i]->text() == caption)
                return page().LblButton[i];
        return nullptr;
    }
    QLabel* slotNumbered(int number)
    {
        for (std::size_t i = 1; i < page().LblRep.size(); ++i)
            if (VbForm::Tag(page().LblRep[i]) == QString::number(number))
                return page().LblRep[i];
        return nullptr;
    }
    void chooseGroup(const QString& caption)
    {
        for (QLabel* l : page().LblMain)
            if (l->text() == caption) {
                QTest::mouseClick(l, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no group " << caption.toStdString();
    }
    // Geometry in twips, the page's own units, so that expected values match the numbers it lays
    // out with.
    static QRect tw(const QWidget* w) { return FrmMainFace::TwipsGeometry(w); }

private:
    std::unique_ptr<FrmMainFace> page_;
    DatabaseSettings savedSettings_;
    std::optional<WindowClass> savedReport_;
};

} // namespace

// ---- branding and layout ------------------------------------------------------------------------

TEST_F(NavPageTest, WorkstationSettingsChooseTheLayoutMode)
{
    QImage custom(700, 400, QImage::Format_RGB32);
    custom.fill(QColor(10, 200, 30));
    struct Case {
        const char* name;
        QString navSet;
        QByteArray navPic;
        bool navSetColumn;
        int mode;
        QSize picMain;
        QRgb pagePixel;     // the page picture's pixel at 300, 300
        int titleLeft;
    };
    // Reference pixels at 300, 300 from the built-in page picture, the design picture and the
    // custom picture tell which of them the page shows.
    const QRgb defaultPixel = NavImage(90).toImage().pixel(300, 300);
    const QRgb designPixel = NavDesignPicture().toImage().pixel(300, 300);
    const QRgb customPixel = custom.pixel(300, 300);
    // Without an FNavSet column or without 方式 the mode is 639 with the built-in picture; 自定义800
    // gives 800 and the larger 11760 × 7080 page, with the stored picture if there is one and the
    // design picture otherwise; 自定义图片 gives 640 with its picture; 自定义640 with eight bytes that do
    // not decode gives 638 and the design picture. No case shows a message.
    const Case cases[] = {
        {"no FNavSet column", {}, {}, false, 639, {9600, 7020}, defaultPixel, 1940},
        {"方式 absent", "LOGOX=5", {}, true, 639, {9600, 7020}, defaultPixel, 1940},
        {"自定义800 without a picture", "方式=自定义800", {}, true, 800, {11760, 7080}, designPixel, 1740},
        {"自定义800 with a picture", "方式=自定义800", png(custom), true, 800, {11760, 7080}, customPixel, 1740},
        {"自定义图片", "方式=自定义图片", png(custom), true, 640, {9600, 7020}, customPixel, 1940},
        {"自定义640, picture of 8 bytes", "方式=自定义640", QByteArray("12345678"), true, 638, {9600, 7020},
         designPixel, 1940},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeWorkstationFile(c.navSet, QString(), c.navPic, {}, c.navSetColumn);
        FrmMainFace& p = openPage();
        EXPECT_EQ(p.LayoutMode, c.mode);
        EXPECT_EQ(tw(p.PicMain).size(), c.picMain);
        EXPECT_EQ(p.PicMain->picture().toImage().pixel(300, 300), c.pagePixel);
        if (QString(c.navSet).contains(u"自定义"))
            EXPECT_TRUE(p.lblSoftName->isHidden());   // "SN显示否" absent
        else
            EXPECT_EQ(tw(p.lblSoftName).left(), c.titleLeft);
        EXPECT_EQ(Boxes().boxes().size(), 0u);
    }
}

TEST_F(NavPageTest, AnUnreadableWorkstationFileGivesTheWideDesignPage)
{
    QFile::remove(path(QStringLiteral("POS_CONFIG.KX")));
    Boxes().answer(vbOK);
    FrmMainFace& p = openPage();
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    // Here the step line comes first, then CR LF and a non-empty reason, and the page falls back
    // to mode 800 and its larger size.
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("读取工作端设置数据库失败。\r\n")));
    EXPECT_GT(Boxes().last().text.size(), QStringLiteral("读取工作端设置数据库失败。\r\n").size());
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(Boxes().last().title, G().AppTitle);
    EXPECT_EQ(p.LayoutMode, 800);
    EXPECT_EQ(tw(p.PicMain).size(), QSize(11760, 7080));

    // A row whose logo settings column is missing: the step's message, the mode read so far.
    db::Connection c;
    ASSERT_TRUE(c.Create(path(QStringLiteral("POS_CONFIG.KX"))));
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE MMOemSet (FNavSet MEMO)")));
    ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO MMOemSet (FNavSet) VALUES (Null)")));
    c.Close();
    Boxes().answer(vbOK);
    FrmMainFace& again = openPage();
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("读取工作端设置数据库失败。\r\n")));
    EXPECT_EQ(again.LayoutMode, 639);
}

TEST_F(NavPageTest, LogoIsDrawnWithBlackShowingThePage)
{
    const QByteArray logo = png(redBlackLogo());
    struct Case {
        const char* name;
        QString navSet;
        QString logoSet;
        QByteArray logoPic;
        QPoint at;       // where the logo's corner lands; (-1, -1): not drawn
    };
    // In default mode the logo is drawn only when the logo settings say 自定义图片; in custom mode it
    // is drawn at LOGOX, LOGOY when LOGO显示否=T and a picture is stored, and a trailing px on LOGOY
    // still reads as 30.
    const Case cases[] = {
        {"default mode, logo settings 自定义图片", "", "方式=自定义图片", logo, {27, 14}},
        {"default mode, logo settings 默认", "", "方式=默认", logo, {-1, -1}},
        {"custom mode, own size at LOGOX, LOGOY", "方式=自定义800,LOGO显示否=T,LOGOX=40,LOGOY=30px", "", logo, {40, 30}},
        {"custom mode, no picture", "方式=自定义800,LOGO显示否=T,LOGOX=40,LOGOY=30", "", {}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeWorkstationFile(c.navSet, c.logoSet, {}, c.logoPic);
        FrmMainFace& p = openPage();
        const QImage surface = p.PicMain->picture().toImage();
        // The unchanged page picture for the case's mode is what the black half of the logo and
        // the pixels beyond it must show.
        const QImage plain = (p.LayoutMode == 639 ? NavImage(90) : NavDesignPicture()).toImage();
        // For a case without a logo the pixel at 40, 30 must equal the plain picture.
        const QPoint probe = c.at.x() < 0 ? QPoint(40, 30) : c.at;
        if (c.at.x() < 0) {
            EXPECT_EQ(surface.pixel(probe), plain.pixel(probe));
            continue;
        }
        // The red half starts at the corner: 2, 2 in is red, 15 in lies in the black half, and 25
        // in lies past the 20-pixel logo.
        EXPECT_EQ(surface.pixel(c.at + QPoint(2, 2)), qRgb(255, 0, 0));
        EXPECT_EQ(surface.pixel(c.at + QPoint(15, 2)), plain.pixel(c.at + QPoint(15, 2)));   // black part
        EXPECT_EQ(surface.pixel(c.at + QPoint(25, 2)), plain.pixel(c.at + QPoint(25, 2)));   // beyond it
    }
}

// Black is the key colour: source pixels of that colour keep what is under them, or take the
// background's pixel when one is passed, and every other pixel is copied.
TEST(NavDrawTest, TransparentBitmapKeepsTheBackgroundUnderTheKeyColour)
{
    QImage dest(8, 4, QImage::Format_RGB32);
    dest.fill(Qt::white);
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(Qt::black);
    source.setPixel(0, 0, qRgb(0, 0, 255));
    source.setPixel(3, 1, qRgb(0, 255, 0));
    QImage background(8, 4, QImage::Format_RGB32);
    background.fill(Qt::yellow);

    QImage a = dest;
    // With zero width and height the whole 4 × 2 source lands at 2, 1: source 0, 0 (blue) goes to
    // 2, 1 and source 3, 1 (green) to 5, 2, while 3, 1 under a black source pixel and 6, 1 past
    // the source stay white.
    DrawTransparentBitmap(a, source, qRgb(0, 0, 0), 2, 1, 0, 0, 0, 0);   // own size, no background
    EXPECT_EQ(a.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(a.pixel(5, 2), qRgb(0, 255, 0));
    EXPECT_EQ(a.pixel(3, 1), qRgb(255, 255, 255));
    EXPECT_EQ(a.pixel(6, 1), qRgb(255, 255, 255));   // beyond the width

    QImage b = dest;
    // Here a 2 × 1 part starting at source 2, 1 is drawn at 0, 0 with a background: the black
    // source pixel 2, 1 takes the yellow of the background at 0, 0 instead of the white
    // destination, the green 3, 1 lands at 1, 0, and 2, 0 outside the part stays white.
    DrawTransparentBitmap(b, source, qRgb(0, 0, 0), 0, 0, 2, 1, 2, 1, &background);   // a part of it
    EXPECT_EQ(b.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(b.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(b.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(source.pixel(3, 1), qRgb(0, 255, 0));   // the source is unchanged
}

TEST_F(NavPageTest, CustomTitleAndLineColours)
{
    // SNX and SNY are taken as pixels, 10 and 20 times fifteen giving the 150 and 300 twips below,
    // with 200 more on x; colour numbers carry red in the low byte, so SNC=255 is red and
    // 分割线C0=65280, that is 255 × 256, is green.
    writeWorkstationFile("方式=自定义640,SN显示否=T,SNX=10,SNY=20,SNC=255,分割线C0=65280", QString());
    G().AppTitle = QStringLiteral("行业管理软件");
    login("ALL=T");
    start();
    FrmMainFace& p = openPage();
    EXPECT_TRUE(p.lblSoftName->isVisibleTo(&p));
    EXPECT_EQ(tw(p.lblSoftName).topLeft(), QPoint(150 + 200, 300));
    EXPECT_EQ(p.lblSoftName->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(p.lblSoftName->text(), "行业管理软件");
    EXPECT_EQ(p.lblSoftName->font().pointSize(), 20);
    EXPECT_EQ(p.LineBegin->colour(), QColor(Qt::green));
    EXPECT_EQ(p.LineMain.back()->colour(), QColor(Qt::green));
    EXPECT_EQ(p.LineBegin2->colour(), QColor(Qt::white));   // "分割线C" absent
    EXPECT_EQ(p.LineMain2.back()->colour(), QColor(Qt::white));
}

TEST_F(NavPageTest, LongTitleShrinksUntilItFits)
{
    G().AppTitle = QStringLiteral("连锁超市与影院综合行业管理软件专业版");
    FrmMainFace& p = openPage();
    // The title starts at 20 points and is made smaller until the label is no wider than 5600
    // twips.
    EXPECT_LT(p.lblSoftName->font().pointSize(), 20);
    EXPECT_LE(tw(p.lblSoftName).width(), 5600);
}

// ---- the group column ---------------------------------------------------------------------------

TEST_F(NavPageTest, ColumnBeforeAndAfterTheStart)
{
    login("ALL=T");
    {
        FrmMainFace& p = openPage();
        // Before the start only 基础资料 and the closing entry are shown, in bands of 450 twips.
        EXPECT_EQ(groupCaptions(), QStringList({"基础资料", "关    闭"}));
        EXPECT_EQ(p.GroupBandHeightTw, 450);
    }
    start();
    FrmMainFace& p = openPage();
    EXPECT_EQ(groupCaptions(), QStringList({"基础资料", "销货管理", "售票管理", "进货管理", "仓库管理", "会员管理",
                                            "财务管理", "报表中心", "期末处理", "系统维护"}));
    EXPECT_EQ(VbForm::Tag(p.LblMain[3]), "110");
    // Ten labels in mode 639 share 4300 twips.
    EXPECT_EQ(p.GroupBandHeightTw, 430);
    const int labelHeight = tw(p.LblMain[1]).height();
    // The second label sits one band below the band top at 2010 and is centred in its 430-twip
    // band.
    EXPECT_EQ(tw(p.LblMain[1]).top(), 2010 + (430 - labelHeight) / 2 + 430);
    EXPECT_EQ(tw(p.LblMain[1]).left(), 105);
    EXPECT_EQ(tw(p.LblMain[1]).width(), 1715);
    ASSERT_EQ(p.LineMain.size(), 10u);
    EXPECT_EQ(p.LineMain[2]->line(), QLine(105, 2010 + 3 * 430, 1820, 2010 + 3 * 430));
    EXPECT_EQ(p.LineMain2[2]->line(), QLine(105, 2025 + 3 * 430, 1820, 2025 + 3 * 430));
    // The first group is chosen: its label sits in the focus box in black.
    EXPECT_EQ(p.LblMain[0]->parentWidget(), p.PicFocus);
    // The focus box starts 15 twips below the top of the first band and is 415 high, the band less
    // those 15.
    EXPECT_EQ(tw(p.PicFocus), QRect(105, 2025, 1715, 415));
    EXPECT_EQ(p.LblMain[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(NavPageTest, StartedWithNothingPermittedTheOneEntryClosesNothingWithoutMainWindow)
{
    // With no right at all the started page shows only the closing entry, already chosen, and no
    // button.
    login("");
    start();
    FrmMainFace& p = openPage();
    EXPECT_EQ(groupCaptions(), QStringList({"关    闭"}));
    EXPECT_EQ(buttons(), QStringList());
    EXPECT_EQ(p.LblMain[0]->parentWidget(), p.PicFocus);
}

// ---- choosing a group ---------------------------------------------------------------------------

TEST_F(NavPageTest, ChoosingAGroupBuildsItsButtonsAndReportStrip)
{
    addReport(113, "进货汇总");
    addReport(110, "进货明细");
    addReport(150, "别组报表");
    // RP110 to RP118 are held but only 110 and 113 are stored in that range: the strip lists the
    // titled reports first in number order, then each other number held by a right as a blank
    // slot; report 150 gets no slot here.
    login("JH=T,TH=T,XJFK=T,GYS=T,RP110=T,RP111=T,RP112=T,RP113=T,RP114=T,RP115=T,RP116=T,RP117=T,RP118=T");
    start();
    FrmMainFace& p = openPage();
    EXPECT_EQ(groupCaptions(), QStringList({"进货管理", "财务管理", "关    闭"}));
    EXPECT_EQ(buttons(), QStringList({"进货开单", "进货退货", "付款单", "供应商"}));
    EXPECT_EQ(reportSlots(), QStringList({"110:进货明细", "113:进货汇总", "111:", "112:", "114:", "115:", "116:",
                                          "117:", "118:"}));
    // Four buttons in one row; captions centred under their pictures.
    EXPECT_EQ(tw(p.ImgButton[4]).topLeft(), QPoint(2900 + 3 * (800 + 825), 1750));
    const QRect caption = tw(p.LblButton[4]);
    // The caption starts 15 twips under the picture and is centred on it, 412.5 twips, half of
    // 825, from the picture's left.
    EXPECT_EQ(caption.top(), 1750 + 825 + 15);
    EXPECT_NEAR(caption.left() + caption.width() / 2.0, 2900 + 3 * 1625 + 412.5, 1);
    // 825 twips are 55 pixels at fifteen twips each.
    EXPECT_EQ(p.ImgButton[1]->pixmap().size(), QSize(55, 55));
    // Slots: titled ones with their icon, blank ones without.
    EXPECT_EQ(tw(p.PicReport), QRect(2000, 5790, 7425, 1125));
    EXPECT_TRUE(p.PicReport->isVisibleTo(&p));
    EXPECT_TRUE(p.ImgRep[1]->isVisibleTo(&p));
    EXPECT_FALSE(p.ImgRep[3]->isVisibleTo(&p));
    EXPECT_TRUE(p.LblRep[3]->isVisibleTo(&p));
    // Slot icons step 2200 twips across and 295 down from the first at 870, 195; each caption
    // stands 300 right of and 30 below its icon.
    EXPECT_EQ(tw(p.ImgRep[5]).topLeft(), QPoint(870 + 2200, 195 + 295));
    EXPECT_EQ(tw(p.LblRep[5]).topLeft(), QPoint(870 + 2200 + 300, 195 + 295 + 30));

    // 财务管理 (report base 130, no report right): its one button, an empty strip.
    chooseGroup("财务管理");
    EXPECT_EQ(buttons(), QStringList({"付款单"}));
    EXPECT_EQ(reportSlots(), QStringList());
    EXPECT_EQ(p.CurrentGroup, 1);
    EXPECT_EQ(p.LblMain[1]->parentWidget(), p.PicFocus);
    EXPECT_EQ(p.LblMain[0]->parentWidget(), p.PicMain);
    // The previous label goes back onto the picture, white, centred in the top 450-twip band, and
    // the focus box moves one band down.
    EXPECT_EQ(tw(p.LblMain[0]).top(), 2010 + (450 - tw(p.LblMain[0]).height()) / 2);
    EXPECT_EQ(tw(p.PicFocus).top(), 2025 + 450);
    EXPECT_EQ(p.LblMain[0]->palette().color(QPalette::WindowText), QColor(Qt::white));

    // The refresh rebuilds the group on show.
    p.DefRefresh();
    // DefRefresh keeps the chosen group and rebuilds its buttons.
    EXPECT_EQ(p.CurrentGroup, 1);
    EXPECT_EQ(buttons(), QStringList({"付款单"}));
}

TEST_F(NavPageTest, NotStartedBaseDataEndsWithRightsAndStartButtons)
{
    login("SP=T,PXZK=T,DL=T,XL=T,CK=T,SKJ=T,BM=T,YG=T,生产厂商设置=T,QXSZ=T,QYZT=T");
    FrmMainFace& p = openPage();
    // The last two buttons come from the rights QXSZ and QYZT and follow the nine functions.
    EXPECT_EQ(buttons(), QStringList({"商　　品", "折扣设置", "大类设置", "小类设置", "仓　库", "工作端", "部　门",
                                      "员　工", "生产厂商", "权限设置", "启用帐套"}));
    // Nine functions and two more: three rows of four, the strip hidden (no report base).
    EXPECT_EQ(p.FuncArea.Columns, 4);
    EXPECT_EQ(p.FuncArea.RowGap, 283);
    // With four columns the eleventh button is in column 2 and row 2: 2900 + 2 × 1625 across and
    // 1750 + 2 × (283 + 1050) down, rows standing 1333 twips apart.
    EXPECT_EQ(tw(p.ImgButton[11]).topLeft(), QPoint(2900 + 2 * 1625, 1750 + 2 * (283 + 1050)));
    EXPECT_FALSE(p.PicReport->isVisibleTo(&p));
    EXPECT_EQ(p.ImgButton[10]->pixmap().toImage(), NavImage(4).toImage());
    EXPECT_EQ(p.ImgButton[11]->pixmap().toImage(), NavImage(32).toImage());

    // Without the two rights the buttons are left out, but the grid still counts them: seven
    // functions are laid out as nine.
    login("SP=T,PXZK=T,DL=T,XL=T,CK=T,SKJ=T,BM=T");
    FrmMainFace& q = openPage();
    EXPECT_EQ(buttons().size(), 7);
    EXPECT_EQ(q.FuncArea.RowGap, 283);
}

TEST_F(NavPageTest, ReportCentreSlotsByLayoutMode)
{
    addReport(400, "营业日报");
    addReport(426, "年度汇总");
    login("ALL=T");
    start();
    struct Case {
        const char* navSet;
        int slotCount;
        QRect area;
    };
    const Case cases[] = {
        {"", 18, {2000, 1865, 7425, 5025}},
        {"方式=自定义800", 27, {2145, 1665, 9450, 5025}},
    };
    // The centre's slots start at 400: 18 slots reach 417, so in the first case 426 gets no slot
    // and the second slot is the blank 401, while 27 slots reach 426, which then follows 400 among
    // the titled slots.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.navSet);
        writeWorkstationFile(QString::fromUtf8(c.navSet), QString());
        FrmMainFace& p = openPage();
        chooseGroup("报表中心");
        const QStringList got = reportSlots();
        ASSERT_EQ(got.size(), c.slotCount);
        EXPECT_EQ(got.first(), "400:营业日报");
        EXPECT_EQ(got[1], c.slotCount == 27 ? "426:年度汇总" : "401:");
        EXPECT_EQ(tw(p.PicReport), c.area);
        // RepArea.RowGap is 250 in both modes.
        EXPECT_EQ(p.RepArea.RowGap, 250);
        // The catalogue's "报表" gets no button here: the panel stands where it would be.
        EXPECT_EQ(buttons(), QStringList());
    }
}

// ---- report slots and the report menu -----------------------------------------------------------

TEST_F(NavPageTest, SlotClicksOpenTheReportOrTheMenu)
{
    addReport(120, "销售日报");
    login("XSD=T,RP120=T,RP121=T");
    start();
    FrmMainFace& p = openPage();
    ASSERT_EQ(reportSlots(), QStringList({"120:销售日报", "121:"}));

    // Left on a titled slot: the report window, in browse mode.
    QTest::mouseClick(slotNumbered(120), Qt::LeftButton);
    EXPECT_EQ(ReportsOpened, QStringList({"BROWSER 120"}));
    // Left on a blank slot: the menu (only "打开报表" without SJBB); its choice opens the number.
    PopupShown menu;
    choosePopupItem(QStringLiteral("打开报表"), &menu);
    QTest::mouseClick(slotNumbered(121), Qt::LeftButton);
    EXPECT_EQ(menu.Items, QStringList({"打开报表"}));
    EXPECT_EQ(ReportsOpened.last(), "BROWSER 121");
    // The menu closed without a choice does nothing.
    choosePopupItem(QString());
    // A right click on the titled slot's icon pops up the menu too; closed without a choice it
    // opens nothing and Table1 stays empty.
    QTest::mouseClick(p.ImgRep[1], Qt::RightButton);
    EXPECT_EQ(ReportsOpened.size(), 2);
    EXPECT_EQ(StandInReportParam.Table1, QString());

    // With SJBB the menu offers designing and deleting.
    login("XSD=T,RP120=T,RP121=T,SJBB=T");
    openPage();
    choosePopupItem(QStringLiteral("设计报表"), &menu);
    QTest::mouseClick(slotNumbered(121), Qt::RightButton);
    EXPECT_EQ(menu.Items, QStringList({"打开报表", "-", "设计报表", "-", "删除报表"}));
    EXPECT_EQ(ReportsOpened.last(), "SETUP 121");
    // A caption fMenuRight2 does not know comes back unchanged.
    EXPECT_EQ(page().fMenuRight2(QStringLiteral("其他"), 0, 0), "其他");
}

TEST_F(NavPageTest, DeletingAReport)
{
    addReport(120, "销售日报");
    addReport(121, "销售月报");
    addReport(410, "中心报表");
    const QString rights = QStringLiteral("XSD=T,RP120=T,RP410=T,SJBB=T");
    login(rights);
    start();
    openPage();
    // Report 121 is stored but RP121 is not held, so only 120 has a slot; 410 belongs to the
    // report centre.
    ASSERT_EQ(reportSlots(), QStringList({"120:销售日报"}));

    // Answered No: nothing goes.
    choosePopupItem(QStringLiteral("删除报表"));
    Boxes().expect(QStringLiteral("删除此报表吗？"), vbNo);
    QTest::mouseClick(slotNumbered(120), Qt::RightButton);
    // The question has Yes and No buttons, a question icon and the application title; answered No,
    // both rows of report 120 stay.
    EXPECT_EQ(Boxes().last().buttons, vbYesNo);
    EXPECT_EQ(Boxes().last().icon, vbQuestion);
    EXPECT_EQ(Boxes().last().title, G().AppTitle);
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 120"), "2");

    // Yes: every row of the report, the page rebuilt with a blank slot in its place.
    choosePopupItem(QStringLiteral("删除报表"));
    Boxes().expect(QStringLiteral("删除此报表吗？"), vbYes);
    QTest::mouseClick(slotNumbered(120), Qt::RightButton);
    // Yes removes both rows of 120 only, leaving the four rows of 121 and 410; the page is rebuilt
    // and its list is down to the one zero entry that is never read.
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 120"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI"), "4");
    EXPECT_EQ(reportSlots(), QStringList({"120:"}));
    EXPECT_EQ(NavReportList.size(), 1u);
    EXPECT_EQ(AisOpenCount, 0);

    // A report number the operator holds no right for: the refusal, nothing asked.
    choosePopupItem(QStringLiteral("删除报表"));
    Boxes().expect(QStringLiteral("您无［删除本报表］权限！"));
    // With RP120 no longer held the deletion is refused under the title 权限检测, before any question
    // is asked.
    G().OperatorRights = QStringLiteral("XSD=T,SJBB=T");
    QTest::mouseClick(slotNumbered(120), Qt::RightButton);
    EXPECT_EQ(Boxes().last().title, "权限检测");
    EXPECT_EQ(Boxes().last().icon, vbCritical);

    // "ALL" holds every report right: the report centre's list is reloaded too.
    G().OperatorRights = QStringLiteral("ALL=T");
    // The report centre's list holds two entries before; after deleting 410 and reloading, one is
    // left.
    ASSERT_EQ(ReportList.size(), 2u);
    Boxes().expect(QStringLiteral("删除此报表吗？"), vbYes);
    EXPECT_EQ(DeleteStoredReport(410), ReportDeletion::Deleted);
    EXPECT_EQ(LoadReportList(), QString());
    EXPECT_EQ(ReportList.size(), 1u);
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 410"), "0");
}

TEST_F(NavPageTest, DeletingWhenTheStatementFailsSaysSo)
{
    G().OperatorRights = QStringLiteral("ALL=T");
    exec(QStringLiteral("DROP TABLE OUTINI"));
    Boxes().expect(QStringLiteral("删除此报表吗？"), vbYes);
    Boxes().answer(vbOK);
    // With OUTINI gone the statement fails: Failed comes back after a critical message with some
    // text, and no connection is left counted as open.
    EXPECT_EQ(DeleteStoredReport(120), ReportDeletion::Failed);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_FALSE(Boxes().last().text.isEmpty());
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(NavPageTest, PageReportListKeepsThePermittedReportsOfItsRange)
{
    addReport(99, "之前");
    addReport(100, "第一");
    addReport(299, "最后");
    addReport(300, "之后");
    addReport(250, "无权");
    G().OperatorRights = QStringLiteral("RP100=T,RP299=T,RP300=T");
    // The page list keeps stored reports 100 to 299 the operator has a right for: 99 and 300 fall
    // outside, 250 has no right, and entry 0 is skipped when reading.
    EXPECT_EQ(LoadNavReportList(), QString());
    QStringList got;
    for (std::size_t i = 1; i < NavReportList.size(); ++i)
        got << QString::number(NavReportList[i].ReportId) + QLatin1Char(':') + NavReportList[i].Title;
    EXPECT_EQ(got, QStringList({"100:第一", "299:最后"}));
    EXPECT_EQ(AisOpenCount, 0);
}

// ---- mouse --------------------------------------------------------------------------------------

TEST_F(NavPageTest, HoverAndPress)
{
    login("JH=T,TH=T,RP110=T,RP111=T");
    start();
    addReport(110, "进货明细");
    FrmMainFace& p = openPage();
    // Sends a button-less move at 3, 3 straight to the widget, so no real cursor is needed.
    auto move = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    auto blueUnderlined = [](QLabel* l) {
        return l->palette().color(QPalette::WindowText) == QColor(Qt::blue) && l->font().underline();
    };
    move(p.ImgButton[1]);
    // Pointing at the picture highlights its caption; pointing at another puts the earlier caption
    // back to black without underline.
    EXPECT_TRUE(blueUnderlined(p.LblButton[1]));
    move(p.LblButton[2]);
    EXPECT_TRUE(blueUnderlined(p.LblButton[2]));
    EXPECT_FALSE(blueUnderlined(p.LblButton[1]));
    EXPECT_EQ(p.LblButton[1]->palette().color(QPalette::WindowText), QColor(Qt::black));

    // A blank slot shows its icon while it is pointed at.
    QLabel* blank = slotNumbered(111);
    ASSERT_TRUE(blank);
    // The label's navIndex property gives the index of its icon in ImgRep.
    const int blankIndex = blank->property("navIndex").toInt();
    move(blank);
    EXPECT_TRUE(blueUnderlined(blank));
    EXPECT_TRUE(p.ImgRep[blankIndex]->isVisibleTo(&p));
    move(slotNumbered(110));
    EXPECT_FALSE(p.ImgRep[blankIndex]->isVisibleTo(&p));
    EXPECT_FALSE(blueUnderlined(blank));

    // Pressing moves the picture 10 twips in and shrinks it; releasing with the right button
    // puts it back and does nothing for an ordinary function.
    const QRect before = tw(p.ImgButton[1]);
    QTest::mousePress(p.ImgButton[1], Qt::RightButton);
    // Pressed, the picture moves 10 twips right and down and loses 10 twips of width and of
    // height.
    EXPECT_EQ(tw(p.ImgButton[1]), QRect(before.left() + 10, before.top() + 10, before.width() - 10,
                                        before.height() - 10));
    QTest::mouseRelease(p.ImgButton[1], Qt::RightButton);
    EXPECT_EQ(tw(p.ImgButton[1]), before);
}

// ---- in the main window -------------------------------------------------------------------------

TEST_F(NavPageTest, UnloadingClearsNavForm)
{
    FrmMainFace& p = openPage();
    EXPECT_EQ(TheNavForm(), &p);
    p.close();
    // Closing the page clears both G().NavForm and what TheNavForm returns.
    EXPECT_EQ(G().NavForm, nullptr);
    EXPECT_EQ(TheNavForm(), nullptr);
}

TEST_F(NavPageTest, BackgroundPictureFromTheOptions)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    const QString file = path(QStringLiteral("背景.png"));
    ASSERT_TRUE(picture.save(file));
    // The 背景图片 value is padded with two spaces on each side and the picture still loads at its 30
    // × 20 size; a file that does not exist leaves BackPicture null.
    exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = ?"),
         {vb::Variant(QStringLiteral("警戒库存提醒=F\r\n背景图片=  ") + file + QStringLiteral("  \r\n"))});
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(openPage().BackPicture.size(), QSize(30, 20));

    exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = ?"), {vb::Variant(QStringLiteral("背景图片=没有这个文件.png"))});
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_TRUE(openPage().BackPicture.isNull());
}

// ---- in the main window -------------------------------------------------------------------------

namespace {

// The main window with the real page (the other windows stay stand-ins).
class NavPageInMainTest : public ShellTest {
protected:
    // Besides ShellTest's own setup, the program folder is pointed at the temporary folder, a
    // workstation file with a default row is written, the real page is registered and a
    // workstation is added.
    void SetUp() override
    {
        ShellTest::SetUp();
        savedSettings_ = DbSettings();
        DbSettings().ProgramFolder = tmp.path();
        // The workstation file of a new installation: no page settings, the default page.
        ASSERT_EQ(CreateWorkstationFile(path(PosConfigFileName), WorkstationPosRow{}), QString());
        ResetNavReportList();
        registerNavigationPage();
        addWorkstation();
    }
    void TearDown() override
    {
        ResetNavReportList();
        DbSettings() = savedSettings_;
        ShellTest::TearDown();
    }

    FrmMainFace& nav()
    {
        // Returns the page the main window holds now; a missing page is recorded as a failure.
        FrmMainFace* p = TheNavForm();
        EXPECT_TRUE(p);
        return *p;
    }
    QMdiSubWindow* navWindow()
    {
        // Finds the MDI sub-window whose widget is the page, or null when it is not open.
        for (QMdiSubWindow* s : area()->subWindowList())
            if (s->widget() == TheNavForm())
                return s;
        return nullptr;
    }
    QLabel* button(const QString& caption)
    {
        for (std::size_t i = 1; i < nav().LblButton.size(); ++i)
            if (nav().LblButton[i]->text() == caption)
                return nav().LblButton[i];
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }
    QLabel* group(const QString& caption)
    {
        for (QLabel* l : nav().LblMain)
            if (l->text() == caption)
                return l;
        ADD_FAILURE() << "no group " << caption.toStdString();
        return nullptr;
    }

private:
    DatabaseSettings savedSettings_;
};

} // namespace

TEST_F(NavPageInMainTest, OpenAisShowsThePageAndItsButtonsGoThroughTheDispatcher)
{
    login("ALL=T");
    start();
    frmMain& w = openMain();
    ASSERT_TRUE(TheNavForm());
    // The default workstation row gives mode 639.
    EXPECT_EQ(nav().LayoutMode, 639);
    EXPECT_EQ(childCount(), 1);
    QMdiSubWindow* sub = navWindow();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->windowTitle(), "业务导航");
    // Neither maximised nor minimised: at the area's corner, the page's size and a margin.
    EXPECT_EQ(sub->geometry(), QRect(0, 0, Twips(9600 + 200), Twips(7020 + 400)));
    // The page picture stands 50 twips in from the page's left edge.
    EXPECT_EQ(FrmMainFace::TwipsGeometry(nav().PicMain).topLeft(), QPoint(50, 0));

    // The button's click goes through the main window's dispatcher, which opens dlgSet modally, so
    // it is expected before the click.
    expectModal("dlgSet");
    QTest::mouseClick(button(QStringLiteral("大类设置")), Qt::LeftButton);
    ASSERT_FALSE(opened().isEmpty());
    EXPECT_TRUE(opened().last().startsWith("dlgSet ")) << opened().last().toStdString();

    // Maximised: the page stands in the middle of the window, never left of its edge.
    sub->showMaximized();
    QApplication::processEvents();
    // Maximised, the page picture is centred: half of what the page is wider than 9600 twips, and
    // 0 when it is narrower.
    const int expected = std::max(0, (nav().width() - Twips(9600)) / 2);
    EXPECT_EQ(nav().PicMain->x(), expected);

    // Activation shows or hides the toolbar as the window menu's check mark says.
    w.mnuWindow[5]->setChecked(false);
    // The active sub-window is first cleared so that making sub active again is a change QMdiArea
    // reports; with window item 5 unchecked the toolbar is then hidden.
    area()->setActiveSubWindow(nullptr);
    area()->setActiveSubWindow(sub);
    EXPECT_TRUE(w.tbToolBar->isHidden());
}

TEST_F(NavPageInMainTest, TheClosingEntryAsksBeforeTheProgramEnds)
{
    login("XSD=T");
    start();
    openMain();
    Boxes().expect(QStringLiteral("是否确认退出本系统？"), vbNo);
    // Answered No, the page stays and the closing entry is left chosen.
    QTest::mouseClick(group(CloseGroupCaption), Qt::LeftButton);
    EXPECT_TRUE(TheNavForm());
    EXPECT_EQ(nav().LblMain[nav().CurrentGroup]->text(), CloseGroupCaption);

    Boxes().expect(QStringLiteral("是否确认退出本系统？"), vbYes);
    Exits().expectEnd();
    // Another group is chosen first, then the closing entry is clicked again and answered Yes,
    // which ends the program once.
    QTest::mouseClick(group(QStringLiteral("销货管理")), Qt::LeftButton);
    QTest::mouseClick(group(CloseGroupCaption), Qt::LeftButton);
    EXPECT_EQ(Exits().count(), 1);
}

TEST_F(NavPageInMainTest, DeletingAReportRebuildsBothReportMenus)
{
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (410, '方案', '营业日报')"));
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (411, '方案', '营业月报')"));
    login("ALL=T");
    start();
    openMain();
    EXPECT_TRUE(functionMenu().contains("报表中心: 营业日报, 营业月报"));
    // ReportCentreGroup is chosen so that its strip shows both reports.
    QTest::mouseClick(group(ReportCentreGroup), Qt::LeftButton);
    QLabel* slot = nullptr;
    for (std::size_t i = 1; i < nav().LblRep.size(); ++i)
        if (nav().LblRep[i]->text() == u"营业日报")
            slot = nav().LblRep[i];
    ASSERT_TRUE(slot);
    choosePopupItem(QStringLiteral("删除报表"));
    Boxes().expect(QStringLiteral("删除此报表吗？"), vbYes);
    QTest::mouseClick(slot, Qt::RightButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 410"), "0");
    // One deletion from the page updates both the main window's 报表中心 menu and the strip, where
    // 营业月报 moves up to slot 1, and leaves no connection open.
    EXPECT_TRUE(functionMenu().contains("报表中心: 营业月报")) << functionMenu().join(" / ").toStdString();
    EXPECT_EQ(nav().LblRep[1]->text(), "营业月报");
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(NavPageInMainTest, NavigationMenuCreatesTheOnePageAgain)
{
    login("ALL=T");
    start();
    frmMain& w = openMain();
    QPointer<FrmMainFace> first = TheNavForm();
    ASSERT_TRUE(first);
    navWindow()->close();
    // Deferred deletes are run so that the closed page is gone and G().NavForm is cleared before
    // the menu is used.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(G().NavForm);
    w.mnuNavigation->trigger();
    ASSERT_TRUE(TheNavForm());
    EXPECT_NE(TheNavForm(), first.data());
    EXPECT_EQ(childCount(), 1);
    // With the page on show the menu does not add a second one.
    w.mnuNavigation->trigger();   // shown already: no second page
    EXPECT_EQ(childCount(), 1);
}

// After a restore the account set stays closed. The navigation page the menu then shows
// opens nothing that works in an account set: no function button of any group, no report of
// the strip or of the report centre (neither its window nor its menu), while what the menus
// still show opens as before; the period close refuses with its own message. The closed account
// set is not read meanwhile.
TEST_F(NavPageInMainTest, WhileNoAccountSetIsOpenThePageOpensNothingThatNeedsOne)
{
    // The real period close, whatever earlier tests registered; put back afterwards.
    const QString endPeriod = QStringLiteral("dlgEndPeriod");
    // The dlgEndPeriod registration in place is kept; the scope guard puts it back, or removes the
    // real one, however the test ends, also after a failed ASSERT returns early.
    std::optional<WindowClass> saved;
    if (const WindowClass* existing = FindWindowClass(endPeriod))
        saved = *existing;
    RegisterWindow(endPeriod, WindowClass{
        .create = CreateWindow<dlgEndPeriod>,
        .load = {},
        .record = GadgetRecord(EndPeriodParam),
    });
    const auto restore = qScopeGuard([&] {
        if (saved)
            RegisterWindow(endPeriod, *saved);
        else
            UnregisterWindow(endPeriod);
    });
    // One report for a group's strip, 120, and one for the report centre, 400, so that both a
    // strip slot and a centre entry exist.
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (120, '方案', '进货日报'), (400, '方案', '营业日报')"));
    login("ALL=T");
    start();
    frmMain& w = openMain();
    // The restore asks before closing all child windows, then runs dlgDBMan modally; afterwards no
    // child is open and the account set stays closed.
    Boxes().expect(QStringLiteral("在恢复帐套数据前将关闭所有子窗口。\r\n是否继续？"), vbYes);
    expectModal("dlgDBMan");
    w.subGNs(QStringLiteral("恢复"));
    ASSERT_EQ(childCount(), 0);
    opened().clear();

    // The navigation menu shows a new page while no account set is open.
    w.mnuNavigation->trigger();
    ASSERT_TRUE(TheNavForm());
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);

    // A menu that pops up takes its first item, so that a report it would open is seen.
    QStringList popups;
    // The timer callback re-arms itself every 10 ms and keeps itself alive through the shared
    // pointer it captures; clearing *watching makes the next call return without re-arming, which
    // ends the chain. A popup it finds has its first item recorded and chosen with Return.
    auto watching = std::make_shared<bool>(true);
    auto watch = std::make_shared<std::function<void()>>();
    *watch = [&popups, watching, watch] {
        if (!*watching)
            return;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            popups << menu->actions().value(0)->text();
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
        }
        QTimer::singleShot(10, *watch);
    };
    QTimer::singleShot(10, *watch);

    QStringList clicked;
    // Every group but the closing entry is chosen, each button and each report slot gets a left
    // and a right click, and qWait lets the popup watcher run between groups.
    for (std::size_t g = 0; g < nav().LblMain.size(); ++g) {
        if (nav().LblMain[g]->text() == CloseGroupCaption)
            continue;
        QTest::mouseClick(nav().LblMain[g], Qt::LeftButton);
        for (std::size_t i = 1; i < nav().LblButton.size(); ++i) {
            clicked << nav().LblButton[i]->text();
            // The period close answers with its own message, so that message is expected before
            // its click.
            if (clicked.last() == u"期末结帐")
                Boxes().expect(QStringLiteral("没有打开的帐套，不能进行结帐。\r\n"));
            QTest::mouseClick(nav().LblButton[i], Qt::LeftButton);
            QTest::mouseClick(nav().LblButton[i], Qt::RightButton);
        }
        for (std::size_t i = 1; i < nav().LblRep.size(); ++i) {
            QTest::mouseClick(nav().LblRep[i], Qt::LeftButton);
            QTest::mouseClick(nav().LblRep[i], Qt::RightButton);
        }
        QTest::qWait(30);
    }
    *watching = false;
    // More than twenty buttons were clicked, the period close among them, yet nothing opened, no
    // menu popped up, the page is the only child and the connection is still closed.
    EXPECT_GT(clicked.size(), 20) << clicked.join(u' ').toStdString();
    EXPECT_TRUE(clicked.contains(QStringLiteral("期末结帐")));
    // The period close's message comes under the title 本期结帐导向.
    EXPECT_EQ(Boxes().last().title, QStringLiteral("本期结帐导向"));
    EXPECT_EQ(opened(), QStringList{});
    EXPECT_EQ(popups, QStringList{});
    EXPECT_EQ(childCount(), 1);
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);

    // What the menus still show opens as before.
    expectModal("frmAbout");
    // The menu's 关于 still opens the about box.
    w.subGNs(QStringLiteral("关于"));
    EXPECT_EQ(opened(), QStringList{"frmAbout"});
}

#include "frmmainface_test.moc"
