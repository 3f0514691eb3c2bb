// The data initialisation wizard as an operator uses it: its pages, the operation, the period
// spinners over the account set's periods, and a clearing run from 完成.
#include "periods_fixture.h"

#include "core/dbconn.h"
#include "periods/aisinit.h"
#include "periods/ui/dlgaisinit.h"
#include "periods/ui/periodwindows.h"
#include "platform/ui/windowregistry.h"
#include "schema/workstation.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace testing_support;

namespace {

// The dialog is opened through the window registry. ProgramFolder points at the temp folder that
// holds the workstation file, and the operator name is set before each test.
class AisInitWindowTest : public PeriodsTest {
protected:
    void SetUp() override
    {
        PeriodsTest::SetUp();
        registerPeriodWindows();
        DbSettings().ProgramFolder = tmp.path();
        ASSERT_EQ(CreateWorkstationFile(path(PosConfigFileName), WorkstationPosRow{"1", aisName, tmp.path()}), QString());
        G().OperatorName = "张三";
    }
    void TearDown() override
    {
        // Clearing the folder keeps later tests from reading this test's temp folder.
        DbSettings().ProgramFolder.clear();
        PeriodsTest::TearDown();
    }

    // The driver is queued before the dialog opens, because the modal dialog runs it while it is
    // shown. Shown means the dialog appeared, and Refused means the rights check stopped it.
    OpenOutcome open(std::function<void(dlgAisInit&)> drive)
    {
        Modals().expect<dlgAisInit>(std::move(drive));
        return OpenWindow(OpenRequest{"dlgAisInit", {{"Status", "增加"}, {"Reopen", ""}}, "Status", StatusTest::IsError,
                                      ShowAs::Modal},
                          nullptr)
            .outcome;
    }
};

// The account set starts at 200604 and is now at 200702, with 12 periods a year. The year spinner
// runs from 2006 to 2007. In 2007 the period runs up to 2, and in 2006 it runs from 4 to 12.
TEST_F(AisInitWindowTest, PeriodSpinnersRunFromTheStartToTheCurrentPeriod)
{
    exec("UPDATE MMAisSet SET FInitFlag = -1, FStartYear = 2006, FStartPeriod = 200604, FCurrYear = 2007, "
         "FCurrPeriod = 200702, FPeriodsPerYear = 12");
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(open([](dlgAisInit& w) {
                  EXPECT_EQ(w.Page(), 0);
                  EXPECT_FALSE(w.Cmd[0]->isEnabled());
                  click(w.Cmd[1]);
                  // no operation chosen
                  Boxes().expect("请选择操作方式？");
                  // On page 1, with no operation picked, the next button shows the expected box
                  // and stays on page 1.
                  click(w.Cmd[1]);
                  EXPECT_EQ(w.Page(), 1);
                  EXPECT_TRUE(w.OptDO[1]->isEnabled());
                  EXPECT_FALSE(w.OptDO[2]->isEnabled());
                  click(w.OptDO[1]);
                  EXPECT_EQ(w.Lab[3]->text(), "说明：清理帐务将删除指定[帐务期间]及其之前帐务期间的全部帐务数据。请谨慎使用！！！");
                  click(w.Cmd[1]);
                  ASSERT_EQ(w.Page(), 2);
                  EXPECT_TRUE(w.Pic2[0]->isVisible());
                  EXPECT_FALSE(w.Pic2[1]->isVisible());
                  EXPECT_EQ(w.txtYear->text(), "2007");
                  EXPECT_EQ(w.txtPeriod->text(), "2");
                  EXPECT_EQ(w.VScroll2->minimum(), 2006);
                  EXPECT_EQ(w.VScroll2->maximum(), 2007);
                  EXPECT_EQ(w.VScroll1->maximum(), 2);
                  // an earlier year offers every period after the start period
                  spinTo(w.VScroll2, 2006);
                  EXPECT_EQ(w.txtPeriod->text(), "4");
                  EXPECT_EQ(w.VScroll1->minimum(), 4);
                  EXPECT_EQ(w.VScroll1->maximum(), 12);
                  // Period 11 is beyond 2007's maximum of 2, so going back to 2007 resets the
                  // period to 1 instead of keeping 11.
                  spinTo(w.VScroll1, 11);
                  EXPECT_EQ(w.txtPeriod->text(), "11");
                  // back in the current year a period above the current one becomes the first
                  spinTo(w.VScroll2, 2007);
                  EXPECT_EQ(w.txtPeriod->text(), "1");
                  // back to the operation: the rebuild shows its own panel, ticks kept
                  click(w.Cmd[0]);
                  click(w.OptDO[0]);
                  click(w.Cmd[1]);
                  EXPECT_TRUE(w.Pic2[1]->isVisible());
                  EXPECT_EQ(w.Lab[5]->text(), "请选择保留[基础资料]：");
                  EXPECT_TRUE(w.ChkJCZL[4]->isChecked());
                  EXPECT_TRUE(w.ChkJCZL[5]->isChecked());
                  EXPECT_FALSE(w.ChkJCZL[0]->isChecked());
                  EXPECT_TRUE(w.ChkJCZL[11]->isVisibleTo(&w));
                  click(w.Cmd[1]);
                  EXPECT_EQ(w.Cmd[1]->text(), "完成(&S)");
                  // On the last page, Cmd[2] cancels, and the dialog reports CANCEL through
                  // AisInitParam.
                  click(w.Cmd[2]);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(AisInitParam.Status, "CANCEL");
}

// FInitFlag is left unset, so the clearing option is disabled. Under series JXC, box 11 is hidden
// and unticked, so a rebuild cannot keep what it stands for.
TEST_F(AisInitWindowTest, AnAccountSetNotStartedOffersOnlyTheRebuildAndSeriesJxcNoCards)
{
    G().SeriesCode = "JXC";
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(open([](dlgAisInit& w) {
                  EXPECT_FALSE(w.OptDO[1]->isEnabled());
                  EXPECT_FALSE(w.OptDO[2]->isEnabled());
                  EXPECT_FALSE(w.ChkJCZL[11]->isVisibleTo(&w));
                  EXPECT_FALSE(w.ChkJCZL[11]->isChecked());
                  pressEsc(w.Cmd[1]);
              }),
              OpenOutcome::Shown);
    // With ZT-INIT=F, opening the dialog shows the rights box and never shows the dialog.
    G().OperatorRights = "ZT-INIT=F";
    Boxes().expect("您无“帐务数据初始化”权限！\r\n");
    EXPECT_EQ(OpenWindow(OpenRequest{"dlgAisInit", {{"Status", "增加"}}, "Status", StatusTest::IsError, ShowAs::Modal}, nullptr)
                  .outcome,
              OpenOutcome::Refused);
}

// The clearing goes up to period 1 while the current period is 3. Unticking Chk2[0] lets
// CAGathering be cleared, as the balance row at the end shows.
TEST_F(AisInitWindowTest, FinishClearsUpToThePeriodAndAFailureCanBeRunAgain)
{
    started(2007, 200701);
    exec("UPDATE MMAisSet SET FCurrPeriod = 200703");
    ASSERT_TRUE(LoadAisSettings());
    exec("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES "
         "(11, 200701, '收', 'A1', 'C1', 100), (1, 200703, '收', 'A9', 'C1', 1)");
    EXPECT_EQ(open([this](dlgAisInit& w) {
                  click(w.Cmd[1]);
                  click(w.OptDO[1]);
                  click(w.Cmd[1]);
                  spinTo(w.VScroll1, 1);
                  EXPECT_EQ(w.txtPeriod->text(), "1");
                  w.Chk2[0]->setChecked(false);
                  click(w.Cmd[1]);
                  // the balance numbered 1 meets a row kept: the run fails whole
                  Boxes().answer(vbOK);
                  click(w.Cmd[1]);
                  EXPECT_TRUE(Boxes().last().text.startsWith("清除数据［CAGathering］失败！\r\n"));
                  EXPECT_EQ(Boxes().last().title, "帐务数据初始化");
                  EXPECT_EQ(AisInitParam.Status, "ERROR");
                  EXPECT_EQ(w.Page(), 3);
                  EXPECT_EQ(rows("SELECT FSerialNum FROM CAGathering ORDER BY FSerialNum"), QStringList({"1", "11"}));
                  // Renumbering the clashing row lets a second click on 完成 run the clearing again
                  // and succeed: C1's balance of 100 is numbered 1, and row 12 of 200703 stays.
                  exec("UPDATE CAGathering SET FSerialNum = 12 WHERE FSerialNum = 1");
                  click(w.Cmd[1]);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(AisInitParam.Status, "OK");
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FAmount FROM CAGathering ORDER BY FSerialNum"),
              QStringList({"1|0|应收|100", "12|200703|收|1"}));
}

} // namespace
