// The report query: definition rows → statement and bound values → the report's rows, on an
// account set with sale bills in two periods.
#include "common/moneysums.h"
#include "reports/report_fixture.h"
#include "schema/reporttables.h"

namespace {

using namespace report_testing;

// One report definition run through the builder: code, conditions and outputs are the texts given
// to define, semicolon-separated rows of '|'-separated cells, and settings, extraWhere and
// periodCompare fill the rest of the inputs. Each expected row in rows is one result row with its
// cells joined by '|', as in "XS-4|100.00".
struct QueryCase {
    const char* name;
    const char* code;
    const char* conditions;
    const char* outputs;
    const char* settings;
    const char* extraWhere;
    const char* periodCompare;
    const char* sql;       // "" when not checked
    QStringList rows;
};

TEST_F(ReportQueryTest, DefinitionsGiveTheirStatementAndRows)
{
    const QueryCase cases[] = {
        {"plain field, current period", "SALES", "", "单号||升序", "", "", "等于",
         "SELECT [FNum] FROM SALES WHERE Sales.FPeriod =202602   ORDER BY 1", {"XS-2", "XS-3", "XS-4"}},
        {"money formatted, sorted by value", "SALES", "", "单号;金额||降序", "", "", "等于",
         "SELECT [FNum],Format([FIamt],'0.00') AS FIamt FROM SALES WHERE Sales.FPeriod =202602   "
         "ORDER BY VAL(Format([FIamt],'0.00')) DESC",
         {"XS-4|100.00", "XS-2|20.25", "XS-3|-5.00"}},
        {"money unformatted", "SALES", "", "单号||升序;金额", "FORMAT-CURRENCY=F", "", "等于",
         "SELECT [FNum],[FIamt] FROM SALES WHERE Sales.FPeriod =202602   ORDER BY 1", {"XS-2|20.25", "XS-3|-5", "XS-4|100"}},
        {"group on money", "SALESDETAIL", "", "售价|GROUP|升序;数量|求和", "", "", "等于",
         "SELECT Format([FSnprc],'0.00') AS FSnprc,SUM([FQty]) AS Sum1 FROM SALESDETAIL WHERE SalesDetail.FPeriod =202602 "
         "GROUP BY Format([FSnprc],'0.00')  ORDER BY VAL(Format([FSnprc],'0.00'))",
         {"5.00|-1", "5.25|1", "7.50|2", "10.00|10"}},
        {"criterion with operator hides a group", "SALESDETAIL", "", "品名|GROUP|升序;数量|求和|||> 2", "", "", "等于",
         "SELECT [FName],SUM([FQty]) AS Sum1 FROM SALESDETAIL WHERE SalesDetail.FPeriod =202602 GROUP BY [FName] "
         "HAVING ((SUM([FQty])) > ?) ORDER BY 1",
         {"苹果|11"}},
        {"bare criterion", "SALESDETAIL", "", "品名|GROUP;数量|求和|||1", "", "", "等于", "", {"香蕉|1"}},
        {"whole criterion", "SALESDETAIL", "", "品名|GROUP;金额|求和|||SUM([数量]) >= 2 AND [品名] <> '香蕉'", "", "", "等于",
         "", {"苹果|105.25"}},
        {"skipped output uses no number", "SALESDETAIL", "", "没有的字段;品名|GROUP;数量|计数", "", "", "等于",
         "SELECT [FName],COUNT([FQty]) AS Cnt1 FROM SALESDETAIL WHERE SalesDetail.FPeriod =202602 GROUP BY [FName]  ",
         {"苹果|2", "香蕉|2"}},
        {"quoted constant column", "SALES", "", "单号||升序;Exp:'O'Brien'", "", "FNum = 'XS-2'", "等于",
         "SELECT [FNum],('O''Brien') AS Exp1 FROM SALES WHERE Sales.FPeriod =202602 and (FNum = 'XS-2')   ORDER BY 1",
         {"XS-2|O'Brien"}},
        {"expression column with a catalogue name", "SALESDETAIL", "", "单号|GROUP|升序;Exp:[数量] * 2|求和||||数字", "", "", "等于",
         "", {"XS-2|6", "XS-3|-2", "XS-4|20"}},
        {"number range", "SALESDETAIL", "|数量|范围|2 至 10", "单号||升序;数量", "", "", "等于",
         "SELECT [FNum],[FQty] FROM SALESDETAIL WHERE SalesDetail.FPeriod =202602 and ([FQty] BETWEEN ? AND ?)   ORDER BY 1",
         {"XS-2|2", "XS-4|10"}},
        {"text wildcards", "SALESDETAIL", "|品名|LIKE|苹*|AND;|单号|NOT LIKE|?\?-4", "单号||升序", "", "", "等于", "",
         {"XS-2"}},
        {"a quote in a text value", "SALES", "|制单人|=|O'Brien", "单号", "", "", "等于", "", {"XS-2"}},
        {"operator name", "SALES", "|制单人|=|当前操作员", "单号", "", "", "等于", "", {"XS-3"}},
        {"empty value", "SALES", "|卡号|范围|<空值>", "单号", "", "", "等于",
         "SELECT [FNum] FROM SALES WHERE Sales.FPeriod =202602 and ( ISNULL([FCardNo]) = True)   ", {"XS-4"}},
        {"today on a date with time", "SALES", "|日期|=|今天", "单号||升序", "", "", "等于", "", {"XS-2", "XS-3"}},
        {"after today", "SALES", "|日期|>|今天", "单号", "", "", "等于", "", {"XS-4"}},
        {"yesterday and before", "SALES", "|日期|<=|昨天", "单号", "", "", "等于", "", {}},
        {"to the end of a day", "SALES", "|日期|<=|2026-02-03 24:00", "单号||升序", "", "", "等于", "", {"XS-2", "XS-3"}},
        {"a minute range", "SALES", "|日期|范围|2026-02-03 09:00 至 2026-02-03 09:30", "单号", "", "", "等于", "", {"XS-2"}},
        {"not on a day", "SALES", "|日期|<>|2026-02-03", "单号", "", "", "等于", "", {"XS-4"}},
        {"time of day", "SALES", "|时刻|>=|18:00", "单号", "", "", "等于", "", {"XS-3"}},
        {"a date", "MMCLIENT", "|生日|=|2000-05-01", "客户", "", "", "等于",
         "SELECT [FClientName] FROM Client WHERE [FBirthday] BETWEEN ? AND ?   ", {"Ann"}},
        {"today on a date", "MMCLIENT", "|生日|=|今天", "客户", "", "", "等于", "", {}},
        {"card flag allowed", "MMCARD", "|储值|=|允许", "卡号", "", "", "等于", "", {"0001"}},
        {"card flag refused", "MMCARD", "|储值|=|禁止|AND;|积分|=|允许", "卡号", "", "", "等于", "", {"0002"}},
        {"period named: all periods", "SALES", "基本|期间|=|<全部>", "单号||升序", "", "", "等于",
         "SELECT [FNum] FROM SALES    ORDER BY 1", {"XS-1", "XS-2", "XS-3", "XS-4"}},
        {"current period as a value", "SALES", "|期间|<|当前期间", "单号", "", "", "等于", "", {"XS-1"}},
        {"period compare", "SALES", "", "单号||升序", "", "", "大于等于",
         "SELECT [FNum] FROM SALES WHERE Sales.FPeriod >=202602   ORDER BY 1", {"XS-2", "XS-3", "XS-4"}},
        {"AND and OR groups", "SALES", "|单号|=|XS-9|AND;|单号|=|XS-8|OR;|单号|=|XS-3|AND;|收银机|=|02|OR;|单号|=|XS-2",
         "单号||升序", "", "", "等于",
         "SELECT [FNum] FROM SALES WHERE Sales.FPeriod =202602 and ([FNum] = ? and [FNum] = ? OR ([FNum] = ? and [FPosNo] = ?) "
         "OR ([FNum] = ?))   ORDER BY 1",
         {"XS-2", "XS-3"}},
        {"unknown type left out with its link", "SALES", "|单字|=|销|OR;|标识|=|x|AND;|收银机|=|02", "单号||升序", "", "", "等于",
         "SELECT [FNum] FROM SALES WHERE Sales.FPeriod =202602 and ([FGroup] = ? OR ([FPosNo] = ?))   ORDER BY 1",
         {"XS-2", "XS-3", "XS-4"}},
        {"basic, general and fixed", "SALES", "基本|单字|=|销;|收银机|=|02", "单号", "", "FCardNo IS NULL", "等于",
         "SELECT [FNum] FROM SALES WHERE Sales.FPeriod =202602 and (( ([FGroup] = ?) and ([FPosNo] = ?)) and "
         "(FCardNo IS NULL))   ",
         {"XS-4"}},
        {"stock now", "STOCK", "", "商品码||升序;数量", "", "", "等于",
         "SELECT [FIncode],[FQty] FROM Stock    ORDER BY 1", {"A01|0", "B02|0"}},
        {"stock of a period", "STOCK", "|期间|=|202601", "商品码", "", "", "等于",
         "SELECT [FIncode] FROM Stock_Period WHERE [FPeriod] = ?   ", {}},
        {"lower-case code", "sales", "", "单号||升序", "", "", "等于", "", {"XS-2", "XS-3", "XS-4"}},
    };
    // In "AND and OR groups" each condition's last cell links it to the next. As the expected SQL
    // shows, every run of conditions after an OR is wrapped in its own parentheses, while the
    // first run is not. In "basic, general and fixed" the extra WHERE text is appended in its own
    // parentheses after the condition block.
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case defines ID 500 again before building, so each case's definition is the one in
        // force when the query is built.
        define(500, QString::fromUtf8(c.code), QString::fromUtf8(c.conditions), QString::fromUtf8(c.outputs),
               QString::fromUtf8(c.settings));
        // The fixture's default inputs for the ID, with only the extra WHERE and the period
        // comparison taken from the case. "等于" keeps Sales.FPeriod =202602, and "大于等于" turns it
        // into >=.
        ReportQueryInputs in = inputs(500);
        in.ExtraWhere = QString::fromUtf8(c.extraWhere);
        in.PeriodCompare = QString::fromUtf8(c.periodCompare);
        const ReportQuery q = BuildReportQuery(conn(), in);
        // ASSERT returns from the whole test, so the first case that fails to build stops the
        // remaining cases. SCOPED_TRACE names which case it was.
        ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
        // An empty sql string (first char NUL) skips the statement check; the rows are still
        // compared.
        if (*c.sql) {
            EXPECT_EQ(q.Sql, QString::fromUtf8(c.sql));
        }
        // The statement is streamed on a mismatch, so the SQL that produced the wrong rows shows
        // in the failure.
        EXPECT_EQ(run(q), c.rows) << q.Sql.toStdString();
    }
}

// The column layout: titles, names, types, widths and totals.
TEST_F(ReportQueryTest, ColumnsCarryTitleTypeWidthAndTotal)
{
    // The fifth cell of an output row sets or marks its title and total: 货品 replaces the 品名 title,
    // and 合计 on 数量 is what yields Total 1 for Sum1 in the layout below. The trailing 数字 on Exp:1
    // gives it field type 6, while Exp:[品名] keeps 202.
    define(501, QStringLiteral("SALESDETAIL"), QString(),
           QStringLiteral("品名|GROUP|||||货品;数量|求和||合计;金额|最大值;单号|计数;Exp:[品名];Exp:1|||||数字"));
    // Only the output node is edited. FWidth on the third output and Logic on the fourth are
    // changed directly in the stored rows, not through define.
    ReportDefinitionStore store(conn());
    std::vector<OutiniRow> outputs;
    ASSERT_TRUE(store.ReadNode(501, QStringLiteral("输出"), outputs));
    outputs[2].FWidth = 1500;
    outputs[3].Logic = QStringLiteral("no");
    // The edited outputs are copied over the matching rows of the full definition, matched on Node
    // and FSerialNum. The write then carries every node together with the two changes.
    std::vector<OutiniRow> all;
    ASSERT_TRUE(store.ReadDefinition(501, all));
    for (OutiniRow& r : all)
        for (const OutiniRow& o : outputs)
            if (r.Node == o.Node && r.FSerialNum == o.FSerialNum)
                r = o;
    ASSERT_TRUE(store.WriteDefinition(501, all));
    ReportQueryInputs in = inputs(501);
    // The widths in the expected layout are those built for this font size, except where FWidth or
    // Logic overrides them.
    in.FontPoints = 10;
    const ReportQuery q = BuildReportQuery(conn(), in);
    ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
    QStringList layout;
    for (const ReportColumn& c : q.Columns)
        layout << QStringLiteral("%1/%2/%3/%4/%5").arg(c.Title, c.ColumnName).arg(c.FieldType).arg(c.Width).arg(int(c.Total));
    // Aliases are numbered by output position from 0 (Sum1, Max2, Cnt3, Exp4, Exp5). Max2 takes
    // the stored 1500. Cnt3, whose Logic was set to "no", gets width 0.
    EXPECT_EQ(layout, QStringList({"货品/FName/202/3100/0", "Sum1/Sum1/5/900/1", "Max2/Max2/6/1500/0", "Cnt3/Cnt3/3/0/0",
                                   "Exp4/Exp4/202/1100/0", "Exp5/Exp5/6/1100/0"}));
    EXPECT_EQ(q.Title, QStringLiteral("测试报表"));
    EXPECT_EQ(q.TableCode, QStringLiteral("SALESDETAIL"));
}

// Failures end with the builder's message, or silently where there is nothing to build; the
// database stays as it was.
TEST_F(ReportQueryTest, FailuresAndHostileDefinitions)
{
    // Failure messages join a heading and its detail with CRLF, so the expected messages are built
    // the same way.
    const QString crlf = QStringLiteral("\r\n");
    const struct {
        const char* name;
        const char* code;   // nullptr: no 表 row
        const char* conditions;
        const char* outputs;
        QString message;    // "" silent
    } cases[] = {
        {"no table row", nullptr, "", "单号", QString()},
        {"code outside the list", "XYZ", "", "单号", QString()},
        {"no output field", "SALES", "", "没有的字段", QStringLiteral("查询方案未指定输出字段。")},
        {"unbalanced bracket", "SALES", "", "Exp:([金额] + 1",
         QStringLiteral("字段输出表达式错误：") + crlf + QStringLiteral("表达式需要‘)’")},
        {"catalogue expression in a condition", "SALES", "|坏表达式|=|x", "单号",
         QStringLiteral("字段输出表达式错误：") + crlf + QStringLiteral("表达式需要‘)’")},
        {"second statement in a column", "SALES", "", "Exp:1); DELETE FROM ICSales; SELECT (1",
         QStringLiteral("字段输出表达式错误：") + crlf + QStringLiteral("表达式错误！")},
        {"criterion breaking out", "SALESDETAIL", "", "品名|GROUP;数量|求和|||1) OR (1=1",
         QStringLiteral("查询方案中有不能识别的条件：") + crlf + QStringLiteral("1) OR (1=1")},
        {"criterion with a comment", "SALESDETAIL", "", "品名|GROUP;数量|求和|||[数量] = 1 -- x",
         QStringLiteral("查询方案中有不能识别的条件：") + crlf + QStringLiteral("[数量] = 1 -- x")},
        {"criterion naming a column outside the catalogue", "SALESDETAIL", "", "品名|GROUP;数量|求和|||[FPassWord] = 1",
         QStringLiteral("查询方案中有不能识别的条件：") + crlf + QStringLiteral("[FPassWord] = 1")},
        {"operator carrying SQL", "SALES", "|单号|= 1 OR|x", "单号",
         QStringLiteral("查询方案中有不能识别的条件：") + crlf + QStringLiteral("= 1 OR")},
    };
    // Snapshot of ICSales taken before any case runs. The cases include a column carrying DELETE
    // FROM ICSales, and the final comparison proves no build wrote to the table.
    const QStringList before = rows("SELECT * FROM ICSales ORDER BY FSerialNum");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        define(502, c.code ? QString::fromUtf8(c.code) : QString(), QString::fromUtf8(c.conditions),
               QString::fromUtf8(c.outputs));
        // Every case must fail. A nullptr code or an unlisted code fails with an empty message,
        // and the others fail with the heading plus the offending text.
        const ReportQuery q = BuildReportQuery(conn(), inputs(502));
        EXPECT_FALSE(q.Ok);
        EXPECT_EQ(q.StepMessage, c.message);
    }
    // a bound value that tries to break out matches nothing
    define(502, QStringLiteral("SALES"), QStringLiteral("|单号|=|1') OR ('1'='1"), QStringLiteral("单号"));
    // The quote-laden text is one bound value compared with FNum as a literal string. The build
    // succeeds, and no bill number equals it, so the run returns nothing.
    const ReportQuery q = BuildReportQuery(conn(), inputs(502));
    ASSERT_TRUE(q.Ok);
    EXPECT_EQ(run(q), QStringList());
    // Even after building and running every case above, ICSales holds exactly the rows it had.
    EXPECT_EQ(rows("SELECT * FROM ICSales ORDER BY FSerialNum"), before);
}

// Bills whose money lines do not add up in binary: the sum of a money field per bill, and the sum
// of an expression column over the amounts, is what the lines add up to, shown raw or formatted; a
// group criterion on a sum, with an operator, bare or written whole, finds the bills whose amounts
// cancel; and a condition on a money field computed by its catalogue expression compares the
// amount, not its binary residue.
TEST_F(ReportQueryTest, MoneySumsAndCriteriaTakeTheStoredDecimals)
{
    using testing_support::ExactNumber;
    // Each money case becomes bill M-i with serial 100+i and one detail line per amount. Each line
    // has price = amount and quantity 1, so the expression column [售价] * [数量] sums the same
    // amounts as 金额.
    const auto& cases = testing_support::MoneySumCases();
    // Line serials start at 101, because the counter is pre-incremented on first use.
    int line = 100;
    QStringList settled, open;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString bill = QStringLiteral("M-%1").arg(i);
        const qint32 serial = qint32(100 + i);
        exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate) VALUES (?, 202602, '销', ?, '2026-02-05 00:00:00')",
             {serial, bill});
        for (double a : cases[i].Amounts)
            exec("INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                 "VALUES (?, ?, 202602, '销', ?, 'A01', ?, 1, ?)",
                 {++line, serial, bill, a, a});
        (cases[i].Sum == 0 ? settled : open) << bill;
    }

    // the sums, raw and in the amounts' format
    for (const bool formatted : {false, true}) {
        // The same definition is built twice, with the money format off and on, so only the 金额
        // sum's form changes.
        const QString settings = formatted ? QStringLiteral("FORMAT-CURRENCY=T") : QStringLiteral("FORMAT-CURRENCY=F");
        SCOPED_TRACE(settings.toStdString());
        define(510, QStringLiteral("SALESDETAIL"), QStringLiteral("|单号|LIKE|M-*"),
               QStringLiteral("单号|GROUP|升序;金额|求和;Exp:[售价] * [数量]|求和||||数字"), settings);
        const ReportQuery q = BuildReportQuery(conn(), inputs(510));
        ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
        // RunReportQuery returns an empty string on success; the rows are then read back from the
        // temp table.
        ASSERT_EQ(RunReportQuery(conn(), q, RowsTable), QString());
        db::Recordset rs;
        // Ordered by rowid to read the rows in the order the run inserted them, which follows the
        // 升序 on 单号.
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FNum, Sum1, Sum2 FROM temp.%1 ORDER BY rowid").arg(RowsTable), conn()));
        QStringList shown, expected;
        for (; !rs.Eof(); rs.MoveNext()) {
            // With the format on, Sum1 comes back as text and is compared as text. Otherwise
            // ExactNumber renders the stored number so a binary residue would show.
            const vb::Variant sum = rs.Fields(1).Value();
            shown << rs.Fields(0).Value().toString() + u'|' + (sum.isString() ? sum.toString() : ExactNumber(sum)) + u'|'
                         + ExactNumber(rs.Fields(2).Value());
        }
        // an expression column takes no money format
        for (size_t i = 0; i < cases.size(); ++i)
            expected << QStringLiteral("M-%1|").arg(i)
                            + (formatted ? vb::Format(vb::Variant(cases[i].Sum), QStringLiteral("0.00"))
                                         : ExactNumber(cases[i].Sum))
                            + u'|' + ExactNumber(cases[i].Sum);
        // The expression column Sum2 is expected raw in both runs, matching the case's exact sum.
        EXPECT_EQ(shown, expected);
    }

    // the group criteria
    const struct {
        const char* criterion;
        QStringList bills;
    } criteria[] = {{"0", settled}, {"<> 0", open}, {"SUM([金额]) = 0 AND COUNT([金额]) > 1", settled}};
    for (const auto& c : criteria) {
        SCOPED_TRACE(c.criterion);
        define(511, QStringLiteral("SALESDETAIL"), QStringLiteral("|单号|LIKE|M-*"),
               QStringLiteral("单号|GROUP|升序;金额|求和|||") + QString::fromUtf8(c.criterion));
        const ReportQuery q = BuildReportQuery(conn(), inputs(511));
        ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
        QStringList bills;
        for (const QString& row : run(q))
            bills << row.section(u'|', 0, 0);
        EXPECT_EQ(bills, c.bills) << q.Sql.toStdString();
    }

    // a money field the catalogue computes: 10.10 × 3 - 30.30 on one line
    exec("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, Field_showLen, FSerial, Expression) VALUES "
         "('SALESDETAIL', '差额', 'FDiff', 6, 10, 93, '[FSnprc] * [FQty] - [FIamt]')");
    exec("INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
         "VALUES (200, 100, 202602, '销', 'M-X', 'A01', 10.10, 3, 30.30)");
    define(512, QStringLiteral("SALESDETAIL"), QStringLiteral("|单号|=|M-X|AND;|差额|=|0"), QStringLiteral("单号"));
    const ReportQuery q = BuildReportQuery(conn(), inputs(512));
    ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
    EXPECT_EQ(run(q), QStringList({"M-X"})) << q.Sql.toStdString();
}

// A statement that does not prepare, or that would write, is refused at the run; the rows of the
// previous run stay.
TEST_F(ReportQueryTest, RunRefusesWhatDoesNotPrepare)
{
    // Definition 503 is built once and run so RowsTable holds 3 rows before the refused runs.
    define(503, QStringLiteral("SALES"), QString(), QStringLiteral("单号"));
    ReportQuery q = BuildReportQuery(conn(), inputs(503));
    ASSERT_TRUE(q.Ok);
    ASSERT_EQ(run(q).size(), 3);
    ReportQuery broken = q;
    broken.Sql = QStringLiteral("SELECT [FNum] FROM NoSuchSource");
    // A statement over a missing source does not prepare. The error starts with the fixed heading
    // and carries both the error number and message parts.
    const QString error = RunReportQuery(conn(), broken, RowsTable);
    EXPECT_TRUE(error.startsWith(QStringLiteral("查询方案条件或输出字段太复杂。请重新对本查询方案表进行设置？\r\n错误号：")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("    错误信息：")));
    // The failed run leaves the previous run's 3 rows in place.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM temp.%1").arg(RowsTable)), QStringLiteral("3"));
    ReportQuery writing = q;
    // A second, writing statement after the SELECT is refused, as is an unknown function. Both
    // return a non-empty error.
    writing.Sql = QStringLiteral("SELECT [FNum] FROM SALES; DELETE FROM ICSales");
    EXPECT_FALSE(RunReportQuery(conn(), writing, RowsTable).isEmpty());
    writing.Sql = QStringLiteral("SELECT acc_nothing() FROM SALES");
    EXPECT_FALSE(RunReportQuery(conn(), writing, RowsTable).isEmpty());
    // ICSales still has its 4 bills: three in 202602 and XS-1 in 202601.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICSales"), QStringLiteral("4"));
    // a source that is not there yet
    define(503, QStringLiteral("ICCARDINIT"), QString(), QStringLiteral("Exp:1"));
    q = BuildReportQuery(conn(), inputs(503));
    ASSERT_TRUE(q.Ok);
    EXPECT_EQ(q.Sql, QStringLiteral("SELECT (1) AS Exp0 FROM CardInit WHERE CARDINIT.FPeriod =202602   "));
    // After the drop, querying the temp table fails, and the helper reports it as a row starting
    // with "ERROR".
    DropReportRows(conn(), RowsTable);
    EXPECT_TRUE(rows(QStringLiteral("SELECT COUNT(*) FROM temp.%1").arg(RowsTable)).first().startsWith("ERROR"));
}

// Every stored report of a new account set builds and returns its rows.
TEST_F(ReportQueryTest, EveryStoredReportRuns)
{
    // The loop takes every ID StoredReportIds lists and builds it with the fixture's default
    // inputs.
    for (int id : StoredReportIds()) {
        SCOPED_TRACE(id);
        ReportQueryInputs in = inputs(id);
        const ReportQuery q = BuildReportQuery(conn(), in);
        ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
        const QStringList result = run(q);
        // A first result row containing 错误 is treated as a failed run, and the statement is
        // printed with it.
        ASSERT_FALSE(!result.isEmpty() && result.first().contains(QStringLiteral("错误")))
            << result.first().toStdString() << "\n" << q.Sql.toStdString();
    }
    // the shift reports cover every period
    const ReportQuery shift = BuildReportQuery(conn(), inputs(328));
    // Report 328 returns 4 rows, one for each of the four bills over both periods.
    EXPECT_EQ(run(shift).size(), 4);
}

// The ticket reports over ticket bills, each with the filter its opener gives: a card's bills
// (380), the sales (381), the bills of one word (382).
TEST_F(ReportQueryTest, TheTicketReportsRunWithTheirOpenersFilters)
{
    // Three ticket bills: two on card 0001 in different periods, one on card O'1, whose quote is
    // doubled in the literal. Only the first two have client C01.
    exec("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, FIamt, FCardGathering, FCntJE, "
         "FFilmName, FFilmTime, FFilmRoom, FFilmQty, FCardMoney, FClientNo) VALUES "
         "(1, 202601, '销', '1', '2026-01-03 19:00:00', '0001', 60, 60, 0, '长津湖', '19:30', '2号厅', 2, 100, 'C01'), "
         "(2, 202602, '退销', '1', '2026-02-03 19:10:00', '0001', -30, -30, 0, '长津湖', '19:30', '2号厅', -1, 40, 'C01'), "
         "(3, 202602, '销', '2', '2026-02-03 20:00:00', 'O''1', 30, 0, 30, '狙击手', '21:00', '1号厅', 1, 0, '')");
    struct Case {
        int Id;
        const char* Filter;
        QStringList Rows;
    };
    // Each filter is the extra WHERE the report's opener would pass. 'O''1' doubles the quote, so
    // a card number with a quote still matches its bill.
    const Case cases[] = {
        // a card's ticket bills in every period, their totals under them
        {380, "FCardNo='0001'", {"销-1|2026-01-03 19:00:00|长津湖|19:30|2号厅|2|60.00|60.00|0.00|100.00",
                                  "退销-1|2026-02-03 19:10:00|长津湖|19:30|2号厅|-1|-30.00|-30.00|0.00|40.00"}},
        {380, "FCardNo='O''1'", {"销-2|2026-02-03 20:00:00|狙击手|21:00|1号厅|1|30.00|0.00|30.00|0.00"}},
        {381, "FGroup='销'", {"202602|销|2|2026-02-03 20:00:00|O'1|Null|狙击手|21:00|1号厅|1|30.00",
                              "202601|销|1|2026-01-03 19:00:00|0001|Ann|长津湖|19:30|2号厅|2|60.00"}},
        {382, "FGroup='退销'", {"202602|退销|1|2026-02-03 19:10:00|0001|Ann|长津湖|19:30|-1|-30.00"}},
    };
    // In 381, the bill with an empty client number shows Null in the client name cell, while C01
    // shows Ann.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        ReportQueryInputs in = inputs(c.Id);
        in.ExtraWhere = QString::fromUtf8(c.Filter);
        const ReportQuery q = BuildReportQuery(conn(), in);
        ASSERT_TRUE(q.Ok) << q.StepMessage.toStdString();
        // All three IDs read the ticket bills, whichever filter is applied.
        EXPECT_EQ(q.TableCode, QStringLiteral("FILMSALES"));
        EXPECT_EQ(run(q), c.Rows) << q.Sql.toStdString();
    }
}

// The print settings come from the report's own ID, everything else from the ID being run.
TEST_F(ReportQueryTest, PrintSettingsFromTheReportsOwnId)
{
    define(504, QStringLiteral("SALES"), QString(), QStringLiteral("单号"));
    // A 打印 row is added to 504 only, holding the print settings text.
    exec("INSERT INTO OUTINI (ID, Node, Example) VALUES (504, '打印', 'YBT1=14')");
    ReportDefinitionStore store(conn());
    std::vector<OutiniRow> rowsOf504;
    ASSERT_TRUE(store.ReadDefinition(504, rowsOf504));
    // The copy's 方案 row gets a different Example, so the title shows which ID it was read from.
    for (OutiniRow& r : rowsOf504)
        if (r.Node == QStringLiteral("方案"))
            r.Example = QStringLiteral("工作副本");
    ASSERT_TRUE(store.WriteDefinition(1005, rowsOf504));
    ReportQueryInputs in = inputs(1005);
    // PrintId points the print settings at 504, while ID 1005 supplies the definition.
    in.PrintId = 504;
    const ReportQuery q = BuildReportQuery(conn(), in);
    ASSERT_TRUE(q.Ok);
    // The title comes from 1005's edited 方案 row, and PrintSetup holds 504's 打印 text.
    EXPECT_EQ(q.Title, QStringLiteral("工作副本"));
    EXPECT_EQ(q.PrintSetup, QStringLiteral("YBT1=14"));
}

} // namespace
