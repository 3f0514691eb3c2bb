// The record editor's lists, check boxes and field checks, driven as an operator uses them on
// an account set: warehouses and big classes chosen from lists, card states and their refusals,
// card flags, the report switch, showing times and ticket prices, and opening the editor by
// name through the window registry.
#include "masterdata/ui/dlgsetdlg.h"
#include "masterdata/ui/dlgset.h"

#include "masterdata_fixture.h"

#include "core/password.h"
#include "platform/ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace testing_support;

namespace {

// Fixture shared by every test: it clears the editor's shared parameter record, sets the
// application title and holds an AisLease for the whole test. Tests reach the editor only by
// filling SetDlgParam before it loads, driving its widgets inside a callback, and reading
// SetDlgParam after it closes.
class RecordEditorLists : public MasterDataTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the record and title set after it are then what each test
        // starts from.
        MasterDataTest::SetUp();
        // A fresh record keeps values left by the previous test out of the positions edit and the
        // assertions read.
        SetDlgParam = SetDlgParamRecord{};
        G().AppTitle = QStringLiteral("测试");
        // Any non-empty result from Take fails the set-up, so no test body runs without the lease.
        ASSERT_EQ(lease.Take(), QString());
    }
    void TearDown() override
    {
        // Released before the base tear-down, the reverse of the order in SetUp.
        lease.Release();
        MasterDataTest::TearDown();
    }

    // Loads the editor for `kind` with the values from element 6 on and drives it; returns
    // element 2 afterwards.
    QString edit(const QString& mode, const QString& kind, const QStringList& values,
                 std::function<void(dlgSet_Dlg&)> drive, const QString& used = QStringLiteral("N"))
    {
        // Record layout used throughout: element 1 is the mode, 2 the kind going in and the
        // outcome coming back, 5 the used flag, and 6 onward the field values, so values[i] lands
        // in SetDlgParam[6 + i].
        SetDlgParam[1] = mode;
        SetDlgParam[2] = kind;
        SetDlgParam[5] = used;
        for (int i = 0; i < values.size(); ++i)
            SetDlgParam[6 + i] = values[i];
        // The window frees itself on close; after ShowModal returns, w must not be touched.
        auto* w = new dlgSet_Dlg;
        w->setAttribute(Qt::WA_DeleteOnClose);
        // load() reads the record and builds the layout for the kind; a kind it cannot lay out
        // leaves "ERROR" in element 2.
        w->load();
        if (SetDlgParam[2] == u"ERROR") {
            // A window that was never shown gets no close event, so WA_DeleteOnClose would not
            // free it; it is deleted here directly.
            delete w;
            return SetDlgParam[2];
        }
        // The expectation must be registered before ShowModal blocks, so the modal hook finds the
        // drive callback once the window is up. If the callback leaves the window open, as after a
        // refused save, it is closed so ShowModal can return.
        Modals().expect<dlgSet_Dlg>([drive](dlgSet_Dlg& d) {
            drive(d);
            if (d.isVisible())
                d.close();
        });
        // Blocks until the window closes; element 2 then holds what the editor wrote, such as "OK"
        // or "CANCEL".
        ShowModal(w);
        return SetDlgParam[2];
    }

    // The operator picks the entry `text` with the mouse.
    static void choose(QComboBox* combo, const QString& text)
    {
        // findText matches the whole text, so the entry must be given exactly as the list shows
        // it, padding included.
        const int index = combo->findText(text);
        // A missing entry fails the test and returns from choose before anything is changed.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices; emitting
        // it runs the editor's handlers for a choice made by the operator.
        emit combo->activated(index);
    }
    static QStringList items(QComboBox* combo)
    {
        // Collects the entries in list order, so comparisons check both content and order.
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    }
    // A click on the box's square (the box itself has no caption).
    static void tick(QCheckBox* box) { click(box, QPoint(6, box->height() / 2)); }
    // Gives an empty name when nothing has focus, so the comparisons never dereference a null
    // widget.
    static QString focusedName(QWidget* w) { return focused(w) ? focused(w)->objectName() : QString(); }

    // Held from SetUp to TearDown.
    AisLease lease;
};

TEST_F(RecordEditorLists, CardStatesCanChangeExceptIntoAndOutOfForSale)
{
    // The list order the editor is expected to show.
    const QStringList states = {"待售", "使用", "停用", "挂失", "收回"};
    // The message for each change; none where it is allowed.
    const std::map<std::pair<QString, QString>, QString> refused = {
        {{"待售", "使用"}, "待售卡不能修改状态！"}, {{"待售", "停用"}, "待售卡不能修改状态！"},
        {{"待售", "挂失"}, "待售卡不能修改状态！"}, {{"待售", "收回"}, "待售卡不能修改状态！"},
        {{"使用", "待售"}, "使用卡不能修改为待售卡！"}, {{"停用", "待售"}, "停用卡不能修改为待售！"},
        {{"挂失", "待售"}, "挂失卡不能修改为待售！"}, {{"收回", "待售"}, "收回卡不能修改为待售！"},
    };
    // All 25 ordered pairs are tried, same-to-same included; only the 8 pairs in the map are
    // refused.
    for (const QString& from : states) {
        for (const QString& to : states) {
            SCOPED_TRACE((from + u'→' + to).toStdString());
            // The lookup decides both whether a message box is expected and which state should
            // survive.
            const auto it = refused.find({from, to});
            if (it != refused.end())
                Boxes().expect(it->second);
            // The outcome is "OK" even for refused changes: the refusal only puts the list back,
            // the save still goes through.
            EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("修改卡状态"), {from, from},
                           [&](dlgSet_Dlg& w) {
                               EXPECT_EQ(w.windowTitle(), QStringLiteral("卡片状态 - 修改"));
                               ASSERT_EQ(w.CboField.size(), 1u);
                               EXPECT_EQ(items(w.CboField[0]), states);
                               EXPECT_EQ(w.CboField[0]->currentText(), from);
                               choose(w.CboField[0], to);
                               // For example 使用→待售: the box shows "使用卡不能修改为待售卡！" and the list
                               // returns to 使用.
                               EXPECT_EQ(w.CboField[0]->currentText(), it == refused.end() ? to : from);
                               pressF(&w, 2);
                           }),
                      QStringLiteral("OK"));
            if (it != refused.end()) {
                EXPECT_EQ(Boxes().last().title, QStringLiteral("提醒"));
                EXPECT_EQ(Boxes().last().icon, vbInformation);
            }
            // Element 6 keeps the old state; element 7 carries the new one, or the old one again
            // after a refusal.
            EXPECT_EQ(SetDlgParam[6], from);
            EXPECT_EQ(SetDlgParam[7], it == refused.end() ? to : from);
        }
    }
}

TEST_F(RecordEditorLists, ShowingTimesAreWrittenAsHoursAndMinutesOnLeavingTheField)
{
    // An empty expected text marks an entry that must be refused with the time-format message.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"9", "09:00"},    {"12", "12:00"},   {"0930", "09:30"}, {"12-30", "12:30"}, {"12 30", "12:30"},
        {"9:5", "09:05"},  {"123", "12:03"},  {"25:00", ""},     {"930", ""},        {"99", ""},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        // Tests the first character of the C string, so "" selects the error path.
        if (!*shown)
            Boxes().expect(QStringLiteral("时间格式错误，请重新输入！"));
        edit(QStringLiteral("增加"), QStringLiteral("场次设置"), {"", "1号厅"}, [&](dlgSet_Dlg& w) {
            typeText(w.txtField[0], QString::fromUtf8(typed));
            // Enter leaves the time field; the reformatting or refusal happens then, e.g. "12 30"
            // becomes 12:30 and "9:5" becomes 09:05.
            pressEnter(&w);
            EXPECT_EQ(w.txtField[0]->text(), QString::fromUtf8(shown));
            // The check never keeps the focus: Enter goes on to the room list.
            EXPECT_EQ(focusedName(&w), QStringLiteral("CboField0"));
            // Esc closes without saving; the outcome is not checked.
            pressEsc(&w);
        });
        if (!*shown) {
            // Unlike the card-state refusal, this message carries no vbInformation icon and offers
            // OK only.
            EXPECT_EQ(Boxes().last().icon, 0);
            EXPECT_EQ(Boxes().last().buttons, vbOKOnly);
        }
    }
}

TEST_F(RecordEditorLists, TheShowingsRoomIsChosenFromTheRoomsInTheirOrder)
{
    edit(QStringLiteral("修改"), QStringLiteral("场次设置"), {"10:00", "旧厅"}, [&](dlgSet_Dlg& w) {
        // The rooms appear in the fixture's stored order, not sorted.
        EXPECT_EQ(items(w.CboField[0]), QStringList({"2号厅", "1号厅"}));
        EXPECT_EQ(w.CboField[0]->currentText(), QStringLiteral("旧厅"));   // no longer a room, still shown
        EXPECT_EQ(w.LblField[2]->text(), QStringLiteral("（格式12:00）"));
        // Saving untouched sends back the shown room even though it is no longer in the list.
        pressF(&w, 2);
    });
    EXPECT_EQ(SetDlgParam[7], QStringLiteral("旧厅"));
    edit(QStringLiteral("修改"), QStringLiteral("场次设置"), {"10:00", "旧厅"}, [&](dlgSet_Dlg& w) {
        w.CboField[0]->setFocus();
        // The list takes no typed text: a letter neither edits nor searches.
        pressKey(w.CboField[0], Qt::Key_A);           // typing chooses nothing
        EXPECT_EQ(w.CboField[0]->currentText(), QStringLiteral("旧厅"));
        pressKey(w.CboField[0], Qt::Key_Right);       // Right steps through the list
        // The hidden field 1 follows the list, so it shows which room is chosen.
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("2号厅"));
        pressKey(w.CboField[0], Qt::Key_Right);
        pressKey(w.CboField[0], Qt::Key_Left);
        // Right moved on to the next room and Left came back, so field 1 is 2号厅 again.
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("2号厅"));
        pressEnter(&w);
        // Enter from the room list goes straight to 确定.
        EXPECT_EQ(focusedName(&w), QStringLiteral("Cmd0"));
        pressF(&w, 2);
    });
    EXPECT_EQ(SetDlgParam[7], QStringLiteral("2号厅"));
}

TEST_F(RecordEditorLists, TicketPriceTwoFollowsAChangedPriceOne)
{
    // Price 2 is derived from settings loaded here; without them the cases below would not hold.
    ASSERT_TRUE(LoadAisSettings());
    // Each case gives what is typed into price 1, how price 1 is shown after leaving it, and what
    // price 2 becomes; for example 30.5 shows as 30.50 and sets price 2 to 15.00, while 0 and an
    // empty entry leave price 2 empty.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"35", "35.00", "20.00"}, {"30", "30.00", "15.00"}, {"31", "31.00", "20.00"},
        {"30.5", "30.50", "15.00"}, {"0", "0.00", ""}, {"", "0.00", ""},
    };
    for (const auto& [typed, price1, price2] : cases) {
        SCOPED_TRACE(typed);
        edit(QStringLiteral("修改"), QStringLiteral("影片设置"), {"影片", "1", "9.99"}, [&](dlgSet_Dlg& w) {
            // The first Enter moves from field 0 into field 1, price 1.
            pressEnter(&w);
            w.txtField[1]->clear();
            typeText(w.txtField[1], QString::fromUtf8(typed));
            // Leaving price 1 reformats it to two decimals and recomputes price 2.
            pressEnter(&w);
            EXPECT_EQ(w.txtField[1]->text(), QString::fromUtf8(price1));
            EXPECT_EQ(w.txtField[2]->text(), QString::fromUtf8(price2));
            pressEsc(&w);
        });
    }
    // Leaving price 1 unchanged keeps price 2 as it came.
    edit(QStringLiteral("修改"), QStringLiteral("影片设置"), {"影片", "35", "9.99"}, [&](dlgSet_Dlg& w) {
        // Two Enters pass price 1 without a change, so price 2 is not recomputed.
        pressEnter(&w);
        pressEnter(&w);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("9.99"));
        pressF(&w, 2);
    });
    // Element 8 is the third value, price 2, back exactly as it came.
    EXPECT_EQ(SetDlgParam[8], QStringLiteral("9.99"));
}

TEST_F(RecordEditorLists, AWorkstationsWarehouseIsChosenFromTheWarehouses)
{
    // A warehouse with a four-character code and no name, to see how the list cuts and shows it.
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('0345', NULL)"));
    QStringList shown;
    // Values: workstation code, name, warehouse name, warehouse code, landing in elements 6 to 9.
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("POS"), {"01", "前台", "旧名", "01"}, [&](dlgSet_Dlg& w) {
                  shown = items(w.CboField[0]);
                  EXPECT_EQ(w.CboField[0]->currentText().left(3), QStringLiteral("01 "));
                  EXPECT_TRUE(w.txtField[1]->isHidden());
                  EXPECT_TRUE(w.txtField[2]->isHidden());
                  // The warehouse list takes the place of the hidden field 2, and field 2 sits on
                  // the row of field 1.
                  EXPECT_EQ(w.CboField[0]->pos(), w.txtField[2]->pos());
                  EXPECT_EQ(w.txtField[2]->y(), w.txtField[1]->y());   // moved up to row 1
                  // Enter: code, list, 确定.
                  pressEnter(&w);
                  EXPECT_EQ(focusedName(&w), QStringLiteral("CboField0"));
                  // Entries are the code padded or cut to three characters, a bar, then the name.
                  choose(w.CboField[0], QStringLiteral("02 |分仓"));
                  pressEnter(&w);
                  EXPECT_EQ(focusedName(&w), QStringLiteral("Cmd0"));
                  pressF(&w, 2);
              }),
              QStringLiteral("OK"));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], QStringLiteral("02 |分仓"));
    // The code 0345 shows as "034" and the missing name as nothing after the bar.
    EXPECT_EQ(shown[2], QStringLiteral("034|"));
    // The name comes back from the chosen entry's name and the code from its code, not the entry
    // text: 分仓 and 02.
    EXPECT_EQ(QStringList({SetDlgParam[7], SetDlgParam[8], SetDlgParam[9]}), QStringList({"前台", "分仓", "02"}));

    // A warehouse without a name leaves the workstation without one: refused on confirming.
    Boxes().expect(QStringLiteral("工作端所属部门不能为空。"));
    edit(QStringLiteral("修改"), QStringLiteral("POS"), {"01", "前台", "总仓", "01"}, [&](dlgSet_Dlg& w) {
        // Choosing the nameless warehouse empties the warehouse name, which confirming then
        // refuses.
        choose(w.CboField[0], QStringLiteral("034|"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("034"));   // cut to three characters
        pressF(&w, 2);
        // A refused save leaves the editor open; Esc closes it.
        EXPECT_TRUE(w.isVisible());
        pressEsc(&w);
    });
    // A warehouse that is no longer there: fields 2 and 3 keep what came.
    edit(QStringLiteral("修改"), QStringLiteral("POS"), {"01", "前台", "旧仓", "99"}, [&](dlgSet_Dlg& w) {
        // Code 99 matches no entry, so nothing is chosen and the incoming name and code stay.
        EXPECT_EQ(w.CboField[0]->currentIndex(), -1);
        pressF(&w, 2);
    });
    EXPECT_EQ(QStringList({SetDlgParam[8], SetDlgParam[9]}), QStringList({"旧仓", "99"}));
}

TEST_F(RecordEditorLists, ASmallClassesBigClassIsChosenFromTheBigClasses)
{
    // Values: small class code, name and big class name, in elements 6 to 8.
    edit(QStringLiteral("修改"), QStringLiteral("MMCLASS2"), {"0101", "饼干", "旧类"}, [&](dlgSet_Dlg& w) {
        // The list is filled in stored order, so 饮料 comes before 食品.
        EXPECT_EQ(items(w.CboField[0]), QStringList({"饮料", "食品"}));   // as they were stored
        // A big class that is no longer listed is still shown.
        EXPECT_EQ(w.CboField[0]->currentText(), QStringLiteral("旧类"));
        pressEnter(&w);
        pressEnter(&w);
        // Two Enters go from code to name to the big class list.
        EXPECT_EQ(focusedName(&w), QStringLiteral("CboField0"));
        pressUp(&w);                                                      // a list's Up goes to field 0
        EXPECT_EQ(focusedName(&w), QStringLiteral("txtField0"));
        pressF(&w, 2);
    });
    // Untouched, the old big class goes back even though it is not in the list.
    EXPECT_EQ(SetDlgParam[8], QStringLiteral("旧类"));
    edit(QStringLiteral("修改"), QStringLiteral("MMCLASS2"), {"0101", "饼干", "食品"}, [&](dlgSet_Dlg& w) {
        choose(w.CboField[0], QStringLiteral("饮料"));
        pressF(&w, 2);
    });
    // A chosen class goes back by its name.
    EXPECT_EQ(SetDlgParam[8], QStringLiteral("饮料"));
}

TEST_F(RecordEditorLists, RequiredFieldsOfTheListKinds)
{
    struct Case {
        const char* kind;
        QStringList values;
        const char* message;
    };
    // Each case brings values that fail one check on saving; a name of one blank counts as empty,
    // and an empty code gives the generic "数据项不能为空。".
    const std::vector<Case> cases = {
        {"MMCLASS2", {"01", "", ""}, "小类名称不能为空。"},
        {"MMCLASS2", {"01", "饼干", ""}, "所属大类不能为空。"},
        {"MMCARDTYPE", {"A2", " "}, "卡片类型名称不能为空。"},
        {"MMCARDTYPE", {"", "银卡"}, "数据项不能为空。"},
        {"POS", {"09", "", "", ""}, "工作端所属部门不能为空。"},
        {"场次设置", {"", "1号厅"}, "数据项不能为空。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Boxes().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(edit(QStringLiteral("修改"), QString::fromUtf8(c.kind), c.values,
                       [](dlgSet_Dlg& w) {
                           pressF(&w, 2);
                           // The refusal keeps the window open; Esc then closes it, so each case
                           // ends in "CANCEL".
                           EXPECT_TRUE(w.isVisible());
                           pressEsc(&w);
                       }),
                  QStringLiteral("CANCEL"));
    }
    // Workstation: the hidden name may be empty.
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("POS"), {"09", "", "总仓", "01"},
                   [](dlgSet_Dlg& w) { pressF(&w, 2); }),
              QStringLiteral("OK"));
}

TEST_F(RecordEditorLists, CardTypeFlagsAreCheckBoxesOnTheirHiddenFields)
{
    // Values: code, name, two amounts, five flag texts and a last value 500; the used flag "Y"
    // locks the code.
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("MMCARDTYPE"),
                   {"A1", "金卡", "100", "50", "Yes", "", "YES", "True", "Yes", "500"},
                   [&](dlgSet_Dlg& w) {
                       EXPECT_EQ(w.windowTitle(), QStringLiteral("卡片类型 - 修改"));
                       EXPECT_TRUE(w.txtField[0]->isReadOnly());   // a used type keeps its code
                       ASSERT_EQ(w.ChkField.size(), 5u);
                       // Only exactly "Yes" is set.
                       std::vector<bool> ticked;
                       for (QCheckBox* c : w.ChkField)
                           ticked.push_back(c->isChecked());
                       // Of "Yes", "", "YES", "True", "Yes" only the two exact "Yes" tick their
                       // boxes.
                       EXPECT_EQ(ticked, std::vector<bool>({true, false, false, false, true}));
                       // Both buttons share a row.
                       EXPECT_EQ(w.Cmd[1]->y(), w.Cmd[0]->y());     // the buttons side by side
                       // Enter: code, name, price, value, the five boxes, 确定.
                       QStringList path;
                       // Ten Enters walk code to the last box, then 确定, and the tenth wraps back
                       // to the code.
                       for (int i = 0; i < 10; ++i) {
                           pressEnter(&w);
                           path << focusedName(&w);
                       }
                       EXPECT_EQ(path, QStringList({"txtField1", "txtField2", "txtField3", "ChkField0", "ChkField1",
                                                    "ChkField2", "ChkField3", "ChkField4", "Cmd0", "txtField0"}));
                       w.ChkField[1]->setFocus();
                       // Space ticks box 1 and the click unticks box 0, so the saved flags differ
                       // from those loaded.
                       pressKey(w.ChkField[1], Qt::Key_Space);
                       tick(w.ChkField[0]);
                       pressF(&w, 2);
                   },
                   QStringLiteral("Y")),
              QStringLiteral("OK"));
    // A ticked box goes back as "Yes", an unticked one as empty, whatever text it was loaded from.
    EXPECT_EQ(QStringList({SetDlgParam[10], SetDlgParam[11], SetDlgParam[12], SetDlgParam[13], SetDlgParam[14]}),
              QStringList({"", "Yes", "", "", "Yes"}));
    // The value past the flags returns unchanged.
    EXPECT_EQ(SetDlgParam[15], QStringLiteral("500"));
}

TEST_F(RecordEditorLists, ACardsTypeIsChosenByItsCode)
{
    // A second card type with a one-character code, sorted ahead of A1.
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '银卡')"));
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("MMCARD_EDIT"),
                   {"0001", "A1", "使用", "100", "50", "备注", "Yes", "", "", "", ""},
                   [&](dlgSet_Dlg& w) {
                       ASSERT_EQ(w.CboField2.size(), 1u);
                       // Codes are padded to three characters before the bar.
                       EXPECT_EQ(items(w.CboField2[0]), QStringList({"1  |银卡", "A1 |金卡"}));
                       EXPECT_EQ(w.CboField2[0]->currentText(), QStringLiteral("A1 |金卡"));
                       EXPECT_TRUE(w.txtField[0]->isReadOnly());
                       EXPECT_TRUE(w.txtField[2]->isReadOnly());
                       EXPECT_TRUE(w.ChkField[0]->isChecked());
                       // Enter from the card number reaches the type list, then the state and 确定.
                       pressEnter(&w);
                       // Enter from the read-only card number goes directly to the type list.
                       EXPECT_EQ(focusedName(&w), QStringLiteral("CboField20"));
                       w.CboField2[0]->setCurrentIndex(0);
                       emit w.CboField2[0]->activated(0);
                       pressF(&w, 2);
                   }),
              QStringLiteral("OK"));
    // The chosen entry returns its code, "1", without the padding or the name.
    EXPECT_EQ(SetDlgParam[7], QStringLiteral("1"));
    EXPECT_EQ(SetDlgParam[6], QStringLiteral("0001"));
    // The box ticked from "Yes" returns "Yes".
    EXPECT_EQ(SetDlgParam[12], QStringLiteral("Yes"));
}

TEST_F(RecordEditorLists, TheReportSwitchReturnsTrueOrFalse)
{
    struct Case {
        const char* given;
        bool ticked;
        bool click;
        const char* returned;
    };
    // Each case gives the incoming text, whether the box starts ticked, whether it is clicked, and
    // what returns: an untouched "FALSE" goes back as "FALSE", an untouched "TRUE" as "True", an
    // empty value as "False", and any click writes "True" or "False".
    for (const Case& c : {Case{"FALSE", false, false, "FALSE"}, Case{"FALSE", false, true, "True"},
                          Case{"TRUE", true, false, "True"}, Case{"", false, false, "False"},
                          Case{"TRUE", true, true, "False"}}) {
        SCOPED_TRACE(std::string(c.given) + (c.click ? " click" : ""));
        edit(QStringLiteral("修改"), QStringLiteral("报表定义-设置"), {QString::fromUtf8(c.given)}, [&](dlgSet_Dlg& w) {
            // The value field stays hidden; only the check box and its label are shown.
            EXPECT_TRUE(w.txtField[0]->isHidden());
            EXPECT_EQ(w.LblField[0]->text(), QStringLiteral("货币格式化显示："));
            EXPECT_EQ(w.ChkField[0]->isChecked(), c.ticked);
            if (c.click)
                tick(w.ChkField[0]);
            pressF(&w, 2);
        });
        EXPECT_EQ(SetDlgParam[6], QString::fromUtf8(c.returned));
    }
}

TEST_F(RecordEditorLists, OperatorsPasswordsAreKeptInTheirStoredForm)
{
    // A new operator: the job of the tab, no password typed: the empty password's form.
    QStringList values(13);
    values[0] = QStringLiteral("E9");
    values[1] = QStringLiteral("周九");
    EXPECT_EQ(edit(QStringLiteral("增加"), QStringLiteral("GY_SYSTEM"), values, [&](dlgSet_Dlg& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("系统操作员设置 - 增加"));
                  // A new operator from this kind gets 系统操作员 as the job.
                  EXPECT_EQ(w.CboField[0]->currentText(), QStringLiteral("系统操作员"));
                  ASSERT_EQ(w.txtPassword.size(), 1u);
                  // The stored password lives in the hidden field 12; the operator types into
                  // txtPassword only.
                  EXPECT_TRUE(w.txtField[12]->isHidden());
                  EXPECT_EQ(w.txtPassword[0]->text(), QString());
                  pressF(&w, 2);
              }),
              QStringLiteral("OK"));
    EXPECT_EQ(SetDlgParam[14], QStringLiteral("系统操作员"));
    // No password typed gives the empty password's stored form.
    EXPECT_EQ(SetDlgParam[18], EmptyPasswordMark);

    // A typed password goes back hashed, without its surrounding blanks, and never stands in
    // the field in the clear.
    const QString stored = MakeStoredPassword(QStringLiteral("old"));
    values[12] = stored;
    edit(QStringLiteral("修改"), QStringLiteral("GY_SYSTEM"), values, [&](dlgSet_Dlg& w) {
        EXPECT_EQ(w.txtPassword[0]->text(), QString());   // the stored form is not shown
        QStringList path;
        for (int i = 0; i < 12; ++i) {
            pressEnter(&w);
            path << focusedName(&w);
        }
        // The job list, the discount, the state and the note, then the password box.
        EXPECT_EQ(path.mid(6), QStringList({"txtField7", "CboField0", "txtField9", "txtField10", "txtField11", "txtPassword0"}));
        typeText(w.txtPassword[0], QStringLiteral(" abc "));
        // While typing, field 12 keeps the stored form; the clear text never enters it.
        EXPECT_EQ(w.txtField[12]->text(), stored);
        pressEnter(&w);
        // Enter from the password box goes to 确定.
        EXPECT_EQ(focused(&w), w.Cmd[0]);
        pressF(&w, 2);
    });
    EXPECT_NE(SetDlgParam[18], stored);
    // The blanks around " abc " are dropped before hashing, so "abc" matches.
    EXPECT_TRUE(PasswordMatches(QStringLiteral("abc"), SetDlgParam[18]));

    // Untouched, the stored form goes back as it came, the empty password's too.
    for (const QString& given : {stored, EmptyPasswordMark}) {
        values[12] = given;
        edit(QStringLiteral("修改"), QStringLiteral("GY_SYSTEM"), values, [](dlgSet_Dlg& w) { pressF(&w, 2); });
        // Untouched, each stored form goes back exactly, the empty password's form too.
        EXPECT_EQ(SetDlgParam[18], given);
    }
    // An edit from the list brings no stored form: untouched, nothing comes back, so that the
    // list keeps the stored password.
    values[12].clear();
    edit(QStringLiteral("修改"), QStringLiteral("GY_SYSTEM"), values, [](dlgSet_Dlg& w) { pressF(&w, 2); });
    // With no stored form given and nothing typed, nothing returns.
    EXPECT_EQ(SetDlgParam[18], QString());
}

TEST_F(RecordEditorLists, StaffJobsComeFromTheirTab)
{
    // Twelve values, so the job at index 9 returns in element 15.
    QStringList values(12);
    values[0] = QStringLiteral("E8");
    values[1] = QStringLiteral("吴八");
    edit(QStringLiteral("增加"), QStringLiteral("GY_QT"), values, [](dlgSet_Dlg& w) {
        // Staff get no password box.
        EXPECT_TRUE(w.txtPassword.empty());
        EXPECT_EQ(w.LblField[2]->text(), QStringLiteral("别名："));
        pressF(&w, 2);
    });
    // A new staff member from this kind gets 其他人员.
    EXPECT_EQ(SetDlgParam[15], QStringLiteral("其他人员"));
    // A job that is neither stays as it is; viewing locks everything.
    values[9] = QStringLiteral("技师");
    // 浏览 locks every field and hides 确定.
    edit(QStringLiteral("浏览"), QStringLiteral("MMEMPLOYEE"), values, [](dlgSet_Dlg& w) {
        // A job that is not in the list leaves the list empty while field 9 keeps the text.
        EXPECT_EQ(w.CboField[0]->currentText(), QString());
        EXPECT_EQ(w.txtField[9]->text(), QStringLiteral("技师"));
        for (QLineEdit* box : w.txtField)
            EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
        EXPECT_FALSE(w.Cmd[0]->isVisible());
        pressEsc(&w);
    });
}

TEST_F(RecordEditorLists, EyeDataTravelsPackedUnderItsKeys)
{
    // Items are joined with the application's list separator.
    const QString sep = G().DefaultListSep;
    const QStringList& keys = dlgSet_Dlg::EyeDataKeys();
    // Builds a member whose eye data sits at index 20, element 26 of the record.
    auto member = [](const QString& eyeData) {
        QStringList values(21);
        values[0] = QStringLiteral("0001");
        values[1] = QStringLiteral("张三");
        values[2] = QStringLiteral("C001");
        values[20] = eyeData;
        return values;
    };
    // Empty: all 33 keys in box order, each with an empty value.
    QStringList empty;
    for (const QString& key : keys)
        empty << key + u'=';
    edit(QStringLiteral("修改"), QStringLiteral("MMVIP"), member(QString()), [](dlgSet_Dlg& w) {
        // One box for each of the 33 keys.
        ASSERT_EQ(w.txtF.size(), 33u);
        EXPECT_EQ(w.EyeDataIndex(), 20);
        pressF(&w, 2);
    });
    // Empty eye data comes back as every key with an empty value, in box order.
    EXPECT_EQ(SetDlgParam[26], empty.join(sep));

    // Partial: what is there keeps its place, an unknown item stays, the missing keys follow;
    // the near block's right row stores its cylinder under the key it always had.
    const QString partial = QStringLiteral("近左-球镜=1.5") + sep + QStringLiteral("其他=x");
    edit(QStringLiteral("修改"), QStringLiteral("MMVIP"), member(partial), [](dlgSet_Dlg& w) {
        // Box 0 reads its value by key.
        EXPECT_EQ(w.txtF[0]->text(), QStringLiteral("1.5"));
        // Box 5 lies on the second tab; switching tabs shows only that page.
        w.tbsOptions->setCurrentIndex(1);
        EXPECT_TRUE(w.PicOptions[1]->isVisible());
        EXPECT_FALSE(w.PicOptions[0]->isVisible());
        w.txtF[5]->setFocus();
        typeText(w.txtF[5], QStringLiteral("0.25"));
        pressEnter(&w);
        // Enter moves from box 5 to box 6.
        EXPECT_EQ(focused(&w), w.txtF[6]);
        pressF(&w, 2);
    });
    const QStringList items = SetDlgParam[26].split(sep);
    // 34 items: the 33 keys plus the unknown one.
    ASSERT_EQ(items.size(), 34);
    // The incoming items keep their places, then the keys that were missing follow.
    EXPECT_EQ(items.mid(0, 3), QStringList({"近左-球镜=1.5", "其他=x", "近右-球镜="}));
    // Box 5 is stored under 远右-柱镜.
    EXPECT_TRUE(items.contains(QStringLiteral("远右-柱镜=0.25")));

    // Swapped keys read back into their own boxes.
    const QString swapped = QStringLiteral("近右-柱镜=B") + sep + QStringLiteral("远右-柱镜=A");
    edit(QStringLiteral("修改"), QStringLiteral("MMVIP"), member(swapped), [](dlgSet_Dlg& w) {
        // Values are matched by key, not by position: 远右-柱镜 fills box 5 and 近右-柱镜 box 7.
        EXPECT_EQ(w.txtF[5]->text(), QStringLiteral("A"));
        EXPECT_EQ(w.txtF[7]->text(), QStringLiteral("B"));
        pressEsc(&w);
    });
}

TEST_F(RecordEditorLists, BirthDatesAreCheckedAndGiveTheLunarBirthday)
{
    // Each case gives the pasted text, the date shown after leaving the box, the lunar birthday
    // written into field 18, and the message expected; the lunar value is month then two-digit
    // day, e.g. 815 for mid-autumn.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> cases = {
        {"2000-2-5", "2000-02-05", "101", ""},             // the lunar new year
        {"2020-10-1", "2020-10-01", "815", ""},            // mid-autumn
        {"2015-02-19", "2015-02-19", "101", ""},
        {"1960-2-29", "1960-02-29", "203", ""},
        {"1980-2-5", "1980-02-05", "1219", ""},
        {"2050-6-15", "2050-06-15", "426", ""},
        {"1752-12-31", "", "", "输入出生日期超出范围。"},
        {"abc", "", "", "输入出生日期无效。"},
    };
    for (const auto& [typed, shown, lunar, message] : cases) {
        SCOPED_TRACE(typed);
        QStringList values(20);
        values[0] = QStringLiteral("C009");
        values[1] = QStringLiteral("赵九");
        // A value already in the lunar field, to show it is overwritten or cleared.
        values[18] = QStringLiteral("1234");
        if (*message)
            Boxes().expect(QString::fromUtf8(message));
        edit(QStringLiteral("修改"), QStringLiteral("MMCLIENT"), values, [&](dlgSet_Dlg& w) {
            EXPECT_EQ(w.BirthDateIndex(), 8);
            w.txtField[8]->setFocus();
            w.txtField[8]->setText(QString::fromUtf8(typed));   // pasted: the box takes no letters typed
            pressEnter(&w);
            // A valid date is written as yyyy-MM-dd; a refused one empties the box.
            EXPECT_EQ(w.txtField[8]->text(), QString::fromUtf8(shown));
            // A refusal empties the lunar field as well.
            EXPECT_EQ(w.txtField[18]->text(), QString::fromUtf8(lunar));
            if (*message) {
                // Focus stays in the date box after a refusal.
                EXPECT_EQ(focused(&w), w.txtField[8]);   // the focus stays
                // Once changed, the date cannot be left empty.
                Boxes().expect(QStringLiteral("输入出生日期无效。"));
                // Enter on the now-empty box is refused too, and focus still stays.
                pressEnter(&w);
                EXPECT_EQ(focused(&w), w.txtField[8]);
            }
            pressEsc(&w);
        });
    }
}

// The message about a wrong birth date leaves the focus in the date box when the window is
// active again, so the corrected date goes into the date and not over the code.
TEST_F(RecordEditorLists, ACorrectedBirthDateGoesIntoTheDateBox)
{
    QStringList values(20);
    values[0] = QStringLiteral("C009");
    values[1] = QStringLiteral("赵九");
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("MMCLIENT"), values,
                   [&](dlgSet_Dlg& w) {
                       w.txtField[8]->setFocus();
                       // Month 13 and day 45 make the date invalid.
                       typeText(w.txtField[8], QStringLiteral("1990-13-45"));
                       Boxes().expect(QStringLiteral("输入出生日期无效。"));
                       pressEnter(&w);
                       // The box had the keyboard; closing it makes the editor active again.
                       QWidget box;
                       showActive(&box);
                       box.close();
                       showActive(&w);
                       // After reactivation, focus must be back on the date box.
                       EXPECT_EQ(focused(&w), w.txtField[8]);
                       // Typed into whatever holds focus, so the date lands in the date box only
                       // if focus returned there.
                       typeText(&w, QStringLiteral("1990-05-01"));
                       pressEnter(&w);
                       pressF(&w, 2);
                   }),
              QStringLiteral("OK"));
    // Element 6 is the code and element 14 is the date field, index 8.
    EXPECT_EQ(QStringList({SetDlgParam[6], SetDlgParam[14]}), QStringList({"C009", "1990-05-01"}));
}

TEST_F(RecordEditorLists, MemberLevelsAndTheCreditBox)
{
    // The account set's levels: 1 普通会员, 2 银卡会员, 3 金卡会员.
    QStringList values(21);
    values[0] = QStringLiteral("0001");
    values[1] = QStringLiteral("张三");
    // Index 10 holds the level name and index 18 its code, elements 16 and 24.
    values[10] = QStringLiteral("银卡会员");
    values[18] = QStringLiteral("2");
    edit(QStringLiteral("修改"), QStringLiteral("MMVIP"), values, [&](dlgSet_Dlg& w) {
        // Entries are the code, a bar, then the name.
        EXPECT_EQ(items(w.CboField[2]), QStringList({"1|普通会员", "2|银卡会员", "3|金卡会员"}));
        // The level is found by its code, 2.
        EXPECT_EQ(w.CboField[2]->currentText(), QStringLiteral("2|银卡会员"));
        choose(w.CboField[2], QStringLiteral("1|普通会员"));
        pressF(&w, 2);
    });
    EXPECT_EQ(SetDlgParam[16], QStringLiteral("普通会员"));
    // The choice returns its name and code into their own elements.
    EXPECT_EQ(SetDlgParam[24], QStringLiteral("1"));
    // A code that no level has: nothing chosen, name and code kept.
    values[10] = QStringLiteral("旧级");
    values[18] = QStringLiteral("9");
    edit(QStringLiteral("修改"), QStringLiteral("MMVIP"), values, [&](dlgSet_Dlg& w) {
        // Code 9 matches no level, so nothing is chosen and both incoming values stay.
        EXPECT_EQ(w.CboField[2]->currentIndex(), -1);
        pressF(&w, 2);
    });
    EXPECT_EQ(QStringList({SetDlgParam[16], SetDlgParam[24]}), QStringList({"旧级", "9"}));

    // Credit: only exactly "Yes" ticks the box.
    for (const char* given : {"Yes", "yes"}) {
        QStringList client(20);
        client[0] = QStringLiteral("C001");
        client[1] = QStringLiteral("张三");
        client[15] = QString::fromUtf8(given);
        edit(QStringLiteral("修改"), QStringLiteral("MMCLIENT"), client, [&](dlgSet_Dlg& w) {
            // Lowercase "yes" leaves the credit box unticked.
            EXPECT_EQ(w.ChkField[0]->isChecked(), QString::fromUtf8(given) == u"Yes");
            pressF(&w, 2);
        });
        // Element 21 returns "Yes" when ticked and empty otherwise.
        EXPECT_EQ(SetDlgParam[21], QString::fromUtf8(given) == u"Yes" ? QStringLiteral("Yes") : QString());
    }
}

TEST_F(RecordEditorLists, ItemPointsAndDiscountSettings)
{
    // One item's discount: the state list, the level in force, the formula and the lowest rate.
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("品项折扣详细设置"),
                   {"G1", "洗车", "次", "", "大类级", "A*0.9", "80"},
                   [&](dlgSet_Dlg& w) {
                       EXPECT_EQ(w.windowTitle(), QStringLiteral("品项折扣详细设置 - 修改"));
                       // An empty state shows as 启用.
                       EXPECT_EQ(w.CboField[0]->currentText(), QStringLiteral("启用"));
                       EXPECT_TRUE(w.txtField[4]->isHidden());
                       EXPECT_TRUE(w.txtField[0]->isReadOnly());
                       ASSERT_NE(w.CboH, nullptr);
                       EXPECT_TRUE(w.CboH->isVisible());
                       EXPECT_EQ(w.CboH->itemText(0), QStringLiteral("本次积分"));
                       // Field 5 moves up into the row of the hidden field 4.
                       EXPECT_EQ(w.txtField[5]->y(), w.txtField[4]->y());
                       // Enter on the state list leads back to the code.
                       w.CboField[0]->setFocus();
                       pressEnter(&w);
                       // Enter on the state list leads back to the code.
                       EXPECT_EQ(focused(&w), w.txtField[0]);
                       w.txtField[6]->setFocus();
                       w.txtField[6]->clear();
                       // Typed as "1a.50", the lowest rate comes back as 150.
                       typeText(w.txtField[6], QStringLiteral("1a.50"));
                       pressF(&w, 2);
                   }),
              QStringLiteral("OK"));
    // The level returns as 单品级 although 大类级 came in.
    EXPECT_EQ(QStringList({SetDlgParam[9], SetDlgParam[10], SetDlgParam[11], SetDlgParam[12]}),
              QStringList({"启用", "单品级", "A*0.9", "150"}));

    // Points: no formula box, its value goes back as it came.
    edit(QStringLiteral("修改"), QStringLiteral("品项积分详细设置"), {"G1", "洗车", "次", "禁用", "单品级", "B"},
         [&](dlgSet_Dlg& w) {
             EXPECT_EQ(w.FieldCount(), 6);
             EXPECT_TRUE(w.txtField[5]->isHidden());
             EXPECT_FALSE(w.CboH->isVisible());
             EXPECT_EQ(w.CboField[0]->currentText(), QStringLiteral("禁用"));
             pressF(&w, 2);
         });
    // The hidden formula value "B" returns in element 11.
    EXPECT_EQ(QStringList({SetDlgParam[9], SetDlgParam[11]}), QStringList({"禁用", "B"}));

    // Batch changes need nothing and return their one field.
    edit(QStringLiteral("修改"), QStringLiteral("品项积分详细设置-批量修改状态"), {""}, [&](dlgSet_Dlg& w) {
        EXPECT_EQ(w.CboField[0]->currentText(), QStringLiteral("启用"));
        choose(w.CboField[0], QStringLiteral("禁用"));
        pressF(&w, 2);
    });
    EXPECT_EQ(SetDlgParam[6], QStringLiteral("禁用"));
    edit(QStringLiteral("修改"), QStringLiteral("品项折扣详细设置-批量修改折扣公式"), {""}, [&](dlgSet_Dlg& w) {
        // Twips(5600) gives the batch window's expected width.
        EXPECT_EQ(w.width(), Twips(5600));
        EXPECT_EQ(w.LblField[0]->text(), QStringLiteral("折扣公式："));
        pressF(&w, 2);
    });
    EXPECT_EQ(SetDlgParam[2], QStringLiteral("OK"));
}

TEST_F(RecordEditorLists, ServiceItemsChooseTheirClassesAndKeepTheirProperty)
{
    // Fourteen values: code, name, unit, field 3, big class 食品, small class 面包, then numbers, the
    // flag text "YES" and a note.
    const QStringList item = {"S01", "洗车", "次", "XC", "食品", "面包", "1", "30", "25", "20", "10", "2", "YES", "备注"};
    QStringList path;
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("MMSERVICES"), item,
                   [&](dlgSet_Dlg& w) {
                       EXPECT_TRUE(w.txtField[0]->isReadOnly());
                       // The small class list holds only the small classes of the chosen big
                       // class.
                       EXPECT_EQ(items(w.CboField[1]), QStringList({"饼干", "面包"}));
                       EXPECT_EQ(w.CboField[1]->currentText(), QStringLiteral("面包"));
                       EXPECT_FALSE(w.ChkField[0]->isChecked());   // only exactly "Yes" ticks it
                       for (int i = 0; i < 13; ++i) {
                           pressEnter(&w);
                           path << focusedName(&w);
                       }
                       // Another big class: its small classes, and the item's small class is gone.
                       choose(w.CboField[0], QStringLiteral("饮料"));
                       EXPECT_EQ(items(w.CboField[1]), QStringList());
                       EXPECT_EQ(w.txtField[5]->text(), QString());
                       pressF(&w, 2);
                   },
                   QStringLiteral("Y")),
              QStringLiteral("OK"));
    // Enter passes over fields 3 to 6, then wraps from 确定 to the code.
    EXPECT_EQ(path, QStringList({"txtField1", "txtField2", "CboField0", "CboField1", "txtField7", "txtField8",
                                 "txtField9", "txtField10", "txtField11", "ChkField0", "txtField13", "Cmd0",
                                 "txtField0"}));
    // The small class empties with the new big class; element 12 comes back as 2 while 1 came in,
    // and the flag "YES" returns empty.
    EXPECT_EQ(QStringList({SetDlgParam[10], SetDlgParam[11], SetDlgParam[12], SetDlgParam[18]}),
              QStringList({"饮料", "", "2", ""}));

    // Backspace on the big class empties both classes.
    edit(QStringLiteral("修改"), QStringLiteral("MMSERVICES"), item, [&](dlgSet_Dlg& w) {
        w.CboField[0]->setFocus();
        // Backspace on the big class empties both lists.
        pressKey(w.CboField[0], Qt::Key_Backspace);
        EXPECT_EQ(w.CboField[1]->count(), 0);
        pressF(&w, 2);
    });
    EXPECT_EQ(QStringList({SetDlgParam[10], SetDlgParam[11]}), QStringList({"", ""}));
}

// Goods items keep the service layout with the goods property out of sight; timed services
// choose their unit, and an hour always lasts 60 minutes while the length of a 钟 is typed.
TEST_F(RecordEditorLists, GoodsItemsAndTimedServicesHaveTheirLayouts)
{
    const QStringList item = {"G01", "毛巾", "条", "MJ", "食品", "面包", "", "3", "2.5", "2", "1", "0", "", "备注"};
    EXPECT_EQ(edit(QStringLiteral("增加"), QStringLiteral("MMGOODSITEM"), item,
                   [&](dlgSet_Dlg& w) {
                       EXPECT_EQ(w.windowTitle(), QStringLiteral("商品项目设置 - 增加"));
                       // Goods have 14 fields with field 6 and the unit list out of sight.
                       EXPECT_EQ(w.FieldCount(), 14);
                       EXPECT_TRUE(w.txtField[6]->isHidden());
                       EXPECT_TRUE(w.LblField[6]->isHidden());
                       EXPECT_TRUE(w.CboField2[0]->isHidden());
                       EXPECT_EQ(w.CboField[1]->currentText(), QStringLiteral("面包"));
                       pressF(&w, 2);
                   }),
              QStringLiteral("OK"));
    // Adding returns G02 in place of the G01 that came, and element 12 comes back as 2.
    EXPECT_EQ(QStringList({SetDlgParam[6], SetDlgParam[10], SetDlgParam[11], SetDlgParam[12]}),
              QStringList({"G02", "食品", "面包", "2"}));

    // Fifteen values: the unit 钟 at index 2 and its length 45 at index 3.
    const QStringList timed = {"T01", "包厢", "钟", "45", "BX", "食品", "面包", "1", "30", "25", "20", "10", "2", "", "备注"};
    QStringList path;
    EXPECT_EQ(edit(QStringLiteral("修改"), QStringLiteral("MMTIMESERGOODS"), timed,
                   [&](dlgSet_Dlg& w) {
                       EXPECT_EQ(w.windowTitle(), QStringLiteral("计时服务项目设置 - 修改"));
                       EXPECT_EQ(w.FieldCount(), 15);
                       EXPECT_EQ(w.LblField[3]->text(), QStringLiteral("  钟长度："));
                       ASSERT_EQ(w.CboField2.size(), 2u);
                       EXPECT_EQ(items(w.CboField2[1]), QStringList({"小时", "钟"}));
                       EXPECT_EQ(w.CboField2[1]->currentText(), QStringLiteral("钟"));
                       EXPECT_TRUE(w.txtField[3]->isEnabled());
                       EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("45"));
                       // Enter walks from the unit into the minutes while the unit is 钟.
                       for (int i = 0; i < 4; ++i) {
                           pressEnter(&w);
                           path << focusedName(&w);
                       }
                       // 小时: 60 minutes, the box disabled and passed over.
                       w.CboField2[1]->setFocus();
                       // Left steps the unit list back from 钟 to 小时.
                       pressKey(w.CboField2[1], Qt::Key_Left);
                       EXPECT_EQ(w.CboField2[1]->currentText(), QStringLiteral("小时"));
                       EXPECT_FALSE(w.txtField[3]->isEnabled());
                       // 小时 fixes the length at 60 minutes and disables the box.
                       EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("60"));
                       pressEnter(&w);
                       // With the box disabled, Enter goes from the unit straight to the big
                       // class.
                       path << focusedName(&w);
                       pressF(&w, 2);
                   }),
              QStringLiteral("OK"));
    EXPECT_EQ(path, QStringList({"txtField1", "CboField21", "txtField3", "CboField0", "CboField0"}));
    // The unit, minutes, big class and element 13 come back as 小时, 60, 食品 and 3.
    EXPECT_EQ(QStringList({SetDlgParam[8], SetDlgParam[9], SetDlgParam[11], SetDlgParam[13]}),
              QStringList({"小时", "60", "食品", "3"}));

    // A new timed service starts by the hour.
    edit(QStringLiteral("增加"), QStringLiteral("MMTIMESERGOODS"), {"T01", "包厢"}, [&](dlgSet_Dlg& w) {
        EXPECT_EQ(w.CboField2[1]->currentText(), QStringLiteral("小时"));
        EXPECT_FALSE(w.txtField[3]->isEnabled());
        pressF(&w, 2);
    });
    // A new timed service starts at 小时 and 60 minutes.
    EXPECT_EQ(QStringList({SetDlgParam[8], SetDlgParam[9], SetDlgParam[13]}), QStringList({"小时", "60", "3"}));
}

TEST_F(RecordEditorLists, OtherWindowsOpenTheEditorByName)
{
    // Makes the editor reachable by the name dlgSet_Dlg.
    registerMasterDataWindows();
    Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("大类设置 - 修改"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("食品"));
        w.txtField[1]->setText(QStringLiteral("糕点"));
        pressF(&w, 2);
    });
    // Named parameters fill the record: Mode, Kind, UsedFlag and Value0, Value1 onward map to the
    // positions edit fills; the outcome is written back under the name given, Kind.
    const OpenResult r = OpenModalWindow(QStringLiteral("dlgSet_Dlg"),
                                         {{"Mode", "修改"}, {"Kind", "MMCLASS1"}, {"UsedFlag", ""},
                                          {"Value0", "01"}, {"Value1", "食品"}},
                                         QStringLiteral("Kind"), nullptr);
    EXPECT_EQ(r.outcome, OpenOutcome::Shown);
    EXPECT_EQ(ReadParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Kind")), QStringLiteral("OK"));
    // Value1 reads back the edited field, the same text as element 7.
    EXPECT_EQ(ReadParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Value1")), QStringLiteral("糕点"));
    EXPECT_EQ(SetDlgParam[7], QStringLiteral("糕点"));

    // A kind without a layout is refused unseen.
    Boxes().expect(QStringLiteral("\r\n控件数组元素“-1”不存在"));
    // The window is refused without being shown.
    EXPECT_EQ(OpenModalWindow(QStringLiteral("dlgSet_Dlg"), {{"Mode", "修改"}, {"Kind", "没有"}},
                              QStringLiteral("Kind"), nullptr)
                  .outcome,
              OpenOutcome::Refused);
}

} // namespace
