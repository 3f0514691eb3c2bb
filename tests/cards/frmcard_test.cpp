// The card file window driven as an operator uses it: filters, sorts, finds, the delete
// entries, the swap, and the edit and state commands through the record editor.
#include "cards/ui/frmcard.h"
#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "common/testing.h"
#include "masterdata/ui/dlgset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/recordsetmodel.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "shell/ui/functable.h"
#include "cards/ui/frmcardpassword.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QToolButton>
#include <sqlite3.h>

using namespace testing_support;

namespace {

// Drives the card file window the way an operator would, then checks its grid, its caption, its
// message boxes and the stored MMCard rows after filters, sorts, finds, deletes, swaps and edits.
// The fixture sets the account set's card length to six and gives the operator a rights string
// that holds KZL. It registers the card and record-editor windows and clears CardParam at start
// and end, so the ERROR marker a refused open leaves there cannot reach the next test. Tests that
// open the window queue their script with Modals().expect before openCardFile, because the window
// is modal and the script runs while it is open. Boxes() queues answers and expected texts for the
// boxes the window raises, in the order it raises them.
class CardFileWindowTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        CardParam.Clear();
        registerCardWindows();
        registerRecordEditorWindow();
        // The settings are loaded after the card length is written, so the window sees
        // six-character card numbers. The assertion stops the test if loading fails.
        exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 6"));
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorName = QStringLiteral("张三");
        // KZL in the rights string is what the window checks before it opens. The refusal test
        // replaces the string with SERVER alone.
        G().OperatorRights = QStringLiteral("SERVER=T,KZL=T");
    }

    void TearDown() override
    {
        // Cleared again so a refused open's ERROR in CardParam.Table does not carry into the next
        // test.
        CardParam.Clear();
        AccountSetTest::TearDown();
    }

    // Seeds two card types, three clients and eight cards covering every state the filters name:
    // two in use, two for sale, one stopped, two taken back (000106 without a holder, 000107 still
    // held by C01) and one lost. Clients C01 and C03 share the first character of their names,
    // which the holder-pattern cases rely on.
    void addCards()
    {
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '普通卡'), ('2', '金卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FTel, FMt) VALUES ('C01', '张三', '8801', '139001'), "
                            "('C02', '李四', '8802', '139002'), ('C03', '张五', '8803', '139003')"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FClientNo, FMoney) VALUES "
                            "('000101', '1', '使用', 'C02', 100), ('000102', '1', '使用', 'C01', 50), "
                            "('000103', '1', '待售', Null, 0), ('000104', '1', '待售', Null, 0), "
                            "('000105', '2', '停用', 'C03', 0), ('000106', '1', '收回', Null, 0), "
                            "('000107', '1', '收回', 'C01', 0), ('000108', '1', '挂失', Null, 0)"));
    }

    // Builds a modal request from the function table's entry: its window, status element, test and
    // element writes. Returns the open's outcome. When the entry is missing it records a failed
    // expectation and returns NotRegistered.
    OpenOutcome openCardFile()
    {
        const FuncTableEntry* entry = FindFunction(QStringLiteral("会员卡资料"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return OpenOutcome::NotRegistered;
        // The parameter list starts empty; only the entry's writes fill it.
        OpenRequest request{entry->Window, {}, entry->StatusElement, entry->Test, ShowAs::Modal};
        for (const ElementWrite& write : entry->Writes)
            request.writes.emplace_back(write.Element, write.Text);
        return OpenWindow(request, nullptr).outcome;
    }

    // Column 0 of the grid's model holds the card number. Rows are read in display order, so
    // comparisons check both the filter and the sort.
    static QStringList listed(FrmCard& w)
    {
        QStringList out;
        RecordsetModel* m = w.DataGrid1->Model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->Text(r, 0);
        return out;
    }
    // Empty when the grid has no current row (row below zero). Otherwise the current row's card
    // number.
    static QString current(FrmCard& w)
    {
        const int row = w.DataGrid1->CurrentRow();
        return row < 0 ? QString() : w.DataGrid1->Model()->Text(row, 0);
    }
    // Reads the table itself as card:state pairs ordered by number, so deletes and state writes
    // are checked in the database and not only in the grid.
    QStringList stored()
    {
        return rows(QStringLiteral("SELECT FCardNo || ':' || FCardState FROM MMCard ORDER BY FCardNo"));
    }
};

TEST_F(CardFileWindowTest, AnEmptyCardFileOpensAndFindsNothing)
{
    // The script runs while the modal window is open. Esc closes the window so OpenWindow can
    // return Shown.
    Modals().expect<FrmCard>([&](FrmCard& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡资料 — 记录数：0 | 筛选：全部 | 排序：会员卡号"));
        Boxes().answerInput(QStringLiteral("000101"));
        Boxes().expect(QStringLiteral("指定的会员卡不存在。"));
        click(w.Buttons.value(QStringLiteral("查找")));
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
}

TEST_F(CardFileWindowTest, WithoutTheRightTheCardFileRefusesToOpen)
{
    // Without KZL the open is refused before any window shows. The box's title is the query title,
    // not the window's.
    G().OperatorRights = QStringLiteral("SERVER=T");
    Boxes().expect(QStringLiteral("您无“会员卡资料维护”权限！\r\n"));
    EXPECT_EQ(openCardFile(), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("会员卡资料查询"));
    EXPECT_EQ(CardParam.Table, QStringLiteral("ERROR"));
}

TEST_F(CardFileWindowTest, FiltersAndSortsGiveTheirRowsAndCaption)
{
    addCards();
    struct Case {
        const char* entry;
        const char* input;   // the holder box's answer, for 持有人
        QStringList cards;
        const char* caption;
    };
    // The cases run in order on one window, so a sort keeps the previous filter and a filter keeps
    // the previous sort. SORT_NAME after 停用 still lists only 000105, and 待售 then lists under the
    // holder sort. In holder answers, '*' and '?' become '%' and '_' in the caption's pattern. An
    // empty answer keeps the previous pattern, as the second 持有人 case shows. An answer holding
    // quotes matches no holder and appears as typed inside the pattern.
    const Case cases[] = {
        {"停用", "", {"000105"}, "会员卡资料 — 记录数：1 | 筛选：已停用卡浏览 | 排序：会员卡号"},
        {"SORT_NAME", "", {"000105"}, "会员卡资料 — 记录数：1 | 筛选：已停用卡浏览 | 排序：持有人,会员卡号"},
        {"待售", "", {"000103", "000104"}, "会员卡资料 — 记录数：2 | 筛选：待销售卡浏览 | 排序：持有人,会员卡号"},
        {"SORT_NO", "", {"000103", "000104"}, "会员卡资料 — 记录数：2 | 筛选：待销售卡浏览 | 排序：会员卡号"},
        {"使用", "", {"000101", "000102"}, "会员卡资料 — 记录数：2 | 筛选：正使用卡浏览 | 排序：会员卡号"},
        {"收回", "", {"000106", "000107"}, "会员卡资料 — 记录数：2 | 筛选：已收回卡浏览 | 排序：会员卡号"},
        {"挂失", "", {"000108"}, "会员卡资料 — 记录数：1 | 筛选：已挂失卡浏览 | 排序：会员卡号"},
        {"持有人", "张*", {"000102", "000105", "000107"}, "会员卡资料 — 记录数：3 | 筛选：持有人='张%' | 排序：会员卡号"},
        {"持有人", "", {"000102", "000105", "000107"}, "会员卡资料 — 记录数：3 | 筛选：持有人='张%' | 排序：会员卡号"},
        {"持有人", "?四", {"000101"}, "会员卡资料 — 记录数：1 | 筛选：持有人='_四' | 排序：会员卡号"},
        {"持有人", "' OR '1'='1", {}, "会员卡资料 — 记录数：0 | 筛选：持有人='' OR '1'='1' | 排序：会员卡号"},
        {"ALL", "", {"000101", "000102", "000103", "000104", "000105", "000106", "000107", "000108"},
         "会员卡资料 — 记录数：8 | 筛选：全部 | 排序：会员卡号"},
    };
    Modals().expect<FrmCard>([&](FrmCard& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + " " + c.input);
            const QString entry = QString::fromUtf8(c.entry);
            // The input answer has to be queued before the click, since the holder box opens
            // inside ToolBar_ButtonMenuClick.
            if (entry == u"持有人")
                Boxes().answerInput(QString::fromUtf8(c.input));
            w.ToolBar_ButtonMenuClick(entry);
            if (entry == u"持有人") {
                EXPECT_EQ(Boxes().last().title, QStringLiteral("指定筛选姓名"));
                EXPECT_EQ(Boxes().last().text,
                          QStringLiteral("\r\n 请在下面的输入框中输入持有人姓名。\r\n\n（注意：可以使用通配符'*','?'）"));
            }
            // The grid and the caption are checked after every entry, so the record count follows
            // the filter.
            EXPECT_EQ(listed(w), c.cards);
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        }
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
}

TEST_F(CardFileWindowTest, FindMovesToTheCardOrKeepsThePlace)
{
    addCards();
    struct Case {
        const char* entry;
        const char* answer;
        const char* current;   // the current card afterwards
        bool found;
    };
    // The cases share one window, so a failed find keeps the previous current card. '105' is
    // compared with the stored number as it stands, with no padding to six characters, and 000105
    // from the first case stays. Spaces around the holder answer do not stop the match. '999'
    // finds no mobile number and 000102 stays. An empty answer neither moves nor reports.
    const Case cases[] = {
        {"SEEK_会员卡", "000105", "000105", true},
        {"SEEK_会员卡", "105", "000105", false},          // compared whole, not padded
        {"SEEK_持有人", " 李四 ", "000101", true},
        {"SEEK_电话号码", "8803", "000105", true},
        {"SEEK_手机号码", "139001", "000102", true},
        {"SEEK_手机号码", "999", "000102", false},
        {"SEEK_会员卡", "", "000102", true},              // an empty answer does nothing
    };
    Modals().expect<FrmCard>([&](FrmCard& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + " " + c.answer);
            Boxes().answerInput(QString::fromUtf8(c.answer));
            // The missing-card box is queued only for cases that expect it, so an unexpected box
            // fails the test.
            if (!c.found)
                Boxes().expect(QStringLiteral("指定的会员卡不存在。"));
            w.ToolBar_ButtonMenuClick(QString::fromUtf8(c.entry));
            EXPECT_EQ(current(w), QString::fromUtf8(c.current));
        }
        // All the find entries share one input box title.
        EXPECT_EQ(Boxes().last().title, QStringLiteral("查找指定会员卡信息"));
        // A filter hides a card from the find.
        w.ToolBar_ButtonMenuClick(QStringLiteral("待售"));
        Boxes().answerInput(QStringLiteral("000105"));
        Boxes().expect(QStringLiteral("指定的会员卡不存在。"));
        // After 待售 the current row is 000103, the first one listed. The hidden 000105 is reported
        // missing and the place is kept.
        w.ToolBar_ButtonMenuClick(QStringLiteral("SEEK_会员卡"));
        EXPECT_EQ(current(w), QStringLiteral("000103"));
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
}

TEST_F(CardFileWindowTest, DeleteEntriesFollowTheRule)
{
    addCards();
    Modals().expect<FrmCard>([&](FrmCard& w) {
        // 删除一条 on each kind of card.
        const std::pair<const char*, const char*> refused[] = {
            {"000101", "会员卡'000101'已经被使用，不能删除！"},
            {"000105", "会员卡'000105'已经被使用，不能删除！"},
            {"000108", "会员卡'000108'已经被使用，不能删除！"},
            {"000107", "会员卡'000107'已经被回收，但是在本年度不能删除！"},
        };
        // Cards in use, stopped or lost are refused with the "used" message. The taken-back card
        // that still has a holder gets the this-year message. Only the refusal is queued, so no
        // confirm question is asked before it.
        for (const auto& [card, message] : refused) {
            ASSERT_TRUE(w.LocateCard(QString::fromUtf8(card), QStringLiteral("会员卡")));
            Boxes().expect(QString::fromUtf8(message));
            click(w.Buttons.value(QStringLiteral("删除")));
            // Refusals are titled 会员卡管理.
            EXPECT_EQ(Boxes().last().title, QStringLiteral("会员卡管理"));
        }
        ASSERT_TRUE(w.LocateCard(QStringLiteral("000106"), QStringLiteral("会员卡")));
        // No keeps all eight rows. Yes removes 000106 from the grid and, as stored() shows at the
        // end, from the table.
        Boxes().expect(QStringLiteral("删除会员卡'000106'吗？"), vbNo);
        w.ToolBar_ButtonMenuClick(QStringLiteral("DEL_ONE"));
        EXPECT_EQ(listed(w).size(), 8);
        Boxes().expect(QStringLiteral("删除会员卡'000106'吗？"), vbYes);
        w.ToolBar_ButtonMenuClick(QStringLiteral("DEL_ONE"));
        EXPECT_FALSE(listed(w).contains(QStringLiteral("000106")));

        // A card sold by another workstation since the list was read stays.
        ASSERT_TRUE(w.LocateCard(QStringLiteral("000103"), QStringLiteral("会员卡")));
        // The state changes behind the window after the row is located, so the grid still shows
        // 待售. Both boxes are queued: the question comes from the listed state and the refusal from
        // a fresh read. Restoring 待售 afterwards lets later steps treat 000103 as for sale again.
        exec(QStringLiteral("UPDATE MMCard SET FCardState = '使用' WHERE FCardNo = '000103'"));
        Boxes().expect(QStringLiteral("删除会员卡'000103'吗？"), vbYes);
        Boxes().expect(QStringLiteral("会员卡'000103'已经被使用，不能删除！"));
        w.ToolBar_ButtonMenuClick(QStringLiteral("DEL_ONE"));
        exec(QStringLiteral("UPDATE MMCard SET FCardState = '待售' WHERE FCardNo = '000103'"));

        // The whole list as filtered: nothing under 使用.
        w.ToolBar_ButtonMenuClick(QStringLiteral("使用"));
        Boxes().expect(QStringLiteral("删除所有待售的会员卡吗？"), vbYes);
        // The bulk delete works on the filtered list. With only in-use cards listed, no for-sale
        // card goes, and 000103 is still there once ALL shows every card.
        w.ToolBar_ButtonMenuClick(QStringLiteral("DEL_待售"));
        w.ToolBar_ButtonMenuClick(QStringLiteral("ALL"));
        EXPECT_TRUE(listed(w).contains(QStringLiteral("000103")));

        // The selection: two blank cards and one in use.
        std::vector<int> picked;
        // Rows are found by locating each card, because a card's grid row depends on the current
        // filter and sort.
        for (const QString& card : {QStringLiteral("000101"), QStringLiteral("000103"), QStringLiteral("000104")}) {
            ASSERT_TRUE(w.LocateCard(card, QStringLiteral("会员卡")));
            picked.push_back(w.DataGrid1->CurrentRow());
        }
        QItemSelectionModel* sel = w.DataGrid1->selectionModel();
        sel->clearSelection();
        // Whole rows are selected. The selection mixes the in-use 000101 with the two for-sale
        // cards, and only the for-sale ones are deleted.
        for (int row : picked)
            sel->select(w.DataGrid1->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Boxes().expect(QStringLiteral("删除所有选择的待售会员卡吗？"), vbYes);
        w.ToolBar_ButtonMenuClick(QStringLiteral("DEL_选择待售"));
        EXPECT_EQ(listed(w), QStringList({"000101", "000102", "000105", "000107", "000108"}));

        // 收回 cards: only those without a holder go.
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FClientNo) VALUES "
                            "('000109', '1', '收回', '')"));
        // 000109's holder is an empty string, not Null. It is deleted along with the holderless
        // cards, while 000107, held by C01, stays.
        w.ToolBar_ButtonMenuClick(QStringLiteral("ALL"));
        EXPECT_TRUE(listed(w).contains(QStringLiteral("000109")));
        Boxes().expect(QStringLiteral("删除所有收回的会员卡吗？"), vbYes);
        w.ToolBar_ButtonMenuClick(QStringLiteral("DEL_收回"));
        EXPECT_EQ(listed(w), QStringList({"000101", "000102", "000105", "000107", "000108"}));
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
    // After the window closes, the table matches the grid, so the deletes were written and not
    // only hidden.
    EXPECT_EQ(stored(), QStringList({"000101:使用", "000102:使用", "000105:停用", "000107:收回", "000108:挂失"}));
}

TEST_F(CardFileWindowTest, SwapAsksUntilABlankCardIsGiven)
{
    addCards();
    // A sales row naming 000101 lets the swap's rewrite of sales rows be checked at the end.
    exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FCardNo) VALUES (1, '000101')"));
    Modals().expect<FrmCard>([&](FrmCard& w) {
        ASSERT_TRUE(w.LocateCard(QStringLiteral("000103"), QStringLiteral("会员卡")));
        // A for-sale card cannot be swapped. The refusal comes before any new number is asked for.
        Boxes().expect(QStringLiteral("会员卡［000103］处于待售状态，不能［换卡］。"));
        click(w.Buttons.value(QStringLiteral("换卡")));

        ASSERT_TRUE(w.LocateCard(QStringLiteral("000101"), QStringLiteral("会员卡")));
        // The new-number box is asked again after each refusal: first an unknown number, then a
        // card in use. The third answer is accepted despite its surrounding spaces.
        Boxes().answerInput(QStringLiteral("999999"));
        Boxes().expect(QStringLiteral("指定卡没有初始化。"));
        Boxes().answerInput(QStringLiteral("000102"));
        Boxes().expect(QStringLiteral("指定卡现在的状态为［使用］，不能使用！"));
        Boxes().answerInput(QStringLiteral(" 000104 "));
        click(w.Buttons.value(QStringLiteral("换卡")));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("输入新卡号码"));
        // The grid moves to the new card.
        EXPECT_EQ(current(w), QStringLiteral("000104"));

        // Cancel changes nothing.
        Boxes().answerInput(QString());
        click(w.Buttons.value(QStringLiteral("换卡")));
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
    // The new card takes over the old one's state, holder and money (使用, C02 and 100
    // concatenated). The old card becomes 停用, and the sales row now names 000104.
    EXPECT_EQ(value(QStringLiteral("SELECT FCardState || FClientNo || FMoney FROM MMCard WHERE FCardNo = '000104'")),
              QStringLiteral("使用C02100"));
    EXPECT_EQ(value(QStringLiteral("SELECT FCardState FROM MMCard WHERE FCardNo = '000101'")), QStringLiteral("停用"));
    EXPECT_EQ(value(QStringLiteral("SELECT FCardNo FROM ICSales")), QStringLiteral("000104"));
}

TEST_F(CardFileWindowTest, StateCommandGuardsAndWrites)
{
    addCards();
    Modals().expect<FrmCard>([&](FrmCard& w) {
        ASSERT_TRUE(w.LocateCard(QStringLiteral("000103"), QStringLiteral("会员卡")));
        // A for-sale card's state cannot be edited. The refusal comes instead of the editor.
        Boxes().expect(QStringLiteral("会员卡'000103'处于待售状态，不能修改！"));
        click(w.Buttons.value(QStringLiteral("状态")));

        ASSERT_TRUE(w.LocateCard(QStringLiteral("000102"), QStringLiteral("会员卡")));
        // The editor shows one combo, preset to the current state. Setting the index and emitting
        // activated copies a user's pick. F2 then saves.
        Modals().expect<dlgSet_Dlg>([&](dlgSet_Dlg& d) {
            ASSERT_EQ(d.CboField.size(), 1u);
            EXPECT_EQ(d.CboField[0]->currentText(), QStringLiteral("使用"));
            const int index = d.CboField[0]->findText(QStringLiteral("挂失"));
            d.CboField[0]->setCurrentIndex(index);
            emit d.CboField[0]->activated(index);
            pressF(&d, 2);
        });
        click(w.Buttons.value(QStringLiteral("状态")));
        // The grid keeps 000102 current, and column 3 shows the new state without the window being
        // reopened.
        EXPECT_EQ(current(w), QStringLiteral("000102"));
        EXPECT_EQ(w.DataGrid1->Model()->Text(w.DataGrid1->CurrentRow(), 3), QStringLiteral("挂失"));

        // Cancelled: nothing written.
        Modals().expect<dlgSet_Dlg>([&](dlgSet_Dlg& d) { pressEsc(&d); });
        click(w.Buttons.value(QStringLiteral("状态")));
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
    // Only the F2 save reached the table. The cancelled second editor left 挂失 in place.
    EXPECT_EQ(value(QStringLiteral("SELECT FCardState FROM MMCard WHERE FCardNo = '000102'")), QStringLiteral("挂失"));
}

TEST_F(CardFileWindowTest, EditWritesTheEditorsValues)
{
    addCards();
    Modals().expect<FrmCard>([&](FrmCard& w) {
        ASSERT_TRUE(w.LocateCard(QStringLiteral("000104"), QStringLiteral("会员卡")));
        Modals().expect<dlgSet_Dlg>([&](dlgSet_Dlg& d) {
            // The editor's CboField2 list holds the card type, with items shown as number and name
            // around '|'. Picking type 2 and saving with F2 changes the type.
            ASSERT_EQ(d.CboField2.size(), 1u);
            const int index = d.CboField2[0]->findText(QStringLiteral("2  |金卡"));
            ASSERT_GE(index, 0);
            d.CboField2[0]->setCurrentIndex(index);
            emit d.CboField2[0]->activated(index);
            pressF(&d, 2);
        });
        click(w.Buttons.value(QStringLiteral("修改")));
        EXPECT_EQ(current(w), QStringLiteral("000104"));
        // Column 2 of the grid shows the type name.
        EXPECT_EQ(w.DataGrid1->Model()->Text(w.DataGrid1->CurrentRow(), 2), QStringLiteral("金卡"));
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
    // The state stays 待售 and FSnprc stays Null, so the save changes the type and leaves these
    // columns as they were.
    EXPECT_EQ(value(QStringLiteral("SELECT FCardTypeNo || '|' || FCardState || '|' || COALESCE(FSnprc, 'null') "
                                   "FROM MMCard WHERE FCardNo = '000104'")),
              QStringLiteral("2|待售|null"));
}

// 修改 reads the card afresh; a card that cannot be read is reported and not edited.
TEST_F(CardFileWindowTest, EditReportsACardThatCannotBeRead)
{
    addCards();
    // Two ways the fresh read can fail: the row is deleted after it was located, or an SQLite
    // authorizer denies reads of MMCard. The second case's message is expected to contain
    // 'prohibited'.
    const struct {
        const char* situation;
        const char* card;
        std::function<void()> meanwhile;
        const char* description;   // what follows the step message's line break
    } cases[] = {
        {"removed on another workstation", "000104",
         [this] { exec(QStringLiteral("DELETE FROM MMCard WHERE FCardNo = '000104'")); }, ""},
        {"unreadable", "000103",
         [] {
             // The authorizer is installed on the connection's raw handle. It denies SQLITE_READ
             // on MMCard in any letter case, so statements reading that table fail.
             sqlite3_set_authorizer(
                 AisConnection().Handle(),
                 [](void*, int action, const char* table, const char*, const char*, const char*) {
                     return action == SQLITE_READ && table && QString::fromUtf8(table).compare(u"MMCard", Qt::CaseInsensitive) == 0
                                ? SQLITE_DENY
                                : SQLITE_OK;
                 },
                 nullptr);
         },
         "prohibited"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        Modals().expect<FrmCard>([&](FrmCard& w) {
            ASSERT_TRUE(w.LocateCard(QString::fromUtf8(c.card), QStringLiteral("会员卡")));
            // The change happens after the card is located, so the grid still holds the row when
            // 修改 runs.
            c.meanwhile();
            // vbOK answers the one critical box the failed read raises.
            Boxes().answer(vbOK);
            click(w.Buttons.value(QStringLiteral("修改")));   // no editor opens
            // The authorizer is removed at once, so the checks, the window's close and the next
            // case can read MMCard again.
            sqlite3_set_authorizer(AisConnection().Handle(), nullptr, nullptr);
            const QString text = Boxes().last().text;
            // The message starts with the step line and CRLF. The database's error text follows
            // it.
            EXPECT_TRUE(text.startsWith(QStringLiteral("读取会员卡信息失败！\r\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.description)));
            EXPECT_EQ(Boxes().last().title, QStringLiteral("会员卡-修改"));
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            pressEsc(&w);
        });
        EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
    }
}

} // namespace

namespace {

TEST_F(CardFileWindowTest, GridShowsFormattedColumnsAndBillButtonsRequery)
{
    addCards();
    // One card gets an end date, totals and flags so the formatted columns can be read in row 0,
    // which is 000101 under the default number sort.
    exec(QStringLiteral("UPDATE MMCard SET FEndDate = '2026-12-31 00:00:00', FTotalConsume = 1234.5, FTotalCount = 3, "
                        "FAddFlag = -1, FRebateFlag = 0 WHERE FCardNo = '000101'"));
    // KCSH is added to the rights for the 初始化 button, which opens the card-creation bill.
    G().OperatorRights = QStringLiteral("SERVER=T,KZL=T,KCSH=T");
    Modals().expect<FrmCard>([&](FrmCard& w) {
        RecordsetModel* m = w.DataGrid1->Model();
        // Of the 20 columns, cells 4, 9, 11, 18 and 19 show the end date cut to its day, the -1
        // and 0 flags as 是 and 否, the count, and 1234.5 as ￥1,234.50 with a thousands separator.
        ASSERT_EQ(m->columnCount(), 20);
        EXPECT_EQ(m->headerData(19, Qt::Horizontal).toString(), QStringLiteral("累计消费金额"));
        EXPECT_EQ(QStringList({m->Text(0, 4), m->Text(0, 9), m->Text(0, 11), m->Text(0, 18), m->Text(0, 19)}),
                  QStringList({"2026-12-31", "是", "否", "3", "￥1,234.50"}));

        // 初始化 answered Cancel opens nothing.
        Boxes().expect(QStringLiteral("要进行添加卡的信息吗？"), vbCancel);
        click(w.Buttons.value(QStringLiteral("初始化")));
        // No script is left waiting, so Cancel opened no window.
        EXPECT_EQ(Modals().pending(), 0u);
        // Answered OK it opens the card-creation bill; the list is read again when it closes.
        Boxes().expect(QStringLiteral("要进行添加卡的信息吗？"), vbOK);
        // The bill is looked up by object name, and its parameters hold 初始化单 as BillName. A card
        // inserted while it is open shows in the grid afterwards, and the caption's count rises to
        // nine.
        Modals().expect<QWidget>([&](QWidget& bill) {
            EXPECT_EQ(bill.objectName(), QStringLiteral("FrmCardInit"));
            EXPECT_EQ(ReadParam(QStringLiteral("FrmCardInit"), QStringLiteral("BillName")), QStringLiteral("初始化单"));
            exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState) VALUES ('000110', '1', '待售')"));
            bill.close();
        });
        click(w.Buttons.value(QStringLiteral("初始化")));
        EXPECT_TRUE(listed(w).contains(QStringLiteral("000110")));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡资料 — 记录数：9 | 筛选：全部 | 排序：会员卡号"));
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
}

} // namespace

namespace {

TEST_F(CardFileWindowTest, AFailedSwapIsShownAndChangesNothing)
{
    addCards();
    registerMasterDataWindows();
    G().OperatorRights = QStringLiteral("SERVER=T,KZL=T,KLXSZ=T");
    exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FCardNo) VALUES (1, '000101')"));
    // The trigger aborts any update of ICSales with the text 'sales locked', so the swap passes
    // its card checks and fails at the sales rows.
    exec(QStringLiteral("CREATE TRIGGER SalesLocked BEFORE UPDATE ON ICSales BEGIN "
                        "SELECT RAISE(ABORT, 'sales locked'); END"));
    Modals().expect<FrmCard>([&](FrmCard& w) {
        ASSERT_TRUE(w.LocateCard(QStringLiteral("000101"), QStringLiteral("会员卡")));
        Boxes().answerInput(QStringLiteral("000104"));
        // The error box joins the step message and the database text with CRLF. stored() at the
        // end shows that neither card's state changed.
        Boxes().expect(QStringLiteral("进行有关帐单进行修改败！\r\nsales locked"));
        click(w.Buttons.value(QStringLiteral("换卡")));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("会员卡-修改"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);

        // 卡类型 opens the card-type list and refreshes the caption.
        Modals().expect<dlgSet>([&](dlgSet& list) {
            // The list opens with SetParam.Kind set to MMCARDTYPE. For this the test registers the
            // master-data windows and adds KLXSZ to the rights.
            EXPECT_EQ(SetParam.Kind, QStringLiteral("MMCARDTYPE"));
            pressEsc(&list);
        });
        click(w.Buttons.value(QStringLiteral("卡类型")));
        // The list's script ran and nothing else is waiting.
        EXPECT_EQ(Modals().pending(), 0u);
        pressEsc(&w);
    });
    EXPECT_EQ(openCardFile(), OpenOutcome::Shown);
    EXPECT_EQ(stored(), QStringList({"000101:使用", "000102:使用", "000103:待售", "000104:待售", "000105:停用",
                                     "000106:收回", "000107:收回", "000108:挂失"}));
    // The sales row still names the old card.
    EXPECT_EQ(value(QStringLiteral("SELECT FCardNo FROM ICSales")), QStringLiteral("000101"));
}

} // namespace
