/*
 * Turns a stored report definition into one Access-dialect SELECT with bound values, then runs it
 * into the window's TEMP rows table. Builder::run reads the print and definition rows and checks
 * the table code against the designer's list. It then loads that table's catalogue; outputs()
 * fills the select list, GROUP BY, HAVING, ORDER BY and the column list, and conditions() builds
 * the WHERE text from the basic and general sets. RunReportQuery translates the statement to
 * SQLite and prepares it alone. Only then does it rebuild the rows table from it, under an
 * authorizer that admits reads and writes to that table and the schema tables.
 */
#include "reports/reportquery.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "expr/castsqlexp.h"
#include "platform/db/accesssql.h"
#include "platform/vbrt/vbrt.h"
#include "reports/reportstore.h"
#include "schema/reporttables.h"

#include <sqlite3.h>

#include <QStringList>
#include <optional>

namespace reports {

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Message heads for failures; the translator's message or the offending rule follows after a CrLf.
const QString ExpressionError = QStringLiteral("字段输出表达式错误：");
const QString UnknownCondition = QStringLiteral("查询方案中有不能识别的条件：");

// The classes of the catalogue's type codes.
enum class FieldClass { None, YesNo, Number, Text, Date, Time, DateTime };

// Maps catalogue Field_Type codes to the comparison forms comparison() can build; an unlisted code
// is None, and conditions() drops a row on such a field.
FieldClass classOf(qint32 type)
{
    switch (type) {
    case 11: return FieldClass::YesNo;
    case 2: case 3: case 4: case 5: case 6: case 17: case 20: case 131: return FieldClass::Number;
    case 129: case 130: case 200: case 201: case 202: case 203: return FieldClass::Text;
    case 7: case 133: return FieldClass::Date;
    case 134: return FieldClass::Time;
    case 141: case 135: return FieldClass::DateTime;
    default: return FieldClass::None;
    }
}

// Yes/no fields with these shown names are compared against the text ★ (for 允许) or an empty text,
// not against true or false.
bool isCardFlag(const QString& name)
{
    static const QStringList flags = {QStringLiteral("储值"), QStringLiteral("积分"), QStringLiteral("折扣"),
                                      QStringLiteral("计次"), QStringLiteral("消费储值")};
    return flags.contains(name);
}

// The number a text begins with, 0 when none.
double leadingNumber(const QString& text)
{
    // Any exception vb::Val throws on the text yields 0 instead.
    try {
        return vb::Val(text);
    } catch (...) {
        return 0;
    }
}

// Number conditions bind their value as a double taken from the text's leading number.
vb::Variant numberValue(const QString& text)
{
    return vb::Variant(leadingNumber(text));
}

// An amount computed in SQL (a sum, a field's expression) taken to the four decimals amounts are
// kept to, so that amounts that cancel compare and show as 0 and not as a binary residue.
QString exactMoney(const QString& item)
{
    // Example: SUM([X]) becomes CCur(SUM([X])).
    return QStringLiteral("CCur(") + item + u')';
}

// Translates an expression of a report column or catalogue field; the whole text must be one
// expression. "" on success with `sql` set, else the translator's message.
QString translate(CastSqlExp& translator, const QString& expression, QString& sql)
{
    // Clears the translator's output and error so nothing from a previous expression carries over;
    // GetExp consumes from `rest`, and anything left after it counts as an error.
    translator.ErrorStr.clear();
    translator.NewStr.clear();
    QString rest = expression;
    translator.GetExp(rest);
    if (!translator.ErrorStr.isEmpty())
        return translator.ErrorStr;
    if (!rest.trimmed().isEmpty())
        return QStringLiteral("表达式错误！");
    sql = translator.NewStr;
    return QString();
}

// The first and last stored moments a date, time or date-and-time value covers.
struct Span {
    QString First;
    QString Last;
};

Span spanOf(const QString& value, FieldClass cls)
{
    // Example for a day D: a date gives D 00:00:00 to D 23:59:59, D 9:05 gives D 09:05:00 to D
    // 09:05:59, and D 9:05:30 gives that one second.
    const QString v = value.trimmed();
    // Time fields compare only HH:mm, because the field side is cut with MID, so a time value is a
    // single text and not a range.
    if (cls == FieldClass::Time) {
        const QTime t = QTime::fromString(v.left(5), QStringLiteral("H:mm"));
        const QString text = t.isValid() ? t.toString(QStringLiteral("HH:mm")) : v;
        return Span{text, text};
    }
    const QString datePart = v.section(u' ', 0, 0);
    const QString timePart = v.section(u' ', 1).trimmed();
    const QDate d = QDate::fromString(datePart, QStringLiteral("yyyy-M-d"));
    // Text that is not a day in yyyy-M-d form is compared as it stands.
    if (!d.isValid())
        return Span{v, v};
    const QString day = d.toString(QStringLiteral("yyyy-MM-dd"));
    if (cls == FieldClass::Date || timePart.isEmpty())
        return Span{day + QStringLiteral(" 00:00:00"), day + QStringLiteral(" 23:59:59")};
    // 24:00 is taken as the day's last second.
    if (timePart == QStringLiteral("24:00"))
        return Span{day + QStringLiteral(" 23:59:59"), day + QStringLiteral(" 23:59:59")};
    const QTime withSeconds = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
    if (withSeconds.isValid()) {
        const QString at = day + u' ' + withSeconds.toString(QStringLiteral("HH:mm:ss"));
        return Span{at, at};
    }
    const QTime t = QTime::fromString(timePart, QStringLiteral("H:mm"));
    if (!t.isValid())
        return Span{v, v};
    const QString minute = day + u' ' + t.toString(QStringLiteral("HH:mm"));
    return Span{minute + QStringLiteral(":00"), minute + QStringLiteral(":59")};
}

// The operators a condition row may name; 范围 is a range written as "low 至 high".
bool isOperator(const QString& op)
{
    static const QStringList ops = {QStringLiteral("NOT LIKE"), QStringLiteral("LIKE"), QStringLiteral("="),
                                    QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                                    QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral("范围")};
    return ops.contains(op);
}

// Builds one ReportQuery. Its select, group, having and order lists and its bound values only
// grow, so each Builder serves a single run().
class Builder {
public:
    Builder(db::Connection& conn, const ReportQueryInputs& inputs) : conn_(conn), in_(inputs), store_(conn) {}

    ReportQuery run();
    // Whether the group criterion `rule` of a column can be turned into a condition over the
    // fields of `catalogue`.
    bool acceptsCriterion(const std::vector<CatalogueField>& catalogue, const QString& rule)
    {
        // Checks a rule against the given catalogue, using the placeholder item x; any values it
        // binds go away with the builder.
        catalogue_ = catalogue;
        QString criterion;
        return groupCriterion(rule, QStringLiteral("x"), criterion);
    }

private:
    // Keeps the message in the result's StepMessage and returns false, so a failing step can
    // simply return fail(...).
    bool fail(const QString& message)
    {
        q_.StepMessage = message;
        return false;
    }
    const CatalogueField* field(const QString& name) const
    {
        // Looks a field up by its shown name HZ_XX; the first match in catalogue order wins.
        for (const CatalogueField& f : catalogue_)
            if (f.HZ_XX == name)
                return &f;
        return nullptr;
    }
    QString setting(const QString& name) const
    {
        // A setting that reads as null gives an empty text.
        const vb::Variant v = GetAisSet(name);
        return v.isNull() ? QString() : v.toString();
    }
    bool outputs();
    bool conditions(ConditionSet set, QString& text);
    bool comparison(const OutiniRow& row, const CatalogueField& f, QString& text);
    bool groupCriterion(const QString& rule, const QString& rawItem, QString& criterion);
    // A valid Today in the inputs replaces the system date for 今天, 昨天 and DATE().
    QDate today() const { return in_.Today.isValid() ? in_.Today : QDate::currentDate(); }

    db::Connection& conn_;
    const ReportQueryInputs& in_;
    ReportDefinitionStore store_;
    CastSqlExp translator_;
    ReportQuery q_;
    std::vector<CatalogueField> catalogue_;
    QStringList select_, group_, having_, order_;
    db::Params whereValues_, havingValues_;
    bool periodNamed_ = false;
};

bool Builder::outputs()
{
    // Produces one select item and one ReportColumn per output row, in stored order; a row naming
    // a field the catalogue lacks is skipped and takes no number.
    std::vector<OutiniRow> rows;
    if (!store_.ReadNode(in_.RunId, QStringLiteral("输出"), rows))
        return fail(store_.LastError());
    // FORMAT-CURRENCY defaults to T, so money fields are formatted unless the setting says
    // otherwise.
    const bool formatMoney = GetLineValue(q_.Settings, QStringLiteral("FORMAT-CURRENCY"), QStringLiteral("T"))
                             == QStringLiteral("T");
    int n = 0;
    for (const OutiniRow& row : rows) {
        // `n` counts only rows that produce a column, so aliases such as Sum3 and the ORDER BY
        // positions follow select order.
        const QString number = QString::number(n);
        const QString word = row.Symbol;
        const QString trimmedWord = word.trimmed();
        QString item, alias;
        bool needsAlias = false;
        qint32 fieldType = 0;
        qint32 showLen = 10;
        QString rawItem;
        // Wraps the item in the aggregate named by the word and names it by the word and number;
        // e.g. 求和 on column 3 gives SUM(item) AS Sum3. Any other word only parenthesises an item
        // that already needs an alias.
        auto aggregate = [&](const QString& w) {
            static const QList<std::pair<QString, QString>> words = {
                {QStringLiteral("计数"), QStringLiteral("COUNT|Cnt")}, {QStringLiteral("求和"), QStringLiteral("SUM|Sum")},
                {QStringLiteral("平均数"), QStringLiteral("AVG|Avg")}, {QStringLiteral("最小值"), QStringLiteral("MIN|Min")},
                {QStringLiteral("最大值"), QStringLiteral("MAX|Max")}};
            for (const auto& [name, forms] : words) {
                if (w == name) {
                    item = forms.section(u'|', 0, 0) + u'(' + item + u')';
                    alias = forms.section(u'|', 1, 1) + number;
                    needsAlias = true;
                    return;
                }
            }
            if (needsAlias)
                item = u'(' + item + u')';
        };
        if (row.HZField_Name.startsWith(QStringLiteral("Exp:"))) {
            QString expression = row.HZField_Name.mid(4);
            // A quoted constant becomes an SQL text literal, with its inner text passed through
            // SqlQuote.
            if (expression.size() >= 2 && expression.startsWith(u'\'') && expression.endsWith(u'\'')) {
                item = u'\'' + SqlQuote(expression.mid(1, expression.size() - 2)) + u'\'';
            } else {
                qsizetype pos = 0;
                QStringList names;
                // Collects each [name] in the expression and swaps those that match a catalogue
                // field's shown name for its stored field name; unknown names stay as written.
                while (pos < expression.size() - 1) {
                    const qsizetype open = expression.indexOf(u'[', pos);
                    if (open < 0)
                        break;
                    const qsizetype close = expression.indexOf(u']', open + 1);
                    if (close < 0)
                        break;
                    names << expression.mid(open + 1, close - open - 1);
                    pos = close + 1;
                }
                for (const QString& name : names)
                    if (const CatalogueField* f = field(name))
                        expression.replace(u'[' + name + u']', u'[' + f->Field_Name + u']');
                const QString error = translate(translator_, expression, item);
                if (!error.isEmpty())
                    return fail(ExpressionError + CrLf + error);
            }
            alias = QStringLiteral("Exp") + number;
            needsAlias = true;
            // An expression column is a number (6) when its Logic reads 数字, otherwise text (202);
            // 计数 below makes it 3.
            const bool isNumber = row.Logic.trimmed() == QStringLiteral("数字");
            fieldType = isNumber ? 6 : 202;
            // A GROUP expression is grouped as it stands, with no aggregate applied.
            if (trimmedWord == QStringLiteral("GROUP"))
                group_ << item;
            else
                aggregate(trimmedWord);
            // a summed expression is taken to four decimals too: it is most often reckoned over amounts
            if (trimmedWord == QStringLiteral("求和"))
                item = exactMoney(item);
            if (trimmedWord == QStringLiteral("计数"))
                fieldType = 3;
            rawItem = item;
        } else {
            const CatalogueField* f = field(row.HZField_Name);
            if (!f)
                continue;
            alias = f->Field_Name;
            // A catalogue field starts as its bracketed stored name and keeps that name as its
            // alias; a field with an Expression is translated first and then needs the alias.
            item = u'[' + f->Field_Name + u']';
            showLen = f->Field_showLen;
            if (!f->Expression.trimmed().isEmpty()) {
                const QString error = translate(translator_, f->Expression, item);
                if (!error.isEmpty())
                    return fail(ExpressionError + CrLf + error);
                needsAlias = true;
            }
            aggregate(word);
            // Only a money field (type 6) that is summed is taken to four decimals here.
            if (f->Field_Type == 6 && word == QStringLiteral("求和"))
                item = exactMoney(item);
            rawItem = item;
            static const QList<qint32> numeric = {2, 3, 4, 5, 6, 131, 20, 17};
            // Aggregates keep a numeric field's type and give 6 for any other type; 计数 always
            // gives 3.
            if (word == QStringLiteral("计数"))
                fieldType = 3;
            else if (word == QStringLiteral("求和") || word == QStringLiteral("平均数") || word == QStringLiteral("最小值")
                     || word == QStringLiteral("最大值"))
                fieldType = numeric.contains(f->Field_Type) ? f->Field_Type : 6;
            else
                fieldType = f->Field_Type;
            // Example: a field name with Inprc whose shown name has 成本 uses FDecimalAvgPrc; with
            // that setting at 2 the item becomes Format(item,'0.00'), and at 0 or below
            // Format(item,'0').
            if (f->Field_Type == 6 && formatMoney) {
                const QString name = f->Field_Name;
                QString decimals;
                if (name.contains(QStringLiteral("AvgInprc"), Qt::CaseInsensitive))
                    decimals = QStringLiteral("FDecimalAvgPrc");
                else if (name.contains(QStringLiteral("Inprc"), Qt::CaseInsensitive))
                    decimals = f->HZ_XX.contains(QStringLiteral("成本")) ? QStringLiteral("FDecimalAvgPrc")
                                                                         : QStringLiteral("FDecimalInprc");
                else if (name.contains(QStringLiteral("Snprc"), Qt::CaseInsensitive))
                    decimals = QStringLiteral("FDecimalSnprc");
                else
                    decimals = QStringLiteral("FDecimalJE");
                const int d = int(leadingNumber(setting(decimals)));
                const QString pattern = d <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, u'0');
                item = QStringLiteral("Format(%1,'%2')").arg(item, pattern);
                needsAlias = true;
            }
            // GROUP uses the item after any Format wrapping, while the group criterion below works
            // on rawItem, which was taken before it.
            if (trimmedWord == QStringLiteral("GROUP"))
                group_ << item;
            const QString rule = row.FGroupRule.trimmed();
            // A group criterion applies only when the row has a word (an aggregate or GROUP); each
            // one becomes a single parenthesised HAVING term joined with AND.
            if (!trimmedWord.isEmpty() && !rule.isEmpty()) {
                QString criterion;
                if (!groupCriterion(rule, rawItem, criterion))
                    return false;
                having_ << u'(' + criterion + u')';
            }
        }
        select_ << (needsAlias ? item + QStringLiteral(" AS ") + alias : item);

        ReportColumn column;
        column.ColumnName = alias;
        // The title falls back to the alias when the example text is blank.
        column.Title = row.Example.trimmed().isEmpty() ? alias : row.Example;
        column.Total = row.Sum == QStringLiteral("合计");
        // A totalled text column is given type 6.
        if (column.Total && fieldType == 202)
            fieldType = 6;
        column.FieldType = fieldType;
        // A blank or NO Logic hides the column (width 0); otherwise the width is FWidth, or
        // (showLen + 1) × font points × 10, e.g. showLen 10 at 9 points gives 990.
        const QString shown = row.Logic.trimmed().toUpper();
        if (shown.isEmpty() || shown == QStringLiteral("NO"))
            column.Width = 0;
        else if (row.FWidth > 0)
            column.Width = row.FWidth;
        else
            column.Width = (showLen + 1) * in_.FontPoints * 20 / 2;
        q_.Columns.push_back(column);

        // Type-6 columns under FORMAT-CURRENCY sort by VAL of the item whenever Order_No is
        // non-empty, ascending unless it reads 降序; other columns sort by their 1-based select
        // position.
        if (column.FieldType == 6 && formatMoney) {
            if (!row.Order_No.isEmpty())
                order_ << QStringLiteral("VAL(") + item + u')'
                              + (row.Order_No == QStringLiteral("降序") ? QStringLiteral(" DESC") : QString());
        } else if (row.Order_No == QStringLiteral("升序")) {
            order_ << QString::number(n + 1);
        } else if (row.Order_No == QStringLiteral("降序")) {
            order_ << QString::number(n + 1) + QStringLiteral(" DESC");
        }
        ++n;
    }
    // A definition whose output rows all name unknown fields fails here.
    if (n == 0)
        return fail(QStringLiteral("查询方案未指定输出字段。"));
    return true;
}

// A group criterion: "<operator> <value>", a bare value, or a whole condition made only of
// bracketed catalogue fields, the aggregate functions, numbers, quoted texts, the comparison
// operators, AND, OR, NOT and balanced parentheses. Values go in as bound parameters.
bool Builder::groupCriterion(const QString& rule, const QString& rawItem, QString& criterion)
{
    // Reads a value as a quoted text with doubled quotes undone, a number as a double, or bare
    // text; ok is false for empty text or a lone quote. E.g. 'a''b' gives a'b, and 12.5 gives a
    // double.
    auto valueOf = [](const QString& text, bool& ok) -> vb::Variant {
        const QString t = text.trimmed();
        ok = true;
        if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) {
            const QString inner = t.mid(1, t.size() - 2);
            QString unquoted = inner;
            unquoted.replace(QStringLiteral("''"), QStringLiteral("'"));
            // a lone quote inside would end the text early
            if (QString(inner).replace(QStringLiteral("''"), QString()).contains(u'\''))
                ok = false;
            return vb::Variant(unquoted);
        }
        bool isNumber = false;
        const double d = t.toDouble(&isNumber);
        if (isNumber)
            return vb::Variant(d);
        ok = !t.isEmpty() && !t.contains(u'\'');
        return vb::Variant(t);
    };
    // Among operators that share a start, the longer ones are tried first, so ">= 100" gives
    // (item) >= ? with 100 bound and is not read as ">".
    const QString upper = rule.toUpper();
    static const QStringList leading = {QStringLiteral("NOT LIKE"), QStringLiteral("LIKE"), QStringLiteral("<>"),
                                        QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("="),
                                        QStringLiteral(">"), QStringLiteral("<")};
    for (const QString& op : leading) {
        if (!upper.startsWith(op))
            continue;
        const QString rest = rule.mid(op.size());
        // A word operator must be followed by a space; a rule such as LIKEX leaves the loop and,
        // since it contains LIKE, is parsed as a whole condition.
        if (op.at(0).isLetter() && !rest.isEmpty() && !rest.at(0).isSpace())
            break;
        bool ok = false;
        const vb::Variant v = valueOf(rest, ok);
        if (!ok)
            return fail(UnknownCondition + CrLf + rule);
        criterion = u'(' + rawItem + QStringLiteral(") ") + op + QStringLiteral(" ?");
        havingValues_ << v;
        return true;
    }
    // Without any comparison sign or LIKE, the whole rule is a value compared for equality; e.g. 5
    // gives (item) = ? with 5 bound.
    if (!rule.contains(u'=') && !rule.contains(u'<') && !rule.contains(u'>') && !upper.contains(QStringLiteral("LIKE"))) {
        bool ok = false;
        const vb::Variant v = valueOf(rule, ok);
        if (!ok)
            return fail(UnknownCondition + CrLf + rule);
        criterion = u'(' + rawItem + QStringLiteral(") = ?");
        havingValues_ << v;
        return true;
    }
    // a whole condition of its own; a sum over a money field in it is taken to four decimals
    QString out;
    db::Params values;
    int depth = 0;
    // Tracks each SUM so that, when its parenthesis closes, a sum that read a money field is
    // wrapped in CCur( ... ).
    struct OpenSum {
        qsizetype start;   // where "SUM" stands in `out`
        int depth;         // the depth outside its parentheses
        bool opened = false;
        bool money = false;
    };
    std::vector<OpenSum> sums;
    qsizetype i = 0;
    while (i < rule.size()) {
        const QChar c = rule.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A bracketed name matches a shown name first, then a stored field name in any case;
        // either way the stored name is written.
        if (c == u'[') {
            const qsizetype close = rule.indexOf(u']', i + 1);
            if (close < 0)
                return fail(UnknownCondition + CrLf + rule);
            const QString name = rule.mid(i + 1, close - i - 1);
            const CatalogueField* f = field(name);
            if (!f) {
                for (const CatalogueField& g : catalogue_)
                    if (g.Field_Name.compare(name, Qt::CaseInsensitive) == 0)
                        f = &g;
            }
            if (!f)
                return fail(UnknownCondition + CrLf + rule);
            // A money field met inside an open SUM marks that sum for CCur.
            if (!sums.empty() && sums.back().opened && f->Field_Type == 6)
                sums.back().money = true;
            out += u'[' + f->Field_Name + QStringLiteral("] ");
            i = close + 1;
        } else if (c == u'\'') {
            // A quoted text becomes a placeholder with its doubled quotes undone; values are
            // collected in reading order, so placeholders and values stay aligned.
            QString text;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < rule.size()) {
                if (rule.at(j) == u'\'') {
                    if (j + 1 < rule.size() && rule.at(j + 1) == u'\'') {
                        text += u'\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += rule.at(j++);
            }
            if (!closed)
                return fail(UnknownCondition + CrLf + rule);
            out += QStringLiteral("? ");
            values << vb::Variant(text);
            i = j + 1;
        } else if (c.isDigit() || c == u'.') {
            qsizetype j = i;
            while (j < rule.size() && (rule.at(j).isDigit() || rule.at(j) == u'.'))
                ++j;
            const QString number = rule.mid(i, j - i);
            bool ok = false;
            number.toDouble(&ok);
            if (!ok)
                return fail(UnknownCondition + CrLf + rule);
            out += number + u' ';
            i = j;
        } else if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            if (depth < 0)
                return fail(UnknownCondition + CrLf + rule);
            out += c;
            out += u' ';
            ++i;
            // Example: for SUM([M]) > 100 with M a money field, SUM is recorded at depth 0, "(" at
            // depth 1 opens it and ")" back at depth 0 closes it, giving CCur( SUM ( [M] ) ) >
            // 100.
            if (!sums.empty() && c == u'(' && !sums.back().opened && depth == sums.back().depth + 1)
                sums.back().opened = true;
            else if (!sums.empty() && c == u')' && sums.back().opened && depth == sums.back().depth) {
                if (sums.back().money) {
                    out.insert(sums.back().start, QStringLiteral("CCur( "));
                    out += QStringLiteral(") ");
                }
                sums.pop_back();
            }
        } else if (c == u'<' || c == u'>' || c == u'=') {
            qsizetype j = i + 1;
            if (j < rule.size() && (rule.at(j) == u'=' || (c == u'<' && rule.at(j) == u'>')))
                ++j;
            out += rule.mid(i, j - i) + u' ';
            i = j;
        } else if (c.isLetter() && c.unicode() < 128) {
            qsizetype j = i;
            while (j < rule.size() && rule.at(j).unicode() < 128 && rule.at(j).isLetter())
                ++j;
            const QString word = rule.mid(i, j - i).toUpper();
            static const QStringList words = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                              QStringLiteral("LIKE"), QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                              QStringLiteral("AVG"), QStringLiteral("MIN"), QStringLiteral("MAX")};
            if (!words.contains(word))
                return fail(UnknownCondition + CrLf + rule);
            if (word == QStringLiteral("SUM"))
                sums.push_back({out.size(), depth});
            out += word + u' ';
            i = j;
        } else {
            return fail(UnknownCondition + CrLf + rule);
        }
    }
    // Unbalanced parentheses fail; on success this rule's values join the HAVING values after
    // those of earlier criteria.
    if (depth != 0)
        return fail(UnknownCondition + CrLf + rule);
    criterion = out.trimmed();
    havingValues_ << values;
    return true;
}

bool Builder::comparison(const OutiniRow& row, const CatalogueField& f, QString& text)
{
    // F is the field as written in SQL: its bracketed name, or its translated Expression.
    QString F = u'[' + f.Field_Name + u']';
    if (!f.Expression.trimmed().isEmpty()) {
        const QString error = translate(translator_, f.Expression.trimmed(), F);
        if (!error.isEmpty())
            return fail(ExpressionError + CrLf + error);
    }
    QString v = row.Example.trimmed();
    const QString upper = v.toUpper();
    // NULL or <空值> ignores the operator and tests ISNULL instead.
    if (upper == QStringLiteral("NULL") || upper == QStringLiteral("<空值>")) {
        text = QStringLiteral(" ISNULL(") + F + QStringLiteral(") = True");
        return true;
    }
    QString op = row.Symbol.trimmed();
    if (op.compare(QStringLiteral("LIKE"), Qt::CaseInsensitive) == 0
        || op.compare(QStringLiteral("NOT LIKE"), Qt::CaseInsensitive) == 0)
        op = op.toUpper();
    const FieldClass cls = classOf(f.Field_Type);
    // An unknown operator fails, except on yes/no fields, which ignore the operator.
    if (!isOperator(op) && cls != FieldClass::YesNo)
        return fail(UnknownCondition + CrLf + row.Symbol);
    // 当前期间, 当前年度 and 当前操作员 are replaced by the current settings and the operator's name before any
    // other treatment.
    if (upper == QStringLiteral("当前期间"))
        v = setting(QStringLiteral("FCurrPeriod"));
    else if (upper == QStringLiteral("当前年度"))
        v = setting(QStringLiteral("FCurrYear"));
    else if (upper == QStringLiteral("当前操作员"))
        v = in_.OperatorName;
    // LIKE patterns take * as %, and ? and # as _.
    const bool like = op.contains(QStringLiteral("LIKE"));
    if (like) {
        v.replace(u'*', u'%');
        v.replace(u'?', u'_');
        v.replace(u'#', u'_');
    }
    QString lo = v, hi = v;
    // 范围 splits at " 至 "; without that separator both ends are the whole value.
    if (op == QStringLiteral("范围")) {
        const qsizetype at = v.indexOf(QStringLiteral(" 至 "));
        if (at >= 0) {
            lo = v.left(at);
            hi = v.mid(at + 3);
        }
    }
    auto bind = [&](const vb::Variant& value) {
        whereValues_ << value;
        return QStringLiteral("?");
    };
    // "F BETWEEN ? AND ?" with the two values bound in this order
    auto between = [&](const vb::Variant& first, const vb::Variant& second) {
        whereValues_ << first << second;
        return F + QStringLiteral(" BETWEEN ? AND ?");
    };
    switch (cls) {
    case FieldClass::YesNo:
        if (isCardFlag(f.HZ_XX))
            text = F + QStringLiteral(" = ") + bind(vb::Variant(v == QStringLiteral("允许") ? QStringLiteral("★") : QString()));
        else {
            const bool yes = v == QStringLiteral("是") || v == QStringLiteral("有") || v == QStringLiteral("允许")
                             || upper == QStringLiteral("TRUE") || upper == QStringLiteral("YES");
            // Ordinary yes/no fields compare with the literal for true or false from G(), not with
            // a bound value.
            text = F + QStringLiteral(" = ") + QString::number(yes ? G().SqlTrue : G().SqlFalse);
        }
        return true;
    case FieldClass::Number:
        // Money fields are compared through CCur, so the field side is taken to four decimals,
        // including in BETWEEN.
        if (f.Field_Type == 6)
            F = exactMoney(F);
        if (op == QStringLiteral("范围"))
            text = between(numberValue(lo), numberValue(hi));
        else
            text = F + u' ' + op + u' ' + bind(numberValue(v));
        return true;
    case FieldClass::Text:
        if (op == QStringLiteral("范围"))
            text = between(vb::Variant(lo), vb::Variant(hi));
        else
            text = F + u' ' + op + u' ' + bind(vb::Variant(v));
        return true;
    case FieldClass::Date:
    case FieldClass::Time:
    case FieldClass::DateTime: {
        // Time fields compare the five characters from position 12 of the stored text, the HH:mm
        // of a yyyy-MM-dd HH:mm:ss value.
        if (cls == FieldClass::Time)
            F = QStringLiteral("MID(") + F + QStringLiteral(",12,5)");
        if (like) {
            text = F + u' ' + op + u' ' + bind(vb::Variant(v));
            return true;
        }
        // DATE(), 今天 and 昨天 name a day relative to today(); with 范围 that day also becomes the
        // upper end.
        if (cls != FieldClass::Time) {
            const QString word = lo.toUpper();
            QDate day;
            if (word == QStringLiteral("DATE()") || word == QStringLiteral("今天"))
                day = today();
            else if (word == QStringLiteral("昨天"))
                day = today().addDays(-1);
            if (day.isValid()) {
                lo = day.toString(QStringLiteral("yyyy-MM-dd"));
                if (op == QStringLiteral("范围"))
                    hi = lo;
            }
        }
        const Span a = spanOf(lo, cls);
        const Span b = spanOf(hi, cls);
        // Each operator uses the span edge that keeps its meaning for a whole day or minute: = is
        // BETWEEN first and last, <> lies outside both, > and <= use the last moment, and >= and <
        // use the first.
        if (op == QStringLiteral("范围"))
            text = between(vb::Variant(a.First), vb::Variant(b.Last));
        else if (op == QStringLiteral("="))
            text = between(vb::Variant(a.First), vb::Variant(a.Last));
        else if (op == QStringLiteral("<>"))
        {
            whereValues_ << vb::Variant(a.First) << vb::Variant(a.Last);
            text = u'(' + F + QStringLiteral(" < ? OR ") + F + QStringLiteral(" > ?)");
        }
        else if (op == QStringLiteral(">") || op == QStringLiteral("<="))
            text = F + u' ' + op + u' ' + bind(vb::Variant(a.Last));
        else
            text = F + u' ' + op + u' ' + bind(vb::Variant(a.First));
        return true;
    }
    // comparison() is not called for None fields, since conditions() skips them.
    case FieldClass::None:
        break;
    }
    return true;
}

bool Builder::conditions(ConditionSet set, QString& text)
{
    std::vector<OutiniRow> rows;
    if (!store_.ReadConditions(in_.RunId, set, rows))
        return fail(store_.LastError());
    // Rows join with "and" until a row's Logic reads OR; e.g. A (OR), B, C gives A OR (B and C),
    // while A (OR), B (OR), C gives A OR (B) OR (C).
    bool written = false;
    bool groupOpen = false;
    QString previousLink;
    for (const OutiniRow& row : rows) {
        const QString name = row.HZField_Name.toUpper();
        // A condition on FPERIOD or 期间, even one set to <全部>, stops run() from adding the window's
        // own period filter.
        if (name == QStringLiteral("FPERIOD") || name == QStringLiteral("期间"))
            periodNamed_ = true;
        // <全部> drops the row together with its link.
        if (row.Example.trimmed() == QStringLiteral("<全部>"))
            continue;
        const CatalogueField* f = field(row.HZField_Name);
        // a field the catalogue lacks, or of a type that has no comparison, is left out with
        // its link
        if (!f || classOf(f->Field_Type) == FieldClass::None)
            continue;
        QString compared;
        if (!comparison(row, *f, compared))
            return false;
        if (previousLink != QStringLiteral("OR")) {
            if (written)
                text += QStringLiteral(" and ");
        } else if (!groupOpen) {
            text += QStringLiteral(" OR (");
            groupOpen = true;
        } else {
            text += QStringLiteral(") OR (");
        }
        text += compared;
        written = true;
        previousLink = row.Logic.trimmed().toUpper();
    }
    if (groupOpen)
        text += u')';
    return true;
}

ReportQuery Builder::run()
{
    OutiniRow printRow;
    // A missing print row is not an error; only a store error stops the run.
    if (store_.ReadFirst(in_.PrintId, QStringLiteral("打印"), printRow))
        q_.PrintSetup = printRow.Example;
    else if (!store_.LastError().isEmpty()) {
        fail(store_.LastError());
        return q_;
    }

    std::vector<OutiniRow> rows;
    if (!store_.ReadDefinition(in_.RunId, rows)) {
        fail(store_.LastError());
        return q_;
    }
    // An empty definition, an unknown table code or a failed step returns q_ before Ok is set to
    // true.
    if (rows.empty())
        return q_;
    auto first = [&](const QString& node) -> const OutiniRow* {
        for (const OutiniRow& r : rows)
            if (r.Node == node)
                return &r;
        return nullptr;
    };
    if (const OutiniRow* r = first(QStringLiteral("设置")))
        q_.Settings = r->Example;
    if (const OutiniRow* r = first(QStringLiteral("方案"))) {
        q_.Title = r->Example;
        // The 方案 row's FWidth holds the grid row height.
        q_.GridRowHeight = r->FWidth;
        q_.HasRowHeight = true;
    }
    if (const OutiniRow* r = first(QStringLiteral("表")))
        q_.TableCode = r->Example;
    // a code outside the designer's list counts as no table
    QString code = q_.TableCode.trimmed().toUpper();
    bool known = false;
    for (const ReportTableSource& s : ReportTableSources())
        known = known || s.Code.toUpper() == code;
    if (code.isEmpty() || !known)
        return q_;
    const ReportTableSource source = ReportSourceOf(code == QStringLiteral("IC班次") ? QStringLiteral("IC班次") : code);

    if (!store_.ReadCatalogue(code, catalogue_)) {
        fail(store_.LastError());
        return q_;
    }
    if (!outputs())
        return q_;

    QString basic, general;
    if (!conditions(ConditionSet::Basic, basic) || !conditions(ConditionSet::General, general))
        return q_;
    QString c;
    if (!basic.isEmpty() && !general.isEmpty())
        c = u'(' + basic + QStringLiteral(") and (") + general + u')';
    else
        c = basic.isEmpty() ? general : basic;
    // ExtraWhere is added as raw SQL text, joined to the other conditions with "and".
    const QString extra = in_.ExtraWhere.trimmed();
    if (!extra.isEmpty())
        c = c.isEmpty() ? extra : QStringLiteral("( ") + c + QStringLiteral(") and (") + extra + u')';

    // Unless a condition named the period, the table's period field is filtered by PeriodCompare
    // and CurrentPeriod; e.g. 大于等于 with period 3 gives P.FPeriod >=3 and (...), and an unlisted
    // word compares with =.
    if (!periodNamed_ && !source.PeriodName.isEmpty()) {
        static const QList<std::pair<QString, QString>> compares = {
            {QStringLiteral("等于"), QStringLiteral("=")}, {QStringLiteral("大于"), QStringLiteral(">")},
            {QStringLiteral("大于等于"), QStringLiteral(">=")}, {QStringLiteral("小于"), QStringLiteral("<")},
            {QStringLiteral("小于等于"), QStringLiteral("<=")}};
        QString op = QStringLiteral("=");
        for (const auto& [word, sign] : compares)
            if (in_.PeriodCompare == word)
                op = sign;
        const QString filter = source.PeriodName + QStringLiteral(".FPeriod ") + op + QString::number(in_.CurrentPeriod);
        c = c.isEmpty() ? filter : filter + QStringLiteral(" and (") + c + u')';
    }
    q_.Source = source.Source;
    // A condition that mentions FPeriod anywhere switches to the source that carries the period,
    // when the table has one.
    if (!source.PeriodSource.isEmpty() && c.contains(QStringLiteral("FPeriod"), Qt::CaseInsensitive))
        q_.Source = source.PeriodSource;

    const QString where = c.isEmpty() ? QString() : QStringLiteral("WHERE ") + c;
    const QString groupBy = group_.isEmpty() ? QString() : QStringLiteral("GROUP BY ") + group_.join(u',');
    const QString having = having_.isEmpty() ? QString() : QStringLiteral("HAVING ") + having_.join(QStringLiteral(" AND "));
    const QString orderBy = order_.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + order_.join(u',');
    // Empty parts leave only spaces. The parts follow SQL order, so the WHERE values bind before
    // the HAVING values, matching q_.Values.
    q_.Sql = QStringLiteral("SELECT ") + select_.join(u',') + QStringLiteral(" FROM ") + q_.Source + u' ' + where + u' '
             + groupBy + u' ' + having + u' ' + orderBy;
    q_.Values = whereValues_ + havingValues_;
    q_.Ok = true;
    return q_;
}

// While a report statement runs, the connection admits reads and the writing of the window's
// own TEMP table only.
struct Guard {
    QString Table;
};

// Runs for each action SQLite checks while a statement is prepared. Reads, functions and
// transactions pass, and creating a TEMP table passes only under the guard's name. Insert, update
// or delete pass only on that table or the schema tables in the temp database; every other action
// is denied.
int readOnlyAuthorizer(void* data, int action, const char* a1, const char* /*a2*/, const char* database, const char*)
{
    const Guard* guard = static_cast<const Guard*>(data);
    const QString name = QString::fromUtf8(a1 ? a1 : "");
    // SQLite names the TEMP schema "temp" in the database argument.
    const bool temp = database && qstrcmp(database, "temp") == 0;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_CREATE_TEMP_TABLE:
        return name.compare(guard->Table, Qt::CaseInsensitive) == 0 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return temp && (name.compare(guard->Table, Qt::CaseInsensitive) == 0
                        || name == QStringLiteral("sqlite_temp_master") || name == QStringLiteral("sqlite_master"))
                   ? SQLITE_OK
                   : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

} // namespace

ReportQuery BuildReportQuery(db::Connection& conn, const ReportQueryInputs& inputs)
{
    Builder builder(conn, inputs);
    return builder.run();
}

// Drops the rows table from the temp schema; IF EXISTS makes an absent table no error.
void DropReportRows(db::Connection& conn, const QString& rowsTable)
{
    conn.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + db::QuoteName(rowsTable));
}

namespace {

// Null and Empty bind as SQL NULL, doubles and 32-bit integers as numbers, and anything else as
// UTF-8 text that SQLite copies (SQLITE_TRANSIENT), so the local buffer may go away.
bool bindValue(sqlite3_stmt* stmt, int index, const vb::Variant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull() || value.isEmpty())
        rc = sqlite3_bind_null(stmt, index);
    else if (std::holds_alternative<double>(value.raw()))
        rc = sqlite3_bind_double(stmt, index, std::get<double>(value.raw()));
    else if (std::holds_alternative<qint32>(value.raw()))
        rc = sqlite3_bind_int(stmt, index, std::get<qint32>(value.raw()));
    else {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    return rc == SQLITE_OK;
}

// Prepares `sql` (SQLite text) under the read-only guard; runs it when `run` is set. "" or the
// error's description.
QString prepareGuarded(sqlite3* handle, const QString& sql, const db::Params& values, Guard& guard, bool run)
{
    // The authorizer is in place only for this prepare and step and is removed afterwards on every
    // path.
    sqlite3_set_authorizer(handle, &readOnlyAuthorizer, &guard);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, &tail);
    QString error;
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(handle));
    else if (tail && !QByteArray(tail).trimmed().isEmpty())
        error = QStringLiteral("语句之后还有其他语句");
    else if (run) {
        for (int i = 0; i < values.size() && error.isEmpty(); ++i)
            if (!bindValue(stmt, i + 1, values[i]))
                error = QString::fromUtf8(sqlite3_errmsg(handle));
        if (error.isEmpty()) {
            // Stepping until SQLITE_DONE runs the statement to completion; any other end code
            // becomes the error.
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                error = QString::fromUtf8(sqlite3_errmsg(handle));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    return error;
}

} // namespace

QString RunReportQuery(db::Connection& conn, const ReportQuery& query, const QString& rowsTable)
{
    // The bare SELECT is checked first without values; only when it prepares is the old rows table
    // dropped, so a faulty definition leaves the previous rows in place.
    const db::TranslatedSql translated = db::TranslateAccessSqlEx(query.Sql);
    Guard guard{rowsTable};
    sqlite3* handle = conn.Handle();
    // the statement alone must prepare: otherwise the definition is at fault
    QString error = !translated.Error.isEmpty() ? translated.Error
                    : translated.Kind != db::StatementKind::Select ? QStringLiteral("不是查询语句")
                    : handle ? prepareGuarded(handle, translated.Sql, {}, guard, false)
                             : QStringLiteral("数据库没有打开");
    if (!error.isEmpty())
        return QStringLiteral("查询方案条件或输出字段太复杂。请重新对本查询方案表进行设置？") + CrLf + QStringLiteral("错误号：")
               + QString::number(db::ErrNo::Syntax) + QStringLiteral("    错误信息：") + error;
    DropReportRows(conn, rowsTable);
    // The table is rebuilt from the same translated SELECT, this time with the WHERE and HAVING
    // values bound in order.
    error = prepareGuarded(handle, QStringLiteral("CREATE TEMP TABLE ") + db::QuoteName(rowsTable) + QStringLiteral(" AS ")
                                       + translated.Sql,
                           query.Values, guard, true);
    if (!error.isEmpty())
        return QStringLiteral("建立视图错误！") + CrLf + QStringLiteral("错误号：") + QString::number(db::ErrNo::Other)
               + QStringLiteral("  信息：") + error;
    return QString();
}

bool GroupCriterionAccepted(db::Connection& conn, const std::vector<CatalogueField>& catalogue, const QString& rule)
{
    // Default inputs suffice, since only groupCriterion runs, against the catalogue given here.
    const ReportQueryInputs inputs;
    Builder builder(conn, inputs);
    return builder.acceptsCriterion(catalogue, rule.trimmed());
}

} // namespace reports
