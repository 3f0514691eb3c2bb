// The standards-by-level window: its tabs, the rows the settings give, and edits through the
// record editor (answered by the modal hook) stored in the settings and the standards tables.
#include "common/testing.h"
#include "loyalty/editorstandin.h"
#include "core/aissettings.h"
#include "loyalty/ui/frmmarkrebateset.h"
#include "loyalty/ui/frmmarkset.h"
#include "masterdata/ui/dlgset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "reports/realreportwindows.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QTableView>

using namespace testing_support;

namespace {


// The editor's answer: checks what it was given, then hands back `values` with "OK".
void answerStandardsEditor(std::function<void()> check, std::vector<std::pair<int, QString>> values)
{
    // The handler copies `check` and `values`, so both outlive this call and stay valid until the
    // editor opens during a later click. `check` runs first because element 2 carries the title
    // the window sent, and the answer then overwrites it with "OK". Closing the editor ends its
    // modal run so the window's edit can go on with the returned values.
    Modals().expect([check, values](QWidget& editor) {
        check();
        for (const auto& [element, text] : values)
            SetDlgParam[element] = text;
        SetDlgParam[2] = QStringLiteral("OK");
        editor.close();
    });
}

// The fixture holds two big classes, two small classes and two goods, and the names and codes with
// apostrophes (O'Neil, 茶'叶, B'1) exercise the window's quoting of values in its SQL.
class MarkSetWindow : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The parameter record is cleared here and again in TearDown, so a Status or StartTab
        // written by one test is never seen by the next.
        MarkSetParam.Clear();
        registerLoyaltyWindows();
        RegisterRecordEditorStandIn();
        // Doubled apostrophes are SQL escapes, so the stored names are O'Neil and 茶'叶 and the
        // second goods code is B'1.
        exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '饮料'), ('02', 'O''Neil')"));
        exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('01', '果汁', '饮料'), "
                            "('02', '茶''叶', 'O''Neil')"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FMarkFlag, FRebateFlag) "
                            "VALUES ('A01', '橙汁', '瓶', '饮料', '果汁', '启用', '禁用'), "
                            "('B''1', '茶叶', '包', 'O''Neil', '茶''叶', '禁用', '启用')"));
        // The settings are loaded into memory after the rows exist. A test that updates MMAisSet
        // must call LoadAisSettings again before the window or GeneralSettingRows can see the
        // change.
        ASSERT_TRUE(LoadAisSettings());
    }

    void TearDown() override
    {
        UnregisterWindow(RecordEditorClass);
        MarkSetParam.Clear();
        AccountSetTest::TearDown();
    }

    // The opener writes Kind and StartTab, shows the window modally with no parent and judges the
    // Status element with IsError. Only the outcome is kept, because the tests read Status back
    // from MarkSetParam.
    OpenOutcome open(const QString& kind, const QString& startTab)
    {
        return OpenWindow(OpenRequest{QStringLiteral("frmMarkSet"),
                                      {{QStringLiteral("Kind"), kind}, {QStringLiteral("StartTab"), startTab}},
                                      QStringLiteral("Status"), StatusTest::IsError, ShowAs::Modal},
                          nullptr)
            .outcome;
    }

    // Rows run from 1 to DataRows, not to Rows, because the grid keeps more rows than carry data
    // (11 against 3 in the option test). Column 0 is skipped, and empty cells leave adjacent
    // pipes, e.g. "A01|橙汁|瓶|禁用|||".
    static QStringList gridRows(frmMarkSet& w)
    {
        QStringList out;
        for (int r = 1; r <= w.DataRows(); ++r) {
            QStringList cells;
            for (int c = 1; c < w.HFG->Cols(); ++c)
                cells << w.HFG->TextMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// With an empty Kind the window refuses to open after its box titled 启动失败. Status becomes ERROR,
// the bad StartTab "x" is written back as "1", and AisOpenCount stays 0.
TEST_F(MarkSetWindow, AnUnknownKindIsRefusedAndTheStartTabCorrected)
{
    Boxes().expect(QStringLiteral("指定操作表不存在！"));
    EXPECT_EQ(open(QString(), QStringLiteral("x")), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("启动失败"));
    EXPECT_EQ(MarkSetParam.Status, QStringLiteral("ERROR"));
    EXPECT_EQ(MarkSetParam.StartTab, QStringLiteral("1"));
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(MarkSetWindow, TheGeneralTabShowsTheSettingsThatApplyUnderTheRule)
{
    // Each case gives a SET clause, whether the discount rows are asked for, and the labels
    // expected. A rule of 手工输入 gives the rule row alone for points, yet three rows for discounts
    // because 折扣最低 still appears. An empty rule gives no rows.
    const struct {
        const char* settings;
        bool discount;
        QStringList rows;
    } cases[] = {
        {"FMarkRule = '自动计算', FMarkOption = '单品积分', FMarkLevel = '大类级'", false,
         {"积分规则", "积分方式", "积分标准"}},
        {"FMarkRule = '自动计算', FMarkLevel = '商品级'", false, {"积分规则", "积分方式", "积分标准", "积分表达式"}},
        {"FMarkRule = '手工输入'", false, {"积分规则"}},
        {"FRebateRule = '手工输入'", true, {"折扣规则", "折扣方式", "折扣最低"}},
        {"FRebateRule = '自动计算', FRebateLevel = '商品级'", true,
         {"折扣规则", "折扣方式", "折扣标准", "折扣表达式", "折扣最低"}},
        {"FRebateRule = ''", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // Updates accumulate across cases, so the second case keeps the FMarkOption of the first.
        // Reordering the cases changes what each one sees.
        exec(QStringLiteral("UPDATE MMAisSet SET ") + QString::fromUtf8(c.settings));
        ASSERT_TRUE(LoadAisSettings());
        QStringList items;
        // Only the label, the pair's first member, is compared.
        for (const SettingRow& row : GeneralSettingRows(c.discount))
            items << row.first;
        EXPECT_EQ(items, c.rows);
    }
}

// 积分方式 set to the whole bill also puts the level to 商品级; the tab is read again.
TEST_F(MarkSetWindow, ChangingTheOptionToTheWholeBillSetsTheGoodsLevel)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FMarkRule = '自动计算', FMarkOption = '单品积分', FMarkLevel = '大类级', "
                        "FMarkExp = '[金额]/10'"));
    ASSERT_TRUE(LoadAisSettings());
    // The handler is registered before open, because open shows the window modally and returns
    // only after it closes.
    Modals().expect<frmMarkSet>([&](frmMarkSet& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("设置积分标准"));
        EXPECT_EQ(gridRows(w), QStringList({"积分规则|自动计算", "积分方式|单品积分", "积分标准|大类级"}));
        EXPECT_EQ(w.HFG->Rows(), 1 + 9 + 1);
        // Row 2 is 积分方式, since row 1 holds 积分规则.
        w.HFG->SetRow(2);
        answerStandardsEditor(
            [] {
                EXPECT_EQ(SetDlgParam[2], QStringLiteral("常规设置-积分方式"));
                EXPECT_EQ(SetDlgParam[6] + "|" + SetDlgParam[7], QStringLiteral("积分方式|单品积分"));
            },
            {{7, QStringLiteral("整单积分")}});
        // Changing the option to 整单积分 also rewrites the level to 商品级. The tab is rebuilt and now
        // adds the expression row, taking the FMarkExp set before the window opened.
        click(w.cmdEdit);
        EXPECT_EQ(gridRows(w), QStringList({"积分规则|自动计算", "积分方式|整单积分", "积分标准|商品级",
                                            "积分表达式|[金额]/10"}));
        // The goods level: its formula.
        pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        // Ctrl+Tab steps from tab 1 to tab 2, the goods level, whose only row is the formula.
        EXPECT_EQ(w.CurrentTabNumber(), 2);
        EXPECT_EQ(gridRows(w), QStringList({"积分商品级标准|[金额]/10"}));
        answerStandardsEditor([] { EXPECT_EQ(SetDlgParam[2], QStringLiteral("商品级标准-积分商品级标准")); },
                              {{7, QStringLiteral("[金额]/20")}});
        click(w.cmdEdit);
        w.HFG->setFocus();
        // Enter in the grid is what ends the modal run here, and Status is OK afterwards.
        pressEnter(w.HFG);
    });
    EXPECT_EQ(open(QStringLiteral("积分"), QStringLiteral("1")), OpenOutcome::Shown);
    EXPECT_EQ(MarkSetParam.Status, QStringLiteral("OK"));
    // The option, level and formula are read back as one joined string, so a single comparison
    // checks all three writes.
    EXPECT_EQ(value(QStringLiteral("SELECT FMarkOption & '|' & FMarkLevel & '|' & FMarkExp FROM MMAisSet")),
              QStringLiteral("整单积分|商品级|[金额]/20"));
}

// A settings write that fails takes the whole edit back; the grid keeps its cells.
TEST_F(MarkSetWindow, AFailedSettingsWriteRollsBackAndKeepsTheOldCells)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FMarkRule = '自动计算', FMarkOption = '单品积分', FMarkLevel = '大类级'"));
    // The trigger aborts any update of FMarkLevel. Changing the option also writes the level, so
    // the whole edit fails.
    exec(QStringLiteral("CREATE TRIGGER refuse_level BEFORE UPDATE OF FMarkLevel ON MMAisSet "
                        "BEGIN SELECT RAISE(ABORT, 'level locked'); END"));
    ASSERT_TRUE(LoadAisSettings());
    Modals().expect<frmMarkSet>([&](frmMarkSet& w) {
        w.HFG->SetRow(2);
        answerStandardsEditor([] {}, {{7, QStringLiteral("整单积分")}});
        // The answer is queued before the click because the error box appears while cmdEdit's
        // handler runs.
        Boxes().answer(vbOK);
        click(w.cmdEdit);
        EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("更新常规设置信息字段失败！\r\n")));
        EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("level locked")));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("常规设置设置-修改"));
        EXPECT_EQ(gridRows(w), QStringList({"积分规则|自动计算", "积分方式|单品积分", "积分标准|大类级"}));
        click(w.cmdClose);
    });
    EXPECT_EQ(open(QStringLiteral("积分"), QStringLiteral("1")), OpenOutcome::Shown);
    // The option is unchanged in the table although only the level write was refused, so both
    // writes are undone together.
    EXPECT_EQ(value(QStringLiteral("SELECT FMarkOption & '|' & FMarkLevel FROM MMAisSet")), QStringLiteral("单品积分|大类级"));
    // The in-memory settings also keep the old option after the failed write.
    EXPECT_EQ(GetAisSet(QStringLiteral("FMarkOption")).toString(), QStringLiteral("单品积分"));
}

// A single item without its own row gets one; the other mode's save later updates that row.
TEST_F(MarkSetWindow, ASingleItemGetsItsOwnRowThatBothModesShare)
{
    Modals().expect<frmMarkSet>([&](frmMarkSet& w) {
        // StartTab "6" shows as index 5, because tab numbers count from 1 and indexes from 0.
        EXPECT_EQ(w.tbsOptions->currentIndex(), 5);
        // No ICGOODS_MARK row exists yet, so each goods row shows its flag from ICGoods_Stock and
        // leaves the standard cells empty.
        EXPECT_EQ(gridRows(w), QStringList({"A01|橙汁|瓶|禁用|||", "B'1|茶叶|包|启用|||"}));
        w.HFG->SetRow(2);
        answerStandardsEditor([] { EXPECT_EQ(SetDlgParam[2], QStringLiteral("折扣单品级标准")); },
                              {{9, QStringLiteral("启用")}, {10, QStringLiteral("单品级")},
                               {11, QStringLiteral("IIF([数量]>1,'九折',90)")}, {12, QStringLiteral("0.8abc")}});
        click(w.cmdEdit);
        // "0.8abc" is kept as 0.8, the number it starts with, while the expression is kept as
        // typed, quotes and all.
        EXPECT_EQ(gridRows(w)[1], QStringLiteral("B'1|茶叶|包|启用|单品级|IIF([数量]>1,'九折',90)|0.8"));
        // Ctrl+Tab on the last tab goes to the first.
        pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        // Ctrl+Tab on tab 6 wraps to tab 1.
        EXPECT_EQ(w.CurrentTabNumber(), 1);
        click(w.cmdClose);
    });
    EXPECT_EQ(open(QStringLiteral("折扣"), QStringLiteral("6")), OpenOutcome::Shown);

    Modals().expect<frmMarkSet>([&](frmMarkSet& w) {
        // The points tab shows FMarkFlag, so A01 is 启用 here, and its rows have one cell fewer than
        // the discount tab's.
        EXPECT_EQ(gridRows(w), QStringList({"A01|橙汁|瓶|启用||", "B'1|茶叶|包|禁用||"}));
        w.HFG->SetRow(2);
        answerStandardsEditor([] {}, {{9, QStringLiteral("启用")}, {10, QStringLiteral("单品级")},
                                      {11, QStringLiteral("[金额]")}});
        click(w.cmdEdit);
        click(w.cmdClose);
    });
    EXPECT_EQ(open(QStringLiteral("积分"), QStringLiteral("6")), OpenOutcome::Shown);
    // Only B'1 has a row, holding both the points fields saved second and the discount fields
    // saved first. FFlag is left empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FMarkFlag, FMarkLevel, FMarkExp, FRebateFlag, FRebateLevel, "
                                  "FRebateExp, FRebateLowSet, FFlag FROM ICGOODS_MARK")),
              QStringList({"B'1|启用|单品级|[金额]|启用|单品级|IIF([数量]>1,'九折',90)|0.8|"}));
}

// The class levels: names with an apostrophe, the small classes in order, the print buttons.
TEST_F(MarkSetWindow, ClassStandardsAreStoredByTheirNames)
{
    Modals().expect<frmMarkSet>([&](frmMarkSet& w) {
        // The grid lists O'Neil first, while the table ordered by FClass2No puts 饮料 first. The
        // editor edits the first data row, since no row is chosen.
        EXPECT_EQ(gridRows(w), QStringList({"O'Neil|茶'叶||0", "饮料|果汁||0"}));
        answerStandardsEditor([] { EXPECT_EQ(SetDlgParam[2], QStringLiteral("折扣小类级标准")); },
                              {{8, QStringLiteral("95")}, {9, QStringLiteral("abc")}});
        click(w.cmdEdit);
        EXPECT_EQ(gridRows(w)[0], QStringLiteral("O'Neil|茶'叶|95|0"));

        // 打印 on the property level does nothing; on the big classes it closes the window.
        w.tbsOptions->setCurrentIndex(2);
        // Index 2 is tab 3, the property level, which has three rows here.
        EXPECT_EQ(gridRows(w).size(), 3);
        click(w.cmdPrint);
        EXPECT_TRUE(w.isVisible());
        w.tbsOptions->setCurrentIndex(3);
        click(w.cmdPrint);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(open(QStringLiteral("折扣"), QStringLiteral("5")), OpenOutcome::Shown);
    // Closing through 打印 leaves Status empty rather than OK.
    EXPECT_EQ(MarkSetParam.Status, QString());
    // The untouched small class keeps FRebateExp as Null.
    EXPECT_EQ(rows(QStringLiteral("SELECT FClass1, FClass2, FRebateExp, FRebateLowSet FROM MMClass2 ORDER BY FClass2No")),
              QStringList({"饮料|果汁|Null|0", "O'Neil|茶'叶|95|0"}));
}

// The real record editor on every tab: the row's key shown locked, the standard typed or
// chosen from its list, F2; the standard is stored where the tab keeps it.
TEST_F(MarkSetWindow, TheRecordEditorEditsTheStandardOfEveryTab)
{
    // Registering the master data windows puts the real dlgSet_Dlg under the record editor class
    // for this test.
    registerMasterDataWindows();   // the real dlgSet_Dlg in place of the stand-in
    exec(QStringLiteral("UPDATE MMAisSet SET FMarkRule = '自动计算', FMarkOption = '单品积分', FMarkLevel = '大类级', "
                        "FRebateRule = '手工输入', FRebateOption = '单品折扣', FRebateLowSet = 0"));
    ASSERT_TRUE(LoadAisSettings());
    using Keys = std::function<void(dlgSet_Dlg&)>;
    const struct {
        const char* kind;
        const char* tab;
        int row;
        const char* title;
        const char* shown;   // the editor's fields as it opens, the visible ones joined by "|"
        Keys keys;
        const char* query;
        const char* stored;
    } cases[] = {
        {"积分", "1", 2, "常规设置-积分方式 - 修改", "积分方式|单品积分",
         [](dlgSet_Dlg& e) {
             // In these scripts Enter moves to the next editable field and Left or Right steps a
             // list's choice. Here Right turns 单品积分 into 整单积分, and the level follows to 商品级 as the
             // stored row shows.
             pressEnter(&e);
             pressKey(&e, Qt::Key_Right);
         },
         "SELECT FMarkOption & '|' & FMarkLevel FROM MMAisSet", "整单积分|商品级"},
        {"折扣", "1", 3, "常规设置-折扣最低 - 修改", "折扣最低|0",
         [](dlgSet_Dlg& e) {
             pressEnter(&e);
             typeText(&e, QStringLiteral("85.5"));
         },
         "SELECT FRebateLowSet FROM MMAisSet", "85.5"},
        {"积分", "2", 1, "商品级标准-积分商品级标准 - 修改", "积分商品级标准|",
         [](dlgSet_Dlg& e) {
             pressEnter(&e);
             typeText(&e, QStringLiteral("[金额]/20"));
         },
         "SELECT FMarkExp FROM MMAisSet", "[金额]/20"},
        {"积分", "3", 2, "积分商品属性级标准 - 修改", "2|服务项目|",
         [](dlgSet_Dlg& e) {
             pressEnter(&e);
             pressEnter(&e);
             typeText(&e, QStringLiteral("[金额]/5"));
         },
         "SELECT FMarkExp FROM MMGoodsProperty WHERE FGoodsPropertyNo = 2", "[金额]/5"},
        {"折扣", "4", 1, "折扣大类级标准 - 修改", "饮料||0",
         [](dlgSet_Dlg& e) {
             pressEnter(&e);
             typeText(&e, QStringLiteral("95"));
             pressEnter(&e);
             typeText(&e, QStringLiteral("80"));
         },
         "SELECT FRebateExp & '|' & FRebateLowSet FROM MMClass1 WHERE FClass1 = '饮料'", "95|80"},
        {"积分", "5", 2, "积分小类级标准 - 修改", "饮料|果汁|",
         [](dlgSet_Dlg& e) {
             pressEnter(&e);
             pressEnter(&e);
             typeText(&e, QStringLiteral("[数量]"));
         },
         "SELECT FMarkExp FROM MMClass2 WHERE FClass2 = '果汁'", "[数量]"},
        {"折扣", "6", 1, "折扣单品级标准 - 修改", "A01|橙汁|瓶|禁用|||",
         [](dlgSet_Dlg& e) {
             pressEnter(&e);
             pressEnter(&e);
             pressEnter(&e);
             pressKey(&e, Qt::Key_Left);    // 启用
             pressEnter(&e);
             pressKey(&e, Qt::Key_Right);   // 按单品设置
             pressKey(&e, Qt::Key_Right);   // 单品级
             pressEnter(&e);
             typeText(&e, QStringLiteral("90"));
             pressEnter(&e);
             typeText(&e, QStringLiteral("80"));
         },
         "SELECT FIncode, FRebateFlag, FRebateLevel, FRebateExp, FRebateLowSet FROM ICGOODS_MARK", "A01|启用|单品级|90|80"},
    };
    // The cases share one database and run in order, so each later case opens on the settings the
    // earlier ones stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Modals().expect<frmMarkSet>([&](frmMarkSet& w) {
            w.HFG->SetRow(c.row);
            Modals().expect<dlgSet_Dlg>([&](dlgSet_Dlg& e) {
                EXPECT_EQ(e.windowTitle(), QString::fromUtf8(c.title));
                // The row's key sits in the first box and cannot be edited.
                EXPECT_TRUE(e.txtField[0]->isReadOnly());
                QStringList shown;
                for (int i = 0; i < e.FieldCount(); ++i) {
                    QLineEdit* box = e.txtField[std::size_t(i)];
                    // A field is read from its line edit when that edit is visible. Otherwise it
                    // is read from the combo whose Tag holds the field index, the list that stands
                    // in for the hidden box.
                    if (!box->isHidden())
                        shown << box->text();
                    for (QComboBox* list : e.CboField)
                        if (box->isHidden() && VbForm::Tag(list) == QString::number(i))
                            shown << list->currentText();
                }
                EXPECT_EQ(shown.join(u'|'), QString::fromUtf8(c.shown));
                c.keys(e);
                // F2 saves the record and closes the editor, so the window's edit returns before
                // cmdClose is clicked.
                pressF(&e, 2);
            });
            click(w.cmdEdit);
            click(w.cmdClose);
        });
        EXPECT_EQ(open(QString::fromUtf8(c.kind), QString::fromUtf8(c.tab)), OpenOutcome::Shown);
        EXPECT_EQ(rows(QString::fromUtf8(c.query)), QStringList({QString::fromUtf8(c.stored)}));
    }
}

// 打印 on the big classes closes the standards window and leaves the real report window of the
// big classes' discount standard open over the main window, not waited for; closing it gives
// its slot back.
TEST_F(MarkSetWindow, PrintLeavesTheStandardsReportOpen)
{
    // The real report windows are in place for the whole test, so 打印 opens an actual report.
    RealReportWindows reportWindows;
    Modals().expect<frmMarkSet>([&](frmMarkSet& w) {
        w.tbsOptions->setCurrentIndex(3);
        click(w.cmdPrint);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(open(QStringLiteral("折扣"), QStringLiteral("5")), OpenOutcome::Shown);
    // A QPointer turns null once the report is deleted, which is how its destruction is checked.
    QPointer<reports::FrmReportClone> report;
    // The report is searched among the top-level widgets because it stays open after the standards
    // window closes.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<reports::FrmReportClone*>(top); r && r->isVisible())
            report = r;
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->isModal());
    EXPECT_EQ(report->windowTitle(), QStringLiteral("大类折扣标准"));
    EXPECT_EQ(report->Model()->DataRows(), 2);
    // Slot 1 reads "Y" while the report is open and "N" after it is closed.
    EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("Y"));
    pressEsc(report->Grid());
    // Posted deferred deletes are processed so the deleteLater of the closed report takes effect
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(report.isNull());
    EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("N"));
}

} // namespace
