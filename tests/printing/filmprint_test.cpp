// Ticket bills printed: the slip of a 4-ticket sale and of its return byte for byte against
// golden files, the styles, the page on the recording page printer, and a printer that fails.
#include "billfixture.h"

#include "printing/billslip.h"
#include "printing/singlebillpage.h"
#include "printing/ui/printjobs.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace testing_support;

namespace {

const QString ToSlipPrinter = QStringLiteral("PRN=小票");

// The print time, so that a golden file does not depend on the clock.
QByteArray maskTime(const QByteArray& bytes)
{
    QString text = vb::StrConvToUnicode(bytes);
    static const QRegularExpression time(QStringLiteral("打印时间:[0-9: -]+"));
    text.replace(time, QStringLiteral("打印时间:yyyy-mm-dd hh:mm:ss"));
    return vb::StrConvFromUnicode(text);
}

QString goldenFile(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" SHOPDESK_GOLDEN_DIR "/") + name;
}

class FilmPrintTest : public BillPrintTest {
protected:
    void SetUp() override
    {
        BillPrintTest::SetUp();
        setCorpAndFootNote(QStringLiteral("星光影城"), QStringLiteral("请提前十分钟入场"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '张三')"));
        // A sale of 4 tickets at 35.2 with 95 %, 0.24 rounded off, paid by stored value; and
        // its return, stored with the amounts negative.
        exec(QStringLiteral(
            "INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FIamt, FSamt, FRebateRate, "
            "抹零, FCardGathering, FCntJE, F制单人, FCardNo, FCardMoney, FFilmName, FFilmSnprc, FFilmTime, FFilmRoom, "
            "FFilmQty, FCardCntRemain) VALUES "
            "(1, 202403, '销', '12', '2024-03-05 19:02:00', 'C1', 133.76, 140.8, 95, 0.26, 133.5, 0, '李四', '0001', "
            "200, '长津湖', 35.2, '19:30', '2号厅', 4, 0), "
            "(2, 202403, '退销', '3', '2024-03-05 19:10:00', 'C1', -133.76, -140.8, 95, -0.26, -133.5, 0, '李四', "
            "'0001', 66.5, '长津湖', 35.2, '19:30', '2号厅', -4, 0), "
            "(3, 202403, '销', '13', '2024-03-05 19:20:00', 'C1', 60, 60, -1, 0, 0, 60, '李四', '0002', 0, "
            "'狙击手', 30, '21:00', '1号厅', 2, 3)"));
    }
};

TEST_F(FilmPrintTest, SaleAndReturnSlipsByteForByte)
{
    const bool update = qEnvironmentVariableIsSet("SHOPDESK_UPDATE_GOLDEN");
    for (const auto& [serial, name] : {std::pair{1, "filmslip-58mm-sale.prn"}, std::pair{2, "filmslip-58mm-return.prn"}}) {
        clearReceipt();
        PrintFilmSlip(serial, ToSlipPrinter, QStringLiteral("L"), QStringLiteral("58mm"));
        const QByteArray bytes = maskTime(receiptBytes());
        if (update) {
            QFile out(goldenFile(QString::fromUtf8(name)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            continue;
        }
        EXPECT_EQ(bytes, PrinterRig::readFile(goldenFile(QString::fromUtf8(name)))) << name;
        // 75 and 120 mm rolls take the same slip.
        for (const char* style : {"75mm", "120mm"}) {
            clearReceipt();
            PrintFilmSlip(serial, ToSlipPrinter, QStringLiteral("L"), QString::fromUtf8(style));
            EXPECT_EQ(maskTime(receiptBytes()), bytes) << name << " " << style;
        }
    }
    EXPECT_TRUE(Boxes().boxes().empty());
}

// The body by payment: the return reads 退票 with the amounts as entered and the card's balance
// before and after it; a count-card bill shows its count amount and the counts the card had; a
// bill without a rate shows none.
TEST_F(FilmPrintTest, TheBodyByPaymentAndDirection)
{
    const auto body = [this](int serial) {
        clearReceipt();
        PrintFilmSlip(serial, ToSlipPrinter, QStringLiteral("L"), QStringLiteral("58mm"));
        const QStringList lines = receiptLines();
        const QString rule(30, QLatin1Char('-'));
        const qsizetype first = lines.indexOf(rule);
        return lines.mid(first + 1, lines.indexOf(rule, first + 1) - first - 1);
    };
    EXPECT_EQ(body(2), QStringList({"退票：《长津湖》", "场次：19:30  2号厅", "票价：￥35.2 × 4张", "金额：￥140.8", "折扣：95%",
                                    "抹零：￥0.26", "实收：￥133.5", "储值卡：￥133.5", "原卡余额：￥66.5", "现卡余额：￥200"}));
    EXPECT_EQ(body(3), QStringList({"售票：《狙击手》", "场次：21:00  1号厅", "票价：￥30 × 2张", "金额：￥60", "实收：￥60",
                                    "计次卡：￥60", "原剩余次数：3"}));
    EXPECT_EQ(receiptLines()[0].trimmed(), QStringLiteral("星光影城售票单"));
}

TEST_F(FilmPrintTest, ThePageOnThePagePrinter)
{
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    PrintFilmPage(2, QStringLiteral("MRPRN=T"));
    EXPECT_EQ(rec.documents, 1);
    EXPECT_EQ(rec.texts(), QStringList({"星光影城退票单", "日期：2024-03-05",
                                        " 客户：张三     卡号：0001   单号：退销-3   流水号：2",
                                        QString(44, QChar(0x2500)), "退票：《长津湖》", "场次：19:30  2号厅",
                                        "票价：￥35.2 × 4张", "金额：￥140.8", "折扣：95%", "抹零：￥0.26", "实收：￥133.5",
                                        "储值卡：￥133.5", "原卡余额：￥66.5", "现卡余额：￥200", QString(44, QChar(0x2500)), "制单人：李四",
                                        "时间：2024-03-05 10:20:30", "签名：＿＿＿＿＿＿＿", "请提前十分钟入场"}));
    print::Printer().SetRecorder(nullptr);
}

TEST_F(FilmPrintTest, FailuresAreShown)
{
    Boxes().expect(QStringLiteral("该单不存在！\n\r"));
    PrintFilmSlip(99, ToSlipPrinter, QStringLiteral("L"), QStringLiteral("58mm"));
    // The slip does not reach the printer.
    rig->addDirectPrinter(QStringLiteral("满"), QStringLiteral("/dev/full"));
    Boxes().expect(QStringLiteral("打印售票单失败！\n\rNo space left on device"));
    PrintFilmSlip(1, QStringLiteral("PRN=满"), QStringLiteral("L"), QStringLiteral("58mm"));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打印单据"));
}

} // namespace
