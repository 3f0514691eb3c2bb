// The master-data list window as the client picker over 10,000 and 1,000,000 clients: opening it
// (the list counted, the grid laid out and its first rows read and painted once), opening it on a
// client near the end of the list (as the sale window's client button does with the number
// typed), and finding that client's row alone; side by side with raw SQLite doing the same work
// (the count and the first rows; the client by its index and its place in the list). The whole
// list read into a recordset is measured too, as the window read it before.
#include "listbench.h"
#include "masterdata/ui/dlgset.h"
#include "masterdata/listdefinition.h"
#include "platform/db/accesssql.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfunctions.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString codeOf(int i) { return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')); }

// The account set of `count` clients.
QString clientsFile(int count) { return QStringLiteral("clients%1.ais").arg(count); }

// Makes the account set of `count` clients (once) and points the program at it.
void useClients(int count)
{
    useAccountSet(clientsFile(count), [count](sqlite3* h) {
        // The table's rules (values kept in their stored forms) are set aside while the rows,
        // already in those forms, go in, and put back as they were.
        QList<QByteArray> rules;
        {
            sqlite3_stmt* t = nullptr;
            sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'MMClient'", -1,
                               &t, nullptr);
            while (sqlite3_step(t) == SQLITE_ROW) {
                rawExec(h, ("DROP TRIGGER \"" + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(t, 0))) + "\"").constData());
                rules << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(t, 1)));
            }
            sqlite3_finalize(t);
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO MMClient (FNO, FName, FTel, FMt, FAddress, FTotalCount, FTotalConsume, FFlag) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 'N')",
                           -1, &st, nullptr);
        for (int k = 0; k < count; ++k) {
            const int i = int((qint64(k) * 7919) % count);   // added out of code order
            const QByteArray code = codeOf(i).toUtf8();
            const QByteArray clientName = QStringLiteral("客户%1").arg(i).toUtf8();
            const QByteArray tel = QStringLiteral("0571%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
            const QByteArray mobile = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
            const QByteArray address = QStringLiteral("杭州市某路%1号").arg(i % 1000).toUtf8();
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, clientName.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, tel.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, mobile.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, address.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 6, i % 30);
            sqlite3_bind_double(st, 7, (i % 1000) * 1.5);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        for (const QByteArray& rule : rules)
            rawExec(h, rule.constData());
    });
}

// The client picker loaded as its openers load it, on `code`.
void openPicker(dlgSet& w, const QString& code)
{
    SetParam = SetParamRecord{};
    SetParam.Kind = QStringLiteral("MMClient");
    SetParam.Mode = QStringLiteral("获取编码");
    SetParam.Col1 = code;
    w.load();
    if (SetParam.Result.contains(QStringLiteral("ERROR")))
        std::abort();
}

void BM_ClientPickerOpen(benchmark::State& state)
{
    const int count = int(state.range(0));
    useClients(count);
    for (auto _ : state) {
        dlgSet w;
        openPicker(w, QString());
        w.grab();   // lays out and paints the visible rows
        if (w.RowCount() != count || w.TextMatrix(w.FixedRows(), 1) != codeOf(0))
            std::abort();
    }
}

// Opened on a client near the end: the list counted, the row found and made current, and the
// rows around it painted.
void BM_ClientPickerOpenOnCode(benchmark::State& state)
{
    const int count = int(state.range(0));
    useClients(count);
    const QString target = codeOf(count - 10);
    for (auto _ : state) {
        dlgSet w;
        openPicker(w, target);
        w.grab();
        if (w.Row() != w.FixedRows() + count - 10 || w.TextMatrix(w.Row(), 1) != target)
            std::abort();
    }
}

// The search alone in an open picker: what the raw look-up is set against.
void BM_ClientPickerFindRow(benchmark::State& state)
{
    const int count = int(state.range(0));
    useClients(count);
    dlgSet w;
    openPicker(w, QString());
    const QString target = codeOf(count - 10);
    for (auto _ : state)
        if (w.FindListRow(target, 1) != w.FixedRows() + count - 10)
            std::abort();
}

// The list's recordset alone: what the window read before it showed anything.
void BM_ClientListRecordset(benchmark::State& state)
{
    const int count = int(state.range(0));
    useClients(count);
    const ListDefinition d = *FindListDefinition(QStringLiteral("MMCLIENT"), ListContext{QStringLiteral("获取编码"), {}, {}, 0});
    for (auto _ : state) {
        db::Recordset rs;
        if (!rs.Open(BuildListSql(d), AisConnection(), d.Params) || rs.RecordCount() != count)
            std::abort();
    }
}

// ---- the same work in raw SQLite, side by side ----------------------------------------------

QByteArray listSql()
{
    const ListDefinition d = *FindListDefinition(QStringLiteral("MMCLIENT"), ListContext{QStringLiteral("获取编码"), {}, {}, 0});
    return db::TranslateAccessSql(BuildListSql(d)).toUtf8();
}

// The account set of `count` clients opened raw and read-only, as the program's connection
// reads it.
sqlite3* rawClients(int count)
{
    sqlite3* h = rawHandle(clientsFile(count));
    // The collations and functions the schema's columns name (dates compare as dates).
    db::detail::RegisterSqlFunctions(h, nullptr);
    return h;
}

// What the window shows when it opens, read raw: the list's count and its first rows (as many
// as the window shows), every column.
void BM_RawFirstRows(benchmark::State& state)
{
    const int count = int(state.range(0));
    useClients(count);
    sqlite3* h = rawClients(count);
    runRawFirstRows(state, h, listSql(), count, 20);
    sqlite3_close(h);
}

// The client near the end, raw: found by its index, its place in the list counted from the
// nearer end.
void BM_RawFindCode(benchmark::State& state)
{
    const int count = int(state.range(0));
    useClients(count);
    const QByteArray listed = rowsOf(listSql());
    sqlite3* h = rawClients(count);
    runRawFindNearEnd(state, h, "SELECT FNO FROM (" + listed + ") WHERE FNO = ?1",
                      "SELECT COUNT(*) FROM (" + listed + ") WHERE FNO > ?1", codeOf(count - 10).toUtf8());
    sqlite3_close(h);
}

// Opening on the code, raw: the count, the client's place as above, and the rows around it
// (as many as the window shows), every column.
void BM_RawOpenOnCode(benchmark::State& state)
{
    const int count = int(state.range(0));
    useClients(count);
    const QByteArray listed = rowsOf(listSql());
    sqlite3* h = rawClients(count);
    sqlite3_stmt* counting = nullptr;
    sqlite3_stmt* place = nullptr;
    sqlite3_stmt* around = nullptr;
    prepare(h, "SELECT COUNT(*) FROM (" + listed + ")", &counting);
    prepare(h, "SELECT COUNT(*) FROM (" + listed + ") WHERE FNO >= ?1", &place);
    prepare(h, "SELECT * FROM (" + listed + ") WHERE FNO >= ?1 ORDER BY FNO LIMIT 20", &around);
    const QByteArray target = codeOf(count - 10).toUtf8();
    for (auto _ : state) {
        if (sqlite3_step(counting) != SQLITE_ROW || sqlite3_column_int(counting, 0) != count)
            std::abort();
        sqlite3_reset(counting);
        sqlite3_bind_text(place, 1, target.constData(), -1, SQLITE_STATIC);
        if (sqlite3_step(place) != SQLITE_ROW || sqlite3_column_int(place, 0) != 10)
            std::abort();
        sqlite3_reset(place);
        sqlite3_bind_text(around, 1, target.constData(), -1, SQLITE_STATIC);
        if (readRows(around) != 10)
            std::abort();
    }
    sqlite3_finalize(counting);
    sqlite3_finalize(place);
    sqlite3_finalize(around);
    sqlite3_close(h);
}

} // namespace

BENCHMARK(BM_RawFirstRows)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenOnCode)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFindCode)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientListRecordset)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientPickerOpen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientPickerOpenOnCode)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientPickerFindRow)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerMasterDataWindows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseAisConnection();
    return 0;
}
