// Saved sales in the sale window: opened in browse, paged across periods and words, their
// header, payments and lines as shown, and a saved sale turned into a new return.
#include "platform/ui/windowregistry.h"
#include "sale/ui/frmsales.h"
#include "sale/salefixture.h"
#include "sale/salesparam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace testing_support;

namespace saleopen_t {

// The columns of one saved sale header, with the values the tests do not care about.
struct Saved {
    int serial;
    int period;
    const char* word;
    const char* num;
    std::map<QString, vb::Variant> more = {};
};

struct Line {
    const char* code;
    double qty;
    double listPrice;
    double price;
    double rate = -1;
    double mark = 0;
    const char* mark_ = "";   // FBJ
    const char* note = "";
};


class SaleOpenTest : public SaleWindowTest {
protected:
    QString arrangement() const override { return QStringLiteral("sale open"); }
    void arrangeRows() override
    {
        SaleWindowTest::arrangeRows();
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '总仓'), ('002', '分仓')"));
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '李四'), ('E2', '王五')"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FSnprcCard, FGoodsPropertyNo) "
                            "VALUES ('B02', '洗车', '次', 30, 30, 2)"));
    }

    void save(const Saved& s, const std::vector<Line>& lines = {})
    {
        QString columns = QStringLiteral("FSerialNum, FPeriod, FGroup, FNum, FDate, FPosNo");
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
        db::Params params{vb::Variant(s.serial), vb::Variant(s.period), vb::Variant(QString::fromUtf8(s.word)),
                          vb::Variant(QString::fromUtf8(s.num)), vb::Variant(QStringLiteral("2026-03-05 10:20:30")),
                          vb::Variant(QStringLiteral("01"))};
        for (const auto& [column, value] : s.more) {
            if (column == u"FDate" || column == u"FPosNo") {
                params[column == u"FDate" ? 4 : 5] = value;
                continue;
            }
            columns += QStringLiteral(", ") + column;
            marks += QStringLiteral(", ?");
            params << value;
        }
        exec(QStringLiteral("INSERT INTO ICSales (") + columns + QStringLiteral(") VALUES (") + marks + u')', params);
        // The counters move on as a save moves them.
        exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = ? WHERE FBillType = '销货单' AND FSerialNumNext <= ?"),
             {vb::Variant(s.serial + 1), vb::Variant(s.serial)});
        for (const Line& l : lines)
            exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, "
                                "FIamt, FInprc, FNote, FFlag, FSnprcOriginal, FMark, FRebateRate, FBJ) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 6, ?, 'N', ?, ?, ?, ?)"),
                 {vb::Variant(s.serial), vb::Variant(s.period), vb::Variant(QString::fromUtf8(s.word)),
                  vb::Variant(QString::fromUtf8(s.num)), vb::Variant(QString::fromUtf8(l.code)), vb::Variant(l.price),
                  vb::Variant(l.qty), vb::Variant(l.qty * l.price), vb::Variant(QString::fromUtf8(l.note)),
                  vb::Variant(l.listPrice), vb::Variant(l.mark), vb::Variant(l.rate),
                  vb::Variant(QString::fromUtf8(l.mark_))});
    }

    // Opens the window as the report windows do: a mode, a bill name and the bill to show.
    OpenOutcome browse(const char* billName, const char* mode, const char* num, const char* period,
                       std::function<void(FrmSales&)> drive)
    {
        Modals().expect<FrmSales>([drive](FrmSales& w) {
            drive(w);
            if (w.isVisible())
                w.close();
        });
        return openOnly(billName, mode, num, period);
    }
    OpenOutcome openOnly(const char* billName, const char* mode, const char* num, const char* period)
    {
        OpenRequest request{QStringLiteral("FrmSales"),
                            {{QStringLiteral("Mode"), QString::fromUtf8(mode)},
                             {QStringLiteral("Group"), QStringLiteral("退销")},
                             {QStringLiteral("Num"), QString::fromUtf8(num)},
                             {QStringLiteral("Period"), QString::fromUtf8(period)},
                             {QStringLiteral("BillName"), QString::fromUtf8(billName)}},
                            QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        return OpenWindow(request, nullptr).outcome;
    }

    // Pages as the previous and next buttons do: from the serial and number shown.
    static bool page(FrmSales& w, const char* operation)
    {
        const bool loaded = w.OpenBill(QString::fromUtf8(operation), SalesParam.Period, SalesParam.Group,
                                       w.txtField[3]->text(), qint32(w.txtField[0]->text().toInt()));
        if (loaded)
            w.EndRowEdit();
        return loaded;
    }

    static QString cell(FrmSales& w, int line, int column) { return w.Lines.Text(line, column); }
};

} // namespace saleopen_t

using saleopen_t::SaleOpenTest;

TEST_F(SaleOpenTest, PagingFollowsSerialNumbersWithinPeriodAndWord)
{
    // Serial order differs from number order; word 退销 and other periods are interleaved.
    save({1, 202602, "销", "S-A"});
    save({2, 202603, "退销", "R-A"});
    save({3, 202603, "销", "S-C"});
    save({4, 202603, "销", "S-B"});
    save({5, 202604, "销", "S-D"});
    save({6, 202603, "退销", "R-B"});

    // All periods: opening in browse without a number shows the first sale of the word 销 (the
    // kind decides the word, whatever the opener passed).
    EXPECT_EQ(browse("销售单", "浏览", "", "", [&](FrmSales& w) {
        EXPECT_EQ(SalesParam.Period, QStringLiteral("*"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-A"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("销售单 - 浏览"));
        EXPECT_EQ(SalesParam.Mode, QStringLiteral("浏览"));
        EXPECT_EQ(w.Buttons[QStringLiteral("保存")]->text(), QStringLiteral("开单"));
        EXPECT_EQ(w.Buttons[QStringLiteral("保存")]->toolTip(), QStringLiteral("销售单开单"));
        EXPECT_TRUE(w.CmdPeriod->isEnabled());
        EXPECT_EQ(w.st.RowMode, QStringLiteral("浏览"));
        EXPECT_TRUE(VbForm::Locked(w.txtField[5]));

        struct Step {
            const char* operation;
            bool loaded;
            const char* shown;   // the number shown afterwards
        } steps[] = {
            {"PREV", false, "S-A"}, {"NEXT", true, "S-C"}, {"NEXT", true, "S-B"}, {"NEXT", true, "S-D"},
            {"NEXT", false, "S-D"}, {"TOP", true, "S-A"},  {"END", true, "S-D"},  {"PREV", true, "S-B"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.operation) + " → " + s.shown);
            EXPECT_EQ(page(w, s.operation), s.loaded);
            EXPECT_EQ(w.txtField[3]->text(), QString::fromUtf8(s.shown));
            EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("销"));
            EXPECT_EQ(SalesParam.Mode, QStringLiteral("浏览"));
        }
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("4"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));

        // One period only: its first and last sale are the ends.
        SalesParam.Period = QStringLiteral("202603");
        EXPECT_TRUE(page(w, "END"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-B"));
        EXPECT_FALSE(page(w, "NEXT"));
        EXPECT_TRUE(page(w, "PREV"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-C"));
        EXPECT_FALSE(page(w, "PREV"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-C"));

        // By number: in the period asked for only; a quote in the number is a plain character.
        EXPECT_TRUE(w.OpenBill(QString(), SalesParam.Period, SalesParam.Group, QStringLiteral("S-B"), 0));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("4"));
        EXPECT_FALSE(w.OpenBill(QString(), SalesParam.Period, SalesParam.Group, QStringLiteral("S-D"), 0));
        EXPECT_FALSE(w.OpenBill(QString(), SalesParam.Period, SalesParam.Group, QStringLiteral("S'B"), 0));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-B"));
        // By serial number (any other operation word), and every word when none is given.
        EXPECT_TRUE(w.OpenBill(QStringLiteral("serial"), QStringLiteral("*"), QString(), QString(), 6));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("R-B"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), QString(), QString(), 0));   // empty: the first
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-A"));
    }), OpenOutcome::Shown);
    EXPECT_EQ(SalesParam.Mode, QStringLiteral("浏览"));   // closed without a question
}

TEST_F(SaleOpenTest, OpeningOnAMissingSaleOrAnEmptyPeriod)
{
    save({1, 202603, "销", "S-A"});
    Boxes().expect(QStringLiteral("'销-S-X'号销售单不存在！\r\n"));
    EXPECT_EQ(openOnly("销售单", "浏览", "S-X", "202603"), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("销售单"));
    EXPECT_EQ(SalesParam.Mode, QStringLiteral("ERROR"));
    EXPECT_EQ(AisOpenCount, 0);

    // A period written with decimals is that period; without sales the window opens empty.
    EXPECT_EQ(browse("销售单", "浏览", "", "202604.0", [&](FrmSales& w) {
        EXPECT_EQ(SalesParam.Period, QStringLiteral("202604"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("销售单 - 浏览"));
        EXPECT_EQ(w.txtField[3]->text(), QString());
        EXPECT_EQ(w.st.LineCount, 0);
    }), OpenOutcome::Shown);
}

TEST_F(SaleOpenTest, SaleHeaderPaymentsAndLinesAsShown)
{
    save({7, 202603, "销", "S-7",
          {{QStringLiteral("FClientNo"), QStringLiteral("C1")},
           {QStringLiteral("FCardNo"), QStringLiteral("0001")},
           {QStringLiteral("FEmployeeNo"), QStringLiteral("E2")},
           {QStringLiteral("FStorageNo"), QStringLiteral("002")},
           {QStringLiteral("FNote"), QStringLiteral("午市")},
           {QStringLiteral("F制单人"), QStringLiteral("王管理")},
           {QStringLiteral("FSamt"), 80.0},
           {QStringLiteral("FIamt"), 72.0},
           {QStringLiteral("FInIamt"), 30.5},
           {QStringLiteral("FRebateRate"), 90.0},
           {QStringLiteral("FAddMark"), 7.5},
           {QStringLiteral("FCashGathering"), 50.0},
           {QStringLiteral("FCardGathering"), 30.0},
           {QStringLiteral("FXYGathering"), 0.0},
           {QStringLiteral("FGiveChange"), 8.0},
           {QStringLiteral("FCntJE"), 10.0},
           {QStringLiteral("抹零"), 0.3},
           {QStringLiteral("FCardMoney"), 20.0},
           {QStringLiteral("FSumMark"), 112.5}}},
         {{"A01", 2, 10, 9, 90, 2, "", "冰"}, {"B02", 1.5, 30, 30, -1, 0, "计次"}});
    // Another sale's lines under the same number in another word stay out.
    save({8, 202603, "退销", "S-7"}, {{"A01", -1, 10, 10}});

    EXPECT_EQ(browse("销售单", "浏览", "S-7", "202603", [&](FrmSales& w) {
        struct Box {
            int index;
            const char* text;
        } boxes[] = {
            {0, "7"}, {1, "202603"}, {2, "销"}, {3, "S-7"}, {4, "2026-03-05 10:20:30"}, {5, "C1"},
            {6, "￥72.00"}, {8, "午市"}, {9, "E2"}, {12, "王管理"}, {13, "30.5"}, {14, "0001"}, {15, "90"},
            {18, "￥80.00"}, {19, "01"}, {20, "002"}, {21, "7.50"},
            // Paid: cash and stored value; the change is taken off the receivable, the count
            // amount and the rounding-off are not.
            {7, "￥50.00"}, {16, "￥30.00"}, {29, ""}, {17, "￥8.00"}, {24, "￥72.00"}, {25, "￥10.00"},
            {26, "￥0.30"}, {33, "3.50"},
        };
        for (const Box& b : boxes)
            EXPECT_EQ(w.txtField[b.index]->text(), QString::fromUtf8(b.text)) << "txtField(" << b.index << ")";
        // The card's balance and points as recorded with the sale, not as they are now.
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("￥20.00"));
        EXPECT_EQ(w.txtCard[2]->text(), QStringLiteral("112.5"));
        EXPECT_EQ(w.txtCard[0]->text(), QStringLiteral("金卡"));
        EXPECT_EQ(w.Combo[5]->currentText(), QStringLiteral("张三"));
        EXPECT_EQ(w.Combo[0]->currentText(), QStringLiteral("王五"));
        EXPECT_EQ(w.Combo[4]->currentText(), QStringLiteral("002|分仓"));
        EXPECT_EQ(w.st.RebateMode, QStringLiteral("整单折扣"));
        EXPECT_TRUE(w.txtField[15]->isEnabled());
        EXPECT_TRUE(w.ChkYSOpt[0]->isChecked());

        // Only the kinds paid in are ticked and shown.
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            const bool paid = row == GatherRowCash || row == GatherRowCard;
            EXPECT_EQ(kind(w, row)->isChecked(), paid);
            EXPECT_EQ(kind(w, row)->isVisibleTo(&w), paid);
            EXPECT_EQ(w.st.GatherKinds[row].Used, paid);
        }
        EXPECT_EQ(w.form.nextCode(w.txtField[24]), 7);
        EXPECT_EQ(w.form.nextCode(w.txtField[16]), 500);

        // The lines in the order saved, at list price, with their hidden data.
        ASSERT_EQ(w.st.LineCount, 2);
        ASSERT_EQ(w.Lines.Count(), 2);
        const char* first[] = {"",  "A01", "可乐", "瓶", "10", "2", "20.00", "冰", "N", "6", "10", "", "", "True",
                               "90%", "9", "", "2"};
        for (int column = 0; column < 18; ++column)
            EXPECT_EQ(cell(w, 0, column), QString::fromUtf8(first[column])) << "column " << column;
        EXPECT_EQ(cell(w, 1, 0), QStringLiteral("计次"));
        EXPECT_EQ(cell(w, 1, 2), QStringLiteral("洗车"));
        EXPECT_EQ(cell(w, 1, 5), QStringLiteral("1.5"));
        EXPECT_EQ(cell(w, 1, 6), QStringLiteral("45.00"));
        EXPECT_EQ(cell(w, 1, 13), QStringLiteral("False"));
        EXPECT_EQ(cell(w, 1, 14), QString());
    }), OpenOutcome::Shown);
}

TEST_F(SaleOpenTest, ReturnsAndExchangesShowTheirStoredSigns)
{
    // A return is stored negative and shows positive in the return window; a sale saved
    // without a whole-bill rate leaves the rate box empty and the price a tab stop.
    save({3, 202603, "退销", "R-1",
          {{QStringLiteral("FSamt"), -25.0}, {QStringLiteral("FIamt"), -25.0}, {QStringLiteral("FInIamt"), -12.0},
           {QStringLiteral("FCashGathering"), -25.0}, {QStringLiteral("FAddMark"), -5.0},
           {QStringLiteral("FRebateRate"), -1.0}, {QStringLiteral("FRebateOption"), 1},
           {QStringLiteral("FDate"), QStringLiteral("2026-03-05 00:00:00")}}},
         {{"A01", -2.5, 10, 10, 85, -5}});
    EXPECT_EQ(browse("销售退货单", "浏览", "R-1", "*", [&](FrmSales& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("销售退货单 - 浏览"));
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-05"));   // midnight: the date alone
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("￥25.00"));
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("12"));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("￥25.00"));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("￥25.00"));
        EXPECT_EQ(w.txtField[21]->text(), QStringLiteral("5.00"));
        EXPECT_EQ(w.txtField[33]->text(), QStringLiteral("2.50"));
        EXPECT_EQ(w.txtField[15]->text(), QString());
        EXPECT_FALSE(w.txtField[15]->isEnabled());
        EXPECT_TRUE(VbForm::TabStop(w.txtDetail[1]));
        EXPECT_FALSE(w.ChkYSOpt[0]->isChecked());
        EXPECT_EQ(w.st.RebateMode, QStringLiteral("单品折扣"));
        EXPECT_EQ(cell(w, 0, 5), QStringLiteral("2.5"));
        EXPECT_EQ(cell(w, 0, 6), QStringLiteral("25.00"));
        EXPECT_EQ(cell(w, 0, 14), QStringLiteral("85%"));
        EXPECT_EQ(cell(w, 0, 17), QStringLiteral("5"));
    }), OpenOutcome::Shown);

    // Points redeemed are stored negative and show as the points taken.
    save({4, 202603, "兑", "D-1", {{QStringLiteral("FAddMark"), -30.0}}}, {{"A01", 1, 0, 0, -1, -30}});
    EXPECT_EQ(browse("积分兑换单", "浏览", "D-1", "202603", [&](FrmSales& w) {
        EXPECT_EQ(w.txtField[21]->text(), QStringLiteral("30.00"));
        EXPECT_EQ(cell(w, 0, 17), QStringLiteral("-30"));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("￥0.00"));
    }), OpenOutcome::Shown);

    // In a sale window the same return reads negative, also where the format writes negatives
    // in parentheses: the receivable counts what the boxes show, with its sign.
    settings(QStringLiteral("FCurrencyFormat = '￥0.00;(￥0.00)'"));
    EXPECT_EQ(browse("销售单", "浏览", "", "*", [&](FrmSales& w) {
        ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), QStringLiteral("退销"), QStringLiteral("R-1"), 0));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("(￥25.00)"));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("(￥25.00)"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("(￥25.00)"));
    }), OpenOutcome::Shown);
}

TEST_F(SaleOpenTest, PagingFromANewSaleAsksBeforeDroppingIt)
{
    save({1, 202603, "销", "S-1"}, {{"A01", 1, 10, 10}});
    save({2, 202603, "销", "S-2"}, {{"A01", 3, 10, 10}});
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));   // proposed, not saved
        const int line = w.Lines.AddLine();
        w.Lines.SetText(line, 1, QStringLiteral("A01"));
        w.st.LineCount = 1;
        const QString question = QStringLiteral("放弃正在编辑销售单的保存吗？");
        Boxes().expect(question, vbNo);
        EXPECT_FALSE(page(w, "PREV"));
        EXPECT_EQ(SalesParam.Mode, QStringLiteral("开单"));
        EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("A01"));
        // Yes: the new sale is emptied and the last saved sale before its serial is shown.
        Boxes().expect(question, vbYes);
        EXPECT_TRUE(page(w, "PREV"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-2"));
        EXPECT_EQ(cell(w, 0, 5), QStringLiteral("3"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("销售单 - 浏览"));
        EXPECT_FALSE(w.Timer1->isActive());
    }), OpenOutcome::Shown);
}

TEST_F(SaleOpenTest, ASaleBecomesANewReturnWithItsLines)
{
    save({5, 202602, "销", "S-5",
          {{QStringLiteral("FClientNo"), QStringLiteral("C1")}, {QStringLiteral("FSamt"), 45.0},
           {QStringLiteral("FIamt"), 45.0}, {QStringLiteral("FCashGathering"), 40.0},
           {QStringLiteral("FJZGathering"), 5.0}, {QStringLiteral("FCardNo"), QStringLiteral("0001")},
           {QStringLiteral("FCardMoney"), 20.0}}},
         {{"A01", 2, 10, 10}, {"B02", 1, 25, 25}});
    EXPECT_EQ(browse("销售退货单", "销售退单", "S-5", "", [&](FrmSales& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("销售退货单 - 开单"));
        EXPECT_EQ(SalesParam.Mode, QStringLiteral("开单"));
        EXPECT_EQ(w.st.FollowUpMode, QStringLiteral("销售退单"));
        EXPECT_EQ(w.st.BillDirection, -1);
        // The return's own word, period, number and maker.
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("TX-01-") + today() + QStringLiteral("0001"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("6"));
        EXPECT_EQ(w.txtField[4]->text(), vb::Date().toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("张三"));
        EXPECT_EQ(SalesParam.Group, QStringLiteral("退销"));
        // The source sale's lines, client and payments, as amounts the return works with.
        ASSERT_EQ(w.st.LineCount, 2);
        EXPECT_EQ(cell(w, 0, 5), QStringLiteral("2"));
        EXPECT_EQ(cell(w, 1, 6), QStringLiteral("25.00"));
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C1"));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("40.00"));
        EXPECT_EQ(w.txtField[22]->text(), QStringLiteral("5.00"));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("45.00"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("45.00"));
        EXPECT_TRUE(kind(w, GatherRowAccount)->isChecked());
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("20"));
        EXPECT_EQ(w.st.RowMode, QStringLiteral("浏览"));
        EXPECT_FALSE(VbForm::Locked(w.txtField[8]));
        // Closing it unsaved asks as any new bill with lines does.
        Boxes().expect(QStringLiteral("放弃正在编辑销售退货单的保存吗？"), vbYes);
    }), OpenOutcome::Shown);
    EXPECT_EQ(SalesParam.Mode, QStringLiteral("CANCEL"));

    // The same from a return being entered, as the import of a sale does it.
    EXPECT_EQ(open("销售退货单", [&](FrmSales& w) {
        w.st.FollowUpMode = QStringLiteral("引入单据");
        w.st.BillDirection = -w.st.BillDirection;
        ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("202602"), QStringLiteral("销"), QStringLiteral("S-5"), 0));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("￥45.00"));   // loaded with its own signs
        w.EndRowEdit();
        w.StartReturnFromLoadedSale();
        w.st.BillDirection = -w.st.BillDirection;
        w.st.FollowUpMode.clear();
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("TX-01-") + today() + QStringLiteral("0001"));
        EXPECT_EQ(cell(w, 0, 5), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("45.00"));
        EXPECT_EQ(SalesParam.Mode, QStringLiteral("开单"));
        Boxes().expect(QStringLiteral("放弃正在编辑销售退货单的保存吗？"), vbYes);
    }), OpenOutcome::Shown);

    // A missing source sale refuses the window under the source's word.
    Boxes().expect(QStringLiteral("'销-S-9'号销售退货单不存在！\r\n"));
    EXPECT_EQ(openOnly("销售退货单", "销售退单", "S-9", ""), OpenOutcome::Refused);
}

TEST_F(SaleOpenTest, PeriodButtonShowsTheFirstSaleOfThePeriodPicked)
{
    settings(QStringLiteral("FStartYear = 2026, FStartPeriod = 202602, FCurrYear = 2026, FPeriodsPerYear = 12"));
    save({1, 202602, "退销", "R-1"});
    save({2, 202603, "销", "S-2"}, {{"A01", 1, 10, 10}});
    save({3, 202603, "销", "S-3"});
    EXPECT_EQ(browse("销售单", "浏览", "S-3", "202603", [&](FrmSales& w) {
        // 全部, then 2026年度 → 02期: no sale of the word there, and the bill area is emptied.
        pressInPopups({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
        QTest::mouseClick(w.CmdPeriod, Qt::LeftButton);
        EXPECT_EQ(SalesParam.Period, QStringLiteral("202602"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202602"));
        EXPECT_EQ(w.txtField[3]->text(), QString());
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("销售单 - 浏览"));
        // 03期: its first sale.
        pressInPopups({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
        QTest::mouseClick(w.CmdPeriod, Qt::LeftButton);
        EXPECT_EQ(SalesParam.Period, QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-2"));
        EXPECT_EQ(w.st.LineCount, 1);
        // 全部: every period.
        pressInPopups({Qt::Key_Down, Qt::Key_Return});
        QTest::mouseClick(w.CmdPeriod, Qt::LeftButton);
        EXPECT_EQ(SalesParam.Period, QStringLiteral("*"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));   // the sale's own period
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-2"));
    }), OpenOutcome::Shown);
}

TEST_F(SaleOpenTest, ALinesFailureIsReportedAndKeepsWhatWasFilled)
{
    save({1, 202603, "销", "S-1", {{QStringLiteral("FCashGathering"), 12.0}}}, {{"A01", 1, 12, 12}});
    save({2, 202603, "销", "S-2", {{QStringLiteral("FCashGathering"), 30.0}}}, {{"A01", 3, 10, 10}});
    EXPECT_EQ(browse("销售单", "浏览", "S-1", "202603", [&](FrmSales& w) {
        exec(QStringLiteral("DROP VIEW SalesDetail"));
        Boxes().answer(vbOK);
        EXPECT_FALSE(page(w, "NEXT"));
        EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("程序在执行打开指定单号明细表操作时发生错误。\r\n")));
        EXPECT_GT(Boxes().last().text.size(), QStringLiteral("程序在执行打开指定单号明细表操作时发生错误。\r\n").size());
        EXPECT_EQ(Boxes().last().title, QStringLiteral("销售单 - 浏览"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        // The header of the sale reached stays on screen.
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("S-2"));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("￥30.00"));
    }), OpenOutcome::Shown);
}
