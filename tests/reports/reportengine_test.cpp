// The report window's work without widgets: loading, refresh with the totals row, requery,
// the bill pick, the drill-down table and the unload.
#include "common/moneysums.h"
#include "core/globals.h"
#include "reports/report_fixture.h"
#include "reports/reportengine.h"

#include <QRegularExpression>

namespace {

using namespace report_testing;

class ReportEngineTest : public ReportQueryTest {
protected:
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        // The base fixture's SetUp runs first; the report-run state is then reset so that work ids
        // in every test start again from 1001.
        ResetReportRun();
    }
    void TearDown() override
    {
        // Blanks every report slot. A test that stops before Unload would otherwise leave its slot
        // taken for the next test.
        ReportSlots().fill(QString());
        ReportQueryTest::TearDown();
    }
    // Pads the mode and id with spaces and puts the mode in lower case. Every load therefore goes
    // through the trimming and upper-casing that Load applies to the record, which the next test
    // checks as "BROWSER" and "339".
    static ReportParamRecord param(const QString& id)
    {
        ReportParamRecord p;
        p.Mode = QStringLiteral(" browser ");
        p.ReportId = u' ' + id + u' ';
        return p;
    }
    QString load(ReportEngine& engine, const QString& id)
    {
        ReportParamRecord p = param(id);
        // The third argument becomes the view name prefix: with "01" the view is named RP_01 plus
        // six digits. Every report id the tests load with "ALL=T" loads without error.
        return engine.Load(p, QStringLiteral("ALL=T"), QStringLiteral("01"));
    }
    QStringList shownRows(ReportEngine& engine)
    {
        // Each row comes back as its cells joined by '|'. A Null group value shows as "Null", and
        // a sum over nothing shows as an empty cell.
        return rows(engine.RowsSql());
    }
};

// Work ids are handed out in load order: a gets 1001, b gets 1002, and slot n of ReportSlots
// belongs to work id 1000 + n.
TEST_F(ReportEngineTest, LoadTakesRightSlotAndNames)
{
    ReportEngine a(conn()), b(conn());
    ReportParamRecord p = param(QStringLiteral("339"));
    p.ExtraWhere = QStringLiteral("  FGroup='销' ");
    p.Special = PickBillWord;
    p.SpecialArg = QStringLiteral("浏览结帐单记录");
    EXPECT_EQ(a.Load(p, QStringLiteral("RP339=T"), QStringLiteral("01")), QString());
    EXPECT_EQ(p.Mode, QStringLiteral("BROWSER"));
    EXPECT_EQ(p.ReportId, QStringLiteral("339"));
    EXPECT_EQ(p.ExtraWhere, QString());
    // Load moves the extra condition out of the caller's record into the engine state, trimmed,
    // and leaves the record's field empty.
    EXPECT_EQ(a.State().ExtraWhere, QStringLiteral("FGroup='销'"));
    EXPECT_EQ(a.State().SourceReportId, 339);
    EXPECT_EQ(a.State().CurrentPeriod, 202602);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^RP_01[1-9][0-9]{5}$")).match(a.State().ReportViewName).hasMatch());
    EXPECT_EQ(load(b, QStringLiteral("339")), QString());
    EXPECT_EQ(a.State().WorkReportId, 1001);
    EXPECT_EQ(b.State().WorkReportId, 1002);
    EXPECT_NE(a.State().ReportViewName, b.State().ReportViewName);
    QString error;
    ASSERT_TRUE(a.Refresh(error)) << error.toStdString();
    // Because Special is PickBillWord, the caption adds SpecialArg in full-width brackets after
    // the report name.
    EXPECT_EQ(a.Caption(), QStringLiteral("收银查询（浏览结帐单记录）"));

    ReportEngine refused(conn());
    ReportParamRecord q = param(QStringLiteral("339"));
    // A rights string naming only RP340 refuses report 339. A refused engine keeps work id 0 and
    // never takes a slot, so its Unload leaves slot 3 empty.
    EXPECT_EQ(refused.Load(q, QStringLiteral("RP340=T"), QStringLiteral("01")), QStringLiteral("您无“使用本报表”权限！"));
    EXPECT_EQ(refused.State().WorkReportId, 0);
    refused.Unload();
    EXPECT_EQ(ReportSlots()[3], QString());

    std::vector<std::unique_ptr<ReportEngine>> more;
    // These eight plus a and b make ten engines with a slot each, so an eleventh finds none.
    for (int i = 0; i < 8; ++i) {
        more.push_back(std::make_unique<ReportEngine>(conn()));
        EXPECT_EQ(load(*more.back(), QStringLiteral("339")), QString());
    }
    ReportEngine eleventh(conn());
    EXPECT_EQ(load(eleventh, QStringLiteral("339")), QStringLiteral("没有足够的资源再运行报表程序。"));
    // -1 marks "no slot free", as against 0 for a refused load.
    EXPECT_EQ(eleventh.State().WorkReportId, -1);
    // the eleventh frees nothing; closing the first frees its slot, its rows and its copy
    eleventh.Unload();
    ReportDefinitionStore store(conn());
    // Writes a definition under work id 1001, so the check below can see that Unload removes that
    // copy.
    ASSERT_TRUE(store.WriteDefinition(1001, {}));
    a.Unload();
    // Unloading a sets its slot to "N", while b's slot keeps "Y".
    EXPECT_EQ(ReportSlots()[1], QStringLiteral("N"));
    EXPECT_EQ(ReportSlots()[2], QStringLiteral("Y"));
    // The temporary view is dropped, so counting its rows gives an error row.
    EXPECT_TRUE(rows(QStringLiteral("SELECT COUNT(*) FROM temp.%1").arg(a.State().ReportViewName)).first().startsWith("ERROR"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI_WORK WHERE ID = 1001"), QStringLiteral("0"));
    // The engine that found no slot can load again, and it gets the first freed work id, 1001.
    EXPECT_EQ(load(eleventh, QStringLiteral("339")), QString());
    EXPECT_EQ(eleventh.State().WorkReportId, 1001);
}

// outputs is a ';' list of column specs, each split by '|' into field, GROUP or 求和, sort order,
// the label 合计 and an optional criterion. totals holds the expected TotalsShown, one entry per
// shown column.
struct TotalsCase {
    const char* name;
    const char* outputs;
    const char* settings;
    QStringList rows;
    QStringList totals;
};

TEST_F(ReportEngineTest, TotalsSumTheRowsShown)
{
    exec("UPDATE MMAisSet SET FCurrencyFormat = '￥0.00'");
    // Adds a line with a NULL amount and the note 无金额, so one 备注 group sums nothing but Null.
    exec("INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt, FNote) "
         "VALUES (6, 4, 202602, '销', 'XS-4', 'C03', 1, 1, NULL, '无金额')");
    // Clears the settings cache so that the reload picks up the ￥0.00 currency format just
    // written.
    ResetAisSettingsCache();
    ASSERT_TRUE(LoadAisSettings().Ok);
    // When column 0 is not summed it carries the label 合计. When it is summed it shows its sum,
    // 1+11+1 = 13, and the label cell becomes "". The criterion "> 2" hides the two groups with
    // quantity 1, so the totals drop to 11 and ￥105.25. With FORMAT-CURRENCY=F the amounts show
    // raw (10, not 10.00) but the total still shows ￥115.25.
    const TotalsCase cases[] = {
        {"column 0 not summed, money formatted", "品名|GROUP|升序;数量|求和||合计;金额|求和||合计", "",
         {"Null|1|", "苹果|11|105.25", "香蕉|1|10.00"}, {"合计", "13", "￥115.25"}},
        {"column 0 summed", "数量|求和||合计;品名|GROUP|升序", "", {"1|Null", "11|苹果", "1|香蕉"}, {"13", ""}},
        {"money unformatted", "品名|GROUP|升序;金额|求和||合计", "FORMAT-CURRENCY=F",
         {"Null|Null", "苹果|105.25", "香蕉|10"}, {"合计", "￥115.25"}},
        {"a sum of nothing but Null", "备注|GROUP|升序;金额|求和||合计", "",
         {"Null|115.25", "无金额|"}, {"合计", "￥115.25"}},
        {"a criterion hides groups", "品名|GROUP|升序;数量|求和||合计|> 2;金额|求和||合计", "",
         {"苹果|11|105.25"}, {"合计", "11", "￥105.25"}},
        {"no totalled column", "品名|GROUP|升序", "", {"Null", "苹果", "香蕉"}, {""}},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case redefines report 600 and unloads its engine, so each run reads the new
        // definition on a free slot.
        define(600, QStringLiteral("SALESDETAIL"), QString(), QString::fromUtf8(c.outputs), QString::fromUtf8(c.settings));
        ReportEngine engine(conn());
        ASSERT_EQ(load(engine, QStringLiteral("600")), QString());
        QString error;
        ASSERT_TRUE(engine.Refresh(error)) << error.toStdString();
        EXPECT_EQ(shownRows(engine), c.rows);
        // DataRowCount counts data rows only, never the totals row.
        EXPECT_EQ(engine.State().DataRowCount, c.rows.size());
        EXPECT_EQ(engine.State().TotalsShown, c.totals);
        // a second run sums the same columns
        ASSERT_TRUE(engine.Requery(error)) << error.toStdString();
        EXPECT_EQ(engine.State().TotalsShown, c.totals);
        engine.Unload();
    }
    // "a sum of nothing but Null": the 备注 column groups a Null note, its amount sum shows ""
    define(600, QStringLiteral("SALESDETAIL"), QStringLiteral("|备注|=|无金额"), QStringLiteral("备注;金额|||合计"));
    ReportEngine engine(conn());
    ASSERT_EQ(load(engine, QStringLiteral("600")), QString());
    QString error;
    ASSERT_TRUE(engine.Refresh(error));
    EXPECT_EQ(engine.State().TotalsShown, QStringList({"合计", ""}));
    EXPECT_TRUE(engine.State().HasTotalsRow);
    engine.Unload();
}

// The totals row of a money column over bills whose lines do not add up in binary, the amounts
// shown raw or formatted, the total in the general number format: what the lines add up to.
TEST_F(ReportEngineTest, MoneyTotalsShowWhatTheAmountsAddUpTo)
{
    // With no currency format, totals fall back to the general number format, matching vb::Format
    // of the expected sum.
    exec("UPDATE MMAisSet SET FCurrencyFormat = Null");
    ResetAisSettingsCache();
    ASSERT_TRUE(LoadAisSettings().Ok);
    const auto& cases = testing_support::MoneySumCases();
    // Case i gets serial 100+i and bill number M-i, each of its lines a serial from 101 upward, so
    // the criterion M-i picks exactly that case's lines.
    int line = 100;
    for (size_t i = 0; i < cases.size(); ++i)
        for (double a : cases[i].Amounts)
            exec("INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                 "VALUES (?, ?, 202602, '销', ?, 'A01', ?, 1, ?)",
                 {++line, qint32(100 + i), QStringLiteral("M-%1").arg(i), a, a});
    // Both settings must give the same total: only the amount cells change with currency
    // formatting, never the total.
    for (const char* settings : {"FORMAT-CURRENCY=F", "FORMAT-CURRENCY=T"})
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(settings) + " " + cases[i].Name);
            define(601, QStringLiteral("SALESDETAIL"), QStringLiteral("|单号|=|M-%1").arg(i), QStringLiteral("单号;金额|||合计"),
                   QString::fromUtf8(settings));
            ReportEngine engine(conn());
            ASSERT_EQ(load(engine, QStringLiteral("601")), QString());
            QString error;
            ASSERT_TRUE(engine.Refresh(error)) << error.toStdString();
            EXPECT_EQ(engine.State().TotalsShown,
                      QStringList({QStringLiteral("合计"), vb::Format(vb::Variant(cases[i].Sum), QString())}));
            engine.Unload();
        }
}

TEST_F(ReportEngineTest, EmptyResultAndRequeryAfterNewBills)
{
    // No bill XS-9 exists yet, so the first Refresh returns no rows, no totals row, and a caption
    // that is the report name alone.
    define(601, QStringLiteral("SALES"), QStringLiteral("|单号|=|XS-9"), QStringLiteral("单号;金额|||合计"));
    ReportEngine engine(conn());
    ASSERT_EQ(load(engine, QStringLiteral("601")), QString());
    QString error;
    ASSERT_TRUE(engine.Refresh(error));
    EXPECT_EQ(engine.State().DataRowCount, 0);
    EXPECT_FALSE(engine.State().HasTotalsRow);
    EXPECT_EQ(engine.Caption(), QStringLiteral("测试报表"));
    exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FIamt) VALUES (9, 202602, '销', 'XS-9', 8)");
    // Requery runs the query again and sees the bill inserted after the first Refresh.
    ASSERT_TRUE(engine.Requery(error));
    EXPECT_EQ(engine.State().DataRowCount, 1);
    EXPECT_EQ(engine.State().TotalsShown, QStringList({"合计", "￥8.00"}));
    engine.Unload();
}

TEST_F(ReportEngineTest, FailedBuildKeepsTheLastRows)
{
    define(602, QStringLiteral("SALES"), QString(), QStringLiteral("单号"));
    ReportEngine engine(conn());
    ASSERT_EQ(load(engine, QStringLiteral("602")), QString());
    QString error;
    ASSERT_TRUE(engine.Refresh(error));
    // The new definition names only an unknown field. Refresh fails and clears ReportSql, but
    // DataRowCount keeps the three rows from the previous run.
    define(602, QStringLiteral("SALES"), QString(), QStringLiteral("没有的字段"));
    EXPECT_FALSE(engine.Refresh(error));
    EXPECT_EQ(error, QStringLiteral("查询方案未指定输出字段。"));
    EXPECT_EQ(engine.State().ReportSql, QString());
    EXPECT_EQ(engine.State().DataRowCount, 3);
    engine.Unload();
}

TEST_F(ReportEngineTest, PickTextAndDrillDownOfARow)
{
    // Moves bill 4 to number "7" in period 200705. The <全部> period criterion lets it in, and the
    // ascending sort puts "7" before the "XS-" numbers, so it becomes row 0.
    exec("UPDATE ICSales SET FGroup = '调', FNum = '7', FPeriod = 200705 WHERE FSerialNum = 4");
    define(603, QStringLiteral("SALES"), QStringLiteral("|期间|=|<全部>"), QStringLiteral("期间;单字号;单号||升序"));
    ReportEngine engine(conn());
    ASSERT_EQ(load(engine, QStringLiteral("603")), QString());
    QString error;
    ASSERT_TRUE(engine.Refresh(error));
    // PickText joins period, bill word and number as key=value lines separated by CRLF.
    EXPECT_EQ(engine.PickText(0), QStringLiteral("FPeriod=200705\r\nFGroup=调\r\nFNum=7"));
    // The series HYK turns a SALES 销 bill into 会员结帐单. Rows -1 and 4 are out of range and give an
    // empty target.
    DrillTarget t = engine.DrillTargetFor(2, QStringLiteral("HYK"));
    EXPECT_EQ(t.WindowClass, QStringLiteral("FrmSales"));
    EXPECT_EQ(t.Group, QStringLiteral("销"));
    EXPECT_EQ(t.Num, QStringLiteral("XS-2"));
    EXPECT_EQ(t.Period, 202602);
    EXPECT_EQ(t.BillName, QStringLiteral("会员结帐单"));
    EXPECT_EQ(engine.DrillTargetFor(-1, QString()).WindowClass, QString());
    EXPECT_EQ(engine.DrillTargetFor(4, QString()).WindowClass, QString());
    engine.Unload();

    // A report with no period column gives an empty pick text and period 0 in the drill target.
    define(604, QStringLiteral("SALES"), QString(), QStringLiteral("单字;单号"));
    ReportEngine noPeriod(conn());
    ASSERT_EQ(load(noPeriod, QStringLiteral("604")), QString());
    ASSERT_TRUE(noPeriod.Refresh(error));
    EXPECT_EQ(noPeriod.PickText(0), QString());
    EXPECT_EQ(noPeriod.DrillTargetFor(0, QString()).Period, 0);
    noPeriod.Unload();
}

TEST(ReportDrillTable, TableCodeWordAndSeriesGiveWindowAndBillName)
{
    // The table code matches regardless of case ("jinhuodetail"), and a detail table maps like its
    // head table. A word the table doesn't know keeps the window but gives no bill name, while
    // STOCK and MMCARD give no window at all.
    const struct {
        const char* code;
        const char* word;
        const char* series;
        const char* window;
        bool serial;
        const char* billName;
    } cases[] = {
        {"CAGATHERING", "应收", "POS", "FrmGatherBill", true, "应收帐款单"},
        {"CAGATHERING", "现金", "POS", "FrmGatherBill", true, "挂帐结算单"},
        {"CAPAYMENT", "应付", "POS", "FrmGatherBill", true, "应付帐款单"},
        {"CAPAYMENT", "付", "POS", "FrmGatherBill", true, "现金付款单"},
        {"DIAOBODETAIL", "调", "POS", "FrmDiaoBo", false, "调拨单"},
        {"GLINGATHER", "收", "POS", "FrmPaymentBill", true, "其他收入单"},
        {"GLPAYOUT", "支", "POS", "FrmPaymentBill", true, "费用支出单"},
        {"ICCARDADD", "减", "POS", "FrmCardAdd", true, "减值单"},
        {"ICCARDADD", "其它", "POS", "FrmCardAdd", true, ""},
        {"ICCARDMARK", "增", "POS", "FrmCardMark", true, "增分单"},
        {"ICCARDINIT", "初", "POS", "FrmCardInit", true, "初始化单"},
        {"ICCARDSEND", "销", "POS", "FrmCardSend", true, "销售单"},
        {"ICCARDSEND", "续费", "POS", "FrmCardSend", true, "续费单"},
        {"CARDCNTADD", "充", "POS", "FrmCardCntAdd", true, "充减单"},
        {"JINHUO", "退进", "POS", "FrmJinHuo", false, "进货退货单"},
        {"jinhuodetail", "进", "POS", "FrmJinHuo", false, "进货单"},
        {"JRJC", "变", "POS", "FrmJrJc", false, "库存变动单"},
        {"LINGDETAIL", "退领", "POS", "FrmLingliao", false, "退料单"},
        {"PANDIAN", "盘", "POS", "FrmPanDian", false, "盘点单"},
        {"RUKU", "退入", "POS", "FrmRuku", false, "入库退入单"},
        {"TIAOJIA", "调", "POS", "FrmTiaoJia", false, "调价单"},
        {"SALES", "销", "POS", "FrmSales", false, "销售单"},
        {"SALES", "销", "HYK", "FrmSales", false, "会员结帐单"},
        {"SALESDETAIL", "退销", "HYK", "FrmSales", false, "会员消费退单"},
        {"SALES", "兑", "JXC", "FrmSales", false, "积分兑换单"},
        {"SALES", "外卖", "POS", "FrmSales", false, "销售单"},
        {"SALES", "退卖", "POS", "FrmSales", false, "销售退货单"},
        {"IC班次", "", "POS", "frmJB", false, ""},
        {"STOCK", "", "POS", "", false, ""},
        {"MMCARD", "", "POS", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.word + " " + c.series);
        const DrillTarget t = DrillTargetOf(QString::fromUtf8(c.code), QString::fromUtf8(c.word), QString::fromUtf8(c.series));
        EXPECT_EQ(t.WindowClass, QString::fromUtf8(c.window));
        EXPECT_EQ(t.WriteSerialNum, c.serial);
        EXPECT_EQ(t.BillName, QString::fromUtf8(c.billName));
    }
}

} // namespace
