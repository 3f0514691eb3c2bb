// Account-set settings: loading the row, reading by name, writing by type.
#include "schema/accountset_fixture.h"

#include "core/aissettings.h"
#include "core/ui/workresultbox.h"
#include "schema/aissettingscatalog.h"

using testing_support::AccountSetTest;
using testing_support::Boxes;

namespace {

// Tests run the settings layer against the fixture's account-set file. LoadAisSettings reads the
// single MMAisSet row into a cache. GetAisSet reads that cache by name, whatever the case, and
// takes options such as 处理NULL and 刷新. SetAisSet writes one column to both the row and the cache.
// A failure comes back as a result that ShowWorkResult turns into a box, which the fixture's
// Boxes() records and checks against the expected text. Most tests also check AisOpenCount is 0,
// so each step gives the shared connection back. A read before any load gives Null.
class AisSettings : public AccountSetTest {};

TEST_F(AisSettings, NothingIsReadBeforeTheFirstLoad)
{
    // With nothing loaded the cache is empty, so a name gives Null with or without the 处理NULL=T
    // option.
    EXPECT_TRUE(GetAisSet(QStringLiteral("FDecimalJE")).isNull());
    EXPECT_TRUE(GetAisSet(QStringLiteral("FDecimalJE"), QStringLiteral("处理NULL=T")).isNull());
}

TEST_F(AisSettings, LoadFillsTheCacheInColumnOrderAndGivesTheConnectionBack)
{
    ASSERT_TRUE(LoadAisSettings());
    // The load must leave no open count and a closed connection behind, so it holds the file only
    // while it reads.
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);
    // The cache has one entry per catalogue column: the first is FPrjName and the last is the
    // catalogue's last column.
    ASSERT_EQ(AisSettingsCache().size(), AisSettingsCatalogue().size());
    EXPECT_EQ(AisSettingsCache().front().Name, QStringLiteral("FPrjName"));
    EXPECT_EQ(AisSettingsCache().back().Name, AisSettingsCatalogue().back().Column);

    // Names match whatever their case, so fdecimalje finds FDecimalJE.
    EXPECT_EQ(GetAisSet(QStringLiteral("fdecimalje")), vb::Variant(2));
    EXPECT_EQ(GetAisSet(QStringLiteral("FDECIMALAVGPRC")), vb::Variant(2));
    EXPECT_EQ(GetAisSet(QStringLiteral("读卡规则")), vb::Variant(QStringLiteral("允许键盘输入")));
    EXPECT_EQ(GetAisSet(QStringLiteral("FInitFlag")), vb::Variant(false));
    // A name the cache lacks gives Null, even when 处理NULL=T asks for an empty value.
    EXPECT_TRUE(GetAisSet(QStringLiteral("FNoSuchColumn")).isNull());
    EXPECT_TRUE(GetAisSet(QStringLiteral("FNoSuchColumn"), QStringLiteral("处理NULL=T")).isNull());
}

TEST_F(AisSettings, NullValuesBecomeEmptyValuesOfTheirTypeOnlyWhenAsked)
{
    // The row goes Null in columns whose loaded types differ, so each case below checks a
    // different empty value.
    exec("UPDATE MMAisSet SET FSalesPrintCorp = Null, FCurrPeriod = Null, 抹零 = Null, FClosingFlag = Null, "
         "FCurrBeginDate = Null");
    ASSERT_TRUE(LoadAisSettings());
    // Each case pairs a column with what 处理NULL=T must give. The type is compared as well as the
    // value, because FCurrBeginDate gives an empty string rather than a date, and 抹零 gives the
    // integer 0.
    const std::pair<const char*, vb::Variant> cases[] = {
        {"FSalesPrintCorp", QString()},
        {"FCurrPeriod", 0},
        {"抹零", 0},
        {"FClosingFlag", false},
        {"FCurrBeginDate", QString()},
    };
    for (const auto& [name, empty] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(GetAisSet(QString::fromUtf8(name)).isNull());
        // 处理NULL=F acts like no option: a Null stays Null.
        EXPECT_TRUE(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=F")).isNull());
        const vb::Variant v = GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T"));
        EXPECT_EQ(v, empty);
        EXPECT_EQ(v.type(), empty.type());
    }
}

TEST_F(AisSettings, RefreshReadsTheColumnAfreshFromTheTable)
{
    ASSERT_TRUE(LoadAisSettings());
    // Another workstation changes the row.
    exec("UPDATE MMAisSet SET FCurrPeriod = 202405, FSalesPrintCorp = Null");
    // The update went around the cache, so a plain read still gives the Null the load held.
    EXPECT_TRUE(GetAisSet(QStringLiteral("FCurrPeriod")).isNull());
    // 刷新=T reads the column from the table and also stores it in the cache, as the next plain read
    // shows.
    EXPECT_EQ(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("刷新=T")), vb::Variant(202405));
    EXPECT_EQ(GetAisSet(QStringLiteral("FCurrPeriod")), vb::Variant(202405)) << "the cache holds the fresh value";
    EXPECT_EQ(GetAisSet(QStringLiteral("FSalesPrintCorp"), QStringLiteral("刷新=t")), vb::Variant(QString()));
    EXPECT_EQ(GetAisSet(QStringLiteral("FSalesPrintCorp"), QStringLiteral("处理NULL=T,刷新=T")), vb::Variant(QString()));
    EXPECT_TRUE(GetAisSet(QStringLiteral("FSalesPrintCorp")).isNull());
    EXPECT_EQ(AisOpenCount, 0);

    // Without the file the cached value stands, and nothing is shown.
    G().AisDbName = QStringLiteral("missing.ais");
    // The missing file makes the refresh unable to open anything; the read falls back to the
    // cached 202405 and shows no box.
    EXPECT_EQ(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("刷新=T")), vb::Variant(202405));
    EXPECT_TRUE(Boxes().boxes().empty());
}

TEST_F(AisSettings, WritesEachTypeIntoTheRowAndTheCache)
{
    ASSERT_TRUE(LoadAisSettings());
    // value is what is written, cached is what GetAisSet gives back, and stored is the column read
    // back as text.
    struct Case {
        const char* column;
        vb::Variant value;
        vb::Variant cached;   // what GetAisSet gives afterwards
        const char* stored;   // the column as the database holds it
    };
    const QDateTime begin(QDate(2024, 5, 1), QTime(0, 0));
    // Worked conversions: the string "4" into FDecimalQty is cached as the integer 4. 0.5 into 抹零
    // is cached as a Currency with raw value 5000 (0.5 × 10000). "2024-05-31" is cached as
    // midnight that day. Texts with a quote, a backslash and CRLF are stored exactly as given.
    const Case cases[] = {
        {"FSalesPrintCorp", QStringLiteral("老王's 商店"), QStringLiteral("老王's 商店"), "老王's 商店"},
        {"FDecimalJE", 3, 3, "3"},
        {"FDecimalQty", QStringLiteral("4"), 4, "4"},
        {"FRebateLowSet", 85.5, 85.5, "85.5"},
        {"抹零", 0.5, vb::Currency::fromRaw(5000), "0.5"},
        {"FCurrBeginDate", begin, begin, "2024-05-01 00:00:00"},
        {"FCurrEndDate", QStringLiteral("2024-05-31"), QDateTime(QDate(2024, 5, 31), QTime(0, 0)), "2024-05-31 00:00:00"},
        {"FInitFlag", true, true, "True"},
        {"FPARAS", QStringLiteral("生日提醒=T\r\n背景图片=C:\\a'b.jpg"), QStringLiteral("生日提醒=T\r\n背景图片=C:\\a'b.jpg"),
         "生日提醒=T\r\n背景图片=C:\\a'b.jpg"},
        {"FCardMarkLevel", vb::Variant::null(), vb::Variant::null(), "Null"},
        {"FCurrPeriod", vb::Variant::null(), vb::Variant::null(), "Null"},
        {"FClosingFlag", vb::Variant::null(), vb::Variant::null(), "Null"},
    };
    for (const Case& c : cases) {
        const QString column = QString::fromUtf8(c.column);
        SCOPED_TRACE(c.column);
        EXPECT_TRUE(SetAisSet(column, c.value));
        EXPECT_EQ(GetAisSet(column), c.cached);
        EXPECT_EQ(value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM MMAisSet")), QString::fromUtf8(c.stored));
    }
    // All twelve writes together show no box and leave no connection open.
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(AisOpenCount, 0);

    // A load afterwards reads what was written.
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(GetAisSet(QStringLiteral("fsalesprintcorp")), vb::Variant(QStringLiteral("老王's 商店")));
    EXPECT_EQ(GetAisSet(QStringLiteral("FCurrEndDate")), vb::Variant(QDateTime(QDate(2024, 5, 31), QTime(0, 0))));
}

TEST_F(AisSettings, AWriteThatFailsChangesNeitherRowNorCache)
{
    ASSERT_TRUE(LoadAisSettings());
    struct Case {
        const char* column;
        vb::Variant value;
        const char* message;
    };
    // An unknown column fails with its name in the text. A value that cannot become the column's
    // type fails the update with 类型不匹配 after the fixed heading.
    const Case cases[] = {
        {"FNoSuchColumn", 1, "帐套信息字段'FNoSuchColumn'不存在！\r\n"},
        {"FDecimalJE", QStringLiteral("两位"), "更新帐套设置表失败！\r\n类型不匹配"},
        {"FCurrBeginDate", QStringLiteral("下个月"), "更新帐套设置表失败！\r\n类型不匹配"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Boxes().expect(QString::fromUtf8(c.message));
        // ShowWorkResult gives false for a failure and shows its text in a critical box titled
        // 行业管理软件.
        EXPECT_FALSE(ShowWorkResult(SetAisSet(QString::fromUtf8(c.column), c.value)));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
    }
    // After the failed writes, FDecimalJE keeps its loaded 2 in both the cache and the row.
    EXPECT_EQ(GetAisSet(QStringLiteral("FDecimalJE")), vb::Variant(2));
    EXPECT_EQ(value("SELECT FDecimalJE FROM MMAisSet"), QStringLiteral("2"));
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(AisSettings, AWriteWithoutASettingsRowIsAFailure)
{
    ASSERT_TRUE(LoadAisSettings());
    exec("DELETE FROM MMAisSet");
    Boxes().expect(QStringLiteral("更新帐套设置表失败！\r\n"));
    // With no row the update changes nothing, and that counts as a failure: the heading with an
    // empty detail after CRLF. The cache keeps 2.
    EXPECT_FALSE(ShowWorkResult(SetAisSet(QStringLiteral("FDecimalJE"), 4)));
    EXPECT_EQ(GetAisSet(QStringLiteral("FDecimalJE")), vb::Variant(2));
}

TEST_F(AisSettings, AFailedLoadKeepsTheFormerCache)
{
    ASSERT_TRUE(LoadAisSettings());

    // Three failing loads, each at a different stage: no row gives 访问…, no table gives 打开…, and no
    // file gives 找不到文件 under the title 打开帐套数据库.
    exec("DELETE FROM MMAisSet");
    Boxes().expect(QStringLiteral("访问帐套信息设置表记录失败！"));
    EXPECT_FALSE(ShowWorkResult(LoadAisSettings()));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);

    exec("DROP TABLE MMAisSet");
    Boxes().expect(QStringLiteral("打开帐套信息设置表失败！"));
    EXPECT_FALSE(ShowWorkResult(LoadAisSettings()));

    G().AisDbName = QStringLiteral("missing.ais");
    Boxes().expect(QStringLiteral("找不到文件“") + path("missing.ais") + QStringLiteral("”。"));
    EXPECT_FALSE(ShowWorkResult(LoadAisSettings()));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打开帐套数据库"));

    // After all three failures the cache still holds the whole first load.
    EXPECT_EQ(AisSettingsCache().size(), AisSettingsCatalogue().size());
    EXPECT_EQ(GetAisSet(QStringLiteral("FDecimalJE")), vb::Variant(2));
    EXPECT_EQ(AisOpenCount, 0);
}

} // namespace
