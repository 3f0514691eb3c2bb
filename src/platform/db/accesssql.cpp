/*
 * Rewrites Access (Jet) SQL as SQLite SQL. tokenize splits the text into tokens, each keeping the
 * blanks in front of it, so the output can preserve the original spacing. Translator then walks
 * the tokens with one cursor. sequence copies clauses and hands each expression to expr, which
 * recurses through prefixExpr, nameOrCall and call; CREATE TABLE and ALTER TABLE take their own
 * path through columnOrConstraint. Along the way SELECT … INTO becomes CREATE TABLE … AS, TOP
 * becomes LIMIT with Access's ties, Access functions and operators become SQLite forms, and Access
 * types become SQLite declarations. The first error stops the rewrite, and TranslateAccessSqlEx
 * then returns the input text unchanged with the message.
 */
#include "accesssql.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <optional>
#include <vector>

namespace db {

namespace {

// Token kinds: End closes every successful token list and carries the trailing blanks.
enum class Tk { Word, Name, String, Number, Date, Punct, Param, End };

struct Token {
    Tk kind = Tk::End;
    QString text;   // Word/Punct/Number: as written; Name: the name without brackets;
                    // String: the value without quotes; Date: the text between the #s
    QString ws;     // blanks in front of the token
    QString upper;  // upper-cased text of a Word
};

// Any non-ASCII character can start or continue a word, so names written in Chinese are single
// Word tokens.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() >= 0x80; }
// `$` counts as a word character so that Access names such as MID$ or TRIM$ stay one token and
// match functionMap.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

// Returns an empty string on success, with `out` ending in one End token. On failure it returns
// the message and leaves `out` partly filled.
QString tokenize(const QString& s, std::vector<Token>& out)
{
    // SQLite ends a statement at a NUL: what stands after it would be dropped unseen.
    if (s.contains(QChar(0)))
        return QStringLiteral("语句中不能有 NUL 字符");
    int i = 0;
    const int n = s.size();
    while (true) {
        Token t;
        int ws = i;
        while (i < n && s[i].isSpace()) ++i;
        t.ws = s.mid(ws, i - ws);
        if (i >= n) { t.kind = Tk::End; out.push_back(t); return {}; }
        QChar c = s[i];
        if (isWordStart(c)) {
            int st = i;
            while (i < n && isWordChar(s[i])) ++i;
            t.kind = Tk::Word;
            t.text = s.mid(st, i - st);
            t.upper = t.text.toUpper();
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit()
                                   && (out.empty() || out.back().kind == Tk::Punct))) {
            // This branch is reached for a digit, or for a "." before a digit when the previous
            // token is punctuation or there is none. So in "x*.5" the ".5" is a Number, while in
            // "t.5" the "." after the word stays punctuation for a dotted name.
            int st = i;
            while (i < n && (s[i].isDigit() || s[i] == u'.')) ++i;
            // An exponent is taken only when a digit, or a sign and a digit, follows the e. So
            // "2e-3" is one Number, while "2east" gives Number "2" then Word "east".
            if (i < n && (s[i] == u'e' || s[i] == u'E')
                && i + 1 < n && (s[i + 1].isDigit() || ((s[i + 1] == u'+' || s[i + 1] == u'-') && i + 2 < n && s[i + 2].isDigit()))) {
                // Skips the e together with the sign or first digit; the loop below reads the
                // remaining digits.
                i += 2;
                while (i < n && s[i].isDigit()) ++i;
            }
            t.kind = Tk::Number;
            t.text = s.mid(st, i - st);
        } else if (c == u'\'' || c == u'"') {
            // Both quote characters delimit strings, as in Access. A doubled quote inside stands
            // for one, so 'it''s' yields the value it's.
            QChar q = c;
            ++i;
            QString v;
            bool closed = false;
            while (i < n) {
                if (s[i] == q) {
                    if (i + 1 < n && s[i + 1] == q) { v += q; i += 2; continue; }
                    ++i; closed = true; break;
                }
                v += s[i++];
            }
            if (!closed) return QStringLiteral("字符串缺少结束引号");
            t.kind = Tk::String;
            t.text = v;
        } else if (c == u'[') {
            // A bracketed name has no escape and ends at the first "]".
            int e = s.indexOf(u']', i + 1);
            if (e < 0) return QStringLiteral("名称缺少 ]");
            t.kind = Tk::Name;
            t.text = s.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c == u'`') {
            int e = s.indexOf(u'`', i + 1);
            if (e < 0) return QStringLiteral("名称缺少 `");
            t.kind = Tk::Name;
            t.text = s.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c == u'#') {
            // The text between the #s is kept trimmed; prefixExpr parses and converts it later.
            int e = s.indexOf(u'#', i + 1);
            if (e < 0) return QStringLiteral("日期缺少结束的 #");
            t.kind = Tk::Date;
            t.text = s.mid(i + 1, e - i - 1).trimmed();
            i = e + 1;
        } else if (c == u'?') {
            t.kind = Tk::Param;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            t.kind = Tk::Punct;
            // The two-character operators are tried first, so "<=" is one token rather than "<"
            // followed by "=".
            if (i + 1 < n) {
                QString two = s.mid(i, 2);
                if (two == u"<=" || two == u">=" || two == u"<>" || two == u"!=" || two == u"||" || two == u"==") {
                    t.text = two;
                    i += 2;
                    out.push_back(t);
                    continue;
                }
            }
            // Any other character, including ones SQL never uses, becomes a one-character Punct,
            // and the translator copies it as it stands.
            t.text = QString(c);
            ++i;
        }
        out.push_back(t);
    }
}

// Words that end an expression: clause keywords.
const QSet<QString>& clauseWords()
{
    // sequence copies these words without translating them, and prefixExpr refuses to start an
    // expression on one. LEFT, RIGHT and REPLACE also appear here but become calls when "("
    // follows them (see isFunctionCall).
    static const QSet<QString> w = {
        "SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "ASC", "DESC", "AS", "ON",
        "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "FULL", "CROSS", "UNION", "ALL", "INTO",
        "VALUES", "SET", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "TABLE", "VIEW",
        "INDEX", "TEMP", "TEMPORARY", "DISTINCT", "DISTINCTROW", "TOP", "PERCENT", "LIMIT",
        "OFFSET", "THEN", "ELSE", "WHEN", "END", "CASE", "ADD", "COLUMN", "CONSTRAINT", "PRIMARY",
        "KEY", "UNIQUE", "REFERENCES", "FOREIGN", "DEFAULT", "CHECK", "COLLATE", "IF", "EXISTS",
        "AND", "OR", "XOR", "EQV", "IMP", "IS", "LIKE", "BETWEEN", "IN", "MOD", "ESCAPE",
        "TRIGGER", "BEGIN", "COMMIT", "ROLLBACK", "TRANSACTION", "PRAGMA", "WITH", "USING",
        "NATURAL", "EXCEPT", "INTERSECT", "REPLACE", "RENAME", "TO", "NOT",
    };
    return w;
}

// Access functions and the SQLite function each becomes.
const QHash<QString, QString>& functionMap()
{
    // A `$` form maps to the same target as the plain name. The acc_ names are not SQLite
    // built-ins, so the connection that runs the output has to provide them.
    static const QHash<QString, QString> m = {
        {"VAL", "acc_val"}, {"MID", "acc_mid"}, {"MID$", "acc_mid"}, {"LEFT", "acc_left"},
        {"LEFT$", "acc_left"}, {"RIGHT", "acc_right"}, {"RIGHT$", "acc_right"}, {"LEN", "acc_len"},
        {"INSTR", "acc_instr"}, {"FORMAT", "acc_format"}, {"FORMAT$", "acc_format"},
        {"CSTR", "acc_cstr"}, {"CINT", "acc_cint"}, {"CLNG", "acc_clng"}, {"CDBL", "acc_cdbl"},
        {"CCUR", "acc_ccur"}, {"CDATE", "acc_cdate"}, {"DATEVALUE", "acc_datevalue"},
        {"INT", "acc_int"}, {"FIX", "acc_fix"}, {"ROUND", "acc_round"}, {"ASC", "acc_asc"},
        {"CHR", "acc_chr"}, {"CHR$", "acc_chr"}, {"NOW", "acc_now"}, {"DATE", "acc_date"},
        {"YEAR", "acc_year"}, {"MONTH", "acc_month"}, {"DAY", "acc_day"},
        {"DATEADD", "acc_dateadd"}, {"DATEDIFF", "acc_datediff"},
        {"DATESERIAL", "acc_dateserial"}, {"UCASE", "upper"}, {"UCASE$", "upper"},
        {"LCASE", "lower"}, {"LCASE$", "lower"}, {"TRIM$", "trim"}, {"LTRIM$", "ltrim"},
        {"RTRIM$", "rtrim"},
    };
    return m;
}

// Doubles every single quote: it's becomes 'it''s'.
QString sqlString(const QString& v)
{
    QString r = v;
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

// #date# in either yyyy-m-d or m/d/yyyy order, with an optional time.
bool parseDateLiteral(const QString& text, QString& out)
{
    // Each part of the pattern is optional, so the literal may hold a date, a time, or both. A
    // time alone lands on 1899-12-30; for example, #2:30 PM# becomes "1899-12-30 14:30:00".
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{4})[-/](\d{1,2})[-/](\d{1,2})|(\d{1,2})/(\d{1,2})/(\d{4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    auto m = re.match(text);
    // The pattern also matches blank text, which has to be refused separately here.
    if (!m.hasMatch() || text.trimmed().isEmpty()) return false;
    int y = 1899, mo = 12, d = 30;
    if (!m.captured(1).isEmpty()) { y = m.captured(1).toInt(); mo = m.captured(2).toInt(); d = m.captured(3).toInt(); }
    else if (!m.captured(6).isEmpty()) { mo = m.captured(4).toInt(); d = m.captured(5).toInt(); y = m.captured(6).toInt(); }
    int h = m.captured(7).isEmpty() ? 0 : m.captured(7).toInt();
    int mi = m.captured(8).isEmpty() ? 0 : m.captured(8).toInt();
    int se = m.captured(9).isEmpty() ? 0 : m.captured(9).toInt();
    QString ap = m.captured(10).toUpper();
    // A PM hour below 12 gains 12, and 12 AM becomes hour 0.
    if (ap == u"PM" && h < 12) h += 12;
    if (ap == u"AM" && h == 12) h = 0;
    QDate date(y, mo, d);
    QTime time(h, mi, se);
    // QDate and QTime reject values such as month 13 or minute 75, so the literal is reported as
    // malformed.
    if (!date.isValid() || !time.isValid()) return false;
    out = date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return true;
}

struct TypeInfo { QString decl; bool counter = false; };

} // namespace

// Wraps the name in double quotes and doubles any inside: a"b becomes "a""b".
QString QuoteName(const QString& name)
{
    QString r = name;
    r.replace(u'"', QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

// Returns an empty string for a type it does not know, and columnOrConstraint then copies the type
// as written. `isCounter` is set only for the auto-number names.
QString TranslateAccessType(const QString& typeName, int size, bool* isCounter)
{
    const QString t = typeName.trimmed().toUpper();
    if (isCounter) *isCounter = false;
    // A size of zero or less, including -1 for "no size given", becomes 255, so a bare TEXT is
    // TEXT(255).
    auto text = [&](int n) { return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(n > 0 ? n : 255); };
    if (t == u"TEXT" || t == u"VARCHAR" || t == u"CHAR" || t == u"NVARCHAR" || t == u"NCHAR"
        || t == u"CHARACTER" || t == u"STRING" || t == u"ALPHANUMERIC")
        return text(size);
    if (t == u"MEMO" || t == u"LONGTEXT" || t == u"NTEXT" || t == u"LONGCHAR" || t == u"NOTE")
        return QStringLiteral("LONGTEXT COLLATE NOCASE");
    if (t == u"LONG" || t == u"INTEGER" || t == u"INT" || t == u"INTEGER4" || t == u"LONGINTEGER")
        return QStringLiteral("INTEGER");
    if (t == u"SHORT" || t == u"SMALLINT" || t == u"INTEGER2")
        return QStringLiteral("SMALLINT");
    if (t == u"BYTE" || t == u"TINYINT" || t == u"INTEGER1")
        return QStringLiteral("TINYINT");
    if (t == u"DOUBLE" || t == u"FLOAT" || t == u"NUMBER" || t == u"FLOAT8" || t == u"IEEEDOUBLE")
        return QStringLiteral("DOUBLE");
    if (t == u"SINGLE" || t == u"REAL" || t == u"FLOAT4" || t == u"IEEESINGLE")
        return QStringLiteral("REAL");
    if (t == u"CURRENCY" || t == u"MONEY")
        return QStringLiteral("CURRENCY");
    if (t == u"DATETIME" || t == u"DATE" || t == u"TIME" || t == u"TIMESTAMP")
        return QStringLiteral("DATETIME COLLATE ACCDATE");
    if (t == u"YESNO" || t == u"BIT" || t == u"LOGICAL" || t == u"LOGICAL1" || t == u"BOOLEAN")
        return QStringLiteral("YESNO");
    if (t == u"COUNTER" || t == u"AUTOINCREMENT" || t == u"IDENTITY") {
        if (isCounter) *isCounter = true;
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    if (t == u"DECIMAL" || t == u"NUMERIC" || t == u"DEC")
        return QStringLiteral("NUMERIC");
    if (t == u"BINARY" || t == u"VARBINARY" || t == u"LONGBINARY" || t == u"OLEOBJECT"
        || t == u"IMAGE" || t == u"GENERAL" || t == u"BLOB")
        return QStringLiteral("BLOB");
    return {};
}

namespace {

// Holds the token list and a cursor p_ into it. Each parsing method reads from the cursor,
// advances it past what it consumed, and returns the SQLite text with the tokens' blanks. fail
// records only the first problem.
class Translator {
public:
    // The copy budget for TOP is 64Ki characters plus 16 per character of input, capped at 1 MiB.
    // A 1000-character statement may repeat 81,536 characters.
    Translator(std::vector<Token> toks, qsizetype textSize)
        : t_(std::move(toks)), maxCopied_(std::min<qsizetype>(kMaxCopied, 64 * 1024 + 16 * textSize))
    {
    }

    // Classifies the statement by its first one to three words. CREATE TABLE and ALTER TABLE go
    // through their own column parsers; every other kind, including views and drops, goes through
    // sequence.
    TranslatedSql run()
    {
        TranslatedSql r;
        // The list is never empty, because tokenize always appends End.
        const Token& first = t_[0];
        const QString w0 = first.kind == Tk::Word ? first.upper : QString();
        const QString w1 = t_.size() > 1 && t_[1].kind == Tk::Word ? t_[1].upper : QString();
        const QString w2 = t_.size() > 2 && t_[2].kind == Tk::Word ? t_[2].upper : QString();
        QString prefix;
        if (w0 == u"SELECT") {
            r.Kind = StatementKind::Select;
            int into = findSelectInto();
            // For example, "SELECT a INTO t FROM x" becomes "CREATE TABLE t AS SELECT a FROM x".
            // The INTO token and the name tokens are erased before sequence runs, and SELECT gets
            // a blank so that it does not run into "AS".
            if (into > 0) {
                // SELECT … INTO t FROM …  →  CREATE TABLE t AS SELECT … FROM …
                r.Kind = StatementKind::SelectInto;
                size_t nameEnd = size_t(into) + 1;
                QString name = readDottedName(nameEnd);
                // Table receives only the last part of a dotted name, unquoted.
                r.Table = lastName_;
                prefix = first.ws + QStringLiteral("CREATE TABLE ") + name.trimmed() + QStringLiteral(" AS");
                t_.erase(t_.begin() + into, t_.begin() + long(nameEnd));
                t_[0].ws = QStringLiteral(" ");
            }
        } else if (w0 == u"INSERT") r.Kind = StatementKind::Insert;
        else if (w0 == u"UPDATE") r.Kind = StatementKind::Update;
        else if (w0 == u"DELETE") r.Kind = StatementKind::Delete;
        else if (w0 == u"CREATE" && (w1 == u"TABLE" || ((w1 == u"TEMP" || w1 == u"TEMPORARY") && w2 == u"TABLE"))) r.Kind = StatementKind::CreateTable;
        else if (w0 == u"CREATE" && (w1 == u"VIEW" || ((w1 == u"TEMP" || w1 == u"TEMPORARY") && w2 == u"VIEW"))) r.Kind = StatementKind::CreateView;
        else if (w0 == u"DROP" && w1 == u"VIEW") r.Kind = StatementKind::DropView;
        else if (w0 == u"DROP" && w1 == u"TABLE") r.Kind = StatementKind::DropTable;
        else if (w0 == u"ALTER" && w1 == u"TABLE") r.Kind = StatementKind::AlterTable;

        QString body;
        if (r.Kind == StatementKind::CreateTable) body = createTable(r.Table);
        else if (r.Kind == StatementKind::AlterTable) body = alterTable(r.Table);
        else body = sequence(false);
        // A token left unread after the whole statement is reported as an unmatched ")".
        if (error_.isEmpty() && cur().kind != Tk::End) error_ = QStringLiteral("多余的 )");
        r.Sql = prefix + body;
        r.Error = error_;
        return r;
    }

private:
    std::vector<Token> t_;
    // Index of the current token. cur and peek clamp it, so reading past the end yields the End
    // token.
    size_t p_ = 0;
    QString error_;
    QString lastName_;
    // Set only while LIKE's pattern is being read, so that string literals there have their
    // wildcards converted.
    bool likePattern_ = false;
    int depth_ = 0;
    // Restarts at each top-level ";", so every statement numbers its markers from ?1.
    int paramNo_ = 0;       // ? markers so far in the statement
    qsizetype copied_ = 0;  // text repeated for TOP so far
    static constexpr qsizetype kMaxCopied = 1 << 20;
    // What TOP may repeat grows with the text, so that translation takes time in proportion
    // to the text's length (the nesting depth is bounded below).
    const qsizetype maxCopied_;
    // One entry per token, built by a single backward scan, so repeated DELETEs cost linear time
    // overall.
    std::vector<size_t> nextFromOrEnd_;   // for DELETE: built on first use

    // Nested expressions, parentheses and calls recurse; deeper text than any query needs
    // is refused before it can exhaust the stack.
    static constexpr int kMaxDepth = 200;
    // Jet's longest text column; MEMO holds longer texts.
    static constexpr int kMaxTextSize = 255;
    // Counts one level on construction and releases it on destruction even when refused, so depth_
    // always returns to its earlier value.
    struct DepthGuard {
        Translator& tr;
        bool ok;
        explicit DepthGuard(Translator& t) : tr(t), ok(++t.depth_ <= kMaxDepth)
        {
            if (!ok) tr.fail(QStringLiteral("表达式嵌套太深"));
        }
        ~DepthGuard() { --tr.depth_; }
    };

    const Token& cur() const { return t_[std::min(p_, t_.size() - 1)]; }
    const Token& peek(size_t k = 1) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
    bool isWord(const Token& t, const char16_t* w) const { return t.kind == Tk::Word && t.upper == w; }
    bool isPunct(const Token& t, const char16_t* s) const { return t.kind == Tk::Punct && t.text == s; }
    void fail(const QString& e) { if (error_.isEmpty()) error_ = e; }

    // The position of INTO in "SELECT … INTO t FROM", at the top level, or -1.
    int findSelectInto() const
    {
        int depth = 0;
        for (size_t i = 1; i < t_.size(); ++i) {
            const Token& t = t_[i];
            if (isPunct(t, u"(")) ++depth;
            else if (isPunct(t, u")")) --depth;
            else if (depth == 0 && isPunct(t, u";")) return -1;
            else if (depth == 0 && t.kind == Tk::Word) {
                if (t.upper == u"FROM") return -1;
                if (t.upper == u"INTO") return int(i);
            }
        }
        return -1;
    }

    // A name such as a, [a b], a.b or [a]![b] starting at index i; returns its SQLite text.
    QString readDottedName(size_t& i)
    {
        QString out;
        bool first = true;
        while (i < t_.size()) {
            const Token& t = t_[i];
            if (t.kind != Tk::Word && t.kind != Tk::Name) break;
            out += (first ? t.ws : QString()) + (t.kind == Tk::Name ? QuoteName(t.text) : t.text);
            lastName_ = t.text;
            ++i;
            first = false;
            if (i < t_.size() && (isPunct(t_[i], u".") || isPunct(t_[i], u"!"))
                && i + 1 < t_.size() && (t_[i + 1].kind == Tk::Word || t_[i + 1].kind == Tk::Name) && t_[i + 1].ws.isEmpty()) {
                out += u'.';
                ++i;
                continue;
            }
            break;
        }
        return out;
    }

    // One SELECT of the text being copied, with the positions in the output that TOP needs.
    struct SelectScope {
        qsizetype start = 0;       // the SELECT word
        qsizetype listStart = 0;   // the select list, after [DISTINCT] [TOP n]
        qsizetype fromPos = -1;    // " FROM …" at this level
        qsizetype orderPos = -1;   // " ORDER BY"
        qsizetype keysPos = -1;    // the sort keys after ORDER BY
        qint64 top = 0;            // TOP n; 0 when there is none
        bool distinct = false;
        bool afterCompound = false;   // a later member of UNION / EXCEPT / INTERSECT
        bool ownLimit = false;        // the text has a LIMIT of its own
        bool ordinalKey = false;      // ORDER BY 1
        bool keyStart = false;
        int listCommas = 0;
    };

    // Copies tokens, translating each expression, up to the end or (inside parentheses)
    // the closing parenthesis, which is left for the caller.
    QString sequence(bool inParens)
    {
        QString out;
        std::optional<SelectScope> sel;
        bool compound = false;   // this statement has had UNION / EXCEPT / INTERSECT at this level
        bool updateTarget = false;   // between UPDATE and its SET
        while (cur().kind != Tk::End) {
            const Token& t = cur();
            if (isPunct(t, u")")) {
                if (inParens) break;
                fail(QStringLiteral("多余的 )"));
                break;
            }
            // A clause word followed by "(" that isFunctionCall accepts, such as LEFT(, falls
            // through to the expression path and becomes a call.
            if (t.kind == Tk::Word && clauseWords().contains(t.upper) && !isFunctionCall()) {
                if (t.upper == u"SELECT") {
                    // Closes any SELECT still open at this level before the new one starts.
                    closeSelect(out, sel, false, inParens);
                    sel.emplace();
                    // The scope starts at the SELECT word itself, after its blanks, so the rewrite
                    // keeps the text in front of it.
                    sel->start = out.size() + t.ws.size();
                    sel->afterCompound = compound;
                    out += t.ws + t.text;
                    ++p_;
                    if (isWord(cur(), u"DISTINCTROW")) { out += cur().ws + QStringLiteral("DISTINCT"); ++p_; sel->distinct = true; }
                    else if (isWord(cur(), u"DISTINCT")) { out += cur().ws + cur().text; ++p_; sel->distinct = true; }
                    else if (isWord(cur(), u"ALL")) { out += cur().ws + cur().text; ++p_; }
                    // The TOP word and its number are consumed but never copied. The number must
                    // be a Number token made only of digits and greater than zero, so "TOP 1.5"
                    // and "TOP 0" are refused.
                    if (isWord(cur(), u"TOP")) {
                        ++p_;
                        bool ok = cur().kind == Tk::Number;
                        for (QChar c : cur().text) ok = ok && c.isDigit();
                        sel->top = ok ? cur().text.toLongLong(&ok) : 0;
                        if (!ok || sel->top <= 0) fail(QStringLiteral("TOP 后需要一个正整数"));
                        if (cur().kind != Tk::End) ++p_;
                        if (isWord(cur(), u"PERCENT")) { fail(QStringLiteral("不支持 TOP … PERCENT")); ++p_; }
                    }
                    sel->listStart = out.size();
                    continue;
                }
                // When FROM does not follow directly, the tokens up to the next FROM are skipped,
                // dropping "*" or "t.*". If a ";" or the end comes first, nothing is skipped.
                if (t.upper == u"DELETE") {
                    // DELETE * FROM t, DELETE t.* FROM t  →  DELETE FROM t
                    out += t.ws + t.text;
                    ++p_;
                    if (!isWord(cur(), u"FROM")) {
                        size_t k = nextFromOrEnd(p_);
                        if (isWord(t_[k], u"FROM")) p_ = k;
                    }
                    continue;
                }
                if (t.upper == u"UPDATE") updateTarget = true;
                else if (t.upper == u"SET") updateTarget = false;
                else if (t.upper == u"JOIN" && updateTarget)
                    // SQLite has no joined UPDATE target; UPDATE … FROM would differ from Jet
                    // where a row joins more than once, and the program writes none.
                    fail(QStringLiteral("不支持 UPDATE … JOIN … SET"));
                // UNION, EXCEPT and INTERSECT close the current SELECT, telling it that another
                // member follows.
                if (t.upper == u"UNION" || t.upper == u"EXCEPT" || t.upper == u"INTERSECT") {
                    closeSelect(out, sel, true, inParens);
                    compound = true;
                } else if (sel) {
                    // Only the first FROM before ORDER BY counts. A FROM inside parentheses is
                    // read by a nested call and never reaches this scope.
                    if (t.upper == u"FROM" && sel->fromPos < 0 && sel->orderPos < 0) sel->fromPos = out.size();
                    if (t.upper == u"LIMIT") sel->ownLimit = true;
                    // ORDER BY is copied as one step so that keysPos falls right after BY, and the
                    // next expression is marked as the first sort key.
                    if (t.upper == u"ORDER" && isWord(peek(), u"BY") && sel->orderPos < 0) {
                        sel->orderPos = out.size();
                        out += t.ws + t.text + peek().ws + peek().text;
                        p_ += 2;
                        sel->keysPos = out.size();
                        sel->keyStart = true;
                        continue;
                    }
                    // Any other clause word, such as ASC or DESC, means the next expression does
                    // not start a key.
                    sel->keyStart = false;
                }
                out += t.ws + t.text;
                ++p_;
                continue;
            }
            if (isPunct(t, u";")) {
                closeSelect(out, sel, false, inParens);
                compound = false;
                updateTarget = false;
                // Only a top-level ";" restarts the numbering; a ";" inside parentheses does not.
                if (!inParens) paramNo_ = 0;
                out += t.ws + t.text;
                ++p_;
                continue;
            }
            if (isPunct(t, u",")) {
                // In ORDER BY a comma starts the next key. In the select list, before FROM, commas
                // are counted so that a one-column subquery can be recognised.
                if (sel && sel->orderPos >= 0) sel->keyStart = true;
                else if (sel && sel->fromPos < 0) ++sel->listCommas;
                out += t.ws + t.text;
                ++p_;
                continue;
            }
            size_t before = p_;
            QString e = expr(0);
            // When nothing parses as an expression, as with the "*" in "SELECT *", the cursor has
            // not moved, and the token is copied to keep the loop advancing.
            if (p_ == before) {   // not an expression start: copy the token
                out += t.ws + tokenText(t);
                ++p_;
            } else {
                out += e;
            }
            // A key that reads as a column number, such as "ORDER BY 1", is flagged so that
            // closeSelect can refuse to rewrite it.
            if (sel && sel->keyStart && isColumnNumber(e)) sel->ordinalKey = true;
            if (sel) sel->keyStart = false;
        }
        closeSelect(out, sel, false, inParens);
        return out;
    }

    // Applies the TOP of the SELECT that ends here (at the end of out). TOP n keeps the first n
    // rows and, as in Access, every further row that ties with the n-th on the ORDER BY keys.
    // In a UNION it limits its own SELECT only. A TOP whose meaning is not certain is refused.
    void closeSelect(QString& out, std::optional<SelectScope>& scope, bool compoundFollows, bool inParens)
    {
        if (!scope) return;
        const SelectScope sel = *scope;
        scope.reset();
        // Once the text is refused its translation is thrown away: rewriting it further could
        // only cost time.
        if (sel.top <= 0 || !error_.isEmpty()) return;
        const bool inCompound = compoundFollows || sel.afterCompound;
        if (sel.ownLimit) { fail(QStringLiteral("TOP 不能与 LIMIT 同用")); return; }
        if (inCompound && !compoundFollows && sel.orderPos >= 0) {
            // The last SELECT's ORDER BY sorts the whole UNION: which rows TOP keeps is unclear.
            fail(QStringLiteral("联合查询最后一个 SELECT 的 TOP 不能与 ORDER BY 同用"));
            return;
        }
        if (sel.ordinalKey) { fail(QStringLiteral("带 TOP 的查询不能按列序号排序")); return; }

        const QString n = QString::number(sel.top);
        QString replacement;
        // Without ORDER BY there are no ties: "SELECT TOP 3 a FROM t" becomes "SELECT a FROM t
        // LIMIT 3".
        if (sel.orderPos < 0) {
            replacement = out.mid(sel.start) + QStringLiteral(" LIMIT ") + n;
        } else {
            // The select list runs to FROM, or to ORDER BY when there is no FROM. `rest` is the
            // FROM part up to ORDER BY, and `keys` is everything after BY.
            const qsizetype listEnd = sel.fromPos >= 0 ? sel.fromPos : sel.orderPos;
            const QString list = out.mid(sel.listStart, listEnd - sel.listStart);
            const QString rest = sel.fromPos >= 0 ? out.mid(sel.fromPos, sel.orderPos - sel.fromPos) : QString();
            const QString keys = out.mid(sel.keysPos);
            SingleColumn one;
            // For example, "(SELECT TOP 2 x FROM t ORDER BY y)" becomes "(SELECT acc_v AS x FROM
            // (SELECT x AS acc_v, rank() OVER (ORDER BY y) AS acc_rank FROM t) WHERE acc_rank <= 2
            // ORDER BY acc_rank)". With y values 5, 7, 7 and 9 the ranks are 1, 2, 2 and 4, so
            // three rows are kept.
            if (inParens && sel.listCommas == 0 && singleColumn(list, one)) {
                // A subquery may refer to the outer query, which a LIMIT expression cannot:
                // the rows are ranked in a derived table instead.
                const QString alias = one.name.isEmpty() ? QString() : QStringLiteral(" AS ") + one.name;
                // With DISTINCT, dense_rank first gives rows with equal keys the same group.
                // DISTINCT then drops repeated value and group pairs, and rank over the groups
                // counts the distinct rows ahead of each tie.
                if (sel.distinct)
                    replacement = QStringLiteral("SELECT acc_v") + alias
                        + QStringLiteral(" FROM (SELECT acc_v, rank() OVER (ORDER BY acc_group) AS acc_rank FROM (SELECT DISTINCT ")
                        + one.expr + QStringLiteral(" AS acc_v, dense_rank() OVER (ORDER BY") + keys
                        + QStringLiteral(") AS acc_group") + rest + QStringLiteral(")) WHERE acc_rank <= ") + n
                        + QStringLiteral(" ORDER BY acc_rank");
                else
                    replacement = QStringLiteral("SELECT acc_v") + alias + QStringLiteral(" FROM (SELECT ") + one.expr
                        + QStringLiteral(" AS acc_v, rank() OVER (ORDER BY") + keys + QStringLiteral(") AS acc_rank")
                        + rest + QStringLiteral(") WHERE acc_rank <= ") + n + QStringLiteral(" ORDER BY acc_rank");
            } else {
                // The number of rows up to the last one that ties with the n-th. It repeats the
                // query's text; TOP nested in TOP would repeat it without bound, so the
                // repeated text has a budget.
                copied_ += rest.size() + keys.size() + (sel.distinct ? list.size() : 0);
                if (copied_ > maxCopied_) { fail(QStringLiteral("TOP 子查询嵌套太多")); return; }
                QString count;
                // "SELECT TOP 2 a FROM t ORDER BY b" becomes "SELECT a FROM t ORDER BY b LIMIT
                // (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY b) AS acc_rank FROM t) WHERE
                // acc_rank <= 2)". With b values 5, 7, 7 and 9 that gives LIMIT 3.
                if (sel.distinct)
                    count = QStringLiteral("(SELECT count(*) FROM (SELECT rank() OVER (ORDER BY acc_group) AS acc_rank FROM (SELECT DISTINCT")
                        + list + QStringLiteral(", dense_rank() OVER (ORDER BY") + keys + QStringLiteral(") AS acc_group")
                        + rest + QStringLiteral(")) WHERE acc_rank <= ") + n + u')';
                else
                    count = QStringLiteral("(SELECT count(*) FROM (SELECT rank() OVER (ORDER BY") + keys
                        + QStringLiteral(") AS acc_rank") + rest + QStringLiteral(") WHERE acc_rank <= ") + n + u')';
                replacement = out.mid(sel.start) + QStringLiteral(" LIMIT ") + count;
            }
        }
        // A member of a compound is wrapped in its own SELECT * FROM (…), so its LIMIT applies to
        // that member rather than to the whole compound.
        if (inCompound) replacement = QStringLiteral("SELECT * FROM (") + replacement + u')';
        out.truncate(sel.start);
        out += replacement;
    }

    // A sort key that SQLite reads as a column number: 1, (1), +1.
    static bool isColumnNumber(const QString& key)
    {
        bool digit = false;
        for (QChar c : key) {
            if (c.isDigit()) digit = true;
            else if (!(c.isSpace() || c == u'(' || c == u')' || c == u'+')) return false;
        }
        return digit;
    }

    struct SingleColumn {
        QString expr;   // the column's expression
        QString name;   // the name it has outside: its alias, or the column it names; may be empty
    };

    // A select list of one column that is not "*" or "t.*", split into expression and name.
    static bool singleColumn(const QString& list, SingleColumn& out)
    {
        static const QString name = QStringLiteral(R"((?:"(?:[^"]|"")*"|[A-Za-z_\x{80}-\x{10FFFF}][A-Za-z0-9_$\x{80}-\x{10FFFF}]*))");
        static const QRegularExpression aliased(QStringLiteral(R"(^\s*(.*\S)\s+AS\s+()") + name + QStringLiteral(R"()\s*$)"),
                                                QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression column(QStringLiteral(R"(^\s*(?:)") + name + QStringLiteral(R"(\.)*()") + name
                                               + QStringLiteral(R"()\s*$)"));
        const QString l = list.trimmed();
        if (l.isEmpty() || l.endsWith(u'*')) return false;
        if (auto m = aliased.match(l); m.hasMatch()) {
            out.expr = m.captured(1);
            out.name = m.captured(2);
            return true;
        }
        out.expr = l;
        out.name = column.match(l).captured(1);
        return true;
    }

    // The first FROM, ";" or end at or after token i.
    size_t nextFromOrEnd(size_t i)
    {
        if (nextFromOrEnd_.empty()) {
            nextFromOrEnd_.resize(t_.size());
            size_t next = t_.size() - 1;
            for (size_t k = t_.size(); k-- > 0;) {
                if (isWord(t_[k], u"FROM") || isPunct(t_[k], u";") || t_[k].kind == Tk::End) next = k;
                nextFromOrEnd_[k] = next;
            }
        }
        return nextFromOrEnd_[std::min(i, t_.size() - 1)];
    }

    // A word followed by "(" counts as a call only when it is LEFT, RIGHT, REPLACE or a mapped
    // Access function. So "LEFT(a, 2)" is a call, while "LEFT JOIN" stays a clause word.
    bool isFunctionCall() const
    {
        const Token& t = cur();
        if (t.kind != Tk::Word || !isPunct(peek(), u"(")) return false;
        return t.upper == u"LEFT" || t.upper == u"RIGHT" || t.upper == u"REPLACE" || functionMap().contains(t.upper);
    }

    QString tokenText(const Token& t) const
    {
        switch (t.kind) {
        case Tk::Name: return QuoteName(t.text);
        case Tk::String: return sqlString(t.text);
        default: return t.text;
        }
    }

    // Binding powers, lowest first, as VBA orders its operators.
    static int infixPower(const Token& t)
    {
        if (t.kind == Tk::Word) {
            if (t.upper == u"OR" || t.upper == u"XOR" || t.upper == u"EQV" || t.upper == u"IMP") return 1;
            if (t.upper == u"AND") return 2;
            if (t.upper == u"LIKE" || t.upper == u"IS" || t.upper == u"BETWEEN" || t.upper == u"IN" || t.upper == u"NOT") return 4;
            if (t.upper == u"MOD") return 7;
            return -1;
        }
        if (t.kind != Tk::Punct) return -1;
        const QString& s = t.text;
        if (s == u"=" || s == u"<>" || s == u"<" || s == u">" || s == u"<=" || s == u">=" || s == u"!=" || s == u"==") return 4;
        if (s == u"&" || s == u"||") return 5;
        if (s == u"+" || s == u"-") return 6;
        if (s == u"\\") return 8;
        if (s == u"*" || s == u"/") return 9;
        if (s == u"^") return 11;
        return -1;
    }

    static QString lstrip(const QString& s)
    {
        int i = 0;
        while (i < s.size() && s[i].isSpace()) ++i;
        return s.mid(i);
    }

    static QString leadWs(const QString& s)
    {
        int i = 0;
        while (i < s.size() && s[i].isSpace()) ++i;
        return s.left(i);
    }

    // The expression's text is built by appending (and, for the operators that become
    // function calls, prepending) in place, so that a long chain such as a & b & c & … takes
    // time in proportion to its length.
    QString expr(int minPower)
    {
        DepthGuard guard(*this);
        if (!guard.ok) return QString();
        const QString first = prefixExpr();
        if (first.isNull()) return first;
        // The leading blanks are split off so that a prepended function name lands after them
        // rather than before them.
        const QString ws = leadWs(first);
        QString left = first.mid(ws.size());
        bool concatChain = false;   // left is "(acc_str(…) || … || acc_str(…))" built here
        while (true) {
            const Token& op = cur();
            int pw = infixPower(op);
            if (pw < 0 || pw <= minPower) break;
            // NOT acts as an infix only before LIKE, IN or BETWEEN. In "DEFAULT 0 NOT NULL" it
            // ends the expression and is left for the constraint reader.
            if (op.kind == Tk::Word && op.upper == u"NOT") {
                // NOT LIKE / NOT IN / NOT BETWEEN
                const Token& nx = peek();
                if (!(isWord(nx, u"LIKE") || isWord(nx, u"IN") || isWord(nx, u"BETWEEN"))) break;
                QString notText = op.ws + op.text;
                ++p_;
                comparison(left, notText);
                concatChain = false;
                continue;
            }
            if (pw == 4 && op.kind == Tk::Word) { comparison(left, QString()); concatChain = false; continue; }
            QString opWs = op.ws;
            QString opText = op.text;
            ++p_;
            QString right = expr(pw);
            if (right.isNull()) { fail(QStringLiteral("运算符 %1 后缺少表达式").arg(opText)); return ws + left; }
            const QString up = opText.toUpper();
            // Both & and || concatenate. "a & b & c" becomes "(acc_str(a) || acc_str(b) ||
            // acc_str(c))"; chop removes the chain's closing parenthesis, so each further operand
            // joins the same flat group.
            if (up == u"&" || up == u"||") {
                if (concatChain) left.chop(1);
                else left.prepend(QStringLiteral("(acc_str(")).append(u')');
                left += QStringLiteral(" || acc_str(") + lstrip(right) + QStringLiteral("))");
                concatChain = true;
                continue;
            }
            concatChain = false;
            if (up == u"MOD") {
                left.prepend(QStringLiteral("acc_mod(")).append(QStringLiteral(", ") + lstrip(right) + u')');
            } else if (up == u"\\") {
                left.prepend(QStringLiteral("acc_idiv(")).append(QStringLiteral(", ") + lstrip(right) + u')');
            } else if (up == u"^") {
                left.prepend(QStringLiteral("pow(")).append(QStringLiteral(", ") + lstrip(right) + u')');
            } else if (up == u"/") {
                // Access divides as floating point; SQLite divides two integers as integers.
                left += QStringLiteral(" * 1.0") + opWs + opText + right;
            } else {
                left += opWs + opText + right;
            }
        }
        return ws + left;
    }

    // The comparison words: LIKE, IS [NOT] NULL, BETWEEN … AND …, IN (…), optionally after NOT;
    // appended to out, which holds the left operand.
    void comparison(QString& out, const QString& notText)
    {
        const Token op = cur();
        ++p_;
        out += notText + op.ws + op.text;
        if (op.upper == u"IS") {
            if (isWord(cur(), u"NOT")) { out += cur().ws + cur().text; ++p_; }
            QString r = expr(4);
            if (r.isNull()) fail(QStringLiteral("IS 后缺少 NULL"));
            out += r;
            return;
        }
        // Every string literal read within the pattern has * turned into % and ? into _, so 'ab*'
        // becomes 'ab%'.
        if (op.upper == u"LIKE") {
            bool save = likePattern_;
            likePattern_ = true;
            QString r = expr(4);
            likePattern_ = save;
            if (r.isNull()) fail(QStringLiteral("LIKE 后缺少模式"));
            out += r;
            return;
        }
        if (op.upper == u"BETWEEN") {
            QString a = expr(4);
            if (!isWord(cur(), u"AND")) { fail(QStringLiteral("BETWEEN 需要 AND")); out += a; return; }
            out += a + cur().ws + cur().text;
            ++p_;
            out += expr(4);
            return;
        }
        // IN ( … )
        QString r = expr(4);
        if (r.isNull()) fail(QStringLiteral("IN 后缺少列表"));
        out += r;
    }

    // Returns a null QString, and leaves the cursor where it was, when no expression starts at the
    // current token. Callers test isNull, not isEmpty.
    QString prefixExpr()
    {
        const Token& t = cur();
        switch (t.kind) {
        case Tk::End:
            return QString();
        case Tk::Number: {
            ++p_;
            return t.ws + t.text;
        }
        case Tk::String: {
            ++p_;
            if (likePattern_) {
                QString v = t.text;
                v.replace(u'*', u'%');
                v.replace(u'?', u'_');
                return t.ws + sqlString(v);
            }
            return t.ws + sqlString(t.text);
        }
        // A malformed date is reported but still consumed; its empty result only matters until the
        // error discards the output.
        case Tk::Date: {
            QString d;
            if (!parseDateLiteral(t.text, d)) fail(QStringLiteral("日期格式错误：#%1#").arg(t.text));
            ++p_;
            return t.ws + sqlString(d);
        }
        // "?" becomes "?1", "?2" and so on, so a copy of the text made by TOP's rewrite refers to
        // the same bound value.
        case Tk::Param:
            // Numbered, so that a marker that TOP's rewriting repeats keeps its value.
            ++p_;
            return t.ws + u'?' + QString::number(++paramNo_);
        case Tk::Name:
            return nameOrCall();
        case Tk::Punct:
            // The contents go through sequence(true), so a parenthesis may hold a subquery, a list
            // or a plain expression.
            if (t.text == u"(") {
                QString ws = t.ws;
                ++p_;
                QString inner = sequence(true);
                if (!isPunct(cur(), u")")) { fail(QStringLiteral("缺少 )")); return ws + u'(' + inner; }
                QString close = cur().ws + u')';
                ++p_;
                return ws + u'(' + inner + close;
            }
            // The operand is read at power 10: it binds tighter than * and / but not ^. So "-2 ^
            // 2" becomes "-pow(2, 2)".
            if (t.text == u"-" || t.text == u"+") {
                QString ws = t.ws, s = t.text;
                ++p_;
                QString r = expr(10);
                if (r.isNull()) { fail(QStringLiteral("%1 后缺少表达式").arg(s)); return ws + s; }
                return ws + s + r;
            }
            return QString();
        case Tk::Word:
            break;
        }
        // Words
        if (t.upper == u"NOT") {
            QString ws = t.ws, s = t.text;
            ++p_;
            QString r = expr(3);
            if (r.isNull()) { fail(QStringLiteral("NOT 后缺少表达式")); return ws + s; }
            return ws + s + r;
        }
        if (t.upper == u"EXISTS" && isPunct(peek(), u"(")) {
            QString ws = t.ws, s = t.text;
            ++p_;
            return ws + s + prefixExpr();
        }
        // TRUE becomes -1, the value Access uses for true.
        if (t.upper == u"TRUE") { ++p_; return t.ws + QStringLiteral("-1"); }
        if (t.upper == u"FALSE") { ++p_; return t.ws + QStringLiteral("0"); }
        if (t.upper == u"NULL") { ++p_; return t.ws + t.text; }
        if (clauseWords().contains(t.upper) && !isFunctionCall()) return QString();
        return nameOrCall();
    }

    // A word followed by "(" is a call. Anything else is a dotted name, optionally followed
    // directly by ".*", so [t].* becomes "t".*.
    QString nameOrCall()
    {
        const Token& t = cur();
        if (t.kind == Tk::Word && isPunct(peek(), u"(")) return call();
        QString ws = t.ws;
        size_t i = p_;
        QString name = readDottedName(i);
        p_ = i;
        // t.* and [t].*
        if (isPunct(cur(), u".") && isPunct(peek(), u"*") && cur().ws.isEmpty()) {
            name += QStringLiteral(".*");
            p_ += 2;
        }
        return name;
    }

    // Arguments of a function whose name is already consumed, the "(" being current.
    std::vector<QString> args()
    {
        std::vector<QString> a;
        ++p_;   // (
        if (isPunct(cur(), u")")) { ++p_; return a; }
        while (true) {
            QString e = expr(0);
            if (e.isNull()) { fail(QStringLiteral("函数参数错误")); return a; }
            a.push_back(e);
            if (isPunct(cur(), u",")) { ++p_; continue; }
            if (isPunct(cur(), u")")) { ++p_; return a; }
            fail(QStringLiteral("函数需要 )"));
            return a;
        }
    }

    // Handles a call whose name is the current token. NZ is refused and ISNULL is rewritten. Other
    // unmapped functions keep their name and have their parenthesis contents read by sequence, so
    // "COUNT(*)" and "IIF(a, b, c)" keep their "*" and commas. Mapped functions are renamed, with
    // their arguments translated one by one.
    QString call()
    {
        const Token name = cur();
        ++p_;
        auto it = functionMap().find(name.upper);
        if (name.upper == u"NZ") {
            // An Access function, not Jet's: Jet refuses it too.
            fail(QStringLiteral("未定义的函数 Nz"));
            return name.ws + name.text;
        }
        if (name.upper == u"ISNULL") {
            auto a = args();
            if (a.size() != 1) { fail(QStringLiteral("ISNULL 需要一个参数")); return name.ws + name.text; }
            // ISNULL(x) becomes (-((x) IS NULL)), which gives -1 or 0.
            return name.ws + QStringLiteral("(-((") + lstrip(a[0]) + QStringLiteral(") IS NULL))");
        }
        if (it == functionMap().end()) {
            // Any other function (IIF, SUM, COUNT(*), ABS, …): copied, its arguments translated.
            QString ws = cur().ws;
            ++p_;
            QString inner = sequence(true);
            if (!isPunct(cur(), u")")) { fail(QStringLiteral("函数需要 )")); return name.ws + name.text + ws + u'(' + inner; }
            QString close = cur().ws + u')';
            ++p_;
            return name.ws + name.text + ws + u'(' + inner + close;
        }
        auto a = args();
        // The arguments are joined with bare commas and the first loses its leading blanks.
        // "MID$(s, 2, 3)" becomes "acc_mid(s, 2, 3)".
        QString out = name.ws + it.value() + u'(';
        for (size_t i = 0; i < a.size(); ++i) {
            if (i) out += u',';
            out += i == 0 ? lstrip(a[i]) : a[i];
        }
        return out + u')';
    }

    // CREATE [TEMP] TABLE name ( column type [constraints], …, [table constraints] )
    QString createTable(QString& tableName)
    {
        QString out;
        while (!isPunct(cur(), u"(") && cur().kind != Tk::End) {
            const Token& t = cur();
            if (t.kind == Tk::Word && !(t.upper == u"CREATE" || t.upper == u"TEMP" || t.upper == u"TEMPORARY"
                                        || t.upper == u"TABLE" || t.upper == u"IF" || t.upper == u"NOT" || t.upper == u"EXISTS")) {
                size_t i = p_;
                out += readDottedName(i);
                tableName = lastName_;
                p_ = i;
                continue;
            }
            if (t.kind == Tk::Name) {
                size_t i = p_;
                out += readDottedName(i);
                tableName = lastName_;
                p_ = i;
                continue;
            }
            out += t.ws + tokenText(t);
            ++p_;
        }
        if (!isPunct(cur(), u"(")) { fail(QStringLiteral("CREATE TABLE 缺少列定义")); return out; }
        out += cur().ws + u'(';
        ++p_;
        while (true) {
            out += columnOrConstraint();
            // The first error ends the definition list, and the partial text is returned.
            if (!error_.isEmpty()) return out;
            if (isPunct(cur(), u",")) { out += cur().ws + u','; ++p_; continue; }
            if (isPunct(cur(), u")")) { out += cur().ws + u')'; ++p_; break; }
            fail(QStringLiteral("CREATE TABLE 列定义错误"));
            return out;
        }
        out += sequence(false);   // WITHOUT ROWID and the like
        return out;
    }

    // ALTER TABLE t ADD [COLUMN] name type …; other forms are copied.
    QString alterTable(QString& tableName)
    {
        QString out;
        out += cur().ws + cur().text; ++p_;   // ALTER
        out += cur().ws + cur().text; ++p_;   // TABLE
        size_t i = p_;
        out += readDottedName(i);
        tableName = lastName_;
        p_ = i;
        if (isWord(cur(), u"ADD")) {
            out += cur().ws + cur().text;
            ++p_;
            if (isWord(cur(), u"COLUMN")) { out += cur().ws + cur().text; ++p_; }
            else out += QStringLiteral(" COLUMN");
            out += columnOrConstraint();
        }
        return out + sequence(false);
    }

    // Table-constraint words send the whole item to constraintTail unchanged. Otherwise this reads
    // a column name, an optional type word that is not a clause word with an optional size, and
    // then the column's constraints.
    QString columnOrConstraint()
    {
        const Token& t = cur();
        if (t.kind == Tk::Word && (t.upper == u"CONSTRAINT" || t.upper == u"PRIMARY" || t.upper == u"UNIQUE"
                                   || t.upper == u"FOREIGN" || t.upper == u"CHECK"))
            return constraintTail();
        if (t.kind != Tk::Word && t.kind != Tk::Name) { fail(QStringLiteral("列名错误")); return QString(); }
        QString out = t.ws + (t.kind == Tk::Name ? QuoteName(t.text) : t.text);
        ++p_;
        // The type: a word, optionally followed by (n) or (p, s).
        if (cur().kind == Tk::Word && !clauseWords().contains(cur().upper)) {
            Token ty = cur();
            ++p_;
            int size = -1;
            QString sizeText;
            if (isPunct(cur(), u"(")) {
                size_t k = p_ + 1;
                while (k < t_.size() && !(t_[k].kind == Tk::Punct && t_[k].text == u")") && t_[k].kind != Tk::End) {
                    sizeText += t_[k].text;
                    ++k;
                }
                if (k >= t_.size() || t_[k].kind == Tk::End) { fail(QStringLiteral("类型缺少 )")); return out; }
                bool ok = false;
                // The size comes from the part before any comma, so "(10, 2)" gives 10. A size
                // that is not a number becomes -2, while -1 means no parentheses were given.
                size = sizeText.section(u',', 0, 0).toInt(&ok);
                if (!ok) size = -2;
                p_ = k + 1;
            }
            // Access also writes "DOUBLE PRECISION", "LONG INTEGER" etc.
            if (isWord(cur(), u"PRECISION") || (ty.upper == u"LONG" && isWord(cur(), u"INTEGER"))) ++p_;
            bool counter = false;
            QString decl = TranslateAccessType(ty.upper, size, &counter);
            // Only a text type with an explicit size is checked, so "TEXT(0)" and "TEXT(300)" are
            // refused while a bare "TEXT" becomes 255.
            if (size != -1 && decl.startsWith(QStringLiteral("TEXT(")) && (size < 1 || size > kMaxTextSize)) {
                fail(QStringLiteral("字段 %1 的大小 %2 超出范围（1 到 %3）").arg(t.text, sizeText).arg(kMaxTextSize));
                return out;
            }
            // An unknown type is copied with its size text, for example "XYZ(3)".
            if (decl.isEmpty()) decl = ty.text + (sizeText.isEmpty() ? QString() : u'(' + sizeText + u')');
            if (!counter) {
                // A key is never missing in Jet. SQLite lets Null into a key column that does not
                // say NOT NULL, and numbers an INTEGER PRIMARY KEY itself (it becomes the row id),
                // so a whole-number key is declared INT, which keeps its own key.
                const ColumnConstraints cc = lookAtConstraints();
                if (cc.primaryKey && decl == u"INTEGER") decl = QStringLiteral("INT");
                if (cc.primaryKey && !cc.notNull) decl += QStringLiteral(" NOT NULL");
            }
            out += ty.ws + decl;
            // The declaration already reads INTEGER PRIMARY KEY AUTOINCREMENT, so an extra PRIMARY
            // KEY, bare or named with CONSTRAINT, would give the column two keys. "ID COUNTER
            // CONSTRAINT pk PRIMARY KEY" keeps only the declaration.
            if (counter) {
                // The column is the rowid: drop a PRIMARY KEY that the definition repeats.
                QString rest;
                while (cur().kind != Tk::End && !isPunct(cur(), u",") && !isPunct(cur(), u")")) {
                    if (isWord(cur(), u"PRIMARY") && isWord(peek(), u"KEY")) { p_ += 2; continue; }
                    if (isWord(cur(), u"CONSTRAINT") && (peek().kind == Tk::Word || peek().kind == Tk::Name)
                        && isWord(peek(2), u"PRIMARY") && isWord(peek(3), u"KEY")) { p_ += 4; continue; }
                    size_t before = p_;
                    QString e = constraintPiece();
                    // A token that no piece consumes stops the loop. createTable then sees it is
                    // neither "," nor ")" and reports the definition as wrong.
                    if (p_ == before) break;
                    rest += e;
                }
                return out + rest;
            }
        }
        return out + constraintTail();
    }

    struct ColumnConstraints {
        bool primaryKey = false;
        bool notNull = false;
    };

    // What the constraints of the column being read say, without reading them.
    ColumnConstraints lookAtConstraints() const
    {
        ColumnConstraints cc;
        int depth = 0;
        for (size_t k = p_; k < t_.size() && t_[k].kind != Tk::End; ++k) {
            const Token& t = t_[k];
            if (isPunct(t, u"(")) ++depth;
            else if (isPunct(t, u")") && depth-- == 0) break;
            else if (depth == 0 && isPunct(t, u",")) break;
            else if (depth == 0 && isWord(t, u"PRIMARY") && k + 1 < t_.size() && isWord(t_[k + 1], u"KEY")) cc.primaryKey = true;
            else if (depth == 0 && isWord(t, u"NOT") && k + 1 < t_.size() && isWord(t_[k + 1], u"NULL")) cc.notNull = true;
        }
        return cc;
    }

    // Column or table constraints up to the next top-level "," or the closing ")".
    QString constraintTail()
    {
        QString out;
        while (cur().kind != Tk::End && !isPunct(cur(), u",") && !isPunct(cur(), u")")) {
            size_t before = p_;
            out += constraintPiece();
            if (p_ == before) { out += cur().ws + tokenText(cur()); ++p_; }
        }
        return out;
    }

    // Clause words are copied one at a time. A "(" is read as one parenthesised expression, and
    // any other token starts an expression read at power 3, which stops before AND, OR and a NOT
    // that leads into NULL.
    QString constraintPiece()
    {
        const Token& t = cur();
        if (t.kind == Tk::Word && clauseWords().contains(t.upper)) {
            QString out = t.ws + t.text;
            ++p_;
            if (t.upper == u"DEFAULT") {
                // SQLite takes a function call as a default only in parentheses.
                QString e = expr(3);
                // "DEFAULT Now()" becomes "DEFAULT (acc_now())". A value that already begins with
                // "(" or contains no call is left alone.
                out += e.contains(u'(') && !lstrip(e).startsWith(u'(') ? QStringLiteral(" (") + lstrip(e) + u')' : e;
            }
            return out;
        }
        if (isPunct(t, u"(")) return prefixExpr();
        return expr(3);
    }
};

} // namespace

// Whenever Error is set, Sql holds the input unchanged, whether tokenizing or translating failed.
// Kind and Table still hold whatever the partial run found, so callers must check Error before
// trusting the rest.
TranslatedSql TranslateAccessSqlEx(const QString& accessSql)
{
    std::vector<Token> toks;
    QString err = tokenize(accessSql, toks);
    if (!err.isEmpty()) {
        TranslatedSql r;
        r.Sql = accessSql;
        r.Error = err;
        return r;
    }
    Translator tr(std::move(toks), accessSql.size());
    TranslatedSql r = tr.run();
    if (!r.Error.isEmpty()) r.Sql = accessSql;
    return r;
}

// The error is dropped, so text that fails comes back exactly as given.
QString TranslateAccessSql(const QString& accessSql)
{
    return TranslateAccessSqlEx(accessSql).Sql;
}

} // namespace db
