// The period windows as an operator uses them: the start wizard, the period close, the
// account-set properties and the period picker; and a new home started through the main window.
#include "periods_fixture.h"
#include "shell/shell_fixture.h"

#include "periods/ui/dlgaisbegin.h"
#include "periods/ui/dlgaisinit.h"
#include "periods/ui/periodwindows.h"
#include "periods/ui/dlgaisinfo.h"
#include "periods/ui/dlgendperiod.h"
#include "periods/ui/dlgperiodselect.h"
#include "periods/periodwrites.h"
#include "platform/ui/windowregistry.h"
#include "schema/workstation.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QScrollBar>

using namespace testing_support;

namespace {

// Builds on the goods fixture, makes the period windows openable by class name and fills the
// settings cache that the dialogs read before each case.
class PeriodWindowsTest : public PeriodsTest {
protected:
    void SetUp() override
    {
        PeriodsTest::SetUp();
        // OpenWindow is asked for these windows by their class names, so they must be registered
        // before any case opens one.
        registerPeriodWindows();
        ASSERT_TRUE(LoadAisSettings());
    }

    // Opens `cls` as the dispatcher opens a modal dialog; `drive` runs while it is shown.
    template <class W>
    OpenOutcome openModal(const QString& cls, std::vector<std::pair<QString, QString>> writes,
                          const QString& status, std::function<void(W&)> drive)
    {
        // The drive is queued before opening because the modal dialog blocks inside OpenWindow. An
        // empty drive queues nothing, for cases that expect a refusal before anything is shown.
        if (drive)
            Modals().expect<W>(drive);
        // The writes are field/value pairs given to the window, and status names the field the
        // outcome is judged by. Only the outcome is kept; the window pointer is dropped.
        return OpenWindow(OpenRequest{cls, std::move(writes), status, StatusTest::IsError, ShowAs::Modal}, nullptr)
            .outcome;
    }
};

// The up arrow of a spinner: one step up.
void spinUp(QScrollBar* s) { s->triggerAction(QAbstractSlider::SliderSingleStepSub); }
// Down is SliderSingleStepAdd because the spinner's position runs opposite to the number shown, as
// in spinTo.
void spinDown(QScrollBar* s) { s->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

// ---- dlgAisBegin -------------------------------------------------------------------------------

// The start wizard, the period close and the data-initialisation wizard show their picture at
// the left, drawn to fill its box; the start wizard and the period close stand centred on the
// main window, the initialisation wizard on the screen.
TEST_F(PeriodWindowsTest, WizardsShowTheirPictureAtTheLeft)
{
    enum class Centred { OnMainWindow, OnScreen };
    struct Case {
        const char* cls;
        bool onStartedSet;   // the start wizard opens only on a set not yet started
        Centred centred;
    };
    // The start wizard comes first because started() is never undone. Once the later rows set the
    // account set started, the start wizard would refuse to open.
    const Case cases[] = {
        {"dlgAisBegin", false, Centred::OnMainWindow},
        {"dlgEndPeriod", true, Centred::OnMainWindow},
        {"dlgAisInit", true, Centred::OnScreen},
    };
    // A plain widget at a known place acts as the main window for centring. G().MainForm is
    // cleared at the end so nothing later sees this local widget.
    QWidget main;
    main.setGeometry(60, 40, 900, 620);
    main.show();
    G().MainForm = &main;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        if (c.onStartedSet)
            started(2007, 200705);
        Modals().expect([&](QWidget& w) {
            auto* picture = w.findChild<QLabel*>(QStringLiteral("Image1"));
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(picture->isVisible());
            const QPixmap pixmap = picture->pixmap();
            ASSERT_FALSE(pixmap.isNull());
            // The pixmap must be scaled to the label's contents rectangle exactly, not merely
            // assigned at its own size.
            EXPECT_EQ(pixmap.size(), picture->contentsRect().size());
            // A picture, not an empty box: many colours, none of them covering it all.
            const QImage image = pixmap.toImage();
            QSet<QRgb> colours;
            // Samples every third pixel in both directions. More than 20 distinct colours rules
            // out an empty or flat box.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 20);
            // At the left, clear of everything else shown.
            for (QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Hidden children are skipped. Every visible direct child must miss the picture
                // and lie no further left than its left edge.
                if (other == picture || !other->isVisible())
                    continue;
                EXPECT_FALSE(other->geometry().intersects(picture->geometry())) << other->metaObject()->className();
                EXPECT_LE(picture->geometry().left(), other->geometry().left()) << other->metaObject()->className();
            }

            // The dialog's frame centre must lie within 2 pixels of the centre of the main
            // window's frame or of the dialog screen's available area.
            const QRect over = c.centred == Centred::OnMainWindow ? main.frameGeometry()
                                                                  : w.screen()->availableGeometry();
            const QPoint off = w.frameGeometry().center() - over.center();
            EXPECT_LE(std::abs(off.x()), 2);
            EXPECT_LE(std::abs(off.y()), 2);

            // The cancel button is found by its caption, since the three dialogs are different
            // types. Clicking it ends the modal loop, so OpenWindow returns.
            QPushButton* cancel = nullptr;
            for (QPushButton* b : w.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("取消"))
                    cancel = b;
            ASSERT_NE(cancel, nullptr);
            click(cancel);
        });
        // owned by the main window, as the dispatcher opens them
        EXPECT_EQ(OpenWindow(OpenRequest{c.cls, {{"Status", ""}}, "Status", StatusTest::IsError, ShowAs::Modal}, &main)
                      .outcome,
                  OpenOutcome::Shown);
    }
    G().MainForm = nullptr;
}

TEST_F(PeriodWindowsTest, WizardStartsTheAccountSetWithAFixedCount)
{
    const auto outcome = openModal<dlgAisBegin>("dlgAisBegin", {}, "Status", [](dlgAisBegin& w) {
        // Page 0 opens with Cmd[0] (back) disabled. The count spinner and the second scheme option
        // are also disabled.
        EXPECT_EQ(w.Page(), 0);
        EXPECT_FALSE(w.Cmd[0]->isEnabled());
        // It opens on natural months, this year and this month.
        EXPECT_EQ(w.txtCnt[0]->text(), "12");
        EXPECT_EQ(w.txtCnt[2]->text(), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(w.txtCnt[4]->text(), QDate::currentDate().toString("yyyy-MM-01"));
        EXPECT_FALSE(w.VScroll1[0]->isEnabled());
        EXPECT_FALSE(w.Opt2[1]->isEnabled());

        click(w.Cmd[1]);
        ASSERT_EQ(w.Page(), 1);
        EXPECT_TRUE(w.txtCnt[4]->hasFocus());
        // Opt2[2] selects a fixed count and enables the count spinner; one step up from 12 gives
        // 13.
        click(w.Opt2[2]);
        EXPECT_TRUE(w.VScroll1[0]->isEnabled());
        spinUp(w.VScroll1[0]);
        EXPECT_EQ(w.txtCnt[0]->text(), "13");
        // Setting year 2007 and period 5 rewrites the date box to the first of that month,
        // 2007-05-01.
        spinTo(w.VScroll1[2], 2007);
        spinTo(w.VScroll1[1], 5);
        EXPECT_EQ(w.txtCnt[4]->text(), "2007-05-01");
        // The operator types another date; letters do not go in.
        w.txtCnt[4]->setFocus();
        w.txtCnt[4]->selectAll();
        // The typed text replaces the selection and the letter is dropped, leaving 2007-05-03, a
        // date no spinner position gives.
        typeText(w.txtCnt[4], "2007-05-0x3");
        EXPECT_EQ(w.txtCnt[4]->text(), "2007-05-03");

        // On page 2 the next button becomes the finish button, and going back restores its
        // caption. Two clicks then reach page 2 again and finish, which hides the wizard.
        click(w.Cmd[1]);
        ASSERT_EQ(w.Page(), 2);
        EXPECT_EQ(w.Cmd[1]->text(), "完成(&S)");
        click(w.Cmd[0]);
        EXPECT_EQ(w.Page(), 1);
        EXPECT_EQ(w.Cmd[1]->text(), "下一步(&N)");
        click(w.Cmd[1]);
        click(w.Cmd[1]);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(outcome, OpenOutcome::Shown);
    EXPECT_EQ(AisBeginParam.Status, "OK");
    // The typed date, not the spinners' month, becomes both the year begin date and the current
    // end date. The flag reads back as True.
    EXPECT_EQ(value("SELECT FInitFlag, FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, FPeriodsPerYear, "
                    "FAcctYearBeginDate, FCurrEndDate FROM MMAisSet"),
              "True|2007|200705|2007|200705|13|2007-05-03 00:00:00|2007-05-03 00:00:00");
    // A01 had opening values 1|2 and now holds its current 10|100.5, so the opening columns are
    // refilled from the current ones. S01 does not come back here.
    EXPECT_EQ(rows("SELECT FQty0, FIamt0 FROM Stock ORDER BY FIncode"), QStringList({"10|100.5", "5|25.25"}));
    // The settings cache knows it once the start is in.
    EXPECT_TRUE(GetAisSet("FInitFlag").toBool());
    EXPECT_EQ(GetAisSet("FCurrPeriod").toLong(), 200705);
}

TEST_F(PeriodWindowsTest, WizardSpinnersKeepThePeriodWithinTheScheme)
{
    openModal<dlgAisBegin>("dlgAisBegin", {}, "Status", [](dlgAisBegin& w) {
        click(w.Cmd[1]);
        QScrollBar* count = w.VScroll1[0];
        QScrollBar* period = w.VScroll1[1];
        QScrollBar* year = w.VScroll1[2];

        // Natural months: the period stops at 12.
        spinTo(period, 12);
        // Under natural months, a step up from 12 leaves the period at 12.
        spinUp(period);
        EXPECT_EQ(w.txtCnt[1]->text(), "12");

        // A fixed count of 1 allows period 1 only; lowering the count lowers the period.
        click(w.Opt2[2]);
        // Lowering the count to 1 pulls the period from 12 down to 1 with it.
        spinTo(count, 1);
        EXPECT_EQ(w.txtCnt[0]->text(), "1");
        EXPECT_EQ(w.txtCnt[1]->text(), "1");
        spinUp(period);
        EXPECT_EQ(w.txtCnt[1]->text(), "1");

        // 99 periods, period 99: no calendar month, the date box is left to the operator.
        spinTo(count, 99);
        spinUp(count);
        EXPECT_EQ(w.txtCnt[0]->text(), "99");
        spinTo(period, 99);
        EXPECT_EQ(w.txtCnt[1]->text(), "99");
        EXPECT_EQ(w.txtCnt[4]->text(), "");

        // A count of 24 with period 20, then natural months: 12 and 12.
        spinTo(count, 24);
        spinTo(period, 20);
        click(w.Opt2[0]);
        EXPECT_EQ(w.txtCnt[0]->text(), "12");
        EXPECT_EQ(w.txtCnt[1]->text(), "12");
        EXPECT_FALSE(count->isEnabled());

        // The year stops at 1980 and 2100.
        spinTo(year, 1980);
        spinDown(year);
        EXPECT_EQ(w.txtCnt[2]->text(), "1980");
        spinTo(year, 2100);
        spinUp(year);
        EXPECT_EQ(w.txtCnt[2]->text(), "2100");
        EXPECT_EQ(w.txtCnt[4]->text(), "2100-12-01");
        // Cmd[2] cancels, which leaves the status CANCEL.
        click(w.Cmd[2]);
    });
    EXPECT_EQ(AisBeginParam.Status, "CANCEL");
}

TEST_F(PeriodWindowsTest, WizardKeepsPage1UntilTheStartDateIsADate)
{
    // Taken before opening, so any write made by a refused next step or by cancelling would show
    // up.
    const QStringList before = snapshot();
    openModal<dlgAisBegin>("dlgAisBegin", {}, "Status", [](dlgAisBegin& w) {
        click(w.Cmd[1]);
        const struct {
            const char* typed;
            const char* message;
        } cases[] = {{"   ", "帐套启用起始日期不能为空！"}, {"2007-02-30", "帐套启用起始日期无效！"}};
        // Blank text made of spaces counts as empty. An impossible calendar date is rejected
        // separately. Either one shows an information box and keeps page 1.
        for (const auto& c : cases) {
            w.txtCnt[4]->setText(QString::fromUtf8(c.typed));
            Boxes().expect(QString::fromUtf8(c.message));
            click(w.Cmd[1]);
            EXPECT_EQ(Boxes().last().title, "启用帐套");
            EXPECT_EQ(Boxes().last().icon, vbInformation);
            EXPECT_EQ(w.Page(), 1);
        }
        // A valid date lets the wizard move on to page 2.
        w.txtCnt[4]->setText("2007-02-28");
        click(w.Cmd[1]);
        EXPECT_EQ(w.Page(), 2);
        // 取消 on the last page starts nothing.
        click(w.Cmd[2]);
    });
    EXPECT_EQ(AisBeginParam.Status, "CANCEL");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PeriodWindowsTest, WizardRefusesWithoutTheRightAndOnAStartedAccountSet)
{
    // These rights lack the start right, so the wizard refuses before showing and sets status
    // ERROR.
    G().OperatorRights = "QMJZ=T";
    Boxes().expect("您无“启用帐套”权限！");
    EXPECT_EQ(openModal<dlgAisBegin>("dlgAisBegin", {}, "Status", {}), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, "启用新帐套导向");
    EXPECT_EQ(AisBeginParam.Status, "ERROR");

    // The refusal left in the record does not refuse the next opening.
    G().OperatorRights = "QYZT=T";
    // With the start right, the ERROR left from the refusal does not block the next opening.
    EXPECT_EQ(openModal<dlgAisBegin>("dlgAisBegin", {}, "Status", [](dlgAisBegin& w) { click(w.Cmd[2]); }),
              OpenOutcome::Shown);
    EXPECT_EQ(AisBeginParam.Status, "CANCEL");

    // Once the set is started, the wizard refuses with the already-started message and writes
    // nothing.
    started(2007, 200705);
    const QStringList before = snapshot();
    Boxes().expect("帐套已经启用，不能重复启用！");
    EXPECT_EQ(openModal<dlgAisBegin>("dlgAisBegin", {}, "Status", {}), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, "启用帐套");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PeriodWindowsTest, WizardStartedMeanwhileElsewhereIsRefusedAtTheFinish)
{
    // The flag is changed in the table without reloading the cache, so the wizard still opens. The
    // snapshot is taken after the change, so the change is part of the baseline.
    const QStringList before = [&] {
        exec("UPDATE MMAisSet SET FInitFlag = -1");   // another workstation, behind the cache's back
        return snapshot();
    }();
    openModal<dlgAisBegin>("dlgAisBegin", {}, "Status", [](dlgAisBegin& w) {
        click(w.Cmd[1]);
        click(w.Cmd[1]);
        Boxes().expect("帐套已经启用，不能重复启用！");
        // The finish checks the table again and refuses. The wizard stays open so the operator can
        // still cancel.
        click(w.Cmd[1]);
        EXPECT_TRUE(w.isVisible());
        click(w.Cmd[2]);
    });
    EXPECT_EQ(snapshot(), before);
}

// ---- dlgEndPeriod ------------------------------------------------------------------------------

TEST_F(PeriodWindowsTest, PeriodCloseRefusesBeforeItShows)
{
    started(2007, 200705);
    // Each row breaks one precondition: the close right, the closed-year flag, an empty
    // account-set kind, or a main window that has closed the set.
    const struct {
        const char* rights;
        bool closedYear;
        const char* kind;
        bool aisClosed;   // the main window closed the account set (a restore)
        const char* message;
    } cases[] = {
        {"QYZT=T", false, "商业POS帐套", false, "您无“月末结帐”权限！"},
        {"QMJZ=T", true, "商业POS帐套", false, "本帐套为往年数据，不能进行结帐。"},
        {"QMJZ=T", false, "", false, "没有打开的帐套，不能进行结帐。"},
        {"QMJZ=T", false, "商业POS帐套", true, "没有打开的帐套，不能进行结帐。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        G().OperatorRights = QString::fromUtf8(c.rights);
        G().AisKindText = QString::fromUtf8(c.kind);
        G().AisClosed = c.aisClosed;
        // The flag goes into the table and the cache is reloaded, so the dialog sees it before
        // showing.
        exec("UPDATE MMAisSet SET FClosingFlag = ?", {c.closedYear});
        ASSERT_TRUE(LoadAisSettings());
        Boxes().expect(QString::fromUtf8(c.message) + QStringLiteral("\r\n"));   // the step, then the (empty) description
        EXPECT_EQ(openModal<dlgEndPeriod>("dlgEndPeriod", {{"Status", ""}}, "Status", {}), OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().title, "本期结帐导向");
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(EndPeriodParam.Status, "ERROR");
    }
}

TEST_F(PeriodWindowsTest, PeriodCloseProposesTheNextPeriodAndClosesTheCurrentOne)
{
    // Closing 200712 with 12 periods proposes 2008 period 1, and the period box cannot be edited.
    started(2007, 200712);
    openModal<dlgEndPeriod>("dlgEndPeriod", {{"Status", ""}}, "Status", [](dlgEndPeriod& w) {
        EXPECT_EQ(w.txtCnt[2]->text(), "2008");
        EXPECT_EQ(w.txtCnt[1]->text(), "1");
        EXPECT_TRUE(w.txtCnt[1]->isReadOnly());
        click(w.OKButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(EndPeriodParam.Status, "OK");
    // The current period moves on. ICStorage_Period gains one row for each of the fixture's three
    // warehouse rows, under the closed period.
    EXPECT_EQ(value("SELECT FCurrYear, FCurrPeriod FROM MMAisSet"), "2008|200801");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICStorage_Period WHERE FPeriod = 200712"), "3");
    // New bills take the new period: the cache has been reloaded.
    EXPECT_EQ(GetAisSet("FCurrPeriod").toLong(), 200801);
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(PeriodWindowsTest, PeriodCloseThatFailsStaysOpenAndCancelWritesNothing)
{
    started(2007, 200705);
    // The trigger aborts any update of FCurrPeriod, so the close fails while writing the settings.
    native("CREATE TRIGGER forced BEFORE UPDATE OF FCurrPeriod ON MMAisSet BEGIN SELECT RAISE(ABORT, '强制失败'); END");
    const QStringList before = snapshot();
    openModal<dlgEndPeriod>("dlgEndPeriod", {{"Status", ""}}, "Status", [](dlgEndPeriod& w) {
        EXPECT_EQ(w.txtCnt[2]->text(), "2007");
        EXPECT_EQ(w.txtCnt[1]->text(), "6");
        // Answers the error box that the failed close shows.
        Boxes().answer(vbOK);
        click(w.OKButton);
        // The box text is a fixed message, then CRLF, then SQLite's message carrying the trigger's
        // text.
        EXPECT_TRUE(Boxes().last().text.startsWith("更新帐套设置表失败！\r\n")) << Boxes().last().text.toStdString();
        EXPECT_TRUE(Boxes().last().text.contains("强制失败"));
        EXPECT_EQ(Boxes().last().title, "本期结帐");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(EndPeriodParam.Status, "ERROR");
        click(w.CancelButton);
    });
    // Nothing the failed close wrote remains, the period rows included.
    EXPECT_EQ(snapshot(), before);

    native("DROP TRIGGER forced");
    // Cancelling leaves Status as the request wrote it (empty) and writes nothing.
    openModal<dlgEndPeriod>("dlgEndPeriod", {{"Status", ""}}, "Status", [](dlgEndPeriod& w) { click(w.CancelButton); });
    EXPECT_EQ(EndPeriodParam.Status, "");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PeriodWindowsTest, PeriodClosedMeanwhileElsewhereIsNotClosedAgain)
{
    started(2007, 200705);
    {
        // A second connection closes 200705 on the same file. This workstation's cache still holds
        // 200705.
        db::Connection other;
        ASSERT_TRUE(other.Open(aisFile));
        ASSERT_TRUE(ClosePeriod(other, 200705, 2007, 200706).ok());
    }
    const QStringList before = snapshot();
    openModal<dlgEndPeriod>("dlgEndPeriod", {{"Status", ""}}, "Status", [](dlgEndPeriod& w) {
        EXPECT_EQ(w.txtCnt[1]->text(), "6");   // this workstation still knows 200705
        // OK finds the period already closed, shows the refusal and closes the window.
        Boxes().expect("本期间已经结帐，不能重复结帐！");
        click(w.OKButton);
        EXPECT_EQ(Boxes().last().title, "本期结帐");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(EndPeriodParam.Status, "ERROR");
    EXPECT_EQ(snapshot(), before);
    // After the refusal the cache holds the period the other connection moved to.
    EXPECT_EQ(GetAisSet("FCurrPeriod").toLong(), 200706);
}

// ---- dlgAisInfo --------------------------------------------------------------------------------

TEST_F(PeriodWindowsTest, PropertiesShowTheAccountSetAndItsPeriods)
{
    const struct {
        int count;
        const char* shown;
    } cases[] = {{12, "12"}, {-1, "任意"}};
    for (const auto& c : cases) {
        exec("UPDATE MMAisSet SET FInitFlag = -1, FStartYear = 2007, FStartPeriod = 200701, FCurrYear = 2007, "
             "FCurrPeriod = 200712, FPeriodsPerYear = ?, FDesigner = 'ADMIN'", {c.count});
        ASSERT_TRUE(LoadAisSettings());
        // NotWaited returns at once with the window, so its labels can be read directly.
        const OpenResult r = OpenWindow(OpenRequest{"dlgAisInfo", {{"Status", ""}}, "Status", StatusTest::IsError,
                                                    ShowAs::NotWaited},
                                        nullptr);
        ASSERT_EQ(r.outcome, OpenOutcome::Shown);
        auto* w = qobject_cast<dlgAisInfo*>(r.window.data());
        ASSERT_NE(w, nullptr);
        // The name and file labels are padded with a space on each side.
        EXPECT_EQ(w->lblPrjName->text(), " 商业POS帐套 ");
        EXPECT_EQ(w->lblFileName->text(), " test.ais ");
        EXPECT_EQ(w->lblDesigner->text(), "ADMIN");
        EXPECT_EQ(w->lblPeriodNum->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(w->lblStartYear->text(), "2007年");
        EXPECT_EQ(w->lblStartPeriod->text(), "1期");
        EXPECT_EQ(w->lblCurrPeriod->text(), "12期");
        EXPECT_EQ(w->LabTitle->text(), G().AppTitle);
        EXPECT_EQ(AisInfoParam.Status, "");
        EXPECT_EQ(AisOpenCount, 0);
        click(w->CmdOK);
        EXPECT_FALSE(w->isVisible());   // it deletes itself
    }

    // These rights lack the view right, so the properties refuse and set status ERROR.
    G().OperatorRights = "QYZT=T";
    Boxes().expect("您无查看“帐套属性”权限！");
    EXPECT_EQ(OpenWindow(OpenRequest{"dlgAisInfo", {{"Status", ""}}, "Status", StatusTest::IsError, ShowAs::NotWaited},
                         nullptr)
                  .outcome,
              OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, "帐套属性");
    EXPECT_EQ(AisInfoParam.Status, "ERROR");
    EXPECT_EQ(AisOpenCount, 0);
}

// ---- dlgPeriodSelect ---------------------------------------------------------------------------

TEST_F(PeriodWindowsTest, PeriodPickerReturnsThePeriodAndTheComparison)
{
    // The same span as the PeriodSpan case: start 2006/9, current 2008/4.
    started(2006, 200609);
    exec("UPDATE MMAisSet SET FCurrYear = 2008, FCurrPeriod = 200804");
    ASSERT_TRUE(LoadAisSettings());

    using Drive = std::function<void(dlgPeriodSelect&)>;
    const struct {
        const char* period;
        const char* compare;
        Drive drive;
        const char* result;
        const char* periodOut;
        const char* compareOut;
    } cases[] = {
        // Empty: the current period; confirmed as it stands.
        {"", "等于", [](dlgPeriodSelect& w) {
             EXPECT_EQ(w.txtYear->text(), "2008");
             EXPECT_EQ(w.txtPeriod->text(), "4");
             click(w.CmdOK);
         }, "OK", "200804", "等于"},
        // Each comparison of the list, and one typed, comes back as it stands.
        {"200611", "", [](dlgPeriodSelect& w) {
             // With Compare empty, list item 4 is what comes back.
             w.Cbo1->setCurrentIndex(4);
             click(w.CmdOK);
         }, "OK", "200611", "小于等于"},
        {"200611", "大于", [](dlgPeriodSelect& w) {
             // Typed text comes back as typed, replacing the preset comparison.
             w.Cbo1->setEditText("不等于");
             click(w.CmdOK);
         }, "OK", "200611", "不等于"},
        // From period 11 into the current year, which ends at 4: the lowest period.
        {"200711", "大于等于", [](dlgPeriodSelect& w) {
             // VScroll2 steps the year. Period 11 does not exist in 2008, which ends at 4, so the
             // period falls to the year's lowest, 1. Another step stays at 2008.
             spinUp(w.VScroll2);
             EXPECT_EQ(w.txtYear->text(), "2008");
             EXPECT_EQ(w.txtPeriod->text(), "1");
             spinUp(w.VScroll2);
             EXPECT_EQ(w.txtYear->text(), "2008");
             // Four steps from period 1 give 2, 3, 4 and 4: the current period is the top.
             spinUp(w.VScroll1);
             spinUp(w.VScroll1);
             spinUp(w.VScroll1);
             spinUp(w.VScroll1);
             EXPECT_EQ(w.txtPeriod->text(), "4");
             click(w.CmdOK);
         }, "OK", "200804", "大于等于"},
        // Into the start year with period 3, which starts at 9: the start period; a year where
        // the period exists keeps it.
        {"200703", "小于", [](dlgPeriodSelect& w) {
             // Going down to 2006 turns period 3, below the start period 9, into 9. A step up
             // gives 10, which 2007 keeps.
             spinDown(w.VScroll2);
             EXPECT_EQ(w.txtPeriod->text(), "9");
             spinUp(w.VScroll1);
             spinUp(w.VScroll2);
             EXPECT_EQ(w.txtPeriod->text(), "10");
             click(w.CmdOK);
         }, "OK", "200710", "小于"},
        {"200705", "等于", [](dlgPeriodSelect& w) {
             // Cancelling discards the spinner change, so period and comparison come back exactly
             // as given.
             spinUp(w.VScroll1);
             click(w.CmdCancel);
         }, "CANCEL", "200705", "等于"},
        {"200705", "等于", [](dlgPeriodSelect& w) { pressEsc(w.CmdOK); }, "CANCEL", "200705", "等于"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        const OpenOutcome outcome = openModal<dlgPeriodSelect>(
            "dlgPeriodSelect", {{"Period", c.period}, {"Compare", c.compare}}, "Result", c.drive);
        EXPECT_EQ(outcome, OpenOutcome::Shown);
        EXPECT_EQ(PeriodSelectParam.Result, QString::fromUtf8(c.result));
        EXPECT_EQ(PeriodSelectParam.Period, QString::fromUtf8(c.periodOut));
        EXPECT_EQ(PeriodSelectParam.Compare, QString::fromUtf8(c.compareOut));
    }
}

TEST_F(PeriodWindowsTest, PeriodPickerCannotShowAPeriodOutsideTheAccountSet)
{
    started(2006, 200609);
    exec("UPDATE MMAisSet SET FCurrYear = 2008, FCurrPeriod = 200804");
    ASSERT_TRUE(LoadAisSettings());
    // The rejected periods are: before the start year, before the start period, after the current
    // period, period 13, and period 0. Each is refused with a box titled 期间选择. The Result is ERROR
    // and the Period is left as given.
    for (const char* bad : {"200512", "200608", "200805", "200913", "200700"}) {
        SCOPED_TRACE(bad);
        Boxes().expect("");
        EXPECT_EQ(openModal<dlgPeriodSelect>("dlgPeriodSelect", {{"Period", bad}, {"Compare", "等于"}}, "Result", {}),
                  OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().title, "期间选择");
        EXPECT_EQ(PeriodSelectParam.Result, "ERROR");
        EXPECT_EQ(PeriodSelectParam.Period, QString::fromUtf8(bad));
    }
    // No start at all.
    exec("UPDATE MMAisSet SET FStartYear = Null, FCurrYear = Null");
    ASSERT_TRUE(LoadAisSettings());
    Boxes().expect("");
    EXPECT_EQ(openModal<dlgPeriodSelect>("dlgPeriodSelect", {{"Period", ""}}, "Result", {}), OpenOutcome::Refused);
}

// ---- a new home through the main window --------------------------------------------------------

class NewHomeTest : public ShellTest {
protected:
    // A shell fixture with the period windows registered, a workstation added, and the operator
    // and account set named, so the main window opens this set.
    void SetUp() override
    {
        ShellTest::SetUp();
        registerPeriodWindows();
        addWorkstation();
        G().OperatorName = "ADMIN";
        G().AisDbName = aisName;
    }
};

TEST_F(NewHomeTest, AdministratorStartsTheAccountSetAndReachesTheBusinessFunctions)
{
    // Pad 1 stays hidden while the set is not started.
    login("ALL=T");
    frmMain& w = openMain();
    EXPECT_FALSE(padShown(1));

    // Queued for the wizard that the menu command opens: year 2007, period 5, finish.
    Modals().expect<dlgAisBegin>([](dlgAisBegin& d) {
        click(d.Cmd[1]);
        spinTo(d.VScroll1[2], 2007);
        spinTo(d.VScroll1[1], 5);
        click(d.Cmd[1]);
        click(d.Cmd[1]);
    });
    w.subGNs(QStringLiteral("启用帐套"));
    // Starting shows pad 1 and writes the period into status panel 1.
    EXPECT_TRUE(padShown(1));
    EXPECT_EQ(panel(1), QStringLiteral("期间:2007年05期"));

    // A second start through the menu meets the already-started refusal.
    Boxes().expect("帐套已经启用，不能重复启用！");
    w.subGNs(QStringLiteral("启用帐套"));

    // The first period closed: the status bar shows the next.
    Modals().expect<dlgEndPeriod>([](dlgEndPeriod& d) { click(d.OKButton); });
    w.subGNs(QStringLiteral("期末结帐"));
    EXPECT_EQ(panel(1), QStringLiteral("期间:2007年06期"));
    EXPECT_TRUE(padShown(1));
}

// A started account set rebuilt through 帐务数据初始化: the main window reopens it not started,
// the business pads hidden, and 启用帐套 starts it again.
TEST_F(NewHomeTest, RebuiltAccountSetReopensNotStartedAndStartsAgain)
{
    // The workstation file goes into the temporary folder set as the program folder. That folder
    // is cleared again at the end.
    DbSettings().ProgramFolder = tmp.path();
    ASSERT_EQ(CreateWorkstationFile(path(PosConfigFileName), WorkstationPosRow{"01", aisName, tmp.path()}), QString());
    start(2007, 200705);
    // A sales row in the current period lets the clearing done by the initialisation be checked.
    exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 200705, '销', '1')");
    login("ALL=T");
    frmMain& w = openMain();
    EXPECT_TRUE(padShown(1));

    Modals().expect<dlgAisInit>([](dlgAisInit& d) {
        click(d.Cmd[1]);
        click(d.OptDO[0]);
        click(d.Cmd[1]);
        click(d.Cmd[1]);
        click(d.Cmd[1]);
    });
    w.subGNs(QStringLiteral("帐务数据初始化"));
    EXPECT_EQ(AisInitParam.Status, "OK");
    // The sales table is emptied and the set is marked not started, in both the table and the
    // cache, which hides pad 1 again.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICSales"), "0");
    EXPECT_EQ(value("SELECT FInitFlag FROM MMAisSet"), "False");
    EXPECT_FALSE(GetAisSet("FInitFlag").toBool());
    EXPECT_FALSE(padShown(1));

    // The rebuilt set starts again at 2008/3.
    Modals().expect<dlgAisBegin>([](dlgAisBegin& d) {
        click(d.Cmd[1]);
        spinTo(d.VScroll1[2], 2008);
        spinTo(d.VScroll1[1], 3);
        click(d.Cmd[1]);
        click(d.Cmd[1]);
    });
    w.subGNs(QStringLiteral("启用帐套"));
    EXPECT_EQ(AisBeginParam.Status, "OK");
    EXPECT_EQ(value("SELECT FInitFlag, FStartPeriod, FCurrPeriod FROM MMAisSet"), "True|200803|200803");
    EXPECT_TRUE(padShown(1));
    EXPECT_EQ(panel(1), QStringLiteral("期间:2008年03期"));
    DbSettings().ProgramFolder.clear();
}

} // namespace
