/*
 * Checks the shared Globals record returned by G(): its starting values, the series values derived
 * from code and number, that ResetGlobals restores the defaults, and that window pointers clear
 * when their widget is deleted. The fixture resets before and after each test so that no change
 * reaches another test.
 */
#include "core/globals.h"

#include "common/testing.h"

namespace {

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

TEST_F(GlobalsTest, StartsWithTheDefaultsOfTheRun)
{
    const Globals& g = G();
    EXPECT_EQ(g.AppTitle, QStringLiteral("行业管理软件"));
    EXPECT_EQ(g.SeriesNo, QStringLiteral("7400"));
    EXPECT_EQ(g.ServiceItemText, QStringLiteral("服务项目"));
    EXPECT_EQ(g.SqlTrue, -1);
    EXPECT_EQ(g.SqlFalse, 0);
    EXPECT_EQ(g.VersionMajor, 4);
    EXPECT_EQ(g.VersionMinor, 0);
    EXPECT_EQ(g.VersionRevision, 0);
    EXPECT_EQ(g.Base64Alphabet.size(), 64);
    EXPECT_TRUE(g.Base64Alphabet.startsWith(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef")));
    EXPECT_TRUE(g.Base64Alphabet.endsWith(QStringLiteral("uvwxyz0123456789+/")));
    // Three characters: a mark that never occurs in typed text on both sides of a comma.
    ASSERT_EQ(g.DefaultListSep.size(), 3);
    EXPECT_EQ(g.DefaultListSep.at(1), QLatin1Char(','));
    EXPECT_EQ(g.DefaultListSep.at(0), g.DefaultListSep.at(2));
    EXPECT_GE(g.DefaultListSep.at(0).unicode(), 0xE000);  // private use area
    EXPECT_TRUE(g.SeriesCode.isEmpty());
    EXPECT_TRUE(g.OperatorName.isEmpty());
    EXPECT_TRUE(g.MainForm.isNull());
    // ScrambleKey starts as DefaultScrambleKey; only the modulus is compared.
    EXPECT_EQ(g.ScrambleKey.Modulus, DefaultScrambleKey.Modulus);
}

TEST_F(GlobalsTest, SeriesIdAndRegistryKeyFollowCodeAndNumber)
{
    G().SeriesCode = QStringLiteral("HYK");
    // The derived values change only on this call: code HYK and number 7400 give HYK7400, which
    // also ends the registry path.
    G().UpdateSeriesValues();
    EXPECT_EQ(G().SeriesId, QStringLiteral("HYK7400"));
    EXPECT_EQ(G().RegKeyPath, QStringLiteral("Software\\Quennard\\HYK7400"));
}

TEST_F(GlobalsTest, ResetUndoesEveryChange)
{
    G().AppTitle = QStringLiteral("会员进销存");
    G().OperatorName = QStringLiteral("张三");
    G().VersionMajor = 9;
    auto* w = new QWidget;
    G().MainForm = w;
    // Reset only clears MainForm; the test still deletes the widget itself afterwards.
    ResetGlobals();
    EXPECT_EQ(G().AppTitle, QStringLiteral("行业管理软件"));
    EXPECT_TRUE(G().OperatorName.isEmpty());
    EXPECT_EQ(G().VersionMajor, 4);
    EXPECT_TRUE(G().MainForm.isNull());
    delete w;
}

TEST_F(GlobalsTest, WindowPointersClearWhenTheWindowGoes)
{
    auto* nav = new QWidget;
    G().NavForm = nav;
    EXPECT_EQ(G().NavForm.data(), nav);
    // The pointer is guarded, so deleting the widget nulls NavForm without any call on Globals.
    delete nav;
    EXPECT_TRUE(G().NavForm.isNull());
}

} // namespace
