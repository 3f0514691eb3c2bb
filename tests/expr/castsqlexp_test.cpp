// The report-formula translator: what it writes for each form, the messages of malformed
// formulas, and what the written SQL gives when the database runs it.
#include "common/testing.h"
#include "expr/castsqlexp.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

#include <gtest/gtest.h>

namespace {

// The outcome of one translation: the SQL text, the message (empty when the formula is accepted),
// and `rest`, the input as GetExp left it.
struct Translation {
    QString NewStr, ErrorStr, rest;
};

// Each call gets a new CastSqlExp with both strings emptied, which keeps one case's message out of
// the next. The formula is trimmed before reading.
Translation translate(const QString& formula)
{
    CastSqlExp cast;
    cast.NewStr.clear();
    cast.ErrorStr.clear();
    QString text = formula.trimmed();
    cast.GetExp(text);
    return {cast.NewStr, cast.ErrorStr, text};
}

TEST(CastSqlExpTable, EachFormulaGivesItsTranslationOrMessage)
{
    // Worked examples: ROUND([a],2,1) scales by 100, so -2.567 becomes -256.7, FIX cuts it toward
    // zero to -256, and dividing gives -2.56. ROUND([a],-1) divides by 10 and formats to a whole
    // number before multiplying back. "[a] + 1 AND [b]" is accepted with only "[a] + 1 " written,
    // since reading stops at AND.
    const struct {
        const char* formula;
        const char* newStr;   // compared only when there is no message
        const char* error;
    } cases[] = {
        // copied as written
        {"[FQty] * [FPrice]", "[FQty] * [FPrice]", ""},
        {"[a]*-1 + 2.50", "[a]*-1 + 2.50", ""},
        {"IIF([a]>0,[a],0)", "IIF([a]>0,[a],0)", ""},
        {"FORMAT([a],'0.00')", "FORMAT([a],'0.00')", ""},
        {"SUM([a])", "SUM([a])", ""},
        {"LEFT([a], 2) & RIGHT([a],1)", "LEFT([a], 2) & RIGHT([a],1)", ""},
        {"[a] >= 1", "[a] >= 1", ""},
        {"[a] <> 'x y'", "[a] <> 'x y'", ""},
        {"[a] + 1 AND [b]", "[a] + 1 ", ""},
        // the server's forms
        {"STR([FIamt],15,2)", "FORMAT([FIamt],'0.00')", ""},
        {"STR([a], 15)", "FORMAT([a],'0.')", ""},
        {"CONVERT(money,[a])", "VAL([a])", ""},
        {"CONVERT(money, [a])", "VAL( [a])", ""},
        {"SUBSTRING([a],2,3)", "MID([a],2,3)", ""},
        {"SUBSTRING([a],2)", "MID([a],2)", ""},
        {"ASCII([a])", "ASC([a])", ""},
        {"SUBSTRING(STR([a],10,1),1,3)", "MID(FORMAT([a],'0.0'),1,3)", ""},
        {"ROUND([a],2)", "VAL(FORMAT([a],'0.00'))", ""},
        {"ROUND([a]*2,0,1)", "FIX([a]*2)", ""},
        {"ROUND([a],2,1)", "(FIX(VAL(CSTR(([a])*100)))/100)", ""},
        {"ROUND([a],-1)", "(VAL(FORMAT(([a])/10,'0'))*10)", ""},
        {"ROUND(SUM([a]),2) + 1", "VAL(FORMAT(SUM([a]),'0.00')) + 1", ""},
        {"ROUND([a],[b])", "VAL(FORMAT([a],'0'))", ""},
        {"CASE WHEN [a]>0 THEN [a] ELSE 0 END", "IIF([a]>0 ,[a] ,0 )", ""},
        {"(CASE WHEN [a]>0 THEN 1 ELSE 2 END) * 3", "(IIF([a]>0 ,1 ,2 )) * 3", ""},
        // messages
        {"CONVERT(int,[a])", "", "CONVERT 不是转换成数字"},
        {"([a] + 1", "", "表达式需要‘)’"},
        {"([a] > 1 AND [b] > 1)", "", "表达式需要‘)’"},
        {"[a", "", "需要 ]"},
        {"LEFT([a])", "", "函数需要‘)’"},
        {"LEFT([a] 2)", "", "Left 参数不足需要 ，"},
        {"RIGHT([a] 2)", "", "Right 参数不足需要 ，"},
        {"SUBSTRING([a] 2)", "", "SUBSTRING 参数不足需要 ，"},
        {"CASE WHEN [a]>0 THEN 1 ELSE 2", "", "CASE 语句丢失END关键字"},
        {"CASE WHEN [a]>0 THEN 1 OTHER 2 END", "", "CASE 语句丢失ELSE关键字"},
        {"STR([a],15,-1)", "", "表达式错误！"},
        {"ROUND([a],99)", "", "表达式错误！"},
        {"\"abc\"", "", "函数需要‘)’"},
        {"", "", "表达式错误！"},
        {"[a] +", "", "表达式错误！"},
        {"SUM()", "", "函数需要‘)’"},
        {"SUM([a],)", "", "函数需要‘)’"},
    };
    // SCOPED_TRACE names the formula in any failure, because all rows share these checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const Translation t = translate(QString::fromUtf8(c.formula));
        EXPECT_EQ(t.ErrorStr, QString::fromUtf8(c.error));
        // `*c.error` is the message's first character, so an empty expected message is what turns
        // on the NewStr check.
        if (!*c.error) {
            EXPECT_EQ(t.NewStr, QString::fromUtf8(c.newStr));
        }
    }
}

// Five thousand opening parentheses must end in a message, not a crash. Then, with its strings
// cleared, the same object must still translate STR([a],15,2) as a fresh one would.
TEST(CastSqlExpReading, DeepNestingIsAMessageAndTheObjectKeepsWorking)
{
    CastSqlExp cast;
    QString text = QString(5000, u'(') + u'1';
    cast.GetExp(text);
    EXPECT_FALSE(cast.ErrorStr.isEmpty());
    cast.NewStr.clear();
    cast.ErrorStr.clear();
    text = QStringLiteral("STR([a],15,2)");
    cast.GetExp(text);
    EXPECT_EQ(cast.NewStr, QStringLiteral("FORMAT([a],'0.00')"));
    EXPECT_EQ(cast.ErrorStr, QString());
}

// The translations run on the database: each gives what the formula means on the server.
class CastSqlExpOnDatabase : public testing_support::TempDirTest {
protected:
    db::Connection conn;

    // T has a column for each name the formulas use: a and b as numbers and s as text. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(conn.Create(path(QStringLiteral("t.db"))));
        ASSERT_TRUE(conn.Execute(QStringLiteral("CREATE TABLE T (a DOUBLE, b DOUBLE, s TEXT(50))")));
    }

    // Returns the database's value for the translated formula, or the translator's message after
    // MESSAGE:, or the driver's error after ERROR:, so a failure shows which stage went wrong. The
    // translation becomes the column in SELECT ... AS v FROM T; [a] * [b] with a = 2.5 and b = 4
    // gives 10.
    QString run(const QString& formula, double a, double b, const QString& s)
    {
        const Translation t = translate(formula);
        if (!t.ErrorStr.isEmpty())
            return QStringLiteral("MESSAGE: ") + t.ErrorStr;
        // T is emptied and refilled on each call, so it holds one row and the SELECT yields one
        // value from this case's inputs.
        EXPECT_TRUE(conn.Execute(QStringLiteral("DELETE FROM T")));
        // Binding keeps text such as 12.5元 out of the SQL itself.
        EXPECT_TRUE(conn.Execute(QStringLiteral("INSERT INTO T (a, b, s) VALUES (?, ?, ?)"), db::Params{a, b, s}));
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT ") + t.NewStr + QStringLiteral(" AS v FROM T"), conn))
            return QStringLiteral("ERROR: ") + rs.LastError().Description;
        // Null is returned as the word Null so it can be told apart from an empty string.
        const vb::Variant v = rs.Fields(0).Value();
        return v.isNull() ? QStringLiteral("Null") : vb::CStr(v);
    }
};

TEST_F(CastSqlExpOnDatabase, TranslatedFormulasGiveTheServersResults)
{
    // ROUND([a],-1) with 125 traces as 12.5, formatted to 13, times 10 = 130. ROUND([a]*2,0,1)
    // with -2.567 is FIX(-5.134) = -5.
    const struct {
        const char* formula;
        double a, b;
        const char* s;
        const char* expected;
    } cases[] = {
        {"[a] * [b]", 2.5, 4, "", "10"},
        {"STR([a],15,2)", 2.567, 0, "", "2.57"},
        {"STR([a], 15)", 2.567, 0, "", "3."},
        {"SUBSTRING([s],2,3)", 0, 0, "abcdef", "bcd"},
        {"SUBSTRING([s],3)", 0, 0, "abcdef", "cdef"},
        {"CONVERT(money,[s]) + 1", 0, 0, "12.5元", "13.5"},
        {"ASCII([s])", 0, 0, "A", "65"},
        {"LEFT([s],2) & RIGHT([s],1)", 0, 0, "abcdef", "abf"},
        {"LEN([s])", 0, 0, "abcdef", "6"},
        // rounding to n decimals, half away from zero
        {"ROUND([a],2)", 2.567, 0, "", "2.57"},
        {"ROUND([a],2)", 2.675, 0, "", "2.68"},
        {"ROUND([a],2)", -2.565, 0, "", "-2.57"},
        {"ROUND([a],2)", 2.5, 0, "", "2.5"},
        {"ROUND([a],0)", 2.5, 0, "", "3"},
        {"ROUND([a],0)", -0.5, 0, "", "-1"},
        {"ROUND([a],-1)", 125, 0, "", "130"},
        {"ROUND([a] * [b], 1) + 1", 0.25, 3, "", "1.8"},
        // cutting toward zero at n decimals
        {"ROUND([a],2,1)", 2.567, 0, "", "2.56"},
        {"ROUND([a],2,1)", -2.567, 0, "", "-2.56"},
        {"ROUND([a],2,1)", 2.3, 0, "", "2.3"},
        {"ROUND([a],-1,1)", 129, 0, "", "120"},
        {"ROUND([a]*2,0,1)", 2.567, 0, "", "5"},
        {"ROUND([a]*2,0,1)", -2.567, 0, "", "-5"},
        // conditions
        {"CASE WHEN [a]>0 THEN [a] ELSE 0 END", -3, 0, "", "0"},
        {"CASE WHEN [a]>0 THEN [a] ELSE 0 END", 4, 0, "", "4"},
        {"(CASE WHEN [a]>0 THEN 'p' ELSE 'n' END) & [s]", 1, 0, "x", "px"},
        {"IIF([a]>0,[a],0)", -1, 0, "", "0"},
    };
    for (const auto& c : cases) {
        // The trace adds a, since several rows share a formula and differ only in their values.
        SCOPED_TRACE(std::string(c.formula) + " a=" + std::to_string(c.a));
        EXPECT_EQ(run(QString::fromUtf8(c.formula), c.a, c.b, QString::fromUtf8(c.s)), QString::fromUtf8(c.expected));
    }
}

} // namespace
