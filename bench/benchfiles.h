#pragma once
// What every benchmark needs around its files: one temporary folder for the run, new account
// sets, and raw SQLite statements that stop the run when they fail.
#include "schema/accountset.h"

#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Makes the new account set `file` as the program makes one and opens it for raw statements; a
// failure prints the program's message and ends the run.
inline sqlite3* newAccountSet(const QString& file)
{
    const QString error = CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        std::abort();
    }
    sqlite3* h = nullptr;
    sqlite3_open(file.toUtf8().constData(), &h);
    return h;
}

// Copies the closed database file `source` to `copy` for a run that changes it, removing the
// copy of an earlier run and its journal files first; answers `copy`.
inline std::string freshCopy(const std::string& source, const std::string& copy)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(copy + suffix);
    std::filesystem::copy_file(source, copy);
    return copy;
}

// The process's resident memory now, in megabytes.
inline double residentMB()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
