// Purchases saved by several workstations at once, each a process of its own, and a workstation
// killed in the middle of its saves: whole bills only, numbers never twice, stock equal to the
// lines.
#include "common/workstations.h"
#include "schema/accountset_fixture.h"
#include "stock/stocksave.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdio>

using namespace stock;
using testing_support::AccountSetTest;
using testing_support::ChildRoomMs;
using testing_support::SaveAgainAfterTheWholeWait;

namespace stockprocess_t {

constexpr int ChildPurchases = 20;

QString u8(const char* s) { return QString::fromUtf8(s); }

StockLine goodsLine(const char* code, const char* price)
{
    StockLine l;
    l.Code = u8(code);
    l.Name = u8(code);
    l.Price = bills::Decimal::fromText(u8(price)).money(4);
    l.Qty = bills::Decimal::fromInt(1);
    l.Amount = l.Price;
    l.UsedMark = QStringLiteral("Y");
    return l;
}

// The bill a child saves again and again, by its kind: a purchase of one G1 and one G2 into
// warehouse 002; a transfer ("transfer") of 1 G1 and 2 G2 from warehouse 001 to 002; a lending
// ("lend") of 1 G1 and 2 G2 out of warehouse 002 to 邻店, the lines at the average cost 10 as
// the window shows it.
StockBill childBill(const QString& kind)
{
    StockBill b;
    b.Serial = 1;
    b.Number = QStringLiteral("1");
    b.Period = 202603;
    b.Date = QStringLiteral("2026-03-05");
    b.Operator = u8("张三");
    if (kind == u"transfer") {
        b.BillName = u8("调拨单");
        b.Word = u8("调");
        b.StorageNo = QStringLiteral("001");
        b.Counterpart = QStringLiteral("002");
        b.Lines = {goodsLine("G1", "10"), goodsLine("G2", "5")};
        b.Lines[1].Qty = bills::Decimal::fromInt(2);
    } else if (kind == u"lend") {
        b.BillName = u8("库存变动单");
        b.Word = u8("借出");
        b.Direction = -1;
        b.StorageNo = QStringLiteral("002");
        b.Counterpart = u8("邻店");
        b.Lines = {goodsLine("G1", "10"), goodsLine("G2", "10")};
        b.Lines[1].Qty = bills::Decimal::fromInt(2);
        b.Lines[1].Amount = bills::Decimal::fromInt(20).money(4);
    } else {
        b.BillName = u8("进货单");
        b.Word = u8("进");
        b.Counterpart = QStringLiteral("S1");
        b.StorageNo = QStringLiteral("002");
        b.Lines = {goodsLine("G1", "10"), goodsLine("G2", "5")};
    }
    return b;
}

// What a child does: `count` bills of its kind (a negative count runs until the process is
// killed), saved one after the other; one refused as busy after the whole wait is saved again.
int childSaves(const QString& file, int count)
{
    QFileInfo info(file);
    G().DataPath = info.absolutePath();
    G().AisDbName = info.fileName();
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        return 2;
    const QString kind = qEnvironmentVariable("STOCKSAVE_CHILD_KIND");
    const StockBillSpec& spec = kind == u"transfer" ? DiaoBoSpec() : kind == u"lend" ? JrJcSpec() : JinHuoSpec();
    const StockSaveSettings settings = StockSaveSettings::Read(spec);
    std::printf("saving\n");
    std::fflush(stdout);
    for (int i = 1; count < 0 || i <= count; ++i) {
        const StockSaveResult r = SaveAgainAfterTheWholeWait(
            [&] { return SaveStockBill(childBill(kind), spec, settings); }, [](const StockSaveResult& r) {
                return r.outcome == StockSaveResult::Outcome::Saved ? QString() : r.Message + QStringLiteral("\r\n") + r.Detail;
            });
        if (r.outcome != StockSaveResult::Outcome::Saved) {
            std::fprintf(stderr, "%s %s\n", qPrintable(r.Message), qPrintable(r.Detail));
            return 1;
        }
    }
    return 0;
}

// Run as a child process by the tests below (the executable re-run with this test alone).
TEST(StockSaveChild, Saves)
{
    const QString file = qEnvironmentVariable("STOCKSAVE_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "only as a child process";
    std::fflush(stdout);
    std::_Exit(childSaves(file, qEnvironmentVariableIntValue("STOCKSAVE_CHILD_COUNT")));
}

class StockSaveProcessTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('S1', '供货商甲', 'Y')");
        exec("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('002', '二库', 'Y')");
        exec("INSERT INTO ICGoods_Stock (FIncode, FName, FFlag) VALUES ('G1', 'G1', 'Y'), ('G2', 'G2', 'Y')");
        closeOwn();
    }

    std::unique_ptr<QProcess> child(int count, const QString& kind = QString())
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STOCKSAVE_CHILD_KIND"), kind);
        env.insert(QStringLiteral("STOCKSAVE_CHILD_FILE"), aisFile);
        env.insert(QStringLiteral("STOCKSAVE_CHILD_COUNT"), QString::number(count));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StockSaveChild.Saves")});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // `workstations` children saving `count` bills of `kind` each at once, all run to a clean end.
    void runWorkstations(int workstations, int count, const QString& kind = QString())
    {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < workstations; ++i)
            children.push_back(child(count, kind));
        for (auto& p : children) {
            ASSERT_TRUE(p->waitForFinished(ChildRoomMs(workstations, count)));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        }
    }

    // Every bill is whole (two lines, one payable row); no serial or word + number twice; the
    // stock of both goods, company-wide and in the warehouse, equals the lines saved.
    void expectConsistent()
    {
        EXPECT_EQ(value("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(rows("SELECT h.FNum FROM ICJinhuo h WHERE (SELECT COUNT(*) FROM ICJinhuoDetail d WHERE d.FGroup = h.FGroup "
                       "AND d.FNum = h.FNum) <> 2 OR (SELECT COUNT(*) FROM CAPayment p WHERE p.FSerialNum0 = h.FSerialNum) <> 1"),
                  QStringList());
        EXPECT_EQ(value("SELECT COUNT(*) FROM ICJinhuoDetail d WHERE NOT EXISTS (SELECT 1 FROM ICJinhuo h "
                        "WHERE h.FGroup = d.FGroup AND h.FNum = d.FNum)"),
                  "0");
        EXPECT_EQ(value("SELECT COUNT(*) FROM CAPayment") , value("SELECT COUNT(*) FROM ICJinhuo"));
        for (const char* table : {"ICJinhuo", "CAPayment"})
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) + COUNT(*) - "
                                           "COUNT(DISTINCT FGroup || '|' || FNum) FROM %1").arg(QLatin1String(table))),
                      "0") << table;
        for (const char* code : {"G1", "G2"}) {
            const QString lines = QStringLiteral("(SELECT COUNT(*) FROM ICJinhuoDetail WHERE FIncode = '%1')").arg(QLatin1String(code));
            EXPECT_EQ(value(QStringLiteral("SELECT FQty - %1 FROM Stock WHERE FIncode = '%2'").arg(lines, QLatin1String(code))), "0");
            EXPECT_EQ(value(QStringLiteral("SELECT COALESCE((SELECT FQty FROM ICStorage WHERE FIncode = '%2'), 0) - %1")
                                .arg(lines, QLatin1String(code))),
                      "0");
        }
    }
};

TEST_F(StockSaveProcessTest, WorkstationsSavingPurchasesOfSharedGoodsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(runWorkstations(3, ChildPurchases));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICJinhuo"), QString::number(3 * ChildPurchases));
    expectConsistent();
}

TEST_F(StockSaveProcessTest, TwoWorkstationsTransferringTheSameGoodsAtOnce)
{
    exec("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总库', 'Y')");
    exec("UPDATE ICGoods_Stock SET FAvgInprc = 10");
    closeOwn();
    ASSERT_NO_FATAL_FAILURE(runWorkstations(2, ChildPurchases / 2, QStringLiteral("transfer")));
    EXPECT_EQ(value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICDiaobo"), QString::number(ChildPurchases));
    EXPECT_EQ(value("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) + COUNT(*) - COUNT(DISTINCT FGroup || '|' || FNum) "
                    "FROM ICDiaobo"),
              "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICDiaobo h WHERE (SELECT COUNT(*) FROM ICDiaoboDetail d "
                    "WHERE d.FGroup = h.FGroup AND d.FNum = h.FNum) <> 2"),
              "0");
    // each warehouse holds what the lines moved; the company-wide stock did not move
    // (each goods item at the average 10)
    const auto held = [](const char* code, const char* storage, int qty) {
        return QStringLiteral("%1|%2|%3|%4").arg(QLatin1String(code), QLatin1String(storage)).arg(qty).arg(qty * 10);
    };
    const int n = ChildPurchases;
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FIncode, FStorageNo"),
              QStringList({held("G1", "001", -n), held("G1", "002", n), held("G2", "001", -2 * n),
                           held("G2", "002", 2 * n)}));
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt FROM Stock ORDER BY FIncode"), QStringList({"G1|0|0", "G2|0|0"}));
}

TEST_F(StockSaveProcessTest, TwoWorkstationsLendingOutAtOnce)
{
    exec("UPDATE ICGoods_Stock SET FQty = 100, FIamt = 1000, FAvgInprc = 10");
    exec("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('G1', '002', 100, 1000), ('G2', '002', 100, 1000)");
    closeOwn();
    ASSERT_NO_FATAL_FAILURE(runWorkstations(2, ChildPurchases / 2, QStringLiteral("lend")));
    const int n = ChildPurchases;
    EXPECT_EQ(value("PRAGMA integrity_check"), "ok");
    // every bill whole, numbered once, the counters past the last numbers
    EXPECT_EQ(rows("SELECT FGroup, COUNT(*), COUNT(DISTINCT FSerialNum), COUNT(DISTINCT FNum), MIN(FSerialNum), "
                   "MAX(FSerialNum), MIN(CAST(FNum AS INTEGER)), MAX(CAST(FNum AS INTEGER)), SUM(FIamt) FROM ICJrjc "
                   "GROUP BY FGroup"),
              QStringList({u8("借出|%1|%1|%1|1|%1|1|%1|%2").arg(n).arg(-30 * n)}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICJrjc h WHERE (SELECT COUNT(*) FROM ICJrjcDetail d WHERE d.FPeriod = h.FPeriod "
                    "AND d.FGroup = h.FGroup AND d.FNum = h.FNum) <> 2"),
              "0");
    EXPECT_EQ(value("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '库存变动单' AND FGroup = '借出'"),
              QStringLiteral("%1|%1").arg(n + 1));
    // the stock, company-wide and in the warehouse, went out by the lines at the average
    EXPECT_EQ(rows("SELECT FIncode, SUM(FQty), SUM(FIamt) FROM ICJrjcDetail GROUP BY FIncode ORDER BY FIncode"),
              QStringList({QStringLiteral("G1|%1|%2").arg(-n).arg(-10 * n), QStringLiteral("G2|%1|%2").arg(-2 * n).arg(-20 * n)}));
    const QStringList left({QStringLiteral("G1|%1|%2").arg(100 - n).arg(1000 - 10 * n),
                            QStringLiteral("G2|%1|%2").arg(100 - 2 * n).arg(1000 - 20 * n)});
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt FROM Stock ORDER BY FIncode"), left);
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt FROM ICStorage WHERE FStorageNo = '002' ORDER BY FIncode"), left);
    EXPECT_EQ(rows("SELECT FCACorp, FIncode, FQty, FIamt FROM JcGroup ORDER BY FIncode"),
              QStringList({u8("邻店|G1|%1|%2").arg(n).arg(10 * n), u8("邻店|G2|%1|%2").arg(2 * n).arg(20 * n)}));
}

TEST_F(StockSaveProcessTest, AChildKilledAtAnyMomentLeavesNoPartialPurchase)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto p = child(-1);
        QByteArray said;
        while (!said.contains("saving") && p->waitForReadyRead(20000))
            said += p->readAllStandardOutput();
        ASSERT_TRUE(said.contains("saving"));
        const int before = value("SELECT COUNT(*) FROM ICJinhuo").toInt();
        for (int wait = 0; wait < 2000 && value("SELECT COUNT(*) FROM ICJinhuo").toInt() == before; ++wait)
            QThread::msleep(10);
        closeOwn();
        QThread::msleep(QRandomGenerator::global()->bounded(200));
        ::kill(pid_t(p->processId()), SIGKILL);
        ASSERT_TRUE(p->waitForFinished(10000));
        expectConsistent();
        closeOwn();
    }
    EXPECT_GT(value("SELECT COUNT(*) FROM ICJinhuo").toInt(), 0);
}

} // namespace stockprocess_t
