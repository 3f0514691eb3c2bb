// Any formula an operator may type: the evaluator returns a value or throws CompStrError, never
// crashes, hangs or reads out of bounds, and leaves in the text an unread end of it.
#include "expr/compstr.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CompStr comp;
    int asked = 0;
    comp.SetGetGrid([&asked](QString& no, QString& ret) {
        ++asked;
        if (no == u"a") {
            no = QStringLiteral("number");
            ret = QStringLiteral("5");
        } else if (no == u"s") {
            no = QStringLiteral("string");
            ret = QStringLiteral("abc");
        } else if (no == u"t") {
            no = QStringLiteral("boolean");
            ret = QStringLiteral("TRUE");
        } else if (no == u"n") {
            no = QStringLiteral("null");
            ret = QStringLiteral("NULL");
        }
    });
    QString rest = formula;
    try {
        comp.GetExp(rest);
    } catch (const CompStrError& e) {
        if (e.Description.isEmpty())
            std::abort();
    }
    if (!formula.endsWith(rest) || asked > formula.size())
        std::abort();
    return 0;
}
