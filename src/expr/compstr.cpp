/*
 * Evaluates a formula text to a result text in one left-to-right pass, with recursive descent over
 * a cursor in text_. Every value is a text, and numbers are re-read with Val whenever arithmetic
 * needs them. curType_ carries the type of the value just read: "number", "string", "boolean",
 * "null", or whatever type the grid handler reports for a column. Problems of shape go to ErrorStr
 * while evaluation carries on. Run-time faults throw VbError, which GetExp turns into
 * CompStrError. Column references [name] are answered through getGrid_.
 */
#include "expr/compstr.h"

#include "platform/vbrt/vbrt.h"

#include <cmath>

namespace {

// curType_ holds one of these tags, or the type text that getGrid_ returns for a column.
const QString kNumber = QStringLiteral("number");
const QString kString = QStringLiteral("string");
const QString kBoolean = QStringLiteral("boolean");
const QString kNull = QStringLiteral("null");

// Deeper nesting than this ends the evaluation instead of the program's stack.
constexpr int kMaxDepth = 200;

// IIF, OR and AND compare these texts against "TRUE" without regard to case.
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The text of an arithmetic result; a result beyond the range of a double is an overflow.
QString numberText(double d)
{
    // Infinity or NaN, for example 1E308*10, raises an overflow instead of being turned into text.
    if (!std::isfinite(d))
        throw vb::VbError(vb::vbErrOverflow);
    return vb::CStr(d);
}

// A count, position or character code: the text's number value rounded half to even.
int wholeNumber(const QString& text)
{
    // For example, "2.5" gives 2 and "3.5" gives 4. Non-numeric text reads as 0 through Val.
    return vb::CLng(vb::Val(text));
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

CompStrError::CompStrError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), Number(number), Description(description)
{
}

// The destructor of Restore runs on both return and throw. It writes the unread rest into Str1 and
// brings back the outer reading, so a nested GetExp from a grid handler leaves the outer cursor
// where it was.
QString CompStr::GetExp(QString& Str1)
{
    // A handler that evaluates another formula on this object while it is being asked gets a
    // reading of its own.
    const QString savedText = text_;
    const qsizetype savedPos = pos_;
    const int savedDepth = depth_;
    text_ = Str1;
    pos_ = 0;
    depth_ = 0;
    struct Restore {
        CompStr* self;
        QString& str;
        const QString& text;
        qsizetype pos;
        int depth;
        ~Restore()
        {
            str = self->text_.mid(self->pos_);
            self->text_ = text;
            self->pos_ = pos;
            self->depth_ = depth;
        }
    } restore{this, Str1, savedText, savedPos, savedDepth};
    try {
        return expression();
    } catch (const vb::VbError& e) {
        throw CompStrError(e.number(), e.description());
    }
}

// An empty result means end of text, and every reader treats it as such.
QString CompStr::readChar()
{
    if (pos_ >= text_.size())
        return QString();
    return text_.mid(pos_++, 1);
}

// Only what was just read is ever put back.
void CompStr::pushBack(const QString& read)
{
    // The cursor moves back by the length of what was read, so several characters, such as "AN"
    // plus one more, can be undone at once. Pushing back an empty text changes nothing.
    pos_ -= read.size();
}

void CompStr::skipBlanks()
{
    while (pos_ < text_.size() && text_[pos_] == u' ')
        ++pos_;
}

QString CompStr::takeSeparator()
{
    skipBlanks();
    return readChar();
}

// Left to right, with one step of look-ahead. When the next operator q binds tighter than p, b
// absorbs it first. For "2+3*4", b becomes 12 and the result is 14; "2-3-4" gives -5. Only the
// pairs tested below count as tighter, so "1=0+1" is read as (1=0)+1.
QString CompStr::expression()
{
    // depth_ is not lowered when a throw leaves early, but GetExp's restore resets it.
    if (++depth_ > kMaxDepth)
        throw CompStrError(28, QStringLiteral("堆栈空间溢出"));
    QString a = readOperand();
    // The type is taken right after each operand, because every later read overwrites curType_.
    QString ta = curType_;
    QString p = readOperator();
    while (!p.isEmpty()) {
        QString b = readOperand();
        QString tb = curType_;
        QString q = readOperator();
        for (;;) {
            if (q.isEmpty())
                break;
            const QString P = p.toUpper(), Q = q.toUpper();
            const bool first = ((P == u"+" || P == u"-") && (Q == u"*" || Q == u"/")) || (P == u"OR" && Q != u"OR")
                               || (P == u"AND" && Q != u"AND" && Q != u"OR");
            if (!first)
                break;
            const QString c = readOperand();
            const QString tc = curType_;
            b = applyOperator(b, tb, q, c, tc);
            tb = curType_;
            q = readOperator();
        }
        a = applyOperator(a, ta, p, b, tb);
        ta = curType_;
        p = q;
    }
    // The caller sees the type of the whole expression, not that of the last operand.
    curType_ = ta;
    --depth_;
    return a;
}

QString CompStr::readOperand()
{
    skipBlanks();
    const QString c = readChar();
    if (c == u"\"" || c == u"'") {
        // A string literal: up to either quote or the end; no escape.
        QString value;
        for (;;) {
            const QString ch = readChar();
            // Either quote closes either, so "it's" reads as it, and the s and the final quote are
            // left for the operator reader.
            if (ch.isEmpty() || ch == u"\"" || ch == u"'")
                break;
            value += ch;
        }
        curType_ = kString;
        return value;
    }
    if (c == u"(") {
        const QString value = expression();
        skipBlanks();
        if (readChar() != u")")
            ErrorStr = QStringLiteral("需要 )");
        return value;
    }
    // The digits are kept as written, so "007" stays "007" and is typed as a number. A leading '-'
    // starts a literal only where an operand is due.
    if (c.size() == 1 && (isDigit(c[0]) || c == u"-")) {
        QString value = c;
        while (pos_ < text_.size() && (isDigit(text_[pos_]) || text_[pos_] == u'.'))
            value += text_[pos_++];
        // An exponent belongs to the number (the evaluator writes large results so: 1E+15);
        // read without it, 1E309 would stand as 1 and the rest be dropped.
        if (pos_ < text_.size() && (text_[pos_] == u'E' || text_[pos_] == u'e')) {
            qsizetype end = pos_ + 1;
            if (end < text_.size() && (text_[end] == u'+' || text_[end] == u'-'))
                ++end;
            // The exponent is taken only when a digit follows, so in "1E" the E is left unread.
            if (end < text_.size() && isDigit(text_[end])) {
                while (end < text_.size() && isDigit(text_[end]))
                    ++end;
                value += text_.mid(pos_, end - pos_);
                pos_ = end;
            }
        }
        // A number beyond the range of a double is an overflow, here as in arithmetic.
        if (!std::isfinite(vb::Val(value)))
            throw vb::VbError(vb::vbErrOverflow);
        curType_ = kNumber;
        return value;
    }
    if (c == u"[") {
        QString name;
        while (pos_ < text_.size()) {
            const QChar ch = text_[pos_];
            if (ch == u' ' || ch == u'"' || ch == u'\'' || ch == u'[' || ch == u']' || ch == u'(' || ch == u')')
                break;
            name += ch;
            ++pos_;
        }
        QString value;
        if (!name.isEmpty()) {
            QString no = name, ret;
            // The handler receives the column name in no and answers by changing no to the value's
            // type. With no handler, the value is empty and the name itself becomes the type.
            if (getGrid_)
                getGrid_(no, ret);
            value = ret;
            curType_ = no;
        }
        skipBlanks();
        if (readChar() != u"]")
            ErrorStr = QStringLiteral("需要 ]");
        return value;
    }
    // Anything else is read as a function name or a constant.
    pushBack(c);
    return readFunction();
}

QString CompStr::readFunction()
{
    QString name;
    QString stop;
    for (;;) {
        stop = readChar();
        // A blank stops the name, so "LEN (x)" is read as the constant LEN and reported as
        // unknown.
        if (stop.isEmpty() || stop == u"(" || stop == u" " || stop == u"," || stop == u")")
            break;
        name += stop;
    }
    name = vb::UCase(vb::Trim(name));
    // With no "(", the stopper is put back so the operator reader sees it.
    if (stop != u"(") {
        pushBack(stop);
        if (name == u"TRUE" || name == u"FALSE") {
            curType_ = kBoolean;
            return name == u"TRUE" ? QStringLiteral("True") : QStringLiteral("False");
        }
        if (name == u"NULL") {
            curType_ = kNull;
            return QStringLiteral("NULL");
        }
        ErrorStr = QStringLiteral("常量不存在！");
        return QString();
    }
    // Function calls count toward the same depth limit as parentheses.
    if (++depth_ > kMaxDepth)
        throw CompStrError(28, QStringLiteral("堆栈空间溢出"));
    const QString value = callFunction(name);
    --depth_;
    skipBlanks();
    if (readChar() != u")")
        ErrorStr = QStringLiteral("需要 )");
    return value;
}

QString CompStr::callFunction(const QString& name)
{
    // One argument.
    if (name == u"ASC" || name == u"CHR" || name == u"STR" || name == u"CSTR" || name == u"LEN" || name == u"TRIM"
        || name == u"VAL" || name == u"INT" || name == u"ISNULL") {
        // Each single-argument function reads one expression, and its type is saved before
        // anything else reads.
        const QString x = expression();
        const QString tx = curType_;
        if (name == u"ASC") {
            curType_ = kNumber;
            return QString::number(vb::Asc(x));
        }
        if (name == u"CHR") {
            curType_ = kString;
            return vb::Chr(wholeNumber(x));
        }
        if (name == u"STR" || name == u"CSTR") {
            curType_ = kString;
            // STR and CSTR return the text unchanged, only retyped as a string.
            return x;
        }
        if (name == u"LEN") {
            curType_ = kNumber;
            return QString::number(vb::Len(x));
        }
        if (name == u"TRIM") {
            curType_ = kString;
            return vb::Trim(x);
        }
        if (name == u"VAL") {
            curType_ = kNumber;
            // VAL does not convert. "12abc" stays "12abc", typed as a number, and later arithmetic
            // reads it as 12.
            return x;
        }
        if (name == u"INT") {
            curType_ = kNumber;
            return numberText(vb::Int(vb::CDbl(vb::Variant(x))));
        }
        curType_ = kBoolean;   // ISNULL
        // ISNULL is true only when the argument's type is null.
        return boolText(tx == kNull);
    }
    if (name == u"DATE") {
        curType_ = kString;
        // DATE takes no arguments. Its closing parenthesis is read by readFunction.
        return vb::Format(vb::Variant(vb::Date()), QStringLiteral("yyyy-mm-dd"));
    }
    if (name == u"LEFT" || name == u"RIGHT") {
        const QString x = expression();
        QString result;
        if (takeSeparator() != u",") {
            ErrorStr = name == u"LEFT" ? QStringLiteral("Left 参数不足需要 ，") : QStringLiteral("Right 参数不足需要 ，");
        } else {
            // The count is rounded by wholeNumber. A missing comma yields an empty string result.
            const int n = wholeNumber(expression());
            result = name == u"LEFT" ? vb::Left(x, n) : vb::Right(x, n);
        }
        curType_ = kString;
        return result;
    }
    if (name == u"FORMAT" || name == u"MID") {
        const QString x = expression();
        QString second = takeSeparator();
        if (second != u",") {
            // The character taken in place of the comma stands as the second argument.
            ErrorStr = name == u"FORMAT" ? QStringLiteral("Format 参数不足需要 ，") : QStringLiteral("Mid 参数不足需要 ，");
        } else {
            second = expression();
        }
        bool hasThird = false;
        QString third;
        skipBlanks();
        const QString c = readChar();
        if (c == u",") {
            hasThird = true;
            // The third argument is optional, and a missing one is put back unread.
            third = expression();
        } else {
            pushBack(c);
        }
        curType_ = kString;
        if (name == u"MID") {
            const int start = wholeNumber(second);
            return hasThird ? vb::Mid(x, start, wholeNumber(third)) : vb::Mid(x, start);
        }
        if (hasThird) {
            // The first day of the week: a whole number from 0 to 7.
            double day = 0;
            try {
                day = vb::CDbl(vb::Variant(third));
            } catch (const vb::VbError&) {
                throw vb::VbError(vb::vbErrInvalidCall);
            }
            if (day != std::floor(day) || day < 0 || day > 7)
                throw vb::VbError(vb::vbErrInvalidCall);
        }
        return vb::Format(vb::Variant(x), second);
    }
    if (name == u"IIF" || name == u"INSTR" || name == u"INSTRREV") {
        const QString first = expression();
        QString second = takeSeparator();
        if (second != u",") {
            ErrorStr = name == u"IIF"     ? QStringLiteral("IIF 参数不足需要 ，")
                       : name == u"INSTR" ? QStringLiteral("instr 参数不足需要 ，")
                                          : QStringLiteral("InstrRev 参数不足需要 ，");
        } else {
            second = expression();
        }
        if (takeSeparator() != u",") {
            ErrorStr = name == u"IIF"     ? QStringLiteral("IIF 参数不足需要 ，")
                       : name == u"INSTR" ? QStringLiteral("instr 参数不足需要Str2")
                                          : QStringLiteral("InstrRev 参数不足需要Start");
            // When the second comma is missing, the result is empty, typed string for IIF and
            // number for the others.
            curType_ = name == u"IIF" ? kString : kNumber;
            return QString();
        }
        const QString third = expression();
        if (name == u"IIF") {
            curType_ = kString;
            // Only a text equal to "TRUE" selects the second argument, so 1 counts as false. The
            // result is always typed string: IIF(TRUE,1,2)+3 gives "13".
            return vb::UCase(first) == u"TRUE" ? second : third;
        }
        curType_ = kNumber;
        if (name == u"INSTR") {
            // For INSTR the first argument is the start, and it must be at least 1.
            const int start = wholeNumber(first);
            if (start < 1)
                throw vb::VbError(vb::vbErrInvalidCall);
            return QString::number(vb::InStr(start, second, third));
        }
        // For INSTRREV the third argument is the start, and it must be -1 or at least 1.
        const int start = wholeNumber(third);
        if (start == 0 || start < -1)
            throw vb::VbError(vb::vbErrInvalidCall);
        return QString::number(vb::InStrRev(first, second, start));
    }
    // Not a function of the language: nothing is read and nothing is said.
    return QString();
}

// Returns the operator as written, or empty when none follows. In that case everything read is put
// back.
QString CompStr::readOperator()
{
    skipBlanks();
    const QString c = readChar();
    if (c.isEmpty())
        return QString();
    if (c == u"+" || c == u"-" || c == u"*" || c == u"/" || c == u"&" || c == u"=")
        return c;
    if (c == u">") {
        const QString n = readChar();
        if (n == u"=")
            return QStringLiteral(">=");
        pushBack(n);
        return c;
    }
    if (c == u"<") {
        const QString n = readChar();
        if (n == u">" || n == u"=")
            return c + n;
        pushBack(n);
        return c;
    }
    // OR and AND are matched letter by letter, case-insensitively, and need no blank after them.
    if (c == u"O" || c == u"o") {
        const QString n = readChar();
        if (n == u"R" || n == u"r")
            return c + n;
        pushBack(c + n);
        return QString();
    }
    if (c == u"A" || c == u"a") {
        const QString n = readChar();
        if (n == u"N" || n == u"n") {
            const QString d = readChar();
            if (d == u"D" || d == u"d")
                return c + n + d;
            pushBack(c + n + d);
            return QString();
        }
        pushBack(c + n);
        return QString();
    }
    pushBack(c);
    return QString();
}

QString CompStr::applyOperator(const QString& l, const QString& tl, const QString& op, const QString& r,
                               const QString& tr)
{
    const QString o = op.toUpper();
    if (o == u"-" || o == u"*") {
        curType_ = kNumber;
        // Subtraction and multiplication always go through Val, so 'abc'*2 gives 0.
        return numberText(o == u"-" ? vb::Val(l) - vb::Val(r) : vb::Val(l) * vb::Val(r));
    }
    if (o == u"+") {
        // Addition adds only when both sides are typed number. Otherwise it joins them, so '1'+'2'
        // gives "12".
        if (tl == kNumber && tr == kNumber) {
            curType_ = kNumber;
            return numberText(vb::Val(l) + vb::Val(r));
        }
        curType_ = kString;
        return l + r;
    }
    if (o == u"/") {
        curType_ = kNumber;
        const double d = vb::Val(r);
        // Dividing by zero yields "0" rather than an error.
        if (d == 0)
            return QStringLiteral("0");
        return numberText(vb::Val(l) / d);
    }
    if (o == u"&") {
        curType_ = kString;
        return l + r;
    }
    curType_ = kBoolean;
    if (o == u"=" || o == u"<>") {
        bool equal;
        // Values of different types are unequal, so the number 1 and the string '1' compare as
        // False under "=".
        if (tl != tr)
            return boolText(o == u"<>");
        if (tl == kNumber)
            equal = vb::Val(l) == vb::Val(r);
        else if (tl == kString || tl == kBoolean)
            equal = l == r;
        else if (tl == kNull)
            return boolText(o == u"=");
        else
            return boolText(false);   // two unanswered variables are neither equal nor unequal
        return boolText(o == u"=" ? equal : !equal);
    }
    if (o == u">" || o == u"<" || o == u">=" || o == u"<=") {
        // Ordering is always numeric, so 'b' > 'a' compares 0 with 0 and gives False.
        const double a = vb::Val(l), b = vb::Val(r);
        return boolText(o == u">" ? a > b : o == u"<" ? a < b : o == u">=" ? a >= b : a <= b);
    }
    // OR, AND
    if (tl != tr || tl != kBoolean)
        return boolText(false);
    // Both sides must be typed boolean. Otherwise OR and AND give False.
    const bool a = vb::UCase(l) == u"TRUE", b = vb::UCase(r) == u"TRUE";
    return boolText(o == u"OR" ? (a || b) : (a && b));
}
