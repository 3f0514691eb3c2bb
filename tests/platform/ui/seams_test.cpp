// Message boxes, input boxes, modal windows and the end of the program: the real Qt
// implementations and the seams that tests use in their place.
#include "common/filealone.h"
#include "common/testing.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

using namespace testing_support;

namespace {

// Runs `fn` on the real box once it is open (the box blocks in its own event loop).
void whenModalOpens(std::function<void(QWidget*)> fn)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [fn, poll] {
        if (QWidget* m = QApplication::activeModalWidget())
            fn(m);
        else
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Takes the seams out for the real boxes, puts them back afterwards.
struct RealBoxes {
    MsgBoxHandler msg = SetMsgBoxHandler({});
    InputBoxHandler input = SetInputBoxHandler({});
    ModalHook modal = SetModalHook({});
    ~RealBoxes()
    {
        SetMsgBoxHandler(msg);
        SetInputBoxHandler(input);
        SetModalHook(modal);
    }
};

} // namespace

TEST(MsgBoxStyle, ButtonsDefaultsAndIcons)
{
    struct Case {
        int style;
        std::vector<VbMsgBoxResult> results;
        VbMsgBoxResult def;
        int icon;
    };
    const Case cases[] = {
        {vbOKOnly, {vbOK}, vbOK, 0},
        {vbOKCancel + vbQuestion, {vbOK, vbCancel}, vbOK, vbQuestion},
        {vbYesNo + vbQuestion + vbDefaultButton2, {vbYes, vbNo}, vbNo, vbQuestion},
        {vbYesNoCancel | vbExclamation | vbDefaultButton3, {vbYes, vbNo, vbCancel}, vbCancel, vbExclamation},
        {vbRetryCancel + vbCritical, {vbRetry, vbCancel}, vbRetry, vbCritical},
        {vbAbortRetryIgnore + vbDefaultButton2, {vbAbort, vbRetry, vbIgnore}, vbRetry, 0},
        {vbOKOnly + vbInformation + vbDefaultButton2, {vbOK}, vbOK, vbInformation},   // no 2nd button
    };
    for (const Case& c : cases) {
        MsgBoxRequest r{"x", c.style, "t"};
        EXPECT_EQ(r.results(), c.results) << "style " << c.style;
        EXPECT_EQ(r.defaultResult(), c.def) << "style " << c.style;
        EXPECT_EQ(r.icon(), c.icon) << "style " << c.style;
    }
}

TEST(BoxRecorder, RecordsEveryBoxAndAnswersInOrder)
{
    Boxes().expect("指定操作员不存在！");
    Boxes().answer(vbNo);
    Boxes().answerInput("0002");
    Boxes().answerInput("");

    EXPECT_EQ(MsgBox("指定操作员不存在！", vbInformation, "密码检验"), vbOK);
    EXPECT_EQ(MsgBox("是否确认退出本系统？", vbYesNo + vbQuestion + vbDefaultButton2), vbNo);
    EXPECT_EQ(InputBox("\r\n请输入新卡号码。", "输入新卡号码", "", 4000, 3000), "0002");
    EXPECT_EQ(InputBox("号码"), "");

    const auto& b = Boxes().boxes();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].title, "密码检验");
    EXPECT_EQ(b[0].icon, vbInformation);
    EXPECT_EQ(b[0].buttons, vbOKOnly);
    EXPECT_EQ(b[1].title, "行业管理软件");   // no title of its own
    EXPECT_EQ(b[1].buttons, vbYesNo);
    EXPECT_EQ(b[1].icon, vbQuestion);
    EXPECT_EQ(b[1].defaultButton, vbDefaultButton2);
    EXPECT_TRUE(b[2].input);
    EXPECT_EQ(b[2].text, "\r\n请输入新卡号码。");
    EXPECT_EQ(b[2].x, 4000);
    EXPECT_EQ(b[2].y, 3000);
    EXPECT_FALSE(b[3].x.has_value());
    EXPECT_EQ(Boxes().pending(), 0u);
}

TEST(BoxRecorder, ReportsWhatTheTestDidNotExpect)
{
    // A box with nothing queued fails with its text and takes its default button.
    VbMsgBoxResult r = vbOK;
    EXPECT_NONFATAL_FAILURE(r = MsgBox("删除吗？", vbYesNo + vbDefaultButton2, "提示"),
                            "unexpected message box \"删除吗？\" titled \"提示\"");
    EXPECT_EQ(r, vbNo);

    // A box whose text differs from the expected one.
    Boxes().expect("最多可保留4位小数。");
    EXPECT_NONFATAL_FAILURE(MsgBox("最多可保留5位小数。"), "expected \"最多可保留4位小数。\"");

    // An answer that the box has no button for.
    Boxes().answer(vbYes);
    EXPECT_NONFATAL_FAILURE(r = MsgBox("已保存。"), "has no button for vbYes");
    EXPECT_EQ(r, vbOK);

    // An InputBox when a MsgBox answer is next, and the other way round.
    Boxes().answer(vbOK);
    EXPECT_NONFATAL_FAILURE(InputBox("号码"), "unexpected input box");
    Boxes().reset();
    Boxes().answerInput("1");
    EXPECT_NONFATAL_FAILURE(MsgBox("x"), "an InputBox answer was queued next");
    Boxes().reset();

    // Answers left over when the test ends.
    Boxes().expect("never shown");
    EXPECT_NONFATAL_FAILURE(checkLeftovers(), "expected message box \"never shown\" was not shown");
    Boxes().reset();

    // The lenient mode only logs.
    Boxes().allowUnexpected();
    EXPECT_EQ(MsgBox("a", vbOKCancel), vbOK);
    EXPECT_EQ(InputBox("b", "", "默认"), "默认");
    EXPECT_EQ(Boxes().texts(), QStringList({"a", "b"}));
}

TEST(RealMsgBox, ShowsChineseButtonsIconAndPlainText)
{
    RealBoxes real;
    QStringList buttons;
    QString text, title, def;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalOpens([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        def = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "否")
                b->click();
    });
    EXPECT_EQ(MsgBox("<b>保存</b>\r\n第二行", vbYesNoCancel + vbQuestion + vbDefaultButton2, "提示"), vbNo);
    EXPECT_THAT(buttons, ::testing::UnorderedElementsAre("是", "否", "取消"));
    EXPECT_EQ(text, "<b>保存</b>\n第二行");
    EXPECT_EQ(title, "提示");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(def, "否");

    // Esc on an OK/Cancel box is Cancel.
    whenModalOpens([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(MsgBox("继续吗？", vbOKCancel + vbExclamation), vbCancel);
}

// A box is wide enough for its whole title whatever its prompt. A window manager draws the
// title in its own font, taken to be bold and at least 11 points (the program's font is 9),
// and keeps room for three buttons as tall as the bar (half again the title's line) at either
// end of it. A box whose text makes it wider than that keeps the width Qt gives it. No box asks
// the window manager for a minimise or maximise button.
TEST(RealBoxes, AreWideEnoughForTheirWholeTitle)
{
    RealBoxes real;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    ASSERT_GT(titleFont.pointSizeF(), 0);
    titleFont.setPointSizeF(std::max(titleFont.pointSizeF(), 11.0));
    const QFontMetrics title(titleFont);
    const int bar = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), title.height() * 3 / 2);
    const QString longText = QStringLiteral("会员卡消费储值余额查询与打印提示信息会员卡消费储值余额查询与打印提示信息");

    // The width Qt gives a box of `text` by itself.
    const auto plainWidth = [](const QString& text) {
        QMessageBox plain;
        plain.setText(text);
        plain.setIcon(QMessageBox::Information);
        plain.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        plain.show();
        QCoreApplication::processEvents();
        return plain.width();
    };
    const struct {
        const char* title;
        QString prompt;
        bool input;
        bool asQtGives;   // its text makes it wider than its title needs
    } cases[] = {
        {"", QStringLiteral("报表导出完成。"), false, false},   // the program's own title
        {"", QStringLiteral("请刷卡！"), false, false},
        {"会员卡消费储值余额查询与打印提示信息", QStringLiteral("是"), false, false},
        {"会员卡消费储值余额查询与打印提示信息", QString(), false, false},
        {"", longText, false, true},
        {"提示", longText, false, true},
        {"请输入会员卡号码以查找指定会员卡的详细信息", QStringLiteral("号码"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString() + " / " + c.title);
        int width = 0;
        QString shownTitle;
        Qt::WindowFlags flags;
        whenModalOpens([&](QWidget* w) {
            width = w->width();
            shownTitle = w->windowTitle();
            flags = w->windowFlags();
            if (auto* dlg = qobject_cast<QDialog*>(w))
                dlg->reject();
        });
        if (c.input)
            InputBox(c.prompt, QString::fromUtf8(c.title));
        else
            MsgBox(c.prompt, vbOKOnly + vbInformation, QString::fromUtf8(c.title));
        EXPECT_EQ(shownTitle, *c.title ? QString::fromUtf8(c.title) : QStringLiteral("行业管理软件"));
        EXPECT_GE(width, title.horizontalAdvance(shownTitle) + 6 * bar);
        if (c.asQtGives) {
            EXPECT_EQ(width, plainWidth(c.prompt));
        }
        // The window manager is told which buttons to draw: the close button only.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
}

TEST(RealInputBox, PlacedInTwipsAndEmptyOnCancel)
{
    RealBoxes real;
    QPoint at;
    whenModalOpens([&](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        at = dlg->pos();
        EXPECT_EQ(dlg->textValue(), "7");
        dlg->setTextValue("0002");
        dlg->accept();
    });
    EXPECT_EQ(InputBox("号码", "输入新卡号码", "7", 1500, 3000), "0002");
    EXPECT_EQ(at, QPoint(100, 200));

    whenModalOpens([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(InputBox("号码", "输入新卡号码", "7"), "");
}

namespace {

// A small dialog: a number box and 确定, which refuses an empty number with a box.
class NumberDialog : public QDialog {
public:
    QLineEdit* edit = new QLineEdit(this);
    QPushButton* ok = new QPushButton(QStringLiteral("确定"), this);
    QString number;

    NumberDialog()
    {
        setWindowTitle(QStringLiteral("号码"));
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(edit);
        lay->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (edit->text().trimmed().isEmpty()) {
                MsgBox(QStringLiteral("请输入号码。"), vbInformation, QStringLiteral("号码"));
                edit->setFocus();
                return;
            }
            number = edit->text();
            accept();
        });
    }
};

} // namespace

TEST(ModalHook, DrivesTheDialogWithKeysAndChecksItsBox)
{
    NumberDialog dlg;
    Boxes().expect("请输入号码。");
    Modals().expect<NumberDialog>([](NumberDialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.isModal());
        d.edit->setFocus();
        pressEnter(&d);                   // Enter presses the default button: empty number
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(focused(&d), d.edit);
        typeText(&d, "12号");
        pressEnter(&d);
    });
    EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
    EXPECT_EQ(dlg.number, "12号");
    EXPECT_EQ(Boxes().last().title, "号码");
    EXPECT_EQ(Modals().shown(), QStringList({"QDialog \"号码\""}));
}

TEST(ModalHook, WindowsTheTestDidNotExpectAreClosedAndReported)
{
    NumberDialog dlg;
    EXPECT_NONFATAL_FAILURE(ShowModal(&dlg), "unexpected modal window QDialog \"号码\"");
    EXPECT_FALSE(dlg.isVisible());

    Modals().expect([](QWidget&) {});
    int r = -1;
    EXPECT_NONFATAL_FAILURE(r = ShowModal(&dlg), "still open after the test's function");
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());

    // Nested: the driven window opens another modal window, driven by the next function.
    NumberDialog inner;
    int innerResult = -1;
    QPushButton* more = new QPushButton("更多", &dlg);
    QObject::connect(more, &QPushButton::clicked, &dlg, [&] { innerResult = ShowModal(&inner); });
    Modals().expect([&](QWidget&) {
        click(more);
        dlg.done(5);
    });
    Modals().expect([](QWidget& w) { static_cast<QDialog&>(w).accept(); });
    EXPECT_EQ(ShowModal(&dlg), 5);
    EXPECT_EQ(innerResult, QDialog::Accepted);
}

TEST(ShowModal, BlocksUntilTheWindowCloses)
{
    RealBoxes real;
    NumberDialog dlg;
    whenModalOpens([&](QWidget* w) {
        EXPECT_EQ(w, &dlg);
        dlg.edit->setText("5");
        dlg.ok->click();
    });
    EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);

    // A window that is not a dialog: modal while shown, 0 when closed.
    auto* plain = new QWidget;
    plain->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(plain);
    whenModalOpens([](QWidget* w) { w->close(); });
    EXPECT_EQ(ShowModal(plain), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(EndProgram, UnderTestIsRecordedAndReturns)
{
    Exits().expectEnd();
    EndProgram();
    EXPECT_EQ(Exits().count(), 1);

    Exits().reset();
    EXPECT_NONFATAL_FAILURE(EndProgram(), "EndProgram() was called");
    Exits().reset();
    Exits().expectEnd();
    EXPECT_NONFATAL_FAILURE(checkLeftovers(), "EndProgram() was expected but not called");
    Exits().reset();
}

namespace {
void sayAtExit() { fputs("atexit ran\n", stderr); }
} // namespace

TEST(EndProgramDeathTest, EndsAtOnceWithoutCloseHandlers)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            SetExitHook({});
            std::atexit(sayAtExit);
            fputs("buffered", stdout);
            EndProgram();
            fputs("after the end\n", stderr);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::Not(::testing::HasSubstr("atexit ran")),
                         ::testing::Not(::testing::HasSubstr("after the end"))));
    // A failed start ends with its own status.
    EXPECT_EXIT(
        {
            SetExitHook({});
            EndProgram(1);
        },
        ::testing::ExitedWithCode(1), "");
}

// The real end closes every database file first, so that each is whole on its own: no log is
// left beside it and a copy of the file alone holds what was written last.
TEST(EndProgramDeathTest, ClosesTheDatabaseFilesFirst)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("day.db"));
    {
        db::Connection c;
        ASSERT_TRUE(c.Create(file));
        ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE T (a LONG)")));
    }
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            SetExitHook({});
            db::Connection c;
            db::Connection reader;
            if (c.Open(file) && c.Execute(QStringLiteral("INSERT INTO T VALUES (42)")) && reader.OpenReadOnly(file))
                EndProgram();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(LogBeside(file), 0);
    EXPECT_EQ(RowsInCopyAlone(file, "SELECT a FROM T"), QStringList{"42"});
}

TEST(DoEvents, RunsPendingEvents)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    DoEvents();
    EXPECT_TRUE(ran);
}
