#include "expr/castsqlexp.h"

#include "platform/vbrt/vbrt.h"

#include <QStringList>
#include <stdexcept>

namespace {

const QString kExprError = QStringLiteral("表达式错误！");

// Deeper nesting than this is an error of the formula, not of the program's stack.
constexpr int kMaxCastDepth = 200;
// More decimals than any number of the database carries.
constexpr int kMaxDecimals = 28;

// A run-time error while reading: the innermost expression in progress reports it.
struct ReadError : std::runtime_error {
    ReadError() : std::runtime_error("cast") {}
};

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The whole number of an argument whose first operand is a number literal (Val, rounded half to
// even); 0 for anything else (a column reference, an expression in parentheses).
int wholeNumberOf(const QString& literal)
{
    if (literal.isNull())
        return 0;
    try {
        return vb::CLng(vb::Val(literal));
    } catch (const vb::VbError&) {
        throw ReadError();
    }
}

// 1 followed by n zeros.
QString powerOfTen(int n) { return QStringLiteral("1") + QString(n, u'0'); }

} // namespace

QString CastSqlExp::GetExp(QString& Str1)
{
    text_ = Str1;
    pos_ = 0;
    depth_ = 0;
    echoOff_ = false;
    expression();
    Str1 = text_.mid(pos_);
    return QString();
}

QString CastSqlExp::readChar()
{
    if (pos_ >= text_.size())
        return QString();
    const QString c = text_.mid(pos_++, 1);
    if (!echoOff_)
        NewStr += c;
    return c;
}

void CastSqlExp::pushBack(const QString& c)
{
    if (c.isEmpty())
        return;   // nothing was read at the end of the text
    --pos_;
    if (echoOff_)
        return;
    if (NewStr.isEmpty())
        ErrorStr = kExprError;
    else
        NewStr.chop(1);
}

void CastSqlExp::skipBlanks()
{
    while (pos_ < text_.size() && text_[pos_] == u' ')
        readChar();
}

bool CastSqlExp::takeComma()
{
    skipBlanks();
    return readChar() == u",";
}

void CastSqlExp::closingCheck()
{
    skipBlanks();
    if (readChar() != u")")
        ErrorStr = QStringLiteral("函数需要‘)’");
}

QString CastSqlExp::expression()
{
    if (depth_ >= kMaxCastDepth)
        throw ReadError();
    ++depth_;
    const bool echo = echoOff_;
    QString literal;
    try {
        readOperand(&literal);
        while (readOperator())
            readOperand(nullptr);
    } catch (const ReadError&) {
        ErrorStr = kExprError;
        echoOff_ = echo;
    }
    --depth_;
    return literal;
}

void CastSqlExp::readOperand(QString* literal)
{
    skipBlanks();
    const QString c = readChar();
    if (c.isEmpty()) {
        // The text ended where an operand was due.
        ErrorStr = kExprError;
        return;
    }
    if (c == u"'") {
        for (;;) {
            const QString ch = readChar();
            if (ch.isEmpty() || ch == u"'")
                break;
        }
        return;
    }
    if (c == u"(") {
        expression();
        skipBlanks();
        if (readChar() != u")")
            ErrorStr = QStringLiteral("表达式需要‘)’");
        return;
    }
    if (isAsciiDigit(c[0]) || c == u"-") {
        QString digits = c;
        while (pos_ < text_.size() && (isAsciiDigit(text_[pos_]) || text_[pos_] == u'.'))
            digits += readChar();
        if (literal)
            *literal = digits;
        return;
    }
    if (c == u"[") {
        while (pos_ < text_.size()) {
            const QChar ch = text_[pos_];
            if (ch == u'\'' || ch == u' ' || ch == u'[' || ch == u']' || ch == u'(' || ch == u')')
                break;
            readChar();
        }
        skipBlanks();
        if (readChar() != u"]")
            ErrorStr = QStringLiteral("需要 ]");
        return;
    }
    pushBack(c);
    readFunction();
}

bool CastSqlExp::readOperator()
{
    skipBlanks();
    const QString c = readChar();
    if (c.isEmpty())
        return false;
    if (c == u"-" || c == u"*" || c == u"+" || c == u"/" || c == u"&" || c == u"=")
        return true;
    if (c == u">" || c == u"<") {
        const QString n = readChar();
        if (n == u"=" || (c == u"<" && n == u">"))
            return true;
        pushBack(n);
        return true;
    }
    pushBack(c);
    return false;
}

QString CastSqlExp::readWord(bool stopAtParenthesis)
{
    QString word;
    for (;;) {
        const QString c = readChar();
        if (c.isEmpty())
            break;
        if (c == u"," || c == u" " || (stopAtParenthesis && c == u")")) {
            pushBack(c);
            break;
        }
        word += c;
    }
    return word;
}

void CastSqlExp::readFunction()
{
    if (depth_ >= kMaxCastDepth)
        throw ReadError();
    QString name, stop;
    for (;;) {
        stop = readChar();
        if (stop.isEmpty() || stop == u"(" || stop == u" " || stop == u",")
            break;
        name += stop;
    }
    const QString upper = vb::UCase(vb::Trim(name));
    // The rewritten heads replace the name as written and the character that stopped it.
    auto newHead = [&](const QString& head) {
        if (!echoOff_) {
            NewStr.chop(name.size() + stop.size());
            NewStr += head;
        }
    };

    if (upper == u"ASCII" || upper == u"LEN") {
        if (upper == u"ASCII")
            newHead(QStringLiteral("ASC("));
        expression();
    } else if (upper == u"LEFT" || upper == u"RIGHT") {
        expression();
        if (!takeComma())
            ErrorStr = upper == u"LEFT" ? QStringLiteral("Left 参数不足需要 ，") : QStringLiteral("Right 参数不足需要 ，");
        else
            expression();
    } else if (upper == u"STR") {
        newHead(QStringLiteral("FORMAT("));
        expression();
        const bool comma = takeComma();
        const bool echo = echoOff_;
        echoOff_ = true;
        if (!comma)
            ErrorStr = QStringLiteral("STR 参数不足需要");
        else
            expression();   // the width has no counterpart
        int decimals = 0;
        skipBlanks();
        const QString c = readChar();
        if (c == u",")
            decimals = wholeNumberOf(expression());
        else
            pushBack(c);
        if (decimals < 0 || decimals > kMaxDecimals)
            throw ReadError();
        if (!echo)
            NewStr += QStringLiteral("'0.") + QString(decimals, u'0') + u'\'';
        echoOff_ = echo;
    } else if (upper == u"SUBSTRING") {
        newHead(QStringLiteral("MID("));
        expression();
        if (!takeComma()) {
            ErrorStr = QStringLiteral("SUBSTRING 参数不足需要 ，");
        } else {
            expression();
            skipBlanks();
            const QString c = readChar();
            if (c == u",")
                expression();
            else
                pushBack(c);
        }
    } else if (upper == u"CONVERT") {
        newHead(QStringLiteral("VAL("));
        const bool echo = echoOff_;
        echoOff_ = true;
        skipBlanks();
        if (readWord(false).toLower() != u"money")
            ErrorStr = QStringLiteral("CONVERT 不是转换成数字");
        skipBlanks();
        const QString c = readChar();
        if (c != u",") {
            pushBack(c);
            echoOff_ = echo;
            ErrorStr = QStringLiteral("CONVERT 参数不足需要表达式。");
        } else {
            echoOff_ = echo;
            expression();
        }
    } else if (upper == u"ROUND") {
        newHead(QString());
        readRound();
    } else if (upper == u"CASE") {
        // END closes the form: the translator writes IIF's closing parenthesis there, so the
        // server's own form CASE WHEN c THEN a ELSE b END needs no parenthesis of its own.
        newHead(QStringLiteral("IIF("));
        readCase();
        return;
    } else {
        // Any other function keeps its text and its arguments.
        expression();
        for (;;) {
            QString c = readChar();
            if (c == u")") {
                pushBack(c);
                break;
            }
            if (c == u" ") {
                skipBlanks();
                c = readChar();
            }
            if (c != u",") {
                pushBack(c);
                break;
            }
            expression();
        }
    }
    closingCheck();
}

// ROUND(x [, n [, f]]): x is copied, the other arguments are read without copying, and x is then
// wrapped in the rounding or the cut. The closing parenthesis that follows closes the form.
void CastSqlExp::readRound()
{
    const qsizetype start = NewStr.size();
    const bool echo = echoOff_;
    expression();
    echoOff_ = true;
    QStringList literals;
    for (;;) {
        skipBlanks();
        const QString c = readChar();
        if (c != u",") {
            pushBack(c);
            break;
        }
        literals << expression();
    }
    echoOff_ = echo;
    if (echo)
        return;
    const int n = literals.size() > 0 ? wholeNumberOf(literals[0]) : 0;
    const bool cut = literals.size() > 1 && wholeNumberOf(literals[1]) != 0;
    if (n < -kMaxDecimals || n > kMaxDecimals)
        throw ReadError();
    const QString x = NewStr.mid(start);
    NewStr.truncate(start);
    if (cut) {
        // CSTR takes the scaled value to 15 significant digits before FIX cuts it.
        if (n == 0)
            NewStr += QStringLiteral("FIX(") + x;
        else if (n > 0)
            NewStr += QStringLiteral("(FIX(VAL(CSTR((") + x + QStringLiteral(")*") + powerOfTen(n) + QStringLiteral(")))/")
                      + powerOfTen(n);
        else
            NewStr += QStringLiteral("(FIX(VAL(CSTR((") + x + QStringLiteral(")/") + powerOfTen(-n) + QStringLiteral(")))*")
                      + powerOfTen(-n);
    } else {
        // FORMAT rounds half away from zero after taking the value to 15 significant digits.
        if (n >= 0)
            NewStr += QStringLiteral("VAL(FORMAT(") + x + QStringLiteral(",'0") + (n > 0 ? QStringLiteral(".") + QString(n, u'0') : QString())
                      + QStringLiteral("')");
        else
            NewStr += QStringLiteral("(VAL(FORMAT((") + x + QStringLiteral(")/") + powerOfTen(-n) + QStringLiteral(",'0'))*")
                      + powerOfTen(-n);
    }
}

// CASE WHEN c THEN a ELSE b END → IIF(c ,a ,b ), the blanks before THEN, ELSE and END kept.
void CastSqlExp::readCase()
{
    const struct {
        const char* keyword;
        const char* message;
    } parts[] = {
        {"WHEN", "CASE 语句丢失WHEN关键字"},
        {"THEN", "CASE 语句丢失THEN关键字"},
        {"ELSE", "CASE 语句丢失ELSE关键字"},
    };
    const bool echo = echoOff_;
    for (int i = 0; i < 3; ++i) {
        echoOff_ = true;
        skipBlanks();
        if (vb::UCase(readWord(false)) != QLatin1String(parts[i].keyword))
            ErrorStr = QString::fromUtf8(parts[i].message);
        skipBlanks();
        const QString c = readChar();
        if (c != u",")
            pushBack(c);
        echoOff_ = echo;
        if (i > 0 && !echo)
            NewStr += u',';
        expression();
    }
    echoOff_ = true;
    skipBlanks();
    if (vb::UCase(readWord(true)) != u"END")
        ErrorStr = QStringLiteral("CASE 语句丢失END关键字");
    echoOff_ = echo;
    if (!echo)
        NewStr += u')';
}
