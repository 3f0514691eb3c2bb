// The sale's item look-up of a bar code (LookupGoods: the code, the mnemonic, then the bar code
// through the view Goods_Stock) in account sets of 10,000 and 1,000,000 goods, against raw
// SQLite running the same three statements on the same file.
#include "benchfiles.h"
#include "platform/db/connection.h"
#include "sale/salelookup.h"

#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Pads the index to seven digits after "G", so 42 gives "G0000042"; barCodeOf pads it to eleven
// digits after "69", so 42 gives the 13-character "6900000000042".
QString codeOf(int i) { return QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0')); }
QString barCodeOf(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

// Builds the catalogue file for `count` goods at most once per process and remembers its path, so
// each benchmark and each of its runs reads the same file.
QString catalogueFile(int count)
{
    static QMap<int, QString> made;
    if (made.contains(count))
        return made[count];
    const QString file = dir().filePath(QStringLiteral("sale%1.ais").arg(count));
    sqlite3* h = newAccountSet(file);
    rawExec(h, "BEGIN");
    sqlite3_stmt* st = nullptr;
    // One prepared insert is bound, stepped and reset per goods; SQLITE_TRANSIENT makes SQLite
    // copy each QByteArray's bytes, which end with the loop body.
    sqlite3_prepare_v2(h,
                       "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FZjCode, FBarCode, FGoodsPropertyNo, FSnprc, "
                       "FSnprcCard, FSnprcLow, FAvgInprc, FFlag) VALUES (?, ?, '个', ?, ?, 1, 12.5, 12, 10, 8.25, 'N')",
                       -1, &st, nullptr);
    for (int i = 0; i < count; ++i) {
        const QByteArray code = codeOf(i).toUtf8(), name = QStringLiteral("商品%1").arg(i).toUtf8(),
                         zj = QStringLiteral("ZJ%1").arg(i).toUtf8(), bar = barCodeOf(i).toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, zj.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, bar.constData(), -1, SQLITE_TRANSIENT);
        // Any failed insert stops the process, so a benchmark never runs on a partial catalogue.
        if (sqlite3_step(st) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    rawExec(h, "COMMIT");
    // ANALYZE stores table and index statistics, which the query planner of every later connection
    // to the file reads.
    rawExec(h, "ANALYZE");
    sqlite3_close(h);
    made.insert(count, file);
    return file;
}

// The fixed seed gives the same 4096 bar codes on every call, so both benchmarks look up the same
// keys in the same order. Each key exists because picks lie in 0 … count - 1.
std::vector<QString> keys(int count)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, count - 1);
    std::vector<QString> k;
    for (int i = 0; i < 4096; ++i)
        k.push_back(barCodeOf(pick(rng)));
    return k;
}

void BM_LookupGoods(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Connections are kept per count across calls of this function, so opening the file is never
    // timed.
    static QMap<int, std::shared_ptr<db::Connection>> conns;
    if (!conns.contains(count)) {
        auto c = std::make_shared<db::Connection>();
        if (!c->Open(catalogueFile(count)))
            std::abort();
        conns.insert(count, c);
    }
    db::Connection& conn = *conns[count];
    GoodsLookupContext context;
    context.SnprcType = QStringLiteral("折扣");
    context.RebateRule = QStringLiteral("不折扣");
    context.PriceEditable = false;
    const std::vector<QString> k = keys(count);
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps at 4096, so the keys repeat in the same cycle however many iterations
        // run.
        const GoodsLookupResult r = LookupGoods(conn, k[i++ % k.size()], QString(), QString(), context);
        // A miss ends the run with an error rather than timing a path that finds nothing.
        if (r.status != GoodsLookupResult::Status::Found) {
            state.SkipWithError("not found");
            break;
        }
        // Keeping one field of the result alive stops the compiler from dropping the lookup.
        benchmark::DoNotOptimize(r.Detail[1]);
    }
}

// Opens its own handle on the same catalogue file, outside LookupGoods's connection.
void BM_RawSqlite(benchmark::State& state)
{
    const int count = int(state.range(0));
    sqlite3* h = nullptr;
    sqlite3_open(catalogueFile(count).toUtf8().constData(), &h);
    const std::vector<QString> k = keys(count);
    // The same three statements, each prepared once and reused: the best raw SQLite does.
    const char* statements[] = {"Select * From Goods_Stock WHERE FIncode=?", "Select * From Goods_Stock WHERE FZjCode=?",
                                "Select * From Goods_Stock WHERE FBarCode=?"};
    sqlite3_stmt* prepared[3] = {};
    for (int s = 0; s < 3; ++s)
        sqlite3_prepare_v2(h, statements[s], -1, &prepared[s], nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const QByteArray key = k[i++ % k.size()].toUtf8();
        bool found = false;
        // The statements run in the look-up's order and stop at the first that returns a row. The
        // keys are bar codes such as "6900000000042", which match neither FIncode nor FZjCode, so
        // each iteration steps all three.
        for (sqlite3_stmt* st : prepared) {
            sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                found = true;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            }
            // The reset comes before the break so that the statement can be bound again on the
            // next iteration.
            sqlite3_reset(st);
            if (found)
                break;
        }
        if (!found) {
            state.SkipWithError("not found");
            break;
        }
    }
    // Every statement is finalized before the close, since sqlite3_close refuses a handle with
    // unfinalized statements.
    for (sqlite3_stmt* st : prepared)
        sqlite3_finalize(st);
    sqlite3_close(h);
}

// Both sides run on the 10,000- and the 1,000,000-goods catalogues and are reported in
// microseconds.
BENCHMARK(BM_LookupGoods)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
