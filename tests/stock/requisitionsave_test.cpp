// The requisition and transfer saves through the one stock-bill save. A requisition: goods leave
// (or come back to) the warehouse at the line's cost price, the average follows, the warehouse
// row is restated at the new average. A transfer: the goods move between two warehouses, both
// restated at the average, the company-wide stock untouched. Every row of the bill, Stock,
// ICStorage, the marks and the counters checked.
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "schema/accountset_fixture.h"
#include "stock/stocksave.h"

#include <functional>

using namespace stock;
using testing_support::AccountSetTest;

namespace requisition_t {

// Converts the test's UTF-8 literals, most of them Chinese, into QString.
QString u8(const char* s) { return QString::fromUtf8(s); }
// Parses a decimal literal and keeps it as money to four places, which is the precision the line
// prices are typed in.
vb::Currency money(const char* s) { return bills::Decimal::fromText(QString::fromUtf8(s)).money(4); }

// A fresh account set per test, with two departments, two warehouses and three goods items. Each
// test calls SaveStockBill directly and reads the tables back, with no window in between.
class RequisitionSave : public AccountSetTest {
protected:
    QString arrangement() const override { return QStringLiteral("requisition save"); }
    // G1 holds 50 worth 500 (average 10), and warehouse 001 holds 10 of it worth 95, a value
    // deliberately off the average. G2 holds nothing. G3 holds 4 at 5. The 'N' marks are the ones
    // a save is expected to turn to 'Y'.
    void arrangeRows() override
    {
        exec("INSERT INTO MMDept (FNo, FName, FFlag) VALUES ('D1', '车间', 'N'), ('D2', '仓管', NULL)");
        exec("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总库', 'N'), ('002', '二库', 'Y')");
        exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FQty, FIamt, FAvgInprc, FInprc, FFlag) VALUES "
             "('G1', '钢板', '块', 50, 500, 10, 8, 'N'), ('G2', '螺丝', '盒', 0, 0, 0, 3, 'Y'), "
             "('G3', '焊条', '包', 4, 20, 5, 5, 'N')");
        exec("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
             "VALUES ('G1', '001', 10, 95, 0, 0, 'N')");
        // Quantities and amounts are kept to two places and the average price to four. The edge
        // cases below turn on these places, such as 1.004 being stored as 1 in Stock.
        exec("UPDATE MMAisSet SET FCurrPeriod = 202603, FDecimalQty = 2, FDecimalJE = 2, FDecimalAvgPrc = 4");
    }
    // ASSERT here stops the test, so no case runs unless the database opened and the settings
    // loaded.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        ASSERT_EQ(OpenAisDB(), QString());
        ASSERT_TRUE(LoadAisSettings());
    }
    // The database is closed before the account set is torn down beneath it.
    void TearDown() override
    {
        CloseAisDB();
        AccountSetTest::TearDown();
    }

    // A line as the window's grid holds it: the cost as shown, the amount cost × quantity.
    static StockLine line(const char* code, const char* cost, const char* q, const char* mark = "N")
    {
        // The amount is cost times quantity rounded to two places, e.g. 5 × 1.004 = 5.02, just as
        // the grid would show it.
        StockLine l;
        l.Code = u8(code);
        l.Price = money(cost);
        l.Qty = bills::Decimal::fromText(u8(q));
        l.Amount = (bills::Decimal::fromMoney(l.Price) * l.Qty).money(2);
        l.UsedMark = u8(mark);
        return l;
    }

    // A return differs from a requisition only in its name, its word and Direction −1. The serial,
    // the number and the period 202603 match the set's current period, so a plain bill is
    // accepted.
    static StockBill bill(std::vector<StockLine> lines, bool isReturn = false)
    {
        StockBill b;
        b.BillName = isReturn ? u8("退料单") : u8("领料单");
        b.Word = isReturn ? u8("退领") : u8("领");
        b.Direction = isReturn ? -1 : 1;
        b.Serial = 1;
        b.Number = QStringLiteral("1");
        b.Period = 202603;
        b.Date = QStringLiteral("2026-03-05");
        b.Counterpart = QStringLiteral("D1");
        b.PartyUsedMark = QStringLiteral("N");
        b.StorageNo = QStringLiteral("001");
        b.Employee = u8("李四");
        b.Shipper = u8("王五");
        b.Receiver = u8("赵六");
        b.Operator = u8("张三");
        b.Note = u8("三月");
        b.Lines = std::move(lines);
        return b;
    }

    // The settings are read again on every save, so a change made through setting() counts for the
    // next save.
    StockSaveResult save(const StockBill& b)
    {
        return SaveStockBill(b, LingliaoSpec(), StockSaveSettings::Read(LingliaoSpec()));
    }

    // The cached settings are reset before reloading, so the next save reads the new assignment
    // rather than the values loaded in SetUp.
    void setting(const QString& assignment)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET ") + assignment);
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }

    // A text snapshot of every table a requisition save can touch: the header, its lines, Stock,
    // the warehouse rows, the counters and both mark columns. Two equal snapshots mean a save
    // wrote nothing.
    QStringList written()
    {
        QStringList out;
        out << rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FDeptNo, FInIamt, FNote, FEmployee, "
                    "F发货人, F审核人, F制单人, FFlag FROM ICLing ORDER BY FSerialNum");
        out << rows("SELECT FSerialNum, FGroup, FNum, FIncode, FInprc, FQty, FInIamt, FNote, FFlag FROM ICLingDetail "
                    "ORDER BY FSerialNum2");
        out << rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag FROM Stock ORDER BY FIncode");
        out << rows("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage "
                    "ORDER BY FIncode, FStorageNo");
        out << rows("SELECT FGroup, FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '领料单' ORDER BY FGroup");
        out << rows("SELECT FNo, FFlag FROM MMDept ORDER BY FNo");
        out << rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo");
        return out;
    }
};

// The header amount is 36 + 7.5 = 43.5. G1 falls to 47 worth 500 − 36 = 464. In 001, G1 becomes 7
// × 9.8723 = 69.1061, stored as 69.11. Both counter groups show serial 2, and only the 领 number
// moves to 2. D1 and 001 are marked, while D2 keeps its NULL.
TEST_F(RequisitionSave, ARequisitionIssuesAtTheLineCostAndRestatesTheWarehouseAtTheNewAverage)
{
    // G1: 3 at 12 typed over the average of 10; G3 from a warehouse that holds none of it.
    const StockSaveResult r = save(bill({line("G1", "12", "3"), line("G3", "5", "1.5")}));
    // The message and detail are streamed out, so a refused or failed save shows why instead of
    // just a wrong outcome.
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［领料单］保存成功！"));
    EXPECT_EQ(written(), QStringList({
                             u8("1|202603|领|1|2026-03-05 00:00:00|001|D1|43.5|三月|李四|王五|赵六|张三|"),
                             u8("1|领|1|G1|12|3|36||"), u8("2|领|1|G3|5|1.5|7.5||"),
                             // 464 ÷ 47 = 9.8723; the last purchase price stays
                             "G1|47|464|9.8723|8|Y", "G2|0|0|0|3|Y", "G3|2.5|12.5|5|5|Y",
                             // 7 × 9.8723, not 95 − 36; a new row goes negative
                             "G1|001|7|69.11|0|0|N", "G3|001|-1.5|-7.5|0|0|N",
                             u8("退领|2|1"), u8("领|2|2"),
                             "D1|Y", "D2|Null",
                             "001|Y", "002|Y", "01|N",
                         }));
}

TEST_F(RequisitionSave, IssuesAndReturnsAtTheEdges)
{
    // Each case is one line saved alone, with the figures it should leave in the header, the line
    // row, Stock and the 001 row.
    struct Case {
        const char* name;
        bool isReturn;
        StockLine line;
        const char* header;   // FInIamt
        const char* row;      // FQty|FInIamt of the line
        const char* stock;    // the goods item's FQty|FIamt|FAvgInprc|FFlag
        const char* store;    // its row in 001: FQty|FIamt
    };
    // "All of it": 500 − 600 = −100 is left in Stock, and 001 goes to −40 × 12 = −480. "A return
    // onto nothing": G2 comes back 3 at 10 into an empty Stock. "More places than kept": Stock
    // drops by 1 to 3 worth 14.98, so 14.98 ÷ 3 gives 4.9933, and 001 becomes −1.004 × 4.9933 =
    // −5.01.
    const Case cases[] = {
        // everything on hand leaves: the average becomes the line's cost, the value what is left
        {"all of it", false, line("G1", "12", "50"), "600", "50|600", "G1|0|-100|12|Y", "G1|001|-40|-480"},
        {"a return onto nothing", true, line("G2", "10", "3", "Y"), "-30", "-3|-30", "G2|3|30|10|Y", "G2|001|3|30"},
        // the warehouse moves by the unrounded quantity, Stock by the rounded one
        {"more places than kept", false, line("G3", "5", "1.004"), "5.02", "1.004|5.02", "G3|3|14.98|4.9933|Y",
         "G3|001|-1.004|-5.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StockSaveResult r = save(bill({c.line}, c.isReturn));
        ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
        EXPECT_EQ(value("SELECT FInIamt FROM ICLing"), u8(c.header));
        EXPECT_EQ(value("SELECT FQty, FInIamt FROM ICLingDetail"), u8(c.row));
        const QString code = c.line.Code;
        EXPECT_EQ(value("SELECT FIncode, FQty, FIamt, FAvgInprc, FFlag FROM Stock WHERE FIncode = ?", {code}), u8(c.stock));
        EXPECT_EQ(value("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage WHERE FIncode = ? AND FStorageNo = '001'",
                        {code}),
                  u8(c.store));
        // The next case starts again from the arranged figures. The bill is deleted, the goods
        // figures are restored, and every warehouse row but G1's is deleted, with G1's set back to
        // 10 worth 95.
        exec("DELETE FROM ICLing");
        exec("DELETE FROM ICLingDetail");
        exec("UPDATE ICGoods_Stock SET FQty = 50, FIamt = 500, FAvgInprc = 10 WHERE FIncode = 'G1'");
        exec("UPDATE ICGoods_Stock SET FQty = 0, FIamt = 0, FAvgInprc = 0 WHERE FIncode = 'G2'");
        exec("UPDATE ICGoods_Stock SET FQty = 4, FIamt = 20, FAvgInprc = 5 WHERE FIncode = 'G3'");
        exec("DELETE FROM ICStorage WHERE FIncode <> 'G1'");
        exec("UPDATE ICStorage SET FQty = 10, FIamt = 95");
    }
}

// Each case breaks one field of an otherwise valid bill. Focus is the field the window should move
// to: 100 for the lines, 0 for the serial, −1 for the period, 4 for the date, 5 for the
// department, 500 for the employee and 503 for the warehouse.
TEST_F(RequisitionSave, ChecksRefuseInTheirOrderBeforeAnythingIsWritten)
{
    const QStringList before = written();
    struct Case {
        const char* name;
        std::function<void(StockBill&)> change;
        const char* setting;
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {"no lines", [](StockBill& b) { b.Lines.clear(); }, nullptr, "没有领料明细！", 100},
        {"no serial", [](StockBill& b) { b.Serial = 0; }, nullptr, "单据流水号未指定！", 0},
        {"no period", [](StockBill& b) { b.Period = -1; }, nullptr, "单据期间未指定！", -1},
        {"no date", [](StockBill& b) { b.Date.clear(); }, nullptr, "单据日期未指定！", 4},
        {"department required", [](StockBill& b) { b.Counterpart.clear(); }, "FInputDeptRule = '必须输入'",
         "单据部门未指定！", 5},
        // with neither, the employee is named first, on a return too
        {"employee before warehouse",
         [](StockBill& b) {
             // Both fields are emptied, and the expected message names the employee, so the
             // employee check comes before the warehouse check.
             b.Employee.clear();
             b.StorageNo.clear();
             b.BillName = u8("退料单");
         },
         "FInputEmployeeRule = '必须输入'", "领料人未指定！", 500},
        {"no warehouse", [](StockBill& b) { b.StorageNo = QStringLiteral(" "); }, nullptr, "仓库未指定！", 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            setting(u8(c.setting));
        StockBill b = bill({line("G1", "10", "1")});
        c.change(b);
        const StockSaveResult r = save(b);
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Refused);
        EXPECT_EQ(r.Message, u8(c.message));
        EXPECT_EQ(r.Focus, c.focus);
        setting(QStringLiteral("FInputDeptRule = '允许为空', FInputEmployeeRule = '允许为空'"));
    }
    // All refusals together left every table as it was.
    EXPECT_EQ(written(), before);
    // an empty department passes when the rule allows it, and marks no department
    StockBill b = bill({line("G1", "10", "1")});
    b.Counterpart.clear();
    b.PartyUsedMark.clear();
    // With the rule allowing an empty department, FDeptNo is stored empty and neither department's
    // mark changes.
    ASSERT_EQ(save(b).outcome, StockSaveResult::Outcome::Saved);
    EXPECT_EQ(rows("SELECT FDeptNo FROM ICLing"), QStringList({""}));
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMDept ORDER BY FNo"), QStringList({"D1|N", "D2|Null"}));
}

// The mark carried on the bill decides the update, not the table. D1 stays 'N' when the bill's
// mark is empty. D2 goes from NULL to 'Y' when the bill says 'N'.
TEST_F(RequisitionSave, TheDepartmentIsMarkedOnlyWhenItsMarkReadN)
{
    const struct {
        const char* dept;
        const char* mark;   // as the look-up read it
        const char* after;
    } cases[] = {{"D1", "N", "D1|Y"}, {"D1", "", "D1|N"}, {"D2", "", "D2|Null"}, {"D2", "N", "D2|Y"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dept) + " " + c.mark);
        StockBill b = bill({line("G1", "10", "1")});
        b.Counterpart = u8(c.dept);
        b.PartyUsedMark = u8(c.mark);
        ASSERT_EQ(save(b).outcome, StockSaveResult::Outcome::Saved);
        EXPECT_EQ(value("SELECT FNo, FFlag FROM MMDept WHERE FNo = ?", {u8(c.dept)}), u8(c.after));
        exec("DELETE FROM ICLing");
        exec("DELETE FROM ICLingDetail");
        // The department marks are put back to the arranged 'N' and NULL for the next case.
        exec("UPDATE MMDept SET FFlag = 'N' WHERE FNo = 'D1'");
        exec("UPDATE MMDept SET FFlag = NULL WHERE FNo = 'D2'");
    }
}

// The counters in MMBillGroup still say serial 1 and number 1. The first attempt collides, and the
// save retries with the largest serial in the table plus one (6 + 1 = 7) and the largest 领 number
// plus one (1 + 1 = 2).
TEST_F(RequisitionSave, LaggingCountersAreRetriedWithTheTableMaxima)
{
    // another workstation saved serial 1 and number 1 of 领 without raising the counters
    exec("INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '领', '1'), (6, 202603, '退领', '4')");
    const StockSaveResult r = save(bill({line("G1", "10", "1")}));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Serial, 7);
    EXPECT_EQ(r.Number, "2");
    // In the line table FSerialNum is the line's position, so it stays 1 while the number is the
    // retried 2.
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum FROM ICLingDetail"), QStringList({u8("1|领|2")}));
    // Both groups share the next serial, 8. Only the 领 number counter moves on, to 3. The 退领
    // number counter stays at 1 although the table already holds 退领 number 4.
    EXPECT_EQ(rows("SELECT FGroup, FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '领料单' ORDER BY FGroup"),
              QStringList({u8("退领|8|1"), u8("领|8|3")}));
}

TEST_F(RequisitionSave, AFailureAtAnyStepLeavesNothing)
{
    // Each case breaks one step of a three-line save, G1 then G3 then G2, with a temporary trigger
    // or by taking G2 out of stock. The save must then report that step and roll back everything
    // written before it.
    const QStringList before = written();
    struct Case {
        const char* name;
        const char* sabotage;
        const char* step;
        // An empty detail is expected for the goods look-up. Every trigger case must carry some
        // database text, whatever its wording.
        const char* detail;   // nullptr: the database's own text
    };
    const Case cases[] = {
        {"header", "CREATE TEMP TRIGGER t BEFORE INSERT ON ICLing BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存入主领料单表失败！", nullptr},
        {"department mark", "CREATE TEMP TRIGGER t BEFORE UPDATE ON MMDept BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新部门信息表失败！", nullptr},
        {"warehouse mark", "CREATE TEMP TRIGGER t BEFORE UPDATE ON MMStorage BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新仓库信息表失败！", nullptr},
        {"second line's stock",
         "CREATE TEMP TRIGGER t BEFORE UPDATE ON ICGoods_Stock WHEN OLD.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新商品库存库失败！", nullptr},
        {"second line's warehouse",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICStorage WHEN NEW.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "发生错误，存储仓库库存失败！", nullptr},
        {"second line's row",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICLingDetail WHEN NEW.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新领料明细表失败！", nullptr},
        // the third line's goods item is not stocked: no Stock row
        {"third line not in stock", "UPDATE ICGoods_Stock SET FGoodsPropertyNo = 2 WHERE FIncode = 'G2'",
         "商品编码不存在！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger is created on the same connection the save uses, so the save is the one that
        // meets it.
        ASSERT_TRUE(AisConnection().Execute(u8(c.sabotage))) << AisConnection().LastError().Description.toStdString();
        const StockSaveResult r = save(bill({line("G1", "12", "3"), line("G3", "5", "1"), line("G2", "3", "1")}));
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Failed);
        EXPECT_EQ(r.Message, u8(c.step));
        if (c.detail) {
            EXPECT_EQ(r.Detail, u8(c.detail));
        } else {
            EXPECT_FALSE(r.Detail.isEmpty());
        }
        // TransState reads "ROLL" once the save's transaction has been rolled back rather than
        // committed.
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        // The sabotage is undone: the trigger is dropped and every goods item is set back to
        // property 1. The following written() then checks that this case left nothing behind.
        AisConnection().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.t"));
        AisConnection().Execute(QStringLiteral("UPDATE ICGoods_Stock SET FGoodsPropertyNo = 1"));
        EXPECT_EQ(written(), before);
    }
    // a code with a quote is simply not found
    const StockSaveResult r = save(bill({line("G1' OR '1'='1", "1", "1")}));
    EXPECT_EQ(r.Message, u8("商品编码不存在！"));
    EXPECT_EQ(written(), before);
}


// ---- the transfer ------------------------------------------------------------------------------

class TransferSave : public RequisitionSave {
protected:
    // A transfer reuses the requisition bill. Counterpart carries the in-warehouse 002 instead of
    // a department, and no department mark is involved.
    static StockBill transfer(std::vector<StockLine> lines, bool reversal = false)
    {
        StockBill b = bill(std::move(lines));
        b.BillName = reversal ? u8("调拨退调单") : u8("调拨单");
        b.Word = reversal ? u8("退调") : u8("调");
        b.Direction = reversal ? -1 : 1;
        b.Counterpart = QStringLiteral("002");   // the in-warehouse
        b.PartyUsedMark.clear();
        return b;
    }
    StockSaveResult saveTransfer(const StockBill& b)
    {
        return SaveStockBill(b, DiaoBoSpec(), StockSaveSettings::Read(DiaoBoSpec()));
    }
    // The transfer's snapshot is like written() but without departments, and with both warehouses
    // of the header.
    QStringList moved()
    {
        QStringList out;
        out << rows("SELECT FSerialNum, FGroup, FNum, FStorageNo, FStorageNo2, FInIamt, FEmployee, F发货人, F收货人, "
                    "F制单人 FROM ICDiaobo ORDER BY FSerialNum");
        out << rows("SELECT FSerialNum, FGroup, FIncode, FInprc, FQty, FInIamt FROM ICDiaoboDetail ORDER BY FSerialNum2");
        out << rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FFlag FROM Stock ORDER BY FIncode");
        out << rows("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage "
                    "ORDER BY FIncode, FStorageNo");
        out << rows("SELECT FGroup, FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '调拨单' ORDER BY FGroup");
        out << rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo");
        return out;
    }
};

// 002 is first set to 'N' so that the save is seen marking it.
TEST_F(TransferSave, ATransferRestatesBothWarehousesAtTheAverageAndLeavesStockAlone)
{
    exec("UPDATE MMStorage SET FFlag = 'N' WHERE FStorageNo = '002'");
    // G1: 3 from 001 (10 at 95) to 002 (none); G3: 1.5 from a warehouse that holds none
    StockSaveResult r = saveTransfer(transfer({line("G1", "10", "3"), line("G3", "5", "1.5")}));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［调拨单］保存成功！"));
    EXPECT_EQ(moved(), QStringList({
                           u8("1|调|1|001|002|37.5|李四|王五|赵六|张三"),
                           u8("1|调|G1|10|3|30"), u8("2|调|G3|5|1.5|7.5"),
                           "G1|50|500|10|Y", "G2|0|0|0|Y", "G3|4|20|5|Y",
                           // 7 × 10, not 95 − 30
                           "G1|001|7|70|0|0|N", "G1|002|3|30|0|0|N", "G3|001|-1.5|-7.5|0|0|N", "G3|002|1.5|7.5|0|0|N",
                           u8("调|2|2"), u8("退调|2|1"),
                           "001|Y", "002|Y", "01|N",
                       }));
    // the reversal (numbered in a word of its own) moves them back and stores its figures negative
    r = saveTransfer(transfer({line("G1", "10", "1")}, true));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［调拨退调单］保存成功！"));
    EXPECT_EQ(rows("SELECT FGroup, FInIamt FROM ICDiaobo WHERE FSerialNum = 2"), QStringList({u8("退调|-10")}));
    EXPECT_EQ(rows("SELECT FQty, FInIamt FROM ICDiaoboDetail WHERE FGroup = '退调'"), QStringList({"-1|-10"}));
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt FROM ICStorage WHERE FIncode = 'G1' ORDER BY FStorageNo"),
              QStringList({"001|8|80", "002|2|20"}));
}

// The out-warehouse focuses 504 and the in-warehouse focuses 503. A transfer into the warehouse it
// leaves is refused at the in-warehouse field.
TEST_F(TransferSave, ChecksRefuseBeforeAnythingIsWritten)
{
    const QStringList before = moved();
    const struct {
        const char* name;
        std::function<void(StockBill&)> change;
        const char* message;
        int focus;
    } cases[] = {
        {"no lines", [](StockBill& b) { b.Lines.clear(); }, "没有调拨明细！", 100},
        {"no serial", [](StockBill& b) { b.Serial = 0; }, "单据顺序号未指定！", 0},
        {"no out-warehouse", [](StockBill& b) { b.StorageNo.clear(); }, "仓库未指定！", 504},
        {"no in-warehouse", [](StockBill& b) { b.Counterpart = QStringLiteral(" "); }, "到仓库未指定！", 503},
        {"the same warehouse", [](StockBill& b) { b.Counterpart = QStringLiteral("001"); },
         "不能在同一个仓库中调拨商品！", 503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StockBill b = transfer({line("G1", "10", "1")});
        c.change(b);
        const StockSaveResult r = saveTransfer(b);
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Refused);
        EXPECT_EQ(r.Message, u8(c.message));
        EXPECT_EQ(r.Focus, c.focus);
    }
    EXPECT_EQ(moved(), before);
}

TEST_F(TransferSave, AFailureAtAnyStepLeavesNothing)
{
    const QStringList before = moved();
    const struct {
        const char* name;
        const char* sabotage;
        const char* step;
    } cases[] = {
        {"header", "CREATE TEMP TRIGGER t BEFORE INSERT ON ICDiaobo BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存入主调拨单表失败！"},
        {"warehouse marks", "CREATE TEMP TRIGGER t BEFORE UPDATE ON MMStorage BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新仓库信息表失败！"},
        {"second line's mark",
         "CREATE TEMP TRIGGER t BEFORE UPDATE ON ICGoods_Stock WHEN OLD.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新商品库存表失败！"},
        {"second line's in-warehouse",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICStorage WHEN NEW.FIncode = 'G3' AND NEW.FStorageNo = '002' "
         "BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新商品仓库库存表失败！"},
        {"second line's row",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICDiaoboDetail WHEN NEW.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新库存调拨明细表失败！"},
        {"third line not in stock", "UPDATE ICGoods_Stock SET FGoodsPropertyNo = 2 WHERE FIncode = 'G2'",
         "库存商品编码不存在！"},
    };
    exec("UPDATE MMStorage SET FFlag = 'N' WHERE FStorageNo = '002'");
    const QStringList marked = moved();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AisConnection().Execute(u8(c.sabotage))) << AisConnection().LastError().Description.toStdString();
        // G2 goes in at cost 0 because a transfer moves no value in Stock.
        const StockSaveResult r = saveTransfer(transfer({line("G1", "10", "3"), line("G3", "5", "1"), line("G2", "0", "1")}));
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Failed);
        EXPECT_EQ(r.Message, u8(c.step));
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        AisConnection().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.t"));
        AisConnection().Execute(QStringLiteral("UPDATE ICGoods_Stock SET FGoodsPropertyNo = 1"));
        EXPECT_EQ(moved(), marked);
    }
    EXPECT_NE(before, marked);
}

// ---- the stock count ---------------------------------------------------------------------------

class CountSave : public RequisitionSave {
protected:
    // A count has no counterpart and no shipper. The receiver field carries the approver, who is
    // stored in F审核人.
    static StockBill count(std::vector<StockLine> lines)
    {
        StockBill b = bill(std::move(lines));
        b.BillName = u8("盘点单");
        b.Word = u8("盘点");
        b.Counterpart.clear();
        b.PartyUsedMark.clear();
        b.Shipper.clear();
        b.Receiver = u8("赵六");   // the approver
        return b;
    }
    StockSaveResult saveCount(const StockBill& b)
    {
        return SaveStockBill(b, PanDianSpec(), StockSaveSettings::Read(PanDianSpec()));
    }
    QStringList counted()
    {
        QStringList out;
        out << rows("SELECT FSerialNum, FGroup, FNum, FStorageNo, FInIamt, FNote, FEmployee, F审核人, F制单人, FFlag "
                    "FROM ICPandian ORDER BY FSerialNum");
        out << rows("SELECT FSerialNum, FGroup, FIncode, FInprc, FQty, FInIamt FROM ICPandianDetail ORDER BY FSerialNum2");
        out << rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FFlag FROM Stock ORDER BY FIncode");
        out << rows("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage "
                    "ORDER BY FIncode, FStorageNo");
        out << rows("SELECT FGroup, FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '盘点单'");
        out << rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo");
        return out;
    }
};

TEST_F(CountSave, ACountMovesStockByItsLinesAndRestatesTheWarehouseAtTheUnchangedAverage)
{
    // G1 short by 3 at 9.5, G3 over by 5 at 2, G2 counted right (0)
    const StockSaveResult r = saveCount(count({line("G1", "9.5", "-3"), line("G3", "2", "5"), line("G2", "3", "0", "Y")}));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［盘点单］保存成功！"));
    EXPECT_EQ(counted(), QStringList({
                             u8("1|盘点|1|001|-18.5|三月|李四|赵六|张三|"),
                             u8("1|盘点|G1|9.5|-3|-28.5"), u8("2|盘点|G3|2|5|10"), u8("3|盘点|G2|3|0|0"),
                             // the averages stay: 471.5 ÷ 47 is not 10, yet 10 it is
                             "G1|47|471.5|10|Y", "G2|0|0|0|Y", "G3|9|30|5|Y",
                             // 7 × 10, not 95 − 28.5; new rows at the average
                             "G1|001|7|70|0|0|N", "G2|001|0|0|0|0|N", "G3|001|5|25|0|0|N",
                             u8("盘点|2|2"),
                             "001|Y", "002|Y", "01|N",
                         }));
}

// The employee rule is set to required before the checks. Neither the refusals nor the final save
// depend on it for a count.
TEST_F(CountSave, ChecksRefuseBeforeAnythingIsWritten)
{
    const QStringList before = counted();
    setting(QStringLiteral("FInputEmployeeRule = '必须输入'"));
    const struct {
        const char* name;
        std::function<void(StockBill&)> change;
        const char* message;
        int focus;
    } cases[] = {
        {"no lines", [](StockBill& b) { b.Lines.clear(); }, "没有盘点明细！", 100},
        {"no serial", [](StockBill& b) { b.Serial = 0; }, "单据顺序号未指定！", 0},
        {"no date", [](StockBill& b) { b.Date = QStringLiteral(" "); }, "单据日期未指定！", 4},
        {"no warehouse", [](StockBill& b) { b.StorageNo.clear(); }, "仓库未指定！", 503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StockBill b = count({line("G1", "10", "1")});
        c.change(b);
        const StockSaveResult r = saveCount(b);
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Refused);
        EXPECT_EQ(r.Message, u8(c.message));
        EXPECT_EQ(r.Focus, c.focus);
    }
    EXPECT_EQ(counted(), before);
    // the counter is not required, whatever the employee rule says
    StockBill b = count({line("G1", "10", "1")});
    b.Employee.clear();
    // An empty counter is accepted even under the required-employee rule set at the start.
    EXPECT_EQ(saveCount(b).outcome, StockSaveResult::Outcome::Saved);
}

TEST_F(CountSave, AFailureAtAnyStepLeavesNothing)
{
    const QStringList before = counted();
    const struct {
        const char* name;
        const char* sabotage;
        const char* step;
    } cases[] = {
        {"header", "CREATE TEMP TRIGGER t BEFORE INSERT ON ICPandian BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存入主盘点单表失败！"},
        {"warehouse mark", "CREATE TEMP TRIGGER t BEFORE UPDATE ON MMStorage BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新仓库信息表失败！"},
        {"second line's stock",
         "CREATE TEMP TRIGGER t BEFORE UPDATE ON ICGoods_Stock WHEN OLD.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新商品库存库失败！"},
        {"second line's warehouse",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICStorage WHEN NEW.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存储仓库库存失败！"},
        {"second line's row",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICPandianDetail WHEN NEW.FIncode = 'G3' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新库存盘点明细表失败！"},
        {"third line not in stock", "UPDATE ICGoods_Stock SET FGoodsPropertyNo = 2 WHERE FIncode = 'G2'",
         "库存商品编码不存在！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AisConnection().Execute(u8(c.sabotage))) << AisConnection().LastError().Description.toStdString();
        // G1's line is negative, so the rollback is tested with stock being reduced. G2 comes
        // last, so the look-up failure comes after two lines have already been written.
        const StockSaveResult r = saveCount(count({line("G1", "10", "-3"), line("G3", "5", "1"), line("G2", "3", "1")}));
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Failed);
        EXPECT_EQ(r.Message, u8(c.step));
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        AisConnection().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.t"));
        AisConnection().Execute(QStringLiteral("UPDATE ICGoods_Stock SET FGoodsPropertyNo = 1"));
        EXPECT_EQ(counted(), before);
    }
}

} // namespace requisition_t
