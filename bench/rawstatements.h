#pragma once
// Raw SQLite statements as a benchmark's yardstick: each prepared once and kept, run with bound
// values, every row stepped through.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Opens an account set for raw statements as the program opens it: WAL, full sync, and the
// function through which the goods views' write triggers count the rows they change.
inline sqlite3* OpenRaw(const char* file)
{
    sqlite3* h = nullptr;
    sqlite3_open(file, &h);
    static long rowsChanged = 0;
    sqlite3_create_function_v2(
        h, "acc_rowchanged", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) {
            ++rowsChanged;
            sqlite3_result_null(c);
        },
        nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    return h;
}

class Raw {
public:
    explicit Raw(sqlite3* h) : h_(h) {}
    ~Raw()
    {
        for (auto& [sql, st] : cache_)
            sqlite3_finalize(st);
    }
    // Binds the values (text, or a number when it starts with '#'), steps through every row and
    // returns the first column of the first row as a number.
    double run(const char* sql, std::initializer_list<std::string> values = {})
    {
        double first = 0;
        step(sql, values, [&](sqlite3_stmt* st) { first = sqlite3_column_double(st, 0); });
        return first;
    }
    // The same with values gathered at run time.
    double run(const char* sql, const std::vector<std::string>& values)
    {
        double first = 0;
        step(sql, values, [&](sqlite3_stmt* st) { first = sqlite3_column_double(st, 0); });
        return first;
    }
    // The same, returning every column of the first row as numbers (none when there is no row).
    std::vector<double> runRow(const char* sql, std::initializer_list<std::string> values = {})
    {
        std::vector<double> first;
        step(sql, values, [&](sqlite3_stmt* st) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                first.push_back(sqlite3_column_double(st, c));
        });
        return first;
    }

private:
    template <class Values, class F>
    void step(const char* sql, const Values& values, F&& firstRow)
    {
        sqlite3_stmt*& st = cache_[sql];
        if (!st && sqlite3_prepare_v2(h_, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sql, sqlite3_errmsg(h_));
            std::abort();
        }
        int k = 1;
        for (const std::string& v : values) {
            if (!v.empty() && v[0] == '#')
                sqlite3_bind_double(st, k++, std::atof(v.c_str() + 1));
            else
                sqlite3_bind_text(st, k++, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        }
        bool had = false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!had)
                firstRow(st);
            had = true;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n%s\n", sql, sqlite3_errmsg(h_));
            std::abort();
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }

    sqlite3* h_;
    std::map<const char*, sqlite3_stmt*> cache_;
};

// A number for Raw::run.
inline std::string num(double v) { return "#" + std::to_string(v); }
