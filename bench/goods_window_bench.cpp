// The goods window over catalogues of 10,000 and 1,000,000 stocked goods, as a picker (the list
// of stocked goods) and as the goods manager (its first tab, every item with its property):
// opening it (the list counted, the grid laid out and its first page read and painted once) and
// finding a bar code with 查找 near the end of the list, side by side with raw SQLite doing the
// same work (the count and the first rows; the bar code's item by index and its place in the
// list). The whole list read into a recordset is measured too, as the window read it before.
#include "listbench.h"
#include "goods/ui/dlggoods.h"
#include "goods/goodsparam.h"
#include "platform/db/accesssql.h"
#include "platform/db/recordset.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString barCodeOf(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

// The account set of `count` goods.
QString catalogueFile(int count) { return QStringLiteral("goods%1.ais").arg(count); }

// Makes the account set of `count` goods (once) and points the program at it.
void useCatalogue(int count)
{
    useAccountSet(catalogueFile(count), [count](sqlite3* h) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FZjCode, FBarCode, "
                              "FSnprc, FQty, FGoodsPropertyNo, FFlag) VALUES (?, ?, '个', '', '', ?, ?, ?, ?, 1, 'N')",
                           -1, &st, nullptr);
        for (int i = 0; i < count; ++i) {
            const QByteArray code = QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0')).toUtf8();
            const QByteArray goodsName = QStringLiteral("商品%1").arg(i).toUtf8();
            const QByteArray zj = QStringLiteral("ZJ%1").arg(i).toUtf8();
            const QByteArray bar = barCodeOf(i).toUtf8();
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, goodsName.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, zj.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, bar.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 5, 1 + i % 50);
            sqlite3_bind_double(st, 6, i % 100);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
}

// The two uses measured: the picker of the stock bills, and the goods manager on its first tab.
enum class Use { Picker, Manager };

void open(dlgGoods& w, Use use)
{
    GoodsParam.Clear();
    GoodsParam.Mode = use == Use::Picker ? GoodsModePick : QString();
    GoodsParam.Kind = use == Use::Picker ? QStringLiteral("MMGOODS") : QStringLiteral("GOODS");
    w.load();
    if (GoodsParam.Mode == u"ERROR")
        std::abort();
}

// The benchmarks' two arguments: the number of goods, and the use (0 the picker, 1 the manager).
Use useOf(const benchmark::State& state) { return state.range(1) == 0 ? Use::Picker : Use::Manager; }

// The definition of the list the window opens with in `use`.
GoodsListDefinition listDefinition(Use use)
{
    GoodsListRequest request;
    request.Kind = use == Use::Picker ? QStringLiteral("MMGOODS") : QStringLiteral("GOODS_STOCK");
    request.SeriesCode = QStringLiteral("POS");
    request.Picker = use == Use::Picker;
    return *DefineGoodsList(request);
}

void BM_GoodsWindowOpen(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    for (auto _ : state) {
        dlgGoods w;
        open(w, useOf(state));
        w.grab();   // lays out and paints the visible rows
        if (w.DataRowCount() != count)
            std::abort();
    }
}

void BM_GoodsWindowFindBarCode(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    dlgGoods w;
    open(w, useOf(state));
    const QString target = barCodeOf(count - 10);
    const int column = w.Definition()->BarCodeColumn;
    for (auto _ : state) {
        const int row = w.FindGridRow(target, column);
        if (row != w.FixedRows() + count - 10)
            std::abort();
        w.SetRow(row);
    }
}

// The search alone, without moving the grid to the row: what the raw look-up is set against.
void BM_GoodsWindowFindRowOnly(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    dlgGoods w;
    open(w, useOf(state));
    const QString target = barCodeOf(count - 10);
    const int column = w.Definition()->BarCodeColumn;
    for (auto _ : state)
        if (w.FindGridRow(target, column) != w.FixedRows() + count - 10)
            std::abort();
}

// The list's recordset alone: the share of the open that the client-side cursor takes.
void BM_GoodsListRecordset(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    const GoodsListDefinition d = listDefinition(Use::Picker);
    for (auto _ : state) {
        db::Recordset rs;
        if (!rs.Open(d.Sql, AisConnection(), d.Params) || rs.RecordCount() != count)
            std::abort();
    }
}

// ---- the same work in raw SQLite, side by side ----------------------------------------------

// The list's own query, as SQLite reads it.
QByteArray listSql(Use use) { return db::TranslateAccessSql(listDefinition(use).Sql).toUtf8(); }

// What the window shows when it opens, read raw: the list's count and its first rows (as many
// as the window's page), every column.
void BM_RawFirstRows(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    sqlite3* h = rawHandle(catalogueFile(count));
    runRawFirstRows(state, h, listSql(useOf(state)), count, 40);
    sqlite3_close(h);
}

// 查找 near the end, raw: the item of the bar code by its index, and its place in the list
// (counted from the nearer end).
void BM_RawFindBarCode(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    const QByteArray listed = rowsOf(listSql(useOf(state)));
    sqlite3* h = rawHandle(catalogueFile(count));
    runRawFindNearEnd(state, h, "SELECT FIncode FROM (" + listed + ") WHERE FBarCode = ?1",
                      "SELECT COUNT(*) FROM (" + listed + ") WHERE FIncode > ?1", barCodeOf(count - 10).toUtf8());
    sqlite3_close(h);
}

// Both uses over both catalogues.
void sizesAndUses(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"goods", "manager"});
    for (int use : {0, 1})
        for (int count : {10000, 1000000})
            b->Args({count, use});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_RawFirstRows)->Apply(sizesAndUses);
BENCHMARK(BM_RawFindBarCode)->Apply(sizesAndUses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GoodsListRecordset)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsWindowOpen)->Apply(sizesAndUses)->Iterations(3);
BENCHMARK(BM_GoodsWindowFindRowOnly)->Apply(sizesAndUses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GoodsWindowFindBarCode)->Apply(sizesAndUses)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseAisConnection();
    return 0;
}
