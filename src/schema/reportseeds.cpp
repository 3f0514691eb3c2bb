// The stored reports a new account set brings: the lists and pickers other windows open by
// number, and a starter report centre. Each is a title, a table code, its conditions and its
// output columns, written as the designer writes a definition.
#include "schema/reporttables.h"

#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

namespace {

// A function-local static, so StoredReportIds and SeedStoredReports share one list built on first
// use. Each entry is an id, a title, a table code, its conditions and its outputs; conditions and
// outputs are ';'-separated rows whose fields are '|'-separated, as writeReport splits them, so
// 数量|求和||合计 reads field 数量, symbol 求和, no order and sum 合计.
const std::vector<StoredReportSeed>& seedReports()
{
    static const std::vector<StoredReportSeed> reports = {
        // the goods window's print command: its goods, services, stock query, low-stock and
        // stock pickers, goods in stock and timed services
        {300, "商品资料", "MMGOODS", "", "商品码||升序;品名;单位;大类;小类;条码;零售价;会员价;成本价"},
        {309, "服务项目", "MMSERVICES", "", "商品码||升序;品名;单位;大类;小类;零售价;会员价;提成"},
        {311, "库存查询", "STOCK", "", "商品码||升序;品名;单位;数量|||合计;成本价;金额|||合计"},
        {312, "库存下限", "MMGOODS", "", "商品码||升序;品名;单位;库存数量;最低库存"},
        {315, "商品库存", "MMGOODS", "", "商品码||升序;品名;单位;大类;小类;零售价;库存数量|||合计;库存金额|||合计"},
        {319, "计时服务项目", "MMTIMESERGOODS", "", "商品码||升序;品名;单位;钟长度;零售价;会员价"},
        // the master-data lists' print command
        {301, "供应商资料", "MMCUST", "", "供应商编号||升序;供应商;联系人;电话;手机;地址"},
        {302, "客户资料", "MMCLIENT", "", "客户编号||升序;客户;会员级别;卡号;电话;手机;生日"},
        {303, "部门信息", "MMDEPT", "", "部门编号||升序;部门"},
        {304, "仓库信息", "MMSTORAGE", "", "仓码||升序;仓库"},
        {305, "大类信息", "MMCLASS1", "", "大类编号||升序;大类"},
        {306, "小类信息", "MMCLASS2", "", "小类编号||升序;小类;大类"},
        {307, "员工信息", "MMEMPLOYEE", "", "员工编号||升序;业务员;别名;电话;工作;状态"},
        {308, "卡类型资料", "MMCARDTYPE", "", "卡类型编号||升序;卡类型;售价;初始金额;卡性质"},
        {318, "操作员", "MMEMPLOYEE", "", "员工编号||升序;业务员;工作;状态"},
        {336, "POS信息", "POS", "", "收银机||升序;名称;仓码;仓库"},
        // the points and discount standards
        {321, "小类积分标准", "MMCLASS2", "", "小类编号||升序;小类;大类;积分公式"},
        {322, "大类积分标准", "MMCLASS1", "", "大类编号||升序;大类;积分公式"},
        {323, "单品积分标准", "GOODS_MARK", "", "商品码||升序;品名;大类;小类;积分级别;积分公式"},
        {324, "品项积分折扣标准", "GOODS_MARK", "", "商品码||升序;品名;积分公式;折扣公式;最低折扣"},
        {325, "小类折扣标准", "MMCLASS2", "", "小类编号||升序;小类;大类;折扣公式;最低折扣"},
        {326, "大类折扣标准", "MMCLASS1", "", "大类编号||升序;大类;折扣公式;最低折扣"},
        {327, "单品折扣标准", "GOODS_MARK", "", "商品码||升序;品名;大类;小类;折扣级别;折扣公式;最低折扣"},
        // the sale window's pickers
        {313, "销售明细", "SALESDETAIL", "", "期间;单字;单号||降序;商品码;品名;数量;售价;金额"},
        {347, "销售单", "SALES", "", "期间;单字;单号||降序;日期;客户;金额;实收金额"},
        {348, "挂单", "SALES", "", "期间;单字;单号||降序;日期;卡号;金额"},
        // the shift hand-over window: the shift's bills whatever the period
        {328, "班次销售单", "SALES", "基本|期间|=|<全部>",
         "单字号;日期;收银机;金额|||合计;现金|||合计;储值卡|||合计;实收金额|||合计"},
        {329, "班次商品销售", "SALESDETAIL", "基本|期间|=|<全部>",
         "商品码|GROUP|升序;品名|GROUP;数量|求和||合计;金额|求和||合计"},
        // the function menu's 收银查询
        {339, "收银查询", "SALES", "",
         "单字号;日期;收银机;班次ID;金额|||合计;现金|||合计;储值卡|||合计;信用卡|||合计;实收金额|||合计"},
        // the report centre
        {400, "销售单汇总", "SALES", "", "单字号;日期;客户;业务员;金额|||合计;实收金额|||合计"},
        {401, "商品销售汇总", "SALESDETAIL", "",
         "商品码|GROUP|升序;品名|GROUP;单位|GROUP;数量|求和||合计;金额|求和||合计"},
        {402, "商品销售排行", "SALESDETAIL", "", "品名|GROUP;数量|求和||合计;金额|求和|降序|合计"},
        {403, "库存查询", "STOCK", "", "商品码||升序;品名;单位;数量|||合计;成本价;金额|||合计"},
        {404, "仓库库存查询", "STORAGE", "", "仓码||升序;商品码||升序;品名;数量|||合计;金额|||合计"},
        {405, "卡充减单", "ICCARDADD", "", "单字号;日期;卡号;客户;充值金额|||合计;赠送金额|||合计;收款金额|||合计"},
        {406, "卡积分单", "ICCARDMARK", "", "单字号;日期;卡号;客户;消费金额|||合计;积分|||合计"},
        {407, "计次充减单", "CARDCNTADD", "", "单字号;日期;卡号;客户;品名;次数|||合计;收款金额|||合计"},
        {408, "会员卡余额", "MMCARD", "", "卡号||升序;卡类型;客户;卡状态;卡余额|||合计;积分余额|||合计"},
        {410, "进货单", "JINHUO", "", "单字号;日期;供应商;仓库;金额|||合计;付款金额|||合计"},
        {411, "进货明细", "JINHUODETAIL", "", "单字号;商品码;品名;单位;单价;数量|||合计;金额|||合计"},
        {412, "入库单", "RUKU", "", "单字号;日期;部门;仓库;金额|||合计"},
        {413, "入库明细", "RUKUDETAIL", "", "单字号;商品码;品名;单位;数量|||合计;金额|||合计"},
        {414, "领料单", "LING", "", "单字号;日期;部门;仓库;金额|||合计"},
        {415, "领料明细", "LINGDETAIL", "", "单字号;商品码;品名;单位;数量|||合计;金额|||合计"},
        {416, "应收帐款", "CAGATHERING", "", "单字号;日期;客户;金额|||合计;备注"},
        {417, "应付帐款", "CAPAYMENT", "", "单字号;日期;供应商;金额|||合计;备注"},
        {409, "班次收银汇总", "IC班次", "",
         "班次ID||降序;收银机;收银员;开始时间;结束时间;应收金额|||合计;现金|||合计;储值卡|||合计;信用卡|||合计"},
    };
    return reports;
}

// Splits one row at '|' and pads it with empty strings up to count, so a bare 品名 still yields four
// fields and the callers' indexes 0 to 3 stay in range; any extra fields are kept but not read.
QStringList part(const QString& text, int count)
{
    QStringList items = text.split(u'|');
    while (items.size() < count)
        items << QString();
    return items;
}

// Writes one report as OUTINI rows under its Id: a 方案 row with the title, a 表 row with the table
// code, a 设置 row, then one 条件 row per condition and one 输出 row per output. It stops at the first
// failed insert and returns that insert's description, or empty when all succeed.
QString writeReport(db::Connection& conn, const StoredReportSeed& report)
{
    const vb::Variant id(report.Id);
    auto add = [&](const QString& sql, const db::Params& params) {
        return conn.Execute(sql, params) ? QString() : conn.LastError().Description;
    };
    QString error = add(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (?, '方案', ?, 0)"),
                        {id, vb::Variant(QString::fromUtf8(report.Title))});
    if (error.isEmpty())
        error = add(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, '表', ?)"),
                    {id, vb::Variant(QString::fromUtf8(report.Code))});
    if (error.isEmpty())
        error = add(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, '设置', 'FORMAT-CURRENCY=T')"), {id});
    const QString conditions = QString::fromUtf8(report.Conditions);
    // Split only when non-empty, because splitting an empty string yields one empty row, which
    // would write a blank condition.
    const QStringList conditionRows = conditions.isEmpty() ? QStringList() : conditions.split(u';');
    int serial = 0;
    for (const QString& row : conditionRows) {
        if (!error.isEmpty())
            break;
        const QStringList c = part(row, 4);
        ++serial;
        // Fields map as order, field, symbol and example, so 基本|期间|=|<全部> gives Order_No 基本,
        // HZField_Name 期间, Symbol = and Example <全部>. Logic is AND on every condition but the
        // last: with two conditions, serial 1 gets AND and serial 2 gets empty.
        error = add(QStringLiteral("INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) "
                                   "VALUES (?, '条件', ?, ?, ?, ?, ?, ?)"),
                    {id, vb::Variant(c[0]), vb::Variant(c[1]), vb::Variant(c[2]), vb::Variant(c[3]),
                     vb::Variant(serial < conditionRows.size() ? QStringLiteral("AND") : QString()), vb::Variant(serial)});
    }
    serial = 0;
    // Outputs are split even when empty, so an empty outputs text still writes one blank output
    // row.
    for (const QString& row : QString::fromUtf8(report.Outputs).split(u';')) {
        if (!error.isEmpty())
            break;
        const QStringList o = part(row, 4);
        ++serial;
        // The first field fills both Example and HZField_Name, the second is the symbol, the third
        // the order and the fourth the sum, so 商品码||升序 writes Order_No 升序 with an empty symbol and
        // an empty sum.
        error = add(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Logic, Order_No, Sum, FWidth, "
                                   "FGroupRule, FSerialNum) VALUES (?, '输出', ?, ?, ?, 'Yes', ?, ?, 0, '', ?)"),
                    {id, vb::Variant(o[0]), vb::Variant(o[0]), vb::Variant(o[1]), vb::Variant(o[2]), vb::Variant(o[3]),
                     vb::Variant(serial)});
    }
    return error;
}

} // namespace

// The ids in the order of the seed list; the titles and codes are not looked at.
QList<int> StoredReportIds()
{
    QList<int> ids;
    for (const StoredReportSeed& report : seedReports())
        ids << report.Id;
    return ids;
}

QString SeedStoredReports(db::Connection& conn)
{
    return SeedReports(conn, seedReports());
}

// Skips a report whose table code resolves to no existing table or view, and one whose Id already
// has any OUTINI row. Running it again therefore writes only what is missing and leaves an
// existing report untouched; it stops at the first error.
QString SeedReports(db::Connection& conn, const std::vector<StoredReportSeed>& reports)
{
    for (const StoredReportSeed& report : reports) {
        if (!SourceExists(conn, ReportSourceOf(QString::fromUtf8(report.Code)).Source))
            continue;
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT 1 FROM OUTINI WHERE ID = ?"), conn, {vb::Variant(report.Id)}))
            return rs.LastError().Description;
        if (!rs.Eof())
            continue;
        const QString error = writeReport(conn, report);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString ReplaceUntouchedReports(db::Connection& conn, const std::vector<StoredReportSeed>& formerSeeds)
{
    // Each former seed is written under a scratch number and compared row for row with the
    // stored report: only a report still exactly as the program wrote it is dropped, so that
    // the seeding after this writes the current one. An operator's redesign stays.
    const QString columns = QStringLiteral(
        "Node, Example, FWidth, HZField_Name, Symbol, Logic, Order_No, Sum, FGroupRule, FSerialNum");
    // The ID column is left out so that rows of the stored and the scratch report can match. The
    // query counts the rows of the first id that the second lacks, and it is run both ways.
    const QString differing = QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM OUTINI WHERE ID = ? EXCEPT "
                                             "SELECT %1 FROM OUTINI WHERE ID = ?)")
                                  .arg(columns);
    auto count = [&](const QString& sql, int a, int b, QString& error) {
        db::Recordset rs;
        if (!rs.Open(sql, conn, {vb::Variant(a), vb::Variant(b)})) {
            error = rs.LastError().Description;
            return -1;
        }
        return rs.Eof() ? 0 : vb::CLng(rs.Fields(0).Value());
    };
    // Taken by value so the Id can be negated; a former seed 311 is written as -311.
    for (StoredReportSeed former : formerSeeds) {
        const int id = former.Id;
        former.Id = -id;
        QString error = writeReport(conn, former);
        if (error.isEmpty()) {
            const int extra = count(differing, id, -id, error);
            const int missing = error.isEmpty() ? count(differing, -id, id, error) : -1;
            // Both counts at zero means the two sets of rows match, and only then is the stored
            // report deleted. A stored id with no rows gives a missing count above zero, so it is
            // left alone.
            if (error.isEmpty() && extra == 0 && missing == 0
                && !conn.Execute(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {vb::Variant(id)}))
                error = conn.LastError().Description;
        }
        // The scratch rows are removed whether or not the stored report matched, unless an error
        // came first.
        if (error.isEmpty() && !conn.Execute(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {vb::Variant(-id)}))
            error = conn.LastError().Description;
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

SchemaSteps ReportCorrectionsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Payout is dropped and created again from CashBillViewSql.
    steps.push_back(SqlStep(QStringLiteral("DROP VIEW Payout")));
    steps.push_back(SqlStep(CashBillViewSql(QStringLiteral("Payout"))));
    steps.push_back(CodeStep(QStringLiteral("固定报表更正"), [](db::Connection& conn) {
        // Earlier programs stored the goods window's reports under the wrong numbers and the
        // shift report over the sale bills.
        static const std::vector<StoredReportSeed> former = {
            {311, "计时服务项目", "MMTIMESERGOODS", "", "商品码||升序;品名;单位;钟长度;零售价;会员价"},
            {312, "商品库存", "STOCK", "", "商品码||升序;品名;单位;数量|||合计;成本价;金额|||合计"},
            {315, "库存下限", "MMGOODS", "", "商品码||升序;品名;单位;库存数量;最低库存"},
            {319, "仓库库存", "STORAGE", "", "仓码||升序;商品码||升序;品名;单位;数量|||合计;金额|||合计"},
            {409, "班次收银汇总", "SALES", "", "班次ID|GROUP|升序;金额|求和||合计;实收金额|求和||合计"},
        };
        // Old reports are removed before seeding, so SeedStoredReports finds their ids free and
        // writes the current definitions, while it skips any id that still holds rows.
        const QString error = ReplaceUntouchedReports(conn, former);
        return error.isEmpty() ? SeedStoredReports(conn) : error;
    }));
    return steps;
}
