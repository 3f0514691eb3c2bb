// The main window on a fresh account set: caption, status bar, menus and buttons by rights
// and by the account set's state, the workstation check, the reminders, the report menu,
// closing the account set and closing the window.
#include "shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QToolBar>
#include <set>

using namespace testing_support;

namespace {

class MainWindowTest : public ShellTest {};

// With no workstation row and the account set not started, openMain shows one critical message and
// still builds the whole window.
TEST_F(MainWindowTest, NotStartedAccountSetWithoutWorkstationRow)
{
    login(QStringLiteral("ALL=T"));
    // The message is queued before openMain because it is shown while the window opens.
    Boxes().expect(QStringLiteral("本机的POS设置不正确，请重新设定！"));
    frmMain& w = openMain();
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));

    EXPECT_EQ(w.windowTitle(), QStringLiteral("行业管理软件 V7400"));
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(panel(0), QStringLiteral("就绪"));
    EXPECT_EQ(panel(1), QString());
    EXPECT_EQ(panel(2), QStringLiteral("工作端:01"));
    EXPECT_EQ(panel(3), QStringLiteral("操作员:张三"));

    // Not started: no function menu; the purchase and sale buttons are there but disabled.
    EXPECT_FALSE(padShown(1));
    EXPECT_TRUE(padShown(0) && padShown(2) && padShown(3) && padShown(4));
    EXPECT_TRUE(shown(w.mnuNavigation));
    EXPECT_FALSE(w.toolButton(QStringLiteral("进货开单"))->isEnabled());
    EXPECT_FALSE(w.toolButton(QStringLiteral("销售开单"))->isEnabled());
    EXPECT_TRUE(w.toolButton(QStringLiteral("库存查询"))->isEnabled());
    EXPECT_EQ(visibleButtons(), (QStringList{"商　　品", "进货开单", "销售开单", "库存查询", "警戒库存查询", "|",
                                             "客　户", "生日提醒查询", "员　工", "|", "系统设置", "退出系统"}));
    // In this state all eight file-menu items are on show, against three after a start with few
    // rights and three after closing the account set.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(shown(w.mnuFile[i])) << "file item " << i;
    // The navigation page is opened as the one child window.
    EXPECT_EQ(opened(), QStringList{"FrmMainFace"});
    ASSERT_FALSE(G().NavForm.isNull());
    EXPECT_EQ(childCount(), 1);
    EXPECT_EQ(G().StorageNo, QString());   // no row: the warehouse keeps its value
    EXPECT_EQ(AisOpenCount, 0);            // the shell holds no connection of its own
}

// The five rights give three function groups: XSD and RP339 under 销货管理, KCCX under 仓库管理 and HF
// under 系统维护; JJKCTX adds only the 警戒库存查询 button, and the workstation row's S7 becomes the
// warehouse.
TEST_F(MainWindowTest, StartedAccountSetShowsPeriodAndWhatTheRightsAllow)
{
    addWorkstation(QStringLiteral("S7"));
    start(2007, 200705);
    login(QStringLiteral("XSD=T,KCCX=T,JJKCTX=T,HF=T,RP339=T"));
    frmMain& w = openMain();
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(G().StorageNo, QStringLiteral("S7"));
    EXPECT_EQ(panel(1), QStringLiteral("期间:2007年05期"));

    EXPECT_TRUE(padShown(1));
    EXPECT_EQ(functionMenu(), (QStringList{"销货管理: 销售开单, 收银查询", "仓库管理: 库存查询", "系统维护: 恢复"}));
    // Each item carries the right that shows it as its Tag; the report right RP339 is item 1,
    // after XSD at item 0.
    EXPECT_EQ(w.functionItem(0, 1)->property("Tag").toString(), QStringLiteral("RP339"));
    EXPECT_EQ(w.functionItem(0, 0)->property("Tag").toString(), QStringLiteral("XSD"));
    EXPECT_EQ(w.shownGroupCount(), 3);

    EXPECT_EQ(visibleButtons(), (QStringList{"销售开单", "库存查询", "警戒库存查询", "|", "退出系统"}));
    EXPECT_TRUE(w.toolButton(QStringLiteral("销售开单"))->isEnabled());
    // File menu: only restore with its separator, and the connection items' absence.
    const bool expected[] = {false, false, false, true, true, false, false, true};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shown(w.mnuFile[i]), expected[i]) << "file item " << i;
}

// Every toolbar button shows its picture at the toolbar's one size, so that the captions
// stand in one line under them.
TEST_F(MainWindowTest, ToolbarPicturesAllHaveTheOneSize)
{
    addWorkstation();
    start();
    login(QStringLiteral("ALL=T"));
    frmMain& w = openMain();
    const QSize size(48, 48);
    EXPECT_EQ(w.tbToolBar->iconSize(), size);
    std::set<int> heights;
    // Separators are skipped; every other button's icon must fill the full 48 × 48, and its
    // widget's height hint must match all the others, so the set of heights ends with one entry.
    for (QAction* a : w.tbButtons) {
        if (a->isSeparator())
            continue;
        EXPECT_EQ(a->icon().actualSize(size), size) << a->data().toString().toStdString();
        heights.insert(w.tbToolBar->widgetForAction(a)->sizeHint().height());
    }
    EXPECT_EQ(heights.size(), 1u);
}

TEST_F(MainWindowTest, PeriodPanelAlwaysHasTwoDigits)
{
    addWorkstation();
    start(2007, 200712);
    login(QStringLiteral("ALL=T"));
    openMain();
    // The month part of the period comes with two digits whether it is 05, as in the test above,
    // or 12.
    EXPECT_EQ(panel(1), QStringLiteral("期间:2007年12期"));
}

TEST_F(MainWindowTest, OperatorWithoutFunctionsNeverSeesTheFunctionMenu)
{
    addWorkstation();
    start();
    // SRTX=F grants nothing, so the toolbar keeps only the exit button; reopening the account set
    // rebuilds the menus from the same rights and the function menu stays hidden.
    login(QStringLiteral("SRTX=F"));
    frmMain& w = openMain();
    EXPECT_FALSE(padShown(1));
    EXPECT_EQ(visibleButtons(), QStringList{"退出系统"});
    EXPECT_TRUE(w.OpenAis(G().AisKindText, G().AisDbName));
    EXPECT_FALSE(padShown(1));
}

TEST_F(MainWindowTest, ClosingTheAccountSetLeavesOnlyExit)
{
    addWorkstation();
    start();
    login(QStringLiteral("ALL=T"));
    frmMain& w = openMain();
    ASSERT_TRUE(padShown(1));

    // Closing the account set hides pads 1 to 3, leaves file items 5 to 7, closes every child
    // window including the navigation page and closes the connection, yet the status texts stay as
    // they were.
    EXPECT_TRUE(w.CloseAis());
    EXPECT_EQ(visibleButtons(), QStringList{"退出系统"});
    EXPECT_FALSE(padShown(1) || padShown(2) || padShown(3));
    EXPECT_TRUE(padShown(0) && padShown(4));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shown(w.mnuFile[i]), i >= 5) << "file item " << i;
    EXPECT_EQ(childCount(), 0);
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);
    EXPECT_EQ(panel(1), QStringLiteral("期间:2007年05期"));   // texts stay

    // Opening it again brings back exactly what the rights allow.
    EXPECT_TRUE(w.OpenAis(G().AisKindText, G().AisDbName));
    // Twelve entries, separators included, the same count as the not-started list of the first
    // test.
    EXPECT_EQ(visibleButtons().size(), 12);
    EXPECT_TRUE(padShown(1));
    EXPECT_EQ(childCount(), 1);
}

TEST_F(MainWindowTest, ChildThatRefusesToCloseKeepsTheAccountSetOpen)
{
    addWorkstation();
    start();
    login(QStringLiteral("ALL=T"));
    frmMain& w = openMain();
    // The report window set up here refuses to close, so the second child, opened through 报表中心
    // with report 410, keeps CloseAis from finishing.
    onLoad()[QStringLiteral("FrmReport")] = [](StandInWindow& win, auto&) { win.refuseClose = true; };
    w.subGNs(QStringLiteral("报表中心"), QStringLiteral("410"));
    ASSERT_EQ(childCount(), 2);

    // CloseAis returns false and leaves at least one child, the buttons and the function menu as
    // they were.
    EXPECT_FALSE(w.CloseAis());
    EXPECT_GE(childCount(), 1);
    EXPECT_EQ(visibleButtons().size(), 12);   // menus and buttons as they were
    EXPECT_TRUE(padShown(1));

    // OpenAis stops at once and leaves the account-set names alone.
    EXPECT_FALSE(w.OpenAis(QStringLiteral("别的"), QStringLiteral("other.ais")));
    EXPECT_EQ(G().AisDbName, aisName);
}

TEST_F(MainWindowTest, OpenAisWithoutNamesOrDatabase)
{
    addWorkstation();
    login(QStringLiteral("ALL=T"));
    frmMain& w = openMain();

    // An empty name: the account set is closed, the names taken over, no message.
    EXPECT_FALSE(w.OpenAis(QStringLiteral("商业POS帐套"), QStringLiteral("  ")));
    // The blank name is kept exactly as given, spaces included, and the toolbar falls back to the
    // exit button alone.
    EXPECT_EQ(G().AisDbName, QStringLiteral("  "));
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(visibleButtons(), QStringList{"退出系统"});

    // A database that does not open: its error text, no second line.
    Boxes().allowUnexpected();
    // The failing open shows the database's error text followed by CR LF and nothing more, and
    // leaves the connection closed with no open counted.
    EXPECT_FALSE(w.OpenAis(QStringLiteral("商业POS帐套"), QStringLiteral("missing.ais")));
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    EXPECT_TRUE(Boxes().last().text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);
}

// Each case sets the account-set options and the rights, then opens the main window; in these
// cases a reminder opens only when its option is =T and its right is held. The third case shows
// the value is matched case-sensitively, since 生日提醒=t opens nothing, and ALL=T with only 生日提醒 on
// gives the birthday list alone.
TEST_F(MainWindowTest, RemindersRunOnlyWhenSwitchedOnAndAllowed)
{
    struct Case {
        const char* rights;
        const char* paras;
        QStringList expected;
    };
    const QString stock = QStringLiteral("dlgGoods Mode=获取编码 Kind=GET_QTYLOW Code= StorageNo=");
    const QString birthdays = QStringLiteral("dlgSet Kind=生日提醒查询 Result= Mode=浏览 Col1= Col2= Col3= Col4=");
    const Case cases[] = {
        {"JJKCTX=T,SRTX=T", "警戒库存提醒=T\r\n生日提醒=T", {stock, birthdays}},
        {"JJKCTX=T", "警戒库存提醒=T\r\n生日提醒=T", {stock}},
        {"JJKCTX=T,SRTX=T", "生日提醒=t", {}},
        {"JJKCTX=T,SRTX=T", "", {}},
        {"ALL=T", "生日提醒=T", {birthdays}},
    };
    addWorkstation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        SCOPED_TRACE(c.paras);
        start(2007, 200705, QString::fromUtf8(c.paras));
        login(QString::fromUtf8(c.rights));
        opened().clear();
        // Each expected dialog is registered as modal by its class name, the first word of the
        // line, before openMain, because the reminders open while the window opens.
        for (const QString& line : c.expected)
            expectModal(line.section(u' ', 0, 0));
        openMain();
        // The navigation page is dropped from the list so that only the reminders are compared.
        opened().removeAll(QStringLiteral("FrmMainFace"));
        EXPECT_EQ(opened(), c.expected);
    }
}

TEST_F(MainWindowTest, NoRemindersWhileTheAccountSetIsNotStarted)
{
    addWorkstation();
    // The option is written and the settings reloaded without start(), so the stock reminder is
    // switched on while the account set stays not started.
    exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = '警戒库存提醒=T'"));
    ASSERT_TRUE(LoadAisSettings());
    login(QStringLiteral("ALL=T"));
    openMain();
    EXPECT_EQ(opened(), QStringList{"FrmMainFace"});
}

TEST_F(MainWindowTest, ReportMenuFollowsTheReportList)
{
    addWorkstation();
    start();
    // Reports are OUTINI rows with Node 方案, ID the report number and Example the title; rights
    // RP401 to RP403 are held but only two reports exist yet.
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '方案', '日报'), (402, '方案', '月报')"));
    login(QStringLiteral("RP401=T,RP402=T,RP403=T"));
    frmMain& w = openMain();
    EXPECT_EQ(functionMenu(), QStringList{"报表中心: 日报, 月报"});
    EXPECT_EQ(w.functionItem(0, 1)->property("Tag").toString(), QStringLiteral("RP402"));

    // One more report, and a new title.
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '方案', '年报')"));
    exec(QStringLiteral("UPDATE OUTINI SET Example = '日报表' WHERE ID = 401"));
    // Each change reaches the menu by reloading the report list and then calling DefRefresh.
    ASSERT_EQ(LoadReportList(), QString());
    w.DefRefresh();
    EXPECT_EQ(functionMenu(), QStringList{"报表中心: 日报表, 月报, 年报"});

    // One fewer: the removed report's item goes.
    exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = 402"));
    ASSERT_EQ(LoadReportList(), QString());
    w.DefRefresh();
    EXPECT_EQ(functionMenu(), QStringList{"报表中心: 日报表, 年报"});
    EXPECT_EQ(w.functionItem(0, 1)->property("Tag").toString(), QStringLiteral("RP403"));
    // After the rebuild the remaining items are numbered 0 and 1 again, without the gap a single
    // DEL leaves in the SetFunctionMenuItem test.
    EXPECT_EQ(w.functionItemIndexes(0), (std::vector<int>{0, 1}));

    // None left: no item stands for a report any more.
    exec(QStringLiteral("DELETE FROM OUTINI"));
    ASSERT_EQ(LoadReportList(), QString());
    w.DefRefresh();
    EXPECT_EQ(functionMenu(), QStringList{"报表中心: "});
    // With the list empty the group shows no item and OpenReportMenuItem(0, 0) returns false.
    EXPECT_FALSE(w.OpenReportMenuItem(0, 0));
}

TEST_F(MainWindowTest, ReportCentreWithoutReportsIsHiddenAndKeepsItsPlace)
{
    addWorkstation();
    start();
    // RP400 with no report stored leaves 报表中心 hidden, yet it keeps menu index 0 and 期末处理 stays at
    // index 1.
    login(QStringLiteral("RP400=T,QMJZ=T"));
    frmMain& w = openMain();
    EXPECT_EQ(functionMenu(), QStringList{"期末处理: 期末结帐"});
    EXPECT_EQ(w.mnuLook[0]->title(), QStringLiteral("报表中心"));
    EXPECT_EQ(w.mnuLook[1]->title(), QStringLiteral("期末处理"));
}

TEST_F(MainWindowTest, MenuItemsOpenReportsOrPassTheirCaption)
{
    addWorkstation();
    start();
    login(QStringLiteral("ALL=T"));
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (420, '方案', '库存报表')"));
    ASSERT_EQ(LoadReportList(), QString());
    frmMain& w = openMain();
    opened().clear();

    // 销货管理 is group 1 with ALL: 销售开单, 销售退货, 收银查询, 客　户.
    ASSERT_EQ(w.mnuLook[1]->title(), QStringLiteral("销货管理"));
    w.functionItem(1, 2)->trigger();   // 收银查询: report 339
    expectModal(QStringLiteral("FrmSales"));
    w.functionItem(1, 0)->trigger();   // 销售开单: by its caption
    ASSERT_EQ(w.mnuLook[7]->title(), QStringLiteral("报表中心"));
    w.functionItem(7, 0)->trigger();
    // The windows open in trigger order: report 339 in BROWSER mode, the sale window in 开单 mode
    // with the period and bill name 销售单, then report 420 from the report centre.
    EXPECT_EQ(opened(), (QStringList{
                            "FrmReport Mode=BROWSER ReportId=339 Table1= Table2= ExtraWhere= Special= SpecialArg=",
                            "FrmSales Mode=开单 Period=200705 BillName=销售单 Group= Num= SerialNum=",
                            "FrmReport Mode=BROWSER ReportId=420 Table1= Table2= ExtraWhere= Special= SpecialArg=",
                        }));
    EXPECT_EQ(childCount(), 3);   // the navigation page and two reports

    // The toolbar's sale button opens the same window with the same bill name.
    opened().clear();
    // The sale window is opened modally, so it is expected before the trigger and does not add to
    // the child count.
    expectModal(QStringLiteral("FrmSales"));
    w.toolButton(QStringLiteral("销售开单"))->trigger();
    EXPECT_EQ(opened(), QStringList{"FrmSales Mode=开单 Period=200705 BillName=销售单 Group= Num= SerialNum="});
}

TEST_F(MainWindowTest, PositionComesFromTheRegistryAndIsStoredOnExit)
{
    addWorkstation();
    login(QStringLiteral("ALL=T"));
    // Stored values are twips at fifteen to a pixel: MainLeft 1500 gives x = 100; MainTop is not
    // stored and MainWidth is no number, and the expected rectangle takes 1000 and 6500 for them,
    // which round to 67 and 433 pixels.
    ASSERT_TRUE(RegSetString(QStringLiteral("MainLeft"), QStringLiteral("1500")));
    ASSERT_TRUE(RegSetString(QStringLiteral("MainWidth"), QStringLiteral("abc")));   // no number
    frmMain& w = openMain();
    w.showNormal();
    EXPECT_EQ(w.geometry(), QRect(100, 67, 433, 433));   // 1500, 1000, 6500 × 6500 twips

    // Answering No keeps everything open.
    Boxes().expect(QStringLiteral("是否确认退出本系统？"), vbNo);
    // The caption with its &X accelerator is handled like the bare 退出系统 used below; answering No
    // leaves the window, its one child and the exit count as they were.
    w.subGNs(QStringLiteral("退出系统(&X)"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(childCount(), 1);
    EXPECT_EQ(Exits().count(), 0);

    // Yes: the place is stored and the program ends.
    w.setGeometry(40, 50, 600, 400);
    Boxes().expect(QStringLiteral("是否确认退出本系统？"), vbYes);
    Exits().expectEnd();
    w.subGNs(QStringLiteral("退出系统"));
    EXPECT_EQ(Exits().count(), 1);
    // The global MainForm is cleared once the program ends.
    EXPECT_TRUE(G().MainForm.isNull());
    EXPECT_EQ(RegGetString(QStringLiteral("MainLeft"), QString()), QStringLiteral("600"));
    EXPECT_EQ(RegGetString(QStringLiteral("MainTop"), QString()), QStringLiteral("750"));
    EXPECT_EQ(RegGetString(QStringLiteral("MainWidth"), QString()), QStringLiteral("9000"));
    EXPECT_EQ(RegGetString(QStringLiteral("MainHeight"), QString()), QStringLiteral("6000"));
}

TEST_F(MainWindowTest, MinimisedWindowKeepsTheStoredPlace)
{
    addWorkstation();
    login(QStringLiteral("ALL=T"));
    ASSERT_TRUE(RegSetString(QStringLiteral("MainLeft"), QStringLiteral("1234")));
    frmMain& w = openMain();
    // A minimised window stores nothing on closing: MainLeft keeps the 1234 written before and
    // MainTop stays unset.
    w.showMinimized();
    w.setWindowState(Qt::WindowMinimized);
    Boxes().answer(vbYes);
    Exits().expectEnd();
    w.close();
    EXPECT_EQ(RegGetString(QStringLiteral("MainLeft"), QString()), QStringLiteral("1234"));
    EXPECT_EQ(RegGetString(QStringLiteral("MainTop"), QString()), QString());
}

TEST_F(MainWindowTest, SetFunctionMenuItemAddsAndRemovesAboveItemZero)
{
    // The window is only constructed, not opened with openMain, and the items added here are the
    // ones checked.
    login(QString());
    frmMain w;
    // Three items are added to group 2 at indexes 0 to 2.
    w.SetFunctionMenuItem(2, QStringLiteral("甲"), 0, QStringLiteral("A"), QStringLiteral("ADD"));
    w.SetFunctionMenuItem(2, QStringLiteral("乙"), 1, QStringLiteral("B"), QStringLiteral("ADD"));
    w.SetFunctionMenuItem(2, QStringLiteral("丙"), 2, QStringLiteral("C"), QStringLiteral("ADD"));
    EXPECT_EQ(w.functionItemIndexes(2), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(w.mnuLook[2]->actions().size(), 3);
    EXPECT_EQ(w.mnuLook[2]->actions()[2]->text(), QStringLiteral("丙"));

    // Item 0 cannot be removed, the mode is matched case-sensitively so del does nothing, and
    // calls for groups 15 and -1 leave group 2 untouched.
    w.SetFunctionMenuItem(2, QString(), 0, QString(), QStringLiteral("DEL"));   // item 0 stays
    w.SetFunctionMenuItem(2, QString(), 1, QString(), QStringLiteral("del"));   // lower case: nothing
    w.SetFunctionMenuItem(15, QStringLiteral("x"), 1, QString(), QStringLiteral("ADD"));
    w.SetFunctionMenuItem(-1, QStringLiteral("x"), 1, QString(), QStringLiteral("ADD"));
    EXPECT_EQ(w.functionItemIndexes(2), (std::vector<int>{0, 1, 2}));
    // Removing item 1 leaves a gap: the indexes become 0 and 2, not 0 and 1.
    w.SetFunctionMenuItem(2, QString(), 1, QString(), QStringLiteral("DEL"));
    EXPECT_EQ(w.functionItemIndexes(2), (std::vector<int>{0, 2}));
    w.SetFunctionMenuItem(2, QString(), 5, QString(), QStringLiteral("DEL"));   // beyond the last
    EXPECT_EQ(w.functionItemIndexes(2), (std::vector<int>{0, 2}));
    // An existing item is only given its caption, visibility and tag.
    w.SetFunctionMenuItem(2, QStringLiteral("丁"), 2, QStringLiteral("D"), QStringLiteral("ADD"));
    EXPECT_EQ(w.functionItem(2, 2)->text(), QStringLiteral("丁"));
    EXPECT_EQ(w.functionItem(2, 2)->property("Tag").toString(), QStringLiteral("D"));
}

TEST_F(MainWindowTest, StatusBarPanelOneTakesTheStatusText)
{
    addWorkstation();
    login(QStringLiteral("ALL=T"));
    openMain();
    // SetStatusText replaces the 就绪 that panel 0 shows after opening.
    SetStatusText(QStringLiteral("正在保存……"));
    EXPECT_EQ(panel(0), QStringLiteral("正在保存……"));
}

} // namespace
