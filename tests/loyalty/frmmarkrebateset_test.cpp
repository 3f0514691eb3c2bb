// The per-item points and discount window, used as an operator uses it; the record editor is
// answered through the modal hook, and the stored settings are checked in the goods rows.
#include "reports/realreportwindows.h"
#include "common/testing.h"
#include "loyalty/editorstandin.h"
#include "loyalty/ui/frmmarkrebateset.h"
#include "masterdata/ui/dlgset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "shell/ui/functable.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

using namespace testing_support;

namespace {


// The editor's answer: the values it hands back (element → text) and its result word.
void answerEditor(std::function<void()> check, std::vector<std::pair<int, QString>> values,
                  const QString& result = QStringLiteral("OK"))
{
    Modals().expect([check, values, result](QWidget& editor) {
        check();
        for (const auto& [element, text] : values)
            SetDlgParam[element] = text;
        SetDlgParam[2] = result;
        editor.close();
    });
}

class MarkRebateWindow : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Cleared here and in TearDown, so Status and StartTab never carry over from one test to
        // the next.
        MarkRebateSetParam.Clear();
        registerLoyaltyWindows();
        RegisterRecordEditorStandIn();
        // Grants both the discount and the points rights; the refusal test overrides them per
        // case.
        G().OperatorRights = QStringLiteral("SERVER=T,PXZK=T,PXJF=T");
        exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '饮料'), ('02', '食品')"));
        // 茶 exists under both big classes, which the batch test uses to check that the small class
        // keeps its text when the big class changes.
        exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('01', '果汁', '饮料'), "
                            "('02', '茶', '饮料'), ('03', '茶', '食品')"));
    }

    void TearDown() override
    {
        UnregisterWindow(RecordEditorClass);
        MarkRebateSetParam.Clear();
        AccountSetTest::TearDown();
    }

    void goods()
    {
        // Two items of 饮料 (A01, A02) and one of 食品 (B01), with differing discount and points
        // settings to check against after each edit.
        exec(QStringLiteral(
            "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FRebateFlag, FRebateLevel, "
            "FRebateExp, FRebateLowSet, FMarkFlag, FMarkLevel, FMarkExp) VALUES "
            "('A01', '橙汁', '瓶', '饮料', '果汁', '启用', '大类级', '90', 80, '启用', '', '[金额]'), "
            "('A02', '绿茶', '杯', '饮料', '茶', '启用', '', '95', 90, '禁用', '', ''), "
            "('B01', '面包', '个', '食品', '茶', '禁用', '', '', 0, '启用', '大类级', '[数量]')"));
    }

    OpenOutcome open(const QString& kind)
    {
        // The window opens modally with Kind set; a Status of ERROR counts as refused.
        return OpenWindow(OpenRequest{QStringLiteral("frmMarkRebateSet"), {{QStringLiteral("Kind"), kind}},
                                      QStringLiteral("Status"), StatusTest::IsError, ShowAs::Modal},
                          nullptr)
            .outcome;
    }

    QStringList discounts()
    {
        return rows(QStringLiteral("SELECT FIncode, FRebateFlag, FRebateLevel, FRebateExp, FRebateLowSet "
                                   "FROM ICGoods_Stock ORDER BY FIncode"));
    }

    static QStringList visibleHeadings(frmMarkRebateSet& w)
    {
        QStringList shown;
        // A column counts as visible only with a width above zero; its heading is read from row 0.
        for (int c = 0; c < w.HFG->Cols(); ++c)
            if (w.HFG->ColWidth(c) > 0)
                shown << w.HFG->TextMatrix(0, c);
        return shown;
    }
};

TEST_F(MarkRebateWindow, RefusesAnUnknownKindAndAMissingRight)
{
    const struct {
        const char* kind;
        const char* rights;
        const char* message;
    } cases[] = {
        {"", "PXZK=T,PXJF=T", "没有指定（积分/折扣）？\r\n"},
        {"会员", "PXZK=T,PXJF=T", "没有指定（积分/折扣）？\r\n"},
        {"折扣", "PXJF=T", "您无“品项折扣设置”权限！\r\n"},
        {"积分", "PXZK=T", "您无“品项积分设置”权限！\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        G().OperatorRights = QString::fromUtf8(c.rights);
        Boxes().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(open(QString::fromUtf8(c.kind)), OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("品项折扣设置"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(MarkRebateSetParam.Status, QStringLiteral("ERROR"));
        EXPECT_EQ(AisOpenCount, 0);
    }
}

// The dispatcher's 折扣设置: one item edited in the record editor, stored at item level.
TEST_F(MarkRebateWindow, DiscountModeEditsOneItemAndShowsWhatWasStored)
{
    goods();
    Modals().expect<frmMarkRebateSet>([&](frmMarkRebateSet& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("品项折扣设置"));
        EXPECT_EQ(visibleHeadings(w), QStringList({"商品编号", "商品名称", "单位", "状态", "折扣公式（％）", "最低折扣"}));
        // The grid always has a heading row and 19 rows, even with three items; ItemRows counts
        // only the rows that hold items.
        EXPECT_EQ(w.HFG->Rows(), 1 + 19);
        EXPECT_EQ(w.ItemRows(), 3);

        w.HFG->SetRow(2);
        answerEditor(
            [] {
                // The editor is opened in 修改 mode with its title in element 2 and A02's code,
                // name, status, formula and lowest rate in 6, 7, 9, 11 and 12.
                EXPECT_EQ(SetDlgParam[1], QStringLiteral("修改"));
                EXPECT_EQ(SetDlgParam[2], QStringLiteral("品项折扣详细设置"));
                EXPECT_EQ(SetDlgParam[6] + "|" + SetDlgParam[7] + "|" + SetDlgParam[9] + "|" + SetDlgParam[11] + "|"
                              + SetDlgParam[12],
                          QStringLiteral("A02|绿茶|启用|95|90"));
            },
            {{9, QStringLiteral("禁用")}, {10, QStringLiteral("单品级")}, {11, QStringLiteral("[a]*0.9'")},
             {12, QStringLiteral("85.5%")}});
        click(w.cmdEdit);
        // The grid shows what was stored: "85.5%" is saved as 85.5, and the formula is kept as
        // typed, quote included.
        EXPECT_EQ(w.HFG->TextMatrix(2, 4) + "|" + w.HFG->TextMatrix(2, 6) + "|" + w.HFG->TextMatrix(2, 7),
                  QStringLiteral("禁用|[a]*0.9'|85.5"));

        // A cancelled editor changes nothing.
        w.HFG->SetRow(1);
        answerEditor([] {}, {{9, QStringLiteral("禁用")}}, QStringLiteral("CANCEL"));
        click(w.cmdEdit);

        // An item deleted by another workstation since the list was read.
        exec(QStringLiteral("DELETE FROM ICGoods_Stock WHERE FIncode = 'B01'"));
        w.HFG->SetRow(3);
        answerEditor([] {}, {{12, QStringLiteral("70")}});
        Boxes().expect(QStringLiteral("更新品项折扣详细设置失败！\r\n"));
        click(w.cmdEdit);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("品项折扣详细设置 - 修改"));
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));

        // A filler row edits nothing; Enter on an item row closes with OK.
        w.HFG->SetRow(5);
        click(w.cmdEdit);
        w.HFG->setFocus();
        pressEnter(w.HFG);
        EXPECT_TRUE(w.isVisible());
        w.HFG->SetRow(1);
        pressEnter(w.HFG);
    });
    const FuncTableEntry* entry = FindFunction(QStringLiteral("折扣设置"));
    ASSERT_NE(entry, nullptr);
    // Opened the way the dispatcher entry describes: its window, status element, status test and
    // element writes.
    OpenRequest request{entry->Window, {}, entry->StatusElement, entry->Test, ShowAs::Modal};
    for (const ElementWrite& write : entry->Writes)
        request.writes.emplace_back(write.Element, write.Text);
    EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Shown);
    EXPECT_EQ(MarkRebateSetParam.Status, QStringLiteral("OK"));
    // B01 is gone and A01 is unchanged after the cancelled edit; only A02 holds the new values, at
    // 单品级.
    EXPECT_EQ(discounts(), QStringList({"A01|启用|大类级|90|80", "A02|禁用|单品级|[a]*0.9'|85.5"}));
}

// With the real record editor: its discount layout shows the row's values and its answer is
// stored for the item.
TEST_F(MarkRebateWindow, TheRecordEditorEditsAnItemsDiscount)
{
    goods();
    registerMasterDataWindows();   // the real dlgSet_Dlg in place of the stand-in
    Modals().expect<frmMarkRebateSet>([&](frmMarkRebateSet& w) {
        w.HFG->SetRow(2);
        Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& e) {
            EXPECT_EQ(e.windowTitle(), QStringLiteral("品项折扣详细设置 - 修改"));
            EXPECT_EQ(e.txtField[0]->text() + "|" + e.txtField[1]->text(), QStringLiteral("A02|绿茶"));
            e.txtField[5]->setText(QStringLiteral("[金额]*0.8"));
            e.txtField[6]->setFocus();
            e.txtField[6]->clear();
            typeText(e.txtField[6], QStringLiteral("75"));
            // F2 accepts the editor, so txtField[5] (the formula) and txtField[6] (the lowest
            // rate) are stored for A02.
            pressF(&e, 2);
        });
        click(w.cmdEdit);
        w.close();
    });
    EXPECT_EQ(open(QStringLiteral("折扣")), OpenOutcome::Shown);
    // The accepted edit also sets A02's level to 单品级, and B01 keeps its disabled, empty settings.
    EXPECT_EQ(discounts(), QStringList({"A01|启用|大类级|90|80", "A02|启用|单品级|[金额]*0.8|75",
                                        "B01|禁用|||0"}));
}

// A batch change reaches every item of the chosen class, and all items without one.
TEST_F(MarkRebateWindow, BatchChangesFollowTheClassFilter)
{
    goods();
    Modals().expect<frmMarkRebateSet>([&](frmMarkRebateSet& w) {
        // Right steps the big class to 饮料: its two items; the small class keeps 茶 from 食品.
        w.Cbo[0]->setFocus();
        // Typing a letter in the big class box leaves it at "<全部>"; only the arrow keys step it.
        typeText(&w, QStringLiteral("x"));
        EXPECT_EQ(w.Cbo[0]->currentText(), QStringLiteral("<全部>"));
        pressKey(&w, Qt::Key_Right);
        EXPECT_EQ(w.Cbo[0]->currentText(), QStringLiteral("饮料"));
        EXPECT_EQ(w.ItemRows(), 2);
        w.Cbo[1]->setFocus();
        pressKey(&w, Qt::Key_Right);
        pressKey(&w, Qt::Key_Right);
        EXPECT_EQ(w.Cbo[1]->currentText(), QStringLiteral("茶"));
        EXPECT_EQ(w.ItemRows(), 1);
        w.Cbo[0]->setFocus();
        pressKey(&w, Qt::Key_Right);
        EXPECT_EQ(w.Cbo[0]->currentText(), QStringLiteral("食品"));
        EXPECT_EQ(w.Cbo[1]->currentText(), QStringLiteral("茶"));
        EXPECT_EQ(w.HFG->TextMatrix(1, 1), QStringLiteral("B01"));
        pressKey(&w, Qt::Key_Left);
        w.Cbo[1]->setFocus();
        pressKey(&w, Qt::Key_Left);
        pressKey(&w, Qt::Key_Left);   // back to <全部>: both items of 饮料
        EXPECT_EQ(w.ItemRows(), 2);

        // The batch change of the lowest rate offers 100, and "abc" is stored as 0 for both 饮料
        // items shown.
        answerEditor(
            [] {
                EXPECT_EQ(SetDlgParam[2], QStringLiteral("品项折扣详细设置-批量修改最低折扣率"));
                EXPECT_EQ(SetDlgParam[6], QStringLiteral("100"));
            },
            {{6, QStringLiteral("abc")}});
        click(w.CmdBat[2]);
        EXPECT_EQ(w.HFG->TextMatrix(1, 7), QStringLiteral("0"));

        // Backspace in the big class shows every item; the formula then goes to all of them.
        w.Cbo[0]->setFocus();
        // Backspace empties the big class box, and every item is listed again.
        pressKey(&w, Qt::Key_Backspace);
        EXPECT_EQ(w.Cbo[0]->currentText(), QString());
        EXPECT_EQ(w.ItemRows(), 3);
        w.HFG->SetRow(1);
        answerEditor(
            [] {
                EXPECT_EQ(SetDlgParam[2], QStringLiteral("品项折扣详细设置-批量修改折扣公式"));
                EXPECT_EQ(SetDlgParam[6], QStringLiteral("90"));
            },
            {{6, QStringLiteral("IIF([数量]>2,85,95)")}});
        // The batch formula, offered as 90, goes to every listed item and sets each level to 单品级;
        // the lowest rates stay 0, as A01 and A02 were set above and B01 had 0 already.
        click(w.CmdBat[1]);
        click(w.cmdClose);
    });
    EXPECT_EQ(open(QStringLiteral("折扣")), OpenOutcome::Shown);
    EXPECT_EQ(discounts(), QStringList({"A01|启用|单品级|IIF([数量]>2,85,95)|0", "A02|启用|单品级|IIF([数量]>2,85,95)|0",
                                        "B01|禁用|单品级|IIF([数量]>2,85,95)|0"}));
}

TEST_F(MarkRebateWindow, PointsModeShowsTheStatusAloneAndChangesItForAll)
{
    goods();
    // An out-of-range start tab comes back as "1" once the window opens.
    MarkRebateSetParam.StartTab = QStringLiteral("5");
    Modals().expect<frmMarkRebateSet>([&](frmMarkRebateSet& w) {
        EXPECT_EQ(MarkRebateSetParam.StartTab, QStringLiteral("1"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("品项折扣设置"));
        // Points mode shows only the status column, and the two batch buttons for formula and
        // lowest rate are hidden.
        EXPECT_EQ(visibleHeadings(w), QStringList({"商品编号", "商品名称", "单位", "状态"}));
        EXPECT_FALSE(w.CmdBat[1]->isVisible());
        EXPECT_FALSE(w.CmdBat[2]->isVisible());
        answerEditor(
            [] {
                EXPECT_EQ(SetDlgParam[2], QStringLiteral("品项积分详细设置-批量修改状态"));
                EXPECT_EQ(SetDlgParam[6], QStringLiteral("启用"));
            },
            {{6, QStringLiteral("禁用")}});
        click(w.CmdBat[0]);
        // The status batch, offered as 启用, reaches row 3 (B01) too, since the class filter shows
        // all three items.
        EXPECT_EQ(w.HFG->TextMatrix(3, 4), QStringLiteral("禁用"));
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("积分")), OpenOutcome::Shown);
    EXPECT_EQ(MarkRebateSetParam.Status, QStringLiteral("OK"));
    // Every item's points status becomes 禁用 and its level 单品级, while the existing expressions are
    // kept.
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FMarkFlag, FMarkLevel, FMarkExp FROM ICGoods_Stock ORDER BY FIncode")),
              QStringList({"A01|禁用|单品级|[金额]", "A02|禁用|单品级|", "B01|禁用|单品级|[数量]"}));
}

TEST_F(MarkRebateWindow, AnEmptyGoodsTableOffersNothingToEdit)
{
    Modals().expect<frmMarkRebateSet>([&](frmMarkRebateSet& w) {
        EXPECT_EQ(w.HFG->Rows(), 1 + 19);
        // With no item rows, edit, batch and Enter do nothing and open no editor, so Status stays
        // empty after close.
        click(w.cmdEdit);
        click(w.CmdBat[0]);
        w.HFG->setFocus();
        pressEnter(w.HFG);
        EXPECT_TRUE(w.isVisible());
        w.close();
    });
    EXPECT_EQ(open(QStringLiteral("折扣")), OpenOutcome::Shown);
    EXPECT_EQ(MarkRebateSetParam.Status, QString());
}

// 打印 opens the goods' discount standards (327) in the real modal report window, over this
// window; Esc closes it and the standards window stays.
TEST_F(MarkRebateWindow, PrintShowsTheStandardsReport)
{
    // Real report windows replace the default ones for this test only, so the report opens as a
    // modal over the standards window.
    RealReportWindows reportWindows;
    goods();
    Modals().expect<frmMarkRebateSet>([](frmMarkRebateSet& w) {
        Modals().expect<reports::FrmReportClone>([](reports::FrmReportClone& r) {
            EXPECT_EQ(r.windowTitle(), QStringLiteral("单品折扣标准"));
            EXPECT_EQ(r.Model()->DataRows(), 3);
            EXPECT_EQ(r.Grid()->model()->index(0, 0).data().toString(), QStringLiteral("A01"));
            pressEsc(r.Grid());
        });
        click(w.cmdPrint);
        EXPECT_TRUE(w.isVisible());
        w.close();
    });
    EXPECT_EQ(open(QStringLiteral("折扣")), OpenOutcome::Shown);
    // The report leaves element 1 of ReportSlots as "N".
    EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("N"));
}

} // namespace
