// The shift hand-over window as the report's drill-down opens it and an operator uses it: what
// it shows, the refusals, printing (also after the row has gone), the print settings, the two
// reports and the movement keys.
#include "cash/shifthandover.h"
#include "cash/ui/cashbillwindow.h"
#include "cash/ui/frmjb.h"
#include "common/layoutcheck.h"
#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printrig.h"
#include "printing/prnsetup.h"
#include "printing/ui/dlgprnsetup.h"
#include "reports/realreportwindows.h"

#include "schema/accountset_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <optional>

namespace shift_window {

using namespace testing_support;

// Q_PROPERTY MEMBER exposes each field by name, so GadgetRecord can bind the report window's
// parameter record to ShiftReport; after a report button is used, the test reads the mode, report
// id, tables, filter and special pick the shift window set.
struct ReportStandInRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString ReportId MEMBER ReportId)
    Q_PROPERTY(QString Table1 MEMBER Table1)
    Q_PROPERTY(QString Table2 MEMBER Table2)
    Q_PROPERTY(QString ExtraWhere MEMBER ExtraWhere)
    Q_PROPERTY(QString Special MEMBER Special)
    Q_PROPERTY(QString SpecialArg MEMBER SpecialArg)
public:
    QString Mode, ReportId, Table1, Table2, ExtraWhere, Special, SpecialArg;
};
// One shared record, cleared in SetUp and again before each report case, so that the values read
// after a case come from that case alone.
ReportStandInRecord ShiftReport;

class ShiftWindowTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        registerCashWindows();
        registerPrintingWindows();
        // The real FrmReportClone registration is saved so TearDown can restore it. Until then,
        // the report buttons open a bare QDialog whose load does nothing, and only the request is
        // recorded.
        if (const WindowClass* report = FindWindowClass(QStringLiteral("FrmReportClone")))
            savedReport_ = *report;
        ShiftReport = ReportStandInRecord();
        RegisterWindow(QStringLiteral("FrmReportClone"),
                       WindowClass{.create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
                                   .load = [](QWidget&) {},
                                   .record = GadgetRecord(ShiftReport)});
        // Clears the hand-over parameters so that a ShiftId left by an earlier test cannot decide
        // what opens.
        JBParam.Clear();
        G().OperatorRights = QStringLiteral("ALL=T");
        // Amount places are set to 2, and the cached settings are dropped and reloaded so that the
        // window sees the new value.
        exec(QStringLiteral("UPDATE MMAisSet SET FDecimalJE = 2"));
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
        // The shift id S'1 holds a quote, doubled here in SQL, so each query and filter built from
        // the id must quote it correctly.
        exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpName, FBeginDate, FEndDate, 备用金, FYS_JE, FCashGathering, "
                            "FCntJE, FCashJS_JE) VALUES ('S''1', '张三', '2024-03-05 08:00:00', '2024-03-05 16:30:00', "
                            "200, 12.5, 12.345, 12.34567, 1200)"));
    }
    void TearDown() override
    {
        // Restores the saved registration, or removes the plain dialog when none existed before.
        if (savedReport_)
            RegisterWindow(QStringLiteral("FrmReportClone"), *savedReport_);
        else
            UnregisterWindow(QStringLiteral("FrmReportClone"));
        JBParam.Clear();
        AccountSetTest::TearDown();
    }

    // Opens the window as the drill-down does and runs `drive` while it is shown; the window is
    // closed with 关闭 when the drive leaves it open.
    OpenOutcome open(const QString& id, std::function<void(frmJB&)> drive = {})
    {
        // The drive runs while the modal window is shown. If the window is still visible
        // afterwards, 关闭 is clicked, so every opening ends and the call returns.
        Modals().expect<frmJB>([drive](frmJB& w) {
            if (drive)
                drive(w);
            if (w.isVisible())
                click(w.cmd[1]);
        });
        // The window opens in browse mode with the shift id as its parameter, shown modal under
        // its owner.
        OpenRequest request{QStringLiteral("frmJB"),
                            {{QStringLiteral("Mode"), QStringLiteral("浏览")}, {QStringLiteral("ShiftId"), id}},
                            QStringLiteral("ShiftId"),
                            StatusTest::IsError,
                            ShowAs::ModalOwned};
        const OpenOutcome outcome = OpenWindow(request, nullptr).outcome;
        // A refused opening never shows frmJB, so the queued expectation is dropped; otherwise it
        // would catch a later window.
        if (outcome != OpenOutcome::Shown)
            Modals().reset();
        return outcome;
    }

    static QString focused(frmJB& w)
    {
        QWidget* f = w.Form().activeControl();
        return f ? f->objectName() : QString();
    }

private:
    // Empty when no FrmReportClone was registered before SetUp.
    std::optional<WindowClass> savedReport_;
};

TEST_F(ShiftWindowTest, ShowsTheStoredRowAndClosesWithCancel)
{
    EXPECT_EQ(open(QStringLiteral("S'1"), [](frmJB& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("操作员交班 - 查询"));
                  EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("张三"));
                  EXPECT_TRUE(w.txtField[2]->text().startsWith(QStringLiteral("2024-03-05 16:30")));
                  // With two amount places 12.5 is shown as 12.50.
                  EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("12.50"));
                  // Not every box uses the amount places: 12.345 is shown as stored, and 12.34567
                  // is rounded to four places in txtField[26].
                  EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("12.345"));
                  EXPECT_EQ(w.txtField[26]->text(), QStringLiteral("12.3457"));
                  // A column with no stored value is shown as 0.00.
                  EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("0.00"));
                  EXPECT_EQ(w.Caption(21), QStringLiteral("商品汇总额："));
                  EXPECT_EQ(w.Caption(24), QStringLiteral("项目汇总额："));
                  // In browse mode the 交班 button is hidden and the other button reads 关闭.
                  EXPECT_FALSE(w.cmd[0]->isVisible());
                  EXPECT_EQ(w.cmd[1]->text(), QStringLiteral("关闭"));
                  // typing into an unlocked box is neither stored nor kept past the window
                  w.txtField[10]->setFocus();
                  // Keys go straight to box 10; Esc then closes the window without storing them,
                  // as the reserve check below shows.
                  QTest::keyClicks(w.txtField[10], QStringLiteral("9"));
                  pressKey(&w, Qt::Key_Escape);
                  EXPECT_FALSE(w.isVisible());
              }),
              OpenOutcome::Shown);
    // Leaving with Esc marks the parameters CANCEL.
    EXPECT_EQ(JBParam.ShiftId, QStringLiteral("CANCEL"));
    EXPECT_EQ(value(QStringLiteral("SELECT 备用金 FROM IC班次")), QStringLiteral("200"));
    EXPECT_TRUE(Boxes().boxes().empty());
}

// The window is a fixed 8760 × 6990 twips whatever its captions, centred on the screen; its
// buttons, boxes and captions lie inside it and read whole.
TEST_F(ShiftWindowTest, AFixedWindowWithEverythingInside)
{
    EXPECT_EQ(open(QStringLiteral("S'1"), [](frmJB& w) {
                  // A long amount is put in first, to show that the box still fits without the
                  // window growing.
                  w.txtField[12]->setText(QStringLiteral("1234567.89"));
                  EXPECT_EQ(w.size(), QSize(Twips(8760), Twips(6990)));
                  // Equal minimum and maximum sizes mean the window cannot be resized.
                  EXPECT_EQ(w.minimumSize(), w.maximumSize());
                  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
                  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
                  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                  // Centred horizontally within two pixels of the screen's available area.
                  EXPECT_LE(std::abs(w.geometry().center().x() - screen.center().x()), 2);
                  // Only visible buttons are measured; the hidden 交班 button is skipped.
                  for (QPushButton* b : w.cmd) {
                      if (!b->isVisible())
                          continue;
                      SCOPED_TRACE(b->text().toStdString());
                      EXPECT_TRUE(w.rect().contains(b->geometry()));
                      EXPECT_EQ(b->height(), Twips(510));
                      EXPECT_GE(b->width(), Twips(1320));
                  }
                  // An empty list means the layout check found no control outside the window or
                  // with its text cut.
                  EXPECT_EQ(LayoutFaults(&w), QStringList());
              }),
              OpenOutcome::Shown);
}

TEST_F(ShiftWindowTest, ALoadThatFailsShowsItsStepAndNoWindow)
{
    // An empty id and S1, which differs from the stored S'1, each refuse at their own load step.
    // Each message ends with CRLF, is titled with the application title, and leaves ShiftId as
    // ERROR.
    const char* const ids[][2] = {{"", "班次标识不能为空！\r\n"}, {"S1", "指定‘班次标识’不正确！\r\n"}};
    for (const auto& c : ids) {
        Boxes().expect(QString::fromUtf8(c[1]));
        EXPECT_EQ(open(QString::fromUtf8(c[0])), OpenOutcome::Refused) << c[0];
        EXPECT_EQ(Boxes().last().title, G().AppTitle);
        EXPECT_EQ(JBParam.ShiftId, QStringLiteral("ERROR"));
    }
    // Neither refusal showed a window.
    EXPECT_TRUE(Modals().shown().isEmpty());
}

TEST_F(ShiftWindowTest, PrintingReadsTheRowAgainAndF2PrintsAsF3)
{
    EXPECT_EQ(open(QStringLiteral("S'1"), [this](frmJB& w) {
                  // F3 and F2 print alike; this machine has no printer, which the print layer says
                  for (int key : {Qt::Key_F3, Qt::Key_F2}) {
                      // The print layer's message ends with LF then CR; a pending count of 0 shows
                      // the queued box was used.
                      Boxes().expect(QStringLiteral("系统未安装打印机！\n\r"));
                      pressKey(w.txtField[0], key);
                      EXPECT_EQ(Boxes().pending(), 0u) << key;
                      EXPECT_EQ(Boxes().last().title, QStringLiteral("初始化打印"));
                  }
                  // Removing the row before printing shows that printing reads the row again: it
                  // finds none, refuses under the title 交班, and leaves the window open.
                  exec(QStringLiteral("DELETE FROM IC班次"));
                  Boxes().expect(QStringLiteral("指定‘班次标识’不正确！\r\n"));
                  click(w.cmd[2]);
                  EXPECT_EQ(Boxes().last().title, QStringLiteral("交班"));
                  EXPECT_TRUE(w.isVisible());
              }),
              OpenOutcome::Shown);
}

TEST_F(ShiftWindowTest, PrintSettingsComeBackHoweverTheDialogEnds)
{
    // 确定: the window prints with the change, which the next opening does not have
    EXPECT_EQ(open(QStringLiteral("S'1"), [](frmJB& w) {
                  EXPECT_EQ(w.PrintSetup, QString());
                  // Starts from DR=75mm; Left on the DR list steps to 58mm, Enter takes it and
                  // Cmd[0] closes with 确定.
                  w.PrintSetup = QStringLiteral("DR=75mm");
                  Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) {
                      EXPECT_EQ(PrnSetupParam.Target, QStringLiteral("交班单"));
                      d.tbsSetup->setCurrentIndex(2);
                      d.CboField[KeyDR]->setFocus();
                      pressKey(d.CboField[KeyDR], Qt::Key_Left);
                      pressEnter(d.CboField[KeyDR]);
                      click(d.Cmd[0]);
                  });
                  click(w.cmd[3]);
                  EXPECT_EQ(GetLineValue(w.PrintSetup, QStringLiteral("DR"), QString()), QStringLiteral("58mm"));
              }),
              OpenOutcome::Shown);
    // 确定 changes only the open window's settings, so nothing is stored for 交班单.
    EXPECT_EQ(value(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = '交班单'")), QString());

    // 保存 then 取消: stored, and the window holds the stored text
    EXPECT_EQ(open(QStringLiteral("S'1"), [](frmJB& w) {
                  w.PrintSetup = QStringLiteral("DR=75mm");
                  Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) {
                      d.tbsSetup->setCurrentIndex(2);
                      d.CboField[KeyDR]->setFocus();
                      pressKey(d.CboField[KeyDR], Qt::Key_Left);
                      pressEnter(d.CboField[KeyDR]);
                      // Cmd[2] stores the change, then Cmd[1] closes the dialog; the window keeps
                      // the stored text.
                      click(d.Cmd[2]);
                      click(d.Cmd[1]);
                  });
                  click(w.cmd[3]);
                  EXPECT_EQ(GetLineValue(w.PrintSetup, QStringLiteral("DR"), QString()), QStringLiteral("58mm"));
              }),
              OpenOutcome::Shown);
    const QString stored = value(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = '交班单'"));
    EXPECT_EQ(GetLineValue(stored, QStringLiteral("DR"), QString()), QStringLiteral("58mm"));
    // The next opening starts from the stored settings.
    EXPECT_EQ(open(QStringLiteral("S'1"), [&stored](frmJB& w) { EXPECT_EQ(w.PrintSetup, stored); }), OpenOutcome::Shown);

    // 取消 alone: the text the dialog hands back
    EXPECT_EQ(open(QStringLiteral("S'1"), [](frmJB& w) {
                  Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) { click(d.Cmd[1]); });
                  const QString before = w.PrintSetup;
                  click(w.cmd[3]);
                  // On 取消 alone the window takes whatever SetupText the dialog hands back, and DR
                  // is unchanged.
                  EXPECT_EQ(w.PrintSetup, PrnSetupParam.SetupText);
                  EXPECT_EQ(GetLineValue(w.PrintSetup, QStringLiteral("DR"), QString()),
                            GetLineValue(before, QStringLiteral("DR"), QString()));
              }),
              OpenOutcome::Shown);
}

TEST_F(ShiftWindowTest, ReportButtonsAskForTheShiftsReports)
{
    struct Case {
        // key 0 selects the button branch; button -1 marks the rows driven by a key.
        int key;
        int button;
        const char* report;
        const char* table;
    };
    // F5 and the fifth button open report 328 over SALES; F6 and the sixth button open report 329
    // over SALESD.
    const Case cases[] = {{Qt::Key_F5, -1, "328", "SALES"}, {Qt::Key_F6, -1, "329", "SALESD"},
                          {0, 4, "328", "SALES"},           {0, 5, "329", "SALESD"}};
    for (const Case& c : cases) {
        ShiftReport = ReportStandInRecord();
        // A bill pick left over from an earlier opener must not turn the report into a picker.
        ShiftReport.Special = QStringLiteral("选择单据");
        ShiftReport.SpecialArg = QStringLiteral("FGroup=销");
        EXPECT_EQ(open(QStringLiteral("S'1"), [&c](frmJB& w) {
                      Modals().expect([](QWidget& report) {
                          // The report opens at a fixed 12000 × 8300 twips.
                          EXPECT_EQ(report.size(), QSize(Twips(12000), Twips(8300)));
                          report.close();
                      });
                      if (c.key)
                          pressKey(w.txtField[3], c.key, Qt::ShiftModifier);
                      else
                          click(w.cmd[size_t(c.button)]);
                      EXPECT_TRUE(w.isVisible());
                  }),
                  OpenOutcome::Shown);
        EXPECT_EQ(ShiftReport.Mode, QStringLiteral("BROWSER"));
        EXPECT_EQ(ShiftReport.ReportId, QString::fromUtf8(c.report));
        EXPECT_EQ(ShiftReport.Table1, QString::fromUtf8(c.table));
        EXPECT_EQ(ShiftReport.Table2, QString::fromUtf8(c.table));
        // The filter carries the shift id with its quote doubled.
        EXPECT_EQ(ShiftReport.ExtraWhere, QStringLiteral("班次ID='S''1'"));
        EXPECT_EQ(ShiftReport.Special, QString());
        EXPECT_EQ(ShiftReport.SpecialArg, QString());
    }
}

TEST_F(ShiftWindowTest, EnterAndUpWalkTheTwoChains)
{
    EXPECT_EQ(open(QStringLiteral("S'1"), [](frmJB& w) {
                  // Puts the focus on box `from`, then presses `key` `steps` times on the active
                  // control (or on the window when none has the focus), recording the form index
                  // of the focus after each press.
                  const auto walk = [&w](int from, int key, int steps) {
                      w.txtField[size_t(from)]->setFocus();
                      QStringList seen;
                      for (int i = 0; i < steps; ++i) {
                          QWidget* f = w.Form().activeControl();
                          pressKey(f ? f : &w, key);
                          seen << QString::number(w.Form().indexOf(w.Form().activeControl()));
                      }
                      return seen.join(u' ');
                  };
                  // 交班时间 goes on over the hidden 交班 button back to 交班人
                  EXPECT_EQ(walk(0, Qt::Key_Return, 3), QStringLiteral("1 2 0"));
                  // Down runs the second chain from 3 through 12, then reaches 0.
                  EXPECT_EQ(walk(3, Qt::Key_Down, 12), QStringLiteral("4 8 25 6 7 23 9 21 24 10 12 0"));
                  // Up runs it back and stops at 3, which stays put when pressed again.
                  EXPECT_EQ(walk(12, Qt::Key_Up, 12), QStringLiteral("10 24 21 9 23 7 6 25 8 4 3 3"));
                  // Up on the first box leaves the focus where it is.
                  EXPECT_EQ(walk(0, Qt::Key_Up, 1), QStringLiteral("0"));
                  Boxes().expect(QStringLiteral("不存在该控件种类!"));
                  w.Form().SetFocusByCode(300);
                  // Code 40 gives no control back.
                  EXPECT_EQ(w.Form().SetFocusByCode(40), nullptr);
              }),
              OpenOutcome::Shown);
}

// The two reports with the real report window: the shift's sales and its goods, of that shift
// only, a closed period's sales among them.
TEST_F(ShiftWindowTest, ShiftReportsListThatShiftOnlyInAnyPeriod)
{
    // The real report windows are registered for this test's scope, so the grids hold queried
    // rows.
    RealReportWindows reportWindows;
    // The current period becomes 202403, so the 202402 sale below lies in a closed period and must
    // still be listed.
    exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod = 202403"));
    ResetAisSettingsCache();
    ASSERT_TRUE(LoadAisSettings());
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES ('A01', '可乐', '瓶', 1)"));
    // Two sales belong to S'1, for 10 and 20 in two periods, and one of 30 belongs to S2. The
    // detail quantities are 1, 2 and 3.
    exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FPosNo, FIamt, FCashGathering, 班次ID) "
                        "VALUES (1, 202402, '销', 'A1', '2024-02-28 09:00:00', '01', 10, 10, 'S''1'), "
                        "(2, 202403, '销', 'A2', '2024-03-05 09:00:00', '01', 20, 20, 'S''1'), "
                        "(3, 202403, '销', 'A3', '2024-03-05 10:00:00', '01', 30, 30, 'S2')"));
    exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                        "VALUES (1, 202402, '销', 'A1', 'A01', 10, 1, 10), (2, 202403, '销', 'A2', 'A01', 10, 2, 20), "
                        "(3, 202403, '销', 'A3', 'A01', 10, 3, 30)"));
    // Flattens the grid into one string per row, with the cells joined by |.
    const auto shown = [](reports::FrmReportClone& r) {
        QStringList out;
        QAbstractItemModel* m = r.Grid()->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(row, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    };
    QStringList bills, goods;
    EXPECT_EQ(open(QStringLiteral("S'1"), [&](frmJB& w) {
                  // Each report's handler is queued before its button is clicked, because the
                  // report opens modal.
                  Modals().expect<reports::FrmReportClone>([&](reports::FrmReportClone& r) {
                      EXPECT_EQ(r.size(), QSize(Twips(12000), Twips(8300)));
                      bills = shown(r);
                      pressEsc(r.Grid());
                  });
                  click(w.cmd[4]);
                  Modals().expect<reports::FrmReportClone>([&](reports::FrmReportClone& r) {
                      goods = shown(r);
                      r.Button(QStringLiteral("关闭"))->trigger();
                  });
                  click(w.cmd[5]);
              }),
              OpenOutcome::Shown);
    // Both S'1 sales are listed, then the total row; the total of 30 is 10 + 20, so S2's sale of
    // 30 is left out.
    ASSERT_EQ(bills.size(), 4);
    EXPECT_TRUE(bills[0].startsWith(QStringLiteral("销-A1|2024-02-28"))) << bills[0].toStdString();
    EXPECT_TRUE(bills[1].startsWith(QStringLiteral("销-A2|2024-03-05"))) << bills[1].toStdString();
    EXPECT_TRUE(bills[3].startsWith(QStringLiteral("合计|||￥30.00|￥30.00"))) << bills[3].toStdString();
    ASSERT_EQ(goods.size(), 3);
    // The goods report sums A01 over the shift: quantity 1 + 2 = 3 for 30.00.
    EXPECT_EQ(goods[0], QStringLiteral("A01|可乐|3|30.00"));
    EXPECT_TRUE(goods[2].startsWith(QStringLiteral("合计||3|￥30.00"))) << goods[2].toStdString();
    // No report slot from 1 to 10 is left marked Y once both reports are closed.
    for (int i = 1; i <= 10; ++i)
        EXPECT_NE(reports::ReportSlots()[size_t(i)], QStringLiteral("Y"));
}

} // namespace shift_window

#include "frmjb_test.moc"

namespace shift_window {

// F3 prints the stored row on the receipt printer of the slip's settings, in their style, with
// the window's own captions for the two sales totals.
TEST_F(ShiftWindowTest, F3PutsTheSlipOnTheReceiptPrinter)
{
    // A file printer named 小票 records the printed output in a file that the test reads back.
    PrinterRig rig(path(QStringLiteral("rig")));
    const QString file = rig.addFilePrinter(QStringLiteral("小票"));
    // The slip's settings name the 小票 printer and 58mm paper, so F3 prints there in that style.
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '交班单'"),
         {QStringLiteral("PRN=小票\r\nDR=58mm")});
    EXPECT_EQ(open(QStringLiteral("S'1"), [](frmJB& w) { pressKey(w.txtField[0], Qt::Key_F3); }), OpenOutcome::Shown);
    // The file is converted to Unicode and split on CRLF.
    const QStringList lines = vb::StrConvToUnicode(PrinterRig::readFile(file)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 28);
    // The header, a blank line, the operator, start and end times down to the minute, a rule, the
    // section caption, and the receivable 12.50 in its padded column.
    EXPECT_EQ(lines.mid(0, 8), QStringList({QStringLiteral("            交班单            "), QString(),
                                            QStringLiteral(" 操作员:张三     "),
                                            QStringLiteral(" 开始时间:2024-03-05 08:00"),
                                            QStringLiteral(" 结束时间:2024-03-05 16:30"),
                                            QStringLiteral("------------------------------"),
                                            QStringLiteral("          收款情况            "),
                                            QStringLiteral("应收款金额:        12.50      ")}));
    // The two sales totals use the window's captions without their colon and print 0.00.
    EXPECT_EQ(lines.mid(19, 3), QStringList({QStringLiteral("          汇总情况"),
                                             QStringLiteral("商品汇总额:         0.00      "),
                                             QStringLiteral("项目汇总额:         0.00      ")}));
}

} // namespace shift_window
