// Saving a sale of 10 lines on a member card paid in three kinds (cash, stored value, credit
// card) with points: WriteSale against raw SQLite running the same statements (bill-word
// reads and raises, header, four receipts, the client and warehouse marks, the stored-value and
// points rows, the card, and per line the goods row, the warehouse row and the line row), each
// prepared once, in one transaction.
#include "benchfiles.h"
#include "rawstatements.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "sale/salekinds.h"
#include "sale/salemoney.h"
#include "sale/salewrite.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// An account set with 10 stocked goods, a warehouse, a client and a card with plenty stored.
QString accountSet(const char* name)
{
    // Each file is built at most once per process; later calls, including repeated calls of a
    // benchmark function, reuse it with the sales already saved in it.
    const QString file = dir().filePath(QString::fromLatin1(name));
    static std::map<QString, bool> made;
    if (made[file])
        return file;
    made[file] = true;
    sqlite3* h = newAccountSet(file);
    rawExec(h, "BEGIN");
    // The point of sale, warehouse, client, card type and card below are the ones every sale
    // refers to.
    rawExec(h, "INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', '前台', '')");
    rawExec(h, "INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N')");
    rawExec(h, "INSERT INTO MMClient (FNO, FName) VALUES ('C1', '张三')");
    rawExec(h, "INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '金卡')");
    // The card holds 100,000,000, and each sale takes 30 from it, so it covers about 3.3 million
    // sales.
    rawExec(h, "INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSumMark) "
               "VALUES ('0001', 'C1', '1', '使用', 100000000, 0)");
    // Ten goods G0 … G9, each with 1,000,000 in stock at an average cost of 5 and a matching row
    // in warehouse 001; each sale takes one of each.
    for (int i = 0; i < 10; ++i) {
        const std::string sql = "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FGoodsPropertyNo, FQty, "
                                "FIamt, FAvgInprc, FFlag) VALUES ('G" + std::to_string(i) + "', '商品" + std::to_string(i)
                                + "', '个', 10, 1, 1000000, 5000000, 5, 'Y')";
        rawExec(h, sql.c_str());
        const std::string storage = "INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('G"
                                    + std::to_string(i) + "', '001', 1000000, 5000000)";
        rawExec(h, storage.c_str());
    }
    rawExec(h, "COMMIT");
    sqlite3_close(h);
    return file;
}

// Ten lines at price 10 and quantity 1 make the amount of 100, paid as 50 cash, 30 stored value
// and 20 credit card. The number "XS-01-i" differs for each i.
SaleBill saleOf(int i)
{
    const auto money = [](const char* t) { return MoneyOf(QString::fromLatin1(t)); };
    SaleBill in;
    in.Period = 202603;
    in.Word = QStringLiteral("销");
    in.Number = QStringLiteral("XS-01-%1").arg(i);
    in.Date = QStringLiteral("2026-03-14 10:20:30");
    in.Counterpart = QStringLiteral("C1");
    in.Operator = QStringLiteral("张三");
    in.PosNo = QStringLiteral("01");
    in.StorageNo = QStringLiteral("001");
    in.CardNo = QStringLiteral("0001");
    in.Card.Money = money("100");
    in.Card.TypeNo = QStringLiteral("1");
    in.Amount = in.AmountBefore = in.Receivable = money("100");
    in.Payments[GatherRowCash] = money("50");
    in.Payments[GatherRowCard] = money("30");
    in.Payments[GatherRowCredit] = money("20");
    in.Points = bills::Decimal::fromInt(10);
    for (int l = 0; l < 10; ++l) {
        SaleLine line;
        line.Code = QStringLiteral("G%1").arg(l);
        line.Name = QStringLiteral("商品%1").arg(l);
        line.Price = money("10");
        line.NetPrice = bills::Decimal::fromInt(10);
        line.Qty = bills::Decimal::fromInt(1);
        line.Cost = money("5");
        line.UsedMark = QStringLiteral("Y");
        line.Stocked = true;
        in.Lines.push_back(line);
    }
    return in;
}

void BM_WriteSale(benchmark::State& state)
{
    const QFileInfo file(accountSet("save.ais"));
    // The program's globals are pointed at the account set before OpenAisDB, which is treated as
    // failed when it returns a non-empty message.
    G().DataPath = file.absolutePath();
    G().AisDbName = file.fileName();
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        std::abort();
    // The settings are read once, outside the timed loop.
    const SaleWriteSettings settings = SaleWriteSettings::Read();
    // The static counter keeps bill numbers unique across calls of this function, which reuse the
    // same file.
    static int i = 0;
    for (auto _ : state) {
        const SaleBill in = saleOf(++i);
        const SaleWriteResult r = WriteSale(in, settings);
        // A failed save ends the run with its step message and detail.
        if (!r.ok()) {
            state.SkipWithError((r.StepMessage + QStringLiteral(" ") + r.Detail).toUtf8().constData());
            break;
        }
    }
    ResetAisConnection();
}


// One numbered row: the word's counters, the insert, the counters raised.
void numberedRow(Raw& raw, const char* billType, const char* word, const char* insert,
                 std::initializer_list<std::string> tail)
{
    // run returns the first column, FSerialNumNext, which is bound below as both the serial and
    // the number.
    const double serial = raw.run("SELECT FSerialNumNext, FNumNext, FCode FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?",
                                  {billType, word});
    const std::vector<std::string> t(tail);
    // The tail must give exactly the five values after the serial and the number, which fill the
    // seven placeholders of each numbered insert used here.
    if (t.size() != 5)
        std::abort();
    raw.run(insert, {num(serial), num(serial), t[0], t[1], t[2], t[3], t[4]});
    // MAX never lowers a counter. The serial counter rises on every row of the bill type, the
    // number counter only on this word's row. For example, serial 7 inserts row 7 and raises the
    // counters to at least 8.
    raw.run("UPDATE MMBillGroup SET FSerialNumNext = MAX(FSerialNumNext, ?), FNumNext = CASE WHEN FGroup = ? "
            "THEN MAX(FNumNext, ?) ELSE FNumNext END, FFlag = 'Y' WHERE FBillType = ?",
            {num(serial + 1), word, num(serial + 1), billType});
}

void BM_RawSqlite(benchmark::State& state)
{
    // The raw side writes to its own file, so its rows and counters never mix with WriteSale's.
    const QString file = accountSet("raw.ais");
    sqlite3* h = OpenRaw(file.toUtf8().constData());
    {
        // Raw lives in this block so that its destructor finalizes the cached statements before
        // sqlite3_close.
        Raw raw(h);
        static int i = 0;
        for (auto _ : state) {
            ++i;
            const std::string number = "XS-01-" + std::to_string(i);
            // BEGIN IMMEDIATE takes the write lock at the start, and the whole sale is committed
            // as one transaction at the end.
            rawExec(h, "BEGIN IMMEDIATE");
            const double serial = raw.run("SELECT FSerialNumNext FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?",
                                          {"销货单", "销"});
            // The header's cash, card and credit amounts 50, 30 and 20 match saleOf's payments,
            // which sum to its amount of 100.
            raw.run("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FClientNo, FIamt, "
                    "FInIamt, FCashGathering, FNote, FEmployeeNo, F业务员, F发货人, F收货人, F制单人, FFlag, FPosNo, "
                    "FCardNo, FCardMoney, FSamt, FRebateRate, FCardGathering, FGiveChange, FAddMark, FSumMark, "
                    "FRebateOption, FCntJE, 抹零, 班次ID, FQDGathering, FJZGathering, FJQGathering, FXYGathering, "
                    "FZPGathering, FQTGathering) VALUES (?, 202603, '销', ?, '2026-03-14 10:20:30', '001', 'C1', 100, "
                    "0, 50, '', '', '', '', '', '张三', '', '01', '0001', 100, 100, -1, 30, 0, 10, 0, 0, 0, 0, '', 0, "
                    "0, 0, 20, 0, 0)",
                    {num(serial), number});
            raw.run("UPDATE MMBillGroup SET FSerialNumNext = MAX(FSerialNumNext, ?), FFlag = 'Y' WHERE FBillType = ?",
                    {num(serial + 1), "销货单"});
            raw.run("UPDATE MMPos SET FBillNo = ? WHERE FPosNo = ?", {number, "01"});
            const char* gathering = "INSERT INTO CAGathering (FSerialNum, FNum, FPeriod, FGroup, FSerialNum0, FPeriod0, "
                                    "FGroup0, FNum0, FDate, FClientNo, FAmount, FNote, F制单人, FFlag, FCardNo, FEmployee, "
                                    "班次ID) VALUES (?, ?, 202603, ?, 0, 202603, '销', ?, '2026-03-14 10:20:30', 'C1', ?, "
                                    "?, '张三', '', '0001', '', ?)";
            // The receivable of 100 and the three payments of -50, -30 and -20 sum to zero. Each
            // receipt is numbered under its own word of the receipt bill type.
            for (const auto& [word, amount] : {std::pair{"应收", 100}, {"现金", -50}, {"储值卡", -30}, {"信用卡", -20}})
                numberedRow(raw, "收款单", word, gathering,
                            {word, number, num(amount), "(销-现金收款：商品0等...)  ", ""});
            // COALESCE counts a NULL total as 0, so the first sale sets the count to 1 and the
            // consumption to 100.
            raw.run("UPDATE MMClient SET FTotalCount = COALESCE(FTotalCount, 0) + 1, FTotalConsume = "
                    "COALESCE(FTotalConsume, 0) + ?, FFlag = 'Y' WHERE FNO = ?",
                    {num(100), "C1"});
            // The warehouse was seeded with 'N', so only the first sale changes its row; later
            // sales match none.
            raw.run("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo = ? AND FFlag <> 'Y'", {"001"});
            numberedRow(raw, "卡充减单", "减",
                        "INSERT INTO ICCardAdd (FSerialNum, FNum, FPeriod, FGroup, FCardNo, FMaxMoney, FMoney, FAddMoney, "
                        "FAddDate, FUserName, FNote, FFlag) VALUES (?, ?, 202603, ?, ?, Null, ?, ?, '2026-03-14 10:20:30', "
                        "'张三', ?, '')",
                        {"减", "0001", num(100), num(-30), "(销：商品0等...)  "});
            numberedRow(raw, "卡积分单", "增",
                        "INSERT INTO ICCardMark (FSerialNum, FNum, FPeriod, FGroup, FCardNo, FConsume, FCardMarkLevel, "
                        "FMark, FDate, F制单人, FNote, FFlag) VALUES (?, ?, 202603, ?, ?, ?, 0, ?, '2026-03-14 10:20:30', "
                        "'张三', ?, '')",
                        {"增", "0001", num(100), num(10), "(销：商品0等...)  "});
            // The guard FMoney >= 30 holds for as long as the seeded 100,000,000 lasts.
            raw.run("UPDATE MMCard SET FCount = COALESCE(FCount, 0) + 1, FTotalCount = COALESCE(FTotalCount, 0) + 1, "
                    "FConsume = COALESCE(FConsume, 0) + ?, FTotalConsume = COALESCE(FTotalConsume, 0) + ?, "
                    "FMoney = COALESCE(FMoney, 0) - ?, FSumMark = COALESCE(FSumMark, 0) + ? WHERE FCardNo = ? "
                    "AND COALESCE(FMoney, 0) >= ?",
                    {num(100), num(100), num(30), num(10), "0001", num(30)});
            for (int l = 0; l < 10; ++l) {
                const std::string code = "G" + std::to_string(l);
                // The stock's quantity is read, then written back one lower at cost 5. On the
                // first sale, G0 goes from 1,000,000 to 999,999 with value 4,999,995. Writes to
                // the view Goods_Stock are carried out by its triggers, which OpenRaw has given
                // acc_rowchanged.
                const double qty = raw.run("SELECT FQty, FIamt, FStockFlag FROM Goods_Stock WHERE FIncode = ?", {code});
                raw.run("UPDATE Goods_Stock SET FQty = ?, FIamt = ?, FAvgInprc = ? WHERE FIncode = ?",
                        {num(qty - 1), num((qty - 1) * 5), num(5), code});
                // The warehouse row follows the same arithmetic on its own quantity.
                const double held = raw.run("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?", {code, "001"});
                raw.run("UPDATE ICStorage SET FIamt = ?, FQty = ? WHERE FIncode = ? AND FStorageNo = ?",
                        {num((held - 1) * 5), num(held - 1), code, "001"});
                // Line serials run from 1 to 10 within the sale, all under the header's number.
                raw.run("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt, "
                        "FInprc, FNote, FFlag, FSnprcOriginal, FMark, FRebateRate, FBJ) VALUES (?, 202603, '销', ?, ?, "
                        "10, 1, 10, 5, '', '', 10, 0, -1, '')",
                        {num(l + 1), number, code});
            }
            rawExec(h, "COMMIT");
        }
    }
    sqlite3_close(h);
}

// Both sides are reported in microseconds, with the iteration count chosen by the library.
BENCHMARK(BM_WriteSale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
