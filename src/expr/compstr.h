#pragma once
// CompStr: the evaluator of the expression language in which operators write discount, points
// and ticket-price formulas.
//
// Every value is a text with a type word ("number", "string", "boolean", "null", or, for a
// variable its owner did not answer, the variable's name). Numbers are read from their text by
// VB's Val rule whenever an operator needs them and written back with at most 15 significant
// digits. Operators bind in a partial order only: "*" and "/" after "+" or "-", everything after
// OR up to the next OR, everything after AND up to the next AND or OR; otherwise strictly from
// left to right, so "[a] > 1 + 2" is "([a] > 1) + 2".
//
// Syntax errors do not stop an evaluation: they leave their message in ErrorStr (which only the
// caller clears) and the reading goes on. Errors in the arguments of a function (a negative
// count for LEFT, INT of a text that is not a number, …) end the evaluation with a
// CompStrError, which the caller catches.
#include <QString>
#include <functional>
#include <stdexcept>

// A run-time error of an evaluation, with VB's error number (5 invalid argument, 6 overflow,
// 13 type mismatch, 28 formula nested too deeply) and its description.
class CompStrError : public std::runtime_error {
public:
    CompStrError(int number, const QString& description);
    int Number;
    QString Description;
};

class CompStr {
public:
    // The owner's answer to a variable: on entry `No` holds the name as written between the
    // brackets and `Ret` is empty; the owner sets `Ret` to the value's text and `No` to its
    // type word, or leaves both untouched when it does not know the name.
    using GetGridHandler = std::function<void(QString& No, QString& Ret)>;

    // Registers the owner's answer to variables (the GetGrid event).
    void SetGetGrid(GetGridHandler handler) { getGrid_ = std::move(handler); }

    // Kept for the callers that hand over a list; it does nothing.
    template <typename T>
    void SetList(const T&) {}

    // Evaluates the expression at the start of `Str1` and returns its value text; `Str1` is
    // left holding what was not read. Throws CompStrError for an error in a function's
    // arguments.
    QString GetExp(QString& Str1);

    // The type word of the value last read or produced.
    const QString& CurType() const { return curType_; }

    // The message of the last syntax error; empty at creation, never cleared here.
    QString ErrorStr;

private:
    QString expression();
    QString readOperand();
    QString readFunction();
    QString callFunction(const QString& name);
    QString readOperator();
    QString applyOperator(const QString& l, const QString& tl, const QString& op, const QString& r,
                          const QString& tr);

    QString readChar();
    void pushBack(const QString& read);
    void skipBlanks();
    QString takeSeparator();   // blanks skipped, then one character

    GetGridHandler getGrid_;
    QString curType_;
    QString text_;      // the text being read, from position pos_ on
    qsizetype pos_ = 0;
    int depth_ = 0;     // nesting of parentheses and function calls
};
