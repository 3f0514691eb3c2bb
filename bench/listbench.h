#pragma once
// What the list-window benchmarks share: an account set of their own, filled raw once and opened
// as the program opens it, and the raw SQLite side of the work the window does (the list's count
// and first rows; an entry found by its index and its place in the list).
#include "benchfiles.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

// Makes the account set `name` in the run's folder (once per run, `fill` putting its rows in raw
// inside one transaction) and points the program at it.
inline void useAccountSet(const QString& name, const std::function<void(sqlite3*)>& fill)
{
    static QSet<QString> made;
    if (!made.contains(name)) {
        const QString file = dir().filePath(name);
        sqlite3* h = newAccountSet(file);
        // The load is the benchmark's own and thrown away with the run: no journal on disk, no
        // waiting for the disk, and a cache that holds the whole file, so that a big fill is
        // not written out and read back page by page. The file goes back to its journal mode
        // afterwards, as the program keeps it.
        rawExec(h, "PRAGMA journal_mode=MEMORY");
        rawExec(h, "PRAGMA synchronous=OFF");
        rawExec(h, "PRAGMA cache_size=-524288");
        QElapsedTimer clock;
        clock.start();
        rawExec(h, "BEGIN");
        fill(h);
        rawExec(h, "COMMIT");
        // The statistics that the program's first session on the file leaves (PRAGMA optimize on
        // closing), so that the benchmarks, raw or not, start from the same plans.
        rawExec(h, "ANALYZE");
        rawExec(h, "PRAGMA journal_mode=WAL");
        std::fprintf(stderr, "%s made in %lld ms\n", qPrintable(name), static_cast<long long>(clock.elapsed()));
        sqlite3_close(h);
        made.insert(name);
    }
    CloseAisConnection();
    ResetAisSettingsCache();
    G().DataPath = QDir::cleanPath(dir().path());
    G().AisDbName = name;
    G().SeriesCode = QStringLiteral("POS");
    G().OperatorRights = QStringLiteral("ALL=T");
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        std::abort();
}

// ---- the raw SQLite side ---------------------------------------------------------------------

// Prepares `sql`; a failure prints the statement and SQLite's message and ends the run.
inline void prepare(sqlite3* h, const QByteArray& sql, sqlite3_stmt** st)
{
    if (sqlite3_prepare_v2(h, sql.constData(), -1, st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sql.constData(), sqlite3_errmsg(h));
        std::abort();
    }
}

// The account set `name` in the run's folder, opened raw and read-only.
inline sqlite3* rawHandle(const QString& name)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(dir().filePath(name).toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    return h;
}

// The list's query without its ORDER BY: its rows, to count or search in.
inline QByteArray rowsOf(const QByteArray& listSql)
{
    return listSql.left(listSql.toUpper().lastIndexOf(" ORDER BY "));
}

// Steps `st` to its end reading every column of every row, as a grid showing them would, resets
// it and answers how many rows it read.
inline int readRows(sqlite3_stmt* st)
{
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

// What the window shows when it opens, read raw: the list's `count` rows counted and its first
// `page` rows (as many as the window shows) read, every column.
inline void runRawFirstRows(benchmark::State& state, sqlite3* h, const QByteArray& listSql, int count, int page)
{
    sqlite3_stmt* counting = nullptr;
    sqlite3_stmt* first = nullptr;
    prepare(h, "SELECT COUNT(*) FROM (" + rowsOf(listSql) + ")", &counting);
    prepare(h, listSql + " LIMIT " + QByteArray::number(page), &first);
    for (auto _ : state) {
        if (sqlite3_step(counting) != SQLITE_ROW || sqlite3_column_int(counting, 0) != count)
            std::abort();
        sqlite3_reset(counting);
        if (readRows(first) != std::min(page, count))
            std::abort();
    }
    sqlite3_finalize(counting);
    sqlite3_finalize(first);
}

// An entry near the end found raw: `findSql` reads the list code of `target` by its index, and
// `placeSql` counts the rows after that code (near the end, the rows after it are the fewer to
// count), which must be 9.
inline void runRawFindNearEnd(benchmark::State& state, sqlite3* h, const QByteArray& findSql, const QByteArray& placeSql,
                              const QByteArray& target)
{
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* place = nullptr;
    prepare(h, findSql, &find);
    prepare(h, placeSql, &place);
    for (auto _ : state) {
        sqlite3_bind_text(find, 1, target.constData(), -1, SQLITE_STATIC);
        if (sqlite3_step(find) != SQLITE_ROW)
            std::abort();
        const QByteArray code(reinterpret_cast<const char*>(sqlite3_column_text(find, 0)));
        sqlite3_reset(find);
        sqlite3_bind_text(place, 1, code.constData(), -1, SQLITE_STATIC);
        if (sqlite3_step(place) != SQLITE_ROW || sqlite3_column_int(place, 0) != 9)
            std::abort();
        sqlite3_reset(place);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(place);
}
