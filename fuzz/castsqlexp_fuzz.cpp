// Any report formula: the translator ends with a translation or a message, never crashes, hangs
// or reads out of bounds, and leaves in the text an unread end of it.
#include "expr/castsqlexp.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CastSqlExp cast;
    QString rest = formula;
    cast.GetExp(rest);
    if (!formula.endsWith(rest))
        std::abort();
    return 0;
}
