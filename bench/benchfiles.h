#pragma once
// What every benchmark needs around its files: one temporary folder for the run, and raw
// SQLite statements that stop the run when they fail.
#include <QTemporaryDir>

#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>

// The run's temporary folder (removed when the run ends).
inline QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

// Runs raw SQL on an open handle; a failure prints the statement and SQLite's message and ends
// the run.
inline void rawExec(sqlite3* h, const char* sql)
{
    char* msg = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sql, msg);
        std::abort();
    }
}
