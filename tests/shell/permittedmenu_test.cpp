// The permitted menu: which catalogue entries and groups an operator's rights give, in
// which order, and the report-base lookup.
#include "shell/permittedmenu.h"

#include "common/testing.h"
#include "core/globals.h"

#include <QStringList>

namespace {

class PermittedMenuTest : public ::testing::Test {
protected:
    // Resets run both before and after each test, because build() writes OperatorRights and one
    // test edits FuncCatalog[47].
    void SetUp() override
    {
        ResetGlobals();
        ResetPermittedMenu();
        BuildFunctionCatalog();
    }
    void TearDown() override
    {
        ResetGlobals();
        ResetPermittedMenu();
        BuildFunctionCatalog();
    }

    // "group:base" per permitted group and the captions of the permitted entries.
    struct Built {
        int count = 0;
        QStringList groups;
        QStringList captions;
    };
    // Sets the rights, fills fresh vectors with BuildPermittedMenu and renders them. The returned
    // count must equal the number of groups, and PermittedFuncCount the number of entries.
    static Built build(const QString& rights)
    {
        G().OperatorRights = rights;
        std::vector<FuncGroup> groups;
        std::vector<FuncEntry> funcs;
        Built b;
        b.count = BuildPermittedMenu(groups, funcs);
        for (const FuncGroup& g : groups)
            b.groups << g.GroupName + QLatin1Char(':') + QString::number(g.ReportBase);
        for (const FuncEntry& f : funcs)
            b.captions << f.Caption;
        EXPECT_EQ(PermittedFuncCount, qint32(funcs.size()));
        return b;
    }
};

TEST_F(PermittedMenuTest, RightsGiveGroupsAndEntriesInCatalogueOrder)
{
    struct Case {
        const char* rights;
        QStringList groups;
        QStringList captions;
    };
    const QString sep = QStringLiteral(",");
    // XJFK grants both 付款单 entries and so both their groups, and one of an entry's comma-separated
    // codes is enough, as SP-SET shows. Keys match in any letter case, but only an upper-case T
    // value grants. RP400 is refused by its F, while 399 and 427 lie outside 400-426.
    const Case cases[] = {
        {"RP410=T", {"报表中心:400"}, {"报表"}},
        {"RP339=T", {"销货管理:120"}, {"收银查询"}},
        {"XJFK=T", {"进货管理:110", "财务管理:130"}, {"付款单", "付款单"}},
        {"KCCX=T,XSD=T,XL=T", {"基础资料:-1", "销货管理:120", "仓库管理:180"},
         {"小类设置", "销售开单", "库存查询"}},
        {"RK=T", {"仓库管理:180"}, {"商品入库"}},
        {"SP-SET=T", {"基础资料:-1"}, {"商　　品"}},
        {"售票单=T,QMJZ=T", {"售票管理:150", "期末处理:-1"}, {"售票单", "期末结帐"}},
        {"xtsz=T", {"系统维护:-1"}, {"系统设置"}},   // codes compare without regard to case
        {"XTSZ=F,KCCX=t", {}, {}},                   // only "T" grants
        {"RP400=F,RP427=T,RP399=T", {}, {}},         // outside the range of 报表
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        const Built b = build(QString::fromUtf8(c.rights));
        EXPECT_EQ(b.groups, c.groups);
        EXPECT_EQ(b.captions, c.captions);
        EXPECT_EQ(b.count, c.groups.size());
    }
}

TEST_F(PermittedMenuTest, AllRightsGiveEveryEntryAndTenGroups)
{
    const Built b = build(QStringLiteral("ALL=T"));
    // ALL grants all 55 filled entries, and the ten groups follow first-entry order.
    EXPECT_EQ(b.captions.size(), 55);
    EXPECT_EQ(b.groups, (QStringList{"基础资料:-1", "销货管理:120", "售票管理:150", "进货管理:110",
                                     "仓库管理:180", "会员管理:160", "财务管理:130", "报表中心:400",
                                     "期末处理:-1", "系统维护:-1"}));
    // 操作员密码 has empty right codes, so no list of specific codes grants it, not even one holding
    // every other system code.
    EXPECT_EQ(b.captions.last(), QStringLiteral("操作员密码"));   // empty right codes: ALL only
    EXPECT_FALSE(build(QStringLiteral("QXSZ=T,HF=T,BF=T,ZTSX=T,XTSZ=T")).captions.contains(
        QStringLiteral("操作员密码")));
}

TEST_F(PermittedMenuTest, RangeKeyIsFoundInAnyLetterCase)
{
    // Edits slot 47 directly, and the TearDown rebuild restores it. The range key matches in any
    // case, and a single number is both first and last, so 405 grants and 406 does not.
    FuncCatalog[47].RightCodes = QStringLiteral("rp=400-426");
    EXPECT_EQ(build(QStringLiteral("RP426=T")).captions, QStringList{"报表"});
    FuncCatalog[47].RightCodes = QStringLiteral("RP=405");   // one number: first and last
    EXPECT_EQ(build(QStringLiteral("RP405=T")).captions, QStringList{"报表"});
    EXPECT_TRUE(build(QStringLiteral("RP406=T")).captions.isEmpty());
}

TEST_F(PermittedMenuTest, ReportBaseOfAGroup)
{
    // Looks only in the group table, by exact name. A missing name such as 期末处理 gives -1, the same
    // value as a group without reports, and 营业管理 has base 120 although no entry uses it.
    EXPECT_EQ(FindGroupReportBase(QStringLiteral("报表中心")), 400);
    EXPECT_EQ(FindGroupReportBase(QStringLiteral("营业管理")), 120);
    EXPECT_EQ(FindGroupReportBase(QStringLiteral("基础资料")), -1);
    EXPECT_EQ(FindGroupReportBase(QStringLiteral("期末处理")), -1);   // not in the group table
    EXPECT_EQ(FindGroupReportBase(QStringLiteral("报表中心 ")), -1);  // exact match only
    // A report number's right code is RP followed by the number.
    EXPECT_EQ(ReportRight(339), QStringLiteral("RP339"));
}

} // namespace
