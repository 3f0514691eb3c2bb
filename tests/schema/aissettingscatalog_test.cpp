/*
 * Checks the account-set settings catalogue against the rules its readers and the options dialog
 * depend on. Each test either walks AisSettingsCatalogue() in order or looks entries up with
 * FindAisSetting. The tests compare column names, declared Access-style types, seed values, choice
 * items and limits, page grouping, and the key lists behind the packed option texts FPARAS and
 * FGatheringOpt. Several tests dereference the lookup result directly, so those columns must exist
 * under exactly the names used.
 */
#include "common/testing.h"
#include "schema/aissettingscatalog.h"

#include <QRegularExpression>
#include <QSet>

namespace {

TEST(AisSettingsCatalogue, SeventyThreeColumnsWithAccessTypes)
{
    const auto& all = AisSettingsCatalogue();
    // The count is fixed, so adding or removing a catalogue column means updating this number.
    ASSERT_EQ(all.size(), 73u);
    // For a type such as "TEXT(50)", the group captures 50, and that length must lie between 1 and
    // 255.
    const QRegularExpression text(QStringLiteral("^TEXT\\((\\d+)\\)$"));
    const QSet<QString> plain = {"LONG", "DOUBLE", "DATETIME", "YESNO", "MEMO", "CURRENCY"};
    QSet<QString> seen;
    for (const AisSetting& s : all) {
        // Duplicates are caught on the upper-cased name, matching the case-insensitive lookup
        // tested further down.
        EXPECT_FALSE(seen.contains(s.Column.toUpper())) << s.Column.toStdString();
        seen.insert(s.Column.toUpper());
        const auto m = text.match(s.DeclaredType);
        if (m.hasMatch()) {
            EXPECT_GE(m.captured(1).toInt(), 1);
            EXPECT_LE(m.captured(1).toInt(), 255);
        } else {
            EXPECT_TRUE(plain.contains(s.DeclaredType)) << s.Column.toStdString();
        }
    }
}

// A seed must be storable in its column as the readers expect it.
TEST(AisSettingsCatalogue, SeedsFitTheirColumns)
{
    for (const AisSetting& s : AisSettingsCatalogue()) {
        const std::string name = s.Column.toStdString();
        if (s.Seed.isNull()) {
            // A null seed is allowed for every kind except Choice, because a Choice seed must be
            // one of its items.
            EXPECT_NE(s.Kind, AisSettingKind::Choice) << name;
            continue;
        }
        const QString t = s.DeclaredType;
        // Maps the declared type to the variant type its seed must hold. Anything other than TEXT,
        // MEMO, LONG, DOUBLE, CURRENCY or YESNO falls through to Date, which after the first test
        // can only be DATETIME.
        const vb::VarType want = t.startsWith(QLatin1String("TEXT")) || t == QLatin1String("MEMO") ? vb::VarType::String
            : t == QLatin1String("LONG")     ? vb::VarType::Long
            : t == QLatin1String("DOUBLE")   ? vb::VarType::Double
            : t == QLatin1String("CURRENCY") ? vb::VarType::Currency
            : t == QLatin1String("YESNO")    ? vb::VarType::Boolean
                                             : vb::VarType::Date;
        EXPECT_EQ(s.Seed.type(), want) << name;
        const auto m = QRegularExpression(QStringLiteral("^TEXT\\((\\d+)\\)$")).match(t);
        if (m.hasMatch()) {
            // The seed's string form is measured in characters against n, so TEXT(10) rejects an
            // 11-character seed.
            EXPECT_LE(s.Seed.toString().size(), m.captured(1).toInt()) << name;
        }
        if (s.Kind == AisSettingKind::Choice) {
            EXPECT_TRUE(s.Items.contains(s.Seed.toString())) << name;
        } else {
            EXPECT_TRUE(s.Items.isEmpty()) << name;
        }
        if (s.Limit) {
            EXPECT_GE(s.Seed.toDouble(), s.Limit->Min) << name;
            EXPECT_LE(s.Seed.toDouble(), s.Limit->Max) << name;
        }
    }
}

TEST(AisSettingsCatalogue, ANewAccountSetIsNotStarted)
{
    EXPECT_EQ(FindAisSetting(QStringLiteral("FInitFlag"))->Seed, vb::Variant(false));
    EXPECT_EQ(FindAisSetting(QStringLiteral("FClosingFlag"))->Seed, vb::Variant(false));
    EXPECT_TRUE(FindAisSetting(QStringLiteral("FCurrPeriod"))->Seed.isNull());
    EXPECT_EQ(FindAisSetting(QStringLiteral("FDBVersion"))->Seed, vb::Variant("2.203"));
    EXPECT_TRUE(FindAisSetting(QStringLiteral("FType"))->SetAtCreation);
    EXPECT_EQ(AisTypeText(QStringLiteral("POS")), QStringLiteral("商业POS帐套"));
    EXPECT_EQ(AisTypeText(QStringLiteral("HYK")), QStringLiteral("会员管理帐套"));
    // An unknown type code yields an empty string rather than a fallback text.
    EXPECT_EQ(AisTypeText(QStringLiteral("XYZ")), QString());
}

TEST(AisSettingsCatalogue, ListItemsInTheDialogsOrder)
{
    struct Case { const char* column; const char* items; };
    const Case cases[] = {
        {"FSnprcType", "折扣,变价,变价+折扣"},
        {"FDefauleSK_Opt", "自动,现金,会员卡"},
        {"FClientLED_Baud", "9600,4800,2400,1200,600,300"},
        {"FRebateLevel", "按单品设置,单品级,小类级,大类级,属性级,商品级,会员等级"},
        {"读卡规则", "允许键盘输入,只允许刷卡"},
        {"抹零规则", "自动抹零,不抹零"},
    };
    for (const Case& c : cases) {
        const AisSetting* s = FindAisSetting(QString::fromUtf8(c.column));
        ASSERT_NE(s, nullptr) << c.column;
        // Joining with commas checks the item order as well as the content.
        EXPECT_EQ(s->Items.join(QLatin1Char(',')), QString::fromUtf8(c.items)) << c.column;
    }
    // The short level items must all appear among FMarkLevel's items, though in any order.
    for (const QString& item : AisShortLevelItems()) {
        EXPECT_TRUE(FindAisSetting(QStringLiteral("FMarkLevel"))->Items.contains(item));
    }
}

TEST(AisSettingsCatalogue, ColumnsFoundInAnyLetterCase)
{
    const AisSetting* s = FindAisSetting(QStringLiteral("fdecimalavgprc"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Column, QStringLiteral("FDecimalAvgPrc"));
    EXPECT_EQ(s->Limit->Message, QStringLiteral("最多可保留4位小数。"));
    EXPECT_EQ(FindAisSetting(QStringLiteral("FCardLen"))->Limit->Max, 10);
    EXPECT_EQ(FindAisSetting(QStringLiteral("FRebateLowSet"))->Limit->Message, QStringLiteral("最低折扣率最大值为100%"));
    // "FAcctYearBegin" is a prefix of an existing column yet is not found, so lookup matches whole
    // names, ignoring only letter case.
    EXPECT_EQ(FindAisSetting(QStringLiteral("FAcctYearBegin")), nullptr);
}

// The options dialog walks its pages in tab order; the columns stand grouped the same way.
TEST(AisSettingsCatalogue, ColumnsGroupedByPageInTabOrder)
{
    QStringList pages;
    // A page is recorded each time it changes and entries with an empty Page are skipped, so a
    // page split into two separate runs would appear twice and fail the expected list.
    for (const AisSetting& s : AisSettingsCatalogue())
        if (!s.Page.isEmpty() && (pages.isEmpty() || pages.last() != s.Page))
            pages << s.Page;
    EXPECT_EQ(pages.join(QLatin1Char(',')), QStringLiteral("常规,销售,会员卡,折扣,积分,外设,其他设置"));
}

TEST(AisSettingsCatalogue, SeedOptionTextsHoldEveryKey)
{
    // The FPARAS seed holds one key=value line per AisParasKeys entry, joined by CRLF and in the
    // same order.
    const QStringList lines = FindAisSetting(QStringLiteral("FPARAS"))->Seed.toString().split(QStringLiteral("\r\n"));
    const auto& keys = AisParasKeys();
    ASSERT_EQ(lines.size(), qsizetype(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString key = lines[i].section(QLatin1Char('='), 0, 0);
        // section(…, 1) keeps everything after the first '=', so a value may itself contain '='.
        const QString value = lines[i].section(QLatin1Char('='), 1);
        EXPECT_EQ(key, keys[i].Key);
        if (keys[i].IsFlag) {
            EXPECT_TRUE(value == QLatin1String("T") || value == QLatin1String("F")) << key.toStdString();
        }
    }

    const QStringList items = FindAisSetting(QStringLiteral("FGatheringOpt"))->Seed.toString().split(QLatin1Char(','));
    ASSERT_EQ(items.size(), AisGatheringKeys().size());
    int offered = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].section(QLatin1Char('='), 0, 0), AisGatheringKeys()[i]);
        // Only items ending in "=T" count as offered payment kinds.
        offered += items[i].endsWith(QLatin1String("=T")) ? 1 : 0;
    }
    EXPECT_GE(offered, 1);
    // A new account set must offer at least one kind and no more than AisMaxGatheringKinds.
    EXPECT_LE(offered, AisMaxGatheringKinds);
    EXPECT_EQ(AisGatheringKeys().join(QLatin1Char(',')), QStringLiteral("现金,信用卡,储值卡,免单,现金券,其它,支票,挂帐"));
}

TEST(AisSettingsCatalogue, ReaderDefaultsOfTheOptionText)
{
    struct Case { const char* key; const char* def; };
    const Case cases[] = {{"生日提醒", "F"}, {"生日提醒天数", "0"}, {"应收小数位", "2"}, {"背景图片", ""}};
    for (const Case& c : cases) {
        bool found = false;
        // The loop has no break, so a duplicated key would be checked once per occurrence.
        for (const AisParamKey& k : AisParasKeys())
            if (k.Key == QString::fromUtf8(c.key)) {
                found = true;
                // ReaderDefault is optional, but these keys need one; "背景图片" shows that an empty
                // default differs from having none.
                ASSERT_TRUE(k.ReaderDefault.has_value()) << c.key;
                EXPECT_EQ(*k.ReaderDefault, QString::fromUtf8(c.def)) << c.key;
            }
        EXPECT_TRUE(found) << c.key;
    }
}

// Columns that a later area adds with ALTER TABLE come after every column the table was
// created with, in the order the table holds them.
TEST(AisSettingsCatalogue, ColumnsAddedLaterStandAtTheEnd)
{
    bool later = false;
    for (const AisSetting& s : AisSettingsCatalogue()) {
        // Once one AddedLater column has been seen, every column after it must be AddedLater too.
        EXPECT_TRUE(s.AddedLater || !later) << s.Column.toStdString();
        later = later || s.AddedLater;
    }
    EXPECT_TRUE(FindAisSetting(QStringLiteral("FAcctYearBeginDate"))->AddedLater);
}

} // namespace
