// The stock bills from the program's start, with the real windows driven by keys: ADMIN logs
// in on a started account set with two warehouses; 进货开单 brings two goods into the first,
// 仓库调拨 moves part of one of them to the second, 库存盘点 of the second finds a shortage of
// the moved goods and a surplus of the other. Each save is announced and the next numbers are
// proposed; the bills are stored, and the company-wide and per-warehouse stock (the views and
// the 库存查询 window) equal the lines, at the averages the postings give.
#include "app/endtoend_fixture.h"
#include "goods/ui/dlggoods.h"
#include "platform/vbrt/vbrt.h"
#include "stock/ui/frmjinhuo.h"

#include <QComboBox>

using namespace testing_support;

namespace stockendtoend_t {

QString u8(const char* s) { return QString::fromUtf8(s); }

class StockEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        // A started account set with two warehouses and two stocked goods, none in stock yet.
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FCurrYear = 2026, FCurrPeriod = 202603, "
                            "FDecimalQty = 2, FDecimalJE = 2, FDecimalAvgPrc = 4, FDecimalInprc = 2"));
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '总库'), ('002', '门店')"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FFlag, FGoodsPropertyNo) VALUES "
                            "('G1', '可乐', '瓶', 'N', 1), ('G2', '雪碧', '瓶', 'N', 1)"));
    }

    // Chooses the warehouse `number` in the list of control `code` as the operator does: the
    // list takes the focus and the number typed finds its item.
    static void chooseWarehouse(StockBillWindow& w, int code, QComboBox* list, const char* number, const char* item)
    {
        w.SetFocusByCode(code);
        ASSERT_EQ(focused(&w), list);
        typeText(list, u8(number));
        ASSERT_EQ(list->currentText(), u8(item));
    }

    // One line typed as the operator does: code, Enter, the price (kept as proposed when
    // empty), Enter, the quantity, the keypad "+".
    static void typeLine(StockBillWindow& w, const char* code, const char* price, const char* qty)
    {
        w.SetFocusByCode(100);
        typeText(&w, u8(code));
        pressEnter(&w);
        if (*price) {
            pressKey(&w, Qt::Key_A, Qt::ControlModifier);
            typeText(&w, u8(price));
        }
        pressEnter(&w);
        typeText(&w, u8(qty));
        pressKeypadPlus(&w);
    }

    // The serial and the number proposed after a save.
    static QString proposed(StockBillWindow& w) { return w.txtField[0]->text() + u'|' + w.txtField[3]->text(); }

    // The lines of the saved bills summed per goods item and warehouse, with the quantity
    // moved and the amount each line moved there.
    QStringList linesPerWarehouse()
    {
        return rows(QStringLiteral(
            "SELECT FIncode, FStorageNo, SUM(FQty) FROM ("
            "SELECT FIncode, FStorageNo, FQty FROM JinhuoDetail "
            "UNION ALL SELECT FIncode, FStorageNo, -FQty FROM DiaoboDetail "
            "UNION ALL SELECT FIncode, FStorageNo2, FQty FROM DiaoboDetail "
            "UNION ALL SELECT FIncode, FStorageNo, FQty FROM PandianDetail) GROUP BY FIncode, FStorageNo "
            "ORDER BY FIncode, FStorageNo"));
    }

    // The 库存查询 window's rows: code, quantity, amount and average cost.
    static QStringList stockRows(dlgGoods& w)
    {
        QStringList out;
        for (int r = w.FixedRows(); w.IsDataRow(r); ++r)
            out << QStringList({w.TextMatrix(r, 1), w.TextMatrix(r, 5), w.TextMatrix(r, 6), w.TextMatrix(r, 7)}).join(u'|');
        return out;
    }
};

TEST_F(StockEndToEndTest, PurchaseTransferAndCountFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());

    QStringList next;
    // 10 G1 at 5.2 and 4 G2 at 2.35 into 总库
    openFromMenu<FrmJinHuo>("进货开单", [&](FrmJinHuo& w) {
        chooseWarehouse(w, 503, w.Combo[3], "001", "001|总库");
        typeLine(w, "G1", "5.2", "10");
        typeLine(w, "G2", "2.35", "4");
        EXPECT_EQ(w.txtField[6]->text(), u8("61.40"));
        Boxes().expect(u8("［进货单］保存成功！"));
        pressF(&w, 2);
        next << proposed(w);
    });
    // 3 G1 from 总库 to 门店, at the average the purchase gave
    openFromMenu<FrmDiaoBo>("仓库调拨", [&](FrmDiaoBo& w) {
        chooseWarehouse(w, 504, w.Combo[4], "001", "001|总库");
        chooseWarehouse(w, 503, w.Combo[3], "002", "002|门店");
        typeLine(w, "G1", "", "3");
        EXPECT_EQ(w.Lines.Text(0, 4), u8("5.2"));
        Boxes().expect(u8("［调拨单］保存成功！"));
        pressF(&w, 2);
        next << proposed(w);
    });
    // 门店 counted: one G1 short at its average, two G2 over at a cost of 3.1
    openFromMenu<FrmPanDian>("库存盘点", [&](FrmPanDian& w) {
        chooseWarehouse(w, 503, w.Combo[3], "002", "002|门店");
        typeLine(w, "G1", "", "-1");
        typeLine(w, "G2", "3.1", "2");
        EXPECT_EQ(w.txtField[6]->text(), u8("1.00"));
        Boxes().expect(u8("［盘点单］保存成功！"));
        pressF(&w, 2);
        next << proposed(w);
    });
    EXPECT_EQ(Boxes().texts(), QStringList({u8("［进货单］保存成功！"), u8("［调拨单］保存成功！"), u8("［盘点单］保存成功！")}));
    // each window proposes its kind's second bill
    EXPECT_EQ(next, QStringList({"2|2", "2|2", "2|2"}));

    // the three bills as saved
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FIamt, F制单人 FROM ICJinhuo")),
              QStringList({u8("1|202603|进|1|001|61.4|ADMIN")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FInprc, FQty, FIamt FROM ICJinhuoDetail ORDER BY FSerialNum2")),
              QStringList({"G1|5.2|10|52", "G2|2.35|4|9.4"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FStorageNo, FStorageNo2, FInIamt, F制单人 FROM ICDiaobo")),
              QStringList({u8("1|调|1|001|002|15.6|ADMIN")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FInprc, FQty, FInIamt FROM ICDiaoboDetail")),
              QStringList({"G1|5.2|3|15.6"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FStorageNo, FInIamt, F制单人 FROM ICPandian")),
              QStringList({u8("1|盘点|1|002|1|ADMIN")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FInprc, FQty, FInIamt FROM ICPandianDetail ORDER BY FSerialNum2")),
              QStringList({"G1|5.2|-1|-5.2", "G2|3.1|2|6.2"}));
    // the counters stand at the numbers proposed
    EXPECT_EQ(rows(QStringLiteral("SELECT FBillType, FSerialNumNext, FNumNext FROM MMBillGroup "
                                  "WHERE FGroup IN ('进', '调', '盘点') ORDER BY FBillType")),
              QStringList({u8("盘点单|2|2"), u8("调拨单|2|2"), u8("进货单|2|2")}));

    // Company-wide: the purchase's averages, kept by the transfer and by the count, which
    // moves the amount by the line's own cost.
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FQty, FIamt, FAvgInprc FROM Stock ORDER BY FIncode")),
              QStringList({"G1|9|46.8|5.2", "G2|6|15.6|2.35"}));
    // Per warehouse: the quantities are the lines'; the amounts stand at the average.
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FStorageNo, FQty, FIamt FROM Storage ORDER BY FIncode, FStorageNo")),
              QStringList({"G1|001|7|36.4", "G1|002|2|10.4", "G2|001|4|9.4", "G2|002|2|4.7"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FStorageNo, FQty FROM Storage ORDER BY FIncode, FStorageNo")),
              linesPerWarehouse());
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, SUM(FQty) FROM Storage GROUP BY FIncode ORDER BY FIncode")),
              rows(QStringLiteral("SELECT FIncode, FQty FROM Stock ORDER BY FIncode")));

    // 库存查询: company-wide, then each warehouse in turn, stepped to with the right arrow
    // in the warehouse list
    openFromMenu<dlgGoods>("库存查询", [&](dlgGoods& w) {
        EXPECT_EQ(stockRows(w), QStringList({"G1|9|46.8|5.2", "G2|6|15.6|2.35"}));
        const struct {
            const char* warehouse;
            QStringList rows;
        } cases[] = {
            {"001|总库", {"G1|7|36.4|5.2", "G2|4|9.4|2.35"}},
            {"002|门店", {"G1|2|10.4|5.2", "G2|2|4.7|2.35"}},
        };
        w.Cbo[2]->setFocus();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.warehouse);
            pressKey(w.Cbo[2], Qt::Key_Right);
            ASSERT_EQ(w.Cbo[2]->currentText(), u8(c.warehouse));
            EXPECT_EQ(stockRows(w), c.rows);
        }
    });
}

} // namespace stockendtoend_t
