/*
 * Checks the function catalogue that BuildFunctionCatalog writes into the fixed FuncGroups and
 * FuncCatalog slot arrays. The tests cover how many leading slots are filled, that a rebuild
 * leaves later slots alone, the exact captions names are matched against, the order groups first
 * appear in, and the right codes of particular entries. The fixture rebuilds before every test, so
 * a test that writes extra slots must empty them itself.
 */
#include "common/testing.h"
#include "shell/funccatalog.h"

#include <QStringList>

namespace {

class FuncCatalogTest : public ::testing::Test {
protected:
    // Rebuilding before each test also requires BuildFunctionCatalog to be safe to call again on
    // already filled arrays.
    void SetUp() override { BuildFunctionCatalog(); }

    // An entry counts as filled when its Group is non-empty, the same test every check here uses
    // to skip unused slots.
    static QStringList filledCaptions()
    {
        QStringList list;
        for (const FuncEntry& e : FuncCatalog)
            if (!e.Group.isEmpty())
                list << e.Caption;
        return list;
    }
};

TEST_F(FuncCatalogTest, FillsNineGroupsAndFiftyFiveEntriesInTheFirstSlots)
{
    for (int i = 0; i < FuncGroupSlots; ++i) {
        // Filled slots must form a prefix: slot i is named exactly when i < 9, so both a gap and
        // an extra group fail.
        EXPECT_EQ(!FuncGroups[i].GroupName.isEmpty(), i < 9) << "group slot " << i;
    }
    for (int i = 0; i < FuncCatalogSlots; ++i) {
        EXPECT_EQ(!FuncCatalog[i].Group.isEmpty(), i < 55) << "entry slot " << i;
    }
    EXPECT_EQ(FuncGroups[8].GroupName, QStringLiteral("报表中心"));
    EXPECT_EQ(FuncGroups[8].ReportBase, 400);
    // A ReportBase of -1 marks a group without report numbers; the report centre's base is 400.
    EXPECT_EQ(FuncGroups[0].ReportBase, -1);
}

TEST_F(FuncCatalogTest, LeavesTheSlotsBeyondTheTableAlone)
{
    // Writes marker values past the 55 entries and 9 groups and then rebuilds; the markers survive
    // only if the build touches nothing but its own slots.
    FuncCatalog[60] = FuncEntry{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), 7};
    FuncGroups[12] = FuncGroup{QStringLiteral("g"), 5};
    BuildFunctionCatalog();
    EXPECT_EQ(FuncCatalog[60].Caption, QStringLiteral("z"));
    EXPECT_EQ(FuncGroups[12].ReportBase, 5);
    // Empties the slots again, since the SetUp rebuild would not clear them for later tests.
    FuncCatalog[60] = FuncEntry{};
    FuncGroups[12] = FuncGroup{};
}

// The dispatcher compares names exactly, so the ideographic spaces must be exactly these.
TEST_F(FuncCatalogTest, CaptionsWithIdeographicSpaces)
{
    struct Case { int slot; const char16_t* caption; };
    const Case cases[] = {
        {0, u"商\u3000\u3000品"}, {4, u"仓\u3000库"}, {6, u"部\u3000门"},
        {7, u"员\u3000工"}, {12, u"客\u3000户"},
    };
    for (const Case& c : cases) {
        // Building the expected text from UTF-16 literals compares the U+3000 ideographic spaces
        // code unit by code unit.
        EXPECT_EQ(FuncCatalog[c.slot].Caption, QString::fromUtf16(c.caption)) << "slot " << c.slot;
    }

    int withBlank = 0;
    for (const QString& caption : filledCaptions()) {
        // No caption may hold an ASCII space, and exactly the five padded captions above may hold
        // U+3000, so a new padded caption also needs a case here.
        EXPECT_FALSE(caption.contains(QLatin1Char(' '))) << caption.toStdString();
        withBlank += caption.contains(QChar(0x3000)) ? 1 : 0;
    }
    EXPECT_EQ(withBlank, 5);
}

// The dispatcher cuts a name at its first "(": a caption holding one could never be opened.
TEST_F(FuncCatalogTest, EveryCaptionReachesTheDispatcherUncut)
{
    for (const QString& caption : filledCaptions()) {
        EXPECT_FALSE(caption.contains(QLatin1Char('('))) << caption.toStdString();
        // A caption must also equal its trimmed form, so it has no leading or trailing whitespace
        // of any kind.
        EXPECT_EQ(caption, caption.trimmed());
    }
}

// The permitted menu lists groups in the order of their first entry.
TEST_F(FuncCatalogTest, GroupsOfTheEntriesInMenuOrder)
{
    QStringList order;
    // Keeps each group name at its first appearance while scanning slots in order, which gives the
    // menu's group order.
    for (const FuncEntry& e : FuncCatalog)
        if (!e.Group.isEmpty() && !order.contains(e.Group))
            order << e.Group;
    EXPECT_EQ(order.join(QLatin1Char(',')),
              QStringLiteral("基础资料,销货管理,售票管理,进货管理,仓库管理,会员管理,财务管理,报表中心,期末处理,系统维护"));

    QStringList groupNames;
    for (const FuncGroup& g : FuncGroups)
        groupNames << g.GroupName;
    // The two sets differ: 营业管理 has a group-table row that no entry uses, while 期末处理 and 系统维护 are
    // used by entries yet have no row.
    EXPECT_FALSE(order.contains(QStringLiteral("营业管理")));
    EXPECT_TRUE(groupNames.contains(QStringLiteral("营业管理")));
    EXPECT_FALSE(groupNames.contains(QStringLiteral("期末处理")));
    EXPECT_FALSE(groupNames.contains(QStringLiteral("系统维护")));
}

TEST_F(FuncCatalogTest, RightCodesOfTheSpecialEntries)
{
    int emptyCodes = 0;
    QStringList payment;
    for (const FuncEntry& e : FuncCatalog) {
        if (e.Group.isEmpty())
            continue;
        // Exactly one filled entry may have empty RightCodes, and it must be 操作员密码.
        if (e.RightCodes.isEmpty()) {
            ++emptyCodes;
            EXPECT_EQ(e.Caption, QStringLiteral("操作员密码"));
        }
        // 付款单 appears in two groups with the same code; the expected list pins both the count and
        // their catalogue order.
        if (e.Caption == QStringLiteral("付款单")) {
            EXPECT_EQ(e.RightCodes, QStringLiteral("XJFK"));
            payment << e.Group;
        }
    }
    EXPECT_EQ(emptyCodes, 1);
    EXPECT_EQ(payment, QStringList({QStringLiteral("进货管理"), QStringLiteral("财务管理")}));
    // Slot 47 holds the range form RP=first-last, slot 11 a single report right, and slot 0 two
    // comma-separated codes.
    EXPECT_EQ(FuncCatalog[47].RightCodes, QStringLiteral("RP=400-426"));
    EXPECT_EQ(FuncCatalog[11].RightCodes, QStringLiteral("RP339"));
    EXPECT_EQ(FuncCatalog[0].RightCodes, QStringLiteral("SP,SP-SET"));
}

// The production receipt closes the warehouse group, right after the stock summary.
TEST_F(FuncCatalogTest, ProductionReceiptEndsTheWarehouseGroup)
{
    QStringList warehouse;
    for (const FuncEntry& e : FuncCatalog)
        if (e.Group == QStringLiteral("仓库管理"))
            warehouse << e.RightCodes + QLatin1Char(':') + e.Caption;
    // Entries are listed as code:caption in slot order, so RK must come last, right after JXCHZ.
    EXPECT_EQ(warehouse, (QStringList{"KCCX:库存查询", "LL:领料", "TL:退料", "CKDB:仓库调拨", "CKPD:库存盘点",
                                      "CHTJ:存货调价", "JXCHZ:进销存汇总表", "RK:商品入库"}));
    EXPECT_EQ(FuncCatalog[28].Caption, QStringLiteral("商品入库"));
    // Slot 28 is the last warehouse entry and slot 29 holds the entry that follows it.
    EXPECT_EQ(FuncCatalog[29].Caption, QStringLiteral("会员卡初始化"));
}

} // namespace
