// The account-set options dialog: its rules without widgets, then the dialog as an operator
// uses it.
#include "schema/accountset_fixture.h"
#include "users/options.h"

#include "core/optiontext.h"
#include "schema/aissettingscatalog.h"

#include <set>

using namespace testing_support;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// ---- rules ----------------------------------------------------------------------------------

TEST(OptionsRules, StartTabFallsBackToTheFirstTab)
{
    const struct {
        const char* startTab;
        int tab;
    } cases[] = {
        {"", 1}, {"0", 1}, {"8", 1}, {"-2", 1}, {"abc", 1}, {"1", 1},
        {"3", 3}, {" 2 ", 2}, {"7", 7}, {"4x", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionsStartTab(QString::fromUtf8(c.startTab)), c.tab) << c.startTab;
}

TEST(OptionsRules, TabsShowTheirPanels)
{
    QStringList captions;
    for (const OptionsTab& t : OptionsTabs())
        captions << t.Caption;
    EXPECT_EQ(captions, QStringList({"常规", "销售", "会员卡", "折扣", "积分", "外设", "其他设置"}));
    EXPECT_EQ(OptionsPanelOf("积分"), 4);
    EXPECT_EQ(OptionsPanelOf("其他设置"), 6);
    EXPECT_EQ(OptionsPanelOf("帮助"), -1);
}

// Every list stands on a column of the settings catalogue, offers that column's items, and has
// a column box of the same column; every column box names a column of the catalogue.
TEST(OptionsRules, ListsAndBoxesStandOnCatalogueColumns)
{
    std::set<int> listBoxes;
    for (const OptionsList& l : OptionsLists()) {
        const AisSetting* s = FindAisSetting(l.Column);
        ASSERT_NE(s, nullptr) << l.Column.toStdString();
        EXPECT_EQ(s->Kind, AisSettingKind::Choice) << l.Column.toStdString();
        EXPECT_EQ(l.Items, s->Items) << l.Column.toStdString();
        EXPECT_FALSE(l.Items.isEmpty());
        EXPECT_EQ(OptionsBoxes()[static_cast<std::size_t>(l.Box)].Column, l.Column);
        EXPECT_TRUE(listBoxes.insert(l.Box).second) << "box used twice: " << l.Box;
    }
    for (const OptionsBox& b : OptionsBoxes()) {
        if (b.Index == OptionsBoxPosNo) {
            EXPECT_TRUE(b.Column.isEmpty());
            continue;
        }
        EXPECT_NE(FindAisSetting(b.Column), nullptr) << b.Index;
    }
    // Every option column of the catalogue's pages is edited by some box.
    for (const AisSetting& s : AisSettingsCatalogue()) {
        if (s.Page.isEmpty())
            continue;
        bool edited = false;
        for (const OptionsBox& b : OptionsBoxes())
            edited = edited || b.Column.compare(s.Column, Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(edited) << s.Column.toStdString();
    }
}

TEST(OptionsRules, LimitedBoxesRefuseValuesAboveTheirLimit)
{
    const QString decimals = QStringLiteral("最多可保留4位小数。");
    const struct {
        int box;
        const char* text;
        QString message;
    } cases[] = {
        {0, "4", ""}, {0, "5", decimals}, {1, "5", decimals}, {2, "9", decimals},
        {3, "5", decimals}, {4, "04", ""}, {4, "12", decimals}, {4, "", ""},
        {21, "10", ""}, {21, "11", "会员卡宽度最多为10个字符。"},
        {7, "100", ""}, {7, "101", "最低折扣率最大值为100%"},
        {55, "99", ""},   // 应收小数位 has no upper limit
        {23, "500", ""},  // nor has 每单打印单品数
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionsLimitMessage(c.box, QString::fromUtf8(c.text)), c.message)
            << c.box << " " << c.text;
}

TEST(OptionsRules, BirthdayDaysAreWrittenAsANumber)
{
    const QString paras = QStringLiteral("生日提醒=T") + CRLF + QStringLiteral("应收小数位=2");
    EXPECT_EQ(OptionsSetBirthdayDays(paras, "07"), paras + CRLF + QStringLiteral("生日提醒天数=7"));
    EXPECT_EQ(GetLineValue(OptionsSetBirthdayDays(paras, ""), "生日提醒天数", "x"), "0");
    EXPECT_EQ(GetLineValue(OptionsSetBackgroundPicture(paras, "  /pic/a b.jpg  "), "背景图片", "x"),
              "/pic/a b.jpg");
}

struct FieldsCase {
    const char* rule;
    const char* option;
    const char* level;
    bool details, option_, level_, expression, extra;
    QStringList items;   // empty: the level list is not rebuilt
    const char* levelAfter;
};

TEST(OptionsRules, PointsFieldsFollowTheRule)
{
    const QStringList all = FindAisSetting("FMarkLevel")->Items;
    const QStringList shortList = {"商品级", "会员等级"};
    const FieldsCase cases[] = {
        {"不积分", "整单积分", "小类级", false, false, false, false, false, {}, "小类级"},
        {"手工输入", "单品积分", "商品级", false, false, false, false, false, {}, "商品级"},
        {"自动计算", "整单积分", "小类级", true, true, true, true, true, shortList, "商品级"},
        {"自动计算", "整单积分", "会员等级", true, true, true, false, true, shortList, "会员等级"},
        {"自动计算", "单品积分", "小类级", true, true, true, false, true, all, "小类级"},
        {"自动计算", "单品积分", "商品级", true, true, true, true, true, all, "商品级"},
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.option + " " + c.level);
        const auto s = OptionsPointsFields(c.rule, c.option, c.level);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->DetailsEnabled, c.details);
        EXPECT_EQ(s->OptionShown, c.option_);
        EXPECT_EQ(s->LevelShown, c.level_);
        EXPECT_EQ(s->ExpressionShown, c.expression);
        EXPECT_EQ(s->ExtraShown, c.extra);
        EXPECT_EQ(s->LevelItems.value_or(QStringList()), c.items);
        EXPECT_EQ(s->Level, QString::fromUtf8(c.levelAfter));
    }
    EXPECT_FALSE(OptionsPointsFields("", "整单积分", "商品级").has_value());
    EXPECT_FALSE(OptionsPointsFields("不折扣", "整单积分", "商品级").has_value());
}

TEST(OptionsRules, DiscountFieldsFollowTheRule)
{
    const QStringList all = FindAisSetting("FRebateLevel")->Items;
    const QStringList shortList = {"商品级", "会员等级"};
    const FieldsCase cases[] = {
        {"不折扣", "整单折扣", "商品级", false, false, false, false, false, {}, "商品级"},
        {"手工输入", "整单折扣", "商品级", false, true, false, false, true, {}, "商品级"},
        {"自动计算", "整单折扣", "属性级", true, true, true, true, true, shortList, "商品级"},
        {"自动计算", "单品折扣", "属性级", true, true, true, false, true, all, "属性级"},
        {"自动计算", "单品积分", "大类级", true, true, true, true, true, shortList, "商品级"},
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.option + " " + c.level);
        const auto s = OptionsDiscountFields(c.rule, c.option, c.level);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->DetailsEnabled, c.details);
        EXPECT_EQ(s->OptionShown, c.option_);
        EXPECT_EQ(s->LevelShown, c.level_);
        EXPECT_EQ(s->ExpressionShown, c.expression);
        EXPECT_EQ(s->ExtraShown, c.extra);
        EXPECT_EQ(s->LevelItems.value_or(QStringList()), c.items);
        EXPECT_EQ(s->Level, QString::fromUtf8(c.levelAfter));
    }
    EXPECT_FALSE(OptionsDiscountFields("不积分", "", "").has_value());
}

// ---- saving the settings row -----------------------------------------------------------------

class OptionsSaveTest : public AccountSetTest {};

TEST_F(OptionsSaveTest, BoxesAreWrittenByTheColumnsType)
{
    const QString paras = QStringLiteral("农历生日=T") + CRLF + QStringLiteral("应收小数位=2") + CRLF
                          + QStringLiteral("自定=x'y");
    const std::vector<OptionsBoxValue> boxes = {
        {"FDecimalSnprc", "", " 3 "},            // a number: trimmed
        {"FDecimalQty", "", ""},                 // no number: 0
        {"FSalesPrintNum", "", "12abc"},         // the number the text begins with
        {"FIntroducerAddRate", "", "0.125"},
        {"抹零", "", "0.5"},
        {"FSalesPrintCorp", "", "  张三's 商店  "},  // a text, trimmed, quote kept
        {"FClosingFlag", "", "true"},            // yes/no: TRUE in any case
        {"FInitFlag", "", "yes"},
        {"FCurrBeginDate", "", "2024-03-01"},
        {"FPARAS", "", paras},
        {"FPARAS", "应收小数位", "3"},           // a key inside the text just written
    };
    const OptionsSaveResult r = SaveOptionsRow(conn(), boxes);
    ASSERT_TRUE(r.Ok) << r.Description.toStdString();
    EXPECT_EQ(value("SELECT FDecimalSnprc, FDecimalQty, FSalesPrintNum, FIntroducerAddRate, 抹零 "
                    "FROM MMAisSet"),
              "3|0|12|0.125|0.5");
    EXPECT_EQ(value("SELECT FSalesPrintCorp FROM MMAisSet"), "张三's 商店");
    EXPECT_EQ(value("SELECT FClosingFlag, FInitFlag FROM MMAisSet"), "True|False");
    EXPECT_EQ(value("SELECT FCurrBeginDate FROM MMAisSet"), "2024-03-01 00:00:00");
    EXPECT_EQ(value("SELECT FPARAS FROM MMAisSet"),
              QStringLiteral("农历生日=T") + CRLF + QStringLiteral("应收小数位=3") + CRLF
                  + QStringLiteral("自定=x'y"));
}

TEST_F(OptionsSaveTest, AKeyBoxSetsItsKeyInTheStoredText)
{
    exec("UPDATE MMAisSet SET FPARAS = ?", {vb::Variant::null()});
    const OptionsSaveResult r = SaveOptionsRow(conn(), {{"FPARAS", "应收小数位", "4"}});
    ASSERT_TRUE(r.Ok) << r.Description.toStdString();
    EXPECT_EQ(value("SELECT FPARAS FROM MMAisSet"), "应收小数位=4");
}

TEST_F(OptionsSaveTest, FailuresAreReported)
{
    // A number beyond the column's range.
    OptionsSaveResult r = SaveOptionsRow(conn(), {{"FCardLen", "", "99999999999"}});
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Description, "溢出");
    // A column the table lacks.
    r = SaveOptionsRow(conn(), {{"FNoSuchColumn", "", "1"}});
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Description.isEmpty());
    // No settings row.
    exec("DELETE FROM MMAisSet");
    r = SaveOptionsRow(conn(), {{"FCardLen", "", "8"}});
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Description.isEmpty());
    EXPECT_EQ(rows("SELECT FCardLen FROM MMAisSet"), QStringList());
}

// The workstation file's one table, as the start-up reads it.
void createWorkstationFile(const QString& file, const QString& posNo)
{
    db::Connection c;
    ASSERT_TRUE(c.Create(file));
    ASSERT_TRUE(c.Execute("CREATE TABLE MMPosSet (FPosNo TEXT(10), FSQL_Server TEXT(50), "
                          "FSQL_User TEXT(50), FSQL_Password TEXT(50), FSQL_Database TEXT(255), "
                          "FDataPath TEXT(255), FBackupPath TEXT(255), FDBMan_Password TEXT(50))"));
    ASSERT_TRUE(c.Execute("INSERT INTO MMPosSet (FPosNo, FSQL_Database) VALUES (?, 'test.ais')",
                          {vb::Variant(posNo)}));
}

TEST_F(OptionsSaveTest, WorkstationNumberGoesIntoTheWorkstationFile)
{
    const QString file = path("POS_CONFIG.KX");
    createWorkstationFile(file, "0001");
    db::Connection pos;
    ASSERT_TRUE(pos.Open(file));
    OptionsSaveResult r = UpdateWorkstationNumber(pos, "0'2");
    ASSERT_TRUE(r.Ok) << r.Description.toStdString();
    db::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT FPosNo, FSQL_Database FROM MMPosSet", pos));
    EXPECT_EQ(rs.Value("FPosNo").toString(), "0'2");
    EXPECT_EQ(rs.Value("FSQL_Database").toString(), "test.ais");
    rs.Close();

    ASSERT_TRUE(pos.Execute("DELETE FROM MMPosSet"));
    r = UpdateWorkstationNumber(pos, "0003");
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Description.isEmpty());
}

} // namespace
