#pragma once
// Run-time errors of the VB built-ins, with VB's error numbers and (Chinese) descriptions,
// so that the windows' error boxes read as before.
#include <QString>
#include <stdexcept>

namespace vb {

enum VbErrorNumber {
    vbErrInvalidCall = 5,      // "无效的过程调用或参数"
    vbErrOverflow = 6,         // "溢出"
    vbErrTypeMismatch = 13,    // "类型不匹配"
    vbErrInvalidUseOfNull = 94 // "无效使用 Null"
};

class VbError : public std::runtime_error {
public:
    explicit VbError(int number);
    VbError(int number, const QString& description);

    int number() const { return number_; }
    QString description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The standard description of a VB error number ("" for numbers not used here).
QString VbErrorDescription(int number);

} // namespace vb
