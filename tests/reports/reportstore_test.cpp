// The field catalogue and stored reports of a new account set, their upgrade, and the one store
// of report definitions with its private working copies.
#include "expr/castsqlexp.h"
#include "reports/reportstore.h"
#include "schema/accountset_fixture.h"
#include "schema/reporttables.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace reports;
using testing_support::AccountSetTest;

class ReportCatalogueTest : public AccountSetTest {};

// Every catalogue row selects from its code's source: the column, or the catalogue expression
// as the report query translates it; the period column of STOCK and STORAGE from their period
// views.
TEST_F(ReportCatalogueTest, EveryRowSelectsFromItsSource)
{
    const QStringList codes = FieldCatalogueCodes();
    ASSERT_FALSE(codes.isEmpty());
    int checked = 0;
    for (const QString& code : codes) {
        const ReportTableSource source = ReportSourceOf(code);
        ASSERT_TRUE(SourceExists(conn(), source.Source)) << code.toStdString();
        QSet<QString> names;
        for (const FieldCatalogueRow& row : FieldCatalogueRows(code)) {
            EXPECT_FALSE(names.contains(row.HZ_XX)) << code.toStdString() << " " << row.HZ_XX.toStdString();
            names.insert(row.HZ_XX);
            EXPECT_TRUE(IsPlainFieldName(row.FieldName)) << row.FieldName.toStdString();
            QString item = QStringLiteral("[%1]").arg(row.FieldName);
            if (!row.Expression.isEmpty()) {
                CastSqlExp translator;
                QString text = row.Expression;
                translator.GetExp(text);
                ASSERT_EQ(translator.ErrorStr, QString()) << row.Expression.toStdString();
                ASSERT_EQ(text.trimmed(), QString()) << row.Expression.toStdString();
                item = translator.NewStr;
            }
            const QString from = !source.PeriodSource.isEmpty() && row.FieldName == QStringLiteral("FPeriod")
                                     ? source.PeriodSource
                                     : source.Source;
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(item, from);
            EXPECT_TRUE(conn().Execute(sql)) << sql.toStdString() << "\n"
                                             << conn().LastError().Description.toStdString();
            ++checked;
        }
        // the seeded rows are these, in this order
        EXPECT_EQ(value("SELECT COUNT(*) FROM MMFieldInfo WHERE Table_Name = ?", {vb::Variant(code)}),
                  QString::number(names.size()));
    }
    EXPECT_GT(checked, 100);
    // the bill codes carry period, word and number, the sale codes their shift
    for (const char* code : {"SALES", "SALESDETAIL", "ICCARDADD", "ICCARDMARK", "ICCARDSEND", "ICCARDINIT", "CARDCNTADD",
                             "JINHUO", "JINHUODETAIL", "RUKU", "RUKUDETAIL", "LING", "LINGDETAIL", "TIAOJIA",
                             "TIAOJIADETAIL", "CAGATHERING", "CAPAYMENT", "GLINGATHER", "GLPAYOUT", "JRJC", "JRJCDETAIL",
                             "DIAOBO", "DIAOBODETAIL", "PANDIAN", "PANDIANDETAIL"})
        EXPECT_EQ(rows("SELECT HZ_XX FROM MMFieldInfo WHERE Table_Name = ? AND Field_Name IN ('FPeriod', 'FGroup', 'FNum') "
                       "ORDER BY FSerial",
                       {vb::Variant(QString::fromUtf8(code))}),
                  QStringList({"期间", "单字", "单号"}))
            << code;
    EXPECT_EQ(rows("SELECT Table_Name FROM MMFieldInfo WHERE Field_Name = '班次ID' ORDER BY Table_Name"),
              QStringList({"CAGATHERING", "CAPAYMENT", "FILMSALES", "IC班次", "SALES", "SALESDETAIL"}));
    // every code of the designer's list whose source exists has its catalogue, but the ticket
    // sales and the codes it does not offer
    QStringList missing;
    for (const ReportTableSource& source : ReportTableSources())
        if (!codes.contains(source.Code) && SourceExists(conn(), source.Source))
            missing << source.Code;
    EXPECT_EQ(missing, QStringList({"FILMSALES"}));
    // a field name is unique within its code only
    EXPECT_FALSE(conn().Execute(QStringLiteral("INSERT INTO MMFieldInfo (Table_Name, HZ_XX) VALUES ('SALES', '期间')")));
    EXPECT_TRUE(conn().Execute(QStringLiteral("INSERT INTO MMFieldInfo (Table_Name, HZ_XX) VALUES ('XX', '期间')")));
}

// The stored reports: each has 方案, 表 and 输出 rows on a code of the catalogue and names only
// offered fields; the pickers show period, word and number; no working copy sits in OUTINI.
TEST_F(ReportCatalogueTest, StoredReportsStandOnTheCatalogue)
{
    const QList<int> ids = StoredReportIds();
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM OUTINI WHERE ID = ? AND Node IN ('方案', '表')", {vb::Variant(id)}),
                  QStringList({"2"}));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM OUTINI o WHERE ID = ? AND Node IN ('输出', '条件') AND NOT EXISTS "
                       "(SELECT 1 FROM MMFieldInfo f, OUTINI t WHERE t.ID = o.ID AND t.Node = '表' "
                       "AND f.Table_Name = t.Example AND f.HZ_XX = o.HZField_Name)",
                       {vb::Variant(id)}),
                  QStringList({"0"}));
        EXPECT_NE(value("SELECT COUNT(*) FROM OUTINI WHERE ID = ? AND Node = '输出'", {vb::Variant(id)}), QStringLiteral("0"));
    }
    for (int id : {313, 347, 348})
        EXPECT_EQ(rows("SELECT f.Field_Name FROM OUTINI o, OUTINI t, MMFieldInfo f WHERE o.ID = ? AND o.Node = '输出' "
                       "AND t.ID = o.ID AND t.Node = '表' AND f.Table_Name = t.Example AND f.HZ_XX = o.HZField_Name "
                       "AND f.Field_Name IN ('FPeriod', 'FGroup', 'FNum') ORDER BY o.FSerialNum",
                       {vb::Variant(id)}),
                  QStringList({"FPeriod", "FGroup", "FNum"}))
            << id;
    for (int id : {328, 329})
        EXPECT_EQ(rows("SELECT Order_No, HZField_Name, Symbol, Example FROM OUTINI WHERE ID = ? AND Node = '条件'",
                       {vb::Variant(id)}),
                  QStringList({"基本|期间|=|<全部>"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID BETWEEN 1001 AND 1010"), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID IN (331, 332, 333)"), QStringLiteral("0"));
}

// The catalogue reader offers only the fields in use, outside the client feature, with a name
// that can stand in SQL as an identifier, and finds a code in any letter case.
TEST_F(ReportCatalogueTest, CatalogueOffersOnlyUsableFields)
{
    exec("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, NoGN_CLIENT, FSerial) VALUES "
         "('T1', '甲', 'FA', 202, 0, 0, 3), ('T1', '乙', 'FB', 202, -1, 0, 1), ('T1', '丙', 'FC', 202, 0, -1, 2), "
         "('T1', '丁', 'FD]) OR 1=1 --', 202, 0, 0, 4), ('T1', '戊', '商品_2', 3, 0, 0, 0)");
    ReportDefinitionStore store(conn());
    std::vector<CatalogueField> fields;
    ASSERT_TRUE(store.ReadCatalogue(QStringLiteral("t1"), fields));
    QStringList names;
    for (const CatalogueField& f : fields)
        names << f.HZ_XX + u'=' + f.Field_Name;
    EXPECT_EQ(names, QStringList({"戊=商品_2", "甲=FA"}));

    const struct { const char* name; bool plain; } cases[] = {
        {"FIamt", true}, {"班次ID", true}, {"_x1", true}, {"", false}, {"1abc", false},
        {"F Name", false}, {"a]b", false}, {"a'b", false}, {"a;b", false}, {"a-b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainFieldName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

class ReportStoreTest : public AccountSetTest {
protected:
    static OutiniRow row(const char* node, const char* example, qint32 serial = 0)
    {
        OutiniRow r;
        r.Node = QString::fromUtf8(node);
        r.Example = QString::fromUtf8(example);
        r.FSerialNum = serial;
        return r;
    }
    static QStringList examples(const std::vector<OutiniRow>& rows)
    {
        QStringList out;
        for (const OutiniRow& r : rows)
            out << r.Node + u':' + r.Example;
        return out;
    }
};

TEST_F(ReportStoreTest, ReadsNodesInSerialOrderAndConditionSetsApart)
{
    ReportDefinitionStore store(conn());
    const std::vector<OutiniRow> rowsIn = {row("方案", "T"), row("表", "SALES"), row("输出", "c", 3),
                                           row("输出", "a", 1), row("输出", "b", 2), row("条件", "g2", 2),
                                           row("条件", "g1", 1), row("条件", "b1", 1), row("条件", "x", 1)};
    std::vector<OutiniRow> in = rowsIn;
    in[7].Order_No = QStringLiteral("基本");
    in[8].Order_No = QStringLiteral("其它");
    for (qint32 id : {150, 1003}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(store.WriteDefinition(id, in)) << store.LastError().toStdString();
        std::vector<OutiniRow> out;
        ASSERT_TRUE(store.ReadNode(id, QStringLiteral("输出"), out));
        EXPECT_EQ(examples(out), QStringList({"输出:a", "输出:b", "输出:c"}));
        ASSERT_TRUE(store.ReadConditions(id, ConditionSet::General, out));
        EXPECT_EQ(examples(out), QStringList({"条件:g1", "条件:g2"}));
        ASSERT_TRUE(store.ReadConditions(id, ConditionSet::Basic, out));
        EXPECT_EQ(examples(out), QStringList({"条件:b1"}));
        OutiniRow first;
        EXPECT_TRUE(store.ReadFirst(id, QStringLiteral("表"), first));
        EXPECT_EQ(first.Example, QStringLiteral("SALES"));
        EXPECT_FALSE(store.ReadFirst(id, QStringLiteral("设置"), first));
        ASSERT_TRUE(store.ReadDefinition(id, out));
        EXPECT_EQ(out.size(), in.size());
    }
    // the working copy stays out of the shared table
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 150"), QStringLiteral("9"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 1003"), QStringLiteral("0"));
    ASSERT_TRUE(store.DeleteDefinition(150));
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 150"), QStringLiteral("0"));
}

// Two workstations each hold working copy 1001: each reads its own, and closing one leaves the
// other's rows.
TEST_F(ReportStoreTest, WorkingCopiesArePrivateToTheirConnection)
{
    db::Connection a, b;
    ASSERT_TRUE(a.Open(aisFile));
    ASSERT_TRUE(b.Open(aisFile));
    ReportDefinitionStore storeA(a), storeB(b);
    ASSERT_TRUE(storeA.WriteDefinition(1001, {row("方案", "A 的副本"), row("表", "SALES")}));
    ASSERT_TRUE(storeB.WriteDefinition(1001, {row("方案", "B 的副本")}));
    std::vector<OutiniRow> out;
    ASSERT_TRUE(storeA.ReadDefinition(1001, out));
    EXPECT_EQ(examples(out), QStringList({"方案:A 的副本", "表:SALES"}));
    ASSERT_TRUE(storeB.ReadDefinition(1001, out));
    EXPECT_EQ(examples(out), QStringList({"方案:B 的副本"}));
    ASSERT_TRUE(storeB.DeleteDefinition(1001));
    ASSERT_TRUE(storeA.ReadDefinition(1001, out));
    EXPECT_EQ(out.size(), 2u);
    ASSERT_TRUE(storeB.WriteDefinition(1001, {row("方案", "B 再写")}));
    a.Close();
    ASSERT_TRUE(storeB.ReadDefinition(1001, out));
    EXPECT_EQ(examples(out), QStringList({"方案:B 再写"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID = 1001"), QStringLiteral("0"));
}

// A write that fails at its fifth row leaves the old definition whole, in OUTINI and in the
// working copy alike.
TEST_F(ReportStoreTest, FailedWriteKeepsTheOldDefinition)
{
    ReportDefinitionStore store(conn());
    for (qint32 id : {405, 1002}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(store.WriteDefinition(id, {row("方案", "旧"), row("输出", "a", 1)}));
        std::vector<OutiniRow> in;
        for (int i = 1; i <= 6; ++i)
            in.push_back(row("输出", "new", i));
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse_fifth BEFORE INSERT ON %1 WHEN NEW.FSerialNum = 5 "
                            "BEGIN SELECT RAISE(ABORT, '第五行失败'); END")
                 .arg(ReportDefinitionStore::TableOf(id)));
        EXPECT_FALSE(store.WriteDefinition(id, in));
        EXPECT_TRUE(store.LastError().contains(QStringLiteral("第五行失败"))) << store.LastError().toStdString();
        exec("DROP TRIGGER refuse_fifth");
        std::vector<OutiniRow> out;
        ASSERT_TRUE(store.ReadDefinition(id, out));
        EXPECT_EQ(examples(out), QStringList({"方案:旧", "输出:a"}));
    }
}

TEST(ReportSlots, TenSlotsTakenInOrderAndFreed)
{
    ReportSlots().fill(QString());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GetReportSlot(), 1001 + i);
    EXPECT_EQ(GetReportSlot(), -1);
    FreeReportSlot(1004);
    FreeReportSlot(999);
    EXPECT_EQ(ReportSlots()[4], QStringLiteral("N"));
    EXPECT_EQ(GetReportSlot(), 1004);
    EXPECT_EQ(GetReportSlot(), -1);
    ReportSlots().fill(QString());
}

// An account set of the previous version gets the catalogue and the reports it lacks; the
// operator's own reports stay as they are, and a second open changes nothing.
class ReportUpgradeTest : public AccountSetTest {};

TEST_F(ReportUpgradeTest, UpgradeOnlyAdds)
{
    int reportArea = 0;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Name == QStringLiteral("报表"))
            reportArea = area.Version;
    ASSERT_GT(reportArea, 1);
    const QString old = path(QStringLiteral("old.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, reportArea - 1), QString());
    db::Connection c;
    ASSERT_TRUE(c.Open(old));
    for (const char* sql : {"INSERT INTO OUTINI (ID, Node, Example) VALUES (301, '方案', '我的供应商表')",
                            "INSERT INTO OUTINI (ID, Node, Example) VALUES (301, '表', 'MMCUST')",
                            "INSERT INTO OUTINI (ID, Node, Example) VALUES (150, '方案', '自定义')"})
        ASSERT_TRUE(c.Execute(QString::fromUtf8(sql)));
    EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM MMFieldInfo")));
    ASSERT_EQ(UpgradeAccountSet(c), QString());
    EXPECT_EQ(AccountSetVersion(c), AccountSetStructureVersion);
    c.Close();
    closeOwn();
    aisFile = old;
    EXPECT_EQ(rows("SELECT Node, Example FROM OUTINI WHERE ID IN (150, 301) ORDER BY ID, Node"),
              QStringList({"方案|自定义", "方案|我的供应商表", "表|MMCUST"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMFieldInfo WHERE Table_Name = 'SALES'"),
              QString::number(FieldCatalogueRows(QStringLiteral("SALES")).size()));
    EXPECT_EQ(value("SELECT Example FROM OUTINI WHERE ID = 400 AND Node = '方案'"), QStringLiteral("销售单汇总"));
    const QStringList before = rows("SELECT * FROM OUTINI ORDER BY ID, Node, FSerialNum");
    const QStringList catalogue = rows("SELECT * FROM MMFieldInfo ORDER BY Table_Name, FSerial");
    // the seeding steps run again (as a later area that brings a source runs them) add nothing
    EXPECT_EQ(SeedFieldCatalogue(conn()), QString());
    EXPECT_EQ(SeedStoredReports(conn()), QString());
    EXPECT_EQ(UpgradeAccountSet(conn()), QString());
    EXPECT_EQ(rows("SELECT * FROM OUTINI ORDER BY ID, Node, FSerialNum"), before);
    EXPECT_EQ(rows("SELECT * FROM MMFieldInfo ORDER BY Table_Name, FSerial"), catalogue);
}

// The sources that came after the report area: an account set of the version before gets the
// cash and card-initialisation views, and the catalogue and reports of the shift, card-sale,
// price-change, borrow/lend, transfer and count codes; its own rows stay.
TEST_F(ReportUpgradeTest, LaterSourcesGetTheirCatalogueAndReports)
{
    int sourcesArea = 0;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Name == QStringLiteral("报表来源"))
            sourcesArea = area.Version;
    ASSERT_GT(sourcesArea, 1);
    const QString old = path(QStringLiteral("old.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, sourcesArea - 1), QString());
    db::Connection c;
    ASSERT_TRUE(c.Open(old));
    for (const char* sql : {"INSERT INTO MMClient (FNO, FName) VALUES ('C1', '张三')",
                            "INSERT INTO MMDept (FNo, FName) VALUES ('01', '前台')",
                            "INSERT INTO GLIngather (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FDeptNo, FAmount) "
                            "VALUES (1, 202601, '收', '0001', 'C1', '01', 12.5)",
                            "INSERT INTO GLPayout (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FDeptNo, FAmount) "
                            "VALUES (1, 202601, '支', '0001', 'GONE', '01', 3)",
                            "INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name) VALUES ('TIAOJIA', '我的列', 'FNote')"})
        ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << sql;
    EXPECT_FALSE(c.Execute(QStringLiteral("SELECT * FROM InGather")));
    ASSERT_EQ(UpgradeAccountSet(c), QString());
    c.Close();
    closeOwn();
    aisFile = old;
    EXPECT_EQ(rows("SELECT FGroup, FClientName, FDeptName, FAmount FROM InGather"), QStringList({"收|张三|前台|12.5"}));
    EXPECT_EQ(rows("SELECT FGroup, FClientName, FDeptName FROM Payout"), QStringList({"支|Null|前台"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM CardInit"), QStringLiteral("0"));
    // a sale line carries its bill's client
    exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FClientNo) VALUES (1, 202601, '销', 'X1', 'C1')");
    exec("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode) VALUES (1, 202601, '销', 'X1', 'A')");
    EXPECT_EQ(rows("SELECT FNum, FClientNo FROM SalesDetail"), QStringList({"X1|C1"}));
    for (const char* code : {"IC班次", "ICCARDSEND", "ICCARDINIT", "GLINGATHER", "GLPAYOUT", "TIAOJIADETAIL", "JRJC",
                             "JRJCDETAIL", "DIAOBO", "DIAOBODETAIL", "PANDIAN", "PANDIANDETAIL"})
        EXPECT_EQ(value("SELECT COUNT(*) FROM MMFieldInfo WHERE Table_Name = ?", {vb::Variant(QString::fromUtf8(code))}),
                  QString::number(FieldCatalogueRows(QString::fromUtf8(code)).size()))
            << code;
    // a code that had rows keeps them as they were
    EXPECT_EQ(rows("SELECT HZ_XX FROM MMFieldInfo WHERE Table_Name = 'TIAOJIA'"), QStringList({"我的列"}));
    // the report centre's shift report, keyed by the shift
    EXPECT_EQ(rows("SELECT Node, Example FROM OUTINI WHERE ID = 409 AND Node IN ('方案', '表') ORDER BY Node"),
              QStringList({"方案|班次收银汇总", "表|IC班次"}));
    EXPECT_EQ(value("SELECT HZField_Name FROM OUTINI WHERE ID = 409 AND Node = '输出' AND FSerialNum = 1"),
              QStringLiteral("班次ID"));
    const QStringList before = rows("SELECT * FROM OUTINI ORDER BY ID, Node, FSerialNum");
    EXPECT_EQ(UpgradeAccountSet(conn()), QString());
    EXPECT_EQ(rows("SELECT * FROM OUTINI ORDER BY ID, Node, FSerialNum"), before);
}

// Reports that an earlier program stored under the wrong numbers (the goods window's) or over
// the wrong source (the shift report) are written again when nobody has changed them since; a
// report the operator redesigned keeps the redesign. The expense bills name their supplier.
TEST_F(ReportUpgradeTest, ReportsStoredWronglyByEarlierProgramsAreWrittenAgainUnlessChanged)
{
    int correctionsArea = 0;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Steps == &ReportCorrectionsSteps)
            correctionsArea = area.Version;
    ASSERT_GT(correctionsArea, 1);
    const QString old = path(QStringLiteral("old.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, correctionsArea - 1),
              QString());
    db::Connection c;
    ASSERT_TRUE(c.Open(old));
    // the reports as the earlier program stored them
    ASSERT_TRUE(c.Execute(QStringLiteral("DELETE FROM OUTINI WHERE ID IN (311, 312, 319, 409)")));
    ASSERT_EQ(SeedReports(c, {{311, "计时服务项目", "MMTIMESERGOODS", "", "商品码||升序;品名;单位;钟长度;零售价;会员价"},
                              {312, "商品库存", "STOCK", "", "商品码||升序;品名;单位;数量|||合计;成本价;金额|||合计"},
                              {319, "仓库库存", "STORAGE", "", "仓码||升序;商品码||升序;品名;单位;数量|||合计;金额|||合计"},
                              {409, "班次收银汇总", "SALES", "", "班次ID|GROUP|升序;金额|求和||合计;实收金额|求和||合计"}}),
              QString());
    // the operator renamed a column of 319 and changed the sort of 312
    ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE OUTINI SET HZField_Name = '库位' WHERE ID = 319 AND Node = '输出' AND FSerialNum = 1")));
    ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE OUTINI SET Order_No = '降序' WHERE ID = 312 AND Node = '输出' AND FSerialNum = 1")));
    // the expense bills' view as the earlier program made it: the supplier looked up among
    // the clients, where a client may have the same number
    for (const char* sql :
         {"DROP VIEW Payout",
          "CREATE VIEW Payout AS SELECT b.*, c.FName AS FClientName, d.FName AS FDeptName "
          "FROM (GLPayout b LEFT JOIN MMClient c ON b.FClientNo = c.FNO) LEFT JOIN MMDept d ON b.FDeptNo = d.FNo",
          "INSERT INTO MMClient (FNO, FName) VALUES ('S1', '张三')",
          "INSERT INTO MMCust (FNo, FName) VALUES ('S1', '供货商甲')",
          "INSERT INTO GLPayout (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES (1, 202601, '支', '1', 'S1', 3)"})
        ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << sql;
    ASSERT_EQ(UpgradeAccountSet(c), QString());
    c.Close();
    closeOwn();
    aisFile = old;
    EXPECT_EQ(rows("SELECT ID, Example FROM OUTINI WHERE ID IN (311, 312, 319, 409) AND Node IN ('方案', '表') "
                   "ORDER BY ID, Node"),
              QStringList({"311|库存查询", "311|STOCK", "312|商品库存", "312|STOCK", "319|仓库库存", "319|STORAGE",
                           "409|班次收银汇总", "409|IC班次"}));
    EXPECT_EQ(value("SELECT HZField_Name FROM OUTINI WHERE ID = 319 AND Node = '输出' AND FSerialNum = 1"),
              QStringLiteral("库位"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI WHERE ID < 0"), QStringLiteral("0"));
    EXPECT_EQ(rows("SELECT FNum, FClientName FROM Payout"), QStringList({"1|供货商甲"}));
}

} // namespace
