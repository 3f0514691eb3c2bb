// The database layer against the raw SQLite C API on the same files and statements:
//   (a) opening a 10,000-row recordset and reading every value, in a fresh process and again
//       after a write workload in the same process (a program that has run all day),
//   (b) a lookup by an indexed code in a 1,000,000-row table,
//   (c) a 20-statement transaction of inserts and updates (synchronous=FULL in both), with the
//       values bound and with the values pasted into the SQL text,
//   (d) growing a table with an indexed code from 10,000 to 1,000,000 rows,
//   (e) counting the rows of a date range in the 10,000-row table, the dates bound as typed
//       ("2024-5-10") and in the stored form, against raw SQLite comparing stored texts.
// Run the fresh read first: --benchmark_filter selects, the order below is the run order.
#include "benchfiles.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

#include <QFile>

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

// Both files live in the run's temporary folder: small.db holds Goods (10,000 rows) and Bill, and
// big.db holds Big (1,000,000 rows).
QString smallFile() { return dir().filePath(QStringLiteral("small.db")); }
QString bigFile() { return dir().filePath(QStringLiteral("big.db")); }

// Ends the whole run on any failed layer call, printing the connection's last error, so a failing
// call can never pass as a fast timing.
void check(bool ok, const db::Connection& c)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", c.LastError().Description.toUtf8().constData());
        std::abort();
    }
}

// Fills both files once, through the layer for the schema and raw inserts for the rows.
void prepareFiles()
{
    // Every benchmark calls prepareFiles, and this flag builds the files only once per process.
    // Later benchmarks therefore see what earlier ones wrote; for example, Bill keeps the rows of
    // every transaction benchmark.
    static bool done = false;
    if (done) return;
    done = true;
    {
        db::Connection c;
        check(c.Create(smallFile()), c);
        // The schema goes through the layer so the tables are created the way the program creates
        // them; only big.db's rows are inserted raw.
        check(c.Execute(QStringLiteral("CREATE TABLE Goods (FIncode TEXT(20) PRIMARY KEY, FName TEXT(40), FUnit TEXT(8), "
                                       "FQty DOUBLE, FPrice CURRENCY, FDate DATETIME, FNote MEMO)")), c);
        check(c.Execute(QStringLiteral("CREATE TABLE Bill (FSerialNum LONG PRIMARY KEY, FCode TEXT(20), FQty DOUBLE, FAmount CURRENCY)")), c);
        check(c.Execute(QStringLiteral("CREATE INDEX ix_bill_code ON Bill (FCode)")), c);
        check(c.BeginTrans(), c);
        // All 10,000 Goods rows go in one transaction. Codes run G000000 to G009999, dates fall on
        // day i % 28 + 1 of May 2024, and every row with i % 3 non-zero gets a null note.
        for (int i = 0; i < 10000; ++i)
            check(c.Execute(QStringLiteral("INSERT INTO Goods VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("商品名称%1").arg(i), QStringLiteral("个"),
                             double(i % 97) + 0.5, vb::Currency::fromDouble(i * 0.01), QStringLiteral("2024-05-%1 10:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                             i % 3 ? vb::Variant::null() : vb::Variant(QStringLiteral("备注"))}), c);
        check(c.CommitTrans(), c);
    }
    {
        db::Connection c;
        check(c.Create(bigFile()), c);
        // The layer connection is closed before a raw handle opens the same file, so the million
        // rows go through one prepared statement in a single transaction.
        check(c.Execute(QStringLiteral("CREATE TABLE Big (FCode TEXT(20) PRIMARY KEY, FName TEXT(40), FPrice DOUBLE, FQty DOUBLE)")), c);
        c.Close();
        sqlite3* h = nullptr;
        sqlite3_open(bigFile().toUtf8().constData(), &h);
        rawExec(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO Big VALUES (?, ?, ?, ?)", -1, &st, nullptr);
        char code[32], name[64];
        // Codes C0000000 to C0999999 fill the FCode primary key, which gives the lookups in (b)
        // their index.
        for (int i = 0; i < 1000000; ++i) {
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
}

// Opens without SQLITE_OPEN_CREATE, so the file must already exist. WAL and synchronous=FULL match
// the settings the (c) comparison states for both sides.
sqlite3* rawOpen(const QString& file)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(h, 10000);
    rawExec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    return h;
}

// What a raw reader keeps of each value.
using RawValue = std::variant<std::monostate, sqlite3_int64, double, std::string>;

// Keeps each value according to its storage class. Text, and any other class, falls to the default
// branch and is copied as bytes, with the length taken from sqlite3_column_bytes.
RawValue rawValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(st, i);
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_NULL: return std::monostate{};
    default: return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), size_t(sqlite3_column_bytes(st, i)));
    }
}

// ---- (a) ------------------------------------------------------------------------------------

void BM_Open10kRecordset_Raw(benchmark::State& state)
{
    prepareFiles();
    sqlite3* h = rawOpen(smallFile());
    sqlite3_stmt* st = nullptr;
    // The statement is prepared once, outside the loop, so the raw timing excludes parsing, while
    // the layer opens a new Recordset in each iteration.
    sqlite3_prepare_v3(h, "SELECT * FROM Goods", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    for (auto _ : state) {
        std::vector<RawValue> rows;
        const int n = sqlite3_column_count(st);
        // Room for every value at once: Goods has 7 columns, so 70,000 values, and push_back never
        // reallocates.
        rows.reserve(size_t(n) * 10000);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < n; ++i) rows.push_back(rawValue(st, i));
        // The reset lets the next iteration read the table again from its first row.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

void BM_Open10kRecordset_Layer(benchmark::State& state)
{
    prepareFiles();
    db::Connection c;
    check(c.Open(smallFile()), c);
    for (auto _ : state) {
        // A Recordset is opened in each iteration, so the layer's time includes preparing the
        // query and loading its rows.
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM Goods"), c)) std::abort();
        // every value read once, as a window filling its grid does
        const int n = rs.FieldCount();
        // Each value is read by row and column index, once each, and DoNotOptimize keeps the reads
        // from being dropped.
        for (qint64 r = 0; r < rs.RecordCount(); ++r)
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(rs.Value(r, i));
    }
}

// What a program does all day before the next read: saves, and windows that keep their
// recordsets open while others come and go (the heap ends up in many small pieces).
void writeWorkload()
{
    // Both after-writes benchmarks call this function, but the workload runs only once per
    // process, so the heap state is built a single time.
    static bool done = false;
    if (done) return;
    done = true;
    const QString file = dir().filePath(QStringLiteral("work.db"));
    db::Connection c;
    check(c.Create(file), c);
    check(c.Execute(QStringLiteral("CREATE TABLE W (id COUNTER PRIMARY KEY, FCode TEXT(20), FName TEXT(60), FQty DOUBLE, "
                                   "FAmount CURRENCY, FDate DATETIME)")), c);
    // A fixed seed gives the same sequence of sizes and removals on every run.
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<db::Recordset>> open;
    std::vector<QString> kept;
    // 200 rounds of 100 inserts each commit 20,000 rows in 200 transactions.
    for (int round = 0; round < 200; ++round) {
        check(c.BeginTrans(), c);
        for (int i = 0; i < 100; ++i)
            check(c.Execute(QStringLiteral("INSERT INTO W (FCode, FName, FQty, FAmount, FDate) VALUES (?, ?, ?, ?, ?)"),
                            {QStringLiteral("C%1").arg(rng() % 100000), QString(int(rng() % 40) + 1, u'名'), double(rng() % 100),
                             vb::Currency::fromRaw(rng() % 1000000), QStringLiteral("2024-05-01 10:00:00")}), c);
        check(c.CommitTrans(), c);
        auto rs = std::make_unique<db::Recordset>();
        // The bound is drawn below round × 100 + 1, and 100 × (round + 1) rows exist by then, so
        // the result is never empty. In round 0 the bound is 0 and all 100 rows are returned.
        if (!rs->Open(QStringLiteral("SELECT * FROM W WHERE id > ?"), c, {int(rng() % (round * 100 + 1))})) std::abort();
        // Every seventh FName value is copied out and kept, in the way grids and caches hold
        // strings.
        for (qint64 r = 0; r < rs->RecordCount(); r += 7) kept.push_back(rs->Value(r, 2).toString());
        open.push_back(std::move(rs));
        // At most 8 recordsets stay open. When a ninth arrives, a random one is freed, so frees do
        // not follow the order of allocation.
        if (open.size() > 8) open.erase(open.begin() + int(rng() % open.size()));
        // Kept strings are cut back to 10,000 once they pass 20,000, which frees a block of older
        // allocations.
        if (kept.size() > 20000) kept.erase(kept.begin(), kept.begin() + 10000);
    }
    // what stays alive, as the open windows of the program
    static std::vector<std::unique_ptr<db::Recordset>> windows;
    static std::vector<QString> texts;
    windows = std::move(open);
    texts = std::move(kept);
}

void BM_Open10kRecordsetAfterWrites_Raw(benchmark::State& state)
{
    prepareFiles();
    writeWorkload();
    // Runs the fresh-read body unchanged, so only the process's heap state differs from (a).
    BM_Open10kRecordset_Raw(state);
}

void BM_Open10kRecordsetAfterWrites_Layer(benchmark::State& state)
{
    prepareFiles();
    writeWorkload();
    BM_Open10kRecordset_Layer(state);
}

// ---- (b) ------------------------------------------------------------------------------------

void BM_LookupByCode_Raw(benchmark::State& state)
{
    prepareFiles();
    sqlite3* h = rawOpen(bigFile());
    sqlite3_stmt* st = nullptr;
    // Both lookup benchmarks seed rng with 1, so they look up the same codes in the same order.
    sqlite3_prepare_v3(h, "SELECT * FROM Big WHERE FCode = ?", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    std::mt19937 rng(1);
    char code[32];
    for (auto _ : state) {
        std::snprintf(code, sizeof code, "C%07d", int(rng() % 1000000));
        sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
        std::vector<RawValue> row;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 4; ++i) row.push_back(rawValue(st, i));
        sqlite3_reset(st);
        // Every code C0000000 to C0999999 exists, so an empty row means the lookup failed.
        if (row.empty()) std::abort();
        benchmark::DoNotOptimize(row.data());
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

void BM_LookupByCode_Layer(benchmark::State& state)
{
    prepareFiles();
    db::Connection c;
    check(c.Open(bigFile()), c);
    std::mt19937 rng(1);
    char code[32];
    for (auto _ : state) {
        std::snprintf(code, sizeof code, "C%07d", int(rng() % 1000000));
        db::Recordset rs;
        // Opening fails or Eof holds only when the code is missing; either case ends the run.
        if (!rs.Open(QStringLiteral("SELECT * FROM Big WHERE FCode = ?"), c, {QString::fromLatin1(code)}) || rs.Eof()) std::abort();
        benchmark::DoNotOptimize(rs.Fields(1).Value());
    }
}

// ---- (c) ------------------------------------------------------------------------------------

int nextSerial = 1;

// Each iteration runs 10 inserts and 10 updates in one transaction. nextSerial is shared by all
// three (c) benchmarks, so FSerialNum, Bill's primary key, never repeats across them.
void BM_Transaction20_Raw(benchmark::State& state)
{
    prepareFiles();
    sqlite3* h = rawOpen(smallFile());
    sqlite3_stmt *begin, *commit, *ins, *upd;
    // BEGIN IMMEDIATE takes the write lock when the transaction starts, not at its first write.
    sqlite3_prepare_v3(h, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
    sqlite3_prepare_v3(h, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
    sqlite3_prepare_v3(h, "INSERT INTO Bill (FSerialNum, FCode, FQty, FAmount) VALUES (?, ?, ?, ?)", -1, SQLITE_PREPARE_PERSISTENT, &ins, nullptr);
    sqlite3_prepare_v3(h, "UPDATE Bill SET FQty = FQty + ?, FAmount = ? WHERE FSerialNum = ?", -1, SQLITE_PREPARE_PERSISTENT, &upd, nullptr);
    // Any result other than SQLITE_DONE prints SQLite's message and ends the run. The reset
    // readies the statement for its next bindings.
    auto run = [h](sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) { std::fprintf(stderr, "%s\n", sqlite3_errmsg(h)); std::abort(); }
        sqlite3_reset(s);
    };
    char code[32];
    for (auto _ : state) {
        run(begin);
        for (int i = 0; i < 10; ++i) {
            std::snprintf(code, sizeof code, "G%06d", (nextSerial * 7 + i) % 10000);
            sqlite3_bind_int(ins, 1, nextSerial++);
            sqlite3_bind_text(ins, 2, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 3, 2);
            sqlite3_bind_double(ins, 4, 12.5);
            run(ins);
            sqlite3_bind_double(upd, 1, 2);
            sqlite3_bind_double(upd, 2, 6.25);
            // The update always targets a row that exists. With nextSerial at 1, row 1 is
            // inserted, nextSerial becomes 2, and the update hits row 2 / 2 = 1. After row 3 is
            // inserted, it hits 4 / 2 = 2.
            sqlite3_bind_int(upd, 3, nextSerial / 2);
            run(upd);
        }
        run(commit);
    }
    for (auto* s : {begin, commit, ins, upd}) sqlite3_finalize(s);
    sqlite3_close(h);
}

void BM_Transaction20_Layer(benchmark::State& state)
{
    prepareFiles();
    db::Connection c;
    check(c.Open(smallFile()), c);
    const QString ins = QStringLiteral("INSERT INTO Bill (FSerialNum, FCode, FQty, FAmount) VALUES (?, ?, ?, ?)");
    const QString upd = QStringLiteral("UPDATE Bill SET FQty = FQty + ?, FAmount = ? WHERE FSerialNum = ?");
    for (auto _ : state) {
        check(c.BeginTrans(), c);
        for (int i = 0; i < 10; ++i) {
            const QString code = QStringLiteral("G%1").arg((nextSerial * 7 + i) % 10000, 6, 10, QLatin1Char('0'));
            // The same values as the raw version, passed to the layer as a list for it to bind.
            check(c.Execute(ins, {nextSerial++, code, 2, 12.5}), c);
            check(c.Execute(upd, {2, 6.25, nextSerial / 2}), c);
        }
        check(c.CommitTrans(), c);
    }
}

void BM_Transaction20Pasted_Layer(benchmark::State& state)
{
    prepareFiles();
    db::Connection c;
    check(c.Open(smallFile()), c);
    for (auto _ : state) {
        check(c.BeginTrans(), c);
        for (int i = 0; i < 10; ++i) {
            const QString code = QStringLiteral("G%1").arg((nextSerial * 7 + i) % 10000, 6, 10, QLatin1Char('0'));
            // The numbers and code are pasted into the text, so the statement text differs on
            // every call; this is the pasted-values case of (c).
            check(c.Execute(QStringLiteral("INSERT INTO Bill (FSerialNum, FCode, FQty, FAmount) VALUES (%1, '%2', 2, 12.5)")
                                .arg(nextSerial++)
                                .arg(code)),
                  c);
            check(c.Execute(QStringLiteral("UPDATE Bill SET FQty = FQty + 2, FAmount = 6.25 WHERE FSerialNum = %1").arg(nextSerial / 2)), c);
        }
        check(c.CommitTrans(), c);
    }
}

// ---- (e) ------------------------------------------------------------------------------------

void BM_DateRange_Raw(benchmark::State& state)
{
    prepareFiles();
    sqlite3* h = nullptr;
    sqlite3_open_v2(smallFile().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The raw connection knows no date collation: stored texts compare as they are.
    if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM Goods WHERE FDate COLLATE BINARY >= ? AND FDate COLLATE BINARY < ?",
                           -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "2024-05-10 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2024-05-20 00:00:00", -1, SQLITE_STATIC);
        // Days 10 to 19 mean i % 28 from 9 to 18, which is 10 of every 28 rows. 10,000 = 357 × 28
        // + 4, and the 4 leftover rows have i % 28 from 0 to 3, so the count is 357 × 10 = 3570.
        if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != 3570) std::abort();
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

// Both layer variants must find the same 3570 rows. Compared as plain text, "2024-5-10" sorts
// above every stored "2024-05-…" value and would count 0, so a typed bound only passes if the
// layer compares the dates as dates.
void dateRangeLayer(benchmark::State& state, const QString& from, const QString& to)
{
    prepareFiles();
    db::Connection c;
    check(c.Open(smallFile()), c);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM Goods WHERE FDate >= ? AND FDate < ?");
    for (auto _ : state) {
        db::Recordset rs;
        check(rs.Open(sql, c, {from, to}), c);
        if (rs.Fields(0).Value().toLong() != 3570) std::abort();
    }
}

void BM_DateRangeTyped_Layer(benchmark::State& state)
{
    dateRangeLayer(state, QStringLiteral("2024-5-10"), QStringLiteral("2024-5-20"));
}

void BM_DateRangeStored_Layer(benchmark::State& state)
{
    dateRangeLayer(state, QStringLiteral("2024-05-10 00:00:00"), QStringLiteral("2024-05-20 00:00:00"));
}

// ---- (d) ------------------------------------------------------------------------------------

constexpr int kGrowFrom = 10000, kGrowTo = 1000000, kGrowBatch = 1000;

// Each call deletes the earlier file and its WAL files, then recreates the table and its barcode
// index through the layer, so every growth run starts empty.
QString growthFile(const char* which)
{
    const QString f = dir().filePath(QStringLiteral("grow-%1.db").arg(QLatin1String(which)));
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(f + QLatin1String(suffix));
    db::Connection c;
    check(c.Create(f), c);
    check(c.Execute(QStringLiteral("CREATE TABLE Grow (FSerialNum LONG PRIMARY KEY, FBarCode TEXT(20), FName TEXT(40), FPrice DOUBLE)")), c);
    check(c.Execute(QStringLiteral("CREATE INDEX ix_grow_bar ON Grow (FBarCode)")), c);
    return f;
}

// The first 10,000 rows go in untimed. Only growth from 10,000 to 1,000,000 is timed: 990
// transactions of 1,000 rows each.
void BM_Growth_Raw(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* h = rawOpen(growthFile("raw"));
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(h, "INSERT INTO Grow VALUES (?, ?, ?, ?)", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        char bar[32], name[64];
        auto insertRows = [&](int from, int to) {
            for (int b = from; b < to; b += kGrowBatch) {
                rawExec(h, "BEGIN IMMEDIATE");
                for (int i = b; i < b + kGrowBatch; ++i) {
                    std::snprintf(bar, sizeof bar, "69%011d", (i * 7919) % 100000000);
                    std::snprintf(name, sizeof name, "商品%d", i);
                    sqlite3_bind_int(st, 1, i);
                    sqlite3_bind_text(st, 2, bar, -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(st, 3, name, -1, SQLITE_TRANSIENT);
                    sqlite3_bind_double(st, 4, i * 0.01);
                    // A failed insert ends the run rather than leaving a shorter table to be
                    // timed.
                    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
                    sqlite3_reset(st);
                }
                rawExec(h, "COMMIT");
            }
        };
        insertRows(0, kGrowFrom);
        state.ResumeTiming();
        insertRows(kGrowFrom, kGrowTo);
        // Finalizing and closing happen with the clock stopped, so only the inserts are measured.
        state.PauseTiming();
        sqlite3_finalize(st);
        sqlite3_close(h);
        state.ResumeTiming();
    }
}

void BM_Growth_Layer(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        db::Connection c;
        check(c.Open(growthFile("layer")), c);
        const QString ins = QStringLiteral("INSERT INTO Grow VALUES (?, ?, ?, ?)");
        char bar[32], name[64];
        auto insertRows = [&](int from, int to) {
            for (int b = from; b < to; b += kGrowBatch) {
                // A Transaction per batch of 1,000 rows, committed explicitly, matches the raw
                // version's BEGIN IMMEDIATE and COMMIT around each batch.
                db::Transaction t(c);
                for (int i = b; i < b + kGrowBatch; ++i) {
                    std::snprintf(bar, sizeof bar, "69%011d", (i * 7919) % 100000000);
                    std::snprintf(name, sizeof name, "商品%d", i);
                    check(c.Execute(ins, {i, QString::fromLatin1(bar), QString::fromUtf8(name), i * 0.01}), c);
                }
                check(t.Commit(), c);
            }
        };
        insertRows(0, kGrowFrom);
        state.ResumeTiming();
        insertRows(kGrowFrom, kGrowTo);
        state.PauseTiming();
        c.Close();
        state.ResumeTiming();
    }
}

} // namespace

// Benchmarks run in the order they are registered here, so the fresh-process read of (a) comes
// first.
BENCHMARK(BM_Open10kRecordset_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open10kRecordset_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByCode_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupByCode_Layer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transaction20_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transaction20_Layer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transaction20Pasted_Layer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DateRange_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DateRangeTyped_Layer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DateRangeStored_Layer)->Unit(benchmark::kMicrosecond);
// One iteration each, because every growth run times 990,000 inserts.
BENCHMARK(BM_Growth_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Growth_Layer)->Unit(benchmark::kMillisecond)->Iterations(1);
// after everything else: the process has done its day's work
BENCHMARK(BM_Open10kRecordsetAfterWrites_Raw)->Unit(benchmark::kMillisecond);
// The raw after-writes benchmark runs writeWorkload first, and the layer one finds it already
// done, so both read the same heap state.
BENCHMARK(BM_Open10kRecordsetAfterWrites_Layer)->Unit(benchmark::kMillisecond);

// Supplies main, which parses flags such as --benchmark_filter and runs the benchmarks that are
// selected.
BENCHMARK_MAIN();
