// Looking a goods item up by bar code, code and mnemonic, as the sale and the goods picker do,
// through the views (MMGoods, Goods_Stock, Goods_Mark) and, for comparison, with the same query
// on the indexed goods table; in account sets of 10,000 and of 1,000,000 goods.
//
// Every lookup opens a recordset through the database layer with the typed text as a bound
// parameter and reads the row's values, which is what a window does. The keys are drawn at
// random from the whole catalogue.
#include "benchfiles.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

QString codeOf(int i) { return QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0')); }
QString mnemonicOf(int i) { return QStringLiteral("ZJ%1").arg(i, 7, 10, QLatin1Char('0')); }
QString barCodeOf(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

// An account set with `count` goods, made once per size and kept open.
db::Connection& catalogue(int count)
{
    static QMap<int, std::shared_ptr<db::Connection>> made;
    if (auto it = made.find(count); it != made.end())
        return **it;
    const QString file = dir().filePath(QStringLiteral("goods%1.ais").arg(count));
    sqlite3* h = newAccountSet(file);
    rawExec(h, "BEGIN");
    for (int c = 0; c < 20; ++c) {
        rawExec(h, QStringLiteral("INSERT INTO MMClass1 (FClass1, FMarkExp) VALUES ('大类%1', '[金额]/10')").arg(c).toUtf8().constData());
        for (int s = 0; s < 5; ++s)
            rawExec(h, QStringLiteral("INSERT INTO MMClass2 (FClass1, FClass2, FMarkExp) VALUES ('大类%1', '小类%2', '[金额]/20')")
                           .arg(c).arg(s).toUtf8().constData());
    }
    for (int s = 0; s < 50; ++s)
        rawExec(h, QStringLiteral("INSERT INTO MMCust (FNo, FName) VALUES ('S%1', '供应商%1')").arg(s, 3, 10, QLatin1Char('0')).toUtf8().constData());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FZjCode, FBarCode, FCustNo, "
                       "FGoodsPropertyNo, FSnprc, FSnprcCard, FSnprcLow, FAvgInprc, FQty, FIamt, FFlag) "
                       "VALUES (?, ?, '个', ?, ?, ?, ?, ?, ?, 12.5, 12, 10, 8.25, 100, 825, 'N')",
                       -1, &st, nullptr);
    for (int i = 0; i < count; ++i) {
        const QByteArray code = codeOf(i).toUtf8(), name = QStringLiteral("商品%1").arg(i).toUtf8(),
                         c1 = QStringLiteral("大类%1").arg(i % 20).toUtf8(), c2 = QStringLiteral("小类%1").arg(i % 5).toUtf8(),
                         zj = mnemonicOf(i).toUtf8(), bar = barCodeOf(i).toUtf8(),
                         cust = QStringLiteral("S%1").arg(i % 50, 3, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, c1.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, c2.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, zj.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, bar.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, cust.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 8, i % 10 == 0 ? 2 : 1);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
            std::abort();
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    rawExec(h, "COMMIT");
    rawExec(h, "ANALYZE");
    sqlite3_close(h);

    auto conn = std::make_shared<db::Connection>();
    if (!conn->Open(file))
        std::abort();
    made.insert(count, conn);
    return *conn;
}

enum Key { ByBarCode, ByCode, ByMnemonic };
const char* const kColumns[] = {"FBarCode", "FIncode", "FZjCode"};

void lookup(benchmark::State& state, const char* source, Key key)
{
    const int count = int(state.range(0));
    db::Connection& conn = catalogue(count);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, count - 1);
    std::vector<QString> keys;
    for (int i = 0; i < 4096; ++i) {
        int n = pick(rng);
        if (QLatin1String(source) == u"MMGoods")
            n -= n % 10 == 0 ? 1 : 0;   // every tenth item is a service item, not in MMGoods
        n = std::max(n, 1);
        keys.push_back(key == ByBarCode ? barCodeOf(n) : key == ByCode ? codeOf(n) : mnemonicOf(n));
    }
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(QLatin1String(source), QLatin1String(kColumns[key]));
    size_t k = 0;
    for (auto _ : state) {
        db::Recordset rs;
        if (!rs.Open(sql, conn, db::Params{keys[k++ % keys.size()]}) || rs.Eof()) {
            state.SkipWithError("no row");
            break;
        }
        for (int i = 0; i < rs.FieldCount(); ++i)
            benchmark::DoNotOptimize(rs.Fields(i).Value());
    }
}

#define GOODS_LOOKUP(source, key)                                                               \
    void BM_##source##_##key(benchmark::State& s) { lookup(s, #source, key); }                  \
    BENCHMARK(BM_##source##_##key)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)

GOODS_LOOKUP(ICGoods_Stock, ByBarCode);
GOODS_LOOKUP(MMGoods, ByBarCode);
GOODS_LOOKUP(Goods_Stock, ByBarCode);
GOODS_LOOKUP(Goods_Mark, ByBarCode);
GOODS_LOOKUP(ICGoods_Stock, ByCode);
GOODS_LOOKUP(MMGoods, ByCode);
GOODS_LOOKUP(Goods_Stock, ByCode);
GOODS_LOOKUP(Goods_Mark, ByCode);
GOODS_LOOKUP(ICGoods_Stock, ByMnemonic);
GOODS_LOOKUP(MMGoods, ByMnemonic);
GOODS_LOOKUP(Goods_Stock, ByMnemonic);
GOODS_LOOKUP(Goods_Mark, ByMnemonic);

} // namespace

BENCHMARK_MAIN();
