// The form framework on a small window: text boxes, a list and buttons linked by control
// codes, a validator that refuses "错", key preview of function keys, Esc and keypad "+".
#include "common/testing.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/vbform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>

using namespace testing_support;

namespace {

// Codes: txtField 0-99, lst 100-199, cmd 200-299.
//   txtField(0)  0  → 1,   −1
//   txtField(1)  1  → 3,    0
//   txtField(2)  2  on a hidden panel: → 100, 1
//   txtField(3)  3  hidden:            → 4,   1
//   txtField(4)  4  disabled:          → 100, 3
//   lst(0)     100  → 200,  4
//   cmd(0)     200  "确定" → 0, 100
//   cmd(1)     201  "取消" (Esc) → 0, 0
class TestWindow : public QDialog {
public:
    VbForm form{this};
    std::vector<QLineEdit*> txtField;
    std::vector<QListWidget*> lst;
    std::vector<QPushButton*> cmd;
    QWidget* panel = new QWidget(this);
    QPlainTextEdit* note = nullptr;       // added by the test that needs it
    QStringList log;   // what the window saw: preview keys, button presses

    TestWindow()
    {
        setWindowTitle(QStringLiteral("测试"));
        resize(400, 300);
        panel->setGeometry(200, 0, 150, 40);
        for (int i = 0; i < 5; ++i) {
            auto* e = new QLineEdit(i == 2 ? panel : static_cast<QWidget*>(this));
            e->setGeometry(i == 2 ? 0 : 10, i == 2 ? 5 : 10 + 30 * i, 120, 24);
            txtField.push_back(e);
        }
        txtField[3]->hide();
        txtField[4]->setEnabled(false);
        panel->hide();
        lst.push_back(new QListWidget(this));
        lst[0]->setGeometry(150, 60, 100, 80);
        lst[0]->addItems({"现金", "储值卡", "支票"});
        cmd.push_back(new QPushButton(QStringLiteral("确定"), this));
        cmd.push_back(new QPushButton(QStringLiteral("取消"), this));
        cmd[0]->setGeometry(10, 200, 80, 30);
        cmd[1]->setGeometry(100, 200, 80, 30);
        for (QPushButton* b : cmd) {
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, b] { log << b->text(); });
        }

        form.addArray("txtField", 0, txtField);
        form.addArray("lst", 100, lst);
        form.addArray("cmd", 200, cmd);
        form.setChain({{0, 1, -1}, {1, 3, 0}, {2, 100, 1}, {3, 4, 1}, {4, 100, 3},
                       {100, 200, 4}, {200, 0, 100}, {201, 0, 0}});
        form.setCancelButton(cmd[1]);
        form.setValidator([this](QWidget* c, VbForm::Leave) { return validate(c); });
        form.setKeyPreview([this](QKeyEvent* e) {
            if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) {
                log << QStringLiteral("F%1").arg(e->key() - Qt::Key_F1 + 1);
                return VbForm::Key::Used;
            }
            if (VbForm::isKeypadPlus(e)) {
                log << QStringLiteral("keypad+");
                return VbForm::Key::Used;
            }
            if (note && focusWidget() == note && e->key() == Qt::Key_Return)
                return VbForm::Key::ToControl;   // Enter makes a new line in the note
            return VbForm::Key::Default;
        });
    }

    // The usual shape of a window's check: only txtField(1) has a rule.
    bool validate(QWidget* c)
    {
        bool ok = true;
        if (c == txtField[1] && txtField[1]->text() == QStringLiteral("错")) {
            MsgBox(QStringLiteral("输入错误。"), vbInformation, windowTitle());
            ok = false;
        }
        form.ResetDataChanged();
        if (!ok)
            VbForm::SetDataChanged(c, true);
        return ok;
    }
};

class VbFormTest : public ::testing::Test {
protected:
    TestWindow w;
    void SetUp() override
    {
        showActive(&w);
        w.txtField[0]->setFocus();
        w.form.ResetDataChanged();
    }
    QWidget* focus() { return focused(&w); }
};

} // namespace

TEST_F(VbFormTest, CodesAddressTheArrays)
{
    EXPECT_EQ(w.form.control(1), w.txtField[1]);
    EXPECT_EQ(w.form.control(100), w.lst[0]);
    EXPECT_EQ(w.form.control(201), w.cmd[1]);
    EXPECT_EQ(w.form.control(5), nullptr);      // past the end of txtField
    EXPECT_EQ(w.form.control(-1), nullptr);
    EXPECT_EQ(w.form.control(350), nullptr);    // no such kind
    EXPECT_EQ(w.form.codeOf(w.cmd[1]), 201);
    EXPECT_EQ(w.form.arrayOf(w.lst[0]), "lst");
    EXPECT_EQ(w.form.indexOf(w.txtField[4]), 4);
    EXPECT_EQ(w.form.codeOf(w.panel), -1);
}

TEST_F(VbFormTest, EnterDownAndUpFollowTheChainPastHiddenAndDisabledControls)
{
    VbForm::SetKeptKeys(w.lst[0], VbForm::OwnKeys::None);   // this list moves the chain with the arrows
    struct Step {
        int key;
        QWidget* to;
    };
    const Step steps[] = {
        {Qt::Key_Return, w.txtField[1]},
        {Qt::Key_Return, w.lst[0]},      // 3 hidden, 4 disabled
        {Qt::Key_Down, w.cmd[0]},
        {Qt::Key_Up, w.lst[0]},
        {Qt::Key_Up, w.txtField[1]},     // back over 4 and 3
        {Qt::Key_Up, w.txtField[0]},
        {Qt::Key_Up, w.txtField[0]},     // −1: the focus stays
        {Qt::Key_Down, w.txtField[1]},
        {Qt::Key_Enter, w.lst[0]},       // the keypad's Enter too
    };
    for (const Step& s : steps) {
        QWidget* from = focus();
        pressKey(&w, s.key, s.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(focus(), s.to) << "key " << s.key << " from " << w.form.codeOf(from);
    }
    EXPECT_TRUE(w.log.isEmpty());
    EXPECT_TRUE(Boxes().boxes().empty());

    // Enter on a focused button presses it and the focus stays.
    w.cmd[0]->setFocus();
    pressEnter(&w);
    EXPECT_EQ(w.log, QStringList({"确定"}));
    EXPECT_EQ(focus(), w.cmd[0]);

    // A check box is not pressed by Enter: it moves on.
    auto* chk = new QCheckBox(QStringLiteral("现金"), &w);
    chk->setGeometry(260, 100, 80, 24);
    chk->show();
    w.form.setLinks(chk, 0, 1);
    chk->setFocus();
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[0]);
    EXPECT_FALSE(chk->isChecked());

    // A control on a panel that is not shown is passed over too.
    w.form.setLinks(w.txtField[0], 2, -1);
    w.txtField[0]->setFocus();
    pressEnter(&w);
    EXPECT_EQ(focus(), w.lst[0]);
    w.panel->show();
    w.txtField[0]->setFocus();
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[2]);
}

TEST_F(VbFormTest, ModifiedChainKeysStayWithTheControl)
{
    w.txtField[0]->setText("12");
    for (auto mods : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        pressKey(&w, Qt::Key_Return, mods);
        pressKey(&w, Qt::Key_Down, mods);
        EXPECT_EQ(focus(), w.txtField[0]) << int(mods);
    }
    // A widget outside the chain keeps its own Up and Down.
    auto* other = new QListWidget(&w);
    other->addItems({"a", "b"});
    other->setGeometry(260, 160, 100, 60);
    other->show();
    other->setCurrentRow(0);
    other->setFocus();
    pressDown(&w);
    EXPECT_EQ(focus(), other);
    EXPECT_EQ(other->currentRow(), 1);
}

TEST_F(VbFormTest, ListsInTheChainKeepUpAndDownButEnterMovesOn)
{
    w.lst[0]->setFocus();
    w.lst[0]->setCurrentRow(0);
    pressDown(&w);
    pressDown(&w);
    EXPECT_EQ(focus(), w.lst[0]);
    EXPECT_EQ(w.lst[0]->currentRow(), 2);
    pressUp(&w);
    EXPECT_EQ(focus(), w.lst[0]);
    EXPECT_EQ(w.lst[0]->currentRow(), 1);
    pressEnter(&w);
    EXPECT_EQ(focus(), w.cmd[0]);

    // A control that keeps Enter too: the chain leaves it alone; the default button is not
    // pressed either.
    QPushButton def(QStringLiteral("默认"), &w);
    w.form.setDefaultButton(&def);
    int pressed = 0;
    QObject::connect(&def, &QPushButton::clicked, [&] { ++pressed; });
    VbForm::SetKeptKeys(w.txtField[0], VbForm::OwnKeys::ArrowsAndEnter);
    w.txtField[0]->setFocus();
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Down), int(Qt::Key_Up)})
        pressKey(&w, key);
    EXPECT_EQ(focus(), w.txtField[0]);
    EXPECT_EQ(pressed, 0);
    w.form.setDefaultButton(nullptr);
}

TEST_F(VbFormTest, WalkEndsOnUnknownKindsMissingMembersAndEndlessLoops)
{
    // An unknown kind of control: the plain message, the focus stays.
    w.form.setLinks(w.txtField[0], 550, -1);
    Boxes().expect("不存在该控件种类!");
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[0]);
    EXPECT_EQ(Boxes().last().icon, 0);
    EXPECT_EQ(Boxes().last().buttons, vbOKOnly);
    EXPECT_EQ(Boxes().last().title, "行业管理软件");

    // A code past the end of its array ends the walk without a word.
    w.form.setLinks(w.txtField[0], 50, -1);
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[0]);

    // Two controls that cannot take the focus, pointing at each other: 100 steps, then stop.
    w.form.setLinks(w.txtField[3], 4, 4);
    w.form.setLinks(w.txtField[4], 3, 3);
    w.form.setLinks(w.txtField[0], 3, -1);
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[0]);
    EXPECT_EQ(Boxes().boxes().size(), 1u);
}

TEST_F(VbFormTest, ChainSelectsTheTrimmedTextOfATextBox)
{
    w.txtField[1]->setText("12  ");
    pressEnter(&w);
    ASSERT_EQ(focus(), w.txtField[1]);
    EXPECT_EQ(w.txtField[1]->selectedText(), "12");
    EXPECT_EQ(w.txtField[1]->selectionStart(), 0);
}

// A tick box whose click puts the focus into a box and then rewrites the box's text, as a
// payment kind fills its amount and recalculates: the rewritten text is still selected, so the
// digits typed replace it. Once the operator has typed or clicked in the box, what the program
// writes there is no longer selected.
TEST_F(VbFormTest, TheTextSelectedByTheChainOutlastsTheProgramsRewrites)
{
    auto* tick = new QCheckBox(QStringLiteral("储值卡"), &w);
    tick->setGeometry(150, 10, 80, 24);
    tick->show();
    QObject::connect(tick, &QCheckBox::clicked, &w, [&] {
        w.txtField[1]->setText(QStringLiteral("0.00 "));
        w.form.SetFocusByCode(1);
        w.txtField[1]->setText(QStringLiteral("0.00 "));   // the same text again
        w.txtField[0]->setText(QStringLiteral("x"));       // another box
    });
    QLineEdit* box = w.txtField[1];
    for (const bool bySpace : {false, true}) {
        SCOPED_TRACE(bySpace ? "Space" : "click");
        if (bySpace) {
            tick->setFocus(Qt::TabFocusReason);
            pressKey(&w, Qt::Key_Space);
        } else {
            click(tick);
        }
        ASSERT_EQ(focus(), box);
        EXPECT_EQ(box->selectionStart(), 0);
        EXPECT_EQ(box->selectedText(), QStringLiteral("0.00"));
        box->setText(QStringLiteral("12.00"));   // a recalculation that changes it
        EXPECT_EQ(box->selectedText(), QStringLiteral("12.00"));
        typeText(&w, QStringLiteral("35"));
        EXPECT_EQ(box->text(), QStringLiteral("35"));
        box->setText(QStringLiteral("35.00"));
        EXPECT_FALSE(box->hasSelectedText());
    }

    // The chain selects again; a click in the box puts the caret where it falls.
    pressUp(&w);
    pressEnter(&w);
    ASSERT_EQ(focus(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("35.00"));
    click(box, QPoint(2, box->height() / 2));
    box->setText(QStringLiteral("36.00"));
    EXPECT_FALSE(box->hasSelectedText());
}

namespace {

// Selects a control's text for typing over whenever it gets the focus, as the windows'
// got-focus handlers do.
class SelectsOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            VbForm::SelectForTyping(static_cast<QWidget*>(watched));
        return false;
    }
};

// The point of `edit`, halfway up, where a click puts the caret at `position`.
QPoint caretPoint(QLineEdit* edit, int position)
{
    for (int x = 0; x < edit->width(); ++x) {
        const QPoint p(x, edit->height() / 2);
        if (edit->cursorPositionAt(p) == position)
            return p;
    }
    ADD_FAILURE() << "no point for position " << position;
    return {};
}

} // namespace

// The mouse in a box that selects its text when it gets the focus, a text box and an editable
// list's box, the focus coming from another box: the click that brings the focus leaves the
// whole text selected for typing over, also through the program writing the text again; a
// second click puts the caret where it falls; a drag selects what it passes over and a double
// click the word under it.
TEST_F(VbFormTest, AClickThatBringsTheFocusSelectsTheTextAndTheOthersDoWhatTheyAlwaysDo)
{
    auto* combo = new QComboBox(&w);
    combo->setEditable(true);
    combo->setGeometry(10, 160, 120, 24);
    combo->show();
    auto* handler = new SelectsOnFocus(&w);
    w.txtField[1]->installEventFilter(handler);
    combo->installEventFilter(handler);

    QWindow* window = w.windowHandle();
    struct Case {
        const char* gesture;
        std::function<void(QLineEdit* edit)> act;
        const char* selected;   // then "9" is typed
        const char* typedOver;
    };
    const Case cases[] = {
        {"a click",
         [](QLineEdit* edit) {
             click(edit, caretPoint(edit, 2));
             edit->setText(edit->text());   // the program writes it again
         },
         "1234 5678", "9"},
        {"a second click",
         [](QLineEdit* edit) {
             click(edit, caretPoint(edit, 2));
             click(edit, caretPoint(edit, 2));
         },
         "", "12934 5678"},
        {"a drag from the end back over three digits",
         [&](QLineEdit* edit) {
             QTest::mousePress(window, Qt::LeftButton, {}, edit->mapTo(&w, caretPoint(edit, 9)));
             QTest::mouseMove(window, edit->mapTo(&w, caretPoint(edit, 6)));
             QTest::mouseRelease(window, Qt::LeftButton, {}, edit->mapTo(&w, caretPoint(edit, 6)));
         },
         "678", "1234 59"},
        {"a double click on the second word",
         [](QLineEdit* edit) { doubleClick(edit, caretPoint(edit, 7)); },
         "5678", "1234 9"},
    };
    for (QWidget* control : {static_cast<QWidget*>(w.txtField[1]), static_cast<QWidget*>(combo)}) {
        QLineEdit* edit = control == combo ? combo->lineEdit() : w.txtField[1];
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(control == combo ? "list box, " : "text box, ") + c.gesture);
            w.txtField[0]->setFocus();
            ASSERT_EQ(focus(), w.txtField[0]);
            edit->setText(QStringLiteral("1234 5678  "));
            c.act(edit);
            ASSERT_EQ(focus(), control);
            EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.selected));
            if (*c.selected) {
                EXPECT_EQ(edit->text().indexOf(edit->selectedText()), edit->selectionStart());
            }
            typeText(&w, QStringLiteral("9"));
            EXPECT_EQ(edit->text().trimmed(), QString::fromUtf8(c.typedOver));
        }
    }
}

TEST_F(VbFormTest, FailedValidationKeepsTheFocusForKeysTabAndClicks)
{
    pressEnter(&w);
    typeText(&w, "错");                       // typed through the input method
    EXPECT_TRUE(VbForm::DataChanged(w.txtField[1]));

    Boxes().expect("输入错误。");
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[1]);
    EXPECT_EQ(Boxes().last().title, "测试");
    EXPECT_EQ(Boxes().last().icon, vbInformation);

    Boxes().expect("输入错误。");
    pressTab(&w);
    EXPECT_EQ(focus(), w.txtField[1]);

    Boxes().expect("输入错误。");
    click(w.txtField[0]);
    EXPECT_EQ(focus(), w.txtField[1]);

    Boxes().expect("输入错误。");
    click(w.cmd[0]);                          // the button is not pressed either
    EXPECT_EQ(focus(), w.txtField[1]);
    EXPECT_TRUE(w.log.isEmpty());

    Boxes().expect("输入错误。");
    click(w.lst[0]->viewport(), w.lst[0]->visualItemRect(w.lst[0]->item(2)).center());
    EXPECT_EQ(w.lst[0]->currentRow(), -1);
    EXPECT_EQ(focus(), w.txtField[1]);

    // Mended, the same click goes through, and the flags are clear afterwards.
    w.txtField[1]->setText("对");
    click(w.cmd[0]);
    EXPECT_EQ(focus(), w.cmd[0]);
    EXPECT_EQ(w.log, QStringList({"确定"}));
    EXPECT_FALSE(VbForm::DataChanged(w.txtField[1]));
}

TEST_F(VbFormTest, UnchangedControlsAreNotValidated)
{
    w.txtField[1]->setText("错");
    w.form.ResetDataChanged();
    w.txtField[1]->setFocus();
    pressEnter(&w);
    EXPECT_EQ(focus(), w.lst[0]);
    click(w.txtField[1]);
    click(w.txtField[0]);
    EXPECT_EQ(focus(), w.txtField[0]);
    EXPECT_TRUE(Boxes().boxes().empty());

    // A click on something that takes no focus leaves the check for later.
    w.txtField[1]->setFocus();
    typeText(&w, "x");
    w.txtField[1]->setText("错");
    auto* label = new QWidget(&w);
    label->setGeometry(300, 250, 50, 30);
    label->show();
    click(label);
    EXPECT_EQ(focus(), w.txtField[1]);
    EXPECT_TRUE(Boxes().boxes().empty());
}

TEST_F(VbFormTest, WindowSeesFunctionKeysEscAndKeypadPlusFirst)
{
    typeText(&w, "5");
    pressF(&w, 2);
    pressF(&w, 12);
    pressKeypadPlus(&w);
    EXPECT_EQ(w.txtField[0]->text(), "5");   // the "+" never reached the box
    typeText(&w, "+");                        // the main keyboard's "+" does
    EXPECT_EQ(w.txtField[0]->text(), "5+");

    w.lst[0]->setFocus();
    w.lst[0]->setCurrentRow(0);
    pressKeypadPlus(&w);
    pressF(&w, 5);
    pressEsc(&w);                             // the cancel button
    EXPECT_EQ(w.log, QStringList({"F2", "F12", "keypad+", "keypad+", "F5", "取消"}));
    EXPECT_TRUE(w.isVisible());

    // Without a cancel button Esc does nothing in a dialog (no silent reject).
    w.form.setCancelButton(nullptr);
    pressEsc(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.result(), 0);
}

TEST_F(VbFormTest, PreviewCanLeaveAKeyToTheControl)
{
    w.note = new QPlainTextEdit(&w);
    w.note->setGeometry(260, 200, 120, 60);
    w.note->show();
    w.form.setLinks(w.note, 201, 0);
    w.note->setFocus();
    typeText(&w, "a");
    pressEnter(&w);
    typeText(&w, "b");
    EXPECT_EQ(w.note->toPlainText(), "a\nb");
    EXPECT_EQ(focus(), w.note);
    pressDown(&w);                            // Down still follows the link
    EXPECT_EQ(focus(), w.cmd[1]);
    EXPECT_TRUE(w.log.isEmpty());
}

TEST_F(VbFormTest, DefaultButtonTakesEnterOutsideTheButtons)
{
    w.form.setDefaultButton(w.cmd[0]);
    pressEnter(&w);
    EXPECT_EQ(w.log, QStringList({"确定"}));
    EXPECT_EQ(focus(), w.txtField[0]);
    pressDown(&w);                            // Down still moves
    EXPECT_EQ(focus(), w.txtField[1]);
}

TEST_F(VbFormTest, LockedTagTabStopAndDataChanged)
{
    // Locked: the chain and a click reach it; typing changes nothing.
    VbForm::SetLocked(w.txtField[1], true);
    EXPECT_TRUE(VbForm::Locked(w.txtField[1]));
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[1]);
    typeText(&w, "ab中");
    EXPECT_EQ(w.txtField[1]->text(), "");
    VbForm::SetLocked(w.txtField[1], false);
    typeText(&w, "ab中");
    EXPECT_EQ(w.txtField[1]->text(), "ab中");

    // A locked list keeps its selection against keys and clicks but takes the focus.
    w.lst[0]->setCurrentRow(0);
    VbForm::SetLocked(w.lst[0], true);
    click(w.lst[0]->viewport(), w.lst[0]->visualItemRect(w.lst[0]->item(2)).center());
    EXPECT_EQ(focus(), w.lst[0]);
    EXPECT_EQ(w.lst[0]->currentRow(), 0);
    pressKey(&w, Qt::Key_End);
    EXPECT_EQ(w.lst[0]->currentRow(), 0);
    VbForm::SetLocked(w.lst[0], false);
    VbForm::SetDataChanged(w.lst[0], false);
    pressKey(&w, Qt::Key_End);
    EXPECT_EQ(w.lst[0]->currentRow(), 2);
    EXPECT_TRUE(VbForm::DataChanged(w.lst[0]));   // a new selection marks the list changed

    // TabStop off: Tab passes the control by, the chain does not.
    VbForm::SetTabStop(w.txtField[1], false);
    EXPECT_FALSE(VbForm::TabStop(w.txtField[1]));
    w.txtField[0]->setFocus();
    pressTab(&w);
    EXPECT_NE(focus(), w.txtField[1]);
    w.txtField[0]->setFocus();
    pressEnter(&w);
    EXPECT_EQ(focus(), w.txtField[1]);
    VbForm::SetTabStop(w.txtField[1], true);
    EXPECT_TRUE(VbForm::TabStop(w.txtField[1]));

    VbForm::SetTag(w.txtField[0], "-3");
    EXPECT_EQ(VbForm::Tag(w.txtField[0]), "-3");
    EXPECT_EQ(VbForm::Tag(w.txtField[1]), "");

    // A change made by the program marks the box too; ResetDataChanged clears the flags of
    // the named arrays, or of every control.
    w.txtField[0]->setText("x");
    EXPECT_TRUE(VbForm::DataChanged(w.txtField[0]));
    EXPECT_TRUE(VbForm::DataChanged(w.lst[0]));
    w.form.ResetDataChanged({"txtField"});
    EXPECT_FALSE(VbForm::DataChanged(w.txtField[0]));
    EXPECT_TRUE(VbForm::DataChanged(w.lst[0]));
    w.txtField[0]->setText("y");
    w.form.ResetDataChanged();
    EXPECT_FALSE(VbForm::DataChanged(w.txtField[0]));
    EXPECT_FALSE(VbForm::DataChanged(w.lst[0]));
}

TEST_F(VbFormTest, KeysOfADialogOpenedOverTheWindowAreNotTaken)
{
    QDialog over(&w);
    auto* e1 = new QLineEdit(&over);
    auto* e2 = new QLineEdit(&over);
    e2->move(0, 40);
    showActive(&over);
    e1->setFocus();
    pressF(&over, 2);
    pressDown(&over);
    EXPECT_TRUE(w.log.isEmpty());
    EXPECT_EQ(focused(&over), e1);
}

// A window that moves by itself gets the chain keys with the control they were pressed in;
// buttons still take Enter as a press.
TEST_F(VbFormTest, AWindowsOwnMoverTakesTheChainKeys)
{
    QStringList moves;
    w.form.setMover([&](QWidget* c, const QKeyEvent* e) {
        moves << QStringLiteral("%1:%2").arg(w.form.codeOf(c)).arg(e->key() == Qt::Key_Down ? "down"
                                                                   : e->key() == Qt::Key_Up ? "up"
                                                                                            : "enter");
    });
    w.txtField[0]->setFocus();
    pressEnter(&w);
    pressDown(&w);
    pressUp(&w);
    EXPECT_EQ(moves, (QStringList{"0:enter", "0:down", "0:up"}));
    EXPECT_EQ(focus(), w.txtField[0]) << "the form itself does not move";
    w.cmd[0]->setFocus();
    pressEnter(&w);
    EXPECT_EQ(w.log, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(moves.size(), 3);
}
