// Tickets from the program's start, with the real windows driven by keys: ADMIN logs in, opens
// 售票单, swipes a member card, goes to the film tree with Enter, takes a showing, asks for 4
// tickets and saves with F6; the slip goes to the file printer. Then 退票单 imports that sale by
// picking it in the ticket sales report with Enter, and F6 saves the return, which gives the
// card its value back. 调阅 lists both bills of the card; 帐单浏览 opens the return.
//
// The ticket window reaches the modal report window through the window registry; the test
// registers under its name a modal frame around the report window, which runs the stored
// reports and their bill pick.
#include "app/endtoend_fixture.h"
#include "core/globals.h"
#include "core/ui/startup.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "reports/reportengine.h"
#include "reports/ui/frmreportclone.h"
#include "shell/ui/frmmain.h"
#include "tickets/filmtext.h"
#include "tickets/ui/frmsalesfilm.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace testing_support;

namespace ticketendtoend_t {

class TicketEndToEndTest : public EndToEndTest {
protected:
    std::unique_ptr<vb::ScopedClock> clock;

    void SetUp() override
    {
        // The card reader's burst is timed by the clock.
        clock = std::make_unique<vb::ScopedClock>(vb::MakeDateTime(QDate(2026, 3, 14), QTime(19, 5, 0)));
        EndToEndTest::SetUp();
        // A started account set with a member card holding 200, one film with a showing, and
        // the slip printed after each save on the file printer.
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FCardLen = 4, FCurrYear = 2026, FCurrPeriod = 202603, "
                            "FCardPwdRule = '不启用', 抹零规则 = '不抹零', FSalesPrintFlag = '保存后打印', "
                            "FSalesPrintCorp = '星光影城', FSalesPrintFootNote = '请提前十分钟入场'"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FFlag) VALUES ('C1', '张三', 'Y')"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FSumMark, FCntRemain, "
                            "FAddFlag, FCountFlag, FCount, FConsume, FTotalCount, FTotalConsume) VALUES "
                            "('0001', 'C1', '使用', 200, 1000, 0, 0, -1, 0, 0, 0, 0, 0)"));
        exec(QStringLiteral("INSERT INTO ICFILMLIST (FClsKey, FClsName, FParentClsKey, FOrder, FFlag) VALUES "
                            "(10, ?, 0, 1, ''), (11, ?, 10, 1, '')"),
             {FilmNodeText(QStringLiteral("长津湖"), QStringLiteral("35"), QStringLiteral("45")),
              ShowingNodeText(QStringLiteral("19:30"), QStringLiteral("2号厅"))});
        exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '售票单'"),
             {QStringLiteral("PRN=小票\r\nDR=58mm\r\nPL=L")});
    }

    void TearDown() override
    {
        EndToEndTest::TearDown();
        clock.reset();
    }

    // The report window's data rows as its grid shows them.
    static QStringList reportRows(reports::FrmReportClone* w)
    {
        QStringList out;
        QAbstractItemModel* m = w->Grid()->model();
        for (int r = 0; r < w->Model()->DataRows(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }

    // The slip as printed, with the print time in place of its value of the day.
    static QByteArray masked(const QByteArray& bytes)
    {
        QString text = vb::StrConvToUnicode(bytes);
        text.replace(QRegularExpression(QStringLiteral("打印时间:[0-9: -]+")), QStringLiteral("打印时间:<打印时间>"));
        return vb::StrConvFromUnicode(text);
    }
};

TEST_F(TicketEndToEndTest, ASaleAndItsReturnFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());

    openFromMenu<FrmSalesFilm>("售票单", [](FrmSalesFilm& w) {
        EXPECT_EQ(focused(&w), w.txtField[14]);
        typeText(w.txtField[14], QStringLiteral(";0001?"));
        pressEnter(w.txtField[14]);
        EXPECT_EQ(w.txtLook[0]->text(), QStringLiteral("张三"));
        ASSERT_EQ(focused(&w), w.tvwCls);
        // the film opened with a double click, its showing clicked and taken with Enter
        QTreeWidgetItem* film = w.tvwCls->topLevelItem(0);
        ASSERT_NE(film, nullptr);
        doubleClick(w.tvwCls->viewport(), w.tvwCls->visualItemRect(film).center());
        ASSERT_TRUE(film->isExpanded());
        QTest::mouseClick(w.tvwCls->viewport(), Qt::LeftButton, {}, w.tvwCls->visualItemRect(film->child(0)).center());
        pressEnter(w.tvwCls);
        ASSERT_EQ(focused(&w), w.txtField[36]);
        EXPECT_EQ(w.txtField[32]->text(), QStringLiteral("长津湖"));
        w.txtField[36]->selectAll();
        typeText(w.txtField[36], QStringLiteral("4"));
        pressEnter(w.txtField[36]);
        EXPECT_EQ(w.txtField[16]->text(), QStringLiteral("140.00"));
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FCardNo, FFilmName, FFilmQty, FIamt, FCardGathering, "
                                  "FCardMoney, F制单人 FROM ICFilmSales")),
              QStringList({"1|销|1|0001|长津湖|4|140|140|200|ADMIN"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '0001'")), QStringList({"60"}));
    const QString golden = QCoreApplication::applicationDirPath()
                           + QStringLiteral("/" SHOPDESK_APP_GOLDEN_DIR "/filmslip-58mm.prn");
    const QByteArray slip = masked(PrinterRig::readFile(slipFile));
    if (qEnvironmentVariableIsSet("SHOPDESK_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(slip);
    }
    EXPECT_EQ(slip, PrinterRig::readFile(golden)) << vb::StrConvToUnicode(slip).toStdString();
    QFile::remove(slipFile);

    // The return: 引入 (F11) picks the sale in the report of ticket sales with Enter.
    openFromMenu<FrmSalesFilm>("退票单", [](FrmSalesFilm& w) {
        Modals().expect<reports::FrmReportClone>([](reports::FrmReportClone& frame) {
            reports::FrmReportClone* report = &frame;
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(reportRows(report).size(), 1);
            report->Grid()->setFocus();
            report->Grid()->selectRow(0);
            pressEnter(report->Grid());
        });
        pressF(focused(&w), 11);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("退票单 - 开单"));
        EXPECT_EQ(w.txtField[32]->text(), QStringLiteral("长津湖"));
        EXPECT_EQ(w.txtField[36]->text(), QStringLiteral("￥4.00"));   // as the sale shows it, in the currency format
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FFilmQty, FIamt, FCardGathering FROM ICFilmSales "
                                  "WHERE FGroup = '退销'")),
              QStringList({"2|退销|1|-4|-140|-140"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '0001'")), QStringList({"200"}));
    EXPECT_TRUE(vb::StrConvToUnicode(PrinterRig::readFile(slipFile)).contains(QStringLiteral("退票：《长津湖》")));

    // 调阅 lists both bills of the card.
    openFromMenu<FrmSalesFilm>("售票单", [](FrmSalesFilm& w) {
        typeText(w.txtField[14], QStringLiteral(";0001?"));
        pressEnter(w.txtField[14]);
        Modals().expect<reports::FrmReportClone>([](reports::FrmReportClone& frame) {
            reports::FrmReportClone* report = &frame;
            ASSERT_NE(report, nullptr);
            const QStringList listed = reportRows(report);
            ASSERT_EQ(listed.size(), 2);
            EXPECT_TRUE(listed[0].startsWith(QStringLiteral("销-1|")));
            EXPECT_TRUE(listed[1].startsWith(QStringLiteral("退销-1|")));
            pressEsc(report->Grid());
        });
        pressF(focused(&w), 11);
    });

    // 帐单浏览 in the return window opens the return.
    openFromMenu<FrmSalesFilm>("退票单", [](FrmSalesFilm& w) {
        Modals().expect<reports::FrmReportClone>([](reports::FrmReportClone& frame) {
            reports::FrmReportClone* report = &frame;
            ASSERT_NE(report, nullptr);
            ASSERT_EQ(reportRows(report).size(), 1);
            report->Grid()->setFocus();
            report->Grid()->selectRow(0);
            pressEnter(report->Grid());
        });
        w.ToolBar_ButtonMenuClick(QStringLiteral("帐单浏览"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("退票单 - 浏览"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("￥140.00"));
    });
}

} // namespace ticketendtoend_t
