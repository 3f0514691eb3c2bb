// The list window driven as an operator uses it: as a picker and as a list, with keys, clicks
// and the close box; the result words and the four returned columns; the rights refusals; the
// staff window's tabs and statistics; the dispatcher's entries that open it.
#include "masterdata/ui/dlgset.h"
#include "core/password.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "masterdata_fixture.h"

#include "platform/ui/flexgrid.h"
#include "platform/ui/windowregistry.h"
#include "shell/ui/functable.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace testing_support;

namespace {

// ALL=T gives the operator every right, and SetParam is reset so results from one test never reach
// the next.
class ListWindow : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        registerMasterDataWindows();
        G().OperatorRights = QStringLiteral("ALL=T");
        SetParam = SetParamRecord{};
    }

    // Opens dlgSet as every opener does; `drive` works the shown window and closes it.
    OpenOutcome open(const QString& kind, const QString& mode, const QString& col1,
                     std::function<void(dlgSet&)> drive = {})
    {
        // Col2 to Col4 are preset to marker values so a test can tell the columns the window
        // overwrote from those it left alone.
        SetParam.Col2 = QStringLiteral("col2");
        SetParam.Col3 = QStringLiteral("col3");
        SetParam.Col4 = QStringLiteral("col4");
        // The handler is registered before OpenWindow because the window runs modally and `drive`
        // must act while it is shown.
        if (drive)
            Modals().expect<dlgSet>([drive](dlgSet& w) { drive(w); });
        OpenRequest request;
        request.className = QStringLiteral("dlgSet");
        request.writes = {{QStringLiteral("Kind"), kind}, {QStringLiteral("Mode"), mode}, {QStringLiteral("Col1"), col1}};
        // Result is the element judged with ContainsError. A refusal leaves it as ERROR with the
        // outcome Refused.
        request.statusElement = QStringLiteral("Result");
        request.test = StatusTest::ContainsError;
        return OpenWindow(request, nullptr).outcome;
    }

    // The four columns come in the order Col1 to Col4, the order the cases list them.
    static QStringList pick() { return {SetParam.Col1, SetParam.Col2, SetParam.Col3, SetParam.Col4}; }

    static QPoint cellCentre(dlgSet& w, int row, int column)
    {
        // Grid rows count the fixed rows but model rows do not, so FixedRows is subtracted. Row 2
        // is the first data row, below the caption row 0 and the field name row 1.
        return w.HFG->visualRect(w.HFG->model()->index(row - w.FixedRows(), column)).center();
    }
};

TEST_F(ListWindow, PickerReturnsTheRowItWasClosedOn)
{
    struct Case {
        const char* name;
        std::function<void(dlgSet&)> act;
        const char* result;
        QStringList columns;
    };
    // Every confirming action, Esc included, gives CANCELOK. Only the close box gives CANCEL, yet
    // it still returns the columns of the current row.
    const std::vector<Case> cases = {
        {"Esc on the preselected row", [](dlgSet& w) { pressEsc(w.HFG); }, "CANCELOK",
         {"C002", "李四", "222", "138"}},
        {"确定", [](dlgSet& w) { click(w.cmdClose); }, "CANCELOK", {"C002", "李四", "222", "138"}},
        {"Enter after moving down", [](dlgSet& w) { pressDown(w.HFG); pressEnter(w.HFG); }, "CANCELOK",
         {"C003", "王五", "", ""}},
        {"double-click on the first row",
         [](dlgSet& w) { doubleClick(w.HFG->viewport(), cellCentre(w, 2, 2)); }, "CANCELOK",
         {"C001", "张三", "111", "139"}},
        {"the close box", [](dlgSet& w) { w.close(); }, "CANCEL", {"C002", "李四", "222", "138"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool checked = false;
        EXPECT_EQ(open(QStringLiteral("MMClient"), QStringLiteral("获取编码"), QStringLiteral("C002"),
                       [&](dlgSet& w) {
                           EXPECT_EQ(w.cmdClose->text(), QStringLiteral("确定"));
                           EXPECT_FALSE(w.cmdPrint->isEnabled());
                           // C002 is the second client, so the preselected row is 3.
                           EXPECT_EQ(w.Row(), 3);
                           EXPECT_EQ(SetParam.Result, QStringLiteral("CANCEL"));
                           w.HFG->setFocus();
                           c.act(w);
                           checked = true;
                           // A case that left the window open is closed here so the modal run
                           // ends.
                           if (w.isVisible())
                               w.close();
                       }),
                  OpenOutcome::Shown);
        EXPECT_TRUE(checked);
        EXPECT_EQ(SetParam.Result, QString::fromUtf8(c.result));
        EXPECT_EQ(pick(), c.columns);
        EXPECT_EQ(SetParam.Kind, QStringLiteral("MMCLIENT"));
    }
}

TEST_F(ListWindow, PickerWithAnUnknownCodeStartsOnNoRowAndReturnsNothing)
{
    open(QStringLiteral("MMClient"), QStringLiteral("获取编码"), QStringLiteral("C999"), [](dlgSet& w) {
        // An unknown code selects row 0, and the returned columns are then all empty, the markers
        // included.
        EXPECT_EQ(w.Row(), 0);
        click(w.cmdClose);
    });
    EXPECT_EQ(SetParam.Result, QStringLiteral("CANCELOK"));
    EXPECT_EQ(pick(), QStringList({"", "", "", ""}));
}

TEST_F(ListWindow, EnterAndDeleteOnAFillerRowDoNothing)
{
    open(QStringLiteral("MMDept"), QStringLiteral("获取编码"), QStringLiteral("D1"), [](dlgSet& w) {
        EXPECT_EQ(w.RowCount(), 1);
        // One data row still fills the visible rows: Rows is the fixed rows plus the visible rows
        // plus one, and the rest are filler rows.
        EXPECT_EQ(w.Rows(), w.FixedRows() + w.VisibleRows() + 1);
        w.SetRow(w.Rows() - 1);
        w.HFG->setFocus();
        pressEnter(w.HFG);
        pressKey(w.HFG, Qt::Key_Delete);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(SetParam.Result, QStringLiteral("CANCEL"));
        pressEsc(w.HFG);
    });
    // Esc on a filler row confirms with nothing picked.
    EXPECT_EQ(SetParam.Result, QStringLiteral("CANCELOK"));
    EXPECT_EQ(pick(), QStringList({"", "", "", ""}));
}

TEST_F(ListWindow, ColumnsTheGridLacksKeepWhatTheOpenerPutThere)
{
    // This kind has two grid columns, so only Col1 is written and the other columns keep their
    // markers.
    open(QStringLiteral("MMIngatherType"), QStringLiteral("获取编码"), QStringLiteral("房租"), [](dlgSet& w) {
        EXPECT_EQ(w.Cols(), 2);
        pressEsc(w.HFG);
    });
    EXPECT_EQ(pick(), QStringList({"房租", "col2", "col3", "col4"}));
}

TEST_F(ListWindow, ListModeClosesWithOkAndDoubleClickDoesNotClose)
{
    open(QStringLiteral("MMCLASS1"), QString(), QString(), [](dlgSet& w) {
        EXPECT_EQ(w.cmdClose->text(), QStringLiteral("关闭"));
        EXPECT_TRUE(w.cmdPrint->isEnabled());
        // Outside pick mode, with no code, the first data row is current.
        EXPECT_EQ(w.Row(), 2);
        // A double-click edits outside pick mode.
        Modals().expect<QDialog>([](QDialog& editor) {
            EXPECT_EQ(editor.objectName(), QStringLiteral("dlgSet_Dlg"));
            pressEsc(&editor);
        });
        // The double-click opens the record editor and moves the current row to 3, and the list
        // stays open after Esc cancels the editor.
        doubleClick(w.HFG->viewport(), cellCentre(w, 3, 2));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Row(), 3);
        w.HFG->setFocus();
        pressEnter(w.HFG);
    });
    // Enter in list mode gives OK with row 3's code and name, and Col3 and Col4 keep their
    // markers.
    EXPECT_EQ(SetParam.Result, QStringLiteral("OK"));
    EXPECT_EQ(pick(), QStringList({"02", "饮料", "col3", "col4"}));
}

TEST_F(ListWindow, RefusalsAreShownAndTheWindowIsNotOpened)
{
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"MMClient", "获取编码", "您无“客户资料维护”权限！\r\n"},
        {"MMFactory", "", "您无［生产厂商设置］权限！\r\n"},
        {"Employee", "", "您无“员工维护”权限！\r\n"},
        {"MMClients", "获取编码", "指定数据表不存在！\r\n"},
    };
    // Only GYS and SERVER are granted, so the three kinds that need other rights are refused. The
    // misspelled kind is refused as an unknown table.
    G().OperatorRights = QStringLiteral("GYS=T,SERVER=T");
    for (const auto& [kind, mode, message] : cases) {
        SCOPED_TRACE(kind);
        Boxes().expect(QString::fromUtf8(message));
        EXPECT_EQ(open(QString::fromUtf8(kind), QString::fromUtf8(mode), QString()), OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("基础资料管理"));
        EXPECT_EQ(SetParam.Result, QStringLiteral("ERROR"));
    }
    // Kinds without a right open for anyone.
    open(QStringLiteral("Card"), QStringLiteral("获取编码"), QString(), [](dlgSet& w) { w.close(); });
    EXPECT_EQ(SetParam.Result, QStringLiteral("CANCEL"));
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(ListWindow, GridShowsCaptionsKeepsExpressionsAndHidesTheCarriedColumns)
{
    open(QStringLiteral("mmclient"), QString(), QString(), [](dlgSet& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("客户管理"));
        EXPECT_EQ(w.Lab0->text(), QStringLiteral("客户列表："));
        EXPECT_EQ(w.tbsOptions->tabText(0), QStringLiteral("客户列表"));
        // The grid has 21 columns: row 0 holds the captions, row 1 the field names, and flag
        // values show as Yes or blank.
        EXPECT_EQ(w.Cols(), 21);
        EXPECT_EQ(w.TextMatrix(0, 16), QStringLiteral("允许挂帐"));
        EXPECT_EQ(w.TextMatrix(1, 16), QStringLiteral("FJZFlag"));
        EXPECT_EQ(w.TextMatrix(2, 16), QStringLiteral("Yes"));
        EXPECT_EQ(w.TextMatrix(3, 16), QString());
        for (int c : {0, 19, 20})
            EXPECT_TRUE(w.HFG->isColumnHidden(c)) << c;
        for (int c : {1, 2, 16, 18})
            EXPECT_FALSE(w.HFG->isColumnHidden(c)) << c;
        EXPECT_EQ(w.HFG->model()->index(0, 16).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        // FindListRow compares case by case (c002 finds nothing). With two columns it matches
        // their joined text, e.g. "C002" plus "李四".
        EXPECT_EQ(w.FindListRow(QStringLiteral("C003"), 1), 4);
        EXPECT_EQ(w.FindListRow(QStringLiteral("C002李四"), 1, 2), 3);
        EXPECT_EQ(w.FindListRow(QStringLiteral("c002"), 1), 0);
        w.close();
    });
    EXPECT_EQ(SetParam.Kind, QStringLiteral("MMCLIENT"));
}

TEST_F(ListWindow, RefreshShowsRowsAddedMeanwhile)
{
    open(QStringLiteral("MMDept"), QString(), QString(), [this](dlgSet& w) {
        EXPECT_EQ(w.RowCount(), 1);
        exec("INSERT INTO MMDept (FNo, FName) VALUES ('D2', '前厅')");
        // Refresh re-reads the table, so the row inserted while the window was open appears as row
        // 3.
        click(w.CmdRefresh);
        EXPECT_EQ(w.RowCount(), 2);
        EXPECT_EQ(w.FindListRow(QStringLiteral("D2"), 1), 3);
        w.close();
    });
}

TEST_F(ListWindow, StaffWindowTabsSwitchTheKindAndKeepTheStatistics)
{
    open(QStringLiteral("EMPLOYEE"), QString(), QString(), [](dlgSet& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("员工管理"));
        ASSERT_EQ(w.tbsOptions->count(), 3);
        EXPECT_EQ(w.tbsOptions->tabText(0), QStringLiteral("全部雇员资料"));
        EXPECT_EQ(w.tbsOptions->tabText(1), QStringLiteral("系统操作员"));
        EXPECT_EQ(w.tbsOptions->tabText(2), QStringLiteral("其他人员"));
        // The first tab maps EMPLOYEE to MMEMPLOYEE, is read-only (查看..., no add or delete) and
        // has 13 columns.
        EXPECT_EQ(SetParam.Kind, QStringLiteral("MMEMPLOYEE"));
        EXPECT_EQ(w.Cols(), 13);
        EXPECT_EQ(w.cmdEdit->text(), QStringLiteral("查看..."));
        EXPECT_FALSE(w.CmdAdd->isEnabled());
        EXPECT_FALSE(w.CmdDel->isEnabled());
        ASSERT_TRUE(w.HFG_TJ->isVisible());
        QStringList stats;
        for (int r = 1; r < w.HFG_TJ->Rows(); ++r)
            stats << w.HFG_TJ->TextMatrix(r, 0) + u'=' + w.HFG_TJ->TextMatrix(r, 1);
        // The statistics list each group with its count, a blank row, then 合计 with the total.
        EXPECT_EQ(stats, QStringList({"其他人员=1", "技师=1", "系统操作员=1", "=", "合计=3"}));

        // Switching to the operator tab changes the Kind to GY_SYSTEM, adds a column and enables
        // editing. Switching back restores the first tab's state.
        w.tbsOptions->setCurrentIndex(1);
        EXPECT_EQ(SetParam.Kind, QStringLiteral("GY_SYSTEM"));
        EXPECT_EQ(w.Cols(), 14);
        EXPECT_EQ(w.TextMatrix(0, 10), QStringLiteral("折扣"));
        EXPECT_FALSE(w.HFG->isColumnHidden(10));
        EXPECT_TRUE(w.HFG->isColumnHidden(9));    // the job
        EXPECT_TRUE(w.HFG->isColumnHidden(13));   // the login password
        EXPECT_EQ(w.cmdEdit->text(), QStringLiteral("修改..."));
        EXPECT_TRUE(w.CmdAdd->isEnabled());
        EXPECT_TRUE(w.CmdDel->isEnabled());
        EXPECT_TRUE(w.HFG_TJ->isVisible());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("员工管理"));

        w.tbsOptions->setCurrentIndex(0);
        EXPECT_EQ(SetParam.Kind, QStringLiteral("MMEMPLOYEE"));
        EXPECT_EQ(w.cmdEdit->text(), QStringLiteral("查看..."));
        EXPECT_FALSE(w.CmdAdd->isEnabled());
        w.close();
    });
}

// The operators' stored passwords stay in the table: neither the list nor the editor gets
// them; an edit without a typed password keeps the stored one, a typed one replaces it.
TEST_F(ListWindow, OperatorPasswordsStayOutOfTheListAndTheEditor)
{
    // E1 starts with a stored form made from "old", and storedMatches checks a plain password
    // against the stored column.
    exec(QStringLiteral("UPDATE MMEmployee SET 登录密码 = '%1' WHERE FNo = 'E1'").arg(MakeStoredPassword(QStringLiteral("old"))));
    const auto storedMatches = [this](const char* password) {
        return PasswordMatches(QString::fromUtf8(password), value(QStringLiteral("SELECT 登录密码 FROM MMEmployee WHERE FNo = 'E1'")));
    };
    const struct {
        const char* name;
        const char* typed;      // nullptr: the password box is left alone
        const char* password;   // what the stored form then accepts
    } cases[] = {{"赵一一", nullptr, "old"}, {"赵一", "new", "new"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("EMPLOYEE"), QString(), QString(), [&](dlgSet& w) {
            w.tbsOptions->setCurrentIndex(1);
            const int row = w.FindListRow(QStringLiteral("E1"), 1);
            ASSERT_GT(row, 0);
            w.SetRow(row);
            // The list shows nothing in the password column for an operator.
            EXPECT_EQ(w.TextMatrix(row, 13), QString());
            Modals().expect<dlgSet_Dlg>([&](dlgSet_Dlg& e) {
                // Neither the parameter element nor the editor's box receives the stored password.
                EXPECT_EQ(SetDlgParam[18], QString());
                EXPECT_EQ(e.txtField[12]->text(), QString());
                e.txtField[1]->setFocus();
                // Selecting all first makes the typed name replace the old one.
                e.txtField[1]->selectAll();
                typeText(e.txtField[1], QString::fromUtf8(c.name));
                if (c.typed) {
                    e.txtPassword[0]->setFocus();
                    typeText(e.txtPassword[0], QString::fromUtf8(c.typed));
                }
                pressF(&e, 2);
            });
            click(w.cmdEdit);
            // The password column stays empty after the edit is saved and the list refreshed.
            EXPECT_EQ(w.TextMatrix(w.Row(), 13), QString());
            w.close();
        });
        EXPECT_EQ(value(QStringLiteral("SELECT FName FROM MMEmployee WHERE FNo = 'E1'")), QString::fromUtf8(c.name));
        EXPECT_TRUE(storedMatches(c.password));
    }
}

TEST_F(ListWindow, CountCardPickerListsTheCardOfTheOpener)
{
    open(QStringLiteral("CardCnt"), QStringLiteral("获取编码"), QStringLiteral("0001"), [](dlgSet& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("计次卡‘0001’计次品项明细表"));
        EXPECT_EQ(w.Lab0->text(), QStringLiteral("计次卡‘0001’计次品项明细表"));
        EXPECT_EQ(w.RowCount(), 2);
        // The picker opens on the first row whose column 1 holds the opener's card number.
        EXPECT_EQ(w.Row(), 2);   // the first row with the card number in column 1
        pressEsc(w.HFG);
    });
    EXPECT_EQ(pick(), QStringList({"0001", "G1", "洗车", "次"}));
}

TEST_F(ListWindow, WindowCannotBeMadeSmallerThanItsFirstSize)
{
    open(QStringLiteral("MMStorage"), QString(), QString(), [](dlgSet& w) {
        const QSize first = w.size();
        w.resize(first.width() / 2, first.height() / 2);
        // Shrinking below the first size is undone, so the window keeps that size.
        EXPECT_EQ(w.size(), first);
        w.resize(first.width() + 200, first.height() + 200);
        EXPECT_GT(w.HFG->width(), 0);
        // After growing, the grid gains filler rows so Rows still equals the fixed rows plus the
        // visible rows plus one.
        EXPECT_EQ(w.Rows(), w.FixedRows() + w.VisibleRows() + 1);
        w.close();
    });
}

TEST_F(ListWindow, EveryDispatcherEntryOfTheListWindowOpensIt)
{
    // No dispatcher function for dlgSet may lack its window, and none may have mismatched
    // elements.
    for (const QString& missing : FunctionsWithoutWindow())
        EXPECT_FALSE(missing.endsWith(QStringLiteral("dlgSet"))) << missing.toStdString();
    for (const QString& mismatch : FunctionElementMismatches())
        EXPECT_FALSE(mismatch.contains(QStringLiteral("dlgSet"))) << mismatch.toStdString();
    int entries = 0;
    for (const FuncTableEntry& e : FunctionTable()) {
        if (e.Window != u"dlgSet")
            continue;
        ++entries;
        // The first write of each entry is taken as the kind, so every dlgSet entry must carry at
        // least one write.
        const QString kind = e.Writes.front().Text;
        SCOPED_TRACE(kind.toStdString());
        // A kind passes if it is EMPLOYEE in any case or has a list definition. At least one entry
        // must exist, so an empty table cannot pass.
        EXPECT_TRUE(kind.toUpper() == u"EMPLOYEE" || FindListDefinition(kind, {}).has_value());
    }
    EXPECT_GT(entries, 0);
}

} // namespace
