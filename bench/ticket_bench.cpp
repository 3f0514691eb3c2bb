// The ticket window on an account set of 30 films with 10 showings each, 20 warehouses and 200
// employees, made at run time: what its opening reads (settings, the lists, the film tree's
// rows, the proposed numbers) through the program's database layer beside the same statements
// raw; the window's whole opening with its widgets filled; and a 4-ticket sale by stored value
// with both credits through WriteTicketBill beside the same statements raw (prepared once, one
// transaction).
#include "benchfiles.h"
#include "rawstatements.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/recordset.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "sale/salesparam.h"
#include "tickets/filmtext.h"
#include "tickets/ticketcard.h"
#include "tickets/ticketsave.h"
#include "tickets/ui/frmsalesfilm.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Each file name is built once per process; the map remembers which ones are already made. The
// reads use open.ais, while WriteTicketBill and the raw writes each have their own file, so the
// writes never change another benchmark's data.
QString accountSet(const char* name)
{
    const QString file = dir().filePath(QString::fromLatin1(name));
    static std::map<QString, bool> made;
    if (made[file])
        return file;
    made[file] = true;
    sqlite3* h = newAccountSet(file);
    rawExec(h, "BEGIN");
    // Warehouse codes run from '100' to '119'.
    for (int i = 0; i < 20; ++i)
        rawExec(h, ("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('" + std::to_string(100 + i) + "', '仓"
                    + std::to_string(i) + "', 'N')").c_str());
    for (int i = 0; i < 200; ++i)
        rawExec(h, ("INSERT INTO MMEmployee (FNo, FName) VALUES ('E" + std::to_string(i) + "', '员工" + std::to_string(i)
                    + "')").c_str());
    sqlite3_stmt* film = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO ICFILMLIST (FClsKey, FClsName, FParentClsKey, FOrder, FFlag) VALUES (?, ?, ?, ?, '')",
                       -1, &film, nullptr);
    // Each film takes one key and its ten showings the next ten keys. Film f therefore gets key 10
    // + 11f, with parent 0, and its showings get the following keys with the film as parent. For
    // example, film 1 is key 21 and its showings are 22 to 31.
    int key = 10;
    for (int f = 0; f < 30; ++f) {
        const int filmKey = key++;
        const QByteArray text = FilmNodeText(QStringLiteral("影片%1").arg(f), QStringLiteral("35"), QStringLiteral("45")).toUtf8();
        sqlite3_bind_int(film, 1, filmKey);
        sqlite3_bind_text(film, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(film, 3, 0);
        sqlite3_bind_int(film, 4, f + 1);
        sqlite3_step(film);
        sqlite3_reset(film);
        for (int s = 0; s < 10; ++s) {
            const QByteArray showing =
                ShowingNodeText(QStringLiteral("%1:00").arg(10 + s), QStringLiteral("%1号厅").arg(s % 4 + 1)).toUtf8();
            sqlite3_bind_int(film, 1, key++);
            sqlite3_bind_text(film, 2, showing.constData(), int(showing.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(film, 3, filmKey);
            sqlite3_bind_int(film, 4, s + 1);
            sqlite3_step(film);
            sqlite3_reset(film);
        }
    }
    sqlite3_finalize(film);
    rawExec(h, "INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', '前台', '')");
    // The client's introducer number '0009' is the second card inserted below, which receives the
    // introducer credit.
    rawExec(h, "INSERT INTO MMClient (FNO, FName, FFlag, FIntroducerNo) VALUES ('C1', '张三', 'Y', '0009')");
    rawExec(h, "INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FSumMark, FCount, FConsume, "
               "FTotalCount, FTotalConsume, FSumAddMoney, FAddFlag, FConsumeAddFlag) VALUES "
               "('0001', 'C1', '使用', 100000000, 1000000000, 0, 0, 0, 0, 0, 0, -1, -1), "
               "('0009', 'C1', '使用', 0, 1000000000, 0, 0, 0, 0, 0, 0, -1, 0)");
    // With these rates, a 140 sale earns 140 × 0.05 = 7 back to the paying card and 140 × 0.02 =
    // 2.8 to the introducer's card. These are the credits the raw sale writes.
    rawExec(h, "UPDATE MMAisSet SET FCurrPeriod = 202603, FConsumeAddRule = '启用', FConsumeAddRate = 0.05, "
               "FIntroducerAddRule = '启用', FIntroducerAddRate = 0.02, FDecimalJE = 2");
    rawExec(h, "COMMIT");
    sqlite3_close(h);
    return file;
}

void openAis(const char* name)
{
    const QFileInfo file(accountSet(name));
    G().DataPath = file.absolutePath();
    G().AisDbName = file.fileName();
    // An empty string from OpenAisDB means the open succeeded. A failed open or a failed settings
    // load aborts.
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        std::abort();
}

// Every row of a query through the program's recordset, every field read.
void readAll(const QString& sql, const db::Params& params = {})
{
    db::Recordset rs;
    if (!rs.Open(sql, AisConnection(), params))
        std::abort();
    for (; !rs.Eof(); rs.MoveNext())
        for (int c = 0; c < rs.FieldCount(); ++c)
            benchmark::DoNotOptimize(rs.Fields(c).Value());
}

const char* const StorageQ = "SELECT FStorageNo, FName FROM MMStorage ORDER BY FStorageNo";
const char* const EmployeeQ = "SELECT FName FROM MMEmployee ORDER BY FNO";
const char* const WordsQ = "SELECT FGroup, FPrnSetup, FCode FROM MMBillGroup WHERE FBillType = '售票单' ORDER BY FOrder";
const char* const TreeQ = "SELECT FClsKey, FClsName, FParentClsKey, FOrder FROM ICFILMLIST ORDER BY FParentClsKey, FOrder";
const char* const SettingsQ = "SELECT * FROM MMAisSet";
// The two parameters are bound as the bill type, then the word.
const char* const NumberQ = "SELECT FSerialNumNext, FNumNext, FCode FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?";

void BM_TicketOpeningReads(benchmark::State& state)
{
    openAis("open.ais");
    for (auto _ : state) {
        // The settings load is inside the loop, so each iteration counts it. On the raw side
        // SettingsQ stands for it and NumberQ for the proposed number.
        if (!LoadAisSettings())
            std::abort();
        for (const char* q : {StorageQ, EmployeeQ, WordsQ, TreeQ})
            readAll(QString::fromUtf8(q));
        benchmark::DoNotOptimize(ProposeTicketBillNumber(QStringLiteral("销")));
    }
    // The connection is dropped so the next benchmark opens its own set.
    ResetAisConnection();
}

void BM_TicketOpeningReadsRaw(benchmark::State& state)
{
    sqlite3* h = OpenRaw(accountSet("open.ais").toUtf8().constData());
    {
        // Raw lives in its own block so it is destroyed before sqlite3_close.
        Raw raw(h);
        for (auto _ : state) {
            for (const char* q : {SettingsQ, StorageQ, EmployeeQ, WordsQ, TreeQ})
                raw.run(q);
            raw.run(NumberQ, {"售票单", "销"});
        }
    }
    sqlite3_close(h);
}

// The window's whole opening: settings, lists, the film tree filled, the first bill started.
void BM_TicketWindowOpening(benchmark::State& state)
{
    openAis("open.ais");
    G().OperatorRights = QStringLiteral("售票单=T");
    G().OperatorName = QStringLiteral("张三");
    for (auto _ : state) {
        // SalesParam is reset on each iteration because the window reads it. A failed load leaves
        // Mode set to "ERROR", which aborts the run.
        SalesParam.Clear();
        SalesParam.Mode = QStringLiteral("开单");
        SalesParam.BillName = QStringLiteral("售票单");
        FrmSalesFilm w;
        w.load();
        if (SalesParam.Mode == u"ERROR")
            std::abort();
    }
    ResetAisConnection();
}

TicketBill ticketSale(int i)
{
    TicketBill b;
    b.Direction = 1;
    b.Word = QStringLiteral("销");
    b.Serial = 1;
    // Each call gets its own number from the caller's counter.
    b.Number = QString::number(i);
    b.Period = 202603;
    b.Date = QStringLiteral("2026-03-14 19:00:00");
    b.Counterpart = QStringLiteral("C1");
    b.Operator = QStringLiteral("张三");
    b.CardNo = QStringLiteral("0001");
    b.FilmName = QStringLiteral("影片1");
    b.FilmPrice = vb::Currency::fromRaw(350000);
    b.FilmTime = QStringLiteral("19:00");
    b.FilmRoom = QStringLiteral("1号厅");
    b.FilmQty = bills::Decimal::fromInt(4);
    // 4 × 350000 = 1400000 raw, the same 140 the raw version writes as FIamt for four tickets at
    // 35.00.
    b.AmountBefore = b.Amount = b.CardPay = vb::Currency::fromRaw(1400000);
    b.StoredValueTicked = true;
    b.Card.Read = true;
    b.Card.Money = vb::Currency::fromRaw(1000000000000);
    b.Card.MaxMoney = vb::Currency::fromRaw(1000000000000);
    b.Card.ConsumeAddFlag = true;
    b.Client.Read = true;
    b.Client.ClientNo = QStringLiteral("C1");
    b.Client.Flag = QStringLiteral("Y");
    b.Client.IntroducerNo = QStringLiteral("0009");
    return b;
}

void BM_WriteTicketBill(benchmark::State& state)
{
    openAis("save.ais");
    // The settings are read once, outside the timing. The ++i gives bills the numbers 1, 2, 3 and
    // so on.
    const TicketWriteSettings settings = TicketWriteSettings::Read(QStringLiteral("售票单"));
    int i = 0;
    for (auto _ : state) {
        const TicketWriteResult r = WriteTicketBill(ticketSale(++i), settings);
        if (!r.ok()) {
            // The loop is left at once after reporting.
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
    // The word's next serial is bound twice, as FSerialNum and FNum, ahead of the tail. A sale's
    // three tail values make five parameters; the four of a receipt or card row make six.
    const double serial = raw.run(NumberQ, {billType, word});
    const std::vector<std::string> t(tail);
    std::vector<std::string> values{num(serial), num(serial)};
    values.insert(values.end(), t.begin(), t.end());
    // Raw::run takes a braced list, so each count of values needs its own call.
    switch (values.size()) {
    case 5:
        raw.run(insert, {values[0], values[1], values[2], values[3], values[4]});
        break;
    case 6:
        raw.run(insert, {values[0], values[1], values[2], values[3], values[4], values[5]});
        break;
    case 7:
        raw.run(insert, {values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
        break;
    default:
        std::abort();
    }
    // FSerialNumNext is raised for every word of the bill type and FNumNext only for this word.
    // MAX keeps both counters from going backwards.
    raw.run("UPDATE MMBillGroup SET FSerialNumNext = MAX(FSerialNumNext, ?), FNumNext = CASE WHEN FGroup = ? "
            "THEN MAX(FNumNext, ?) ELSE FNumNext END, FFlag = 'Y' WHERE FBillType = ?",
            {num(serial + 1), word, num(serial + 1), billType});
}

void BM_WriteTicketBillRaw(benchmark::State& state)
{
    sqlite3* h = OpenRaw(accountSet("raw.ais").toUtf8().constData());
    {
        Raw raw(h);
        const char* note = "(销：售票单) 《影片1》 ￥:35.00张/元  19:00 （1号厅）";
        for (auto _ : state) {
            // One transaction per sale. It holds the sale row, +140 and −140 receipt rows, three
            // card rows (−140, +7, +2.8), the debit of card 0001 and both credits.
            rawExec(h, "BEGIN IMMEDIATE");
            numberedRow(raw, "售票单", "销",
                        "INSERT INTO ICFilmSales (FSerialNum, FNum, FPeriod, FGroup, FDate, FStorageNo, FClientNo, FIamt, "
                        "FInIamt, FCashGathering, FNote, FEmployeeNo, F业务员, F发货人, F收货人, F制单人, FFlag, FPosNo, "
                        "FCardNo, FCardMoney, FSamt, FRebateRate, FCardGathering, FGiveChange, FAddMark, FSumMark, "
                        "FRebateOption, FCntJE, 抹零, 班次ID, FQDGathering, FJZGathering, FJQGathering, FXYGathering, "
                        "FZPGathering, FQTGathering, FFilmName, FFilmSnprc, FFilmTime, FFilmRoom, FFilmQty, "
                        "FCardCntRemain) VALUES (?, ?, 202603, ?, '2026-03-14 19:00:00', '', 'C1', 140, 0, 0, '', '', '', "
                        "'', '', '张三', '', '', ?, 100000000, 140, -1, 140, 0, 0, 0, 0, 0, 0, '', 0, 0, 0, 0, 0, 0, ?, 35, "
                        "'19:00', '1号厅', 4, 0)",
                        {"销", "0001", "影片1"});
            const char* gathering = "INSERT INTO CAGathering (FSerialNum, FNum, FPeriod, FGroup, FSerialNum0, FPeriod0, "
                                    "FGroup0, FNum0, FDate, FClientNo, FAmount, FNote, F制单人, FFlag, FCardNo, FEmployee, "
                                    "班次ID) VALUES (?, ?, 202603, ?, 0, 202603, '销', ?, '2026-03-14 19:00:00', 'C1', ?, "
                                    "?, '张三', '', '0001', '', '')";
            numberedRow(raw, "收款单", "应收", gathering, {"应收", "1", num(140), note});
            numberedRow(raw, "收款单", "储值卡", gathering, {"储值卡", "1", num(-140), note});
            const char* add = "INSERT INTO ICCardAdd (FSerialNum, FNum, FPeriod, FGroup, FCardNo, FMaxMoney, FMoney, "
                              "FAddMoney, FAddDate, FUserName, FNote, FFlag) VALUES (?, ?, 202603, ?, ?, 100000000, "
                              "100000000, ?, '2026-03-14 19:00:00', '张三', ?, '')";
            numberedRow(raw, "卡充减单", "减", add, {"减", "0001", num(-140), note});
            numberedRow(raw, "卡充减单", "充", add, {"充", "0001", num(7), note});
            numberedRow(raw, "卡充减单", "充", add, {"充", "0009", num(2.8), note});
            // The balance test means a card holding less than 140 is left unchanged, with no row
            // updated.
            raw.run("UPDATE MMCard SET FCount = COALESCE(FCount, 0) + 1, FTotalCount = COALESCE(FTotalCount, 0) + 1, "
                    "FConsume = COALESCE(FConsume, 0) + ?, FTotalConsume = COALESCE(FTotalConsume, 0) + ?, "
                    "FMoney = COALESCE(FMoney, 0) - ? WHERE FCardNo = ? AND COALESCE(FMoney, 0) >= ?",
                    {num(140), num(140), num(140), "0001", num(140)});
            const char* credit = "UPDATE MMCard SET FMoney = COALESCE(FMoney, 0) + ?, FSumAddMoney = "
                                 "COALESCE(FSumAddMoney, 0) + ? WHERE FCardNo = ?";
            // 7 = 140 × 0.05 goes to the paying card, and 2.8 = 140 × 0.02 to the introducer's
            // card 0009.
            raw.run(credit, {num(7), num(7), "0001"});
            raw.run(credit, {num(2.8), num(2.8), "0009"});
            rawExec(h, "COMMIT");
        }
    }
    sqlite3_close(h);
}

BENCHMARK(BM_TicketOpeningReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicketOpeningReadsRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicketWindowOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTicketBill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteTicketBillRaw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the window's widgets be created without a display. The
    // QApplication must exist before any FrmSalesFilm is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Called after every benchmark has run, once the library has shut down.
    CloseAisConnection();
    return 0;
}
