// The connection text, the shared account-set connection with its open count, SqlQuote and
// NullToEmpty.
#include "schema/accountset_fixture.h"

#include "core/dbconn.h"
#include "core/ui/dbconnbox.h"

#include <QFile>

using testing_support::AccountSetTest;
using testing_support::Boxes;

namespace {

class SharedConnection : public AccountSetTest {
protected:
    // AisConnection is the one shared account-set connection; the helpers report whether it is
    // open and which file it has.
    db::Connection& ais() { return AisConnection(); }
    bool isOpen() { return ais().State() == db::adStateOpen; }
    QString openFile() { return QFileInfo(ais().FilePath()).fileName(); }
};

TEST_F(SharedConnection, OpenCountFollowsEachTakeAndGiveBack)
{
    // One step of the table: the call, then the result, the count and whether it is open.
    struct Step {
        const char* what;
        std::function<QString()> call;
        bool ok;
        qint32 count;
        bool open;
    };
    // OpenAisDB opens at a count of 0 and otherwise only counts up; CloseAisDB counts down and
    // closes at 0. Closing a connection that is already closed sets the count to 0. An open
    // connection with count 0 goes to -1 and stays open, while count 1 closes whatever came
    // before.
    const std::vector<Step> steps = {
        {"first OpenAisDB opens", [] { return OpenAisDB(); }, true, 1, true},
        {"second only counts", [] { return OpenAisDB(); }, true, 2, true},
        {"third only counts", [] { return OpenAisDB(); }, true, 3, true},
        {"give back one", [] { return CloseAisDB(); }, true, 2, true},
        {"give back two", [] { return CloseAisDB(); }, true, 1, true},
        {"the last one closes", [] { return CloseAisDB(); }, true, 0, false},
        {"closing a closed connection sets 0", [] { AisOpenCount = 5; return CloseAisDB(); }, true, 0, false},
        {"opens again", [] { return OpenAisDB(); }, true, 1, true},
        {"open with count 0 goes to -1 and stays open", [] { AisOpenCount = 0; return CloseAisDB(); }, true, -1, true},
        {"count set to 1 closes whatever it was", [] { AisOpenCount = 1; return CloseAisDB(); }, true, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call().isEmpty(), s.ok);
        EXPECT_EQ(AisOpenCount, s.count);
        EXPECT_EQ(isOpen(), s.open);
    }
}

TEST_F(SharedConnection, AnotherAccountSetIsOpenedAfreshWithTheCountOne)
{
    // Three opens stay held on test.ais. Switching G().AisDbName makes the next OpenAisDB open
    // other.ais with the count back at 1, and one CloseAisDB then closes it.
    ASSERT_EQ(CreateAccountSet(path("other.ais"), AccountSetInfo{QStringLiteral("POS"), {}, {}}), QString());
    ASSERT_EQ(OpenAisDB(), QString());
    ASSERT_EQ(OpenAisDB(), QString());
    ASSERT_EQ(OpenAisDB(), QString());
    EXPECT_EQ(openFile(), QStringLiteral("test.ais"));

    G().AisDbName = QStringLiteral("other.ais");
    EXPECT_EQ(OpenAisDB(), QString());
    EXPECT_EQ(AisOpenCount, 1);
    EXPECT_EQ(openFile(), QStringLiteral("other.ais"));
    EXPECT_EQ(CloseAisDB(), QString());
    EXPECT_FALSE(isOpen());
}

TEST_F(SharedConnection, LeasesHoldTheConnectionUntilTheLastGoes)
{
    {
        // A lease takes the connection at most once and gives it back at most once. Leaving scope
        // gives back a take that was not released.
        AisLease a;
        EXPECT_EQ(a.Take(), QString());
        EXPECT_EQ(a.Take(), QString());   // taken once, however often asked
        EXPECT_EQ(AisOpenCount, 1);
        {
            AisLease b;
            ASSERT_EQ(b.Take(), QString());
            EXPECT_EQ(AisOpenCount, 2);
        }                                       // b gives it back as it goes
        EXPECT_EQ(AisOpenCount, 1);
        EXPECT_TRUE(isOpen());
        EXPECT_EQ(a.Release(), QString());
        EXPECT_EQ(a.Release(), QString());   // given back once
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(AisOpenCount, 0);
    }
    EXPECT_EQ(AisOpenCount, 0);

    // A failed take holds nothing, and its end gives nothing back.
    ASSERT_TRUE(QFile::remove(aisFile));
    AisOpenCount = 4;
    {
        AisLease failed;
        EXPECT_FALSE(failed.Take().isEmpty());
        EXPECT_FALSE(failed.Held());
    }
    EXPECT_EQ(AisOpenCount, 4);
}

TEST_F(SharedConnection, LeavingTheAccountSetClosesWhateverIsHeld)
{
    AisLease stale;
    ASSERT_EQ(stale.Take(), QString());
    ASSERT_EQ(OpenAisDB(), QString());   // a holder that never gave it back
    EXPECT_EQ(AisOpenCount, 2);

    // CloseAisConnection closes whatever the count says and sets it to 0, also when nothing is
    // open.
    EXPECT_EQ(CloseAisConnection(), QString());
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(CloseAisConnection(), QString());   // nothing open: still 0
    EXPECT_EQ(AisOpenCount, 0);

    // The connection taken anew is not closed under its holder by the lease of before.
    AisLease fresh;
    ASSERT_EQ(fresh.Take(), QString());
    // The stale lease's release leaves the new connection alone: the count stays 1, and only
    // fresh's release closes it.
    EXPECT_EQ(stale.Release(), QString());
    EXPECT_EQ(AisOpenCount, 1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(fresh.Release(), QString());
    EXPECT_FALSE(isOpen());
}

TEST_F(SharedConnection, AMissingFileGivesTheReasonAndKeepsTheCount)
{
    ASSERT_EQ(OpenAisDB(), QString());
    ASSERT_EQ(CloseAisDB(), QString());
    ASSERT_TRUE(QFile::remove(aisFile));
    AisOpenCount = 4;   // whatever it was, a failed open leaves it

    // The bare call returns the reason, naming the file, without a box. ShownOpenAisDB shows that
    // text in a critical box and returns it, and a failed open leaves the count untouched.
    const QString error = OpenAisDB();
    EXPECT_EQ(error, QStringLiteral("找不到文件“") + aisFile + QStringLiteral("”。"));
    EXPECT_EQ(AisOpenCount, 4);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(Boxes().boxes().empty());

    Boxes().expect(error);
    EXPECT_EQ(ShownOpenAisDB(OpenAisDB()), error);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打开帐套数据库"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
}

TEST_F(SharedConnection, OpenDatabaseMovesAConnectionToAnotherFile)
{
    ASSERT_EQ(CreateAccountSet(path("other.ais"), AccountSetInfo{QStringLiteral("HYK"), {}, {}}), QString());
    db::Connection c;
    // The dialect name matches in any case. A second open moves the same connection to other.ais,
    // which FType then confirms.
    ASSERT_EQ(OpenDatabase(QStringLiteral("ACCESS"), c, aisFile), QString());
    ASSERT_EQ(OpenDatabase(QStringLiteral("access"), c, path("other.ais")), QString());
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FType FROM MMAisSet"), c));
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("会员管理帐套"));
    rs.Close();
    // CloseDatabase on a closed connection or on nullptr still returns empty text.
    EXPECT_EQ(ShownCloseDatabase(CloseDatabase(&c)), QString());
    EXPECT_EQ(c.State(), db::adStateClosed);
    EXPECT_EQ(ShownCloseDatabase(CloseDatabase(&c)), QString());
    EXPECT_EQ(ShownCloseDatabase(CloseDatabase(nullptr)), QString());
}

TEST_F(SharedConnection, OpenDatabaseFailuresComeBackAsText)
{
    db::Connection c;
    const QString missing = path("nothing.ais");
    const QString reason = QStringLiteral("找不到文件“") + missing + QStringLiteral("”。");
    EXPECT_EQ(OpenDatabase(QStringLiteral("ACCESS"), c, missing), reason);
    Boxes().expect(reason);
    EXPECT_EQ(ShownOpenDatabase(OpenDatabase(QStringLiteral("ACCESS"), c, missing)), reason);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打开数据库"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);

    // A dialect the system does not know opens nothing and says so.
    EXPECT_EQ(OpenDatabase(QStringLiteral("SQLSERVER"), c, aisFile),
              QStringLiteral("不支持的数据库类型“SQLSERVER”。"));
    EXPECT_EQ(c.State(), db::adStateClosed);
}

TEST(ConnectionText, NamesTheFileTheWorkgroupFileAndThePasswordSetting)
{
    // DbSettings is shared global state, so a copy is saved and put back at the end. The text
    // names the data file, the workgroup file system.mdw in ProgramFolder, and the Password
    // setting last.
    const DatabaseSettings saved = DbSettings();
    DbSettings().ProgramFolder = QStringLiteral("/opt/shopdesk/");
    EXPECT_EQ(ConnectionText(QStringLiteral("/data/2024.ais")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/2024.ais;Jet OLEDB:System "
                             "Database=/opt/shopdesk/system.mdw;Persist Security Info=False;Jet OLEDB:Database "
                             "Password=kx19930417"));
    DbSettings().Password = QStringLiteral("another");
    EXPECT_TRUE(ConnectionText(QStringLiteral("/data/2024.ais")).endsWith(u"Jet OLEDB:Database Password=another"));
    DbSettings() = saved;
}

TEST(SqlQuote, DoublesEverySingleQuote)
{
    // Every single quote is doubled, at the ends too, and no quotes are added around the text.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"进货单", "进货单"},
        {"O'K", "O''K"},
        {"''", "''''"},
        {"'a'b'", "''a''b''"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SqlQuote(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(NullToEmpty, GivesTheEmptyValueOfTheType)
{
    const QString text;
    // The codes are ADO data-type numbers. Date and string types give empty text, numeric types 0
    // and boolean 11 false. Other codes such as 0, 205 and 72 also give empty text, and the
    // variant type must match as well as the value.
    const std::pair<int, vb::Variant> cases[] = {
        {7, text}, {134, text}, {135, text},
        {129, text}, {130, text}, {200, text}, {201, text}, {202, text}, {203, text},
        {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {20, 0}, {17, 0}, {131, 0},
        {11, false},
        {0, text}, {205, text}, {72, text},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(type);
        const vb::Variant v = NullToEmpty(vb::Variant::null(), type);
        EXPECT_EQ(v, expected);
        EXPECT_EQ(v.type(), expected.type());
    }
    // A value that is not Null comes back unchanged, even when it does not fit the type code.
    EXPECT_EQ(NullToEmpty(vb::Variant(QStringLiteral("x")), 3), vb::Variant(QStringLiteral("x")));
    EXPECT_EQ(NullToEmpty(vb::Variant(0.5), 202), vb::Variant(0.5));
}

TEST_F(SharedConnection, NullToEmptyReadsTheFieldsType)
{
    exec("UPDATE MMAisSet SET FCurrBeginDate = Null, 抹零 = Null, FInitFlag = Null, FPrjName = Null");
    db::Recordset rs;
    // This overload takes the type from the field itself. FDecimalJE was not cleared, so its
    // stored 2 comes back as it is.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FCurrBeginDate, 抹零, FInitFlag, FPrjName, FDecimalJE FROM MMAisSet"), conn()));
    EXPECT_EQ(NullToEmpty(rs.Fields(0)), vb::Variant(QString()));
    EXPECT_EQ(NullToEmpty(rs.Fields(1)), vb::Variant(0));
    EXPECT_EQ(NullToEmpty(rs.Fields(2)), vb::Variant(false));
    EXPECT_EQ(NullToEmpty(rs.Fields(3)), vb::Variant(QString()));
    EXPECT_EQ(NullToEmpty(rs.Fields(4)), vb::Variant(2));
}

} // namespace
