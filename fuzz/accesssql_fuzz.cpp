// Any text given to the Access-SQL translator: it must return (no crash, no undefined
// behaviour, no runaway time), and a text it refuses comes back unchanged with a message.
#include "platform/db/accesssql.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const db::TranslatedSql r = db::TranslateAccessSqlEx(sql);
    if (!r.Error.isEmpty() && r.Sql != sql) std::abort();
    if (r.Error.isEmpty() && !sql.trimmed().isEmpty() && r.Sql.trimmed().isEmpty()) std::abort();
    return 0;
}
