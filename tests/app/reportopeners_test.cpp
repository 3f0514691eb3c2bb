// The report window from the program's start, opened the four ways an operator opens it: the
// function menu's 收银查询, an entry of 报表中心, and a report slot of the navigation page with
// 打开报表 or 设计报表 (the designer confirmed). Each opens the real window as a child of the
// main window on its report, holding a working slot, and Esc gives the slot back.
#include "app/endtoend_fixture.h"
#include "reports/reportstore.h"
#include "reports/ui/dlgctsql.h"
#include "reports/ui/frmreport.h"
#include "shell/ui/frmmainface.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTimer>

using namespace testing_support;

namespace reportopeners_t {

QList<reports::FrmReport*> reportWindows()
{
    QList<reports::FrmReport*> out;
    for (QMdiSubWindow* frame : TheMainForm()->mdiArea->subWindowList())
        if (auto* w = qobject_cast<reports::FrmReport*>(frame->widget()))
            out << w;
    return out;
}

// The enabled menu entry `text` of the main window.
QAction* menuEntry(const QString& text)
{
    for (QAction* a : TheMainForm()->findChildren<QAction*>())
        if (a->text() == text && a->isEnabled() && !a->menu())
            return a;
    return nullptr;
}

// The first entry of the main window's menu titled `title`.
QAction* firstEntryOf(const QString& title)
{
    for (QMenu* menu : TheMainForm()->findChildren<QMenu*>())
        if (menu->title() == title)
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && !a->menu() && a->isEnabled())
                    return a;
    return nullptr;
}

class ReportOpenersTest : public EndToEndTest {};

TEST_F(ReportOpenersTest, EachOpenerShowsTheRealReportWindow)
{
    // a started account set; report 120, the first slot of 销货管理, a copy of 收银查询
    exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FCurrYear = 2026, FCurrPeriod = 202603"));
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example, FWidth, HZField_Name, Symbol, Logic, Order_No, Sum, FGroupRule, "
                        "FSerialNum) SELECT 120, Node, CASE Node WHEN '方案' THEN '销售查询' ELSE Example END, FWidth, "
                        "HZField_Name, Symbol, Logic, Order_No, Sum, FGroupRule, FSerialNum FROM OUTINI WHERE ID = 339"));
    startAsAdmin();
    auto* page = qobject_cast<FrmMainFace*>(G().NavForm.data());
    ASSERT_NE(page, nullptr);
    QLabel* group = nullptr;
    for (QLabel* g : page->LblMain)
        if (g->text() == QStringLiteral("销货管理"))
            group = g;
    ASSERT_NE(group, nullptr);
    QTest::mouseClick(group, Qt::LeftButton);
    QLabel* slot = nullptr;
    for (QLabel* l : page->LblRep)
        if (VbForm::Tag(l) == QStringLiteral("120"))
            slot = l;
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->text().trimmed(), QStringLiteral("销售查询"));
    const qint32 slotReport = 120;
    QAction* centreEntry = firstEntryOf(QStringLiteral("报表中心"));
    ASSERT_NE(centreEntry, nullptr);
    const struct {
        const char* how;
        std::function<void()> open;
        qint32 report;           // 0: the entry's own, checked by the caption
        const char* mode;
    } cases[] = {
        {"收银查询", [] { menuEntry(QStringLiteral("收银查询"))->trigger(); }, 339, "BROWSER"},
        {"报表中心", [centreEntry] { centreEntry->trigger(); }, 0, "BROWSER"},
        {"打开报表", [slot] {
             choosePopupItem(QStringLiteral("打开报表"));
             QTest::mouseClick(slot, Qt::RightButton);
         }, slotReport, "BROWSER"},
        {"设计报表", [slot] {
             Modals().expect<reports::dlgCtSQL>([](reports::dlgCtSQL& d) { click(d.CmdOK); });
             choosePopupItem(QStringLiteral("设计报表"));
             QTest::mouseClick(slot, Qt::RightButton);
         }, slotReport, "SETUP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        const QList<reports::FrmReport*> windows = reportWindows();
        ASSERT_EQ(windows.size(), 1);
        reports::FrmReport* w = windows.first();
        const reports::ReportState& s = w->Engine().State();
        if (c.report)
            EXPECT_EQ(s.SourceReportId, c.report);
        else
            EXPECT_EQ(w->windowTitle(), centreEntry->text());
        EXPECT_EQ(s.Mode, QString::fromUtf8(c.mode));
        EXPECT_EQ(s.WorkReportId, 1001);
        EXPECT_EQ(s.CurrentReportId, s.Mode == u"SETUP" ? 1001 : s.SourceReportId);
        EXPECT_FALSE(s.ReportSql.isEmpty());
        EXPECT_EQ(w->windowTitle(), w->TitleLabel()->text());
        EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("Y"));
        pressEsc(w->Grid());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("N"));
        EXPECT_TRUE(reportWindows().isEmpty());
    }
}

} // namespace reportopeners_t
