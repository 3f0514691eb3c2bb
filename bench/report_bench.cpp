// The two report windows over 1,000,000 sale lines of 10,000 goods: a report on SALESDETAIL grouped
// by goods (quantity and amount summed, amount descending, both totalled) opened from its load
// to the first page shown with the totals row, side by side with the same statement run raw in
// SQLite (every grouped row read and the two totals summed). Each iteration runs the raw
// statement and then opens the window, so that both meet the same load on the machine: the
// benchmark's time is the window's, and its counters tell the raw statement's time (raw_ms),
// the window's time over it (ratio) and how many rows the grid read (grid_rows): the grid reads
// the rows it shows, not all.
//
// The account set is made in the run's temporary folder; nothing of it is kept.
#include "listbench.h"
#include "platform/db/accesssql.h"
#include "platform/db/sqlfunctions.h"
#include "reports/reportengine.h"
#include "reports/reportquery.h"
#include "reports/ui/frmreport.h"
#include "reports/ui/frmreportclone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <initializer_list>

namespace {

constexpr int Goods = 10000;
constexpr int Lines = 1000000;
constexpr int LinesPerBill = 10;
constexpr int ReportId = 900;
const QString SetName = QStringLiteral("report1m.ais");

// Runs `sql` once with the whole numbers `values` bound to ?1, ?2, …
void runWith(sqlite3* h, const char* sql, std::initializer_list<int> values)
{
    sqlite3_stmt* st = nullptr;
    prepare(h, sql, &st);
    int i = 1;
    for (const int v : values)
        sqlite3_bind_int(st, i++, v);
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n%s\n", sql, sqlite3_errmsg(h));
        std::abort();
    }
    sqlite3_finalize(st);
}

// The account set: 10,000 goods, 100,000 sales of ten lines each in the current period, and
// the report. Each table is filled by one statement that counts its rows out itself: a row
// inserted by a statement of its own starts the table's triggers afresh each time, which costs
// many times the insert itself. The lines' goods follow each other in a scattered order, as
// the sales of a day do.
void useSales()
{
    useAccountSet(SetName, [](sqlite3* h) {
        rawExec(h, "UPDATE MMAisSet SET FCurrYear = 2026, FCurrPeriod = 202601, FDecimalJE = 2");
        runWith(h,
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FSnprc, FFlag) "
                "SELECT printf('G%05d', i), '商品' || i, '个', 1, 1 + i % 50, 'N' FROM n",
                {Goods});
        runWith(h,
                "WITH RECURSIVE n(b) AS (SELECT 1 UNION ALL SELECT b + 1 FROM n WHERE b < ?1) "
                "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FCashGathering, FPosNo) "
                "SELECT b, 202601, '销', printf('XS%06d', b), '2026-01-15 10:00:00', 0, 0, '01' FROM n",
                {Lines / LinesPerBill});
        runWith(h,
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1), "
                "l(i, price, qty) AS (SELECT i, 1 + (i % 50) * 0.25, 1 + i % 3 FROM n) "
                "INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                "SELECT 1 + i % ?2, 202601, '销', printf('XS%06d', 1 + i / ?2), printf('G%05d', (i * 7919) % ?3), "
                "price, qty, price * qty FROM l",
                {Lines, LinesPerBill, Goods});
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

// The statement the window runs for the report, built as the window builds it, on a raw
// read-only handle of the account set with the functions every connection has (FORMAT, VAL).
class RawReport {
public:
    RawReport()
    {
        reports::ReportQueryInputs in;
        in.RunId = in.PrintId = ReportId;
        in.CurrentPeriod = 202601;
        const reports::ReportQuery q = reports::BuildReportQuery(AisConnection(), in);
        if (!q.Ok || !q.Values.empty())
            std::abort();
        h_ = rawHandle(SetName);
        db::detail::RegisterSqlFunctions(h_, nullptr);
        prepare(h_, db::TranslateAccessSqlEx(q.Sql).Sql.toUtf8(), &st_);
    }
    ~RawReport()
    {
        sqlite3_finalize(st_);
        sqlite3_close(h_);
    }
    RawReport(const RawReport&) = delete;
    RawReport& operator=(const RawReport&) = delete;

    // Every grouped row read, every column, and the two totals summed.
    void Run()
    {
        int rows = 0;
        double qty = 0, amount = 0;
        while (sqlite3_step(st_) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st_); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st_, c));
            qty += sqlite3_column_double(st_, 2);
            amount += sqlite3_column_double(st_, 3);
            ++rows;
        }
        sqlite3_reset(st_);
        if (rows != Goods)
            std::abort();
        benchmark::DoNotOptimize(qty + amount);
    }

private:
    sqlite3* h_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

// The report window of type W opened as its openers open it, shown and painted once; its grid
// must show the goods' rows with the totals row, having read no more than its first pages.
template <class W>
void BM_ReportWindowOpen(benchmark::State& state)
{
    useSales();
    RawReport raw;
    double rawSeconds = 0, windowSeconds = 0;
    int rowsRead = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        raw.Run();
        rawSeconds += double(clock.nsecsElapsed()) / 1e9;

        openParam();
        clock.restart();
        auto* w = new W;
        w->load();
        if (ReportParam.Mode == QStringLiteral("ERROR"))
            std::abort();
        w->resize(1000, 700);
        w->grab();   // lays out and paints the first page
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        windowSeconds += seconds;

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
    state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = windowSeconds / rawSeconds;
    state.counters["grid_rows"] = rowsRead;
}

} // namespace

BENCHMARK_TEMPLATE(BM_ReportWindowOpen, reports::FrmReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_TEMPLATE(BM_ReportWindowOpen, reports::FrmReportClone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
