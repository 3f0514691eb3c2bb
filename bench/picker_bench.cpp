// A picker over 1,000,000 rows: the list window opens its recordset, shows it in the list
// view (RecordsetView over RecordsetModel) and finds a row by the start of its code, against
// the raw query doing the same work (every row read, the code compared).
//   - Open: the query read into the recordset and the view laid out and painted once (the
//     recordset's own share is measured apart).
//   - Find: from the first row to a code near the end (the worst case of a forward search).
#include "benchfiles.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/recordsetmodel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every full read is checked against this count, and readAll reserves room for this many rows.
constexpr int kRows = 1000000;
// The picker, the recordset and the raw read all run this one query; FCode is the primary key, so
// rows come back in code order.
const char* const kSql = "SELECT FCode, FName, FPrice, FQty FROM Big ORDER BY FCode";
// Under the C%07d pattern this is the code of row 999,990, ten rows from the end, so a forward
// search from the first row passes almost every row.
const char* const kTarget = "C0999990";

QString file() { return dir().filePath(QStringLiteral("big.db")); }

// The table is made through the program's connection, whose block ends before the raw handle opens
// the file and fills it.
void prepareFile()
{
    // The static flag makes the file once per run, shared by every benchmark here.
    static bool done = false;
    if (done) return;
    done = true;
    {
        db::Connection c;
        if (!c.Create(file()) || !c.Execute(QStringLiteral("CREATE TABLE Big (FCode TEXT(20) PRIMARY KEY, FName TEXT(40), "
                                                           "FPrice DOUBLE, FQty DOUBLE)")))
            std::abort();
    }
    sqlite3* h = nullptr;
    sqlite3_open(file().toUtf8().constData(), &h);
    // One transaction around the million inserts, so SQLite does not commit each row on its own.
    rawExec(h, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO Big VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    char code[32], name[64];
    for (int i = 0; i < kRows; ++i) {
        // Codes are padded to seven digits so text order is number order: 42 gives C0000042, which
        // sorts before C0000100.
        std::snprintf(code, sizeof code, "C%07d", i);
        std::snprintf(name, sizeof name, "名称%d", i);
        sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, i * 0.5);
        sqlite3_bind_double(st, 4, i % 100);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    rawExec(h, "COMMIT");
    sqlite3_close(h);
}

// ---- the picker -----------------------------------------------------------------------------

void BM_PickerOpen(benchmark::State& state)
{
    prepareFile();
    // The connection is opened outside the loop, so an iteration times only the query and the
    // view.
    db::Connection c;
    if (!c.Open(file())) std::abort();
    for (auto _ : state) {
        db::Recordset rs;
        if (!rs.Open(QString::fromLatin1(kSql), c)) std::abort();
        // The view keeps a pointer to rs and is declared after it, so it is destroyed first.
        RecordsetView view;
        view.resize(800, 600);
        view.SetRecordset(&rs, {{"FCode", "编码"}, {"FName", "名称"}, {"FPrice", "单价"}, {"FQty", "数量"}});
        view.grab();   // lays out and paints the visible rows
        // The model must expose every row, not just the painted page.
        if (view.Model()->rowCount() != kRows) std::abort();
    }
}

// The recordset alone: what the picker's open costs before the list shows anything.
void BM_RecordsetOpen(benchmark::State& state)
{
    prepareFile();
    db::Connection c;
    if (!c.Open(file())) std::abort();
    for (auto _ : state) {
        db::Recordset rs;
        if (!rs.Open(QString::fromLatin1(kSql), c) || rs.RecordCount() != kRows) std::abort();
    }
}

void BM_PickerFind(benchmark::State& state)
{
    prepareFile();
    db::Connection c;
    if (!c.Open(file())) std::abort();
    // Recordset and view are set up once; only the search is timed.
    db::Recordset rs;
    if (!rs.Open(QString::fromLatin1(kSql), c)) std::abort();
    RecordsetView view;
    view.resize(800, 600);
    view.SetRecordset(&rs, {{"FCode", "编码"}, {"FName", "名称"}, {"FPrice", "单价"}, {"FQty", "数量"}});
    for (auto _ : state) {
        // Each search starts again from the first row, so every iteration covers the same
        // distance.
        view.SetCurrentRow(0);
        // The check reads the code from the recordset, so the find must leave the recordset on the
        // row it selected.
        if (!view.FindAndSelect(0, QString::fromLatin1(kTarget)) || rs.Fields(0).Value().toString() != QLatin1String(kTarget))
            std::abort();
    }
}

// ---- the raw query --------------------------------------------------------------------------

struct RawRow {
    std::string code, name;
    double price, qty;
};

void readAll(sqlite3* h, std::vector<RawRow>& rows)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, kSql, -1, &st, nullptr);
    rows.clear();
    // clear keeps the capacity, so later calls reuse the reserved storage.
    rows.reserve(kRows);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                        sqlite3_column_double(st, 2), sqlite3_column_double(st, 3)});
    sqlite3_finalize(st);
}

void BM_RawOpen(benchmark::State& state)
{
    prepareFile();
    sqlite3* h = nullptr;
    sqlite3_open_v2(file().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    std::vector<RawRow> rows;
    for (auto _ : state) {
        readAll(h, rows);
        if (rows.size() != std::size_t(kRows)) std::abort();
    }
    sqlite3_close(h);
}

void BM_RawFind(benchmark::State& state)
{
    prepareFile();
    sqlite3* h = nullptr;
    sqlite3_open_v2(file().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    std::vector<RawRow> rows;
    // The rows are read once; the loop times only the scan.
    readAll(h, rows);
    const std::size_t n = std::strlen(kTarget);
    for (auto _ : state) {
        std::size_t i = 0;
        while (i < rows.size() && strncasecmp(rows[i].code.c_str(), kTarget, n) != 0) ++i;
        if (i == rows.size()) std::abort();
        benchmark::DoNotOptimize(i);
    }
    sqlite3_close(h);
}

void BM_RawIndexedLookup(benchmark::State& state)
{
    prepareFile();
    sqlite3* h = nullptr;
    sqlite3_open_v2(file().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The primary key lets SQLite seek straight to the first code at or after the target, the
    // first candidate for a prefix, instead of scanning.
    sqlite3_prepare_v2(h, "SELECT FCode, FName, FPrice, FQty FROM Big WHERE FCode >= ? ORDER BY FCode LIMIT 1", -1, &st, nullptr);
    for (auto _ : state) {
        // SQLITE_STATIC holds because kTarget is a literal that outlives the statement.
        sqlite3_bind_text(st, 1, kTarget, -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) std::abort();
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

} // namespace

// Each iteration here reads a million rows, so three runs are enough.
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordsetOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PickerFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawIndexedLookup)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The offscreen platform lets views be made and grabbed without a display; it must be set
    // before QApplication picks its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
