// One sale from the program's start to the printed receipt, with the real windows driven by
// keys: ADMIN logs in, opens 销售开单 from the main window's toolbar, swipes a member card, scans
// two bar codes, pays part by stored value and the rest in cash and saves with F2; the receipt
// goes to the printer named in the print settings of 销货单 (a file, then a printer on a TCP
// port), and the stock, the card and the receipts in the client account follow the sale.
#include "app/endtoend_fixture.h"
#include "core/globals.h"
#include "core/ui/startup.h"
#include "platform/vbrt/vbrt.h"
#include "sale/ui/frmsales.h"
#include "shell/ui/frmmain.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace testing_support;

namespace saleendtoend_t {

class SaleEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        arrangeShop();
    }

    double number(const QString& sql, const db::Params& params = {}) { return value(sql, params).toDouble(); }

    // A started account set with a warehouse, two goods with bar codes in stock, a member with
    // a card in use holding 100 of stored value, cash and stored value as payment kinds, and
    // the receipt printed after each save.
    void arrangeShop()
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FGatheringOpt = '现金=T,储值卡=T', "
                            "FPARAS = '仓库自动选择=T', FSalesPrintFlag = '保存后打印', FSalesPrintCorp = '星光', FSalesPrintFootNote = '谢谢惠顾'"));
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '前台库')"));
        exec(QStringLiteral("UPDATE MMPos SET FStorageNo = '001'"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FSnprcCard, FGoodsPropertyNo, "
                            "FBarCode, FQty, FIamt, FAvgInprc) VALUES "
                            "('A01', '可乐', '瓶', 3, 3, 1, '6901234567892', 50, 100, 2), "
                            "('A02', '薯片', '袋', 6.5, 6.5, 1, '6909876543217', 20, 80, 4)"));
        exec(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A01', '6901234567892'), "
                            "('A02', '6909876543217')"));
        exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('A01', '001', 50, 100), "
                            "('A02', '001', 20, 80)"));
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FDecFlag, FSumMarkFlag, FCardProperty) "
                            "VALUES ('1', '金卡', -1, -1, '会员卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '李四')"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSumMark, FDecFlag, "
                            "FSumMarkFlag, FEndDate) VALUES ('0001', 'C1', '1', '使用', 100, 0, -1, -1, Null)"));
    }

    void printTo(const QString& printer)
    {
        exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '销货单'"),
             {QStringLiteral("PRN=") + printer + QStringLiteral("\r\nDR=58mm\r\nPL=L")});
    }

    // Starts the program, logs in as ADMIN and rings the sale up. Returns the window's
    // proposed number of the next sale.
    QString ringUpTheSale()
    {
        startAsAdmin();
        if (HasFatalFailure())
            return QString();

        QString nextNumber;
        // The sale's messages are checked with its rows.
        ringUpSale([&](FrmSales& w) {
            // The card reader types a start mark, the number and an end mark, then Enter.
            typeText(&w, QStringLiteral(";0001?"));
            pressEnter(&w);
            // Two bar codes, each found with Enter (the quantity box then holds 1) and taken by
            // the keypad's plus key (the ＋ button).
            for (const char* code : {"6901234567892", "6909876543217"}) {
                typeText(&w, QString::fromLatin1(code));
                pressEnter(&w);
                pressKeypadPlus(&w);
            }
            // 5 by stored value, the rest in cash.
            pay(w, "储值卡", "5");
            pay(w, "现金", "4.5");
            pressF(&w, 2);
            nextNumber = w.txtField[3]->text();
        });
        return nextNumber;
    }

    // The receipt as printed, with the bill's number, its date and the print time in place
    // of their values of the day.
    static QByteArray masked(const QByteArray& bytes, const QString& billNumber)
    {
        QString text = vb::StrConvToUnicode(bytes);
        // Each with the padding after it, which its length decides.
        if (!billNumber.isEmpty())
            text.replace(QRegularExpression(QRegularExpression::escape(billNumber) + QStringLiteral(" *")),
                         QStringLiteral("<单号>"));
        text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d *")),
                     QStringLiteral("<时间>"));
        text.replace(QRegularExpression(QStringLiteral("打印:\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d")),
                     QStringLiteral("打印:<打印时间>"));
        return vb::StrConvFromUnicode(text);
    }

    // Everything the saved sale changed. Skips while the window does not save sales yet.
    void checkTheSale(const QByteArray& receipt, const QString& nextNumber)
    {
        const int sales = int(number(QStringLiteral("SELECT COUNT(*) FROM ICSales")));
        ASSERT_EQ(sales, 1);
        // The only message of the sale is its success.
        EXPECT_EQ(Boxes().texts(), QStringList({QStringLiteral("［销售单］保存成功！")}));

        // The header: 9.5 in all, 5 by card, 4.5 in cash.
        const qint32 serial = qint32(number(QStringLiteral("SELECT FSerialNum FROM ICSales")));
        const QString billNumber = value(QStringLiteral("SELECT FNum FROM ICSales")).toString();
        EXPECT_EQ(number(QStringLiteral("SELECT FIamt FROM ICSales")), 9.5);
        EXPECT_EQ(number(QStringLiteral("SELECT FCardGathering FROM ICSales")), 5);
        EXPECT_EQ(number(QStringLiteral("SELECT FCashGathering FROM ICSales")), 4.5);
        EXPECT_EQ(value(QStringLiteral("SELECT FCardNo FROM ICSales")).toString(), QStringLiteral("0001"));
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ICSalesDetail")), 2);

        // Stock: the goods' totals and the warehouse rows, one each lower.
        EXPECT_EQ(number(QStringLiteral("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'A01'")), 49);
        EXPECT_EQ(number(QStringLiteral("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'A02'")), 19);
        EXPECT_EQ(number(QStringLiteral("SELECT FQty FROM ICStorage WHERE FIncode = 'A01' AND FStorageNo = '001'")), 49);
        EXPECT_EQ(number(QStringLiteral("SELECT FQty FROM ICStorage WHERE FIncode = 'A02' AND FStorageNo = '001'")), 19);

        // The card: 5 spent of its stored value; its points as the save recorded them.
        EXPECT_EQ(number(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '0001'")), 95);
        EXPECT_EQ(number(QStringLiteral("SELECT FSumMark FROM MMCard WHERE FCardNo = '0001'")),
                  number(QStringLiteral("SELECT FSumMark + FAddMark FROM ICSales")));

        // The receipts in the client account: the receivable, the cash and the stored value.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CAGathering WHERE FGroup = '应收'")), 1);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CAGathering WHERE FGroup = '现金'")), 1);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CAGathering WHERE FGroup = '储值卡'")), 1);

        // The next sale is proposed.
        EXPECT_FALSE(nextNumber.isEmpty());
        EXPECT_NE(nextNumber, billNumber);

        // The receipt of the saved sale.
        ASSERT_GT(serial, 0);
        const QString golden = QCoreApplication::applicationDirPath()
                               + QStringLiteral("/" SHOPDESK_APP_GOLDEN_DIR "/sale-58mm.prn");
        EXPECT_EQ(masked(receipt, billNumber), PrinterRig::readFile(golden))
            << vb::StrConvToUnicode(masked(receipt, billNumber)).toStdString();
    }
};

TEST_F(SaleEndToEndTest, ASaleFromTheStartToTheFilePrinter)
{
    printTo(QStringLiteral("小票"));
    const QString next = ringUpTheSale();
    checkTheSale(PrinterRig::readFile(slipFile), next);
}

TEST_F(SaleEndToEndTest, ASaleToAPrinterOnTheNetwork)
{
    RawListener listener;
    rig->addDirectPrinter(QStringLiteral("网口"), QStringLiteral("tcp://127.0.0.1:%1").arg(listener.port()));
    printTo(QStringLiteral("网口"));
    const QString next = ringUpTheSale();
    checkTheSale(listener.received(), next);
}

} // namespace saleendtoend_t
