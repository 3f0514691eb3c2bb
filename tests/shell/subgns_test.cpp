// The dispatcher: the name cut, exact names, the records it fills, its own rights tests, the
// restore question, the account-set start, the navigation page, the window commands and the
// manual.
#include "shell_fixture.h"

#include "core/aisfilehold.h"

#include <QFile>
#include <QScopeGuard>

#include <optional>

using namespace testing_support;

namespace {

class DispatcherTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addWorkstation();
        start(2007, 200705);
    }

    // Opens the main window for an operator with `rights` and forgets the navigation page.
    frmMain& ready(const QString& rights = QStringLiteral("ALL=T"))
    {
        login(rights);
        frmMain& w = openMain();
        opened().clear();
        return w;
    }
};

TEST_F(DispatcherTest, NamesAreCutAtTheFirstParenthesisAndComparedExactly)
{
    frmMain& w = ready();
    struct Case {
        const char* name;
        const char* opens;   // the stand-in that opens, or nullptr
    };
    const Case cases[] = {
        {"系统设置(&S)", "dlgOptions"},
        {"系统设置", "dlgOptions"},
        {"关于(&A) ", "frmAbout"},
        {"关于 ", nullptr},                // the trailing space stays without a cut
        {"商　　品", "dlgGoods"},
        {"商  品", nullptr},               // ordinary spaces are another name
        {"系统设置（&S）", nullptr},       // a full-width parenthesis is no cut mark
        {"(系统设置)", nullptr},           // cut to the empty name
        {"没有这个功能", nullptr},
        {"更改登录密码(&C)...", "frmPassWord"},
        {"客　户", "dlgSet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened().clear();
        if (c.opens)
            expectModal(QString::fromUtf8(c.opens));
        w.subGNs(QString::fromUtf8(c.name));
        EXPECT_EQ(opened().size(), c.opens ? 1 : 0);
        if (c.opens && !opened().isEmpty()) {
            EXPECT_TRUE(opened().first().startsWith(QString::fromUtf8(c.opens)));
        }
        EXPECT_TRUE(Boxes().boxes().empty());
    }

    // The caller's variable holds the cut name afterwards.
    QString name = QStringLiteral("备    份(&B)");
    expectModal(QStringLiteral("dlgDBMan"));
    w.subGNs(name);
    EXPECT_EQ(name, QStringLiteral("备    份"));
}

TEST_F(DispatcherTest, EntriesFillTheirRecordsAndLeaveTheOtherElements)
{
    frmMain& w = ready();
    struct Case {
        const char* name;
        const char* expected;   // the stand-in's record as it loaded
    };
    const Case cases[] = {
        {"付款单", "FrmGatherBill Mode=开单 Period=200705 BillName=现金付款单 Group= Num= SerialNum="},
        {"应收帐款单", "FrmGatherBill Mode=开单 Period=200705 BillName=应收帐款单 Group= Num= SerialNum="},
        {"销售退货", "FrmSales Mode=开单 Period=200705 BillName=销售退货单 Group=G Num=N SerialNum=S"},
        {"积分兑换单", "FrmSales Mode=开单 Period=200705 BillName=积分兑换单 Group=G Num=N SerialNum=S"},
        {"会员资料", "dlgSet Kind=MMVIP Result=R Mode=浏览 Col1=C Col2=C Col3=C Col4=C"},
        {"工作端", "dlgSet Kind=Pos Result=R Mode= Col1=C Col2=C Col3=C Col4=C"},
        {"库存查询", "dlgGoods Mode= Kind=Stock Code= StorageNo="},
        {"系统设置", "dlgOptions Mode=M Status=S StartTab="},
        {"选项", "dlgOptions Mode=M Status=S StartTab="},
        {"会员卡设置", "dlgOptions Mode=M Status=S StartTab=3"},
        {"操作员密码", "frmPassWord Mode=修改操作员密码 Heading=[张三]帐户登录密码修改： Extra=E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every element holds something beforehand, so that untouched ones show.
        for (const auto& [cls, elements] : standIns())
            for (const QString& e : elements)
                field(cls, e) = e.left(1);
        opened().clear();
        const QString expected = QString::fromUtf8(c.expected);
        expectModal(expected.section(u' ', 0, 0));
        w.subGNs(QString::fromUtf8(c.name));
        EXPECT_EQ(opened(), QStringList{expected});
    }
}

TEST_F(DispatcherTest, PasswordDialogIsOwnedByTheMainWindow)
{
    frmMain& w = ready();
    expectModal(QStringLiteral("frmPassWord"), [&w](StandInWindow& d) { EXPECT_EQ(d.parentWidget(), &w); });
    w.subGNs(QStringLiteral("更改登录密码"));
}

TEST_F(DispatcherTest, WindowThatWritesErrorIsUnloadedUnseen)
{
    frmMain& w = ready();
    struct Case {
        const char* name;
        const char* cls;
        const char* element;
        const char* status;
        bool shown;
    };
    const Case cases[] = {
        {"系统设置", "dlgOptions", "Status", "ERROR", false},
        {"系统设置", "dlgOptions", "Status", "ERRORS", true},   // an exact test
        {"客　户", "dlgSet", "Result", "CANCELERROR", false},   // a "contains" test
        {"客　户", "dlgSet", "Result", "CANCEL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const QString cls = QString::fromUtf8(c.cls);
        const QString element = QString::fromUtf8(c.element);
        const QString status = QString::fromUtf8(c.status);
        onLoad()[cls] = [element, status](StandInWindow&, std::map<QString, QString>& record) {
            record[element] = status;
        };
        opened().clear();
        if (c.shown)
            expectModal(cls);
        w.subGNs(QString::fromUtf8(c.name));
        EXPECT_EQ(opened().size(), 1);
        EXPECT_EQ(Modals().pending(), 0u);
        EXPECT_TRUE(Boxes().boxes().empty());   // the dispatcher adds no message of its own
        onLoad().clear();
    }

    // A name whose window is not registered does nothing, as an unknown name.
    opened().clear();
    w.subGNs(QStringLiteral("进货退货"));
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(Boxes().boxes().empty());
}

TEST_F(DispatcherTest, DatabaseFunctionsTestTheirRightsFirst)
{
    struct Case {
        const char* rights;
        const char* name;
        const char* refusal;   // nullptr: the dialog opens with the mode
        const char* mode;
    };
    const Case cases[] = {
        {"HF=T,SJYSZ=T", "备    份(&B)", "您无［帐套数据备份］权限！", nullptr},
        {"BF=T", "备份", nullptr, "备份"},
        {"BF=T", "备    份(&B)", nullptr, "备份"},
        {"BF=T", "备 份", nullptr, nullptr},        // one space: no such name
        {"BF=T", "备　　份", nullptr, nullptr},     // full-width spaces: no such name
        {"BF=T,HF=T", "恢　　复", nullptr, nullptr},   // full-width spaces: no such name either
        {"BF=T,HF=T", "连接数据库设置", "您无“连接数据库设置”权限！", nullptr},
        {"SJYSZ=T", "连接数据库设置", nullptr, "连接数据库设置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.rights);
        frmMain& w = ready(QString::fromUtf8(c.rights));
        Boxes().reset();
        if (c.refusal)
            Boxes().expect(QString::fromUtf8(c.refusal));
        if (c.mode)
            expectModal(QStringLiteral("dlgDBMan"));
        w.subGNs(QString::fromUtf8(c.name));
        if (c.refusal) {
            EXPECT_EQ(Boxes().last().icon, vbInformation);
            EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
        }
        EXPECT_EQ(opened(), c.mode ? QStringList{QStringLiteral("dlgDBMan Mode=") + QString::fromUtf8(c.mode)}
                                   : QStringList{});
    }
}

TEST_F(DispatcherTest, RestoreAsksThenClosesTheAccountSetFirst)
{
    frmMain& w = ready(QStringLiteral("ALL=T"));
    w.subGNs(QStringLiteral("报表中心"), QStringLiteral("400"));
    ASSERT_EQ(childCount(), 2);
    EXPECT_TRUE(AisFileHeld());   // the open account set keeps its file
    const QString question = QStringLiteral("在恢复帐套数据前将关闭所有子窗口。\r\n是否继续？");

    // No: nothing is closed, nothing opens.
    opened().clear();
    Boxes().expect(question, vbNo);
    w.subGNs(QStringLiteral("恢    复(&E)"));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("询问"));
    EXPECT_EQ(Boxes().last().icon, vbQuestion);
    EXPECT_EQ(Boxes().last().buttons, vbYesNo);
    EXPECT_EQ(childCount(), 2);
    EXPECT_TRUE(opened().isEmpty());

    // Yes while a child refuses to close: the dialog does not open.
    auto* report = dynamic_cast<StandInWindow*>(area()->subWindowList().last()->widget());
    ASSERT_NE(report, nullptr);
    report->refuseClose = true;
    Boxes().expect(question, vbYes);
    w.subGNs(QStringLiteral("恢复"));
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(visibleButtons().size(), 12);
    EXPECT_TRUE(AisFileHeld());

    // Yes: every child closes, the account set closes, then the dialog in restore mode.
    report->refuseClose = false;
    Boxes().expect(question, vbYes);
    expectModal(QStringLiteral("dlgDBMan"), [this](StandInWindow&) {
        EXPECT_EQ(childCount(), 0);
        EXPECT_EQ(visibleButtons(), QStringList{"退出系统"});
        EXPECT_FALSE(AisFileHeld());   // a restore here is not refused by this workstation
    });
    w.subGNs(QStringLiteral("恢    复"));
    EXPECT_EQ(opened(), QStringList{"dlgDBMan Mode=恢复"});
    EXPECT_EQ(visibleButtons(), QStringList{"退出系统"});   // not reopened afterwards
}

// After a restore no account set is open: only what the menus still show opens, and the
// period close, whose own loading then refuses with its message. Opening an account set again
// opens everything again.
TEST_F(DispatcherTest, WhileNoAccountSetIsOpenOnlyWhatTheMenusShowOpens)
{
    const QString endPeriod = QStringLiteral("dlgEndPeriod");
    std::optional<WindowClass> saved;
    if (const WindowClass* existing = FindWindowClass(endPeriod))
        saved = *existing;
    registerStandIn(endPeriod, {QStringLiteral("Status")});
    const auto restore = qScopeGuard([&] {
        if (saved)
            RegisterWindow(endPeriod, *saved);
        else
            UnregisterWindow(endPeriod);
    });
    frmMain& w = ready(QStringLiteral("ALL=T"));
    Boxes().expect(QStringLiteral("在恢复帐套数据前将关闭所有子窗口。\r\n是否继续？"), vbYes);
    expectModal(QStringLiteral("dlgDBMan"));
    w.subGNs(QStringLiteral("恢复"));
    const struct {
        const char* name;
        const char* opens;   // "" for nothing
    } cases[] = {
        {"大类设置", ""},
        {"销售开单", ""},
        {"报表中心", ""},
        {"备份", ""},
        {"恢复", ""},
        {"帐务数据初始化", ""},
        {"启用帐套", ""},
        {"更改登录密码", ""},
        {"期末结帐", "dlgEndPeriod Status="},
        {"连接数据库设置", "dlgDBMan Mode=连接数据库设置"},
        {"关于", "frmAbout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened().clear();
        const QString opens = QString::fromUtf8(c.opens);
        if (!opens.isEmpty())
            expectModal(opens.section(u' ', 0, 0));
        w.subGNs(QString::fromUtf8(c.name));
        EXPECT_EQ(opened(), opens.isEmpty() ? QStringList{} : QStringList{opens});
        EXPECT_EQ(childCount(), 0);
    }

    ASSERT_TRUE(w.OpenAis(G().AisKindText, G().AisDbName));
    opened().clear();
    expectModal(QStringLiteral("dlgSet"));
    w.subGNs(QStringLiteral("大类设置"));
    EXPECT_EQ(opened().size(), 1);
}

TEST_F(DispatcherTest, ReportCentreOpensChildWindowsByNumber)
{
    frmMain& w = ready();
    const struct {
        const char* para;
        const char* id;
    } cases[] = {{"", "0"}, {"339", "339"}, {"12abc", "12"}, {"abc", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.para);
        opened().clear();
        w.subGNs(QStringLiteral("报表中心"), QString::fromUtf8(c.para));
        EXPECT_EQ(opened(), QStringList{QStringLiteral("FrmReport Mode=BROWSER ReportId=") + QString::fromUtf8(c.id)
                                        + QStringLiteral(" Table1= Table2= ExtraWhere= Special= SpecialArg=")});
    }
    EXPECT_EQ(childCount(), 5);   // several report windows at once, and the navigation page

    // A report window that refuses (CANCEL) is unloaded without reaching the area.
    onLoad()[QStringLiteral("FrmReport")] = [](StandInWindow&, auto& record) { record[QStringLiteral("Mode")] = QStringLiteral("CANCEL"); };
    w.subGNs(QStringLiteral("报表中心"), QStringLiteral("401"));
    EXPECT_EQ(childCount(), 5);
}

TEST_F(DispatcherTest, NavigationPageExistsOnce)
{
    frmMain& w = ready();
    QPointer<QWidget> nav = G().NavForm;
    ASSERT_FALSE(nav.isNull());
    w.subGNs(QStringLiteral("业务导航"));
    w.subGNs(QStringLiteral("业务导航"));
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(G().NavForm.data(), nav.data());
    EXPECT_EQ(childCount(), 1);

    // Minimised: the same page comes back with the focus, no second one.
    QMdiSubWindow* frame = area()->subWindowList().first();
    frame->showMinimized();
    ASSERT_TRUE(frame->isMinimized());
    w.mnuNavigation->trigger();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(childCount(), 1);
    EXPECT_EQ(G().NavForm.data(), nav.data());
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(area()->activeSubWindow(), frame);

    // Closed by the operator: the menu creates a new one.
    area()->subWindowList().first()->close();
    w.mnuNavigation->trigger();
    EXPECT_EQ(opened(), QStringList{"FrmMainFace"});
    EXPECT_EQ(childCount(), 1);
    EXPECT_TRUE(G().NavForm->isVisible());
}

TEST_F(DispatcherTest, StartingTheAccountSetReopensItOnlyAfterOk)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = 0"));
    ASSERT_TRUE(LoadAisSettings());
    frmMain& w = ready();
    ASSERT_FALSE(padShown(1));

    // The wizard starts the account set behind the cache's back, then reports CANCEL:
    // the settings are not reloaded and nothing is reopened.
    auto wizard = [this](const QString& result) {
        return [this, result](StandInWindow&, std::map<QString, QString>& record) {
            exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1"));
            record[QStringLiteral("Status")] = result;
        };
    };
    onLoad()[QStringLiteral("dlgAisBegin")] = wizard(QStringLiteral("CANCEL"));
    expectModal(QStringLiteral("dlgAisBegin"));
    w.subGNs(QStringLiteral("启用帐套"));
    EXPECT_FALSE(GetAisSet(QStringLiteral("FInitFlag")).toBool());
    EXPECT_FALSE(padShown(1));
    EXPECT_EQ(panel(1), QString());

    // OK: reloaded, started, reopened with the period and the function menu.
    onLoad()[QStringLiteral("dlgAisBegin")] = wizard(QStringLiteral("OK"));
    expectModal(QStringLiteral("dlgAisBegin"));
    w.subGNs(QStringLiteral("启用帐套"));
    EXPECT_TRUE(GetAisSet(QStringLiteral("FInitFlag")).toBool());
    EXPECT_EQ(panel(1), QStringLiteral("期间:2007年05期"));
    EXPECT_TRUE(padShown(1));
    EXPECT_TRUE(w.toolButton(QStringLiteral("销售开单"))->isEnabled());
}

TEST_F(DispatcherTest, ToolbarAndStatusBarToggleWithTheirMarks)
{
    frmMain& w = ready();
    w.mnuWindow[5]->trigger();   // 工具条(&O)
    EXPECT_FALSE(w.tbToolBar->isVisible());
    EXPECT_FALSE(w.mnuWindow[5]->isChecked());
    w.subGNs(QStringLiteral("工具条"));
    EXPECT_TRUE(w.tbToolBar->isVisible());
    EXPECT_TRUE(w.mnuWindow[5]->isChecked());

    w.mnuWindow[6]->trigger();   // 状态条(&S)
    EXPECT_FALSE(w.statusBar()->isVisible());
    EXPECT_FALSE(w.mnuWindow[6]->isChecked());

    // The marks are the operator's choice: the program hiding a bar (an active report window
    // hides the toolbar) or showing it leaves them.
    w.tbToolBar->hide();
    w.statusBar()->show();
    EXPECT_TRUE(w.mnuWindow[5]->isChecked());
    EXPECT_FALSE(w.mnuWindow[6]->isChecked());
    // 工具条 goes on from its mark, not from what the program did to the bar
    w.subGNs(QStringLiteral("工具条"));
    EXPECT_FALSE(w.tbToolBar->isVisible());
    EXPECT_FALSE(w.mnuWindow[5]->isChecked());
    w.subGNs(QStringLiteral("工具条"));
    EXPECT_TRUE(w.tbToolBar->isVisible());
    EXPECT_TRUE(w.mnuWindow[5]->isChecked());
    // a minimised window keeps both marks
    w.showMinimized();
    EXPECT_TRUE(w.mnuWindow[5]->isChecked());
    EXPECT_FALSE(w.mnuWindow[6]->isChecked());
}

// Right-clicking the toolbar or the menu bar brings up the window menu's two marks; choosing one
// shows or hides its bar and the mark follows, so the window menu always tells the bars' state.
TEST_F(DispatcherTest, TheBarsContextMenuShowsAndHidesThemWithTheirMarks)
{
    frmMain& w = ready();
    const QString toolbar = QStringLiteral("工具条(&O)");
    const QString statusbar = QStringLiteral("状态条(&S)");
    struct Step {
        QWidget* over;   // right-clicked near its right end, clear of buttons and pads
        QString choice;
        bool toolbarShown;
        bool statusShown;
    };
    const Step steps[] = {
        {w.tbToolBar, toolbar, false, true},
        {w.menuBar(), statusbar, false, false},
        {w.menuBar(), toolbar, true, false},
        {w.tbToolBar, statusbar, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.choice.toStdString() + " over " + s.over->metaObject()->className());
        PopupShown shown;
        chooseContextMenuItem(s.over, QPoint(s.over->width() - 5, s.over->height() / 2), s.choice, &shown);
        EXPECT_EQ(shown.Items, (QStringList{toolbar, statusbar}));
        EXPECT_EQ(w.tbToolBar->isVisible(), s.toolbarShown);
        EXPECT_EQ(w.mnuWindow[5]->isChecked(), s.toolbarShown);
        EXPECT_EQ(w.statusBar()->isVisible(), s.statusShown);
        EXPECT_EQ(w.mnuWindow[6]->isChecked(), s.statusShown);
    }
}

TEST_F(DispatcherTest, WindowCommandsArrangeTheChildWindows)
{
    frmMain& w = ready();
    w.subGNs(QStringLiteral("报表中心"), QStringLiteral("401"));
    const QSize size = area()->viewport()->size();

    w.subGNs(QStringLiteral("横向平铺(&H)"));   // stacked, each the full width
    const auto subs = area()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, size.width(), size.height() / 2));
    EXPECT_EQ(subs[1]->geometry().top(), size.height() / 2);

    w.subGNs(QStringLiteral("纵向平铺"));       // side by side, each the full height
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, size.width() / 2, size.height()));
    EXPECT_EQ(subs[1]->geometry().left(), size.width() / 2);

    w.subGNs(QStringLiteral("层叠"));
    EXPECT_NE(subs[0]->geometry().topLeft(), subs[1]->geometry().topLeft());
}

TEST_F(DispatcherTest, OperatingManual)
{
    frmMain& w = ready();
    DbSettings().ProgramFolder = tmp.path();
    const QString file = tmp.path() + QStringLiteral("/操作手册.doc");
    QStringList openedFiles;
    QString failure;
    SetDocumentOpener([&](const QString& p) {
        openedFiles << p;
        return failure;
    });

    Boxes().expect(QStringLiteral("操作手册文件［") + file + QStringLiteral("］不存在。"));
    w.subGNs(QStringLiteral("操作手册(&C)"));
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
    EXPECT_TRUE(openedFiles.isEmpty());

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    w.subGNs(QStringLiteral("操作手册"));
    EXPECT_EQ(openedFiles, QStringList{file});

    failure = QStringLiteral("没有与之关联的程序。");
    Boxes().expect(failure);
    w.subGNs(QStringLiteral("操作手册"));
    EXPECT_EQ(Boxes().last().icon, 0);
    EXPECT_EQ(Boxes().last().buttons, vbOKOnly);

    SetDocumentOpener({});
    DbSettings().ProgramFolder.clear();
}

} // namespace
