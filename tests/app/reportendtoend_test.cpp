// A report from the program's start: ADMIN opens 客户资料 from the report centre, previews it
// with the toolbar's 预览 and saves the preview as a PDF file; the preview shows the account
// set's clients under the report's title. A report window opens maximised in the main window,
// hides the main toolbar while it is the active child, and goes whole with 关闭 or Esc.
#include "app/endtoend_fixture.h"
#include "printing/ui/reportpreview.h"
#include "reports/ui/frmreport.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

using namespace testing_support;

namespace reportendtoend_t {

using ReportEndToEndTest = EndToEndTest;

TEST_F(ReportEndToEndTest, AReportPreviewedFromTheStartAndSavedAsPdf)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C01', '王五'), ('C02', '赵六')"));
    startAsAdmin();
    TheMainForm()->subGNs(QStringLiteral("报表中心"), QStringLiteral("302"));
    const auto opened = TheMainForm()->findChildren<reports::FrmReport*>();
    ASSERT_EQ(opened.size(), 1);
    reports::FrmReport* w = opened.front();

    const QString pdf = path(QStringLiteral("客户资料.pdf"));
    QStringList texts;
    Modals().expect<ReportPreview>([&](ReportPreview& p) {
        EXPECT_EQ(p.PageCount(), 1);
        for (const PageMark& m : p.Marks(1))
            texts << m.Text;
        EXPECT_TRUE(p.SaveAsPdf(pdf));
        click(p.cmdClose);
    });
    w->Button(QStringLiteral("预览"))->trigger();
    EXPECT_EQ(texts.value(0), QStringLiteral("客户资料"));
    for (const char* text : {"客户编号", "客户", "C01", "王五", "C02", "赵六"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(PrinterRig::readFile(pdf).startsWith("%PDF"));
    pressEsc(w->Grid());
}

TEST_F(ReportEndToEndTest, AReportWindowOpensMaximisedGivesTheToolbarBackAndClosesWhole)
{
    startAsAdmin();
    frmMain* main = TheMainForm();
    QMdiArea* area = main->mdiArea;
    ASSERT_NE(G().NavForm, nullptr);
    QWidget* nav = G().NavForm;
    const auto frames = [area] {
        QStringList titles;
        for (QMdiSubWindow* s : area->subWindowList())
            titles << (s->widget() ? s->widget()->metaObject()->className() : "(empty)");
        return titles;
    };
    ASSERT_EQ(frames(), QStringList{QStringLiteral("FrmMainFace")});
    EXPECT_TRUE(main->tbToolBar->isVisible());

    for (const char* closeBy : {"关闭", "Esc"}) {
        SCOPED_TRACE(closeBy);
        main->subGNs(QStringLiteral("报表中心"), QStringLiteral("302"));
        const auto opened = main->findChildren<reports::FrmReport*>();
        ASSERT_EQ(opened.size(), 1);
        reports::FrmReport* w = opened.front();
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(frame->size(), area->viewport()->size());
        EXPECT_EQ(area->activeSubWindow(), frame);
        // the active report hides the main toolbar; the operator's mark stays
        EXPECT_FALSE(main->tbToolBar->isVisible());
        EXPECT_TRUE(main->mnuWindow[5]->isChecked());

        // the navigation page shows it again by the mark, the report hides it again
        main->mnuNavigation->trigger();
        EXPECT_EQ(area->activeSubWindow()->widget(), nav);
        EXPECT_TRUE(main->tbToolBar->isVisible());
        EXPECT_TRUE(main->mnuWindow[5]->isChecked());
        area->setActiveSubWindow(frame);
        EXPECT_FALSE(main->tbToolBar->isVisible());
        EXPECT_TRUE(main->mnuWindow[5]->isChecked());

        // the window goes with its frame
        if (QByteArray(closeBy) == "Esc")
            pressEsc(w->Grid());
        else
            w->Button(QStringLiteral("关闭"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frames(), QStringList{QStringLiteral("FrmMainFace")});
        EXPECT_TRUE(main->findChildren<reports::FrmReport*>().isEmpty());
        // the navigation page is active again and shows the toolbar by the mark
        EXPECT_TRUE(main->tbToolBar->isVisible());
    }

    // The operator's choice holds: with 工具条 off the navigation page leaves the toolbar hidden.
    main->mnuWindow[5]->trigger();
    EXPECT_FALSE(main->mnuWindow[5]->isChecked());
    main->subGNs(QStringLiteral("报表中心"), QStringLiteral("302"));
    main->mnuNavigation->trigger();
    EXPECT_FALSE(main->tbToolBar->isVisible());
    EXPECT_FALSE(main->mnuWindow[5]->isChecked());

    // The same through the menu that right-clicking the menu bar brings up: the mark follows the
    // operator's choice whichever child is active, the report only hides the bar for its time.
    const auto chooseToolbar = [main] {
        QMenuBar* bar = main->menuBar();
        chooseContextMenuItem(bar, QPoint(bar->width() - 5, bar->height() / 2), QStringLiteral("工具条(&O)"));
    };
    QMdiSubWindow* report = area->subWindowList().back();
    ASSERT_TRUE(qobject_cast<reports::FrmReport*>(report->widget()));
    chooseToolbar();
    EXPECT_TRUE(main->tbToolBar->isVisible());
    EXPECT_TRUE(main->mnuWindow[5]->isChecked());
    area->setActiveSubWindow(report);
    EXPECT_FALSE(main->tbToolBar->isVisible());
    EXPECT_TRUE(main->mnuWindow[5]->isChecked());
    // unticked while the report is active: the navigation page leaves the bar hidden
    chooseToolbar();
    EXPECT_FALSE(main->mnuWindow[5]->isChecked());
    EXPECT_FALSE(main->tbToolBar->isVisible());
    main->mnuNavigation->trigger();
    EXPECT_FALSE(main->tbToolBar->isVisible());
    EXPECT_FALSE(main->mnuWindow[5]->isChecked());
    // ticked again, the navigation page has it back once the report has had its turn
    chooseToolbar();
    area->setActiveSubWindow(report);
    EXPECT_FALSE(main->tbToolBar->isVisible());
    main->mnuNavigation->trigger();
    EXPECT_TRUE(main->tbToolBar->isVisible());
    EXPECT_TRUE(main->mnuWindow[5]->isChecked());
}

} // namespace reportendtoend_t
