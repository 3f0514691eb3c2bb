// Bound edit boxes: type codes and limits from the columns, values from a row, the key
// filter as an operator meets it while typing, and the focus colours.
#include "common/testing.h"
#include "core/ui/boundfields.h"
#include "platform/db/dbtesting.h"
#include "platform/ui/vbform.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

using namespace testing_support;

namespace {

// A window with boxes, shown and active so that keys and focus behave as on screen.
struct BoxWindow {
    // The window owns every box through Qt parenting, so txtField holds pointers that are not
    // owners and go away with the window.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::vector<QLineEdit*> txtField;

    explicit BoxWindow(int count)
    {
        auto* layout = new QVBoxLayout(window.get());
        for (int i = 0; i < count; ++i) {
            txtField.push_back(new QLineEdit(window.get()));
            layout->addWidget(txtField.back());
        }
        showActive(window.get());
    }
};

class BoundFieldsTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // MMGoods has one column of each kind the binding tells apart: sized text, memo, long,
        // short, currency, date and yes/no.
        exec("CREATE TABLE MMGoods (FNumber TEXT(10), FName TEXT(80), FNote MEMO, FQty LONG, "
             "FSmall SHORT, FPrice CURRENCY, FDate DATETIME, FFlag YESNO)");
        // A single row for the recordset test; FNote is Null so the test can check that Null
        // becomes empty text.
        exec("INSERT INTO MMGoods VALUES ('0001', '可乐', Null, 12, 3, 2.5, #2024-01-02#, True)");
    }
};

} // namespace

TEST_F(BoundFieldsTest, BindFieldTypesTakesCodesAndLimitsFromTheColumns)
{
    struct Case {
        QString field, presetTag;
        int presetMax;
        QString tag;
        int maxLength;
    };
    // Each case sets a field name, a preset Tag code and a preset limit, then gives the Tag and
    // MaxLength expected after binding. Text 202 takes its column size (FNumber 10), memo 203 and
    // currency 6 get no limit, long 3 gets 9, short 2 gets 4 and date 7 gets 10. A preset code is
    // kept and picks the limit itself, so " 3" on FNumber gives 9, not 10.
    const Case cases[] = {
        {"FNumber", "", 0, "202", 10},
        {" fname ", "", 0, "202", 80},      // trimmed, any case
        {"FNote", "", 0, "203", 0},          // a memo has no limit
        {"FQty", "", 0, "3", 9},
        {"FSmall", "", 0, "2", 4},
        {"FDate", "", 0, "7", 10},
        {"FPrice", "", 0, "6", 0},
        {"FQty", "-3", 0, "-3", 0},          // a code set in the design stays
        {"FPrice", "%", 0, "%", 0},
        {"FNumber", " 3", 0, " 3", 9},       // the preset code decides the limit
        {"FMissing", "6", 5, "", 0},         // no such column: code and limit cleared
        {"", "6", 5, "6", 5},                // not bound: untouched
    };
    // One box per case, in the same order as the table.
    BoxWindow w(int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SetDataField(w.txtField[i], cases[i].field);
        VbForm::SetTag(w.txtField[i], cases[i].presetTag);
        SetMaxLength(w.txtField[i], cases[i].presetMax);
    }
    // With the last argument true a failure would show a box; success returns empty text and shows
    // nothing.
    EXPECT_EQ(BindFieldTypes("SELECT * FROM MMGoods", conn, w.txtField, true), "");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(VbForm::Tag(w.txtField[i]), cases[i].tag) << i;
        EXPECT_EQ(MaxLength(w.txtField[i]), cases[i].maxLength) << i;
    }
}

TEST_F(BoundFieldsTest, BindFieldTypesReportsAQueryThatFails)
{
    BoxWindow w(1);
    SetDataField(w.txtField[0], "FNumber");
    // With false the error only comes back as text: a title line, CRLF, then a non-empty reason.
    const QString err = BindFieldTypes("SELECT * FROM NoSuchTable", conn, w.txtField, false);
    EXPECT_TRUE(err.startsWith("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n")) << err.toStdString();
    EXPECT_GT(err.size(), QString("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n").size());

    // The queued vbOK answers the box the second call shows. That box gets the reason after the
    // first CRLF as its text, the title line as caption and the critical icon, while the returned
    // text matches the silent call.
    Boxes().answer(vbOK);
    const QString again = BindFieldTypes("SELECT * FROM NoSuchTable", conn, w.txtField, true);
    EXPECT_EQ(again, err);
    EXPECT_EQ(Boxes().last().text, err.section("\r\n", 1));
    EXPECT_EQ(Boxes().last().title, "获取（绑定字段）文本框字段类型->Tag,MaxLength");
    EXPECT_EQ(Boxes().last().icon, vbCritical);
}

TEST_F(BoundFieldsTest, GetBoundFieldValuesFillsTheBoxesFromTheRow)
{
    BoxWindow w(5);
    // FWrong is not among the selected columns, so its box shows the invalid marker and is
    // disabled, and the call still returns empty text.
    const QString fields[] = {"FNumber", "FName", "FNote", "FQty", "FWrong"};
    for (int i = 0; i < 5; ++i)
        SetDataField(w.txtField[i], fields[i]);
    // The old text shows that a Null column overwrites it with empty text instead of leaving it.
    w.txtField[2]->setText("old");

    db::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT FNumber, FName, FNote, FQty FROM MMGoods", conn));
    EXPECT_EQ(GetBoundFieldValues(rs, w.txtField, false), "");
    EXPECT_EQ(w.txtField[0]->text(), "0001");
    EXPECT_EQ(w.txtField[1]->text(), "可乐");
    EXPECT_EQ(w.txtField[2]->text(), "");       // Null
    EXPECT_EQ(w.txtField[3]->text(), "12");
    EXPECT_EQ(w.txtField[4]->text(), "<无效>");
    EXPECT_FALSE(w.txtField[4]->isEnabled());
    EXPECT_TRUE(w.txtField[0]->isEnabled());

    // Past the last row there is nothing to read.
    rs.MoveNext();
    // After MoveNext the recordset stands past its only row, so reading returns the field-value
    // title line with a reason after it.
    const QString err = GetBoundFieldValues(rs, w.txtField, false);
    EXPECT_TRUE(err.startsWith("获取（绑定字段）文本框字段值\r\n")) << err.toStdString();
    EXPECT_GT(err.size(), QString("获取（绑定字段）文本框字段值\r\n").size());
}

// What an operator gets when typing into a box with the filter installed.
TEST(KeyFilter, TypingIntoBoxesOfEachClass)
{
    struct Case {
        const char* what;
        QString tag;
        int maxLength;
        QString start;
        QString typed;
        QString result;
    };
    // Tag codes choose what is accepted. For currency 6, only one point is accepted, a minus goes
    // to the front and only once, a plus removes the minus and is otherwise ignored. Integer codes
    // 3 and 2 drop the point, 5 takes it, % is accepted once and only in a % box. Date codes 7 and
    // 135 take digits, dash, colon and blank, and -3 takes digits only. Code 202, an empty code or
    // a non-numeric code accept anything. Limits count a Chinese character as two bytes, so ten
    // bytes hold five Chinese characters, and after nine letters only one more letter fits.
    const Case cases[] = {
        {"currency: one point", "6", 0, "", "12.3.4", "12.34"},
        {"currency: sign goes to the start", "6", 0, "", "12-", "-12"},
        {"currency: one sign only", "6", 0, "-5", "-", "-5"},
        {"currency: plus takes the sign away", "6", 0, "-12", "+", "12"},
        {"currency: plus alone is refused", "6", 0, "12", "+", "12"},
        {"currency: letters refused", "6", 0, "", "1a2b", "12"},
        {"integer: no point", "3", 0, "", "1.5", "15"},
        {"small integer: no point", "2", 0, "", "7.0", "70"},
        {"double: point taken", "5", 0, "", "0.25", "0.25"},
        {"percent: once", "%", 0, "", "5%%", "5%"},
        {"percent sign refused elsewhere", "6", 0, "", "5%", "5"},
        {"date: digits, dash, colon, blank", "7", 0, "", "2024-01-02 12:30:00", "2024-01-02 12:30:00"},
        {"date: letters refused", "135", 0, "", "2024/Jan", "2024"},
        {"digits only", "-3", 0, "", "a1.-2 3", "123"},
        {"text takes everything", "202", 0, "", "a-.%中文", "a-.%中文"},
        {"empty code is text", "", 0, "", "x+y", "x+y"},
        {"non-numeric code is text", "abc", 0, "", "x+y", "x+y"},
        {"limit: five Chinese in ten bytes", "202", 10, "", "中文中文中a文", "中文中文中"},
        {"limit: nine letters leave no room for Chinese", "202", 10, "abcdefghi", "中j", "abcdefghij"},
        {"limit: none when zero", "202", 0, "", "中文中文中文", "中文中文中文"},
    };
    for (const Case& c : cases) {
        // A fresh window per case, so the focus, text and filter of one case cannot carry into the
        // next.
        BoxWindow w(1);
        QLineEdit* box = w.txtField[0];
        VbForm::SetTag(box, c.tag);
        SetMaxLength(box, c.maxLength);
        box->setText(c.start);
        box->setFocus();
        // The filter is installed after setText, so only the typed keys are filtered, never the
        // start text.
        InstallKeyFilter(box);
        typeText(box, c.typed);
        EXPECT_EQ(box->text(), c.result) << c.what;
    }
}

// A box reached by Enter or the arrows has its text selected: what is typed replaces it, a
// sign or a point included.
TEST(KeyFilter, TypingOverASelectionReplacesIt)
{
    // The typed text replaces the whole selection. A sign or point that "-5" (one sign) or "12.5"
    // (one point) would refuse is therefore accepted once the selection is typed over.
    const struct {
        const char* tag;
        const char* start;
        const char* typed;
        const char* result;
    } cases[] = {
        {"6", "1", "-3", "-3"},
        {"6", "-5", "-2", "-2"},
        {"6", "12.5", ".5", ".5"},
        {"%", "5%", "8%", "8%"},
        {"6", "12", "9", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + std::string(" ← ") + c.typed);
        BoxWindow w(1);
        QLineEdit* box = w.txtField[0];
        VbForm::SetTag(box, QString::fromUtf8(c.tag));
        box->setText(QString::fromUtf8(c.start));
        box->setFocus();
        InstallKeyFilter(box);
        box->selectAll();
        typeText(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.result));
    }
}

// With the caret at Home, % still lands at the end, while a minus goes to the front: "12" becomes
// "12%" and then "-12%".
TEST(KeyFilter, PercentGoesToTheEndWhereverTheCaretStands)
{
    BoxWindow w(1);
    QLineEdit* box = w.txtField[0];
    VbForm::SetTag(box, "%");
    box->setFocus();
    InstallKeyFilter(box);
    typeText(box, "12");
    pressKey(box, Qt::Key_Home);
    typeText(box, "%");
    EXPECT_EQ(box->text(), "12%");
    pressKey(box, Qt::Key_Home);
    typeText(box, "-");
    EXPECT_EQ(box->text(), "-12%");
}

TEST(KeyFilter, TheLimitStopsTypingButNotATextThatTheProgramSets)
{
    BoxWindow w(1);
    QLineEdit* box = w.txtField[0];
    // SetMaxLength never cuts text that is already there, and the program can still set "C1000".
    // Only keys typed through the filter stop at three characters.
    box->setText("C100");
    SetMaxLength(box, 3);
    EXPECT_EQ(box->text(), "C100");
    EXPECT_EQ(MaxLength(box), 3);
    box->setText("C1000");
    EXPECT_EQ(box->text(), "C1000");
    box->clear();
    box->setFocus();
    InstallKeyFilter(box);
    typeText(box, "C1000");
    EXPECT_EQ(box->text(), "C10");
}

TEST(KeyFilter, ASelectionIsNotMeasuredAgainstTheLimit)
{
    BoxWindow w(1);
    QLineEdit* box = w.txtField[0];
    SetMaxLength(box, 4);
    box->setText("abcd");
    box->setFocus();
    InstallKeyFilter(box);
    typeText(box, "e");
    EXPECT_EQ(box->text(), "abcd");
    box->setSelection(1, 1);
    typeText(box, "x");
    EXPECT_EQ(box->text(), "axcd");
}

TEST(KeyFilter, PasteIsMeasuredByTheClipboardText)
{
    // The clipboard holds two Chinese characters, four bytes by the filter's count. Ctrl+V goes in
    // only if the start bytes plus four stay within a non-zero limit: 2 + 4 fits 6, but 3 + 4 does
    // not. Number and date boxes refuse the paste whatever the limit.
    QApplication::clipboard()->setText("中文");   // four bytes
    struct Case {
        QString tag;
        int maxLength;
        QString start;
        QString result;
    };
    const Case cases[] = {
        {"202", 6, "ab", "ab中文"},       // 2 + 4 bytes fit
        {"202", 6, "abc", "abc"},        // 3 + 4 do not
        {"202", 0, "abc", "abc中文"},
        {"6", 0, "1", "1"},              // never into a number box
        {"-3", 0, "1", "1"},
        {"7", 0, "1", "1"},
    };
    for (const Case& c : cases) {
        BoxWindow w(1);
        QLineEdit* box = w.txtField[0];
        VbForm::SetTag(box, c.tag);
        SetMaxLength(box, c.maxLength);
        box->setText(c.start);
        box->setFocus();
        InstallKeyFilter(box);
        pressKey(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), c.result) << c.tag.toStdString() << " " << c.start.toStdString();
    }
}

TEST(KeyFilter, RefusedCharactersAndControlKeys)
{
    BoxWindow w(1);
    QLineEdit* box = w.txtField[0];
    // QChar(255) separates the refused entries, so "a", "中" and the apostrophe are dropped and
    // everything else passes: "abc中文'x" leaves "bc文x".
    const QString refused = QString("a") + QChar(255) + "中" + QChar(255) + "'";
    InstallKeyFilter(box, refused);
    box->setFocus();
    typeText(box, "abc中文'x");
    EXPECT_EQ(box->text(), "bc文x");

    VbForm::SetTag(box, "-3");
    // Backspace (8), line feed (10) and carriage return (13) pass unchanged even in a digits-only
    // box, while a letter comes back as 0 and is dropped. A real Backspace then deletes the last
    // character.
    for (int key : {8, 10, 13})
        EXPECT_EQ(FilterKeyAscii(box, key, QString()), key);
    EXPECT_EQ(FilterKeyAscii(box, 'x', QString()), 0);
    pressKey(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "bc文");
}

TEST(FocusColors, TheBoxWithTheFocusIsMarkedAndGetsItsColoursBack)
{
    BoxWindow w(3);
    const QColor plain(Qt::white), yellow(Qt::yellow);
    auto back = [](QWidget* c) { return c->palette().color(QPalette::Base); };
    // Box 1 gets its own yellow base, so the test can check that focus-out restores the colour
    // saved at focus-in and not a default.
    QPalette p = w.txtField[1]->palette();
    p.setColor(QPalette::Base, yellow);
    w.txtField[1]->setPalette(p);
    w.txtField[0]->setText("  12  ");
    w.txtField[1]->setText("locked");
    VbForm::SetLocked(w.txtField[1], true);
    w.txtField[2]->setFocus();
    for (QLineEdit* box : w.txtField)
        InstallFocusColors(box);

    // Focus starts on the last box, so one Tab wraps round to the first.
    pressTab(w.window.get());   // from the last box round to the first
    ASSERT_EQ(focused(w.window.get()), w.txtField[0]);
    EXPECT_EQ(back(w.txtField[0]), FocusColor());
    EXPECT_EQ(FocusColor(), QColor(155, 187, 230));
    // The selection runs from the start over as many characters as the trimmed text has.
    EXPECT_EQ(w.txtField[0]->selectionStart(), 0);
    // "  12  " trimmed is 2 characters long, so two characters are selected from position 0; here
    // those are the two leading blanks.
    EXPECT_EQ(w.txtField[0]->selectedText(), "  ");

    w.txtField[1]->setFocus();
    EXPECT_EQ(back(w.txtField[0]), plain);
    EXPECT_EQ(back(w.txtField[1]), FocusColor());
    EXPECT_FALSE(w.txtField[1]->hasSelectedText());   // locked: coloured, not selected

    w.txtField[2]->setFocus();
    EXPECT_EQ(back(w.txtField[1]), yellow);
    // Once box 2 has the focus, FocusBackColor is white, the plain base that box 0 also went back
    // to.
    EXPECT_EQ(FocusBackColor, plain);
}

// A box shows the focus colour only while it has the focus, also when it was told twice that
// it got it (the window activated again) before the focus left it, whichever way it left.
TEST(FocusColors, ABoxThatIsLeftShowsItsOwnColoursAgain)
{
    BoxWindow w(3);
    auto back = [](QWidget* c) { return c->palette().color(QPalette::Base); };
    const QColor plain = back(w.txtField[0]);
    w.txtField[2]->setFocus();
    for (QLineEdit* box : w.txtField)
        InstallFocusColors(box);
    // A second FocusIn with the window-activation reason and no FocusOut in between. The box must
    // keep the colour it saved on the first FocusIn and not take the focus colour as its own.
    auto activateAgain = [](QWidget* box) {
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box, &in);
    };
    // Three ways of leaving box 0: Tab, a mouse click on box 2, and setFocus from code on box 1.
    const std::vector<std::pair<const char*, std::function<void()>>> leaves = {
        {"Tab", [&] { pressTab(w.window.get()); }},
        {"click", [&] { click(w.txtField[2]); }},
        {"code", [&] { w.txtField[1]->setFocus(); }},
    };
    for (const auto& [how, leave] : leaves) {
        SCOPED_TRACE(how);
        w.txtField[0]->setFocus();
        ASSERT_EQ(back(w.txtField[0]), FocusColor());
        activateAgain(w.txtField[0]);
        leave();
        ASSERT_NE(focused(w.window.get()), w.txtField[0]);
        EXPECT_EQ(back(w.txtField[0]), plain);
        // After each way of leaving, a box shows the focus colour exactly when it holds the focus.
        for (QLineEdit* box : w.txtField)
            EXPECT_EQ(back(box) == FocusColor(), box->hasFocus()) << box->objectName().toStdString();
    }
}

TEST(FocusColors, ADropDownListIsColouredWithoutSelecting)
{
    // No line edits, just the layout that the two combo boxes are added to.
    BoxWindow w(0);
    auto* list = new QComboBox(w.window.get());
    list->addItems({"启用", "不启用"});
    auto* edit = new QComboBox(w.window.get());
    edit->setEditable(true);
    edit->setEditText("abc");
    w.window->layout()->addWidget(list);
    w.window->layout()->addWidget(edit);
    // A list that is not editable gets the focus colour in its base and is turned off again before
    // the next box is tested.
    FocusColorOn(list);
    EXPECT_EQ(list->palette().color(QPalette::Base), FocusColor());
    FocusColorOff(list);
    FocusColorOn(edit);
    // An editable combo has its edit text selected, as a line edit would.
    EXPECT_EQ(edit->lineEdit()->selectedText(), "abc");
}
