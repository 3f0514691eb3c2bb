// Saving a purchase of 100 lines with cash paid, the goods at their moving average: SaveStockBill
// against raw SQLite running the statements the program sends to SQLite, each prepared once, in
// one transaction: the current period read; per numbered row (the header, the payable, the payment) the word's counters
// read, the row and the counters raised; the supplier and warehouse marks; and per line the stock
// row read and updated in a savepoint, the warehouse row read and updated in a savepoint, and the
// line row.
//
// Each side saves into an account set without stored bills and into one that already holds
// 30,000 purchases of 100 lines. The first run of each side is 2,000 purchases long; every run
// reports the CPU time of a save over its first and its last 100 purchases and the process's
// memory after its 100th purchase and at its end.
#include "benchfiles.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "rawstatements.h"
#include "stock/stocksave.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Lines = 100;
constexpr int LongRun = 2000;
constexpr int ShortRun = 300;
constexpr int Stored = 30000;
constexpr int Kept = 100;   // the purchases at each end of a run whose CPU time is reported

// An account set with 100 stocked goods, each with a row in warehouse 001, a supplier, and
// `stored` purchases saved before, as their saves leave them (header, lines, payable and
// payment, counters).
void fill(sqlite3* h, int stored)
{
    rawExec(h, "BEGIN");
    rawExec(h, "INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('S1', '供货商甲', 'Y')");
    for (int i = 0; i < Lines; ++i) {
        const std::string code = "G" + std::to_string(i);
        const std::string goods = "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FQty, FIamt, FAvgInprc, FFlag) "
                                  "VALUES ('" + code + "', '商品', '个', 1000, 5000, 5, 'Y')";
        rawExec(h, goods.c_str());
        const std::string storage = "INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('" + code
                                    + "', '001', 1000, 5000)";
        rawExec(h, storage.c_str());
    }
    // The stored purchases 1 … stored, numbered as their saves numbered them.
    const std::string bills = "WITH RECURSIVE b(n) AS (SELECT 1 WHERE " + std::to_string(stored)
                              + " > 0 UNION ALL SELECT n + 1 FROM b WHERE n < " + std::to_string(stored) + ") ";
    rawExec(h, ("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, FPayment, "
                "FNote, F业务员, F发货人, F收货人, F制单人, FFlag) " + bills
                + "SELECT n, 202603, '进', CAST(n AS TEXT), '2026-03-14 00:00:00', '001', 'S1', 1200, 100, '', '', '', "
                  "'', '张三', '' FROM b").c_str());
    rawExec(h, ("INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, "
                "FFlag) " + bills + ", l(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM l WHERE k < " + std::to_string(Lines - 1)
                + ") SELECT k + 1, 202603, '进', CAST(n AS TEXT), 'G' || k, 6, 2, 12, '', '' FROM b, l ORDER BY n, k").c_str());
    rawExec(h, ("INSERT INTO CAPayment (FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, FNum0, FDate, "
                "FCustNo, FAmount, FNote, F制单人, FFlag) " + bills
                + ", w(word, k, amount) AS (VALUES ('应付', 1, -1200), ('付', 0, 100)) "
                  "SELECT 2 * n - k, 202603, word, CAST(n AS TEXT), n, 202603, '进', CAST(n AS TEXT), "
                  "'2026-03-14 00:00:00', 'S1', amount, '(进：商品等...)  ', '张三', '' FROM b, w ORDER BY n, k DESC").c_str());
    const std::string next = std::to_string(stored + 1), nextPayment = std::to_string(2 * stored + 1);
    rawExec(h, ("UPDATE MMBillGroup SET FSerialNumNext = " + next + " WHERE FBillType = '进货单'").c_str());
    rawExec(h, ("UPDATE MMBillGroup SET FNumNext = " + next + " WHERE FBillType = '进货单' AND FGroup = '进'").c_str());
    rawExec(h, ("UPDATE MMBillGroup SET FSerialNumNext = " + nextPayment
                + " WHERE FBillType = '付款单'").c_str());
    rawExec(h, ("UPDATE MMBillGroup SET FNumNext = " + next + " WHERE FBillType = '付款单' AND FGroup IN ('应付', '付')").c_str());
    rawExec(h, "COMMIT");
}

// A copy of its own, named `name`, of the account set with `stored` purchases.
QString accountSet(const char* name, int stored)
{
    const QString source = dir().filePath(QStringLiteral("stored%1.ais").arg(stored));
    static std::map<int, bool> made;
    if (!made[stored]) {
        made[stored] = true;
        sqlite3* h = newAccountSet(source);
        rawExec(h, "PRAGMA synchronous = OFF");
        fill(h, stored);
        sqlite3_close(h);
    }
    const QString file = dir().filePath(QStringLiteral("%1%2.ais").arg(QLatin1String(name)).arg(stored));
    freshCopy(source.toStdString(), file.toStdString());
    return file;
}

stock::StockBill purchase()
{
    stock::StockBill b;
    b.BillName = QStringLiteral("进货单");
    b.Word = QStringLiteral("进");
    b.Serial = 1;
    b.Number = QStringLiteral("1");
    b.Period = 202603;
    b.Date = QStringLiteral("2026-03-14");
    b.Counterpart = QStringLiteral("S1");
    b.StorageNo = QStringLiteral("001");
    b.Operator = QStringLiteral("张三");
    b.Cash = vb::Currency::fromRaw(100 * 10000);
    for (int l = 0; l < Lines; ++l) {
        stock::StockLine line;
        line.Code = QStringLiteral("G%1").arg(l);
        line.Name = QStringLiteral("商品");
        line.Price = vb::Currency::fromRaw(6 * 10000);
        line.Qty = bills::Decimal::fromInt(2);
        line.Amount = vb::Currency::fromRaw(12 * 10000);
        line.UsedMark = QStringLiteral("Y");
        b.Lines.push_back(line);
    }
    return b;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs `save` once per iteration and reports the CPU time of a save over the first and the last
// purchases of the run and the memory after the 100th and at the end.
template <class Save>
void saves(benchmark::State& state, Save&& save)
{
    const int last = int(state.max_iterations);
    int n = 0;
    double first = 0, late = 0, at100 = 0;
    for (auto _ : state) {
        const double t0 = threadCpuMs();
        if (!save())
            return;
        const double spent = threadCpuMs() - t0;
        ++n;
        if (n <= Kept)
            first += spent;
        if (n > last - Kept)
            late += spent;
        if (n == Kept)
            at100 = residentMB();
    }
    state.counters["cpu_first_ms"] = first / Kept;
    state.counters["cpu_last_ms"] = late / Kept;
    state.counters["rss_100th_MB"] = at100;
    state.counters["rss_end_MB"] = residentMB();
}

void BM_SaveStockBill(benchmark::State& state)
{
    const QFileInfo file(accountSet("save", int(state.range(0))));
    G().DataPath = file.absolutePath();
    G().AisDbName = file.fileName();
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        std::abort();
    const stock::StockSaveSettings settings = stock::StockSaveSettings::Read(stock::JinHuoSpec());
    const stock::StockBill bill = purchase();
    int number = int(state.range(0));
    saves(state, [&] {
        const stock::StockSaveResult r = stock::SaveStockBill(bill, stock::JinHuoSpec(), settings);
        if (r.outcome != stock::StockSaveResult::Outcome::Saved) {
            state.SkipWithError((r.Message + QStringLiteral(" ") + r.Detail).toUtf8().constData());
            return false;
        }
        if (r.Number != QString::number(++number)) {   // numbered after the stored bills, at the first try
            state.SkipWithError("numbered out of turn");
            return false;
        }
        return true;
    });
    ResetAisConnection();
}

// The numbered insert of the shared numbering: the word's counters read, the row (its serial,
// period, word and number, then `rest`), the counters raised. Returns its serial and number.
std::pair<std::string, std::string> numbered(Raw& raw, const char* billType, const char* word, const char* insert,
                     std::initializer_list<std::string> rest)
{
    const std::vector<double> counters = raw.runRow("Select * From MMBillGroup Where FBillType=?1 and FGroup=?2",
                                                    {billType, word});
    const double serial = counters[5];   // FSerialNumNext
    const double number = counters[6];   // FNumNext
    std::vector<std::string> values = {num(serial), num(202603), word, std::to_string(int(number))};
    values.insert(values.end(), rest.begin(), rest.end());
    raw.run(insert, values);
    raw.run("UPDATE MMBillGroup SET  FSerialNumNext = IIF(FSerialNumNext < ?1, ?2, FSerialNumNext),FNumNext = "
            "IIF(FGroup=?3 AND FNumNext < ?4, ?5, FNumNext),FFlag = 'Y'  WHERE FBillType=?6",
            {num(serial + 1), num(serial + 1), word, num(number + 1), num(number + 1), billType});
    return {values[0], values[3]};
}

// One purchase, raw. Returns its number.
std::string rawPurchase(Raw& raw)
{
    raw.run("BEGIN IMMEDIATE");
    raw.run("SELECT FCurrPeriod FROM MMAisSet");
    const char* header = "Insert Into ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, "
                         "FPayment, FNote, F业务员, F发货人, F收货人, F制单人, FFlag) Values (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                         "?8, ?9, ?10, ?11, ?12, ?13, ?14, '')";
    const auto [serial, n] = numbered(raw, "进货单", "进", header,
                                   {"2026-03-14 00:00:00", "001", "S1", num(1200), num(100), "", "", "", "", "张三"});
    const char* payment = "Insert Into CAPayment (FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, "
                          "FNum0, FDate, FCustNo, FAmount, FNote, F制单人, FFlag) Values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                          "?9, ?10, ?11, ?12, ?13, '')";
    numbered(raw, "付款单", "应付", payment,
             {serial, num(202603), "进", n, "2026-03-14 00:00:00", "S1", num(-1200),
              "(进：商品等...)  ", "张三"});
    numbered(raw, "付款单", "付", payment,
             {serial, num(202603), "进", n, "2026-03-14 00:00:00", "S1", num(100),
              "(进：商品等...)  ", "张三"});
    raw.run("Update MMCust SET FFlag = 'Y' WHERE FNO = ?1 AND (FFlag IS NULL OR FFlag <> 'Y')", {"S1"});
    raw.run("Update MMStorage SET FFlag = 'Y' WHERE (FStorageNo = ?1) AND (FFlag IS NULL OR FFlag <> 'Y')", {"001"});
    for (int l = 0; l < Lines; ++l) {
        const std::string code = "G" + std::to_string(l);
        const std::vector<double> stock = raw.runRow("SELECT FQty, FIamt, FAvgInprc, FFlag FROM Stock WHERE FIncode = ?1",
                                                     {code});
        const double qty = stock[0] + 2, value = stock[1] + 12;
        const double average = std::round(value / qty * 10000) / 10000;
        raw.run("SAVEPOINT acc_guard_1");
        raw.run("UPDATE Stock SET FQty = ?1, FIamt = ?2, FAvgInprc = ?3, FInprc = ?4 WHERE FIncode = ?5",
                {num(qty), num(value), num(average), num(6), code});
        raw.run("RELEASE acc_guard_1");
        const double held = raw.run("SELECT FQty FROM ICStorage WHERE FIncode = ?1 AND FStorageNo = ?2", {code, "001"});
        raw.run("SAVEPOINT acc_guard_1");
        raw.run("UPDATE ICStorage SET FIamt = ?1, FQty = ?2 WHERE FIncode = ?3 AND FStorageNo = ?4",
                {num(std::round((held + 2) * average * 100) / 100), num(held + 2), code, "001"});
        raw.run("RELEASE acc_guard_1");
        raw.run("Insert Into ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, "
                "FFlag) Values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, '')",
                {num(l + 1), num(202603), "进", n, code, num(6), num(2), num(12), ""});
    }
    raw.run("COMMIT");
    return n;
}

void BM_RawSqlite(benchmark::State& state)
{
    const QString file = accountSet("raw", int(state.range(0)));
    sqlite3* h = OpenRaw(file.toUtf8().constData());
    {
        Raw raw(h);
        saves(state, [&] { return !rawPurchase(raw).empty(); });
    }
    sqlite3_close(h);
}

BENCHMARK(BM_SaveStockBill)->ArgName("stored")->Arg(0)->Iterations(LongRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite)->ArgName("stored")->Arg(0)->Iterations(LongRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStockBill)->ArgName("stored")->Arg(Stored)->Iterations(ShortRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite)->ArgName("stored")->Arg(Stored)->Iterations(ShortRun)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
