// Cash bills saved by several workstations at once on one account-set file, each workstation a
// process of its own: other-income bills that all start from the same shown numbers, and
// stored-value receipts on one card that cannot cover them all.
#include "cashfixture.h"

#include "common/workstations.h"

#include "cash/gathersave.h"
#include "cash/incomesave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

using namespace testing_support;

namespace {

constexpr int ChildBills = 8;

// Every workstation's window shows the same proposed numbers, 1 and 1.
cash::CashBill billOf(const char* word, const char* amount)
{
    cash::CashBill b;
    b.SerialText = QStringLiteral("1");
    b.PeriodText = QStringLiteral("202603");
    b.Word = u8(word);
    b.Number = QStringLiteral("1");
    b.Date = QStringLiteral("2026-03-05");
    b.Counterpart = QStringLiteral("C1");
    b.AmountText = u8(amount);
    b.Operator = u8("张三");
    return b;
}

// One save of the kind, as the workstation's window makes it.
cash::CashSaveResult saveOne(const QString& kind)
{
    if (kind == u"income") {
        cash::CashBill b = billOf("收", "10");
        b.CashText = QStringLiteral("4");
        b.DeptNo = QStringLiteral("D1");
        b.DeptName = u8("行政部");
        b.Type = u8("租金");
        b.Employee = u8("李四");
        return cash::SaveIncomeBill(AisConnection(), KindState("FrmPaymentBill", "其他收入单"), b,
                                    cash::IncomeSaveRules{u8("必须输入"), u8("必须输入")});
    }
    cash::CashBill b = billOf("储值卡", "30");
    b.CardNo = QStringLiteral("000001");
    return cash::SaveGatherBill(AisConnection(), KindState("FrmGatherBill", "储值卡收款单"), b,
                                cash::GatherSaveRules{u8("必须输入")});
}

// What a child process does: ChildBills saves of the kind; a refused save is expected of the
// card receipts, any failed one is not (one refused as busy after the whole wait is saved again).
int childSaves(const QString& file, const QString& kind)
{
    QFileInfo info(file);
    G().DataPath = info.absolutePath();
    G().AisDbName = info.fileName();
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        return 2;
    for (int i = 0; i < ChildBills; ++i) {
        const cash::CashSaveResult r = SaveAgainAfterTheWholeWait(
            [&] { return saveOne(kind); }, [](const cash::CashSaveResult& r) { return r.Ok() ? QString() : r.Message; });
        if (r.outcome == cash::CashSaveResult::Outcome::Failed
            || (r.outcome == cash::CashSaveResult::Outcome::Refused && !r.Message.contains(u8("不能透支")))) {
            std::fprintf(stderr, "%s\n", qPrintable(r.Message));
            return 1;
        }
    }
    return 0;
}

TEST(CashSaveChild, Saves)
{
    const QString file = qEnvironmentVariable("CASH_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "only as a child process";
    std::fflush(stdout);
    std::_Exit(childSaves(file, qEnvironmentVariable("CASH_CHILD_KIND")));
}

class CashProcessTest : public CashWindowTest {
protected:
    // Runs two workstations saving `kind` at once and waits for both.
    void runTwo(const char* kind)
    {
        closeOwn();
        ResetAisConnection();
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CASH_CHILD_FILE"), aisFile);
            env.insert(QStringLiteral("CASH_CHILD_KIND"), QString::fromUtf8(kind));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CashSaveChild.Saves")});
            ASSERT_TRUE(p->waitForStarted());
            children.push_back(std::move(p));
        }
        for (auto& p : children) {
            ASSERT_TRUE(p->waitForFinished(ChildRoomMs(2, ChildBills)));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        }
    }
    // No serial and no word + number twice in `table`.
    void expectUnique(const QString& table)
    {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) FROM %1").arg(table)), u8("0"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FGroup || '|' || FNum) FROM %1").arg(table)),
                  u8("0"));
    }
    // The counters of the bill type and word lie above every serial and number used.
    void expectCountersAbove(const char* billType, const char* word, const QString& table)
    {
        SCOPED_TRACE(std::string(billType) + " " + word);
        const db::Params p{u8(billType), u8(word)};
        const int serialNext = value(QStringLiteral("SELECT FSerialNumNext FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?"), p).toInt();
        const int numberNext = value(QStringLiteral("SELECT FNumNext FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?"), p).toInt();
        EXPECT_GT(serialNext, value(QStringLiteral("SELECT MAX(FSerialNum) FROM %1").arg(table)).toInt());
        EXPECT_GT(numberNext,
                  value(QStringLiteral("SELECT MAX(CAST(FNum AS INTEGER)) FROM %1 WHERE FGroup = ?").arg(table), {u8(word)})
                      .toInt());
    }
};

// Two workstations save income bills at once, each window showing the same numbers: every bill
// and every account row is saved once under numbers of its own, linked to its bill.
TEST_F(CashProcessTest, TwoWorkstationsSavingIncomeBillsNeverShareANumber)
{
    exec(QStringLiteral("INSERT INTO MMDept (FNO, FName) VALUES ('D1', '行政部')"));
    runTwo("income");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GLIngather")), QString::number(2 * ChildBills));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering")), QString::number(4 * ChildBills));
    expectUnique(QStringLiteral("GLIngather"));
    expectUnique(QStringLiteral("CAGathering"));
    expectCountersAbove("收入单", "收", QStringLiteral("GLIngather"));
    expectCountersAbove("收款单", "应收", QStringLiteral("CAGathering"));
    expectCountersAbove("收款单", "现金", QStringLiteral("CAGathering"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering g WHERE NOT EXISTS (SELECT 1 FROM GLIngather b "
                                   "WHERE b.FSerialNum = g.FSerialNum0 AND b.FNum = g.FNum0)")),
              u8("0"));
}

// Two workstations take stored-value receipts of 30 from card 000001 (200 stored): six are
// saved, the card ends at 20, never below zero, and each refused receipt left nothing behind.
TEST_F(CashProcessTest, TwoWorkstationsTakingStoredValueNeverOverdrawTheCard)
{
    runTwo("card");
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '000001'")), u8("20"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering")), u8("6"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardAdd")), u8("6"));
    EXPECT_EQ(value(QStringLiteral("SELECT MIN(FMoney + FAddMoney) FROM ICCardAdd")), u8("20"));
    expectUnique(QStringLiteral("CAGathering"));
    expectUnique(QStringLiteral("ICCardAdd"));
}

} // namespace
