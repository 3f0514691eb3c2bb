// The designer's editing rules without widgets: condition rows, output columns, the value
// editors' texts and the choice of a value editor with its list.
#include "common/testing.h"
#include "reports/designeredit.h"
#include "reports/report_fixture.h"

namespace {

using namespace report_testing;

// A fresh state for definition 405 on table SALES, with empty grids.
DesignState designState()
{
    return NewDesignState(405, 1001, 405, QStringLiteral("SALES"), false);
}

// The condition rows of grid g as "field|operator|value|link", the rows in use first, then
// "/" and the number of blank rows below them.
QString conditionRows(const DesignState& s, int g)
{
    QStringList out;
    const DesignGrid& grid = s.Cond[size_t(g)];
    for (int r = 1; r <= s.CondRows[size_t(g)]; ++r)
        out << QStringList{grid.Text(r, 1), grid.Text(r, 2), grid.Text(r, 3), grid.Text(r, 4)}.join(u'|');
    // Row 0 is the heading, so the blank count is Rows() - 1 - rows in use; a new grid with 5 rows
    // and none in use gives "/4".
    return out.join(u';') + QStringLiteral("/%1").arg(grid.Rows() - 1 - s.CondRows[size_t(g)]);
}

TEST(ConditionRows, OpenRowInsertDeleteAndPickers)
{
    DesignState s = designState();
    EXPECT_EQ(conditionRows(s, 0), QStringLiteral("/4"));
    // The open row is the first after the rows in use, which is row 1 in an empty grid.
    EXPECT_EQ(OpenConditionRow(s, 0), 1);
    // A field chosen in the open row begins a condition: field, "=", "<全部>", "AND".
    for (int row = 1; row <= 4; ++row) {
        s.Cond[0].SetText(row, CondField, QStringLiteral("金额"));
        // Choosing a field fills the operator, value and link; the open-row rule then puts the row
        // in use. After four rows the grid has grown to keep one blank row.
        ConditionFieldChosen(s, 0, row);
        ApplyOpenRowRule(s, 0, row, QStringLiteral("金额"));
    }
    EXPECT_EQ(conditionRows(s, 0), QStringLiteral("金额|=|<全部>|AND;金额|=|<全部>|AND;金额|=|<全部>|AND;"
                                                  "金额|=|<全部>|AND/1"));
    // Only the open row comes into use, and only with a text.
    ApplyOpenRowRule(s, 0, 2, QStringLiteral("OR"));
    ApplyOpenRowRule(s, 0, 5, QStringLiteral("  "));
    EXPECT_EQ(s.CondRows[0], 4);
    // Only the open row below those in use is editable beyond them; row 6 and heading row 0 are
    // not.
    EXPECT_TRUE(ConditionRowEditable(s, 0, 5));
    EXPECT_FALSE(ConditionRowEditable(s, 0, 6));
    EXPECT_FALSE(ConditionRowEditable(s, 0, 0));

    // Another operator resets the value; "(无)" empties all but the link.
    s.Cond[0].SetText(2, CondValue, QStringLiteral("5"));
    ConditionOperatorChosen(s, 0, 2);
    EXPECT_EQ(s.Cond[0].Text(2, CondValue), QStringLiteral("<全部>"));
    // Clearing the field keeps the link AND in column 4 and empties the other cells.
    ClearConditionField(s, 0, 3);
    EXPECT_EQ(s.Cond[0].Cells[3], (QStringList{"", "", "", "", "AND", ""}));

    // 插入 counts the new blank row in use; 删除 only acts on rows in use and brings the filler back.
    InsertCondition(s, 0, 2);
    EXPECT_EQ(conditionRows(s, 0), QStringLiteral("金额|=|<全部>|AND;|||;金额|=|<全部>|AND;|||AND;"
                                                  "金额|=|<全部>|AND/1"));
    EXPECT_FALSE(ConditionRowDeletable(s, 0, 6));
    EXPECT_FALSE(ConditionRowDeletable(s, 0, 0));
    // Five deletions empty the rows in use, and the grid returns to four blank rows.
    for (int i = 0; i < 5; ++i)
        DeleteCondition(s, 0, 1);
    EXPECT_EQ(conditionRows(s, 0), QStringLiteral("/4"));
    // With no rows in use a deletion leaves the count at 0.
    DeleteCondition(s, 0, 1);
    EXPECT_EQ(s.CondRows[0], 0);

    // Marking another row clears the ">" of the previous one, so only one row carries the mark.
    MarkConditionRow(s.Cond[0], 2);
    EXPECT_EQ(s.Cond[0].Text(2, CondMarker), QStringLiteral(">"));
    MarkConditionRow(s.Cond[0], 3);
    EXPECT_EQ(s.Cond[0].Text(2, CondMarker), QString());
}

class OutputColumns : public ReportQueryTest {
protected:
    DesignState s = designState();
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        // The locks and pickers need the type codes from the 销货单 field list.
        ASSERT_EQ(LoadTableFields(s, conn(), QStringLiteral("销货单")), QString());
    }
    void column(int c, const QString& field, const QString& aggregate = QString())
    {
        s.Output.SetText(OutField, c, field);
        s.Output.SetText(OutAggregate, c, aggregate);
    }
};

TEST_F(OutputColumns, LocksByRowFieldTypeAndAggregate)
{
    struct Case {
        const char* field;
        const char* aggregate;
        QList<int> unlocked;   // rows 1 to 7 that open unlocked
    };
    // Rows count from 1, the title, to 7, the criterion. With no field only the field row opens.
    // The criterion row 7 opens only with an aggregate other than GROUP, and GROUP closes the
    // total row 6. A text field and an unknown field also keep row 6 closed. 金额, 期间 and an
    // expression open rows 1 to 6.
    for (const Case& c : {Case{"", "", {2}}, Case{"金额", "", {1, 2, 3, 4, 5, 6}},
                          Case{"期间", "", {1, 2, 3, 4, 5, 6}}, Case{"单号", "", {1, 2, 3, 4, 5}},
                          Case{"单号", "计数", {1, 2, 3, 4, 5, 6, 7}}, Case{"日期", "GROUP", {1, 2, 3, 4, 5, 7}},
                          Case{"Exp:[FIamt]*2", "", {1, 2, 3, 4, 5, 6}}, Case{"无此字段", "", {1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(std::string(c.field) + "/" + c.aggregate);
        // Every case rewrites the field and aggregate of column 3, so no earlier case leaks into
        // the next.
        column(3, QString::fromUtf8(c.field), QString::fromUtf8(c.aggregate));
        QList<int> unlocked;
        for (int r = 1; r <= 7; ++r)
            if (!OutputCellLocked(s, r, 3))
                unlocked << r;
        EXPECT_EQ(unlocked, c.unlocked);
    }
}

TEST_F(OutputColumns, PickersKeysAndMoves)
{
    // A money field: its title, shown, totalled; a number field: not totalled.
    OutputFieldChosen(s, 1, QStringLiteral("金额"), 6);
    OutputFieldChosen(s, 2, QStringLiteral("期间"), 3);
    OutputFieldChosen(s, 3, QStringLiteral("(无)"), 0);
    EXPECT_EQ(s.Output.Text(OutTitle, 1), QStringLiteral("金额"));
    EXPECT_EQ(s.Output.Text(OutShown, 1), QStringLiteral("Yes"));
    EXPECT_EQ(s.Output.Text(OutTotal, 1), QStringLiteral("合计"));
    EXPECT_EQ(s.Output.Text(OutTotal, 2), QString());
    EXPECT_EQ(s.Output.Text(OutShown, 3), QString());

    s.Output.SetText(OutCriterion, 1, QStringLiteral("> 5"));
    // Without an aggregate the criterion is cleared, matching the lock on row 7.
    OutputAggregateChosen(s, 1, QStringLiteral("(无)"));
    EXPECT_EQ(s.Output.Text(OutCriterion, 1), QString());

    // 显示 by double click from "Yes": 数字, No, 文本, 数字; by key.
    QString shown = QStringLiteral("Yes");
    QStringList steps;
    // Yes only enters the cycle 数字, No, 文本, 数字. An empty text goes to 文本, and an unknown text
    // stays as it is.
    for (int i = 0; i < 4; ++i)
        steps << (shown = ShownByDoubleClick(shown));
    EXPECT_EQ(steps, (QStringList{"数字", "No", "文本", "数字"}));
    EXPECT_EQ(ShownByDoubleClick(QStringLiteral("")), QStringLiteral("文本"));
    EXPECT_EQ(ShownByDoubleClick(QStringLiteral("别的")), QStringLiteral("别的"));
    EXPECT_EQ(ShownByKey(QStringLiteral("Yes"), u'n'), QStringLiteral("数字"));
    EXPECT_EQ(ShownByKey(QStringLiteral("Yes"), u'C'), QStringLiteral("文本"));
    EXPECT_EQ(ShownByKey(QStringLiteral("Yes"), u' '), QStringLiteral("No"));
    EXPECT_EQ(ShownByKey(QStringLiteral("Yes"), u'x'), QStringLiteral("Yes"));
    EXPECT_EQ(TotalByKey(QString(), u'y'), QStringLiteral("合计"));
    EXPECT_EQ(TotalByKey(QStringLiteral("合计"), u'N'), QString());
    EXPECT_EQ(TotalByDoubleClick(QStringLiteral("合计")), QString());
    EXPECT_EQ(TotalByDoubleClick(QString()), QStringLiteral("合计"));

    // The order buttons' targets at the edges.
    EXPECT_EQ(OutputOrderTarget(1, 1), 1);
    EXPECT_EQ(OutputOrderTarget(2, 29), 29);
    EXPECT_EQ(OutputOrderTarget(0, 7), 1);
    EXPECT_EQ(OutputOrderTarget(3, 2), 29);

    // Last from column 2 of three: the third stands in column 2, column 29 holds the moved one.
    ClearDesignGrid(s, QStringLiteral("字段"));
    for (int c = 1; c <= 3; ++c)
        s.Output.SetText(OutField, c, QStringLiteral("F%1").arg(c));
    s.Output.ColWidths[2] = 2000;
    // Columns after the moved one shift left by one, and the moved column takes its width with it
    // to column 29.
    MoveOutputColumn(s, 2, OutputOrderTarget(3, 2));
    EXPECT_EQ(s.Output.Text(OutField, 1), QStringLiteral("F1"));
    EXPECT_EQ(s.Output.Text(OutField, 2), QStringLiteral("F3"));
    for (int c = 3; c <= 28; ++c)
        EXPECT_EQ(s.Output.Text(OutField, c), QString()) << c;
    EXPECT_EQ(s.Output.Text(OutField, 29), QStringLiteral("F2"));
    EXPECT_EQ(s.Output.ColWidths[29], 2000);
    // Moving back to column 1 shifts the others right, so F1 lands in column 2.
    MoveOutputColumn(s, 29, 1);
    EXPECT_EQ(s.Output.Text(OutField, 1), QStringLiteral("F2"));
    EXPECT_EQ(s.Output.Text(OutField, 2), QStringLiteral("F1"));

    // The marker goes into heading row 0; marking another column restores the previous column's
    // plain number.
    MarkOutputColumn(s.Output, 3);
    EXPECT_EQ(s.Output.Text(0, 3), QStringLiteral("←3→"));
    MarkOutputColumn(s.Output, 4);
    EXPECT_EQ(s.Output.Text(0, 3), QStringLiteral("3"));
}

TEST(ValueTexts, PerMode)
{
    struct Case {
        const char* mode;
        const char* first;
        const char* second;
        const char* written;
    };
    // 数字 drops trailing zeros and turns non-numbers into 0. Ranges join with " 至 ". 文本 is kept
    // verbatim, while 202, 135 and the ranges trim each part. An empty 文本范围 still gives " 至 ", and
    // 期间范围 drops the x of its second part.
    for (const Case& c : {Case{"数字", "12.50", "", "12.5"}, Case{"数字", "", "", "0"}, Case{"数字", "abc", "", "0"},
                          Case{"数字", "-3.000", "", "-3"}, Case{"数字范围", "5", "5", "5 至 5"},
                          Case{"文本", " a b ", "", " a b "}, Case{"202", " a b ", "", "a b"},
                          Case{"135", " 2007 ", "", "2007"}, Case{"文本范围", "", "", " 至 "},
                          Case{"文本范围", " a ", " b ", "a 至 b"}, Case{"时间范围", "00:00", "23:59", "00:00 至 23:59"},
                          Case{"日期时间", "2007-05-14 08:30", "", "2007-05-14 08:30"},
                          Case{"期间范围", "200705", "200706x", "200705 至 200706"}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.first);
        EXPECT_EQ(ValueModeText(QString::fromUtf8(c.mode), QString::fromUtf8(c.first), QString::fromUtf8(c.second)),
                  QString::fromUtf8(c.written));
    }
    // Without a separator both ends take the whole text; otherwise the split is at the first " 至 "
    // only.
    EXPECT_EQ(SplitRange(QStringLiteral("5")), (std::pair<QString, QString>{"5", "5"}));
    EXPECT_EQ(SplitRange(QStringLiteral("1 至 2 至 3")), (std::pair<QString, QString>{"1", "2 至 3"}));
    const QDate today(2026, 2, 3);
    // A date-time range starts from the given day's first minute to its last; a period range
    // repeats the given period.
    EXPECT_EQ(ValueModeStart(QStringLiteral("日期时间范围"), today, QString()),
              QStringLiteral("2026-02-03 00:00 至 2026-02-03 23:59"));
    EXPECT_EQ(ValueModeStart(QStringLiteral("期间范围"), today, QStringLiteral("202602")),
              QStringLiteral("202602 至 202602"));
    EXPECT_EQ(ValueModeStart(QStringLiteral("文本范围"), today, QString()), QStringLiteral(" 至 "));
    // 当前年度 is offered only for the field titled 年度.
    EXPECT_EQ(ValueModeEntries(QStringLiteral("数字"), QStringLiteral("年度")),
              (QStringList{"<全部>", "<空值>", "当前年度", "<指定>"}));
    EXPECT_EQ(ValueModeEntries(QStringLiteral("数字"), QStringLiteral("金额")), (QStringList{"<全部>", "<空值>", "<指定>"}));
}

class ValueLists : public ReportQueryTest {
protected:
    DesignState s = designState();
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        ASSERT_EQ(LoadTableFields(s, conn(), QStringLiteral("销货单")), QString());
        // Adds two fields in the same four-entry form, with type codes 3 and 135 and no
        // expression.
        s.TableFields << QStringLiteral("年度") << QStringLiteral("FYear") << QString() << QStringLiteral("3")
                      << QStringLiteral("时点") << QStringLiteral("FTime") << QString() << QStringLiteral("135");
    }
    ValueEditorChoice choose(const QString& field, const QString& op = QStringLiteral("="), int g = 0)
    {
        // Writes the field and operator into the open row of grid g and chooses the editor for it.
        // The bill type comes from 取单字类型 on the table name, or on 销货单 when the name is empty.
        const int row = s.CondRows[size_t(g)] + 1;
        s.Cond[size_t(g)].SetText(row, CondField, field);
        s.Cond[size_t(g)].SetText(row, CondOperator, op);
        return ChooseValueEditor(s, g, row, QueryTableList(s.TableName.isEmpty() ? QStringLiteral("销货单") : s.TableName,
                                                            QStringLiteral("取单字类型")));
    }
    QStringList list(const ValueEditorChoice& c)
    {
        QStringList values;
        QString error;
        EXPECT_TRUE(ReadValueList(conn(), c, values, error)) << error.toStdString();
        return values;
    }
};

TEST_F(ValueLists, EditorByTitleThenByTypeCode)
{
    struct Case {
        const char* field;
        const char* op;
        ValueEditorKind kind;
        const char* mode;
    };
    // Titles are matched first: 仓库, 期间, 制单人_, 积分 and 日期 pick their own editors. Other fields
    // follow their type code, so 金额 gets 数字 or 数字范围, 时点 with code 135 keeps "135", and an unknown
    // field gets mode "0".
    for (const Case& c : {Case{"", "=", ValueEditorKind::None, ""}, Case{"仓库", "=", ValueEditorKind::List, ""},
                          Case{"期间", "范围", ValueEditorKind::Period, "期间范围"},
                          Case{"制单人_", "=", ValueEditorKind::User, ""}, Case{"积分", "=", ValueEditorKind::YesNo, ""},
                          Case{"金额", "范围", ValueEditorKind::Example, "数字范围"},
                          Case{"金额", "=", ValueEditorKind::Example, "数字"},
                          Case{"日期", "范围", ValueEditorKind::DateTime, "日期时间范围"},
                          Case{"时点", "=", ValueEditorKind::Example, "135"}, Case{"时刻", "范围", ValueEditorKind::DateTime, "时间范围"},
                          Case{"单号", "LIKE", ValueEditorKind::Example, "文本"},
                          Case{"无此字段", "=", ValueEditorKind::Example, "0"},
                          Case{"年度", "=", ValueEditorKind::Example, "数字"}}) {
        SCOPED_TRACE(c.field);
        const ValueEditorChoice choice = choose(QString::fromUtf8(c.field), QString::fromUtf8(c.op));
        EXPECT_EQ(choice.Kind, c.kind);
        EXPECT_EQ(choice.Mode, QString::fromUtf8(c.mode));
    }
    EXPECT_TRUE(choose(QStringLiteral("年度")).Entries.contains(QStringLiteral("当前年度")));
    EXPECT_EQ(choose(QStringLiteral("积分")).Entries, (QStringList{"<全部>", "允许", "禁止"}));
}

TEST_F(ValueLists, SmallClassesFollowTheBigClassRowOfTheSameGrid)
{
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '食品'), ('02', 'O''Neil'), ('03', '饮料')"));
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('12', '面包', '食品'), "
                        "('11', '饼干', '食品'), ('21', '奇', 'O''Neil'), ('31', '果汁', '饮料')"));
    struct Case {
        const char* op;
        const char* value;
        QStringList listed;
    };
    // O'Neil's small class comes first in the unfiltered list, while the 食品 filter below yields 饼干
    // before 面包.
    const QStringList all = {"奇", "面包", "饼干", "果汁"};   // by big class, then small class
    // The value is trimmed and may hold a quote; LIKE takes * and ?, and 范围 takes "from 至 to".
    // <全部> and an operator such as ">" filter nothing.
    for (const Case& c : {Case{nullptr, "", all}, Case{"=", " 食品 ", {"饼干", "面包"}}, Case{"=", "O'Neil", {"奇"}},
                          Case{"<>", "食品", {"奇", "果汁"}}, Case{"LIKE", "饮*", {"果汁"}},
                          Case{"NOT LIKE", "?品", {"奇", "果汁"}}, Case{"范围", "饮料 至 饮料", {"果汁"}},
                          Case{"=", "<全部>", all}, Case{">", "食品", all}}) {
        SCOPED_TRACE(std::string(c.op ? c.op : "none") + " " + c.value);
        // A fresh state per case, so no 大类 row from an earlier case stays behind.
        s = designState();
        ASSERT_EQ(LoadTableFields(s, conn(), QStringLiteral("销货单")), QString());
        if (c.op) {
            s.Cond[0].SetText(1, CondField, QStringLiteral("大类"));
            s.Cond[0].SetText(1, CondOperator, QString::fromUtf8(c.op));
            s.Cond[0].SetText(1, CondValue, QString::fromUtf8(c.value));
            s.CondRows[0] = 1;
        }
        const ValueEditorChoice choice = choose(QStringLiteral("小类"));
        EXPECT_EQ(choice.Kind, ValueEditorKind::List);
        EXPECT_EQ(list(choice), c.listed);
        // a 大类 row of the other grid filters nothing
        EXPECT_EQ(list(choose(QStringLiteral("小类"), QStringLiteral("="), 1)), all);
    }

    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('03', '后仓'), ('00', '前台')"));
    // Besides the two rows inserted here, 总仓 with code 01 is expected; both lists come in code
    // order 00, 01, 03.
    EXPECT_EQ(list(choose(QStringLiteral("仓库"))), (QStringList{"前台", "总仓", "后仓"}));
    EXPECT_EQ(list(choose(QStringLiteral("仓码"))), (QStringList{"00", "01", "03"}));
    // 单字 lists the bill words of the table's bill type only
    const QStringList words = list(choose(QStringLiteral("单字")));
    EXPECT_FALSE(words.isEmpty());
    EXPECT_EQ(words, rows(QStringLiteral("SELECT FGroup FROM MMBillGroup WHERE FBillType = '销货单'")));
}

} // namespace
