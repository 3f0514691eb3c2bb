// The expression evaluator: values with their type words, the partial order of the operators,
// the functions, the syntax messages and the run-time errors that end an evaluation.
#include "expr/compstr.h"
#include "platform/vbrt/vbrt.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The owner's variables: name → (type word, value text). Other names go unanswered.
const QMap<QString, std::pair<QString, QString>>& variables()
{
    // The table is built once and shared by every Evaluator. a and b are 5 and 0 so comparisons
    // split both ways, and 会员价 shows that a non-ASCII name is looked up as written.
    static const QMap<QString, std::pair<QString, QString>> vars = {
        {QStringLiteral("a"), {QStringLiteral("number"), QStringLiteral("5")}},
        {QStringLiteral("b"), {QStringLiteral("number"), QStringLiteral("0")}},
        {QStringLiteral("s"), {QStringLiteral("string"), QStringLiteral("abc")}},
        {QStringLiteral("t"), {QStringLiteral("boolean"), QStringLiteral("TRUE")}},
        {QStringLiteral("price"), {QStringLiteral("number"), QStringLiteral("12.50")}},
        {QStringLiteral("会员价"), {QStringLiteral("number"), QStringLiteral("8")}},
    };
    return vars;
}

// A CompStr whose variable handler answers from variables() and records each name it is asked for.
struct Evaluator {
    CompStr comp;
    QStringList asked;   // every variable name asked for, in order

    Evaluator()
    {
        // The handler gets the bracketed name in `no`, then writes the type word there and the
        // value text into `ret`. For an unknown name it returns with both untouched, which the
        // table shows as [x] evaluating to an empty value whose type word is x.
        comp.SetGetGrid([this](QString& no, QString& ret) {
            // The name is recorded before the lookup, so unknown names such as zz also appear in
            // asked.
            asked << no;
            const auto it = variables().constFind(no);
            if (it == variables().constEnd())
                return;
            no = it->first;
            ret = it->second;
        });
    }

    // GetExp takes the text by reference and consumes it, so a copy is passed and the caller's
    // string stays as it was.
    QString eval(const QString& formula)
    {
        QString text = formula;
        return comp.GetExp(text);
    }
};

// One table row: the formula, the text GetExp returns, and CurType afterwards.
struct Case {
    const char* formula;
    const char* value;
    const char* type;
    const char* error;   // ErrorStr afterwards
};

// "" in `type` means: the type word before the evaluation (a fresh object has none).
const Case kCases[] = {
    // reading values
    {"", "", "", "常量不存在！"},
    {"1.50", "1.50", "number", ""},
    {"1.50 + 0", "1.5", "number", ""},
    {"0.1 + 0.2", "0.3", "number", ""},
    {"1.2.3 + 0", "1.2", "number", ""},
    {"1 / 3", "0.333333333333333", "number", ""},
    {"100000 * 100000 * 100000", "1E+15", "number", ""},
    {"1E+15 + 1", "1E+15", "number", ""},
    {"2.5e-1 * 4", "1", "number", ""},
    {"1E5", "1E5", "number", ""},
    {"1E5 - 1", "99999", "number", ""},
    {"1E 5", "1", "number", ""},
    {"'abc'", "abc", "string", ""},
    {"\"abc'", "abc", "string", ""},
    {"'abc", "abc", "string", ""},
    {"-[x]", "-", "number", ""},
    {"5 - -3", "8", "number", ""},
    {"1 + 2 x", "3", "number", ""},
    {"TRUE", "True", "boolean", ""},
    {"false", "False", "boolean", ""},
    {"NULL", "NULL", "null", ""},
    {"TRUE+1", "", "", "常量不存在！"},
    {"[price] * 2", "25", "number", ""},
    {"[会员价] + 1", "9", "number", ""},
    // order of the operators
    {"1 + 2 * 3", "7", "number", ""},
    {"2 * 3 + 1", "7", "number", ""},
    {"(1 + 2) * 3", "9", "number", ""},
    {"10 - 4 / 2", "8", "number", ""},
    {"2 - 3 - 4", "-5", "number", ""},
    {"8 / 2 / 2", "2", "number", ""},
    {"2 + 3 * 4 - 1", "13", "number", ""},
    {"7 / 2", "3.5", "number", ""},
    {"5 / 0", "0", "number", ""},
    {"5 / 'x'", "0", "number", ""},
    {"[a] > 1 + 2", "True2", "string", ""},
    {"[a] + 1 > 2", "True", "boolean", ""},
    {"[a] > 1 AND [b] > 1", "False", "boolean", ""},
    {"[a] > 1 AND [a] < 9", "True", "boolean", ""},
    {"[a] = 5 OR [b] = 2 AND [a] = 3", "True", "boolean", ""},
    {"[b] = 1 OR [b] = 0 AND [a] = 5", "False", "boolean", ""},
    {"TRUE or FALSE", "True", "boolean", ""},
    {"1AND 1", "False", "boolean", ""},
    // comparisons and types
    {"[x] + 1", "1", "string", ""},
    {"[x] * 1", "0", "number", ""},
    {"[x] = [x]", "False", "boolean", ""},
    {"[x] <> [x]", "False", "boolean", ""},
    {"[x]", "", "x", ""},
    {"'abc' = 'ABC'", "False", "boolean", ""},
    {"'abc' = [s]", "True", "boolean", ""},
    {"'abc' > 'abd'", "False", "boolean", ""},
    {"'10' + 1", "101", "string", ""},
    {"'a' & 1", "a1", "string", ""},
    {"1 = '1'", "False", "boolean", ""},
    {"1 <> '1'", "True", "boolean", ""},
    {"1.0 = 1", "True", "boolean", ""},
    {"TRUE AND FALSE", "False", "boolean", ""},
    {"TRUE AND 1", "False", "boolean", ""},
    {"[t] = TRUE", "False", "boolean", ""},
    {"[t] AND TRUE", "True", "boolean", ""},
    {"NULL = NULL", "True", "boolean", ""},
    {"NULL <> NULL", "False", "boolean", ""},
    {"NULL + 1", "NULL1", "string", ""},
    // functions
    {"IIF([a] > 0, 10, 20) + 1", "101", "string", ""},
    {"IIF([b] > 0, 10, 20) + 1", "201", "string", ""},
    {"VAL(IIF([a] > 0, 10, 20)) + 1", "11", "number", ""},
    {"IIF(1, 2, 3)", "3", "string", ""},
    {"IIF([t], 'y', 'n')", "y", "string", ""},
    {"ISNULL(NULL)", "True", "boolean", ""},
    {"ISNULL('')", "False", "boolean", ""},
    {"LEFT('abc', 2)", "ab", "string", ""},
    {"RIGHT('abc', 2)", "bc", "string", ""},
    {"LEFT('abc', 2.5)", "ab", "string", ""},
    {"LEFT('abcd', 3.5)", "abcd", "string", ""},
    {"MID('abcdef', 2, 3)", "bcd", "string", ""},
    {"MID('abcdef', 3)", "cdef", "string", ""},
    {"INSTR(1, 'abcabc', 'bc')", "2", "number", ""},
    {"INSTR(3, 'abcabc', 'bc')", "5", "number", ""},
    {"INSTR(1, 'abc', 'B')", "0", "number", ""},
    {"INSTRREV('abcabc', 'bc', -1)", "5", "number", ""},
    {"INSTRREV('abcabc', 'bc', 4)", "2", "number", ""},
    {"LEN('abc')", "3", "number", ""},
    {"LEN('中文')", "2", "number", ""},
    {"TRIM(' a ')", "a", "string", ""},
    {"INT(2.7)", "2", "number", ""},
    {"INT(-2.5)", "-3", "number", ""},
    {"INT('1,234.5')", "1234", "number", ""},
    {"VAL('12abc')", "12abc", "number", ""},
    {"VAL('12abc') + 1", "13", "number", ""},
    {"STR(1 + 1) + 1", "21", "string", ""},
    {"CSTR(5)", "5", "string", ""},
    {"ASC('A')", "65", "number", ""},
    {"ASC('中')", "-10544", "number", ""},
    {"CHR(65)", "A", "string", ""},
    {"FORMAT(3.14159, '0.00')", "3.14", "string", ""},
    {"FORMAT([price], '0.0')", "12.5", "string", ""},
    {"FORMAT('2024-01-05', 'yyyy年mm月dd日')", "2024年01月05日", "string", ""},
    {"FORMAT(2.5, '0', 2)", "3", "string", ""},
    {"lcase('x')", "", "", "需要 )"},
    {"DATE()", "2026-03-08", "string", ""},
    // syntax messages
    {"(1 + 2", "3", "number", "需要 )"},
    {"[a", "5", "number", "需要 ]"},
    {"DATE(1)", "2026-03-08", "string", "需要 )"},
    {"FOO()", "", "", ""},
    {"FOO(1)", "", "", "需要 )"},
    {"LEFT ('abc', 1)", "", "", "常量不存在！"},
    {"LEFT('abc' 2)", "", "string", "Left 参数不足需要 ，"},
    {"RIGHT('abc' 2)", "", "string", "Right 参数不足需要 ，"},
    {"MID('abc' 2)", "bc", "string", "Mid 参数不足需要 ，"},
    {"FORMAT(5 0)", "5", "string", "Format 参数不足需要 ，"},
    {"IIF(TRUE 1, 2)", "1", "string", "IIF 参数不足需要 ，"},
    {"INSTR(1 'abc', 'b')", "", "number", "需要 )"},
    {"1 +", "1", "number", "常量不存在！"},
};

// Each row is checked on a fresh Evaluator, since CurType and ErrorStr carry over between calls on
// one object. In [a] > 1 + 2 the comparison comes first, giving True, and + then joins 2 as text
// into True2. IIF([a] > 0, 10, 20) + 1 gives 101 because IIF's result has the type word string,
// while wrapping it in VAL gives 11.
TEST(CompStrTable, EachFormulaGivesItsValueTypeWordAndMessage)
{
    // Fixes the time the runtime reports, so the DATE() rows have one answer.
    vb::ScopedClock clock(vb::MakeDateTime(QDate(2026, 3, 8), QTime(10, 30)));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formula);
        Evaluator e;
        EXPECT_EQ(e.eval(QString::fromUtf8(c.formula)), QString::fromUtf8(c.value));
        EXPECT_EQ(e.comp.CurType(), QString::fromUtf8(c.type));
        EXPECT_EQ(e.comp.ErrorStr, QString::fromUtf8(c.error));
    }
}

// Errors in a function's arguments end the evaluation with a typed error and leave ErrorStr
// alone.
TEST(CompStrErrors, FunctionArgumentErrorsReachTheCaller)
{
    // Each formula fails inside a function's arguments, and each row gives the Number expected on
    // the thrown CompStrError.
    const struct {
        const char* formula;
        int number;
    } cases[] = {
        {"ASC('')", 5},
        {"CHR(70000)", 5},
        {"LEFT('abc', -1)", 5},
        {"RIGHT('abc', -1)", 5},
        {"MID('abc', 0)", 5},
        {"MID('abc', 1, -1)", 5},
        {"INSTR(0, 'a', 'a')", 5},
        {"INSTRREV('a', 'a', 0)", 5},
        {"INSTRREV('a', 'a', -2)", 5},
        {"INT('abc')", 13},
        {"INT('')", 13},
        {"INT([x])", 13},
        {"FORMAT(1, '0', 8)", 5},
        {"FORMAT(1, '0', 1.5)", 5},
        {"FORMAT(1, '0', 'x')", 5},
        {"1 + LEFT('abc', -1) + [a]", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Evaluator e;
        // Preset so the check afterwards proves the thrown error wrote no message.
        e.comp.ErrorStr = QStringLiteral("earlier");
        try {
            e.eval(QString::fromUtf8(c.formula));
            // Reaching this line means GetExp returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const CompStrError& err) {
            EXPECT_EQ(err.Number, c.number);
            EXPECT_FALSE(err.Description.isEmpty());
        }
        EXPECT_EQ(e.comp.ErrorStr, QStringLiteral("earlier"));
        // Only the last row has [a] after the failing call, so a request for a there would mean
        // the reading went on past the throw.
        EXPECT_FALSE(e.asked.contains(QStringLiteral("a"))) << "evaluation went on after the error";
    }
}

// A missing comma in MID lets the character taken in its place stand as the start; a start that
// reads as 0 then ends the evaluation, after the syntax message.
TEST(CompStrErrors, MidWithoutItsCommaEndsInAnErrorWhenTheStartReadsAsZero)
{
    Evaluator e;
    EXPECT_THROW(e.eval(QStringLiteral("MID('abc' 'x')")), CompStrError);
    EXPECT_EQ(e.comp.ErrorStr, QStringLiteral("Mid 参数不足需要 ，"));
}

// Overflow and nesting depth must surface as CompStrError rather than a crash, starting with a
// 401-digit integer.
TEST(CompStrErrors, NumbersBeyondADoubleAndDeepNestingAreErrorsNotCrashes)
{
    Evaluator e;
    QString huge = QStringLiteral("1") + QString(400, u'0') + QStringLiteral(" + 1");
    EXPECT_THROW(e.eval(huge), CompStrError);
    // 1.8E308 is just past the largest double, about 1.797E308, and -1E309 overflows on the
    // negative side; each literal must give Number 6.
    for (const char* literal : {"1E309", "1E309 + 1", "-1E309", "1 + 1E309", "1.8E308", "1" "00000000000000000000"
                                "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                "00000000000000000000000000000000000000000000000000000000000000000000000000000"}) {
        SCOPED_TRACE(literal);
        try {
            e.eval(QString::fromUtf8(literal));
            ADD_FAILURE() << "no error";
        } catch (const CompStrError& err) {
            EXPECT_EQ(err.Number, 6);
        }
    }
    const QString big = QStringLiteral("1") + QString(300, u'0');
    // 10^300 fits in a double, but 10^300 × 10^300 = 10^600 does not, so the multiplication itself
    // must overflow.
    EXPECT_THROW(e.eval(big + QStringLiteral(" * ") + big), CompStrError);
    // Five thousand levels of parentheses, and then of LEN(, must end in an error rather than a
    // crash.
    EXPECT_THROW(e.eval(QString(5000, u'(') + u'1'), CompStrError);
    EXPECT_THROW(e.eval(QStringLiteral("LEN(").repeated(5000) + u'1'), CompStrError);
    // The object stays usable.
    EXPECT_EQ(e.eval(QStringLiteral("((1 + 2))")), QStringLiteral("3"));
    // After the failures the same object still evaluates 150 levels, so whatever depth ends an
    // evaluation lies between 150 and 5000.
    EXPECT_EQ(e.eval(QString(150, u'(') + u'1' + QString(150, u')')), QStringLiteral("1"));
}

// Both IIF branches are asked for although only [s] is used, a repeated name is asked again, and
// the empty [] asks nothing. The result abc58 is abc from the IIF, then 5, nothing and 8, joined
// by &.
TEST(CompStrVariables, EveryOccurrenceIsAskedInReadingOrderBothIifBranchesIncluded)
{
    Evaluator e;
    EXPECT_EQ(e.eval(QStringLiteral("IIF([a] > 1, [s], [zz]) & [a] & [] & [会员价]")), QStringLiteral("abc58"));
    EXPECT_EQ(e.asked, QStringList({"a", "s", "zz", "a", "会员价"}));
}

// With no handler set, a variable gets no value: [qty] * 2 gives 0, and [qty] alone leaves qty as
// the type word.
TEST(CompStrVariables, WithoutAHandlerVariablesAreUnansweredAndTakeTheirNameAsTypeWord)
{
    CompStr comp;
    QString text = QStringLiteral("[qty] * 2");
    EXPECT_EQ(comp.GetExp(text), QStringLiteral("0"));
    text = QStringLiteral("[qty]");
    comp.GetExp(text);
    EXPECT_EQ(comp.CurType(), QStringLiteral("qty"));
}

// GetExp removes what it read from the text. "1 + 2 x y" leaves "x y", and a full read leaves it
// empty. A throw inside LEFT leaves ") + 1", with LEFT's closing parenthesis not yet read.
TEST(CompStrReading, TheTextIsConsumedUpToWhereTheExpressionEnds)
{
    Evaluator e;
    QString text = QStringLiteral("1 + 2 x y");
    EXPECT_EQ(e.comp.GetExp(text), QStringLiteral("3"));
    EXPECT_EQ(text, QStringLiteral("x y"));
    text = QStringLiteral("[a] * 2");
    EXPECT_EQ(e.comp.GetExp(text), QStringLiteral("10"));
    EXPECT_EQ(text, QString());
    // An error leaves the text where the reading stopped too.
    text = QStringLiteral("LEFT('abc', -1) + 1");
    EXPECT_THROW(e.comp.GetExp(text), CompStrError);
    EXPECT_EQ(text, QStringLiteral(") + 1"));
}

// "(1 + [a" sets 需要 ] and then 需要 ), the later message overwriting the earlier. A clean evaluation
// does not clear it, so ErrorStr is emptied only by the caller's clear.
TEST(CompStrReading, ErrorStrKeepsTheLastMessageUntilTheCallerClearsIt)
{
    Evaluator e;
    e.eval(QStringLiteral("(1 + [a"));   // "需要 ]" first, then "需要 )"
    EXPECT_EQ(e.comp.ErrorStr, QStringLiteral("需要 )"));
    e.eval(QStringLiteral("1 + 1"));
    EXPECT_EQ(e.comp.ErrorStr, QStringLiteral("需要 )"));
    e.comp.ErrorStr.clear();
    EXPECT_EQ(e.eval(QStringLiteral("1 + 1")), QStringLiteral("2"));
    EXPECT_TRUE(e.comp.ErrorStr.isEmpty());
}

} // namespace
