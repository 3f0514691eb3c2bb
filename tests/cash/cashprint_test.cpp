// What the cash-bill windows put on paper, on printers of the test's own: the print style of the
// bill type's settings (DR) by kind, the slip's bytes on the receipt printer and the page on the
// recording printer; the drawer pulse of F12.
#include "cashfixture.h"

#include "cash/ui/frmpaymentbill.h"
#include "platform/print/pageprinter.h"
#include "printing/cashbox.h"
#include "printing/printrig.h"

#include <QAction>
#include <QFile>

using namespace testing_support;

namespace {

class CashPrintTest : public CashWindowTest {
protected:
    std::unique_ptr<PrinterRig> rig;
    QString receiptFile;   // the direct printer "小票"
    print::PageRecording rec;

    void SetUp() override
    {
        CashWindowTest::SetUp();
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        receiptFile = rig->addFilePrinter(QStringLiteral("小票"));
        print::Printer().SetRecorder(&rec);
        PaymentBillParam.Clear();
        exec(QStringLiteral(
            "INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount, FNote, F制单人) VALUES "
            "(3, 202603, '现金', '12', '2026-03-02', 'C1', -100, '三月', '张三'), "
            "(5, 202603, '应收', '12', '2026-03-03', 'C1', 100, '', '张三')"));
        exec(QStringLiteral("INSERT INTO CAPayment (FSerialNum, FPeriod, FGroup, FNum, FDate, FCustNo, FAmount, F制单人) "
                            "VALUES (2, 202603, '付', '1', '2026-03-02', 'S1', 100, '李四')"));
        exec(QStringLiteral(
            "INSERT INTO GLIngather (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, "
            "F制单人, F经办人) VALUES (4, 202603, '收', '6', '2026-03-02', 'C1', '租金', 500, 200, '张三', '李四')"));
    }
    void TearDown() override
    {
        print::Printer().SetRecorder(nullptr);
        rig.reset();
        PaymentBillParam.Clear();
        CashWindowTest::TearDown();
    }

    void printSettings(const char* billType, const QString& text)
    {
        exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = ?"), {text, u8(billType)});
    }
    QString receipt() const { return vb::StrConvToUnicode(PrinterRig::readFile(receiptFile)); }
};

// Kind × DR: "普通" a page on the page printer, 58/75/120mm a slip on the receipt printer (the
// default 58mm for the current-account bills, 普通 for the income bills), any other style the box.
TEST_F(CashPrintTest, ThePrintStyleOfTheBillTypeDecidesPageOrSlip)
{
    struct Case {
        const char* billName;   // FrmGatherBill's kinds, or 其他收入单
        const char* group;
        const char* num;
        const char* billType;
        const char* style;      // "": no DR line
        const char* page;       // the page's title ("" no page)
        const char* slip;       // a line of the slip ("" no slip)
    };
    const Case cases[] = {
        {"现金收款单", "现金", "12", "收款单", "58mm", "", "单字号:现金-12"},
        {"现金收款单", "现金", "12", "收款单", "", "", "现金款金额：￥100"},
        {"应收帐款单", "应收", "12", "收款单", "普通", "应收款单", ""},
        {"现金付款单", "付", "1", "付款单", "120mm", "", "供应商:S1"},
        {"现金付款单", "付", "1", "付款单", "普通", "付款单", ""},
        {"现金付款单", "付", "1", "付款单", "158mm", "", ""},
        {"其他收入单", "收", "6", "收入单", "", "其他收入单", ""},
        {"其他收入单", "收", "6", "收入单", "75mm", "", "挂帐金额：￥300"},
        {"其他收入单", "收", "6", "收入单", "58mm(单品多行打印)", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.style);
        QString settings = QStringLiteral("PRN=小票\r\nMRPRN=T");
        if (*c.style)
            settings += QStringLiteral("\r\nDR=") + u8(c.style);
        printSettings(c.billType, settings);
        QFile::remove(receiptFile);
        rec.clear();
        print::Printer().SetRecorder(&rec);
        if (!*c.page && !*c.slip)
            Boxes().expect(u8("指定打印模式不存在！"));
        auto print = [](auto& w) { w.ToolBar_ButtonMenuClick(u8("打印")); };
        const bool income = u8(c.billName) == u8("其他收入单");
        const OpenOutcome shown =
            income ? openAs<FrmPaymentBill>(
                         QStringLiteral("FrmPaymentBill"), u8(c.billName), print, [](FrmPaymentBill&) {},
                         QStringLiteral("浏览"), u8(c.group), u8(c.num), QStringLiteral("202603"))
                   : open(u8(c.billName), print, QStringLiteral("浏览"), u8(c.group), u8(c.num));
        EXPECT_EQ(shown, OpenOutcome::Shown);
        if (*c.page) {
            ASSERT_EQ(rec.documents, 1);
            EXPECT_EQ(rec.texts().value(0), u8(c.page));
        } else {
            EXPECT_EQ(rec.documents, 0);
        }
        if (*c.slip) {
            EXPECT_TRUE(receipt().contains(u8(c.slip))) << receipt().toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(receiptFile));
        }
    }
}

// F12 opens the drawer on the receipt printer only where the 钱箱 button shows: the cash kinds
// under FDoorRule 启用.
TEST_F(CashPrintTest, F12SendsTheDrawerPulseWhereTheDrawerButtonShows)
{
    printSettings("收款单", QStringLiteral("PRN=小票"));
    printSettings("付款单", QStringLiteral("PRN=小票"));
    struct Case {
        const char* billName;
        const char* rule;
        bool pulse;
    };
    const Case cases[] = {
        {"现金收款单", "启用", true},   {"挂帐结算单", "启用", true},  {"现金收款单", "不启用", false},
        {"应收帐款单", "启用", false}, {"现金付款单", "启用", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rule);
        settings(QStringLiteral("FDoorIO = '打印机驱动', FDoorRule = '") + u8(c.rule) + u'\'');
        QFile::remove(receiptFile);
        open(u8(c.billName), [](CashBillWindow& w) { pressF(&w, 12); });
        EXPECT_EQ(PrinterRig::readFile(receiptFile), c.pulse ? CashDrawerPulse : QByteArray());
    }
}

} // namespace
