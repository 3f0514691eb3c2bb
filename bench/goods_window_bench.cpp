// The goods window as a picker over catalogues of 10,000 and 1,000,000 stocked goods: opening
// it (the list read and the grid laid out and painted once) and finding a bar code with 查找
// near the end of the list (the worst case of the top-down search).
#include "benchfiles.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "goods/ui/dlggoods.h"
#include "goods/goodsparam.h"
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

} // namespace

BENCHMARK(BM_GoodsListRecordset)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsPickerOpen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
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
