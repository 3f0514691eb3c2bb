// Clearing the business data up to a period (清理帐务数据) on an account set with a year of
// ledger rows: RunAisInitOn against raw SQLite running the same statements in one transaction
// (the five ledgers condensed into their carried-forward balances through a TEMP work table,
// every other business table emptied up to the period). Each run starts from a fresh copy of
// the account set, made while the clock is stopped; the data is made at run time.
#include "benchfiles.h"
#include "periods/aisinit.h"
#include "platform/db/connection.h"
#include "rawstatements.h"
#include "schema/accountset.h"
#include "schema/objectcatalog.h"
#include "schema/workstation.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Groups = 2000;         // clients, suppliers, cards
constexpr int RowsPerLedger = 20000; // per ledger and for the sale bills, over twelve periods
constexpr int CutOff = 200706;

// Runs `sql` for every row number 0 … count − 1 with the values `bind` gives it.
template <class Bind>
void fill(sqlite3* h, const char* sql, int count, Bind bind)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sql, sqlite3_errmsg(h));
        std::abort();
    }
    for (int i = 0; i < count; ++i) {
        bind(st, i);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n%s\n", sql, sqlite3_errmsg(h));
            std::abort();
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void text(sqlite3_stmt* st, int k, const std::string& v)
{
    sqlite3_bind_text(st, k, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
}

// A ledger condensed into its balances: table, word, grouping columns, amount, date, operator.
struct Carried {
    const char* Table;
    const char* Word;
    const char* GroupBy;
    const char* GroupColumns;
    const char* Sum;
    const char* Date;
    const char* Operator;
};

const Carried carried[] = {
    {"CAGathering", "应收", "FClientNo", "FClientNo TEXT", "FAmount", "FDate", "F制单人"},
    {"CAPayment", "应付", "FCustNo", "FCustNo TEXT", "FAmount", "FDate", "F制单人"},
    {"ICCardAdd", "充", "FCardNo", "FCardNo TEXT", "FAddMoney", "FAddDate", "FUserName"},
    {"ICCardMark", "增", "FCardNo", "FCardNo TEXT", "FMark", "FDate", "F制单人"},
    {"ICCardCntAdd", "充", "FCardNo, FIncode", "FCardNo TEXT, FIncode TEXT", "FQty", "FDate", "FUserName"},
};

// The account set (made once per run) and the workstation file with its object catalogue.
struct Fixture {
    std::string Source;
    QString Workstation;
};

const Fixture& fixture()
{
    static const Fixture made = [] {
        Fixture f;
        const QString file = dir().filePath(QStringLiteral("source.ais"));
        QString error = CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}});
        f.Workstation = dir().filePath(PosConfigFileName);
        if (error.isEmpty())
            error = CreateWorkstationFile(f.Workstation, WorkstationPosRow{QStringLiteral("1"), QStringLiteral("source.ais"), dir().path()});
        db::Connection workstation;
        if (error.isEmpty() && !workstation.Open(f.Workstation))
            error = workstation.LastError().Description;
        if (error.isEmpty())
            error = RefreshObjectCatalog(workstation);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            std::abort();
        }
        f.Source = file.toStdString();
        sqlite3* h = nullptr;
        sqlite3_open(f.Source.c_str(), &h);
        rawExec(h, "BEGIN");
        const auto period = [](int i) { return 200701 + i % 12; };
        // Each ledger: rows of its own word and of another, amounts of both signs, one group
        // (two for the count ledger: card and item) per row, in turn.
        for (const Carried& c : carried) {
            const bool twoGroups = std::string(c.GroupBy).find(',') != std::string::npos;
            const std::string sql = std::string("INSERT INTO ") + c.Table + " (FSerialNum, FPeriod, FGroup, FNum, "
                                    + c.Date + ", " + c.GroupBy + ", " + c.Sum + ", " + c.Operator
                                    + ") VALUES (?, ?, ?, ?, '2007-03-01 00:00:00', ?, " + (twoGroups ? "?, " : "")
                                    + "?, '张三')";
            fill(h, sql.c_str(), RowsPerLedger, [&](sqlite3_stmt* st, int i) {
                sqlite3_bind_int(st, 1, 100000 + i);
                sqlite3_bind_int(st, 2, period(i));
                text(st, 3, i % 3 ? "收" : c.Word);
                text(st, 4, std::to_string(100000 + i));
                text(st, 5, "K" + std::to_string(i % Groups));
                if (twoGroups)
                    text(st, 6, i % 2 ? "X1" : "X2");
                sqlite3_bind_double(st, twoGroups ? 7 : 6, i % 3 ? -40.5 : 100.25);
            });
        }
        fill(h, "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt) "
                "VALUES (?, ?, '销', ?, '2007-03-01 00:00:00', 30)",
             RowsPerLedger, [&](sqlite3_stmt* st, int i) {
                 sqlite3_bind_int(st, 1, 100000 + i);
                 sqlite3_bind_int(st, 2, period(i));
                 text(st, 3, std::to_string(100000 + i));
             });
        fill(h, "INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                "VALUES (?, ?, '销', ?, 'A01', 10, 3, 30)",
             3 * RowsPerLedger, [&](sqlite3_stmt* st, int i) {
                 sqlite3_bind_int(st, 1, 100000 + i / 3);
                 sqlite3_bind_int(st, 2, period(i / 3));
                 text(st, 3, std::to_string(100000 + i / 3));
             });
        rawExec(h, "COMMIT");
        sqlite3_close(h);
        return f;
    }();
    return made;
}

// The rows the five ledgers hold after a run, and their amounts summed: both runs must leave
// the same (shown as the counters "rows" and "sum").
void countLedgers(benchmark::State& state, const std::string& file)
{
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    double rows = 0;
    double sum = 0;
    for (const char* sql : {"SELECT COUNT(*), TOTAL(FAmount) FROM CAGathering", "SELECT COUNT(*), TOTAL(FAmount) FROM CAPayment",
                            "SELECT COUNT(*), TOTAL(FAddMoney) FROM ICCardAdd", "SELECT COUNT(*), TOTAL(FMark) FROM ICCardMark",
                            "SELECT COUNT(*), TOTAL(FQty) FROM ICCardCntAdd", "SELECT COUNT(*), 0 FROM ICSalesDetail"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            rows += sqlite3_column_double(st, 0);
            sum += sqlite3_column_double(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    state.counters["rows"] = rows;
    state.counters["sum"] = sum;
}

// A fresh copy of the account set for one run (the source is closed: no journal beside it).
std::string copyFile()
{
    return dir().filePath(QStringLiteral("run.ais")).toStdString();
}

std::string freshCopy()
{
    return ::freshCopy(fixture().Source, copyFile());
}

void BM_AisClear(benchmark::State& state)
{
    db::Connection workstation;
    if (!workstation.Open(fixture().Workstation))
        std::abort();
    AisInitContext context;
    context.OperatorName = QStringLiteral("张三");
    context.SeriesCode = QStringLiteral("POS");
    context.ProgramVersion = QStringLiteral("4.0.0");
    context.Now = QDateTime(QDate(2007, 8, 1), QTime(9, 30));
    const AisInitChoice choice{AisClearOperation, {}, {}, CutOff / 100, CutOff % 100};
    for (auto _ : state) {
        state.PauseTiming();
        db::Connection ais;
        if (!ais.Open(QString::fromStdString(freshCopy())))
            std::abort();
        state.ResumeTiming();
        const AisInitOutcome outcome = RunAisInitOn(workstation, ais, choice, context);
        if (!outcome.Ok) {
            state.SkipWithError(outcome.boxText().toUtf8().constData());
            break;
        }
        state.PauseTiming();
        ais.Close();
        state.ResumeTiming();
    }
    countLedgers(state, copyFile());
}

void run(sqlite3* h, const std::string& sql)
{
    rawExec(h, sql.c_str());
}

void BM_RawSqlite(benchmark::State& state)
{
    sqlite3* ws = nullptr;
    sqlite3_open(fixture().Workstation.toUtf8().constData(), &ws);
    const std::string cut = std::to_string(CutOff);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* h = OpenRaw(freshCopy().c_str());
        state.ResumeTiming();
        std::vector<std::string> tables;
        {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(ws,
                               "SELECT FObjectName FROM MMCreateObject WHERE FObjectType = '表' AND FProperty = '帐务' "
                               "ORDER BY FSN",
                               -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        rawExec(h, "BEGIN IMMEDIATE");
        for (const std::string& table : tables) {
            const Carried* c = nullptr;
            for (const Carried& k : carried)
                if (table == k.Table)
                    c = &k;
            if (!c) {
                run(h, "DELETE FROM \"" + table + "\" WHERE FPeriod <= " + cut);
                continue;
            }
            const std::string work = std::string("temp._") + c->Table;
            const std::string columns = std::string("FSerialNum, FPeriod, FGroup, FNum, ") + c->Date + ", " + c->GroupBy
                                        + ", " + c->Sum + ", FNote, " + c->Operator;
            run(h, "DROP TABLE IF EXISTS " + work);
            run(h, std::string("CREATE TEMP TABLE _") + c->Table
                       + " (FSerialNum INTEGER PRIMARY KEY AUTOINCREMENT, FPeriod INTEGER, FGroup TEXT, FNum TEXT, "
                       + c->Date + " DATETIME, " + c->GroupColumns + ", " + c->Sum + " DOUBLE, FNote TEXT, "
                       + c->Operator + " TEXT)");
            run(h, "INSERT INTO " + work + " (FPeriod, FGroup, FNum, " + c->Date + ", " + c->GroupBy + ", " + c->Sum
                       + ", FNote, " + c->Operator + ") SELECT 0, '" + c->Word + "', '', '2007-08-01 09:30:00', "
                       + c->GroupBy + ", Sum(" + c->Sum + "), '结转余额', '张三' FROM " + c->Table
                       + " WHERE FPeriod <= " + cut + " GROUP BY " + c->GroupBy + " HAVING Sum(" + c->Sum
                       + ") <> 0 ORDER BY " + c->GroupBy);
            run(h, "UPDATE " + work + " SET FNum = CAST(FSerialNum AS TEXT)");
            run(h, std::string("DELETE FROM ") + c->Table + " WHERE FPeriod <= " + cut);
            run(h, std::string("INSERT INTO ") + c->Table + " (" + columns + ") SELECT " + columns + " FROM " + work);
            run(h, "DROP TABLE " + work);
        }
        rawExec(h, "COMMIT");
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
    sqlite3_close(ws);
    countLedgers(state, copyFile());
}

BENCHMARK(BM_AisClear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
