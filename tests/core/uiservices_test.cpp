// Error boxes, the status line, the exit question, registry texts and wheel paging.
#include "common/testing.h"
#include "core/globals.h"
#include "core/ui/uiservices.h"
#include "platform/db/dberror.h"
#include "platform/device/registry.h"
#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <memory>

using namespace testing_support;

// The box joins the prompt and the description with CRLF, but only when the number is nonzero.
// With number 0 the description is dropped even if given. With no prompt and number 0 no box is
// shown and the result is false.
TEST(ShowErrMsg, ShowsPromptAndDescriptionAsGiven)
{
    struct Case {
        QString prompt;
        qint32 number;
        QString description;
        // nullopt means no box is expected.
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"保存失败", 13, "类型不匹配", QString("保存失败\r\n类型不匹配")},
        {"保存失败", 0, "stale", QString("保存失败")},
        {"", 13, "类型不匹配", QString("类型不匹配")},
        {"", 0, "stale", std::nullopt},
    };
    for (const Case& c : cases) {
        // The recorder is cleared so each case counts only its own boxes.
        Boxes().reset();
        if (c.shown)
            Boxes().expect(*c.shown);
        EXPECT_EQ(ShowErrMsg(c.prompt, c.number, c.description, "提示"), c.shown.has_value());
        if (c.shown) {
            ASSERT_EQ(Boxes().boxes().size(), 1u);
            EXPECT_EQ(Boxes().last().title, "提示");
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            EXPECT_EQ(Boxes().last().buttons, vbOKOnly);
        } else {
            EXPECT_TRUE(Boxes().boxes().empty());
        }
    }

    // A database error: its number decides, its description is shown.
    db::Error e;
    // The database-error overload decides by the error's number. A default error with an empty
    // prompt shows nothing.
    e.Number = db::ErrNo::DuplicateKey;
    e.Category = db::ErrorCategory::DuplicateKey;
    e.Description = "重复的值";
    Boxes().expect("保存失败\r\n重复的值");
    EXPECT_TRUE(ShowErrMsg("保存失败", e, "提示"));
    EXPECT_FALSE(ShowErrMsg("", db::Error(), "提示"));
}

TEST(ConfirmExit, OnlyYesLetsTheProgramEnd)
{
    ResetGlobals();
    Boxes().expect("是否确认退出本系统？", vbNo);
    // The result is true when the operator answers No, that is, when the program must keep
    // running. The question uses the program's title and Yes/No buttons with the first one as
    // default.
    EXPECT_TRUE(ConfirmExit());
    EXPECT_EQ(Boxes().last().title, G().AppTitle);
    EXPECT_EQ(Boxes().last().buttons, vbYesNo);
    EXPECT_EQ(Boxes().last().icon, vbQuestion);
    EXPECT_EQ(Boxes().last().defaultButton, vbDefaultButton1);
    Boxes().expect("是否确认退出本系统？", vbYes);
    EXPECT_FALSE(ConfirmExit());
}

TEST(SetStatusText, WritesPanelOneAndSetsThePointer)
{
    ResetGlobals();
    QWidget window;
    // Before the main window exists only the pointer changes.
    SetStatusText("正在生成报表数据，请稍等...", &window, vbHourglass);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    SetStatusText("就绪", &window, vbDefault);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

    auto main = std::make_unique<QMainWindow>();
    auto* bar = new QStatusBar(main.get());
    // The status bar and its label are built by hand with the object names sbStatusBar and Panel1.
    // Pointing G().MainForm at the window makes the text land in that label.
    bar->setObjectName("sbStatusBar");
    auto* panel1 = new QLabel(bar);
    panel1->setObjectName("Panel1");
    bar->addWidget(panel1);
    main->setStatusBar(bar);
    G().MainForm = main.get();

    SetStatusText("正在生成报表数据，请稍等...", &window, vbHourglass);
    EXPECT_EQ(panel1->text(), "正在生成报表数据，请稍等...");
    SetStatusText("就绪");
    EXPECT_EQ(panel1->text(), "就绪");
    // A call without a window leaves the earlier wait cursor as it was.
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);   // no window given: pointer untouched

    main.reset();
    // After the window is destroyed, the call must do nothing. ResetGlobals then clears the
    // globals for later tests.
    SetStatusText("after", nullptr, vbDefault);   // the main window is gone: nothing happens
    ResetGlobals();
}

namespace {

class RegTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ResetGlobals();
        G().SeriesCode = "HYK";
        // The series code drives the derived values, including RegKeyPath checked below.
        G().UpdateSeriesValues();
        // Registry values go to a folder inside the test's temporary directory.
        device::Registry::SetFolder(path("config"));
    }
    void TearDown() override
    {
        // An empty folder undoes the redirection for later tests.
        device::Registry::SetFolder(QString());
        ResetGlobals();
    }
};

} // namespace

TEST_F(RegTest, TextsUnderTheProgramsKeyAndOthers)
{
    ASSERT_EQ(G().RegKeyPath, "Software\\Quennard\\HYK7400");
    // The second argument is returned when the value is missing.
    EXPECT_EQ(RegGetString("MainLeft", "1000"), "1000");
    ASSERT_TRUE(RegSetString("MainLeft", "中文 1200"));
    EXPECT_EQ(RegGetString("MainLeft", "1000"), "中文 1200");
    // The same value addressed with the defaults spelt out.
    EXPECT_EQ(RegGetString("MainLeft", "", device::RegRoot::LocalMachine), "中文 1200");
    EXPECT_EQ(RegGetString("MainLeft", "", std::nullopt, QString("Software\\Quennard\\HYK7400")), "中文 1200");
    // Another root or sub key is another value.
    EXPECT_EQ(RegGetString("MainLeft", "d", device::RegRoot::CurrentUser), "d");
    ASSERT_TRUE(RegSetString("Path", "x", device::RegRoot::CurrentUser, QString("Software\\Other")));
    EXPECT_EQ(RegGetString("Path", "d", device::RegRoot::CurrentUser, QString("Software\\Other")), "x");
    EXPECT_EQ(RegGetString("Path", "d"), "d");
}

TEST_F(RegTest, MainWindowPlaceFallsBackPerValue)
{
    // With nothing stored, Left and Top fall back to 1000, and Width and Height to 6500.
    EXPECT_EQ(RegGetMainWindowPlace().Left, 1000);
    EXPECT_EQ(RegGetMainWindowPlace().Height, 6500);
    ASSERT_TRUE(RegSetMainWindowPlace({120, 240, 9000, 7000}));
    MainWindowPlace p = RegGetMainWindowPlace();
    EXPECT_EQ(p.Left, 120);
    EXPECT_EQ(p.Top, 240);
    EXPECT_EQ(p.Width, 9000);
    EXPECT_EQ(p.Height, 7000);
    ASSERT_TRUE(RegSetString("MainTop", "abc"));
    ASSERT_TRUE(RegSetString("MainWidth", ""));
    ASSERT_TRUE(RegSetString("MainHeight", "1e300"));
    // Each unreadable value falls back on its own: "abc" gives 1000, while "" and "1e300" give
    // 6500. The good Left of 120 is kept.
    p = RegGetMainWindowPlace();
    EXPECT_EQ(p.Left, 120);
    EXPECT_EQ(p.Top, 1000);
    EXPECT_EQ(p.Width, 6500);
    EXPECT_EQ(p.Height, 6500);
}

namespace {

std::unique_ptr<FlexGrid> tallGrid(bool paging)
{
    auto grid = std::make_unique<FlexGrid>();
    // The grid has 200 rows in a 300×200 widget, so it can scroll.
    grid->SetRows(200);
    grid->resize(300, 200);
    if (paging)
        EnableWheelPaging(grid.get());
    // The grid is shown before the scroll value is set, so the bar has real ranges.
    showActive(grid.get());
    // Starting at 50 leaves room to move both up and down.
    grid->verticalScrollBar()->setValue(50);
    return grid;
}

int wheel(FlexGrid* grid, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF at = grid->viewport()->rect().center();
    // A single vertical wheel event at the viewport centre. 120 is one standard notch, and a
    // negative delta scrolls down.
    QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &e);
    return grid->verticalScrollBar()->value();
}

} // namespace

TEST(WheelPaging, OneNotchPagesOtherWheelEventsAreTheGridsOwn)
{
    auto grid = tallGrid(true);
    const int page = grid->verticalScrollBar()->pageStep();
    // A page larger than 3 makes a paged notch differ from the usual three-line step.
    ASSERT_GT(page, 3);
    EXPECT_EQ(wheel(grid.get(), -120), 50 + page);
    EXPECT_EQ(wheel(grid.get(), 120), 50);

    struct Case {
        int delta;
        Qt::KeyboardModifiers mods;
    };
    // Two notches, a part of a notch, and a notch with Shift or Ctrl are each compared against a
    // grid without paging. Paging must leave all of these untouched.
    const Case others[] = {{-240, Qt::NoModifier}, {-15, Qt::NoModifier}, {-120, Qt::ShiftModifier},
                           {-120, Qt::ControlModifier}, {120, Qt::ControlModifier}};
    for (const Case& c : others) {
        // Fresh grids each time, so both start at 50.
        auto paged = tallGrid(true);
        auto plain = tallGrid(false);
        EXPECT_EQ(wheel(paged.get(), c.delta, c.mods), wheel(plain.get(), c.delta, c.mods))
            << c.delta << " " << int(c.mods);
    }
}
