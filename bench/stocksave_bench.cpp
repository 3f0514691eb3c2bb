// Saving a purchase of 100 lines with cash paid: SaveStockBill against raw SQLite running the
// statements it issues (bill-word reads and raises, header, payable and payment rows, the
// supplier and warehouse marks, and per line the stock row, the warehouse row and the line row),
// each prepared once, in one transaction.
#include "benchfiles.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "rawstatements.h"
#include "schema/accountset.h"
#include "stock/stocksave.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <map>
#include <string>

namespace {

constexpr int Lines = 100;

// An account set with 100 stocked goods, each with a row in warehouse 001, and a supplier.
QString accountSet(const char* name)
{
    const QString file = dir().filePath(QString::fromLatin1(name));
    static std::map<QString, bool> made;
    if (made[file])
        return file;
    made[file] = true;
    const QString error = CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        std::abort();
    }
    sqlite3* h = nullptr;
    sqlite3_open(file.toUtf8().constData(), &h);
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
    rawExec(h, "COMMIT");
    sqlite3_close(h);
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

void BM_SaveStockBill(benchmark::State& state)
{
    const QFileInfo file(accountSet("save.ais"));
    G().DataPath = file.absolutePath();
    G().AisDbName = file.fileName();
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        std::abort();
    const stock::StockSaveSettings settings = stock::StockSaveSettings::Read(stock::JinHuoSpec());
    const stock::StockBill bill = purchase();
    for (auto _ : state) {
        const stock::StockSaveResult r = stock::SaveStockBill(bill, stock::JinHuoSpec(), settings);
        if (r.outcome != stock::StockSaveResult::Outcome::Saved) {
            state.SkipWithError((r.Message + QStringLiteral(" ") + r.Detail).toUtf8().constData());
            break;
        }
    }
    ResetAisConnection();
}

// The counters of a word, the numbered insert (serial and number first), the counters raised.
void numbered(Raw& raw, const char* billType, const char* word, const char* insert,
              std::initializer_list<std::string> rest)
{
    const double serial = raw.run("SELECT FSerialNumNext, FNumNext, FCode FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?",
                                  {billType, word});
    const double number = raw.run("SELECT FNumNext FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?", {billType, word});
    std::vector<std::string> values = {num(serial), std::to_string(int(number))};
    values.insert(values.end(), rest.begin(), rest.end());
    switch (values.size()) {
    case 6: raw.run(insert, {values[0], values[1], values[2], values[3], values[4], values[5]}); break;
    case 4: raw.run(insert, {values[0], values[1], values[2], values[3]}); break;
    default: std::abort();
    }
    raw.run("UPDATE MMBillGroup SET FSerialNumNext = MAX(FSerialNumNext, ?), FNumNext = CASE WHEN FGroup = ? "
            "THEN MAX(FNumNext, ?) ELSE FNumNext END, FFlag = 'Y' WHERE FBillType = ?",
            {num(serial + 1), word, num(number + 1), billType});
}

void BM_RawSqlite(benchmark::State& state)
{
    const QString file = accountSet("raw.ais");
    sqlite3* h = OpenRaw(file.toUtf8().constData());
    {
        Raw raw(h);
        for (auto _ : state) {
            rawExec(h, "BEGIN IMMEDIATE");
            const double serial = raw.run("SELECT FSerialNumNext FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?",
                                          {"进货单", "进"});
            const double number = raw.run("SELECT FNumNext FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?",
                                          {"进货单", "进"});
            const std::string n = std::to_string(int(number));
            raw.run("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, "
                    "FPayment, FNote, F业务员, F发货人, F收货人, F制单人, FFlag) VALUES (?, 202603, '进', ?, "
                    "'2026-03-14 00:00:00', '001', 'S1', 1200, 100, '', '', '', '', '张三', '')",
                    {num(serial), n});
            raw.run("UPDATE MMBillGroup SET FSerialNumNext = MAX(FSerialNumNext, ?), FNumNext = CASE WHEN FGroup = ? "
                    "THEN MAX(FNumNext, ?) ELSE FNumNext END, FFlag = 'Y' WHERE FBillType = ?",
                    {num(serial + 1), "进", num(number + 1), "进货单"});
            const char* payment = "INSERT INTO CAPayment (FSerialNum, FNum, FGroup, FAmount, FPeriod, FSerialNum0, "
                                  "FPeriod0, FGroup0, FNum0, FDate, FCustNo, FNote, F制单人, FFlag) VALUES (?, ?, ?, ?, "
                                  "202603, 1, 202603, '进', '1', '2026-03-14 00:00:00', 'S1', '(进：商品等...)  ', "
                                  "'张三', '')";
            numbered(raw, "付款单", "应付", payment, {"应付", num(-1200)});
            numbered(raw, "付款单", "付", payment, {"付", num(100)});
            raw.run("UPDATE MMCust SET FFlag = 'Y' WHERE FNO = ? AND (FFlag IS NULL OR FFlag <> 'Y')", {"S1"});
            raw.run("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo = ? AND (FFlag IS NULL OR FFlag <> 'Y')", {"001"});
            for (int l = 0; l < Lines; ++l) {
                const std::string code = "G" + std::to_string(l);
                const double qty = raw.run("SELECT FQty, FIamt, FAvgInprc, FFlag FROM Stock WHERE FIncode = ?", {code});
                raw.run("UPDATE Stock SET FQty = ?, FIamt = ?, FAvgInprc = ?, FInprc = ? WHERE FIncode = ?",
                        {num(qty + 2), num((qty + 2) * 5), num(5), num(6), code});
                const double held = raw.run("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?", {code, "001"});
                raw.run("UPDATE ICStorage SET FIamt = ?, FQty = ? WHERE FIncode = ? AND FStorageNo = ?",
                        {num((held + 2) * 5), num(held + 2), code, "001"});
                raw.run("INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, "
                        "FNote, FFlag) VALUES (?, 202603, '进', ?, ?, 6, 2, 12, '', '')",
                        {num(l + 1), n, code});
            }
            rawExec(h, "COMMIT");
        }
    }
    sqlite3_close(h);
}

BENCHMARK(BM_SaveStockBill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
