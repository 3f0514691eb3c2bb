// The goods window as a picker over catalogues of 10,000 and 1,000,000 stocked goods: opening
// it (the list counted, the grid laid out and its first page read and painted once) and finding
// a bar code with 查找 near the end of the list, side by side with raw SQLite doing the same work
// (the count and the first rows; the bar code's item by index and its place in the list). The
// whole list read into a recordset is measured too, as the window read it before.
#include "benchfiles.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "goods/ui/dlggoods.h"
#include "goods/goodsparam.h"
#include "platform/db/accesssql.h"
#include "platform/db/recordset.h"
#include "schema/accountset.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

namespace {

QString barCodeOf(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

// Makes the account set of `count` goods (once) and points the program at it.
void useCatalogue(int count)
{
    static QMap<int, QString> made;
    QString name = QStringLiteral("goods%1.ais").arg(count);
    if (!made.contains(count)) {
        const QString file = dir().filePath(name);
        if (!CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}}).isEmpty())
            std::abort();
        sqlite3* h = nullptr;
        sqlite3_open(file.toUtf8().constData(), &h);
        rawExec(h, "BEGIN");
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
        rawExec(h, "COMMIT");
        // The statistics that the program's first session on the file leaves (PRAGMA optimize on
        // closing), so that the benchmarks, raw or not, start from the same plans.
        rawExec(h, "ANALYZE");
        sqlite3_close(h);
        made.insert(count, file);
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

void openPicker(dlgGoods& w)
{
    GoodsParam.Clear();
    GoodsParam.Mode = GoodsModePick;
    GoodsParam.Kind = QStringLiteral("MMGOODS");
    w.load();
    if (GoodsParam.Mode == u"ERROR")
        std::abort();
}

void BM_GoodsPickerOpen(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    for (auto _ : state) {
        dlgGoods w;
        openPicker(w);
        w.grab();   // lays out and paints the visible rows
        if (w.DataRowCount() != count)
            std::abort();
    }
}

void BM_GoodsPickerFindBarCode(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    dlgGoods w;
    openPicker(w);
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
void BM_GoodsPickerFindRowOnly(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    dlgGoods w;
    openPicker(w);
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
    GoodsListRequest request;
    request.Kind = QStringLiteral("MMGOODS");
    request.SeriesCode = QStringLiteral("POS");
    request.Picker = true;
    const GoodsListDefinition d = *DefineGoodsList(request);
    for (auto _ : state) {
        db::Recordset rs;
        if (!rs.Open(d.Sql, AisConnection(), d.Params) || rs.RecordCount() != count)
            std::abort();
    }
}

// ---- the same work in raw SQLite, side by side ----------------------------------------------

// The list's own query, as SQLite reads it.
QByteArray listSql(QList<vb::Variant>* params = nullptr)
{
    GoodsListRequest request;
    request.Kind = QStringLiteral("MMGOODS");
    request.SeriesCode = QStringLiteral("POS");
    request.Picker = true;
    const GoodsListDefinition d = *DefineGoodsList(request);
    if (params)
        *params = d.Params;
    return db::TranslateAccessSql(d.Sql).toUtf8();
}

sqlite3* rawHandle(int count)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(dir().filePath(QStringLiteral("goods%1.ais").arg(count)).toUtf8().constData(), &h,
                        SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        std::abort();
    return h;
}

// What the window shows when it opens, read raw: the list's count and its first rows (as many
// as the window's page), every column.
void BM_RawFirstRows(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    const QByteArray sql = listSql();
    sqlite3* h = rawHandle(count);
    sqlite3_stmt* counting = nullptr;
    sqlite3_stmt* first = nullptr;
    const QByteArray rowsOf = sql.left(sql.toUpper().lastIndexOf(" ORDER BY "));
    sqlite3_prepare_v2(h, ("SELECT COUNT(*) FROM (" + rowsOf + ")").constData(), -1, &counting, nullptr);
    sqlite3_prepare_v2(h, (sql + " LIMIT 40").constData(), -1, &first, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(counting) != SQLITE_ROW || sqlite3_column_int(counting, 0) != count)
            std::abort();
        sqlite3_reset(counting);
        int rows = 0;
        while (sqlite3_step(first) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(first); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(first, c));
            ++rows;
        }
        sqlite3_reset(first);
        if (rows != std::min(40, count))
            std::abort();
    }
    sqlite3_finalize(counting);
    sqlite3_finalize(first);
    sqlite3_close(h);
}

// 查找 near the end, raw: the item of the bar code by its index, and its place in the list
// (counted from the nearer end).
void BM_RawFindBarCode(benchmark::State& state)
{
    const int count = int(state.range(0));
    useCatalogue(count);
    const QByteArray sql = listSql();
    sqlite3* h = rawHandle(count);
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* place = nullptr;
    const QByteArray rowsOf = sql.left(sql.toUpper().lastIndexOf(" ORDER BY "));
    sqlite3_prepare_v2(h, ("SELECT FIncode FROM (" + rowsOf + ") WHERE FBarCode = ?1").constData(), -1, &find, nullptr);
    // Near the end, the rows after it are the fewer to count.
    sqlite3_prepare_v2(h, ("SELECT COUNT(*) FROM (" + rowsOf + ") WHERE FIncode > ?1").constData(), -1, &place, nullptr);
    const QByteArray target = barCodeOf(count - 10).toUtf8();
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
    sqlite3_close(h);
}

} // namespace

BENCHMARK(BM_RawFirstRows)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFindBarCode)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsListRecordset)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsPickerOpen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsPickerFindRowOnly)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsPickerFindBarCode)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
