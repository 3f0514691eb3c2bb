// The report designer's work without its window: the query tables, loading a definition into
// the grids, the checks before a save and the rows a save writes.
#include "common/testing.h"
#include "reports/designer.h"
#include "reports/report_fixture.h"

namespace {

using namespace report_testing;

TEST(QueryTables, TranslateNamesCodesAndBillTypes)
{
    // QueryTableList(given, operation) looks a value up in the query table list.
    struct Case {
        const char* operation;
        const char* given;
        const char* expected;
    };
    for (const Case& c : {
             // 取表索引 maps a code to a table name, ignoring case. 取表名 maps a name to its code, and
             // the name must match exactly, so a trailing space gives an empty result. 取单字类型 gives
             // the bill type, and an unknown operation gives an empty text.
             Case{"取表索引", "IC班次", "班次记录"}, Case{"取表索引", "ic班次", "班次记录"},
             Case{"取表索引", "jinhuo", "进货单"}, Case{"取表索引", "MMTIMESERGOODS", "计时品项"},
             Case{"取表索引", "NOPE", ""}, Case{"取表名", "班次记录", "IC班次"},
             Case{"取表名", "商品资料", "MMGOODS"}, Case{"取表名", "商品资料 ", ""},
             Case{"取表名", "pos信息", "POS"}, Case{"取表名", "套票明细信息", "TPDETAIL"},
             Case{"取单字类型", "计次品项表", "计次充减单"}, Case{"取单字类型", "应收帐款", "收款单"},
             Case{"取单字类型", "付款单", "付款单"}, Case{"取单字类型", "库存", ""},
             Case{"取单字类型", "计时品项", ""}, Case{"LOAD", "销货单", ""}, Case{"取表", "销货单", ""},
         }) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.given);
        EXPECT_EQ(QueryTableList(QString::fromUtf8(c.given), QString::fromUtf8(c.operation)), QString::fromUtf8(c.expected));
    }
    // The picker names: 43 in a fixed order, from 商品资料 to 售票单.
    const QStringList& names = QueryTableNames();
    ASSERT_EQ(names.size(), 43);
    EXPECT_EQ(names.first(), QStringLiteral("商品资料"));
    EXPECT_EQ(names[22], QStringLiteral("应收帐款"));
    EXPECT_EQ(names.last(), QStringLiteral("售票单"));
    // These names are known to the lookups above, yet left out of the picker list.
    for (const char* hidden : {"计时品项", "套票设置", "套票明细信息", "未结帐明细", "收款单"})
        EXPECT_FALSE(names.contains(QString::fromUtf8(hidden))) << hidden;
}

class DesignerTest : public ReportQueryTest {
protected:
    // A state for definition 405 on table SALES, shared by the helpers and by each test of this
    // fixture.
    DesignState state = NewDesignState(1001, 1001, 405, QStringLiteral("SALES"), false);

    // Output columns "title|field|aggregate|sort|shown|total|criterion", one per column from
    // column 1; an empty entry leaves its column empty.
    void outputs(const QStringList& columns)
    {
        // Entry c of the list goes to grid column c + 1, and part r of an entry to row r + 1. Row
        // 1 is the title, row 2 the field, row 3 the aggregate, row 4 the sort, row 5 the shown
        // mode, row 6 the total and row 7 the criterion.
        ClearDesignGrid(state, QStringLiteral("字段"));
        for (int c = 0; c < columns.size(); ++c) {
            const QStringList p = columns[c].split(u'|');
            for (int r = 0; r < p.size(); ++r)
                state.Output.SetText(r + 1, c + 1, p[r]);
        }
    }
    // Condition rows "field|operator|value|link" of grid g, all in use.
    void conditions(int g, const QStringList& rows)
    {
        ClearDesignGrid(state, g == 0 ? QStringLiteral("基本条件") : QStringLiteral("条件"));
        for (const QString& row : rows) {
            // Each row raises the count of rows in use. When the count reaches the last grid row,
            // a row is appended, so one blank row always stays below. In a 5-row grid the fourth
            // condition, k = 4 = Rows() - 1, grows it to 6.
            const int k = ++state.CondRows[size_t(g)];
            if (k >= state.Cond[size_t(g)].Rows() - 1)
                state.Cond[size_t(g)].AppendRow();
            const QStringList p = row.split(u'|');
            for (int c = 0; c < p.size(); ++c)
                state.Cond[size_t(g)].SetText(k, c + 1, p[c]);
        }
    }
    // n copies of one column text, used to reach the group limit and the 29-column limit.
    QStringList repeated(const QString& column, int n) const
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << column;
        return out;
    }
};

TEST_F(DesignerTest, ChecksReportTheFirstIncompleteConditionOrEveryOutputFault)
{
    // The check resolves fields against the loaded 销货单 field list, so that list must load first.
    ASSERT_EQ(LoadTableFields(state, conn(), QStringLiteral("销货单")), QString());
    const QString head = QStringLiteral("存在如下错误：\r\n");
    const QString amount = QStringLiteral("金额|金额|求和||Yes");
    const QString group = QStringLiteral("单号|单号|GROUP||Yes");
    struct Case {
        const char* name;
        QStringList columns;
        QString expected;
    };
    // A column counts only when it has a field. A missing title is a fault only for a column shown
    // as Yes. Groups need an aggregated field, and at most ten are allowed. An expression counts
    // as aggregated only when it sums. All faults are joined with CRLF after the heading, while a
    // refused criterion names its own text.
    const std::vector<Case> cases = {
        {"no field", {QString(), QStringLiteral("标题||求和")}, head + QStringLiteral("无输出字段。")},
        {"untitled shown", {QStringLiteral("|金额||||")+ QString(), QStringLiteral("|单号|||Yes")},
         head + QStringLiteral("输出字段未指定标题。")},
        {"untitled as a number", {QStringLiteral("|单号|||数字"), QStringLiteral("金额|金额|||Yes")}, QString()},
        {"nothing shown", {QStringLiteral("单号|单号|||No"), QStringLiteral("金额|金额|||")},
         head + QStringLiteral("无显示字段。")},
        {"only groups", {group, group}, head + QStringLiteral("分组时未指定汇总计算字段。")},
        {"groups, a sum and a plain field", {group, group, amount, QStringLiteral("客户|客户|||Yes")},
         head + QStringLiteral("汇总输出，部分字段的汇总方式未指定。")},
        {"every field aggregated", {amount, QStringLiteral("单号|单号|计数||Yes")}, QString()},
        {"ten groups", repeated(group, 10) << amount, QString()},
        {"eleven groups", repeated(group, 11) << amount, head + QStringLiteral("分组字段数不能超过10个。")},
        {"an expression summing", {group, QStringLiteral("合计|Exp:sum([FIamt])|||Yes")}, QString()},
        {"an expression not summing", {group, QStringLiteral("合计|Exp:[FIamt]*2|||Yes")},
         head + QStringLiteral("汇总输出，部分字段的汇总方式未指定。")},
        {"several faults", {QStringLiteral("|单号|GROUP||Yes"), group},
         head + QStringLiteral("输出字段未指定标题。\r\n分组时未指定汇总计算字段。")},
        {"a criterion the report takes", {group, QStringLiteral("金额|金额|求和||Yes||> 100")}, QString()},
        {"a criterion of catalogue fields", {group, QStringLiteral("金额|金额|求和||Yes||sum([金额]) > 100")}, QString()},
        {"a criterion the report refuses", {group, QStringLiteral("金额|金额|求和||Yes||[不存在] > 5")},
         head + QStringLiteral("准则无法识别：[不存在] > 5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outputs(c.columns);
        EXPECT_EQ(CheckDefinition(state, conn()), c.expected);
    }

    // Conditions come first; the value and the last row's link are not looked at.
    outputs({amount});
    struct CondCase {
        int grid;
        QStringList rows;
        bool complete;
    };
    // The cases: an empty value and a missing last link pass; a missing operator, the missing link
    // of a row that is not last, or a missing field each fail.
    for (const CondCase& c : {CondCase{0, {"金额|>||AND", "单号|=|<全部>|"}, true},
                              CondCase{1, {"金额|>|5|AND", "单号||1|AND", "客户|=|x|"}, false},
                              CondCase{1, {"金额|>|5|", "单号|=|1|"}, false},
                              CondCase{0, {"|=|5|"}, false}}) {
        SCOPED_TRACE(c.rows.join(u';').toStdString());
        // Both grids are emptied on each pass so that no rows from an earlier case remain.
        conditions(0, {});
        conditions(1, {});
        conditions(c.grid, c.rows);
        EXPECT_EQ(CheckDefinition(state, conn()), c.complete ? QString() : QStringLiteral("条件部分描述不完整。"));
    }
}

TEST_F(DesignerTest, LoadingKeepsOneBlankRowAfterTheConditionsAndAtMost29Outputs)
{
    // Design mode: four editable rows in an empty grid.
    for (int n : {0, 2, 4, 5}) {
        SCOPED_TRACE(n);
        QStringList conds;
        for (int i = 0; i < n; ++i)
            conds << QStringLiteral("基本|金额|>|%1|AND").arg(i);
        // Each condition is written as "set|field|operator|value|link"; all of them go into the 基本
        // set, which loads into grid 0.
        define(300, QStringLiteral("SALES"), conds.join(u';'), QStringLiteral("金额"));
        DesignState s = NewDesignState(300, 1001, 300, QString(), false);
        ASSERT_TRUE(LoadDefinition(s, conn(), 300).Ok);
        EXPECT_EQ(s.CondRows[0], n);
        // One heading row, n rows in use and one blank row, with at least 5 rows. n = 4 gives 6
        // rows and n = 5 gives 7.
        EXPECT_EQ(s.Cond[0].Rows(), std::max(5, n + 2));
        if (n > 0) {
            // Row n holds value n - 1, so the stored order is kept.
            EXPECT_EQ(s.Cond[0].Text(n, CondValue), QString::number(n - 1));
        }
        EXPECT_EQ(s.Cond[0].Text(n + 1, CondField), QString());
        EXPECT_EQ(s.CondRows[1], 0);
    }

    for (int n : {29, 30}) {
        SCOPED_TRACE(n);
        define(300, QStringLiteral("SALES"), QString(), repeated(QStringLiteral("金额"), n).join(u';'));
        DesignState s = NewDesignState(300, 1001, 300, QString(), false);
        const DesignLoad load = LoadDefinition(s, conn(), 300);
        // 30 outputs fail with an error, yet column 29 is still filled, so columns load up to that
        // limit before the error.
        EXPECT_EQ(load.Ok, n == 29);
        EXPECT_EQ(load.Error, n == 29 ? QString() : QStringLiteral("输出字段超过29个。"));
        EXPECT_EQ(s.Output.Text(OutField, 29), QStringLiteral("金额"));
    }
}

TEST_F(DesignerTest, LoadingNamesTheTableTitleAndFieldsFromWhatIsStored)
{
    struct Case {
        const char* code;     // nullptr: no 表 row
        bool titled;
        const char* tableName;
        const char* tableCode;
        const char* title;
        bool fields;
    };
    // A lower-case stored code still resolves to 销货单 and SALES. Without a 方案 row the title becomes
    // the table name followed by 明细表. An unknown code leaves the name and code empty and loads no
    // fields. Without a 表 row the state keeps its SALES and its stored title.
    for (const Case& c : {Case{"sales", false, "销货单", "SALES", "销货单明细表", true},
                          Case{"NOPE", false, "", "", "明细表", false},
                          Case{nullptr, true, "销货单", "SALES", "测试报表", true}}) {
        SCOPED_TRACE(c.code ? c.code : "none");
        define(300, c.code ? QString::fromUtf8(c.code) : QString(), QString(), QStringLiteral("金额"));
        if (!c.titled)
            exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = 300 AND Node = '方案'"));
        DesignState s = NewDesignState(300, 1001, 300, QStringLiteral("SALES"), false);
        const DesignLoad load = LoadDefinition(s, conn(), 300);
        EXPECT_TRUE(load.Ok);
        EXPECT_EQ(load.FieldsError, QString());
        EXPECT_EQ(s.TableName, QString::fromUtf8(c.tableName));
        EXPECT_EQ(s.TableCode, QString::fromUtf8(c.tableCode));
        EXPECT_EQ(s.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(s.TableFieldCount > 0, c.fields);
        // TableFields holds four entries per field: title, name, expression and type code.
        EXPECT_EQ(s.TableFields.size(), s.TableFieldCount * 4);
    }
    // The field list: title, name, expression and type code per field.
    DesignState s = NewDesignState(300, 1001, 300, QStringLiteral("SALES"), false);
    ASSERT_TRUE(LoadDefinition(s, conn(), 300).Ok);
    // Entries 12 to 15 are the fourth field, whose expression joins the group and the number.
    EXPECT_EQ(s.TableFields.mid(12, 4), (QStringList{"单字号", "单字号", "[FGroup] & '-' & [FNum]", "202"}));
    EXPECT_EQ(DesignFieldType(s, QStringLiteral("金额")), 6);
    // The type code of a title, read as a number; an unknown title gives nullopt.
    EXPECT_EQ(DesignFieldType(s, QStringLiteral("无此字段")), std::nullopt);
}

TEST_F(DesignerTest, LoadingTakesSizesAndBothConditionSets)
{
    define(300, QStringLiteral("SALES"), QStringLiteral("基本|单号|=|1|AND;|金额|>|5|OR;|客户|=|a|"),
           QStringLiteral("金额;单号"));
    // The 方案 width becomes the height of output row 1, and an output's width becomes its column
    // width; columns without one get 1300.
    exec(QStringLiteral("UPDATE OUTINI SET FWidth = 450 WHERE ID = 300 AND Node = '方案'"));
    exec(QStringLiteral("UPDATE OUTINI SET FWidth = 2000 WHERE ID = 300 AND Node = '输出' AND HZField_Name = '单号'"));
    // Order_No places a condition: 基本 goes to grid 0 and Null to grid 1. The row set to 其它 appears
    // in neither grid, which leaves one row in each.
    exec(QStringLiteral("UPDATE OUTINI SET Order_No = Null WHERE ID = 300 AND HZField_Name = '金额' AND Node = '条件'"));
    exec(QStringLiteral("UPDATE OUTINI SET Order_No = '其它' WHERE ID = 300 AND HZField_Name = '客户'"));
    ASSERT_TRUE(LoadDefinition(state, conn(), 300).Ok);
    EXPECT_EQ(state.SourceId, 300);
    EXPECT_EQ(state.Output.RowHeights[1], 450);
    EXPECT_EQ(state.Output.ColWidths[1], 1300);
    EXPECT_EQ(state.Output.ColWidths[2], 2000);
    EXPECT_EQ(state.CondRows, (std::array<int, 2>{1, 1}));
    // Cells hold an unused entry 0, then field, operator, value and link, then one more empty
    // entry.
    EXPECT_EQ(state.Cond[0].Cells[1], (QStringList{"", "单号", "=", "1", "AND", ""}));
    EXPECT_EQ(state.Cond[1].Cells[1], (QStringList{"", "金额", ">", "5", "OR", ""}));
    EXPECT_EQ(state.Output.Text(OutShown, 2), QStringLiteral("Yes"));
}

TEST_F(DesignerTest, ASaveWritesTheRowsInOrderAndAFailedOneKeepsTheOld)
{
    ASSERT_EQ(LoadTableFields(state, conn(), QStringLiteral("销货单")), QString());
    state.Title = QStringLiteral(" 日报 ");
    state.PrintText = QStringLiteral("P=1");
    state.SettingsText = QStringLiteral("FORMAT-CURRENCY=F");
    state.Output.RowHeights[1] = 420;
    conditions(0, {" 单号 |=| x |OR"});
    conditions(1, {"金额|>|5|OR", "客户|LIKE|a*|AND"});
    outputs({QStringLiteral(" 金额 | 金额 |求和|降序|Yes|合计|> 1"), QStringLiteral("单号|单号|GROUP||数字"),
             QStringLiteral("|客户|GROUP||文本"), QStringLiteral("客户|客户|GROUP||No")});
    state.Output.ColWidths[2] = 1800;
    QString message;
    // The save must pass the checks first; a failure explains itself in message.
    ASSERT_TRUE(SaveDefinition(state, conn(), 405, message)) << message.toStdString();
    // Rows follow grid order. Condition texts and the title keep their spaces, while output titles
    // and fields are trimmed. The last link of each condition grid is written empty. Output
    // FSerialNum is the grid column: column 3, shown 文本 but untitled, is skipped, so the last row
    // carries 4. Example holds the value or title, Order_No holds 基本 or the sort, Sum the total
    // and FGroupRule the criterion.
    EXPECT_EQ(rows(QStringLiteral("SELECT Node, Example, FWidth, HZField_Name, Symbol, Logic, Order_No, Sum, FGroupRule, "
                                  "FSerialNum FROM OUTINI WHERE ID = 405 ORDER BY rowid")),
              (QStringList{
                  "方案| 日报 |420|||||||0",
                  "表|SALES|0|||||||0",
                  "打印|P=1|0|||||||0",
                  "设置|FORMAT-CURRENCY=F|0|||||||0",
                  "条件| x |0| 单号 |=||基本|||1",
                  "条件|5|0|金额|>|OR||||1",
                  "条件|a*|0|客户|LIKE|||||2",
                  "输出|金额|1300|金额|求和|Yes|降序|合计|> 1|1",
                  "输出|单号|1800|单号|GROUP|数字||||2",
                  "输出|客户|1300|客户|GROUP|No||||4",
              }));
    // The general conditions are stored with an empty Order_No, not Null.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM OUTINI WHERE ID = 405 AND Node = '条件' AND Order_No = ''")),
              QStringLiteral("2"));

    // A write that fails midway leaves the definition as it was.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OUTINI WHEN NEW.Node = '输出' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = rows(QStringLiteral("SELECT * FROM OUTINI WHERE ID = 405 ORDER BY rowid"));
    state.Title = QStringLiteral("新标题");
    EXPECT_FALSE(SaveDefinition(state, conn(), 405, message));
    // The message starts with the OUTINI text and then carries the database's own error text.
    EXPECT_TRUE(message.startsWith(QStringLiteral("程序在打开OUTINI表时发生错误。\r\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("refused"))) << message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM OUTINI WHERE ID = 405 ORDER BY rowid")), before);

    // A failed check writes nothing.
    outputs({});
    // With the trigger gone, only the check can refuse this save, and its message has no OUTINI
    // prefix.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_FALSE(SaveDefinition(state, conn(), 405, message));
    EXPECT_EQ(message, QStringLiteral("存在如下错误：\r\n无输出字段。"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM OUTINI WHERE ID = 405 ORDER BY rowid")), before);
}

} // namespace
