// The record editor driven as an operator uses it: modes and buttons, the next-code proposal,
// the placement of the fields, movement with Enter, Down and Up, confirming with F2 and the
// required-field messages, cancelling and the close box.
#include "masterdata/ui/dlgsetdlg.h"

#include "core/globals.h"
#include "platform/ui/twips.h"

#include "common/testing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace testing_support;

namespace {

class RecordEditor : public ::testing::Test {
protected:
    // SetUp replaces SetDlgParam with a fresh record. It is the shared record through which the
    // editor takes its inputs and hands back its result, so nothing written by an earlier test or
    // case reaches the next one.
    void SetUp() override { SetDlgParam = SetDlgParamRecord{}; }

    // Loads the editor for `kind` in `mode` with the values from element 6 on; shows it and
    // runs `drive` unless the set-up failed. Returns element 2 afterwards.
    QString open(const QString& mode, const QString& kind, const QStringList& values,
                 std::function<void(dlgSet_Dlg&)> drive = {}, const QString& used = QStringLiteral("N"))
    {
        // Element 1 is the mode and element 2 is the kind; element 2 is overwritten with the
        // result. Elements 3 and 4 are the top and left in twips: the position check reads element
        // 4 as x and element 3 as y. Element 5 is the used flag, and "Y" locks the code.
        SetDlgParam[1] = mode;
        SetDlgParam[2] = kind;
        SetDlgParam[3] = QStringLiteral("1000");
        SetDlgParam[4] = QStringLiteral("1500");
        SetDlgParam[5] = used;
        // Values fill elements 6, 7 and on. Elements past values.size() keep whatever SetUp or the
        // test put there, which the confirm test relies on for element 9.
        for (int i = 0; i < values.size(); ++i)
            SetDlgParam[6 + i] = values[i];
        auto* w = new dlgSet_Dlg;
        // The dialog deletes itself once it closes after being shown. The only manual delete is
        // for a dialog whose load failed and which was never shown.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->load();
        // load() leaves ERROR in element 2 when the kind cannot be laid out. The dialog is then
        // dropped before any modal expectation is registered, so no handler waits for a window
        // that never appears.
        if (SetDlgParam[2] == u"ERROR") {
            delete w;
            return SetDlgParam[2];
        }
        // The expectation is registered before ShowModal, which blocks until the dialog closes.
        // The handler closes the dialog itself when drive left it open, so a test that only
        // inspects the dialog ends as a cancel instead of hanging.
        Modals().expect<dlgSet_Dlg>([drive](dlgSet_Dlg& d) {
            if (drive)
                drive(d);
            if (d.isVisible())
                d.close();
        });
        ShowModal(w);
        return SetDlgParam[2];
    }

    // This returns an empty name when nothing has the focus, so a failed expectation reports
    // instead of dereferencing null.
    static QString focusName(QWidget* w) { return focused(w) ? focused(w)->objectName() : QString(); }
};

TEST_F(RecordEditor, ModesSetTheButtonsAndTheCaption)
{
    struct Case {
        const char* mode;
        bool confirmShown;
        const char* confirm;
        const char* cancel;
    };
    // Viewing is the only mode that hides Cmd[0] and turns the cancel button into 关闭. Cmd[2] stays
    // hidden in every mode.
    for (const Case& c : {Case{"增加", true, "增加", "取消"}, Case{"修改", true, "确定", "取消"},
                          Case{"浏览", false, "确定", "关闭"}}) {
        SCOPED_TRACE(c.mode);
        // The lambda may capture c by reference because open runs drive synchronously inside
        // ShowModal, before the loop moves on.
        open(QString::fromUtf8(c.mode), QStringLiteral("MMCUST"), {"S1", "甲"}, [&](dlgSet_Dlg& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("供应商资料设置 - ") + QString::fromUtf8(c.mode));
            EXPECT_EQ(w.Cmd[0]->isVisible(), c.confirmShown);
            EXPECT_EQ(w.Cmd[0]->text(), QString::fromUtf8(c.confirm));
            EXPECT_EQ(w.Cmd[1]->text(), QString::fromUtf8(c.cancel));
            EXPECT_FALSE(w.Cmd[2]->isVisible());
            EXPECT_EQ(w.FieldCount(), 10);
            EXPECT_EQ(w.pos(), QPoint(Twips(1500), Twips(1000)));
            // Fields 1 onwards are read-only only for viewing.
            EXPECT_EQ(w.txtField[1]->isReadOnly(), QString::fromUtf8(c.mode) == u"浏览");
        });
    }
}

TEST_F(RecordEditor, AddingProposesTheCodeAfterTheGivenOne)
{
    // 999 grows to 1000. A code with no trailing digit, or an empty one, comes back unchanged.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"A009", "A010"}, {"0099", "0100"}, {"A1B2", "A1B3"}, {"999", "1000"}, {"ABC", "ABC"}, {"7", "8"}, {"", ""},
    };
    for (const auto& [given, proposed] : cases) {
        SCOPED_TRACE(given);
        QString shown;
        EXPECT_EQ(open(QStringLiteral("增加"), QStringLiteral("MMDEPT"), {QString::fromUtf8(given)},
                       [&](dlgSet_Dlg& w) {
                           shown = w.txtField[0]->text();
                           // Escape cancels, yet element 6 still holds the proposal afterwards, so
                           // the proposal is already in the record without any confirmation.
                           pressEsc(w.txtField[0]);
                       }),
                  QStringLiteral("CANCEL"));
        EXPECT_EQ(shown, QString::fromUtf8(proposed));
        EXPECT_EQ(SetDlgParam[6], QString::fromUtf8(proposed));   // kept after cancelling
    }
    // Changing a row proposes nothing.
    open(QStringLiteral("修改"), QStringLiteral("MMDEPT"), {"A009", "厨房"},
         [](dlgSet_Dlg& w) { EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("A009")); });
}

TEST_F(RecordEditor, TenFieldsStandInTwoColumns)
{
    open(QStringLiteral("修改"), QStringLiteral("MMCUST"), {"S1", "甲"}, [](dlgSet_Dlg& w) {
        ASSERT_EQ(w.txtField.size(), 10u);
        // Each pair is the left and top in twips. Fields 0 to 6 stand 515 twips apart in the
        // column at 1290, for example 195 + 3 × 515 = 1740 for field 3, and fields 7 to 9 restart
        // at the top of the column at 4990.
        const std::vector<std::pair<int, int>> textPlaces = {
            {1290, 195},  {1290, 710},  {1290, 1225}, {1290, 1740}, {1290, 2255},
            {1290, 2770}, {1290, 3285}, {4990, 195},  {4990, 710},  {4990, 1225}};
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(w.txtField[std::size_t(i)]->pos(),
                      QPoint(Twips(textPlaces[std::size_t(i)].first), Twips(textPlaces[std::size_t(i)].second)));
        }
        // The caption at its designed left, its line where the designed 180-twip line was (it
        // is as tall as the application's font).
        EXPECT_EQ(w.LblField[7]->x(), Twips(4000));
        // Only the centre is pinned, because the label's height follows the font. Its centre is
        // the designed top 285 plus half of 180, within one pixel of rounding.
        EXPECT_NEAR(w.LblField[7]->geometry().center().y(), Twips(285) + Twips(180) / 2, 1);
        EXPECT_EQ(w.LblField[9]->text(), QStringLiteral("备注："));
        // The expected width is 20 WidthUnit converted to twips, rounded to the nearest twip by
        // adding 0.5 before truncating.
        EXPECT_EQ(w.txtField[1]->width(), Twips(static_cast<int>(20 * WidthUnit + 0.5)));
    });
}

TEST_F(RecordEditor, EnterDownAndUpFollowTheChain)
{
    open(QStringLiteral("修改"), QStringLiteral("MMDEPT"), {"D1", "厨房"}, [](dlgSet_Dlg& w) {
        EXPECT_EQ(focusName(&w), QStringLiteral("txtField0"));
        // Up on the first field has nowhere to go, so the focus stays put.
        pressUp(&w);
        EXPECT_EQ(focusName(&w), QStringLiteral("txtField0"));
        pressEnter(&w);
        EXPECT_EQ(focusName(&w), QStringLiteral("txtField1"));
        pressDown(&w);
        // MMDEPT has two fields, so Down from field 1 already reaches the confirm button.
        EXPECT_EQ(focusName(&w), QStringLiteral("Cmd0"));   // the last field leads to 确定
        pressEnter(&w);                                       // a button's Enter goes to field 0
        EXPECT_EQ(focusName(&w), QStringLiteral("txtField0"));
        // Enter on 确定 only moves the focus. Element 2 still holds the kind written at open, not
        // OK.
        EXPECT_EQ(SetDlgParam[2], QStringLiteral("MMDEPT"));
        pressDown(&w);
        // Down and then Up come back to field 0, so Up walks the same chain backwards.
        pressUp(&w);
        EXPECT_EQ(focusName(&w), QStringLiteral("txtField0"));
    });
    // Viewing: 确定 is hidden, so the last field leads round to field 0.
    open(QStringLiteral("浏览"), QStringLiteral("MMDEPT"), {"D1", "厨房"}, [](dlgSet_Dlg& w) {
        // Two Enters go from field 0 to field 1 and then straight back to field 0, skipping the
        // hidden button.
        pressEnter(&w);
        pressEnter(&w);
        EXPECT_EQ(focusName(&w), QStringLiteral("txtField0"));
        // After F2 the dialog is still open; open's handler closes it, which gives the CANCEL
        // checked below.
        pressF(&w, 2);   // nothing to confirm
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(SetDlgParam[2], QStringLiteral("CANCEL"));
}

// The button the chain leads to shows that it has the focus, and Enter on it goes on to the
// first field, which takes the focus and the frame away from it.
TEST_F(RecordEditor, TheButtonWithTheFocusShowsIt)
{
    open(QStringLiteral("增加"), QStringLiteral("MMDEPT"), {"D1"}, [](dlgSet_Dlg& w) {
        ASSERT_EQ(focusName(&w), QStringLiteral("txtField0"));
        EXPECT_FALSE(ShowsFocusFrame(w.Cmd[0]));
        pressEnter(&w);
        // The first Enter reaches field 1 and the second reaches Cmd0, whose caption in adding
        // mode is 增加.
        pressEnter(&w);
        ASSERT_EQ(focusName(&w), QStringLiteral("Cmd0"));
        EXPECT_EQ(w.Cmd[0]->text(), QStringLiteral("增加"));
        EXPECT_TRUE(ShowsFocusFrame(w.Cmd[0]));
        // Only the button holding the focus draws the frame, not the cancel button beside it.
        EXPECT_FALSE(ShowsFocusFrame(w.Cmd[1]));
        pressEnter(&w);
        EXPECT_EQ(focusName(&w), QStringLiteral("txtField0"));
        EXPECT_EQ(w.LblField[0]->text(), QStringLiteral("编号："));
        EXPECT_FALSE(ShowsFocusFrame(w.Cmd[0]));
    });
}

TEST_F(RecordEditor, ConfirmingReturnsTheTrimmedFieldsAndNothingBeyond)
{
    // Element 9 is preset to prove the editor writes no element past its own fields.
    SetDlgParam[9] = QStringLiteral("untouched");
    EXPECT_EQ(open(QStringLiteral("修改"), QStringLiteral("MMCLASS1"), {"01", "食品", "extra"},
                   [](dlgSet_Dlg& w) {
                       // The leading and trailing spaces are trimmed on confirm, so "  饮料 " comes
                       // back as 饮料.
                       w.txtField[1]->setText(QStringLiteral("  饮料 "));
                       pressF(&w, 2);
                   }),
              QStringLiteral("OK"));
    EXPECT_EQ(SetDlgParam[6], QStringLiteral("01"));
    EXPECT_EQ(SetDlgParam[7], QStringLiteral("饮料"));
    // MMCLASS1 has two fields, so its third value in element 8 is left exactly as passed in.
    EXPECT_EQ(SetDlgParam[8], QStringLiteral("extra"));
    EXPECT_EQ(SetDlgParam[9], QStringLiteral("untouched"));
}

// A field clicked into from another has its text selected: the name typed through the input
// method replaces the old one, and confirming returns it.
TEST_F(RecordEditor, AFieldClickedIntoIsTypedOver)
{
    EXPECT_EQ(open(QStringLiteral("修改"), QStringLiteral("MMDEPT"), {"D1", "厨房"},
                   [](dlgSet_Dlg& w) {
                       ASSERT_EQ(focusName(&w), QStringLiteral("txtField0"));
                       click(w.txtField[1]);
                       ASSERT_EQ(focusName(&w), QStringLiteral("txtField1"));
                       // Clicking into field 1 from field 0 selects all of its text. Typing
                       // therefore gives 仓库 rather than 厨房仓库.
                       EXPECT_EQ(w.txtField[1]->selectedText(), QStringLiteral("厨房"));
                       typeText(&w, QStringLiteral("仓库"));
                       EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("仓库"));
                       pressF(&w, 2);
                   }),
              QStringLiteral("OK"));
    EXPECT_EQ(SetDlgParam[7], QStringLiteral("仓库"));
}

TEST_F(RecordEditor, MissingRequiredFieldsAreReportedAndTheEditorStays)
{
    // Every message box here must carry this title, as checked after each case.
    G().AppTitle = QStringLiteral("测试");
    struct Case {
        const char* kind;
        QStringList values;
        const char* message;
    };
    // The cases are an empty code, a name made only of spaces (trimmed before the check), a lone
    // space in a single-field kind, and MMCUST given only its code, so a second field is required
    // there too.
    const std::vector<Case> cases = {
        {"MMDEPT", {"", "厨房"}, "数据项不能为空。"},
        {"MMDEPT", {"D1", "   "}, "数据项不能为空。"},
        {"MMINGATHERTYPE", {" "}, "数据项不能为空。"},
        {"MMCUST", {"S1"}, "数据项不能为空。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Boxes().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(open(QStringLiteral("修改"), QString::fromUtf8(c.kind), c.values,
                       [](dlgSet_Dlg& w) {
                           // A refused confirm keeps the editor open and puts the focus on field 0
                           // even when field 1 is the empty one, as in the second case.
                           click(w.Cmd[0]);
                           EXPECT_TRUE(w.isVisible());
                           EXPECT_EQ(focusName(&w), QStringLiteral("txtField0"));
                           // Cmd[1] cancels the editor, which gives CANCEL.
                           click(w.Cmd[1]);
                       }),
                  QStringLiteral("CANCEL"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("测试"));
    }
    // A single-field kind needs only its field.
    EXPECT_EQ(open(QStringLiteral("增加"), QStringLiteral("MMPAYOUTTYPE"), {"水费"},
                   [](dlgSet_Dlg& w) { pressF(&w, 2); }),
              QStringLiteral("OK"));
}

TEST_F(RecordEditor, UsedCodesAreLockedAndLengthsLimited)
{
    open(QStringLiteral("修改"), QStringLiteral("MMDEPT"), {"D1", "厨房"}, [](dlgSet_Dlg& w) {
        // With the used flag "Y", the code cannot be changed while modifying.
        EXPECT_TRUE(w.txtField[0]->isReadOnly());
    }, QStringLiteral("Y"));
    open(QStringLiteral("增加"), QStringLiteral("MMDEPT"), {"", ""}, [](dlgSet_Dlg& w) {
        EXPECT_FALSE(w.txtField[0]->isReadOnly());
        typeText(w.txtField[0], QStringLiteral("12345"));
        // The code field keeps at most three characters, so 12345 becomes 123.
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("123"));
        pressEnter(&w);
        typeText(w.txtField[1], QStringLiteral("部门名称部门名称部门名称"));   // 20 bytes at most
        // Twelve CJK characters are cut to ten, so each counts as two bytes: 10 × 2 = 20.
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("部门名称部门名称部门"));
    });
}

TEST_F(RecordEditor, AKindWithoutALayoutIsNotShown)
{
    Boxes().expect(QStringLiteral("\r\n控件数组元素“-1”不存在"));
    // The unknown kind ends in a critical box naming array element -1, and the dialog is never
    // shown.
    EXPECT_EQ(open(QStringLiteral("修改"), QStringLiteral("NOSUCHKIND"), {}), QStringLiteral("ERROR"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
}

TEST_F(RecordEditor, TheCloseBoxCancels)
{
    // Closing the window gives the same CANCEL as Escape or the cancel button.
    EXPECT_EQ(open(QStringLiteral("修改"), QStringLiteral("MMDEPT"), {"D1", "厨房"},
                   [](dlgSet_Dlg& w) { w.close(); }),
              QStringLiteral("CANCEL"));
}

} // namespace
