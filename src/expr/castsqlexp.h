#pragma once
// CastSqlExp: turns the formula of a computed report column, written with the function forms of
// the server dialect (STR, SUBSTRING, CONVERT, ROUND, CASE, ASCII), into the database's dialect.
//
// The formula is copied as written, blanks included; only those function forms are rewritten.
// Nothing is evaluated. Problems of shape are reported in ErrorStr (the last one wins), and a
// translation with a message is not to be used. The caller clears NewStr and ErrorStr before
// each translation.
//
// ROUND(x, n) rounds to n decimals, half away from zero, as the server does; ROUND(x, n, f) with
// f not 0 cuts x toward zero at n decimals. Both work on x taken to 15 significant digits, so
// that 2.675 rounds to 2.68 and 2.3 cuts to 2.3 at two decimals.
#include <QString>

class CastSqlExp {
public:
    // Reads one expression from the start of `Str1` (consumed as it is read) and appends its
    // translation to NewStr. The returned text has no meaning.
    QString GetExp(QString& Str1);

    QString NewStr;     // the translation
    QString ErrorStr;   // the last problem found

private:
    QString expression();
    void readOperand(QString* literal);
    void readFunction();
    bool readOperator();
    void readRound();
    void readCase();
    QString readWord(bool stopAtParenthesis);

    QString readChar();
    void pushBack(const QString& c);
    void skipBlanks();
    void closingCheck();
    bool takeComma();

    QString text_;
    qsizetype pos_ = 0;
    bool echoOff_ = false;
    int depth_ = 0;
};
