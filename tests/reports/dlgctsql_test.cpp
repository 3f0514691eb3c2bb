// The report designer as an operator uses it, offscreen: opening in design and condition mode,
// the import, the table change, the other settings, 保存, 确定, Enter and Esc, and the editors
// laid over the grids' cells, by keys and mouse, with the saved rows read back.
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/db/recordset.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "reports/report_fixture.h"
#include "reports/ui/dlgctsql.h"
#include "reports/ui/frmreport.h"
#include "shell/permittedmenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <sqlite3.h>

namespace {

using namespace report_testing;
using namespace testing_support;

// Fixture for driving the designer window on a live connection. Each test starts with every right
// granted, the report windows and the record editor registered, and a fresh parameter record.
// Report 405 is defined on SALES with one basic condition on 单号, one general condition 金额 > 5, and
// the output columns 单号 (GROUP) and 金额 (求和). A test that needs fewer rights or another definition
// changes them before calling open.
class DesignerWindowTest : public ReportQueryTest {
protected:
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        // Every test starts with all rights. OpeningByModeAndRight narrows them to RP405=T to see
        // design mode refused, then sets them back before its later cases.
        G().OperatorRights = QStringLiteral("ALL=T");
        registerReportWindows();
        registerRecordEditorWindow();
        // Tests read CtSQLParam.Result and OpenMode after the window closes, so the record is
        // cleared here to keep one test's outcome from passing for the next.
        CtSQLParam = CtSQLParamRecord();
        ResetPermittedMenu();
        // the report window holds the shared connection, and its working copy lives there
        ASSERT_EQ(OpenAisDB(), QString());
        // Conditions are separated by ';' and their parts by '|'. The first carries the 基本 prefix
        // and opens in the basic grid (FlexGrid1[0]); the second has none and lands in the general
        // grid (FlexGrid1[1]). Together with the 打印, 方案, 表 and 设置 rows, the definition is stored
        // as 2 + 2 + 4 = 8 rows, which the first test checks.
        define(405, QStringLiteral("SALES"), QStringLiteral("基本|单号|=|XS-1|AND;|金额|>|5|"),
               QStringLiteral("单号|GROUP|||||单号;金额|求和|||||金额"));
    }
    void TearDown() override
    {
        // The connection is closed and the menu reset before the base class tears down, so nothing
        // one test opened carries into the next.
        CloseAisDB();
        ResetPermittedMenu();
        ReportQueryTest::TearDown();
    }

    // Opens the designer as the report window of report 405 does, with `drive` run on it.
    OpenOutcome open(const std::function<void(dlgCtSQL&)>& drive, const QString& mode = QString(),
                     const QString& sourceId = QStringLiteral("405"))
    {
        // An empty drive registers no handler. Tests pass {} where the window is expected to be
        // refused before it shows.
        if (drive)
            Modals().expect<dlgCtSQL>(drive);
        OpenRequest request;
        request.className = QStringLiteral("dlgCtSQL");
        // SourceId picks the definition that is loaded, and WorkId 1001 is where 确定 saves, which
        // is why the tests read stored(1001) after OK. OpenMode is empty for design mode or a
        // condition word for condition mode. After 保存 and then 确定, the first test finds identical
        // rows under 405 and 1001.
        request.writes = {{QStringLiteral("SourceId"), sourceId}, {QStringLiteral("WorkId"), QStringLiteral("1001")},
                          {QStringLiteral("OpenedId"), QStringLiteral("405")}, {QStringLiteral("Table1"), QStringLiteral("SALES")},
                          {QStringLiteral("Table2"), QString()}, {QStringLiteral("OpenMode"), mode}};
        request.statusElement = QStringLiteral("Result");
        request.show = ShowAs::ModalOwned;
        // Only the outcome is returned. Tests expect Shown when the window opened and was driven,
        // and Refused when it reported an error instead of showing.
        return OpenWindow(request, nullptr).outcome;
    }

    // The rows of a definition as the store reads them, without their ID.
    static QStringList stored(qint32 id)
    {
        // Each row is flattened to
        // Node|Example|FWidth|HZField_Name|Symbol|Logic|Order_No|Sum|FGroupRule|FSerialNum. The
        // condition 金额 > 5 joined by OR, first in order, reads "条件|5|0|金额|>|OR||||1", with the
        // three empty parts coming from Order_No, Sum and FGroupRule. Output rows reuse the same
        // columns: "输出|数量|1300|数量|求和|Yes||||1" holds the title in Example, the width in FWidth and
        // the shown flag in Logic.
        ReportDefinitionStore store(AisConnection());
        std::vector<OutiniRow> rows;
        // EXPECT rather than ASSERT because the helper returns a value. A failed read is reported
        // and yields an empty list.
        EXPECT_TRUE(store.ReadDefinition(id, rows));
        QStringList out;
        for (const OutiniRow& r : rows)
            out << QStringList{r.Node, r.Example, QString::number(r.FWidth), r.HZField_Name, r.Symbol, r.Logic,
                               r.Order_No, r.Sum, r.FGroupRule, QString::number(r.FSerialNum)}
                       .join(u'|');
        // Sorted so comparisons against expected lists do not depend on the order in which the
        // store returns the rows.
        out.sort();
        return out;
    }

    // Expects the window to have closed by 确定 with `row` among the rows saved under its
    // working ID.
    void expectSavedByOk(const char* row)
    {
        // Both checks fail softly, so a case loop goes on to its next case. On a miss, every saved
        // row is printed to show what was written instead.
        EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
        const QStringList saved = stored(1001);
        EXPECT_TRUE(saved.contains(QString::fromUtf8(row))) << saved.join(u'\n').toStdString();
    }
};

// The main path: the loaded definition shows in every grid, 保存 writes the renamed definition while
// the window stays open, and 确定 then closes it with OK.
TEST_F(DesignerWindowTest, SaveThenOkStoreOneDefinitionUnderBothIdsAndRebuildTheReportList)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表 - 报表设置 | 报表ID：405"));
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货单"));
                  EXPECT_EQ(w.FlexGrid1[0]->TextMatrix(1, 1), QStringLiteral("单号"));
                  EXPECT_EQ(w.FlexGrid1[1]->TextMatrix(1, 3), QStringLiteral("5"));
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(2, 2), QStringLiteral("金额"));
                  EXPECT_EQ(w.CboFilter[1]->count(), 9);
                  EXPECT_EQ(w.CboFld[0]->itemText(1), QStringLiteral("Exp:"));
                  EXPECT_TRUE(w.CmdAll->isHidden());
                  w.txtSqlName->selectAll();
                  typeText(w.txtSqlName, QStringLiteral("销售汇总"));
                  // 保存 leaves the window open, so Result still holds CANCEL here.
                  click(w.CmdSave);
                  EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
                  // the report centre's list follows a save under one of its IDs
                  ASSERT_GE(ReportList.size(), 2u);
                  // The report centre's list is rebuilt by the save under 405 and must carry the
                  // new title for that ID.
                  EXPECT_TRUE(std::any_of(ReportList.begin(), ReportList.end(), [](const ReportEntry& e) {
                      return e.ReportId == 405 && e.Title == QStringLiteral("销售汇总");
                  }));
                  // Resetting here lets the check after 确定 show that a save under the working ID
                  // 1001 rebuilds nothing: the test expects at most one entry afterwards.
                  ResetPermittedMenu();
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
    EXPECT_EQ(CtSQLParam.OpenMode, QString());
    // a working ID rebuilds nothing
    EXPECT_LE(ReportList.size(), 1u);
    // Eight rows: the four fixed nodes, two conditions and two output columns. The 方案 row carries
    // the new title and 300, the output grid's row height, which
    // RowHeightAndColumnWidthDraggedInTheOutputGridAreSaved shows being saved there.
    const QStringList saved = stored(405);
    EXPECT_TRUE(saved.contains(QStringLiteral("方案|销售汇总|300|||||||0"))) << saved.join(u'\n').toStdString();
    EXPECT_EQ(saved.size(), 8);
    // 确定 saves the same rows under the working ID, so the two lists match exactly.
    EXPECT_EQ(stored(1001), saved);
}

// Three ways of opening: design mode refused for lack of the right, condition mode opened without
// it, a definition refused for too many columns, and a window that opens despite a failed
// field-list read.
TEST_F(DesignerWindowTest, OpeningByModeAndRight)
{
    // Design mode needs the right to design reports.
    G().OperatorRights = QStringLiteral("RP405=T");
    // The box is registered before opening because the refusal appears during the open; its title
    // is checked afterwards.
    Boxes().expect(QStringLiteral("您无“设计报表”权限！"));
    EXPECT_EQ(open({}), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("查询导向"));
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("ERROR"));

    // Condition mode does not: the general grid alone, with more blank rows.
    define(406, QStringLiteral("SALES"), QString(), QStringLiteral("金额"));
    // Report 406 has no conditions and one output column. Its mode is given with surrounding
    // blanks, and InsertDeleteAndTheBasicAreaSwitch gives it as "Condition"; both open condition
    // mode, so the window is expected to recognise the word regardless of blanks and case.
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表 - 条件设置 | 报表ID：406"));
                  EXPECT_TRUE(w.FlexGrid2->isHidden());
                  EXPECT_FALSE(w.FlexGrid2->isEnabled());
                  EXPECT_TRUE(w.FlexGrid1[0]->isHidden());
                  EXPECT_TRUE(w.CmdSave->isHidden());
                  EXPECT_TRUE(w.CboTable->isHidden());
                  EXPECT_FALSE(w.CmdAll->isHidden());
                  EXPECT_EQ(w.CmdAll->text(), QStringLiteral("显示"));
                  // With the basic grid hidden, the general grid moves up to the basic grid's top,
                  // so both tops compare equal in twips.
                  EXPECT_EQ(ToTwips(w.FlexGrid1[1]->y()), ToTwips(w.FlexGrid1[0]->y()));
                  EXPECT_EQ(w.State().Cond[1].Rows(), 1 + 6 + 1);
                  pressEsc(&w);
              },
                   QStringLiteral(" condition "), QStringLiteral("406")),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
    EXPECT_EQ(CtSQLParam.OpenMode, QString());
    // Esc in condition mode stores nothing under the working ID.
    EXPECT_EQ(stored(1001), QStringList());

    // A definition with more output columns than the grid has fails to open.
    G().OperatorRights = QStringLiteral("ALL=T");
    // Thirty output columns, one more than the 29 the error text names, so loading fails and the
    // window is refused.
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("金额");
    define(407, QStringLiteral("SALES"), QString(), many.join(u';'));
    Boxes().expect(QStringLiteral("程序在打开OUTINI表时发生错误。\r\n输出字段超过29个。"));
    EXPECT_EQ(open({}, QString(), QStringLiteral("407")), OpenOutcome::Refused);

    // A field list that cannot be read is reported, and the window still opens.
    exec(QStringLiteral("ALTER TABLE MMFieldInfo RENAME TO MMFieldInfoGone"));
    // The field table was renamed, so reading the field list fails. The error box is answered with
    // OK and the window still opens: its field picker holds a single entry while the output grid
    // shows the stored 单号.
    Boxes().answer(vbOK);
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  EXPECT_EQ(w.CboFilter[0]->count(), 1);
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(2, 1), QStringLiteral("单号"));
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);
    // Only the leading part of the text is compared, since the message goes on past the line
    // break.
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("程序在打开MMFieldInfo表时出错。\r\n")))
        << Boxes().last().text.toStdString();
}

TEST_F(DesignerWindowTest, ImportTakesAnotherReportAndSavesItUnderTheWindowsIds)
{
    // The import source uses another table, has its title changed to 明细 below, and has a condition
    // without an area prefix. Report 398 gets nothing but a 表 row, and the test expects it to be
    // treated as a report that does not exist.
    define(406, QStringLiteral("SALESDETAIL"), QStringLiteral("|商品码|=|A01|"), QStringLiteral("数量|求和|||||数量"));
    exec(QStringLiteral("UPDATE OUTINI SET Example = '明细' WHERE ID = 406 AND Node = '方案'"));
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (398, '表', 'SALES')"));
    // Kept to show that importing and then 确定 leave report 405 itself untouched.
    const QStringList own = stored(405);
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  struct Case {
                      const char* answer;
                      QStringList boxes;
                  };
                  // Each answer is tried in turn. Blank and all-space answers drop the import with
                  // no message. Letters, a decimal and a SQL fragment are refused as not a number.
                  // 777 and 398 are refused as reports that do not exist. After each one the
                  // window is still working on 405.
                  for (const Case& c : {Case{"", {}}, Case{"  ", {}}, Case{"abc", {"不是一个有效数字！"}},
                                        Case{"12.5", {"不是一个有效数字！"}}, Case{"777", {"指定的报表不存在！"}},
                                        Case{"398", {"指定的报表不存在！"}}, Case{"1 OR 1=1", {"不是一个有效数字！"}}}) {
                      SCOPED_TRACE(c.answer);
                      Boxes().answerInput(QString::fromUtf8(c.answer));
                      for (const QString& b : c.boxes)
                          Boxes().expect(b);
                      click(w.CmdDR);
                      EXPECT_EQ(w.State().SourceId, 405);
                  }
                  // The first recorded box is the prompt of the first case; its title, text and
                  // left position are checked once.
                  const RecordedBox& input = Boxes().boxes().front();
                  EXPECT_EQ(input.title, QStringLiteral("指定导入报表ID"));
                  EXPECT_EQ(input.text, QStringLiteral("\r\n 请在下面的输入框中输入要导入的报表ID。\r\n\n（注意：报表ID为有效数字）"));
                  EXPECT_EQ(input.x, ScreenWidth() / 3);

                  // The answer is accepted with its surrounding blanks, so the ID is expected to
                  // be trimmed before it is read as a number.
                  Boxes().answerInput(QStringLiteral(" 406 "));
                  click(w.CmdDR);
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("明细 - 报表设置 | 报表ID：406"));
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货明细"));
                  EXPECT_EQ(w.FlexGrid1[1]->TextMatrix(1, 1), QStringLiteral("商品码"));
                  // The imported condition has no 基本 prefix, so it fills the general grid alone:
                  // no basic rows and one general row.
                  EXPECT_EQ(w.State().CondRows, (std::array<int, 2>{0, 1}));
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    // Six rows are saved under the working ID, carrying the imported table, title, condition and
    // output column. The window's title is taken from the import as well.
    EXPECT_EQ(stored(1001), (QStringList{"打印||0|||||||0", "方案|明细|300|||||||0", "条件|A01|0|商品码|=|||||1",
                                         "表|SALESDETAIL|0|||||||0", "设置||0|||||||0",
                                         "输出|数量|1300|数量|求和|Yes||||1"}));
    EXPECT_EQ(stored(405), own);
}

TEST_F(DesignerWindowTest, ChangingTheTableAsksAndClearsTheDefinition)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  w.CboTable->setFocus();
                  // Typed letters do not change the table combo; it moves only when stepped with
                  // the arrow keys, and each step asks first.
                  typeText(w.CboTable, QStringLiteral("abc"));
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货单"));

                  // Answering No puts the previous table back and leaves every grid as it was.
                  Boxes().expect(QStringLiteral("改变查询表将清除当前所有查询定义。是否改变？"), vbNo);
                  pressDown(w.CboTable);
                  EXPECT_EQ(Boxes().last().buttons, vbYesNo);
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货单"));
                  EXPECT_EQ(w.State().TableCode, QStringLiteral("SALES"));
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(2, 1), QStringLiteral("单号"));

                  // Answering Yes switches to SALESDETAIL and clears both condition grids and the
                  // output grid, but keeps the window title. The field picker is refilled from the
                  // new table's fields.
                  Boxes().expect(QStringLiteral("改变查询表将清除当前所有查询定义。是否改变？"), vbYes);
                  pressDown(w.CboTable);
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货明细"));
                  EXPECT_EQ(w.State().TableCode, QStringLiteral("SALESDETAIL"));
                  EXPECT_EQ(w.State().CondRows, (std::array<int, 2>{0, 0}));
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(2, 1), QString());
                  EXPECT_EQ(w.FlexGrid1[0]->TextMatrix(1, 1), QString());
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表 - 报表设置 | 报表ID：405"));
                  EXPECT_TRUE(w.CboFilter[0]->findText(QStringLiteral("商品码")) > 0);

                  // With no output field left, 确定 shows the error and the window stays open, so
                  // Esc is still needed to close it with CANCEL.
                  Boxes().expect(QStringLiteral("存在如下错误：\r\n无输出字段。"));
                  click(w.CmdOK);
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
}

TEST_F(DesignerWindowTest, OtherSettingsGoThroughTheRecordEditor)
{
    // Each case gives the settings text before, the tick the editor should show, the action taken
    // in the editor, and the settings text expected afterwards.
    struct Case {
        const char* settings;
        bool ticked;      // as the editor shows it
        int action;       // 0 confirm untouched, 1 tick and confirm, 2 cancel
        const char* after;
    };
    // The cases expect the following: an empty text comes up ticked and is written as =T; a
    // lowercase t comes up unticked and is rewritten as =F while the other line is kept; clicking
    // a ticked box clears it; cancelling leaves the text unchanged.
    for (const Case& c : {Case{"", true, 0, "FORMAT-CURRENCY=T"},
                          Case{"A=1\r\nFORMAT-CURRENCY=t", false, 0, "A=1\r\nFORMAT-CURRENCY=F"},
                          Case{"FORMAT-CURRENCY=T", true, 1, "FORMAT-CURRENCY=F"},
                          Case{"FORMAT-CURRENCY=F", false, 2, "FORMAT-CURRENCY=F"}}) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      // Set directly on the state so each case starts from its own text rather
                      // than from the stored definition.
                      w.State().SettingsText = QString::fromUtf8(c.settings);
                      Modals().expect<dlgSet_Dlg>([&](dlgSet_Dlg& set) {
                          EXPECT_EQ(set.ChkField[0]->isChecked(), c.ticked);
                          // Clicked at x = 6, halfway down, so the click lands on the box itself
                          // at the control's left edge.
                          if (c.action == 1)
                              click(set.ChkField[0], QPoint(6, set.ChkField[0]->height() / 2));
                          // Esc cancels the record editor; F2 confirms it.
                          if (c.action == 2)
                              pressEsc(&set);
                          else
                              pressF(&set, 2);
                      });
                      click(w.CmdSet);
                      EXPECT_EQ(w.State().SettingsText, QString::fromUtf8(c.after));
                      pressEsc(&w);
                  }),
                  OpenOutcome::Shown);
    }
}

TEST_F(DesignerWindowTest, EnterFinishesEscCancelsAndAFailedSaveKeepsTheWindowOpen)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  w.txtSqlName->setFocus();
                  // Enter in the name box finishes the window as 确定 does, storing all eight rows
                  // under the working ID.
                  pressEnter(w.txtSqlName);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
    EXPECT_EQ(stored(1001).size(), 8);

    // A save that fails midway keeps the stored rows and the window.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OUTINI WHEN NEW.Node = '输出' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts any insert of an 输出 row, so a save of 405 gets partway through and then
    // fails.
    const QStringList before = stored(405);
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  w.txtSqlName->setText(QStringLiteral("改了"));
                  w.State().Title = QStringLiteral("改了");
                  Boxes().answer(vbOK);
                  click(w.CmdSave);
                  // The failed save reports the store's error, and the window stays visible.
                  EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("程序在打开OUTINI表时发生错误。\r\n")));
                  EXPECT_TRUE(w.isVisible());
                  w.FlexGrid2->setFocus();
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
    // The rows under 405 match those read before, so the failed save is expected to leave none of
    // its writes behind.
    EXPECT_EQ(stored(405), before);
}

// Clicks the cell (row, col) of a grid with the mouse.
void clickCell(FlexGrid* grid, int row, int col)
{
    // Grid rows count the fixed heading row and model rows do not, so with a fixed row present,
    // grid row 2 is model row 1. The cell is scrolled into view first so its rectangle lies inside
    // the viewport and the click lands on it.
    const int tableRow = row - (grid->FixedRows() > 0 ? 1 : 0);
    grid->scrollTo(grid->model()->index(tableRow, col));
    click(grid->viewport(), grid->visualRect(grid->model()->index(tableRow, col)).center());
}

TEST_F(DesignerWindowTest, AConditionBegunInTheOpenRowIsSavedAndRun)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  FlexGrid* general = w.FlexGrid1[1];
                  // the field picker of the open row: typing changes nothing, a field is chosen
                  clickCell(general, 2, 1);
                  // Row 2 is the blank row after the one general condition, and the overlay opens
                  // there with the field picker.
                  ASSERT_TRUE(w.CboFilter[0]->isVisible());
                  EXPECT_EQ(w.Overlay().Row(), 2);
                  // Typing into the pick-only picker leaves it empty. A field is then chosen by
                  // index, with the activation signal emitted by hand as a mouse choice would emit
                  // it.
                  typeText(w.CboFilter[0], QStringLiteral("abc"));
                  EXPECT_EQ(w.CboFilter[0]->currentText(), QString());
                  const int client = w.CboFilter[0]->findText(QStringLiteral("客户"));
                  ASSERT_GT(client, 0);
                  w.CboFilter[0]->setCurrentIndex(client);
                  emit w.CboFilter[0]->activated(client);
                  // the value cell: its list of clients; the field picker has written back
                  clickCell(general, 2, 3);
                  // Moving to the value cell closes the picker and writes the field back. The new
                  // row gets = as its operator and AND as its link, becomes the second used row,
                  // and shows '>' in column 0.
                  EXPECT_FALSE(w.CboFilter[0]->isVisible());
                  EXPECT_EQ(w.State().CondRows[1], 2);
                  EXPECT_EQ(general->TextMatrix(2, 1), QStringLiteral("客户"));
                  EXPECT_EQ(general->TextMatrix(2, 2), QStringLiteral("="));
                  EXPECT_EQ(general->TextMatrix(2, 4), QStringLiteral("AND"));
                  EXPECT_EQ(general->TextMatrix(2, 0), QStringLiteral(">"));
                  ASSERT_TRUE(w.DataCombo1->isVisible());
                  EXPECT_EQ(w.DataCombo1->itemText(0), QStringLiteral("Ann"));
                  w.DataCombo1->setEditText(QStringLiteral("Ann"));
                  // the link of row 1 joins it with OR
                  clickCell(general, 1, 4);
                  // Clicking row 1's link cell writes Ann into row 2 and opens the link picker on
                  // row 1. Its entry 1 is OR, as the saved row shows.
                  EXPECT_EQ(general->TextMatrix(2, 3), QStringLiteral("Ann"));
                  ASSERT_TRUE(w.CboFilter[2]->isVisible());
                  w.CboFilter[2]->setCurrentIndex(1);
                  emit w.CboFilter[2]->activated(1);
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
    const QStringList saved = stored(1001);
    EXPECT_TRUE(saved.contains(QStringLiteral("条件|5|0|金额|>|OR||||1"))) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("条件|Ann|0|客户|=|||||2"))) << saved.join(u'\n').toStdString();

    // The saved definition is built and run as a report to show that the new condition gives a
    // query that runs.
    ReportQueryInputs in = inputs(1001);
    const ReportQuery q = BuildReportQuery(AisConnection(), in);
    ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
    EXPECT_EQ(RunReportQuery(AisConnection(), q, RowsTable), QString());
}

TEST_F(DesignerWindowTest, AnOpenEditorWritesIntoItsOwnCell)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  // scrolling the output grid: the title box writes into the column it was opened for
                  clickCell(w.FlexGrid2, 1, 1);
                  // The heading of column 1 shows a marker while its title box is open.
                  ASSERT_TRUE(w.txtInput[0]->isVisible());
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(0, 1), QStringLiteral("←1→"));
                  w.txtInput[0]->selectAll();
                  typeText(w.txtInput[0], QStringLiteral("单据号"));
                  // Scrolling the output grid to its far right closes the title box. Its text goes
                  // into column 1, where it was opened, not into column 29, which is now in view.
                  w.FlexGrid2->horizontalScrollBar()->setValue(w.FlexGrid2->horizontalScrollBar()->maximum());
                  QCoreApplication::processEvents();
                  EXPECT_FALSE(w.txtInput[0]->isVisible());
                  EXPECT_EQ(w.State().Output.Text(OutTitle, 1), QStringLiteral("单据号"));
                  EXPECT_EQ(w.State().Output.Text(OutTitle, 29), QString());

                  // 显示 by keys and double clicks; 合计 of a text field stays locked
                  clickCell(w.FlexGrid2, OutShown, 1);
                  // Typing n is expected to show 数字 and a double click then gives No; leaving the
                  // cell stores No for column 1.
                  typeText(w.txtInput[1], QStringLiteral("n"));
                  EXPECT_EQ(w.txtInput[1]->text(), QStringLiteral("数字"));
                  doubleClick(w.txtInput[1]);
                  EXPECT_EQ(w.txtInput[1]->text(), QStringLiteral("No"));
                  // 单号 is a text field, so its total cell is read-only, and typing y into it
                  // leaves it empty.
                  clickCell(w.FlexGrid2, OutTotal, 1);
                  EXPECT_EQ(w.State().Output.Text(OutShown, 1), QStringLiteral("No"));
                  EXPECT_TRUE(w.txtInput[2]->isReadOnly());
                  typeText(w.txtInput[2], QStringLiteral("y"));
                  EXPECT_EQ(w.txtInput[2]->text(), QString());

                  // 确定 with the title box open stores what it holds
                  clickCell(w.FlexGrid2, OutTitle, 2);
                  // Reopened on column 2's title. The state keeps the stored title until 确定 writes
                  // the box's text.
                  w.txtInput[0]->selectAll();
                  typeText(w.txtInput[0], QStringLiteral("销售额"));
                  EXPECT_EQ(w.State().Output.Text(OutTitle, 2), QStringLiteral("金额"));
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
    const QStringList saved = stored(1001);
    // Column 1 keeps its new title and No; column 2 gets 销售额 with Yes. Both are saved at width
    // 1300.
    EXPECT_TRUE(saved.contains(QStringLiteral("输出|单据号|1300|单号|GROUP|No||||1"))) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("输出|销售额|1300|金额|求和|Yes||||2"))) << saved.join(u'\n').toStdString();
}

TEST_F(DesignerWindowTest, InsertDeleteAndTheBasicAreaSwitch)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  FlexGrid* basic = w.FlexGrid1[0];
                  // 删除 on the open row asks nothing
                  clickCell(basic, 2, 1);
                  // Row 2 of the basic grid is the blank row after its one condition, so deleting
                  // there asks nothing and removes nothing.
                  click(w.CmdDel[0]);
                  EXPECT_EQ(w.State().CondRows[0], 1);
                  // 插入 above the row in use; 删除 asks first
                  clickCell(basic, 1, 2);
                  // Inserting above row 1 pushes 单号 to row 2 and leaves a blank row 1. Deleting a
                  // used row asks first, and No keeps both rows.
                  click(w.CmdInsert[0]);
                  EXPECT_EQ(w.State().CondRows[0], 2);
                  EXPECT_EQ(basic->TextMatrix(2, 1), QStringLiteral("单号"));
                  EXPECT_EQ(basic->TextMatrix(1, 1), QString());
                  Boxes().expect(QStringLiteral("删除条件吗？"), vbNo);
                  click(w.CmdDel[0]);
                  EXPECT_EQ(w.State().CondRows[0], 2);
                  Boxes().expect(QStringLiteral("删除条件吗？"), vbYes);
                  click(w.CmdDel[0]);
                  EXPECT_EQ(w.State().CondRows[0], 1);
                  EXPECT_EQ(basic->TextMatrix(1, 1), QStringLiteral("单号"));
                  // After the delete, the basic grid is back to five grid rows.
                  EXPECT_EQ(basic->Rows(), 5);
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);

    // In condition mode, 显示 shows the basic grid and 隐藏 hides it again, moving the general grid
    // and its buttons. The twips values are the positions the test expects in each state.
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  auto top = [](QWidget* c) { return ToTwips(c->y()); };
                  click(w.CmdAll);
                  EXPECT_EQ(w.CmdAll->text(), QStringLiteral("隐藏"));
                  EXPECT_FALSE(w.FlexGrid1[0]->isHidden());
                  EXPECT_EQ(top(w.FlexGrid1[1]), 1785);
                  EXPECT_EQ(ToTwips(w.FlexGrid1[1]->height()), 945);
                  EXPECT_EQ(top(w.CmdDel[1]), 1965);
                  EXPECT_EQ(top(w.CmdInsert[1]), 2370);
                  click(w.CmdAll);
                  EXPECT_EQ(w.CmdAll->text(), QStringLiteral("显示"));
                  EXPECT_TRUE(w.FlexGrid1[0]->isHidden());
                  EXPECT_EQ(top(w.FlexGrid1[1]), 510);
                  // While hidden, the general grid also takes the basic grid's height: 1245 + 945
                  // twips.
                  EXPECT_EQ(ToTwips(w.FlexGrid1[1]->height()), 1245 + 945);
                  EXPECT_EQ(top(w.CmdDel[1]), 645);
                  EXPECT_EQ(top(w.CmdInsert[1]), 1050);
                  pressEsc(&w);
              },
                   QStringLiteral("Condition")),
              OpenOutcome::Shown);
}

TEST_F(DesignerWindowTest, ValuePanelsShowAndWriteTheirTexts)
{
    // Row 1 is a 时刻 condition with operator 范围 and value <全部>; row 2 is an amount equal to 12.50.
    define(406, QStringLiteral("SALES"), QStringLiteral("|时刻|范围|<全部>|AND;|金额|=|12.50|"),
           QStringLiteral("金额|求和|||||金额"));
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  FlexGrid* general = w.FlexGrid1[1];
                  clickCell(general, 1, 3);
                  ASSERT_TRUE(w.PicDateTime->isVisible());
                  EXPECT_EQ(w.cboDate->currentText(), QStringLiteral("<全部>"));
                  // pick-only: letters do nothing, Right steps to the next entry
                  typeText(w.cboDate, QStringLiteral("x"));
                  // cboDate is pick-only: letters leave it at <全部>, and two presses of Right reach
                  // <指定>, which shows the time editors with the end time at 23:59.
                  EXPECT_EQ(w.cboDate->currentText(), QStringLiteral("<全部>"));
                  pressKey(w.cboDate, Qt::Key_Right);
                  pressKey(w.cboDate, Qt::Key_Right);
                  EXPECT_EQ(w.cboDate->currentText(), QStringLiteral("<指定>"));
                  EXPECT_TRUE(w.DT[1]->isVisible());
                  EXPECT_EQ(w.DT[3]->time(), QTime(23, 59));
                  // moving inside the panel writes nothing
                  w.DT[3]->setFocus();
                  // Moving the focus between the panel's editors does not write into the cell.
                  EXPECT_EQ(w.State().Cond[1].Text(1, CondValue), QStringLiteral("<全部>"));
                  // the next cell: the range is written once; the number shows without its zero
                  clickCell(general, 2, 3);
                  // Leaving the cell writes the range once as "start 至 end", here 00:00 至 23:59
                  // from the default times.
                  EXPECT_EQ(w.State().Cond[1].Text(1, CondValue), QStringLiteral("00:00 至 23:59"));
                  ASSERT_TRUE(w.PicExample->isVisible());
                  EXPECT_EQ(w.CboExample->currentText(), QStringLiteral("<指定>"));
                  // The stored 12.50 shows as 12.5. Typing a1 then drops the letter and appends
                  // the digit, giving 12.51.
                  EXPECT_EQ(w.txtExample[0]->text(), QStringLiteral("12.5"));
                  EXPECT_EQ(w.txtExample[0]->toolTip(), QStringLiteral("指定条件值"));
                  typeText(w.txtExample[0], QStringLiteral("a1"));
                  EXPECT_EQ(w.txtExample[0]->text(), QStringLiteral("12.51"));
                  click(w.CmdOK);
              },
                   QString(), QStringLiteral("406")),
              OpenOutcome::Shown);
    const QStringList saved = stored(1001);
    EXPECT_TRUE(saved.contains(QStringLiteral("条件|00:00 至 23:59|0|时刻|范围|AND||||1"))) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("条件|12.51|0|金额|=|||||2"))) << saved.join(u'\n').toStdString();
}

TEST_F(DesignerWindowTest, TheSmallClassListFollowsTheBigClassRow)
{
    // Two big classes and three small ones; the small-class row's list follows the value in the
    // big-class row.
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '食品'), ('02', '饮料')"));
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('12', '面包', '食品'), "
                        "('11', '饼干', '食品'), ('21', '果汁', '饮料')"));
    define(406, QStringLiteral("SALES"), QStringLiteral("|大类|=|食品|AND;|小类|=|<全部>|"), QStringLiteral("金额|求和|||||金额"));
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  clickCell(w.FlexGrid1[1], 2, 3);
                  ASSERT_TRUE(w.DataCombo1->isVisible());
                  QStringList listed;
                  for (int i = 0; i < w.DataCombo1->count(); ++i)
                      listed << w.DataCombo1->itemText(i);
                  // Only the small classes of 食品 are listed, and <全部> stays the current text.
                  EXPECT_EQ(listed, (QStringList{"饼干", "面包"}));
                  EXPECT_EQ(w.DataCombo1->currentText(), QStringLiteral("<全部>"));
                  EXPECT_EQ(w.DataCombo1->toolTip(), QStringLiteral("指定条件值,注意：<全部>代表所有"));
                  pressEsc(&w);
              },
                   QString(), QStringLiteral("406")),
              OpenOutcome::Shown);
}

TEST_F(DesignerWindowTest, TheReportWindowOpenedForDesignRunsWhatTheDesignerFinished)
{
    // Slots and parameters are cleared before and after, since this test sets up the report window
    // through ReportParam and the slots.
    ReportSlots().fill(QString());
    G().PosNo = QStringLiteral("01");
    G().OperatorName = QStringLiteral("张三");
    Modals().expect<dlgCtSQL>([](dlgCtSQL& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表 - 报表设置 | 报表ID：405"));
        w.txtSqlName->selectAll();
        typeText(w.txtSqlName, QStringLiteral("设计后"));
        click(w.CmdOK);
    });
    ReportParam = ReportParamRecord();
    ReportParam.Mode = QStringLiteral("SETUP");
    ReportParam.ReportId = QStringLiteral("405");
    // A QPointer becomes null if the window is deleted elsewhere, and deleting null does nothing,
    // so the delete below is harmless either way.
    QPointer<FrmReport> report = new FrmReport;
    report->load();
    ASSERT_NE(ReportParam.Mode, QStringLiteral("ERROR"));
    EXPECT_EQ(report->TitleLabel()->text(), QStringLiteral("设计后"));
    // The report now works on the working ID 1001, which 确定 saved, while 405 keeps its old title
    // until 保存.
    EXPECT_EQ(report->Engine().State().CurrentReportId, 1001);
    // the report itself is unchanged until 保存
    EXPECT_TRUE(stored(405).contains(QStringLiteral("方案|测试报表|0|||||||0")));
    report->close();
    delete report.data();
    ReportSlots().fill(QString());
    ReportParam = ReportParamRecord();
}

// ---- the editors laid over the grids, by keys and mouse ----------------------------------------

// Chooses `text` in a combo with the arrow keys, as an operator does without the mouse: the
// pickers step with Down and Up, the pick-only value combos with Right and Left.
void chooseByKeys(QComboBox* combo, const QString& text, Qt::Key next = Qt::Key_Down, Qt::Key previous = Qt::Key_Up)
{
    // findText gives -1 for an item that is not listed, which fails the assertion at once.
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    // A combo whose edit text was typed over can sit on the target index while showing other text.
    // One step away lets the loop step back and restore the item. For example, with target 2,
    // index 2 and text abc: Up goes to 1, then Down returns to 2.
    if (combo->currentIndex() == target && combo->currentText() != text)
        pressKey(combo, target > 0 ? previous : next);
    // At most count + 1 presses, so a combo that ignores the keys ends in the assertion below
    // rather than looping forever.
    for (int guard = 0; combo->currentIndex() != target && guard <= combo->count(); ++guard)
        pressKey(combo, combo->currentIndex() < target ? next : previous);
    ASSERT_EQ(combo->currentText(), text);
}

// Items in list order, for comparing a combo's whole list.
QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Replaces the text of the box that has the focus by typing: Ctrl+A, then the text.
void retype(QLineEdit* box, const QString& text)
{
    // Ctrl+A acts on the box with the focus, so the box must hold it first.
    ASSERT_TRUE(box->hasFocus());
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    typeText(box, text);
}

// Ctrl+V as a keyboard sends it: the key with its control character.
void pasteByKeys(QWidget* w)
{
    // Sent to what focused(w) returns, or to w itself when that is null.
    QWidget* target = focused(w) ? focused(w) : w;
    // 0x16 is the control character that Ctrl+V produces, carried as the event text as a real
    // keyboard sends it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Turns the mouse wheel over a grid: three notches down.
void wheelDown(FlexGrid* grid)
{
    QWidget* port = grid->viewport();
    const QPointF at(port->width() / 2.0, port->height() / 2.0);
    // An angle delta of -360 is three notches of 120 eighths of a degree each, negative for
    // downward.
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    // Processing events lets the scroll, and any editor closing it causes, take effect before the
    // checks.
    QCoreApplication::processEvents();
}

// The definition holds six general conditions, more than the grid shows, so the wheel can scroll
// it. Each case opens one editor on row 1, edits it, then scrolls.
TEST_F(DesignerWindowTest, ScrollingAConditionGridWritesTheOpenEditorIntoItsOwnRow)
{
    // more conditions than the general grid shows
    define(406, QStringLiteral("SALES"),
           QStringLiteral("|金额|>|1|AND;|金额|>|2|AND;|金额|>|3|AND;|金额|>|4|AND;|金额|>|5|AND;|单号|=|XS-6|"),
           QStringLiteral("金额|求和|||||金额"));
    struct Case {
        const char* what;
        int col;
        std::function<void(dlgCtSQL&)> edit;
        const char* written;   // what row 1 holds in that column afterwards
    };
    const std::vector<Case> cases = {
        {"a value box", CondValue, [](dlgCtSQL& w) { retype(w.txtExample[0], QStringLiteral("9")); }, "9"},
        {"the link picker", CondLink, [](dlgCtSQL& w) { chooseByKeys(w.CboFilter[2], QStringLiteral("OR")); }, "OR"},
        {"the operator picker", CondOperator, [](dlgCtSQL& w) { chooseByKeys(w.CboFilter[1], QStringLiteral("<=")); }, "<="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      FlexGrid* general = w.FlexGrid1[1];
                      clickCell(general, 1, c.col);
                      ASSERT_TRUE(w.Overlay().IsOpen());
                      QWidget* editor = w.Overlay().Editor();
                      c.edit(w);
                      // Asserted so the wheel is sure to move the grid; a grid that cannot scroll
                      // would not close the editor this way.
                      ASSERT_GT(general->verticalScrollBar()->maximum(), 0);
                      wheelDown(general);
                      EXPECT_GT(general->verticalScrollBar()->value(), 0);
                      // the editor has closed and written into row 1, the only row it touched
                      EXPECT_FALSE(editor->isVisible());
                      // After the scroll, row 1 holds the edit, and rows 2 to 6 keep their fields
                      // and values, including row 5 in the edited column.
                      EXPECT_FALSE(w.Overlay().IsOpen());
                      EXPECT_EQ(w.State().Cond[1].Text(1, c.col), QString::fromUtf8(c.written));
                      for (int r = 2; r <= 6; ++r)
                          EXPECT_EQ(w.State().Cond[1].Text(r, CondField), r == 6 ? QStringLiteral("单号") : QStringLiteral("金额"));
                      EXPECT_EQ(w.State().Cond[1].Text(6, CondValue), QStringLiteral("XS-6"));
                      EXPECT_EQ(w.State().Cond[1].Text(5, c.col), c.col == CondValue ? QStringLiteral("5")
                                                                   : c.col == CondLink ? QStringLiteral("AND")
                                                                                       : QStringLiteral(">"));
                      // the row scrolled into view is edited in its turn
                      clickCell(general, 6, CondValue);
                      // Row 6, now in view, opens in its turn, and row 1 keeps its edit.
                      EXPECT_EQ(w.Overlay().Row(), 6);
                      EXPECT_EQ(w.State().Cond[1].Text(1, c.col), QString::fromUtf8(c.written));
                      click(w.CmdOK);
                  },
                       QString(), QStringLiteral("406")),
                  OpenOutcome::Shown);
        const QStringList saved = stored(1001);
        EXPECT_TRUE(saved.contains(QStringLiteral("条件|XS-6|0|单号|=|||||6"))) << saved.join(u'\n').toStdString();
        // All six conditions are saved, with row 6 last and no link.
        EXPECT_EQ(saved.filter(QStringLiteral("条件|")).size(), 6);
    }
}

TEST_F(DesignerWindowTest, OkWithAnEditorOpenStoresItsText)
{
    // Four conditions, each with a different value editor: a number box, a typed list, a yes/no
    // combo and a time.
    define(406, QStringLiteral("SALES"), QStringLiteral("|金额|=|5|AND;|客户|=|Ann|AND;|积分|=|<全部>|AND;|时刻|=|<全部>|"),
           QStringLiteral("金额|求和|||||金额"));
    struct Case {
        const char* what;
        int row;
        int col;
        std::function<void(dlgCtSQL&)> edit;
        bool byEnter;
        const char* row_;   // the stored condition row
    };
    // Each case saves while its editor is still open. 8.50 is stored as 8.5. Row 4 is the last
    // condition, so its link is stored empty. Changing row 3's link keeps its value <全部>.
    const std::vector<Case> cases = {
        {"a number box", 1, CondValue, [](dlgCtSQL& w) { retype(w.txtExample[0], QStringLiteral("8.50")); }, false,
         "条件|8.5|0|金额|=|AND||||1"},
        {"a number box, Enter", 1, CondValue, [](dlgCtSQL& w) { retype(w.txtExample[0], QStringLiteral("7")); }, true,
         "条件|7|0|金额|=|AND||||1"},
        {"the typed list value", 2, CondValue,
         [](dlgCtSQL& w) {
             w.DataCombo1->lineEdit()->selectAll();
             typeText(w.DataCombo1, QStringLiteral("Bob"));
         },
         false, "条件|Bob|0|客户|=|AND||||2"},
        {"the yes/no combo", 3, CondValue, [](dlgCtSQL& w) { chooseByKeys(w.CboYesNo, QStringLiteral("允许"), Qt::Key_Right, Qt::Key_Left); },
         false, "条件|允许|0|积分|=|AND||||3"},
        {"a time given", 4, CondValue,
         [](dlgCtSQL& w) {
             chooseByKeys(w.cboDate, QStringLiteral("<指定>"), Qt::Key_Right, Qt::Key_Left);
             w.DT[1]->setTime(QTime(8, 30));
         },
         false, "条件|08:30|0|时刻|=|||||4"},
        {"the link picker", 3, CondLink, [](dlgCtSQL& w) { chooseByKeys(w.CboFilter[2], QStringLiteral("OR")); }, false,
         "条件|<全部>|0|积分|=|OR||||3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      clickCell(w.FlexGrid1[1], c.row, c.col);
                      ASSERT_TRUE(w.Overlay().IsOpen());
                      c.edit(w);
                      // The overlay is still open when 确定 or Enter comes, so the save has to take
                      // the editor's text itself.
                      EXPECT_TRUE(w.Overlay().IsOpen());
                      // Enter goes to whichever widget in the window has the focus, which in these
                      // cases is the open editor.
                      if (c.byEnter)
                          pressEnter(focused(&w));
                      else
                          click(w.CmdOK);
                  },
                       QString(), QStringLiteral("406")),
                  OpenOutcome::Shown);
        expectSavedByOk(c.row_);
    }
}

TEST_F(DesignerWindowTest, AConditionBegunInTheOpenRowFiltersTheReport)
{
    // Report 406 starts with no condition and one output column, 单号, in ascending order.
    define(406, QStringLiteral("SALES"), QString(), QStringLiteral("单号||升序|||Yes|单号"));
    struct Case {
        const char* field;
        // nullptr keeps the operator that a new row gets by default.
        const char* op;   // chosen after the field; nullptr keeps "="
        std::function<void(dlgCtSQL&)> value;
        const char* row_;
        QStringList rows;
    };
    // Each case expects the report's rows to be narrowed by the new condition: XS-2 for customer
    // Ann, XS-2 and XS-3 for amounts from -10 to 25, and all three for 单号 = <全部>.
    const std::vector<Case> cases = {
        {"客户", nullptr,
         [](dlgCtSQL& w) {
             ASSERT_TRUE(w.DataCombo1->isVisible());
             EXPECT_EQ(entries(w.DataCombo1), QStringList{"Ann"});
             w.DataCombo1->lineEdit()->selectAll();
             typeText(w.DataCombo1, QStringLiteral("Ann"));
         },
         "条件|Ann|0|客户|=|||||1", {"XS-2"}},
        {"金额", "范围",
         [](dlgCtSQL& w) {
             ASSERT_TRUE(w.PicExample->isVisible());
             chooseByKeys(w.CboExample, QStringLiteral("<指定>"), Qt::Key_Right, Qt::Key_Left);
             retype(w.txtExample[0], QStringLiteral("-10"));
             // The upper-bound box gets the focus by a click, since retype needs a focused box.
             click(w.txtExample[1]);
             retype(w.txtExample[1], QStringLiteral("25"));
         },
         "条件|-10 至 25|0|金额|范围|||||1", {"XS-2", "XS-3"}},
        {"单号", nullptr, [](dlgCtSQL&) {}, "条件|<全部>|0|单号|=|||||1", {"XS-2", "XS-3", "XS-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      FlexGrid* general = w.FlexGrid1[1];
                      // With no condition rows, row 1 is the open row. Opening its value cell
                      // makes it a used row.
                      ASSERT_EQ(w.State().CondRows[1], 0);
                      clickCell(general, 1, CondField);
                      chooseByKeys(w.CboFilter[0], QString::fromUtf8(c.field));
                      if (c.op) {
                          clickCell(general, 1, CondOperator);
                          chooseByKeys(w.CboFilter[1], QString::fromUtf8(c.op));
                      }
                      clickCell(general, 1, CondValue);
                      EXPECT_EQ(w.State().CondRows[1], 1);
                      c.value(w);
                      click(w.CmdOK);
                  },
                       QString(), QStringLiteral("406")),
                  OpenOutcome::Shown);
        expectSavedByOk(c.row_);
        // the report runs on the window's connection, which saw the save
        const ReportQuery q = BuildReportQuery(AisConnection(), inputs(1001));
        // Built from the rows saved under 1001 on the same connection the window used.
        ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
        ASSERT_EQ(RunReportQuery(AisConnection(), q, RowsTable), QString());
        db::Recordset rs;
        // Read from the temporary table in rowid order, so the numbers follow the order in which
        // the report wrote them.
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM temp.%1 ORDER BY rowid").arg(RowsTable), AisConnection()));
        QStringList listed;
        for (; !rs.Eof(); rs.MoveNext())
            listed << rs.Fields(0).Value().toString();
        EXPECT_EQ(listed, c.rows);
    }
}

TEST_F(DesignerWindowTest, TheSmallClassListFollowsTheBigClassValueJustTyped)
{
    // A big class whose name holds an apostrophe is expected to list its small class 奇 and raise
    // no box.
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '食品'), ('02', 'O''Neil'), ('03', '饮料')"));
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('12', '面包', '食品'), "
                        "('11', '饼干', '食品'), ('21', '奇', 'O''Neil'), ('31', '果汁', '饮料')"));
    struct Case {
        const char* op;
        const char* value;   // typed into the 大类 row's value
        QStringList listed;
    };
    const QStringList all = {"奇", "面包", "饼干", "果汁"};   // by big class, then small class
    // Each case types a big-class value into row 1 and expects row 2's small-class list to follow
    // it: one class, the name with the apostrophe, a range from 饮料 to 饮料, and <全部> for every small
    // class.
    for (const Case& c : {Case{"=", "食品", {"饼干", "面包"}}, Case{"=", "O'Neil", {"奇"}},
                          Case{"范围", "饮料 至 饮料", {"果汁"}}, Case{"=", "<全部>", all}}) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value);
        // The stored value x is replaced by typing, so the list follows what was just typed rather
        // than what was stored.
        define(406, QStringLiteral("SALES"), QStringLiteral("|大类|%1|x|AND;|小类|=|<全部>|").arg(QString::fromUtf8(c.op)),
               QStringLiteral("金额|求和|||||金额"));
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      clickCell(w.FlexGrid1[1], 1, CondValue);
                      ASSERT_TRUE(w.DataCombo1->isVisible());
                      EXPECT_EQ(entries(w.DataCombo1), (QStringList{"食品", "O'Neil", "饮料"}));
                      w.DataCombo1->lineEdit()->selectAll();
                      typeText(w.DataCombo1, QString::fromUtf8(c.value));
                      // the 大类 value is written back before the 小类 list is read
                      clickCell(w.FlexGrid1[1], 2, CondValue);
                      // Moving to row 2 writes row 1's value back before row 2's list is read.
                      EXPECT_EQ(w.State().Cond[1].Text(1, CondValue), QString::fromUtf8(c.value));
                      ASSERT_TRUE(w.DataCombo1->isVisible());
                      EXPECT_EQ(w.Overlay().Row(), 2);
                      EXPECT_EQ(entries(w.DataCombo1), c.listed);
                      EXPECT_EQ(w.DataCombo1->currentText(), QStringLiteral("<全部>"));
                      pressEsc(&w);
                  },
                       QString(), QStringLiteral("406")),
                  OpenOutcome::Shown);
        // No message box of any kind is expected in any case.
        EXPECT_TRUE(Boxes().boxes().empty()) << Boxes().texts().join(u'\n').toStdString();
    }
}

// Counts the statements run on a connection whose text names `word`, while it lives.
class StatementCounter {
public:
    // Installs a statement trace on the raw SQLite handle for the counter's lifetime.
    // SQLITE_TRACE_STMT calls back as each statement starts, and a connection has one trace
    // callback, so this one replaces any earlier callback.
    StatementCounter(sqlite3* handle, QByteArray word) : handle_(handle), word_(std::move(word))
    {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementCounter::traced, this);
    }
    // Clears the trace so no callback reaches a destroyed counter.
    ~StatementCounter() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    int count() const { return count_; }

private:
    // For SQLITE_TRACE_STMT the last argument is the statement's SQL text. Any statement whose
    // text contains the word adds one per run.
    static int traced(unsigned, void* self, void*, void* text)
    {
        auto* counter = static_cast<StatementCounter*>(self);
        if (QByteArray(static_cast<const char*>(text)).contains(counter->word_))
            ++counter->count_;
        return 0;
    }
    sqlite3* handle_;
    QByteArray word_;
    int count_ = 0;
};

TEST_F(DesignerWindowTest, TheUserListIsReadOncePerWindow)
{
    // Two 制单人_ conditions with an amount between them, so the user list is needed twice with
    // another editor opened in between.
    define(406, QStringLiteral("SALES"), QStringLiteral("|制单人_|=|<全部>|AND;|金额|=|5|AND;|制单人_|=|<全部>|"),
           QStringLiteral("金额|求和|||||金额"));
    // Counting starts before the window opens, so reads the window makes on this connection are
    // included.
    StatementCounter reads(AisConnection().Handle(), "DBUser");
    const QStringList users = rows(QStringLiteral("SELECT FUserName FROM DBUser"));
    ASSERT_FALSE(users.isEmpty());
    // The list is expected to start with <全部> and 当前操作员, followed by the users as read.
    const QStringList listed = QStringList{"<全部>", "当前操作员"} + users;
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  FlexGrid* general = w.FlexGrid1[1];
                  clickCell(general, 1, CondValue);
                  ASSERT_TRUE(w.CboUser->isVisible());
                  EXPECT_EQ(entries(w.CboUser), listed);
                  EXPECT_EQ(w.CboUser->currentText(), QStringLiteral("<全部>"));
                  chooseByKeys(w.CboUser, QStringLiteral("当前操作员"), Qt::Key_Right, Qt::Key_Left);
                  // A user added while the window is open; this window's list is not expected to
                  // show it.
                  exec(QStringLiteral("INSERT INTO DBUser (FUserName) VALUES ('后来者')"));
                  // another editor between, then the user list again in two rows
                  clickCell(general, 2, CondValue);
                  // Leaving row 1 writes the chosen 当前操作员 into its value.
                  EXPECT_EQ(w.State().Cond[1].Text(1, CondValue), QStringLiteral("当前操作员"));
                  clickCell(general, 3, CondValue);
                  ASSERT_TRUE(w.CboUser->isVisible());
                  EXPECT_EQ(entries(w.CboUser), listed);
                  clickCell(general, 1, CondValue);
                  EXPECT_EQ(w.CboUser->currentText(), QStringLiteral("当前操作员"));
                  // One read for the whole window: reopening the list in row 3 and again in row 1
                  // reuses the first read.
                  EXPECT_EQ(reads.count(), 1);
                  pressEsc(&w);
              },
                   QString(), QStringLiteral("406")),
              OpenOutcome::Shown);
    // the next window reads the list afresh
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  clickCell(w.FlexGrid1[1], 1, CondValue);
                  EXPECT_TRUE(entries(w.CboUser).contains(QStringLiteral("后来者")));
                  pressEsc(&w);
              },
                   QString(), QStringLiteral("406")),
              OpenOutcome::Shown);
    // The second window reads again and sees the added user, bringing the count to two.
    EXPECT_EQ(reads.count(), 2);
}

TEST_F(DesignerWindowTest, ThePeriodMenuWritesTheChosenPeriod)
{
    // Period settings starting at 202601 with twelve periods a year, loaded so the period menu can
    // list them.
    exec(QStringLiteral("UPDATE MMAisSet SET FStartYear = 2026, FStartPeriod = 202601, FPeriodsPerYear = 12"));
    ASSERT_TRUE(LoadAisSettings().Ok);
    define(406, QStringLiteral("SALES"), QStringLiteral("|期间|=|<全部>|AND;|期间|范围|202602|"), QStringLiteral("金额|求和|||||金额"));
    struct Case {
        const char* what;
        int row;
        int button;
        std::vector<Qt::Key> keys;
        const char* row_;   // the stored condition row
    };
    // The keys go to the menu that the period button opens: Down, Right, Return picks 01期 of 2026,
    // stored as 202601, while Escape dismisses the menu and leaves 202602. In the range row, the
    // second button sets the upper bound.
    for (const Case& c : {Case{"01期 of 2026", 1, 0, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, "条件|202601|0|期间|=|AND||||1"},
                          Case{"menu dismissed", 1, 0, {Qt::Key_Escape}, "条件|202602|0|期间|=|AND||||1"},
                          Case{"the range's upper bound", 2, 1, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return},
                               "条件|202602 至 202601|0|期间|范围|||||2"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      clickCell(w.FlexGrid1[1], c.row, CondValue);
                      ASSERT_TRUE(w.PicPeriod->isVisible());
                      // Row 1 starts at <全部>, so <指定> is chosen to show the period box; row 2
                      // already holds a given range.
                      if (c.row == 1)
                          chooseByKeys(w.CboPeriod, QStringLiteral("<指定>"), Qt::Key_Right, Qt::Key_Left);
                      EXPECT_EQ(w.txtPeriod[0]->text(), QStringLiteral("202602"));
                      ASSERT_TRUE(w.CmdPeriod[size_t(c.button)]->isVisible());
                      pressInPopups(c.keys);
                      click(w.CmdPeriod[size_t(c.button)]);
                      // Choosing from the menu leaves the overlay open, and 确定 then stores the
                      // period.
                      EXPECT_TRUE(w.Overlay().IsOpen());
                      click(w.CmdOK);
                  },
                       QString(), QStringLiteral("406")),
                  OpenOutcome::Shown);
        expectSavedByOk(c.row_);
    }
}

// Drags the far edge (bottom or right) of `section` of `header` by `by` pixels, as the operator
// does with the mouse.
void dragEdge(QHeaderView* header, int section, int by)
{
    const bool rows = header->orientation() == Qt::Vertical;
    // The last pixel of the section, where the header's resize handle lies, so pressing there and
    // moving resizes the section rather than selecting it.
    const int edge = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    // Halfway across the header's thickness, which keeps the press inside the header.
    const int across = (rows ? header->width() : header->height()) / 2;
    const QPoint from = rows ? QPoint(across, edge) : QPoint(edge, across);
    const QPoint to = from + (rows ? QPoint(0, by) : QPoint(by, 0));
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
}

// Rows 1 to 7 of the output grid each wholly in sight.
void expectAllRowsInSight(FlexGrid* grid)
{
    // Grid rows 1 to 7 are model rows 0 to 6, and each cell's rectangle must fit inside the
    // viewport.
    for (int r = 1; r <= 7; ++r)
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(r - 1, 0))))
            << grid->TextMatrix(r, 0).toStdString() << " is cut off";
}

// The output grid shows all its rows at their full height. The operator drags the rows' heights
// at the row headers and the columns' widths at the headings; 确定 stores the height of row 1 in
// the 方案 row and each column's width in its 输出 row, and the next opening shows them.
TEST_F(DesignerWindowTest, RowHeightAndColumnWidthDraggedInTheOutputGridAreSaved)
{
    // The dragged sizes are read back in twips and compared after reopening.
    int height = 0, width = 0;
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  FlexGrid* grid = w.FlexGrid2;
                  expectAllRowsInSight(grid);
                  ASSERT_FALSE(grid->verticalHeader()->isHidden());
                  EXPECT_EQ(grid->RowHeight(1), 300);
                  // Row 1's bottom edge is dragged down 15 pixels and column 2's right edge 30
                  // pixels.
                  dragEdge(grid->verticalHeader(), 0, 15);
                  dragEdge(grid->horizontalHeader(), 2, 30);
                  height = grid->RowHeight(1);
                  width = grid->ColWidth(2);
                  EXPECT_GT(height, 300);
                  EXPECT_GT(width, 1300);
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    const QStringList saved = stored(1001);
    // The height is stored in the 方案 row's width part, and column 2's width in its 输出 row.
    EXPECT_TRUE(saved.contains(QStringLiteral("方案|测试报表|%1|||||||0").arg(height))) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("输出|金额|%1|金额|求和|Yes||||2").arg(width))) << saved.join(u'\n').toStdString();

    // Reopened from 1001, where 确定 saved.
    EXPECT_EQ(open(
                  [&](dlgCtSQL& w) {
                      FlexGrid* grid = w.FlexGrid2;
                      EXPECT_EQ(grid->RowHeight(1), height);
                      EXPECT_EQ(grid->ColWidth(2), width);
                      // the taller row too leaves every row in sight
                      expectAllRowsInSight(grid);
                      // Closed with Cancel so nothing is saved again.
                      click(w.CmdCancel);
                  },
                  QString(), QStringLiteral("1001")),
              OpenOutcome::Shown);
}

TEST_F(DesignerWindowTest, TheExpressionPrefixCannotBeEditedAway)
{
    struct Case {
        const char* what;
        // Each case presses its keys into the picker holding Exp:1+1, then types x, pastes 粘贴 and
        // types 表.
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;   // then "x" typed, "粘贴" pasted, "表" typed
        const char* text;        // the picker's text afterwards
        bool columnEmptied;      // the whole column went
    };
    const auto none = Qt::NoModifier;
    const auto ctrl = Qt::ControlModifier;
    // Traced on Exp:1+1, seven characters: three Lefts put the cursor at 4, just after the prefix,
    // so the insert gives Exp:x粘贴表1+1, while four Lefts reach 3, inside the prefix, and typing is
    // refused. Home then four Rights reach 4, and Backspace would remove the colon, so the column
    // empties. Five Rights reach 5, and Ctrl+Backspace removes 1 back to the prefix, giving
    // Exp:x粘贴表+1.
    for (const Case& c : {
             Case{"Home, then typing", {{Qt::Key_Home, none}}, "Exp:1+1", false},
             Case{"Left into the prefix, then typing", {{Qt::Key_Left, none}, {Qt::Key_Left, none}, {Qt::Key_Left, none},
                                                         {Qt::Key_Left, none}}, "Exp:1+1", false},
             Case{"everything selected, then typing", {{Qt::Key_A, ctrl}}, "Exp:1+1", false},
             Case{"typing after the prefix", {{Qt::Key_Left, none}, {Qt::Key_Left, none}, {Qt::Key_Left, none}}, "Exp:x粘贴表1+1", false},
             Case{"Backspace in the expression", {{Qt::Key_Backspace, none}}, "Exp:1+x粘贴表", false},
             Case{"Backspace at the prefix", {{Qt::Key_Home, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none},
                                              {Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Backspace, none}}, "x", true},
             Case{"a word deleted back to the prefix", {{Qt::Key_Home, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none},
                                                        {Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none},
                                                        {Qt::Key_Backspace, ctrl}}, "Exp:x粘贴表+1", false},
             Case{"everything selected, then Backspace", {{Qt::Key_A, ctrl}, {Qt::Key_Backspace, none}}, "x", true},
             Case{"everything selected, then Delete", {{Qt::Key_A, ctrl}, {Qt::Key_Delete, none}}, "x", true},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      // Column 3 is the empty output column after 单号 and 金额.
                      clickCell(w.FlexGrid2, OutField, 3);
                      QComboBox* field = w.CboFld[0];
                      ASSERT_TRUE(field->isVisible());
                      chooseByKeys(field, QStringLiteral("Exp:"));
                      typeText(field, QStringLiteral("1+1"));
                      ASSERT_EQ(field->currentText(), QStringLiteral("Exp:1+1"));
                      QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
                      for (const auto& [key, mods] : c.keys)
                          pressKey(field, key, mods);
                      typeText(field, QStringLiteral("x"));
                      pasteByKeys(field);
                      typeText(field, QStringLiteral("表"));
                      EXPECT_EQ(field->currentText(), c.columnEmptied ? QString() : QString::fromUtf8(c.text));
                      // what the column holds once the picker has written back
                      clickCell(w.FlexGrid2, OutTitle, 1);
                      // Clicking column 1's title closes the picker. A kept expression fills
                      // column 3's title with Exp: and its shown flag with Yes; an emptied one
                      // leaves all three cells blank.
                      EXPECT_EQ(w.State().Output.Text(OutField, 3), c.columnEmptied ? QString() : QString::fromUtf8(c.text));
                      EXPECT_EQ(w.State().Output.Text(OutTitle, 3), c.columnEmptied ? QString() : QStringLiteral("Exp:"));
                      EXPECT_EQ(w.State().Output.Text(OutShown, 3), c.columnEmptied ? QString() : QStringLiteral("Yes"));
                      pressEsc(&w);
                  }),
                  OpenOutcome::Shown);
    }
}

TEST_F(DesignerWindowTest, TypingIntoAPickOnlyComboChangesNothing)
{
    // Five conditions whose value cells each open a different pick-only combo, plus one output
    // column.
    define(406, QStringLiteral("SALES"),
           QStringLiteral("|金额|>|<全部>|AND;|积分|=|<全部>|AND;|制单人_|=|<全部>|AND;|日期|=|<全部>|AND;|期间|=|<全部>|"),
           QStringLiteral("单号|GROUP|升序|||文本|单据号"));
    QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  struct Case {
                      const char* what;
                      FlexGrid* grid;
                      int row;
                      int col;
                      QComboBox* combo;
                      const char* text;   // what it shows, before and after
                  };
                  FlexGrid* general = w.FlexGrid1[1];
                  for (const Case& c : {Case{"field picker", general, 1, CondField, w.CboFilter[0], "金额"},
                                        Case{"operator picker", general, 1, CondOperator, w.CboFilter[1], ">"},
                                        Case{"link picker", general, 1, CondLink, w.CboFilter[2], "AND"},
                                        Case{"number modes", general, 1, CondValue, w.CboExample, "<全部>"},
                                        Case{"yes/no", general, 2, CondValue, w.CboYesNo, "<全部>"},
                                        Case{"users", general, 3, CondValue, w.CboUser, "<全部>"},
                                        Case{"date modes", general, 4, CondValue, w.cboDate, "<全部>"},
                                        Case{"period modes", general, 5, CondValue, w.CboPeriod, "<全部>"},
                                        Case{"output field", w.FlexGrid2, OutField, 1, w.CboFld[0], "单号"},
                                        Case{"aggregate", w.FlexGrid2, OutAggregate, 1, w.CboFld[1], "GROUP"},
                                        Case{"sort", w.FlexGrid2, OutSort, 1, w.CboFld[2], "升序"}}) {
                      SCOPED_TRACE(c.what);
                      // the grids' texts without the row and column markers
                      auto texts = [&w] {
                          QStringList out;
                          for (const DesignGrid* g : {&w.State().Cond[1], &w.State().Output})
                              for (int r = 1; r < g->Rows(); ++r)
                                  for (int col = 1; col < g->Cols; ++col)
                                      out << g->Text(r, col);
                          return out;
                      };
                      const QStringList before = texts();
                      clickCell(c.grid, c.row, c.col);
                      ASSERT_TRUE(c.combo->isVisible());
                      ASSERT_EQ(focused(&w), c.combo->lineEdit() ? static_cast<QWidget*>(c.combo) : c.combo);
                      // Letters, a space, a digit, a class name and a paste are all expected to
                      // leave the combo showing what it showed before.
                      typeText(c.combo, QStringLiteral("ab 1食品"));
                      pasteByKeys(c.combo);
                      EXPECT_EQ(c.combo->currentText(), QString::fromUtf8(c.text));
                      // Clicking the name box moves the focus away, so the editor closes and
                      // writes back what it shows.
                      click(w.txtSqlName);
                      const DesignGrid& model = c.grid == w.FlexGrid2 ? w.State().Output : w.State().Cond[1];
                      EXPECT_EQ(model.Text(c.row, c.col), QString::fromUtf8(c.text));
                      // entering and leaving a cell changes nothing else either
                      EXPECT_EQ(texts(), before);
                  }
                  pressEsc(&w);
              },
                   QString(), QStringLiteral("406")),
              OpenOutcome::Shown);
}

} // namespace
