// The period close and the purchase-sale-stock summary on an account set of 10,000 goods in
// three warehouses and 100,000 bills (three lines each) spread over the seven kinds of bill
// lines the summary sums, half in the period closed, half in the current one:
//   BM_ClosePeriod / BM_RawClose        ClosePeriod against its statements run raw in one
//                                       transaction, each run on a fresh copy of the set;
//   BM_Summary / BM_RawSummary          BuildSummaryViews and every row and column of the
//                                       summary read as text, against the same eleven views
//                                       made raw and the same SELECT stepped through; for the
//                                       closed period, the current period and one warehouse.
// Both sides run the same SQL text (the views' statements translated as the connection
// translates them) with the same SQL functions. The data is made at run time in the run's
// temporary folder; nothing of it is kept.
#include "benchfiles.h"
#include "periods/periodwrites.h"
#include "periods/stocksummary.h"
#include "platform/db/accesssql.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfunctions.h"
#include "platform/vbrt/vbrt.h"
#include "rawstatements.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace {

// The goods codes run from G00000 to G09999. Each code is seven characters, so it fits the
// eight-byte buffer in goodsCode.
constexpr int Goods = 10000;
constexpr int Bills = 100000;
constexpr int LinesPerBill = 3;
// fill writes 202601 into MMAisSet.FCurrPeriod. BM_RawClose aborts unless the set's current period
// equals ClosedPeriod, and the close moves it to CurrentPeriod with the year 2026.
constexpr qint64 ClosedPeriod = 202601;
constexpr qint64 CurrentPeriod = 202602;
// These codes match the three MMStorage rows that fill inserts. Bill b is headed in warehouse b %
// 3.
const char* const Warehouses[] = {"01", "02", "03"};

// One kind of stock bill: its header and line tables, its word and the column of its amounts.
struct Kind {
    const char* Header;
    const char* Lines;
    const char* Word;
    const char* Amount;
};
// The position in this array picks each bill's kind (b % KindCount). ICDiaobo is the only kind
// whose header also gets a second warehouse, FStorageNo2.
const Kind Kinds[] = {
    {"ICJinhuo", "ICJinhuoDetail", "进", "FIamt"},      {"ICRuku", "ICRukuDetail", "入", "FIamt"},
    {"ICDiaobo", "ICDiaoboDetail", "调", "FInIamt"},    {"ICJrjc", "ICJrjcDetail", "借入", "FIamt"},
    {"ICLing", "ICLingDetail", "领", "FInIamt"},        {"ICSales", "ICSalesDetail", "销", "FIamt"},
    {"ICPandian", "ICPandianDetail", "盘", "FInIamt"},
};
// Seven kinds, so bills cycle through them in the order listed.
constexpr int KindCount = int(sizeof Kinds / sizeof Kinds[0]);

// Aborts with the SQL and SQLite's message when preparation fails, so callers never receive a null
// statement.
sqlite3_stmt* prepared(sqlite3* h, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sql.c_str(), sqlite3_errmsg(h));
        std::abort();
    }
    return st;
}

// For statements that return no rows. The reset keeps the bindings and lets the same statement be
// stepped again with new values.
void stepDone(sqlite3* h, sqlite3_stmt* st)
{
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_sql(st), sqlite3_errmsg(h));
        std::abort();
    }
    sqlite3_reset(st);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as "商品" + number can be
// passed.
void text(sqlite3_stmt* st, int k, const std::string& v)
{
    sqlite3_bind_text(st, k, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
}

// Zero-padded to five digits; for example, 42 gives "G00042".
std::string goodsCode(int i)
{
    char code[8];
    std::snprintf(code, sizeof code, "G%05d", i);
    return code;
}

// The goods, their stock per warehouse and the bills, in one transaction.
void fill(sqlite3* h)
{
    // A single transaction wraps about 440,000 inserts (10,000 goods, 30,000 stock rows, 100,000
    // headers and 300,000 lines), so they commit once.
    rawExec(h, "BEGIN");
    rawExec(h, "UPDATE MMAisSet SET FCurrYear = 2026, FCurrPeriod = 202601, FDecimalJE = 2, FCurrencyFormat = '0.00', "
               "FInitFlag = 1");
    rawExec(h, "INSERT OR REPLACE INTO MMStorage (FStorageNo, FName) VALUES ('01', '总仓'), ('02', '分仓'), ('03', '门店')");
    // Each warehouse row below holds 30, 300, 20 and 200. The three warehouses therefore add up to
    // this row's 90, 900, 60 and 600.
    sqlite3_stmt* goods = prepared(h, "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, "
                                      "FGoodsPropertyNo, FQty, FIamt, FQty0, FIamt0, FAvgInprc, FInprc, FFlag) "
                                      "VALUES (?, ?, '个', ?, ?, 1, 90, 900, 60, 600, 10, 10, 'N')");
    sqlite3_stmt* storage = prepared(h, "INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                                        "VALUES (?, ?, 30, 300, 20, 200, 'N')");
    for (int i = 0; i < Goods; ++i) {
        const std::string code = goodsCode(i);
        text(goods, 1, code);
        text(goods, 2, "商品" + std::to_string(i));
        text(goods, 3, "大类" + std::to_string(i % 10));
        text(goods, 4, "小类" + std::to_string(i % 50));
        stepDone(h, goods);
        for (const char* w : Warehouses) {
            text(storage, 1, code);
            text(storage, 2, w);
            stepDone(h, storage);
        }
    }
    sqlite3_finalize(goods);
    sqlite3_finalize(storage);

    // Each kind gets one header statement and one line statement, prepared once and reused for
    // every bill of that kind.
    sqlite3_stmt* headers[KindCount];
    sqlite3_stmt* lines[KindCount];
    for (int k = 0; k < KindCount; ++k) {
        const Kind& kind = Kinds[k];
        const bool transfer = std::string(kind.Header) == "ICDiaobo";
        // A transfer header gets an extra FStorageNo2 column, which gives it six parameters
        // instead of five. The bill loop uses that count to bind the second warehouse.
        headers[k] = prepared(h, std::string("INSERT INTO ") + kind.Header
                                     + " (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo"
                                     + (transfer ? ", FStorageNo2" : "") + ") VALUES (?, ?, ?, ?, '2026-01-15 10:00:00', ?"
                                     + (transfer ? ", ?" : "") + ")");
        lines[k] = prepared(h, std::string("INSERT INTO ") + kind.Lines + " (FSerialNum, FPeriod, FGroup, FNum, FIncode, "
                                   + "FInprc, FQty, " + kind.Amount + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    }
    for (int b = 0; b < Bills; ++b) {
        const int k = b % KindCount;
        // Bills alternate between the periods in blocks of seven. Bills 0–6 fall in the closed
        // period and bills 7–13 in the current one, so every kind gets both. For example, b = 10
        // is kind 3 (ICJrjc) and falls in CurrentPeriod, because 10 / 7 = 1 is odd.
        const qint64 period = (b / KindCount) % 2 ? CurrentPeriod : ClosedPeriod;
        // Bill 10 gets the number "100010" and header FSerialNum 11. Its three lines share that
        // number and word.
        const std::string num = std::to_string(100000 + b);
        sqlite3_stmt* head = headers[k];
        sqlite3_bind_int(head, 1, b + 1);
        sqlite3_bind_int64(head, 2, period);
        text(head, 3, Kinds[k].Word);
        text(head, 4, num);
        text(head, 5, Warehouses[b % 3]);
        // Only the transfer header has a sixth parameter. Its second warehouse (b + 1) % 3 always
        // differs from the first, b % 3.
        if (sqlite3_bind_parameter_count(head) == 6)
            text(head, 6, Warehouses[(b + 1) % 3]);
        stepDone(h, head);
        for (int l = 0; l < LinesPerBill; ++l) {
            sqlite3_stmt* line = lines[k];
            // The price is 1 plus a quarter for each step of (b + l) % 40, so it ranges from 1 to
            // 10.75. For b = 10 and l = 2 the price is 4.0, the quantity is 1 + 12 % 4 = 1 and the
            // amount is 4.
            const double price = 1 + (b + l) % 40 * 0.25;
            const int qty = 1 + (b + l) % 4;
            // A line's FSerialNum is its position in the bill (1 to 3), unlike the header's b + 1.
            sqlite3_bind_int(line, 1, l + 1);
            sqlite3_bind_int64(line, 2, period);
            text(line, 3, Kinds[k].Word);
            text(line, 4, num);
            // The product can reach 299,999 × 7919, which is over 2.3 billion and beyond int,
            // hence qint64. Because 7919 shares no factor with 10,000, any 10,000 consecutive line
            // indexes hit every goods once, so each goods gets 30 lines. For example, b = 10 and l
            // = 2 give 32 × 7919 % 10000 = 3408, which is G03408.
            text(line, 5, goodsCode(int((qint64(b) * LinesPerBill + l) * 7919 % Goods)));
            sqlite3_bind_double(line, 6, price);
            sqlite3_bind_int(line, 7, qty);
            sqlite3_bind_double(line, 8, price * qty);
            stepDone(h, line);
        }
    }
    for (int k = 0; k < KindCount; ++k) {
        sqlite3_finalize(headers[k]);
        sqlite3_finalize(lines[k]);
    }
    rawExec(h, "COMMIT");
    // Statistics are gathered before the file is copied, so both the open set and the closed set
    // carry them.
    rawExec(h, "ANALYZE");
}

// The set before the close (the close's source) and after it (the summaries' source).
struct Files {
    std::string Open;
    std::string Closed;
};

const Files& files()
{
    // The static local is built on the first call only. Every benchmark therefore shares one
    // filled set and one closed set.
    static const Files made = [] {
        Files f;
        const QString open = dir().filePath(QStringLiteral("open.ais"));
        f.Open = open.toStdString();
        sqlite3* h = newAccountSet(open);
        // In DELETE journal mode all data sits in the main file after sqlite3_close, so copy_file
        // below copies a complete set.
        rawExec(h, "PRAGMA journal_mode = DELETE");
        fill(h);
        sqlite3_close(h);
        f.Closed = dir().filePath(QStringLiteral("closed.ais")).toStdString();
        std::filesystem::copy_file(f.Open, f.Closed);
        db::Connection conn;
        // Aborts if the close fails, so the summaries never read a set that was not closed.
        if (!conn.Open(QString::fromStdString(f.Closed)) || !ClosePeriod(conn, ClosedPeriod, 2026, CurrentPeriod).ok())
            std::abort();
        conn.Close();
        return f;
    }();
    return made;
}

// A fresh copy of the set before the close, for one run.
std::string freshCopy()
{
    // Calls the two-argument freshCopy in the global namespace. Each run starts from run.ais
    // copied anew from the open set.
    return ::freshCopy(files().Open, dir().filePath(QStringLiteral("run.ais")).toStdString());
}

// A raw handle as the connection opens one: WAL, full sync, foreign keys, the SQL functions.
sqlite3* openRaw(const std::string& file)
{
    sqlite3* h = OpenRaw(file.c_str());
    // Registers the same SQL functions the connection uses, so the translated statements can call
    // them on this raw handle.
    db::detail::RegisterSqlFunctions(h, nullptr);
    rawExec(h, "PRAGMA foreign_keys = ON");
    return h;
}

// What the close left: the rows of the period tables and the current period (counters).
void countClose(benchmark::State& state)
{
    sqlite3* h = nullptr;
    // Opens run.ais, which holds the copy the last run closed, so the counters describe that run.
    sqlite3_open((dir().filePath(QStringLiteral("run.ais"))).toUtf8().constData(), &h);
    Raw raw(h);
    state.counters["period_rows"] = raw.run("SELECT (SELECT COUNT(*) FROM ICStock_Period) + (SELECT COUNT(*) FROM ICStorage_Period)");
    state.counters["current"] = raw.run("SELECT FCurrPeriod FROM MMAisSet");
}

void BM_ClosePeriod(benchmark::State& state)
{
    for (auto _ : state) {
        // Opening and closing the connection are left out of the timing; only ClosePeriod is
        // measured.
        state.PauseTiming();
        db::Connection conn;
        if (!conn.Open(QString::fromStdString(freshCopy())))
            std::abort();
        state.ResumeTiming();
        const PeriodWriteResult r = ClosePeriod(conn, ClosedPeriod, 2026, CurrentPeriod);
        state.PauseTiming();
        if (!r.ok()) {
            // The loop is left at once after reporting; countClose still runs afterwards.
            state.SkipWithError(r.Message.toUtf8().constData());
            break;
        }
        conn.Close();
        state.ResumeTiming();
    }
    countClose(state);
}

QByteArray sqlite(const QString& accessSql)
{
    // Goes through the translator the connection uses, so the raw side runs the same SQL text.
    return db::TranslateAccessSql(accessSql).toUtf8();
}

void BM_RawClose(benchmark::State& state)
{
    // Translated once, outside the timing. The period tables are filled before FQty0 and FIamt0
    // are overwritten, so they copy the closed period's opening values. Running the updates first
    // would store the new opening values instead.
    const QByteArray statements[] = {
        sqlite(QStringLiteral("INSERT INTO ICStock_Period (FIncode, FQty, FIamt, FQty0, FIamt0 ,FPeriod, FFlag)"
                              " SELECT FIncode, FQty, FIamt, FQty0, FIamt0 ,? AS FPeriod, FFlag  FROM Stock ")),
        sqlite(QStringLiteral("INSERT INTO ICStorage_Period (FPeriod, FIncode,FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag)"
                              " SELECT ? AS FPeriod, FIncode,FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage ")),
        sqlite(QStringLiteral("UPDATE Stock SET FQty0 = FQty, FIamt0 = FIamt")),
        sqlite(QStringLiteral("UPDATE ICStorage SET FQty0 = FQty, FIamt0 = FIamt")),
        sqlite(QStringLiteral("Update MMAisSet SET  FCurrPeriod=?,FCurrYear=?")),
    };
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* h = openRaw(freshCopy());
        state.ResumeTiming();
        {
            Raw raw(h);
            // IMMEDIATE takes the write lock at once, so the checks and the writes form one
            // transaction.
            raw.run("BEGIN IMMEDIATE");
            // These checks abort unless the copy is still in ClosedPeriod and has no period rows
            // for it, so an already closed set is never measured.
            if (raw.run("SELECT FCurrPeriod FROM MMAisSet") != ClosedPeriod)
                std::abort();
            if (raw.run("SELECT (SELECT COUNT(*) FROM ICStock_Period WHERE FPeriod = ?) + "
                        "(SELECT COUNT(*) FROM ICStorage_Period WHERE FPeriod = ?)",
                        {num(ClosedPeriod), num(ClosedPeriod)})
                != 0)
                std::abort();
            raw.run(statements[0].constData(), {num(ClosedPeriod)});
            raw.run(statements[1].constData(), {num(ClosedPeriod)});
            raw.run(statements[2].constData());
            raw.run(statements[3].constData());
            // Bound in the order FCurrPeriod, FCurrYear.
            raw.run(statements[4].constData(), {num(CurrentPeriod), num(2026)});
            raw.run("COMMIT");
        }
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
    countClose(state);
}

// The three summaries: period and warehouse.
SummaryInputs inputs(int which)
{
    // Which 0, 1 and 2 match the indexes of SummaryLabels. Choices 0 and 1 differ only in the
    // period; choice 2 adds warehouse "02".
    switch (which) {
    case 0: return {ClosedPeriod, 0, {}, {}, {}};
    case 1: return {CurrentPeriod, 0, {}, {}, {}};
    default: return {CurrentPeriod, 0, {}, {}, QStringLiteral("02")};
    }
}
const char* const SummaryLabels[] = {"closed period", "current period", "one warehouse"};

SummarySettings settings()
{
    SummarySettings s;
    // These values match what fill wrote into MMAisSet (2 decimals, format '0.00') and the period
    // the close moved to.
    s.CurrPeriod = CurrentPeriod;
    s.CurrencyFormat = QStringLiteral("0.00");
    s.DecimalJE = 2;
    return s;
}

void BM_Summary(benchmark::State& state)
{
    const int which = int(state.range(0));
    state.SetLabel(SummaryLabels[which]);
    // The connection is opened once, outside the loop. Each iteration rebuilds the views and reads
    // them through rs.
    db::Connection conn;
    if (!conn.Open(QString::fromStdString(files().Closed)))
        std::abort();
    int rows = 0;
    double quantity = 0;
    for (auto _ : state) {
        SummaryInputs in = inputs(which);
        db::Recordset rs;
        const SummaryBuild built = BuildSummaryViews(conn, in, settings(), rs);
        if (!built.Ok) {
            state.SkipWithError(built.Message.toUtf8().constData());
            break;
        }
        // Read as the window reads it: every field of every row as text.
        rows = 0;
        quantity = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++rows) {
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const vb::Variant v = rs.Fields(i).Value();
                benchmark::DoNotOptimize(v.isNull() ? QString() : vb::CStr(v));
            }
            // The column at index 15 feeds the "sold" counter. BM_RawSummary sums the same index,
            // so the two counters can be compared.
            quantity += rs.Fields(15).Value().toDouble();
        }
    }
    state.counters["rows"] = rows;
    state.counters["sold"] = quantity;
}

void BM_RawSummary(benchmark::State& state)
{
    const int which = int(state.range(0));
    state.SetLabel(SummaryLabels[which]);
    sqlite3* h = openRaw(files().Closed);
    const SummaryInputs in = inputs(which);
    const SummarySettings s = settings();
    QByteArray drops;
    // Dropping from the temp schema first lets each iteration's CREATE TEMP VIEW succeed even
    // though the views already exist from the last one.
    for (const QString& name : SummaryViewNames())
        drops += "DROP VIEW IF EXISTS temp." + name.toUtf8() + ";";
    QByteArray creates;
    // Statements are numbered from 1. Rows 2 to N are created first and row 1 last; with eleven
    // views that is 2, 3, …, 11, then 1.
    for (int row = 2; row <= SummaryViewNames().size() + 1; ++row) {
        const int r = row <= SummaryViewNames().size() ? row : 1;
        creates += "CREATE TEMP VIEW " + SummaryViewNames().at(r - 1).toUtf8() + " AS "
                   + sqlite(SummaryViewStatement(r, in, s)) + ";";
    }
    const QByteArray select = sqlite(QStringLiteral("SELECT * FROM _StockJXC ORDER BY FIncode"));
    int rows = 0;
    double quantity = 0;
    for (auto _ : state) {
        // The views are dropped and made anew on every iteration, so the raw side's timing
        // includes building them.
        rawExec(h, drops.constData());
        rawExec(h, creates.constData());
        sqlite3_stmt* st = prepared(h, select.toStdString());
        rows = 0;
        quantity = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // sqlite3_column_text turns every column into text, matching the CStr reads in
            // BM_Summary.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            quantity += sqlite3_column_double(st, 15);
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    state.counters["rows"] = rows;
    state.counters["sold"] = quantity;
}

// Each benchmark runs exactly five timed iterations on wall-clock time. DenseRange(0, 2) runs the
// summaries for arguments 0, 1 and 2.
BENCHMARK(BM_RawClose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ClosePeriod)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RawSummary)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Summary)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
