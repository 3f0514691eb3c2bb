// The report designer as an operator uses it, offscreen: opening in design and condition mode,
// the import, the table change, the other settings, 保存, 确定, Enter and Esc, with the saved
// rows read back.
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "reports/report_fixture.h"
#include "reports/ui/dlgctsql.h"
#include "reports/ui/frmreport.h"
#include "shell/permittedmenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace report_testing;
using namespace testing_support;

class DesignerWindowTest : public ReportQueryTest {
protected:
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        G().OperatorRights = QStringLiteral("ALL=T");
        registerReportWindows();
        registerRecordEditorWindow();
        CtSQLParam = CtSQLParamRecord();
        ResetPermittedMenu();
        // the report window holds the shared connection, and its working copy lives there
        ASSERT_EQ(OpenAisDB(), QString());
        define(405, QStringLiteral("SALES"), QStringLiteral("基本|单号|=|XS-1|AND;|金额|>|5|"),
               QStringLiteral("单号|GROUP|||||单号;金额|求和|||||金额"));
    }
    void TearDown() override
    {
        CloseAisDB();
        ResetPermittedMenu();
        ReportQueryTest::TearDown();
    }

    // Opens the designer as the report window of report 405 does, with `drive` run on it.
    OpenOutcome open(const std::function<void(dlgCtSQL&)>& drive, const QString& mode = QString(),
                     const QString& sourceId = QStringLiteral("405"))
    {
        if (drive)
            Modals().expect<dlgCtSQL>(drive);
        OpenRequest request;
        request.className = QStringLiteral("dlgCtSQL");
        request.writes = {{QStringLiteral("SourceId"), sourceId}, {QStringLiteral("WorkId"), QStringLiteral("1001")},
                          {QStringLiteral("OpenedId"), QStringLiteral("405")}, {QStringLiteral("Table1"), QStringLiteral("SALES")},
                          {QStringLiteral("Table2"), QString()}, {QStringLiteral("OpenMode"), mode}};
        request.statusElement = QStringLiteral("Result");
        request.show = ShowAs::ModalOwned;
        return OpenWindow(request, nullptr).outcome;
    }

    // The rows of a definition as the store reads them, without their ID.
    static QStringList stored(qint32 id)
    {
        ReportDefinitionStore store(AisConnection());
        std::vector<OutiniRow> rows;
        EXPECT_TRUE(store.ReadDefinition(id, rows));
        QStringList out;
        for (const OutiniRow& r : rows)
            out << QStringList{r.Node, r.Example, QString::number(r.FWidth), r.HZField_Name, r.Symbol, r.Logic,
                               r.Order_No, r.Sum, r.FGroupRule, QString::number(r.FSerialNum)}
                       .join(u'|');
        out.sort();
        return out;
    }
};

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
                  click(w.CmdSave);
                  EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
                  // the report centre's list follows a save under one of its IDs
                  ASSERT_GE(ReportList.size(), 2u);
                  EXPECT_TRUE(std::any_of(ReportList.begin(), ReportList.end(), [](const ReportEntry& e) {
                      return e.ReportId == 405 && e.Title == QStringLiteral("销售汇总");
                  }));
                  ResetPermittedMenu();
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
    EXPECT_EQ(CtSQLParam.OpenMode, QString());
    // a working ID rebuilds nothing
    EXPECT_LE(ReportList.size(), 1u);
    const QStringList saved = stored(405);
    EXPECT_TRUE(saved.contains(QStringLiteral("方案|销售汇总|300|||||||0"))) << saved.join(u'\n').toStdString();
    EXPECT_EQ(saved.size(), 8);
    EXPECT_EQ(stored(1001), saved);
}

TEST_F(DesignerWindowTest, OpeningByModeAndRight)
{
    // Design mode needs the right to design reports.
    G().OperatorRights = QStringLiteral("RP405=T");
    Boxes().expect(QStringLiteral("您无“设计报表”权限！"));
    EXPECT_EQ(open({}), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("查询导向"));
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("ERROR"));

    // Condition mode does not: the general grid alone, with more blank rows.
    define(406, QStringLiteral("SALES"), QString(), QStringLiteral("金额"));
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表 - 条件设置 | 报表ID：406"));
                  EXPECT_TRUE(w.FlexGrid2->isHidden());
                  EXPECT_FALSE(w.FlexGrid2->isEnabled());
                  EXPECT_TRUE(w.FlexGrid1[0]->isHidden());
                  EXPECT_TRUE(w.CmdSave->isHidden());
                  EXPECT_TRUE(w.CboTable->isHidden());
                  EXPECT_FALSE(w.CmdAll->isHidden());
                  EXPECT_EQ(w.CmdAll->text(), QStringLiteral("显示"));
                  EXPECT_EQ(ToTwips(w.FlexGrid1[1]->y()), ToTwips(w.FlexGrid1[0]->y()));
                  EXPECT_EQ(w.State().Cond[1].Rows(), 1 + 6 + 1);
                  pressEsc(&w);
              },
                   QStringLiteral(" condition "), QStringLiteral("406")),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
    EXPECT_EQ(CtSQLParam.OpenMode, QString());
    EXPECT_EQ(stored(1001), QStringList());

    // A definition with more output columns than the grid has fails to open.
    G().OperatorRights = QStringLiteral("ALL=T");
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("金额");
    define(407, QStringLiteral("SALES"), QString(), many.join(u';'));
    Boxes().expect(QStringLiteral("程序在打开OUTINI表时发生错误。\r\n输出字段超过29个。"));
    EXPECT_EQ(open({}, QString(), QStringLiteral("407")), OpenOutcome::Refused);

    // A field list that cannot be read is reported, and the window still opens.
    exec(QStringLiteral("ALTER TABLE MMFieldInfo RENAME TO MMFieldInfoGone"));
    Boxes().answer(vbOK);
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  EXPECT_EQ(w.CboFilter[0]->count(), 1);
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(2, 1), QStringLiteral("单号"));
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("程序在打开MMFieldInfo表时出错。\r\n")))
        << Boxes().last().text.toStdString();
}

TEST_F(DesignerWindowTest, ImportTakesAnotherReportAndSavesItUnderTheWindowsIds)
{
    define(406, QStringLiteral("SALESDETAIL"), QStringLiteral("|商品码|=|A01|"), QStringLiteral("数量|求和|||||数量"));
    exec(QStringLiteral("UPDATE OUTINI SET Example = '明细' WHERE ID = 406 AND Node = '方案'"));
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (398, '表', 'SALES')"));
    const QStringList own = stored(405);
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  struct Case {
                      const char* answer;
                      QStringList boxes;
                  };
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
                  const RecordedBox& input = Boxes().boxes().front();
                  EXPECT_EQ(input.title, QStringLiteral("指定导入报表ID"));
                  EXPECT_EQ(input.text, QStringLiteral("\r\n 请在下面的输入框中输入要导入的报表ID。\r\n\n（注意：报表ID为有效数字）"));
                  EXPECT_EQ(input.x, ScreenWidth() / 3);

                  Boxes().answerInput(QStringLiteral(" 406 "));
                  click(w.CmdDR);
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("明细 - 报表设置 | 报表ID：406"));
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货明细"));
                  EXPECT_EQ(w.FlexGrid1[1]->TextMatrix(1, 1), QStringLiteral("商品码"));
                  EXPECT_EQ(w.State().CondRows, (std::array<int, 2>{0, 1}));
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(stored(1001), (QStringList{"打印||0|||||||0", "方案|明细|300|||||||0", "条件|A01|0|商品码|=|||||1",
                                         "表|SALESDETAIL|0|||||||0", "设置||0|||||||0",
                                         "输出|数量|1300|数量|求和|Yes||||1"}));
    EXPECT_EQ(stored(405), own);
}

TEST_F(DesignerWindowTest, ChangingTheTableAsksAndClearsTheDefinition)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  w.CboTable->setFocus();
                  typeText(w.CboTable, QStringLiteral("abc"));
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货单"));

                  Boxes().expect(QStringLiteral("改变查询表将清除当前所有查询定义。是否改变？"), vbNo);
                  pressDown(w.CboTable);
                  EXPECT_EQ(Boxes().last().buttons, vbYesNo);
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货单"));
                  EXPECT_EQ(w.State().TableCode, QStringLiteral("SALES"));
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(2, 1), QStringLiteral("单号"));

                  Boxes().expect(QStringLiteral("改变查询表将清除当前所有查询定义。是否改变？"), vbYes);
                  pressDown(w.CboTable);
                  EXPECT_EQ(w.CboTable->currentText(), QStringLiteral("销货明细"));
                  EXPECT_EQ(w.State().TableCode, QStringLiteral("SALESDETAIL"));
                  EXPECT_EQ(w.State().CondRows, (std::array<int, 2>{0, 0}));
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(2, 1), QString());
                  EXPECT_EQ(w.FlexGrid1[0]->TextMatrix(1, 1), QString());
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表 - 报表设置 | 报表ID：405"));
                  EXPECT_TRUE(w.CboFilter[0]->findText(QStringLiteral("商品码")) > 0);

                  Boxes().expect(QStringLiteral("存在如下错误：\r\n无输出字段。"));
                  click(w.CmdOK);
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
}

TEST_F(DesignerWindowTest, OtherSettingsGoThroughTheRecordEditor)
{
    struct Case {
        const char* settings;
        bool ticked;      // as the editor shows it
        int action;       // 0 confirm untouched, 1 tick and confirm, 2 cancel
        const char* after;
    };
    for (const Case& c : {Case{"", true, 0, "FORMAT-CURRENCY=T"},
                          Case{"A=1\r\nFORMAT-CURRENCY=t", false, 0, "A=1\r\nFORMAT-CURRENCY=F"},
                          Case{"FORMAT-CURRENCY=T", true, 1, "FORMAT-CURRENCY=F"},
                          Case{"FORMAT-CURRENCY=F", false, 2, "FORMAT-CURRENCY=F"}}) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(open([&](dlgCtSQL& w) {
                      w.State().SettingsText = QString::fromUtf8(c.settings);
                      Modals().expect<dlgSet_Dlg>([&](dlgSet_Dlg& set) {
                          EXPECT_EQ(set.ChkField[0]->isChecked(), c.ticked);
                          if (c.action == 1)
                              click(set.ChkField[0], QPoint(6, set.ChkField[0]->height() / 2));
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
                  pressEnter(w.txtSqlName);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
    EXPECT_EQ(stored(1001).size(), 8);

    // A save that fails midway keeps the stored rows and the window.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OUTINI WHEN NEW.Node = '输出' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = stored(405);
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  w.txtSqlName->setText(QStringLiteral("改了"));
                  w.State().Title = QStringLiteral("改了");
                  Boxes().answer(vbOK);
                  click(w.CmdSave);
                  EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("程序在打开OUTINI表时发生错误。\r\n")));
                  EXPECT_TRUE(w.isVisible());
                  w.FlexGrid2->setFocus();
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("CANCEL"));
    EXPECT_EQ(stored(405), before);
}

// Clicks the cell (row, col) of a grid with the mouse.
void clickCell(FlexGrid* grid, int row, int col)
{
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
                  ASSERT_TRUE(w.CboFilter[0]->isVisible());
                  EXPECT_EQ(w.Overlay().Row(), 2);
                  typeText(w.CboFilter[0], QStringLiteral("abc"));
                  EXPECT_EQ(w.CboFilter[0]->currentText(), QString());
                  const int client = w.CboFilter[0]->findText(QStringLiteral("客户"));
                  ASSERT_GT(client, 0);
                  w.CboFilter[0]->setCurrentIndex(client);
                  emit w.CboFilter[0]->activated(client);
                  // the value cell: its list of clients; the field picker has written back
                  clickCell(general, 2, 3);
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
                  ASSERT_TRUE(w.txtInput[0]->isVisible());
                  EXPECT_EQ(w.FlexGrid2->TextMatrix(0, 1), QStringLiteral("←1→"));
                  w.txtInput[0]->selectAll();
                  typeText(w.txtInput[0], QStringLiteral("单据号"));
                  w.FlexGrid2->horizontalScrollBar()->setValue(w.FlexGrid2->horizontalScrollBar()->maximum());
                  QCoreApplication::processEvents();
                  EXPECT_FALSE(w.txtInput[0]->isVisible());
                  EXPECT_EQ(w.State().Output.Text(OutTitle, 1), QStringLiteral("单据号"));
                  EXPECT_EQ(w.State().Output.Text(OutTitle, 29), QString());

                  // 显示 by keys and double clicks; 合计 of a text field stays locked
                  clickCell(w.FlexGrid2, OutShown, 1);
                  typeText(w.txtInput[1], QStringLiteral("n"));
                  EXPECT_EQ(w.txtInput[1]->text(), QStringLiteral("数字"));
                  doubleClick(w.txtInput[1]);
                  EXPECT_EQ(w.txtInput[1]->text(), QStringLiteral("No"));
                  clickCell(w.FlexGrid2, OutTotal, 1);
                  EXPECT_EQ(w.State().Output.Text(OutShown, 1), QStringLiteral("No"));
                  EXPECT_TRUE(w.txtInput[2]->isReadOnly());
                  typeText(w.txtInput[2], QStringLiteral("y"));
                  EXPECT_EQ(w.txtInput[2]->text(), QString());

                  // 确定 with the title box open stores what it holds
                  clickCell(w.FlexGrid2, OutTitle, 2);
                  w.txtInput[0]->selectAll();
                  typeText(w.txtInput[0], QStringLiteral("销售额"));
                  EXPECT_EQ(w.State().Output.Text(OutTitle, 2), QStringLiteral("金额"));
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(CtSQLParam.Result, QStringLiteral("OK"));
    const QStringList saved = stored(1001);
    EXPECT_TRUE(saved.contains(QStringLiteral("输出|单据号|1300|单号|GROUP|No||||1"))) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("输出|销售额|1300|金额|求和|Yes||||2"))) << saved.join(u'\n').toStdString();
}

TEST_F(DesignerWindowTest, InsertDeleteAndTheBasicAreaSwitch)
{
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  FlexGrid* basic = w.FlexGrid1[0];
                  // 删除 on the open row asks nothing
                  clickCell(basic, 2, 1);
                  click(w.CmdDel[0]);
                  EXPECT_EQ(w.State().CondRows[0], 1);
                  // 插入 above the row in use; 删除 asks first
                  clickCell(basic, 1, 2);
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
                  EXPECT_EQ(basic->Rows(), 5);
                  pressEsc(&w);
              }),
              OpenOutcome::Shown);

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
    define(406, QStringLiteral("SALES"), QStringLiteral("|时刻|范围|<全部>|AND;|金额|=|12.50|"),
           QStringLiteral("金额|求和|||||金额"));
    EXPECT_EQ(open([&](dlgCtSQL& w) {
                  FlexGrid* general = w.FlexGrid1[1];
                  clickCell(general, 1, 3);
                  ASSERT_TRUE(w.PicDateTime->isVisible());
                  EXPECT_EQ(w.cboDate->currentText(), QStringLiteral("<全部>"));
                  // pick-only: letters do nothing, Right steps to the next entry
                  typeText(w.cboDate, QStringLiteral("x"));
                  EXPECT_EQ(w.cboDate->currentText(), QStringLiteral("<全部>"));
                  pressKey(w.cboDate, Qt::Key_Right);
                  pressKey(w.cboDate, Qt::Key_Right);
                  EXPECT_EQ(w.cboDate->currentText(), QStringLiteral("<指定>"));
                  EXPECT_TRUE(w.DT[1]->isVisible());
                  EXPECT_EQ(w.DT[3]->time(), QTime(23, 59));
                  // moving inside the panel writes nothing
                  w.DT[3]->setFocus();
                  EXPECT_EQ(w.State().Cond[1].Text(1, CondValue), QStringLiteral("<全部>"));
                  // the next cell: the range is written once; the number shows without its zero
                  clickCell(general, 2, 3);
                  EXPECT_EQ(w.State().Cond[1].Text(1, CondValue), QStringLiteral("00:00 至 23:59"));
                  ASSERT_TRUE(w.PicExample->isVisible());
                  EXPECT_EQ(w.CboExample->currentText(), QStringLiteral("<指定>"));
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
    QPointer<FrmReport> report = new FrmReport;
    report->load();
    ASSERT_NE(ReportParam.Mode, QStringLiteral("ERROR"));
    EXPECT_EQ(report->TitleLabel()->text(), QStringLiteral("设计后"));
    EXPECT_EQ(report->Engine().State().CurrentReportId, 1001);
    // the report itself is unchanged until 保存
    EXPECT_TRUE(stored(405).contains(QStringLiteral("方案|测试报表|0|||||||0")));
    report->close();
    delete report.data();
    ReportSlots().fill(QString());
    ReportParam = ReportParamRecord();
}

} // namespace
