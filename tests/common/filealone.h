#pragma once
// What a database file holds on its own, as a shop that copies it finds it: the file copied alone
// (without SQLite's log beside it) to another folder and read there by a bare SQLite connection,
// with none of the program's functions.
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace testing_support {

// The size of SQLite's log beside `file`; 0 when there is none.
inline qint64 LogBeside(const QString& file)
{
    const QFileInfo wal(file + QStringLiteral("-wal"));
    return wal.exists() ? wal.size() : 0;
}

// The rows of `sql` in a plain copy of `file`, their values joined by "|"; "ERROR: …" when the
// copy cannot be read.
inline QStringList RowsInCopyAlone(const QString& file, const char* sql)
{
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.db"));
    if (!QFile::copy(file, copy))
        return {QStringLiteral("ERROR: no copy of ") + file};
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    QStringList out;
    int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        out << values.join(u'|');
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE)
        out << QStringLiteral("ERROR: ") + QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

} // namespace testing_support
