// The two report windows over 1,000,000 sale lines of 10,000 goods: a report on SALESDETAIL grouped
// by goods (quantity and amount summed, amount descending, both totalled) opened from its load
// to the first page shown with the totals row, side by side with the same statement run raw in
// SQLite (every grouped row read and the two totals summed). Each window also tells how many
// rows its grid read (counter grid_rows): the grid reads the rows it shows, not all.
//
// The account set is made in the run's temporary folder; nothing of it is kept.
#include "listbench.h"
#include "platform/db/accesssql.h"
#include "reports/reportengine.h"
#include "reports/reportquery.h"
#include "reports/ui/frmreport.h"
#include "reports/ui/frmreportclone.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Goods = 10000;
constexpr int Lines = 1000000;
constexpr int LinesPerBill = 10;
constexpr int ReportId = 900;
const QString SetName = QStringLiteral("report1m.ais");

// The account set: 10,000 goods, 100,000 sales of ten lines each in the current period, and
// the report.
void useSales()
{
    useAccountSet(SetName, [](sqlite3* h) {
        rawExec(h, "UPDATE MMAisSet SET FCurrYear = 2026, FCurrPeriod = 202601, FDecimalJE = 2");
        sqlite3_stmt* st = nullptr;
        prepare(h, "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FSnprc, FFlag) "
                   "VALUES (?, ?, '个', 1, ?, 'N')",
                &st);
        for (int i = 0; i < Goods; ++i) {
            const QByteArray code = QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
            const QByteArray name = QStringLiteral("商品%1").arg(i).toUtf8();
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, 1 + i % 50);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        prepare(h, "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FCashGathering, FPosNo) "
                   "VALUES (?1, 202601, '销', ?2, '2026-01-15 10:00:00', 0, 0, '01')",
                &st);
        for (int b = 1; b <= Lines / LinesPerBill; ++b) {
            const QByteArray num = QStringLiteral("XS%1").arg(b, 6, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_int(st, 1, b);
            sqlite3_bind_text(st, 2, num.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        prepare(h, "INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                   "VALUES (?1, 202601, '销', ?2, ?3, ?4, ?5, ?4 * ?5)",
                &st);
        for (int i = 0; i < Lines; ++i) {
            const int bill = 1 + i / LinesPerBill;
            const QByteArray num = QStringLiteral("XS%1").arg(bill, 6, 10, QLatin1Char('0')).toUtf8();
            const QByteArray code = QStringLiteral("G%1").arg((i * 7919) % Goods, 5, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_int(st, 1, bill);
            sqlite3_bind_text(st, 2, num.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, 1 + (i % 50) * 0.25);
            sqlite3_bind_int(st, 5, 1 + i % 3);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        const QString rows[] = {
            QStringLiteral("(%1, '方案', '商品销售排行', 0, '', '', '', '', '', 0)"),
            QStringLiteral("(%1, '表', 'SALESDETAIL', 0, '', '', '', '', '', 0)"),
            QStringLiteral("(%1, '输出', '', 0, '商品码', 'GROUP', 'Yes', '', '', 1)"),
            QStringLiteral("(%1, '输出', '', 0, '品名', 'GROUP', 'Yes', '', '', 2)"),
            QStringLiteral("(%1, '输出', '', 0, '数量', '求和', 'Yes', '', '合计', 3)"),
            QStringLiteral("(%1, '输出', '', 0, '金额', '求和', 'Yes', '降序', '合计', 4)"),
        };
        for (const QString& row : rows)
            rawExec(h, (QStringLiteral("INSERT INTO OUTINI (ID, Node, Example, FWidth, HZField_Name, Symbol, Logic, "
                                       "Order_No, Sum, FSerialNum) VALUES ")
                        + row.arg(ReportId))
                           .toUtf8()
                           .constData());
    });
}

void openParam()
{
    ReportParam = ReportParamRecord();
    ReportParam.Mode = QStringLiteral("BROWSER");
    ReportParam.ReportId = QString::number(ReportId);
}

// The report window of type W opened as its openers open it, shown and painted once; its grid
// must show the goods' rows with the totals row, having read no more than its first pages.
template <class W>
void BM_ReportWindowOpen(benchmark::State& state)
{
    useSales();
    int rowsRead = 0;
    for (auto _ : state) {
        openParam();
        auto* w = new W;
        w->load();
        if (ReportParam.Mode == QStringLiteral("ERROR"))
            std::abort();
        w->resize(1000, 700);
        w->grab();   // lays out and paints the first page
        const reports::ReportState& s = w->Engine().State();
        if (s.DataRowCount != Goods || !s.HasTotalsRow || s.TotalsShown.value(0) != QStringLiteral("合计"))
            std::abort();
        rowsRead = w->Model()->RowsRead();
        if (rowsRead > 500)
            std::abort();
        QPointer<W> alive(w);
        w->close();
        delete alive.data();
    }
    state.counters["grid_rows"] = rowsRead;
}

// The same statement, built as the window builds it, run raw: every grouped row read and the
// two totals summed.
void BM_RawReportStatement(benchmark::State& state)
{
    useSales();
    reports::ReportQueryInputs in;
    in.RunId = in.PrintId = ReportId;
    in.CurrentPeriod = 202601;
    const reports::ReportQuery q = reports::BuildReportQuery(AisConnection(), in);
    if (!q.Ok || !q.Values.empty())
        std::abort();
    const QByteArray sql = db::TranslateAccessSqlEx(q.Sql).Sql.toUtf8();
    sqlite3* h = rawHandle(SetName);
    sqlite3_stmt* st = nullptr;
    prepare(h, sql, &st);
    for (auto _ : state) {
        int rows = 0;
        double qty = 0, amount = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            qty += sqlite3_column_double(st, 2);
            amount += sqlite3_column_double(st, 3);
            ++rows;
        }
        sqlite3_reset(st);
        if (rows != Goods)
            std::abort();
        benchmark::DoNotOptimize(qty + amount);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

} // namespace

BENCHMARK(BM_RawReportStatement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_ReportWindowOpen, reports::FrmReport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_ReportWindowOpen, reports::FrmReportClone)->Unit(benchmark::kMillisecond)->Iterations(5);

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
