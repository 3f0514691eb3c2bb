// One card sale from the program's start to the printed slip, with the real windows driven by
// keys: ADMIN logs in, opens 会员卡销售 from the main window's menu, swipes a blank card, names
// the new member, takes less cash than the price and saves with 保存并新增; the slip goes to the
// file printer named in the print settings of 卡销售单, and the bill, the member, the card, the
// stored value and the receipts follow the sale.
#include "app/endtoend_fixture.h"
#include "cards/ui/frmcardsend.h"
#include "core/globals.h"
#include "core/ui/startup.h"
#include "platform/vbrt/vbrt.h"
#include "shell/ui/frmmain.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace testing_support;

namespace cardsendendtoend_t {

class CardSaleEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        // A started account set with a card type and one blank card, the slip printed after
        // each save on the file printer.
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FCardLen = 4, FCurrYear = 2026, FCurrPeriod = 202603, FSalesPrintCorp = '星光', "
                            "FSalesPrintFootNote = '谢谢惠顾'"));
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty, FSnprc, FInitMoney, "
                            "FAddFlag, FSumMarkFlag) VALUES ('1', '金卡', '会员卡', 100, 50, -1, -1)"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSnprc, "
                            "FInitMoney, FSumAddMoney) VALUES ('0007', '', '1', '待售', 0, 100, 50, 0)"));
        exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '卡销售单'"),
             {QStringLiteral("PRN=小票\r\nDR=58mm\r\nPL=L\r\nSAVE&PRINT=T")});
    }

    // The slip as printed, with the dates and the print time in place of their values of the day.
    static QByteArray masked(const QByteArray& bytes)
    {
        QString text = vb::StrConvToUnicode(bytes);
        text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d(:\\d\\d)?)?")),
                     QStringLiteral("<时间>"));
        text.replace(QRegularExpression(QStringLiteral("\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d")), QStringLiteral("<打印时间>"));
        return vb::StrConvFromUnicode(text);
    }
};

TEST_F(CardSaleEndToEndTest, ACardSaleFromTheStartToTheFilePrinter)
{
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());

    QString nextSerial;
    openFromMenu<FrmCardSend>("会员卡销售", [&](FrmCardSend& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡销售单 — 增加"));
        // The card reader types a start mark, the number and an end mark, then Enter.
        typeText(&w, QStringLiteral(";0007?"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[cardsend::ClientNo]->text(), QStringLiteral("0007"));
        EXPECT_EQ(w.txtField[cardsend::Snprc]->text(), QStringLiteral("100"));
        sellCardTo(w, QStringLiteral("赵六"), QStringLiteral("60"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("40.00"));
        EXPECT_EQ(focused(&w), w.Cmd[1]);
        pressEnter(&w);   // 保存并新增
        nextSerial = w.txtField[cardsend::SerialNum]->text();
    });

    EXPECT_EQ(nextSerial, QStringLiteral("2"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FCardNo, FEndCardNo, FClientNo, FMoney, FSnprc, "
                                  "FGathering, FUserName, FCount, FCardTypeNo FROM ICCardSend")),
              QStringList({"1|销|1|0007|0007|0007|50|100|60|ADMIN|1|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FNO, FName, FFlag FROM MMClient")), QStringList({"0007|赵六|Y"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardState, FClientNo, FMoney, FSumAddMoney, FAddFlag FROM MMCard")),
              QStringList({"使用|0007|50|50|True"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FCardNo, FAddMoney FROM ICCardAdd")), QStringList({"充|0007|50"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount, FGroup0, FNum0 FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"应收|100|销|1", "现金|-60|销|1"}));

    const QString golden = QCoreApplication::applicationDirPath()
                           + QStringLiteral("/" SHOPDESK_APP_GOLDEN_DIR "/cardsend-58mm.prn");
    const QByteArray slip = masked(PrinterRig::readFile(slipFile));
    EXPECT_EQ(slip, PrinterRig::readFile(golden)) << vb::StrConvToUnicode(slip).toStdString();
}

} // namespace cardsendendtoend_t
