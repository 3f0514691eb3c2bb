// The account-set options dialog: its rules without widgets, then the dialog as an operator
// uses it.
#include "schema/accountset_fixture.h"
#include "users/ui/dlgoptions.h"
#include "users/options.h"

#include "core/ui/boundfields.h"
#include "core/optiontext.h"
#include "platform/ui/windowregistry.h"
#include "schema/aissettingscatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <set>

using namespace testing_support;

namespace {

// FPARAS holds its option lines joined by CR LF, so the expected texts below are built with the
// same separator.
const QString CRLF = QStringLiteral("\r\n");

// ---- rules ----------------------------------------------------------------------------------

TEST(OptionsRules, StartTabFallsBackToTheFirstTab)
{
    // Each case pairs the raw start-tab text with the 1-based tab the rule gives. "0", "8", "-2",
    // "abc" and "" all give 1, and "1" gives 1 as well. Values from 2 to 7 are kept. " 2 " gives
    // 2, so surrounding spaces are ignored, and "4x" gives 4, so text after a leading number is
    // dropped.
    const struct {
        const char* startTab;
        int tab;
    } cases[] = {
        {"", 1}, {"0", 1}, {"8", 1}, {"-2", 1}, {"abc", 1}, {"1", 1},
        {"3", 3}, {" 2 ", 2}, {"7", 7}, {"4x", 4},
    };
    // Streaming the raw text names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(OptionsStartTab(QString::fromUtf8(c.startTab)), c.tab) << c.startTab;
}

TEST(OptionsRules, TabsShowTheirPanels)
{
    // The captions are collected in table order, so the comparison also checks the order of the
    // tabs.
    QStringList captions;
    for (const OptionsTab& t : OptionsTabs())
        captions << t.Caption;
    EXPECT_EQ(captions, QStringList({"常规", "销售", "会员卡", "折扣", "积分", "外设", "其他设置"}));
    // OptionsPanelOf maps a caption to its 0-based place in the list above: 积分 is the fifth
    // caption, so 4. A caption that is not in the list gives -1.
    EXPECT_EQ(OptionsPanelOf("积分"), 4);
    EXPECT_EQ(OptionsPanelOf("其他设置"), 6);
    EXPECT_EQ(OptionsPanelOf("帮助"), -1);
}

// Every list stands on a column of the settings catalogue, offers that column's items, and has
// a column box of the same column; every column box names a column of the catalogue.
TEST(OptionsRules, ListsAndBoxesStandOnCatalogueColumns)
{
    // listBoxes records each list's box index. insert().second is false on a repeat, so two lists
    // bound to one box fail the test.
    std::set<int> listBoxes;
    for (const OptionsList& l : OptionsLists()) {
        // ASSERT_NE stops this test before the null pointer would be dereferenced by the Kind and
        // Items checks.
        const AisSetting* s = FindAisSetting(l.Column);
        ASSERT_NE(s, nullptr) << l.Column.toStdString();
        EXPECT_EQ(s->Kind, AisSettingKind::Choice) << l.Column.toStdString();
        EXPECT_EQ(l.Items, s->Items) << l.Column.toStdString();
        EXPECT_FALSE(l.Items.isEmpty());
        // l.Box indexes OptionsBoxes() directly, so each list's Box must be a valid index into
        // that table and must name the same column as the list.
        EXPECT_EQ(OptionsBoxes()[static_cast<std::size_t>(l.Box)].Column, l.Column);
        EXPECT_TRUE(listBoxes.insert(l.Box).second) << "box used twice: " << l.Box;
    }
    for (const OptionsBox& b : OptionsBoxes()) {
        // The workstation-number box is allowed, and required, to have no catalogue column. Every
        // other box must name a column that FindAisSetting finds.
        if (b.Index == OptionsBoxPosNo) {
            EXPECT_TRUE(b.Column.isEmpty());
            continue;
        }
        EXPECT_NE(FindAisSetting(b.Column), nullptr) << b.Index;
    }
    // Every option column of the catalogue's pages is edited by some box.
    for (const AisSetting& s : AisSettingsCatalogue()) {
        // Catalogue entries without a page are not required to have a box.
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
    // Each case is a box index, the typed text and the expected message. An empty message means
    // the value passes. Box 0 takes "4" and refuses "5". Box 4 takes "04", read as 4, and empty
    // text, but refuses "12". Box 21 stops at 10 and box 7 stops at 100.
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
    // Box and text are streamed so a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(OptionsLimitMessage(c.box, QString::fromUtf8(c.text)), c.message)
            << c.box << " " << c.text;
}

TEST(OptionsRules, BirthdayDaysAreWrittenAsANumber)
{
    // The starting text lacks the 生日提醒天数 key, so the call appends it as a new line after the
    // existing ones, joined by CRLF.
    const QString paras = QStringLiteral("生日提醒=T") + CRLF + QStringLiteral("应收小数位=2");
    // "07" is written as 7, without its leading zero. Empty text is written as 0. The "x" default
    // passed to GetLineValue shows that the key was really written and not just missing.
    EXPECT_EQ(OptionsSetBirthdayDays(paras, "07"), paras + CRLF + QStringLiteral("生日提醒天数=7"));
    EXPECT_EQ(GetLineValue(OptionsSetBirthdayDays(paras, ""), "生日提醒天数", "x"), "0");
    // The picture path is trimmed at both ends, while the space inside the name is kept.
    EXPECT_EQ(GetLineValue(OptionsSetBackgroundPicture(paras, "  /pic/a b.jpg  "), "背景图片", "x"),
              "/pic/a b.jpg");
}

// One row of expected field state for the points or discount rule functions: the three inputs,
// five flags, the rebuilt level list and the level chosen afterwards.
struct FieldsCase {
    const char* rule;
    const char* option;
    const char* level;
    // These five flags are compared, in this order, with DetailsEnabled, OptionShown, LevelShown,
    // ExpressionShown and ExtraShown.
    bool details, option_, level_, expression, extra;
    QStringList items;   // empty: the level list is not rebuilt
    // The level the function settles on, which may differ from the level passed in when the
    // rebuilt list no longer holds it.
    const char* levelAfter;
};

TEST(OptionsRules, PointsFieldsFollowTheRule)
{
    // This is the full level list. The pointer is dereferenced without a check, so FMarkLevel must
    // be in the catalogue.
    const QStringList all = FindAisSetting("FMarkLevel")->Items;
    const QStringList shortList = {"商品级", "会员等级"};
    // With 自动计算 and 整单积分 the list shrinks to shortList. A stored 小类级, which is not in that list,
    // becomes 商品级, while 会员等级 is kept. With 单品积分 the full list stays and the level is kept. The
    // expression flag is true only in the rows whose resulting level is 商品级. 不积分 and 手工输入 clear
    // every flag and rebuild nothing.
    const FieldsCase cases[] = {
        {"不积分", "整单积分", "小类级", false, false, false, false, false, {}, "小类级"},
        {"手工输入", "单品积分", "商品级", false, false, false, false, false, {}, "商品级"},
        {"自动计算", "整单积分", "小类级", true, true, true, true, true, shortList, "商品级"},
        {"自动计算", "整单积分", "会员等级", true, true, true, false, true, shortList, "会员等级"},
        {"自动计算", "单品积分", "小类级", true, true, true, false, true, all, "小类级"},
        {"自动计算", "单品积分", "商品级", true, true, true, true, true, all, "商品级"},
    };
    for (const FieldsCase& c : cases) {
        // SCOPED_TRACE labels every failure inside the loop with the case's three inputs.
        SCOPED_TRACE(std::string(c.rule) + " " + c.option + " " + c.level);
        const auto s = OptionsPointsFields(c.rule, c.option, c.level);
        // ASSERT_TRUE stops this test before the -> dereferences below could reach an empty
        // optional.
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->DetailsEnabled, c.details);
        EXPECT_EQ(s->OptionShown, c.option_);
        EXPECT_EQ(s->LevelShown, c.level_);
        EXPECT_EQ(s->ExpressionShown, c.expression);
        EXPECT_EQ(s->ExtraShown, c.extra);
        // value_or turns a list that was not rebuilt into an empty one, so it compares equal to
        // the case's {}.
        EXPECT_EQ(s->LevelItems.value_or(QStringList()), c.items);
        EXPECT_EQ(s->Level, QString::fromUtf8(c.levelAfter));
    }
    // An empty rule, or a rule from the discount set, gives no field state at all.
    EXPECT_FALSE(OptionsPointsFields("", "整单积分", "商品级").has_value());
    EXPECT_FALSE(OptionsPointsFields("不折扣", "整单积分", "商品级").has_value());
}

TEST(OptionsRules, DiscountFieldsFollowTheRule)
{
    // This is the full discount level list, read unchecked from the catalogue like FMarkLevel
    // above.
    const QStringList all = FindAisSetting("FRebateLevel")->Items;
    const QStringList shortList = {"商品级", "会员等级"};
    // Unlike points, 手工输入 shows the option and extra fields. Under 自动计算 only 单品折扣 keeps the full
    // list. The last row passes the points option 单品积分 and gets the short list, so any other
    // option is treated like 整单折扣.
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
    // A points rule gives no discount field state.
    EXPECT_FALSE(OptionsDiscountFields("不积分", "", "").has_value());
}

// ---- saving the settings row -----------------------------------------------------------------

class OptionsSaveTest : public AccountSetTest {};

TEST_F(OptionsSaveTest, BoxesAreWrittenByTheColumnsType)
{
    // Three stored lines. Only 应收小数位 is changed later, by the key box. The quote in the 自定 line
    // must come through unchanged.
    const QString paras = QStringLiteral("农历生日=T") + CRLF + QStringLiteral("应收小数位=2") + CRLF
                          + QStringLiteral("自定=x'y");
    // Each value is a column, a key and the typed text. A non-empty key writes the text into that
    // key of the FPARAS lines rather than over the whole column. The boxes are applied in order,
    // so the key box edits the text that the FPARAS box wrote just before it.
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
    // Every box is written into the single MMAisSet row over conn(). A failure sets Ok to false
    // and puts its reason in Description.
    const OptionsSaveResult r = SaveOptionsRow(conn(), boxes);
    ASSERT_TRUE(r.Ok) << r.Description.toStdString();
    // Several columns come back joined with "|". " 3 " gives 3, empty text gives 0, and "12abc"
    // gives 12.
    EXPECT_EQ(value("SELECT FDecimalSnprc, FDecimalQty, FSalesPrintNum, FIntroducerAddRate, 抹零 "
                    "FROM MMAisSet"),
              "3|0|12|0.125|0.5");
    EXPECT_EQ(value("SELECT FSalesPrintCorp FROM MMAisSet"), "张三's 商店");
    // "true" is stored as True but "yes" as False, so only the word true, in any letter case,
    // counts as yes.
    EXPECT_EQ(value("SELECT FClosingFlag, FInitFlag FROM MMAisSet"), "True|False");
    // A date column keeps the given day and gains a midnight time.
    EXPECT_EQ(value("SELECT FCurrBeginDate FROM MMAisSet"), "2024-03-01 00:00:00");
    // Only 应收小数位 changed, from 2 to 3. The line order and the other two lines are kept.
    EXPECT_EQ(value("SELECT FPARAS FROM MMAisSet"),
              QStringLiteral("农历生日=T") + CRLF + QStringLiteral("应收小数位=3") + CRLF
                  + QStringLiteral("自定=x'y"));
}

TEST_F(OptionsSaveTest, AKeyBoxSetsItsKeyInTheStoredText)
{
    // With FPARAS null, the key box starts from empty text, so the stored text is just the one key
    // line with no CRLF.
    exec("UPDATE MMAisSet SET FPARAS = ?", {vb::Variant::null()});
    const OptionsSaveResult r = SaveOptionsRow(conn(), {{"FPARAS", "应收小数位", "4"}});
    ASSERT_TRUE(r.Ok) << r.Description.toStdString();
    EXPECT_EQ(value("SELECT FPARAS FROM MMAisSet"), "应收小数位=4");
}

TEST_F(OptionsSaveTest, FailuresAreReported)
{
    // A number beyond the column's range.
    OptionsSaveResult r = SaveOptionsRow(conn(), {{"FCardLen", "", "99999999999"}});
    // A value the column cannot hold fails with the exact description 溢出.
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Description, "溢出");
    // A column the table lacks.
    r = SaveOptionsRow(conn(), {{"FNoSuchColumn", "", "1"}});
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Description.isEmpty());
    // No settings row.
    exec("DELETE FROM MMAisSet");
    // With no settings row, saving fails rather than inserting one, as the empty result below
    // confirms.
    r = SaveOptionsRow(conn(), {{"FCardLen", "", "8"}});
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Description.isEmpty());
    EXPECT_EQ(rows("SELECT FCardLen FROM MMAisSet"), QStringList());
}

// The workstation file's one table, as the start-up reads it.
void createWorkstationFile(const QString& file, const QString& posNo)
{
    // Creates a fresh database file holding only MMPosSet. It has one row with the given number
    // and the database name test.ais; the other columns are left unset.
    db::Connection c;
    ASSERT_TRUE(c.Create(file));
    ASSERT_TRUE(c.Execute("CREATE TABLE MMPosSet (FPosNo TEXT(10), FSQL_Server TEXT(50), "
                          "FSQL_User TEXT(50), FSQL_Password TEXT(50), FSQL_Database TEXT(255), "
                          "FDataPath TEXT(255), FBackupPath TEXT(255), FDBMan_Password TEXT(50))"));
    // The number is bound as a parameter, so any quote in it needs no escaping.
    ASSERT_TRUE(c.Execute("INSERT INTO MMPosSet (FPosNo, FSQL_Database) VALUES (?, 'test.ais')",
                          {vb::Variant(posNo)}));
}

TEST_F(OptionsSaveTest, WorkstationNumberGoesIntoTheWorkstationFile)
{
    const QString file = path("POS_CONFIG.KX");
    createWorkstationFile(file, "0001");
    db::Connection pos;
    ASSERT_TRUE(pos.Open(file));
    // The number contains a quote. It comes back unchanged and FSQL_Database is left alone, so
    // only FPosNo is updated.
    OptionsSaveResult r = UpdateWorkstationNumber(pos, "0'2");
    ASSERT_TRUE(r.Ok) << r.Description.toStdString();
    db::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT FPosNo, FSQL_Database FROM MMPosSet", pos));
    EXPECT_EQ(rs.Value("FPosNo").toString(), "0'2");
    EXPECT_EQ(rs.Value("FSQL_Database").toString(), "test.ais");
    rs.Close();

    // With no row the update fails, yet the description stays empty. A missing row is reported
    // only through Ok.
    ASSERT_TRUE(pos.Execute("DELETE FROM MMPosSet"));
    r = UpdateWorkstationNumber(pos, "0003");
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Description.isEmpty());
}

// ---- the dialog ---------------------------------------------------------------------------------

// A stand-in for the per-item points and discount window, which another area builds.
struct MarkRebateSetRecord {
    // Q_GADGET with MEMBER properties lets GadgetRecord read and write Kind, Status and StartTab
    // by name. The moc include at the end of the file is what makes this compile.
    Q_GADGET
    Q_PROPERTY(QString Kind MEMBER Kind)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString StartTab MEMBER StartTab)
public:
    QString Kind;
    QString Status;
    QString StartTab;
};
// This object is global, so the registered window's load lambda and the test body both reach it.
// Kind shows which detail button opened the window.
MarkRebateSetRecord FakeMarkRebateParam;

class OptionsWindowTest : public AccountSetTest {
protected:
    // Each test starts as operator ADMIN with ALL rights on workstation 0001. ProgramFolder points
    // at the temporary folder, where POS_CONFIG.KX is written with number 0001. OptionsParam.Clear
    // resets Status between tests.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        G().OperatorName = "ADMIN";
        G().OperatorRights = "ALL=T";
        G().PosNo = "0001";
        DbSettings().ProgramFolder = tmp.path();
        createWorkstationFile(path("POS_CONFIG.KX"), "0001");
        OptionsParam.Clear();
    }
    void TearDown() override
    {
        // Removes any detail-window class a test registered and clears ProgramFolder before the
        // base fixture tears down.
        UnregisterWindow(MarkRebateSetClass);
        DbSettings().ProgramFolder.clear();
        AccountSetTest::TearDown();
    }

    // Opens the dialog as the openers do, on `startTab`, and drives it with `drive`; the
    // settings are loaded first, as the running program has them.
    void open(const QString& startTab, std::function<void(dlgOptions&)> drive)
    {
        // Fills the settings cache the dialog reads. ASSERT_TRUE stops the test early if the cache
        // cannot be loaded.
        ASSERT_TRUE(LoadAisSettings());
        // The expectation is registered before OpenOptionsWindow because the dialog runs modally.
        // The lambda is the only place where the test can act on it while it is open.
        Modals().expect<dlgOptions>([drive](dlgOptions& w) {
            showActive(&w);
            drive(w);
        });
        // Returns only after the dialog closes, so checks placed after open() see what was saved.
        OpenOptionsWindow(startTab);
    }

    // The brackets let non-ASCII column names such as 抹零 be queried.
    QString setting(const QString& column) { return value("SELECT [" + column + "] FROM MMAisSet"); }
    QString posNo() { return workstationValue("FPosNo"); }
    // Opens the workstation file on its own connection for each call, so it sees what the dialog
    // wrote. A failure returns "ERROR" or "NO ROW" instead of failing the test, so the result can
    // be compared directly.
    QString workstationValue(const QString& column)
    {
        db::Connection c;
        if (!c.Open(path("POS_CONFIG.KX")))
            return "ERROR";
        db::Recordset rs;
        if (!rs.Open("SELECT " + column + " FROM MMPosSet", c) || rs.Eof())
            return "NO ROW";
        return rs.Fields(0).Value().toString();
    }
};

// The foot-note box is a QPlainTextEdit, so qobject_cast gives null for that index or any other
// box that is not a QLineEdit.
QLineEdit* edit(dlgOptions& w, int i) { return qobject_cast<QLineEdit*>(w.txtField[static_cast<std::size_t>(i)]); }

// Clicks into a box, selects its text and types over it.
void retype(QWidget* box, const QString& text)
{
    // Ctrl+A selects the whole text so the typing replaces it. For empty text, Backspace removes
    // the selection, since typing nothing would leave the old text in place.
    click(box);
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        pressKey(box, Qt::Key_Backspace);
    typeText(box, text);
}

// Chooses a list's item by the keyboard, as an operator does: click (and close the list's
// pop-up again), then Left/Right.
void choose(QComboBox* list, const QString& item)
{
    // The click opens the list's pop-up. Hiding it again sends later keys to the closed list,
    // where Left and Right step through the items.
    click(list);
    list->hidePopup();
    const int target = list->findText(item);
    ASSERT_GE(target, 0) << item.toStdString();
    // With no current item, one Right press selects the first item before the stepping starts.
    if (list->currentIndex() < 0)
        pressKey(list, Qt::Key_Right);
    // Moving one item per key sends each step through the dialog's handlers, just as an operator's
    // keys would.
    while (list->currentIndex() < target)
        pressKey(list, Qt::Key_Right);
    while (list->currentIndex() > target)
        pressKey(list, Qt::Key_Left);
}

// isVisibleTo checks every parent up to the dialog, so a field on a hidden page counts as not
// shown even though the dialog itself is open.
bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }

TEST_F(OptionsWindowTest, StartTabPicksThePageShownFirst)
{
    // Dialog tab indices are 0-based, while start tabs are 1-based: "3" opens index 2, " 2 " opens
    // index 1, and the fallback cases open index 0.
    const struct {
        const char* startTab;
        int tab;
    } cases[] = {{"", 0}, {"0", 0}, {"8", 0}, {"3", 2}, {" 2 ", 1}, {"7", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startTab);
        open(c.startTab, [&](dlgOptions& w) {
            EXPECT_EQ(w.windowTitle(), "选项");
            EXPECT_EQ(w.tbsOptions->currentIndex(), c.tab);
            // Of the seven panels only the current tab's is visible, and it sits at (14, 38).
            for (int p = 0; p < 7; ++p)
                EXPECT_EQ(w.PicOptions[static_cast<std::size_t>(p)]->isVisible(), p == c.tab) << p;
            EXPECT_EQ(w.PicOptions[static_cast<std::size_t>(c.tab)]->pos(), QPoint(14, 38));
            EXPECT_EQ(OptionsParam.Status, "");
            // One shared account-set connection is held while the dialog is open.
            EXPECT_EQ(AisOpenCount, 1);
            click(w.Cmd[1]);
        });
        // Runs after open() returns, once the dialog has closed with Cmd[1].
        EXPECT_EQ(AisOpenCount, 0);   // the shared connection is given back
    }
}

TEST_F(OptionsWindowTest, OpensThroughTheRegistryOnTheCardTab)
{
    // Adds dlgOptions to the window registry so OpenWindow can create it by class name.
    registerOptionsWindow();
    Modals().expect<dlgOptions>([](dlgOptions& w) {
        EXPECT_EQ(w.tbsOptions->currentIndex(), 2);
        EXPECT_EQ(w.tbsOptions->tabToolTip(2), "选项-会员卡设置");
        pressEsc(&w);
    });
    ASSERT_TRUE(LoadAisSettings());
    // StartTab "3" reaches the dialog through the registry and gives the same index 2 as calling
    // OpenOptionsWindow("3").
    const OpenResult r = OpenWindow({"dlgOptions", {{"StartTab", "3"}}, "Status"}, nullptr);
    EXPECT_EQ(r.outcome, OpenOutcome::Shown);
    // Removes the class again so later tests start without it in the registry.
    UnregisterWindow("dlgOptions");
}

TEST_F(OptionsWindowTest, AnOperatorWithoutTheRightIsRefused)
{
    // XTSZ=F lacks the system-settings right. The box is expected first because the refusal comes
    // before any dialog is built.
    G().OperatorRights = "QXSZ=T,XTSZ=F";
    Boxes().expect("您无“系统设置”权限！");
    ASSERT_TRUE(LoadAisSettings());
    OpenOptionsWindow("");   // no modal window is expected
    EXPECT_EQ(Boxes().last().title, "选项设置");
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    // The refusal sets Status to ERROR, holds no connection and shows no modal window.
    EXPECT_EQ(OptionsParam.Status, "ERROR");
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_EQ(Modals().shown(), QStringList());
}

TEST_F(OptionsWindowTest, NoAccountSetMeansNoDialog)
{
    ASSERT_TRUE(LoadAisSettings());
    // Points the account set at a file that does not exist, so opening the database fails after
    // the settings are already loaded.
    G().AisDbName = "missing.ais";
    Boxes().answer(vbOK);                                // OpenAisDB's own box
    Boxes().expect("程序在初始化数据库时发生错误。");
    OpenOptionsWindow("");
    // Two boxes appear in order: OpenAisDB's own box first, then the dialog's error box.
    EXPECT_EQ(Boxes().boxes().front().title, "打开帐套数据库");
    EXPECT_EQ(Boxes().last().title, "选项设置");
    EXPECT_EQ(OptionsParam.Status, "ERROR");
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(OptionsWindowTest, TheFootNoteKeepsItsLines)
{
    // Two CR LF pairs surround an empty line.
    exec("UPDATE MMAisSet SET FSalesPrintFootNote = ?", {QString("第一行\r\n\r\n第三行")});
    open("2", [&](dlgOptions& w) {
        // Three blocks means the empty middle line survives loading. Saving with Cmd[0] writes
        // back the same CRLF text.
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(w.txtField[OptionsBoxFootNote])->blockCount(), 3);
        click(w.Cmd[0]);
    });
    EXPECT_EQ(setting("FSalesPrintFootNote"), "第一行\r\n\r\n第三行");
}

TEST_F(OptionsWindowTest, LimitedBoxesKeepTheFocusUntilTheValueFits)
{
    // Box 7 is checked further down, and it is shown only under this rule.
    exec("UPDATE MMAisSet SET FRebateRule = '手工输入'");   // shows 折扣最低
    const struct {
        const char* tab;
        int box;
        const char* tooBig;
        const char* fits;
        const char* message;
    } cases[] = {
        {"1", 1, "5", "4", "最多可保留4位小数。"},
        {"1", 4, "9", "0", "最多可保留4位小数。"},
        {"3", 21, "11", "10", "会员卡宽度最多为10个字符。"},
        {"4", 7, "101", "100", "最低折扣率最大值为100%"},
    };
    // Each case opens the tab that holds the box, types a value past the limit and then one that
    // fits. Each message matches OptionsLimitMessage for the same box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        open(c.tab, [&](dlgOptions& w) {
            QLineEdit* box = edit(w, c.box);
            retype(box, c.tooBig);
            // The message box must be expected before Enter raises it.
            Boxes().expect(QString::fromUtf8(c.message));
            pressEnter(box);
            EXPECT_EQ(Boxes().last().title, "选项");
            EXPECT_EQ(Boxes().last().icon, vbInformation);
            // After the message, focus stays in the offending box.
            EXPECT_EQ(focused(&w), box);
            // A click elsewhere is refused as well.
            Boxes().expect(QString::fromUtf8(c.message));
            // Clicking 应用 while the value is too big raises the same message, and focus returns to
            // the box.
            click(w.Cmd[2]);
            EXPECT_EQ(focused(&w), box);
            retype(box, c.fits);
            pressEnter(box);
            // Once the value fits, Enter moves focus on.
            EXPECT_NE(focused(&w), box);
            click(w.Cmd[0]);
        });
        // The saved column holds the fitting text as typed, for example "0" for box 4.
        EXPECT_EQ(setting(OptionsBoxes()[static_cast<std::size_t>(c.box)].Column), QString::fromUtf8(c.fits));
    }
}

TEST_F(OptionsWindowTest, TheAmountDueTakesAnyNumberOfDecimals)
{
    open("1", [&](dlgOptions& w) {
        // This box has no limit, so 12 passes, and Enter moves on to box 2, its next field.
        retype(edit(w, OptionsBoxDueDecimals), "12");
        pressEnter(edit(w, OptionsBoxDueDecimals));
        EXPECT_EQ(focused(&w), edit(w, 2));
        click(w.Cmd[0]);
    });
    // The value is saved as a key inside FPARAS, not as a column of its own.
    EXPECT_EQ(GetLineValue(setting("FPARAS"), "应收小数位", "x"), "12");
}

TEST_F(OptionsWindowTest, ASixthPaymentKindIsRefused)
{
    // Three kinds are on and five entries are stored.
    exec("UPDATE MMAisSet SET FGatheringOpt = '现金=T,信用卡=T,储值卡=T,免单=F,现金券=F'");
    open("7", [&](dlgOptions& w) {
        // Checking two more makes five kinds. ChkField[6] would be a sixth, so it is refused and
        // stays unchecked.
        click(w.ChkField[3]);
        click(w.ChkField[4]);
        Boxes().expect("最多可同时选择5个收款方式。");
        click(w.ChkField[6]);
        EXPECT_EQ(Boxes().last().title, "提示");
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_FALSE(w.ChkField[6]->isChecked());
        // Unchecking ChkField[0] brings the count to four, so ChkField[7] is allowed.
        click(w.ChkField[0]);   // 现金 off: room for one more
        click(w.ChkField[7]);
        click(w.Cmd[0]);
    });
    // Five entries are T in the saved text: the three still on from the start, plus the two
    // allowed later.
    EXPECT_EQ(setting("FGatheringOpt"), "现金=F,信用卡=T,储值卡=T,免单=T,现金券=T,支票=F,挂帐=T");
}

TEST_F(OptionsWindowTest, StoredKindsBeyondTheFifthAreClearedOnOpening)
{
    // All eight kinds are on. One box is expected for each kind beyond the fifth: 8 − 5 = 3.
    exec("UPDATE MMAisSet SET FGatheringOpt = '现金=T,信用卡=T,储值卡=T,免单=T,现金券=T,其它=T,支票=T,挂帐=T'");
    for (int i = 0; i < 3; ++i)
        Boxes().expect("最多可同时选择5个收款方式。");
    open("7", [&](dlgOptions& w) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(w.ChkField[static_cast<std::size_t>(i)]->isChecked(), i < 5) << i;
        click(w.Cmd[0]);
    });
    // Saving writes the three cleared kinds as F.
    EXPECT_EQ(setting("FGatheringOpt"), "现金=T,信用卡=T,储值卡=T,免单=T,现金券=T,其它=F,支票=F,挂帐=F");
}

TEST_F(OptionsWindowTest, SaveWritesColumnsOptionLinesAndPaymentKinds)
{
    // 自定 is a key that no box edits; it has to survive the save in its place.
    exec("UPDATE MMAisSet SET FPARAS = ?",
         {QString("生日提醒=F\r\n生日提醒天数=07\r\n自定=保留\r\n应收小数位=2")});
    open("1", [&](dlgOptions& w) {
        // txtDay shows the stored text as it is, leading zero included.
        EXPECT_EQ(w.txtDay->text(), "07");
        choose(w.CboField[9], "必须输入");              // 输入客户规则
        retype(edit(w, 24), "￥0.000");                  // 货币格式
        click(w.ChkField[9]);                            // 会员生日提醒
        retype(w.txtDay, "3");
        click(w.ChkField[14]);                           // 农历生日
        // The page is switched directly because the next fields edited lie on the 销售 page.
        w.tbsOptions->setCurrentIndex(1);
        choose(w.CboField[0], "变价+折扣");              // 售价类型
        retype(edit(w, 19), "小店");                     // 打印企业名称
        // Enter inside the foot note starts a new line, which is saved as "ab\r\ncd".
        click(w.txtField[OptionsBoxFootNote]);
        typeText(w.txtField[OptionsBoxFootNote], "ab");
        pressEnter(w.txtField[OptionsBoxFootNote]);
        typeText(w.txtField[OptionsBoxFootNote], "cd");
        w.tbsOptions->setCurrentIndex(2);
        retype(edit(w, 33), "0.5");                      // 介绍人充值比例
        w.tbsOptions->setCurrentIndex(6);
        click(w.ChkField[7]);                            // 挂帐
        retype(edit(w, 48), "0.1");                      // 抹零金额
        click(w.Cmd[0]);
    });
    EXPECT_EQ(setting("FInputClientRule"), "必须输入");
    EXPECT_EQ(setting("FCurrencyFormat"), "￥0.000");
    EXPECT_EQ(setting("FSnprcType"), "变价+折扣");
    EXPECT_EQ(setting("FSalesPrintCorp"), "小店");
    EXPECT_EQ(setting("FSalesPrintFootNote"), "ab\r\ncd");
    EXPECT_EQ(setting("FIntroducerAddRate"), "0.5");
    EXPECT_EQ(setting("抹零"), "0.1");
    EXPECT_EQ(setting("FGatheringOpt"), "现金=T,信用卡=T,储值卡=T,免单=F,现金券=F,其它=F,支票=F,挂帐=T");
    // 生日提醒 flips to T and 3 replaces 07. 自定 and 应收小数位 keep their places, and 农历生日, which was
    // absent, is appended last.
    EXPECT_EQ(setting("FPARAS"), "生日提醒=T\r\n生日提醒天数=3\r\n自定=保留\r\n应收小数位=2\r\n农历生日=T");
    // The settings cache holds the saved row.
    EXPECT_EQ(GetAisSet("FSnprcType").toString(), "变价+折扣");
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(OptionsWindowTest, MissingDaysKeyIsAddedAndStoredDaysAreWrittenAsANumber)
{
    const struct {
        const char* paras;
        const char* after;
    } cases[] = {
        {"生日提醒=T", "生日提醒=T\r\n生日提醒天数=0\r\n应收小数位=2"},
        {"生日提醒天数=07\r\n应收小数位=3", "生日提醒天数=7\r\n应收小数位=3"},
    };
    for (const auto& c : cases) {
        exec("UPDATE MMAisSet SET FPARAS = ?", {QString::fromUtf8(c.paras)});
        open("1", [](dlgOptions& w) { click(w.Cmd[0]); });
        EXPECT_EQ(setting("FPARAS"), QString::fromUtf8(c.after));
    }
}

TEST_F(OptionsWindowTest, ApplyStaysOpenAndTheWorkstationNumberIsWrittenWhenChanged)
{
    open("1", [&](dlgOptions& w) {
        EXPECT_EQ(edit(w, OptionsBoxPosNo)->text(), "0001");
        retype(edit(w, 2), "3");
        // 应用 saves and keeps the dialog open. The cache is updated at once, while the unchanged
        // workstation number leaves the file alone.
        click(w.Cmd[2]);                                 // 应用, number unchanged
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(setting("FDecimalQty"), "3");
        EXPECT_EQ(GetAisSet("FDecimalQty").toLong(), 3);
        EXPECT_EQ(posNo(), "0001");

        // The box refuses the fifth character, leaving 0002.
        retype(edit(w, OptionsBoxPosNo), "00023");       // at most 4 bytes
        EXPECT_EQ(edit(w, OptionsBoxPosNo)->text(), "0002");
        click(w.Cmd[2]);
        // A changed number is written both to the workstation file and to G().PosNo.
        EXPECT_EQ(posNo(), "0002");
        EXPECT_EQ(G().PosNo, "0002");
        // Applying does not reload the fields, so box 2 still shows what was typed.
        EXPECT_EQ(edit(w, 2)->text(), "3");              // the fields keep what was entered

        // An empty number is written too, clearing both the file value and G().PosNo, while
        // FSQL_Database stays as it was.
        retype(edit(w, OptionsBoxPosNo), "");
        click(w.Cmd[0]);
    });
    EXPECT_EQ(posNo(), "");
    EXPECT_EQ(G().PosNo, "");
    EXPECT_EQ(workstationValue("FSQL_Database"), "test.ais");
}

TEST_F(OptionsWindowTest, AnUnchangedWorkstationNumberLeavesTheFileAlone)
{
    // The file is removed before opening. Saving with an unchanged number never opens it, so no
    // box appears and the file is not created again.
    QFile::remove(path("POS_CONFIG.KX"));
    open("1", [&](dlgOptions& w) { click(w.Cmd[0]); });   // no box about the missing file
    EXPECT_FALSE(QFile::exists(path("POS_CONFIG.KX")));
}

TEST_F(OptionsWindowTest, SaveFailuresAreShownAndCloseTheWindow)
{
    // The workstation file cannot be opened.
    QFile::remove(path("POS_CONFIG.KX"));
    open("1", [&](dlgOptions& w) {
        // The changed number makes the save open the missing file. OpenDatabase's box is answered
        // first, then the dialog shows its own error.
        retype(edit(w, OptionsBoxPosNo), "0009");
        Boxes().answer(vbOK);                            // OpenDatabase's own box
        Boxes().expect("读取工作端设置数据库失败。");
        click(w.Cmd[2]);
        EXPECT_EQ(Boxes().last().title, "选项设置");
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        // The failure closes the dialog even though 应用 normally keeps it open.
        EXPECT_FALSE(w.isVisible());                     // closed, also after 应用
    });
    // The number stays 0001 because the write failed. Status stays empty, so a save failure is not
    // reported as ERROR.
    EXPECT_EQ(G().PosNo, "0001");
    EXPECT_EQ(OptionsParam.Status, "");

    // The settings row is gone when the dialog saves.
    open("1", [&](dlgOptions& w) {
        // Deleting the row while the dialog is open makes the save fail. allowUnexpected accepts
        // the failure box, whose text starts with a CR-terminated first line followed by further
        // lines.
        exec("DELETE FROM MMAisSet");
        Boxes().allowUnexpected();
        click(w.Cmd[0]);
        EXPECT_FALSE(w.isVisible());
    });
    const RecordedBox& failure = Boxes().last();
    EXPECT_TRUE(failure.text.startsWith("程序存储帐套设置表失败。\r")) << failure.text.toStdString();
    EXPECT_EQ(failure.title, "选项设置");
    // Even after a failed save, the shared connection is given back.
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(OptionsWindowTest, CancelAndEscDiscardChanges)
{
    open("1", [&](dlgOptions& w) {
        retype(edit(w, 1), "3");
        // Both Cmd[1] and Esc close the dialog without saving, so FDecimalSnprc keeps its stored
        // 2.
        click(w.Cmd[1]);
    });
    open("1", [&](dlgOptions& w) {
        retype(edit(w, 1), "3");
        pressEsc(edit(w, 1));
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(setting("FDecimalSnprc"), "2");
}

TEST_F(OptionsWindowTest, PointsFieldsShowByRule)
{
    // The stored 小类级 is not in the short list that 整单积分 gives, so the dialog shows 商品级 on opening.
    exec("UPDATE MMAisSet SET FMarkRule = '自动计算', FMarkOption = '整单积分', FMarkLevel = '小类级'");
    open("5", [&](dlgOptions& w) {
        QComboBox* level = w.CboField[OptionsListMarkLevel];
        EXPECT_EQ(level->count(), 2);
        EXPECT_EQ(level->currentText(), "商品级");
        EXPECT_TRUE(shown(w.txtField[OptionsBoxMarkExp]));
        EXPECT_TRUE(w.CmdMark->isEnabled());
        // 会员等级 hides the expression box.
        choose(level, "会员等级");
        EXPECT_FALSE(shown(w.txtField[OptionsBoxMarkExp]));
        // 单品积分 rebuilds the full list of seven items and keeps 会员等级.
        choose(w.CboField[OptionsListMarkOption], "单品积分");
        EXPECT_EQ(level->count(), 7);
        EXPECT_EQ(level->currentText(), "会员等级");
        // 手工输入 disables the detail button and hides all four dependent fields, leaving only the
        // rule list shown.
        choose(w.CboField[OptionsListMarkRule], "手工输入");
        EXPECT_FALSE(w.CmdMark->isEnabled());
        for (QWidget* c : {static_cast<QWidget*>(w.CboField[OptionsListMarkOption]), static_cast<QWidget*>(level),
                           w.txtField[OptionsBoxMarkExp], static_cast<QWidget*>(w.CboField[OptionsListAddMark])})
            EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
        EXPECT_TRUE(shown(w.CboField[OptionsListMarkRule]));
        click(w.Cmd[0]);
    });
    // The option and level left in the hidden lists are saved as they are, not cleared.
    EXPECT_EQ(value("SELECT FMarkRule, FMarkOption, FMarkLevel FROM MMAisSet"), "手工输入|单品积分|会员等级");
}

TEST_F(OptionsWindowTest, DiscountFieldsShowByRule)
{
    // 手工输入 shows the option list and the minimum box with its note, but neither the level list nor
    // the expression box.
    exec("UPDATE MMAisSet SET FRebateRule = '手工输入'");
    open("4", [&](dlgOptions& w) {
        EXPECT_TRUE(shown(w.CboField[OptionsListRebateOption]));
        EXPECT_TRUE(shown(w.txtField[OptionsBoxRebateLowSet]));
        EXPECT_TRUE(shown(w.lblNote[OptionsBoxRebateLowSet]));
        EXPECT_FALSE(shown(w.CboField[OptionsListRebateLevel]));
        EXPECT_FALSE(shown(w.txtField[OptionsBoxRebateExp]));
        EXPECT_FALSE(w.CmdRebate->isEnabled());
        // 不折扣 hides all four dependent fields.
        choose(w.CboField[OptionsListRebateRule], "不折扣");
        for (QWidget* c : {static_cast<QWidget*>(w.CboField[OptionsListRebateOption]),
                           static_cast<QWidget*>(w.CboField[OptionsListRebateLevel]),
                           w.txtField[OptionsBoxRebateExp], w.txtField[OptionsBoxRebateLowSet]})
            EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
        // 自动计算 enables the detail button and shows the level list and expression box again.
        choose(w.CboField[OptionsListRebateRule], "自动计算");
        EXPECT_TRUE(w.CmdRebate->isEnabled());
        EXPECT_TRUE(shown(w.CboField[OptionsListRebateLevel]));
        EXPECT_TRUE(shown(w.txtField[OptionsBoxRebateExp]));
        click(w.Cmd[1]);
    });
}

TEST_F(OptionsWindowTest, AClosedYearOpensReadOnly)
{
    // A closed year opens the dialog read-only. Text boxes and lists ignore input, while check
    // boxes still work.
    exec("UPDATE MMAisSet SET FClosingFlag = True, FMarkRule = '自动计算'");
    open("1", [&](dlgOptions& w) {
        EXPECT_EQ(w.windowTitle(), "选项（只读）");
        retype(edit(w, 1), "3");
        // The typed 3 is refused, and the box keeps the stored 2.
        EXPECT_EQ(edit(w, 1)->text(), "2");
        click(w.CboField[9]);
        w.CboField[9]->hidePopup();
        pressKey(w.CboField[9], Qt::Key_Right);
        // Right does not move the list off its current item.
        EXPECT_EQ(w.CboField[9]->currentText(), "允许为空");
        click(w.ChkField[8]);                             // check boxes stay usable
        EXPECT_TRUE(w.ChkField[8]->isChecked());
        click(w.Cmd[0]);
    });
    // The check box change is still saved into FPARAS, while FDecimalSnprc stays unchanged.
    EXPECT_EQ(GetLineValue(setting("FPARAS"), "警戒库存提醒", "x"), "T");
    EXPECT_EQ(setting("FDecimalSnprc"), "2");
}

TEST_F(OptionsWindowTest, KeysMoveAlongTheInputChain)
{
    open("1", [&](dlgOptions& w) {
        EXPECT_EQ(focused(&w), edit(w, 0));
        pressEnter(&w);
        EXPECT_EQ(focused(&w), edit(w, 1));
        // From box 1, F5 lands on box 3, then Down on box 2, F6 on box 3 and Up on box 1. The keys
        // follow the dialog's input chain, not the box numbers.
        pressF(&w, 5);
        EXPECT_EQ(focused(&w), edit(w, 3));
        pressDown(&w);
        EXPECT_EQ(focused(&w), edit(w, 2));
        pressF(&w, 6);
        EXPECT_EQ(focused(&w), edit(w, 3));
        pressUp(&w);
        EXPECT_EQ(focused(&w), edit(w, 1));
        // Ctrl+Tab moves to the next tab.
        pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);   // 销售
        EXPECT_EQ(w.tbsOptions->currentIndex(), 1);

        // The foot note takes Enter as a new line; Down leaves it for 确定.
        auto* note = qobject_cast<QPlainTextEdit*>(w.txtField[OptionsBoxFootNote]);
        click(note);
        typeText(note, "x");
        pressEnter(note);
        EXPECT_EQ(focused(&w), note);
        EXPECT_EQ(note->toPlainText(), "x\n");
        pressDown(note);
        EXPECT_EQ(focused(&w), w.Cmd[0]);

        // On 外设 every next field lies on other pages: Enter ends on 确定, Up stays.
        for (int i = 0; i < 4; ++i)
            pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        // Four Ctrl+Tab presses from index 1 reach index 5.
        EXPECT_EQ(w.tbsOptions->currentIndex(), 5);
        click(w.CboField[26]);
        w.CboField[26]->hidePopup();
        pressUp(&w);
        // Up has nowhere to go on this page, so focus stays on the list.
        EXPECT_EQ(focused(&w), w.CboField[26]);
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.Cmd[0]);
        // Enter walks on over the buttons and saves nothing: 确定 → 取消 → 应用.
        exec("UPDATE MMAisSet SET FDecimalSnprc = 5");
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.Cmd[1]);
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.Cmd[2]);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(setting("FDecimalSnprc"), "5");
        w.Cmd[0]->setFocus();
        // Down also steps from 确定 to 取消.
        pressKey(&w, Qt::Key_Down);
        EXPECT_EQ(focused(&w), w.Cmd[1]);
        pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        // The first Ctrl+Tab goes from index 5 to 6, and the second wraps round to 0.
        pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);   // after the last tab the first
        EXPECT_EQ(w.tbsOptions->currentIndex(), 0);

        // A list takes no typed key.
        click(w.CboField[9]);
        w.CboField[9]->hidePopup();
        const int before = w.CboField[9]->currentIndex();
        // Neither a letter nor Space changes the list's item.
        typeText(w.CboField[9], "b");
        pressKey(w.CboField[9], Qt::Key_Space);
        EXPECT_EQ(w.CboField[9]->currentIndex(), before);
        click(w.Cmd[1]);
    });
}

// Only the box with the focus shows the focus colour: Enter twice from 进价 leaves it plain.
TEST_F(OptionsWindowTest, OnlyTheBoxWithTheFocusShowsTheFocusColour)
{
    open("1", [&](dlgOptions& w) {
        // The palette's Base colour is the box background.
        auto back = [](QWidget* c) { return c->palette().color(QPalette::Base); };
        // Box 3 has not had focus yet, so it gives the plain colour.
        const QColor plain = back(edit(w, 3));
        ASSERT_EQ(focused(&w), edit(w, 0));
        EXPECT_EQ(back(edit(w, 0)), FocusColor());
        pressEnter(&w);
        pressEnter(&w);
        ASSERT_EQ(focused(&w), edit(w, 3));
        // Boxes 0 and 1, which lost focus, and boxes 2, 4 and 55 all show the plain colour.
        for (int i : {0, 1, 2, 4, 55})
            EXPECT_EQ(back(edit(w, i)), plain) << "box " << i;
        EXPECT_EQ(back(edit(w, 3)), FocusColor());
        // Tabbing away returns box 3 to plain.
        pressTab(&w);
        EXPECT_EQ(back(edit(w, 3)), plain);
        click(w.Cmd[1]);
    });
}

TEST_F(OptionsWindowTest, DetailButtonsOpenThePointsWindowAndRereadTheSettings)
{
    exec("UPDATE MMAisSet SET FMarkRule = '自动计算'");
    open("5", [&](dlgOptions& w) {
        // Without the window nothing happens.
        click(w.CmdMark);
        EXPECT_TRUE(w.isVisible());

        // The registered window is a bare QDialog. Its load step clears Status, and GadgetRecord
        // exposes the global record for the dialog to fill.
        RegisterWindow(MarkRebateSetClass, WindowClass{
            .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
            .load = [](QWidget&) { FakeMarkRebateParam.Status.clear(); },
            .record = GadgetRecord(FakeMarkRebateParam),
        });
        choose(w.CboField[OptionsListMarkRule], "不积分");
        choose(w.CboField[OptionsListMarkRule], "自动计算");
        choose(w.CboField[OptionsListMarkLevel], "会员等级");
        // The detail window is closed as soon as it appears.
        Modals().expect([](QWidget& detail) { detail.close(); });
        click(w.CmdMark);
        // The dialog passed 积分 as Kind.
        EXPECT_EQ(FakeMarkRebateParam.Kind, "积分");
        // Once the detail window closes, the points fields are reread, replacing the unsaved 会员等级.
        EXPECT_EQ(w.CboField[OptionsListMarkLevel]->currentText(), "商品级");   // as stored

        choose(w.CboField[OptionsListMarkRule], "不积分");
        EXPECT_FALSE(w.CmdMark->isEnabled());

        // The row changes but the cache does not.
        exec("UPDATE MMAisSet SET FRebateRule = '手工输入'");   // not yet in the cache
        w.tbsOptions->setCurrentIndex(3);
        choose(w.CboField[OptionsListRebateRule], "自动计算");
        Modals().expect([](QWidget& detail) { detail.close(); });
        click(w.CmdRebate);
        EXPECT_EQ(FakeMarkRebateParam.Kind, "折扣");
        // After the discount window, the rule shows neither the chosen 自动计算 nor the row's uncached
        // 手工输入.
        EXPECT_EQ(w.CboField[OptionsListRebateRule]->currentText(), "不折扣");
        click(w.Cmd[1]);
    });
}

TEST_F(OptionsWindowTest, PictureButtonPutsTheChosenFileIntoTheOptions)
{
    // Writes a one-byte file so the dialog's existing-only file check finds it.
    const QString picture = path("back.jpg");
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    open("7", [&](dlgOptions& w) {
        // The operator types the file's name and presses 打开.
        FileDialogShown shown;
        // Answers the next file dialog with the path and records how the dialog was shown.
        expectFileDialog(picture, &shown);
        click(w.CmdPic[0]);
        EXPECT_EQ(shown.Title, "打开");
        EXPECT_TRUE(shown.ExistingOnly);
        // Each filter names its patterns once, in the form the dialog shows.
        EXPECT_EQ(shown.Filters, QStringList({"JPEG files (*.jpg *.jpeg)", "Bitmap files (*.bmp)", "All files (*)"}));
        EXPECT_EQ(w.txtPicBack->text(), picture);
        // An empty answer, as from cancelling, leaves the path box unchanged.
        expectFileDialog(QString());
        click(w.CmdPic[0]);
        EXPECT_EQ(w.txtPicBack->text(), picture);
        click(w.Cmd[0]);
    });
    // The chosen path is saved into FPARAS under 背景图片.
    EXPECT_EQ(GetLineValue(setting("FPARAS"), "背景图片", "x"), picture);
}

TEST_F(OptionsWindowTest, AColumnTheTableLacksIsShownInvalidAndNotSaved)
{
    // Dropping the two columns leaves box 39 and list 30 without a column.
    exec("ALTER TABLE MMAisSet DROP COLUMN FDoorPath");
    exec("ALTER TABLE MMAisSet DROP COLUMN [读卡规则]");
    open("6", [&](dlgOptions& w) {
        // A box or list whose column is missing shows <无效> and is disabled together with its
        // label.
        EXPECT_EQ(edit(w, 39)->text(), "<无效>");
        EXPECT_FALSE(edit(w, 39)->isEnabled());
        EXPECT_FALSE(w.lblField[39]->isEnabled());
        EXPECT_EQ(w.CboField[30]->currentText(), "<无效>");
        EXPECT_FALSE(w.CboField[30]->isEnabled());
        EXPECT_FALSE(w.lblCbo[30]->isEnabled());
        // The other lists still work, and the save leaves out the missing columns, so FDoorRule is
        // written without error.
        choose(w.CboField[26], "启用");
        click(w.Cmd[0]);
    });
    EXPECT_EQ(setting("FDoorRule"), "启用");
}

} // namespace

#include "options_test.moc"
