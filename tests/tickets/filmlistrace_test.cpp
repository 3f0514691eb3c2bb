// Two workstations adding the same films and showings to one account set at once: each text
// is stored once under its parent and every row has its own key.
#include "common/workstations.h"
#include "platform/db/recordset.h"
#include "schema/accountset_fixture.h"
#include "tickets/filmlist.h"
#include "tickets/filmtext.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

using namespace testing_support;

namespace filmlist_race {

constexpr int Films = 15;
constexpr int Showings = 15;

// One workstation's work, run in a process of its own by the test below (skipped otherwise).
TEST(FilmListRaceWorker, Run)
{
    const QString file = qEnvironmentVariable("FILMLIST_RACE_DB");
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the worker process of FilmListRace.TwoProcesses";
    db::Connection conn;
    ASSERT_TRUE(conn.Open(file)) << conn.LastError().Description.toStdString();
    // A change refused as busy after the whole wait is made again.
    auto add = [&](qint32 parent, const QString& text) {
        const FilmListChange c = SaveAgainAfterTheWholeWait(
            [&] {
                return AddFilmNode(conn, QStringLiteral("ICFILMLIST"), parent, text, QStringLiteral("影片设置"),
                                   QStringLiteral("片次设置"));
            },
            [](const FilmListChange& c) {
                return c.outcome == FilmListChange::Done || c.outcome == FilmListChange::TextExists
                           ? QString()
                           : c.Step + QStringLiteral("\r\n") + c.Description;
            });
        EXPECT_TRUE(c.outcome == FilmListChange::Done || c.outcome == FilmListChange::TextExists)
            << text.toStdString() << ": " << c.Step.toStdString() << " " << c.Description.toStdString();
    };
    for (int i = 0; i < Films; ++i)
        add(0, FilmNodeText(QStringLiteral("影片%1").arg(i), QStringLiteral("30"), QString()));
    // the showings go to the first film, whichever workstation stored it
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FClsKey FROM ICFILMLIST WHERE FClsName = ?"), conn,
                        {FilmNodeText(QStringLiteral("影片0"), QStringLiteral("30"), QString())}));
    ASSERT_FALSE(rs.Eof());
    const qint32 film = rs.Fields(0).Value().toLong();
    for (int i = 0; i < Showings; ++i)
        add(film, ShowingNodeText(QStringLiteral("%1:00").arg(10 + i / 2), QStringLiteral("%1").arg(i % 2 + 1)));
}

class FilmListRace : public AccountSetTest {};

TEST_F(FilmListRace, TwoProcesses)
{
    closeOwn();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FILMLIST_RACE_DB"), aisFile);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FilmListRaceWorker.Run")});
        workers.push_back(std::move(p));
    }
    for (auto& p : workers) {
        ASSERT_TRUE(p->waitForFinished(ChildRoomMs(2, Films + Showings)));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICFILMLIST WHERE FParentClsKey = 0"), QString::number(Films));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICFILMLIST WHERE FParentClsKey <> 0"), QString::number(Showings));
    EXPECT_EQ(value("SELECT COUNT(*) FROM (SELECT FParentClsKey, FClsName FROM ICFILMLIST GROUP BY FParentClsKey, FClsName "
                    "HAVING COUNT(*) > 1)"),
              "0");
    EXPECT_EQ(value("SELECT MIN(FClsKey) FROM ICFILMLIST"), "10");
    // orders count 1, 2, 3 … under each parent
    EXPECT_EQ(value("SELECT COUNT(*) FROM (SELECT FParentClsKey FROM ICFILMLIST GROUP BY FParentClsKey "
                    "HAVING COUNT(DISTINCT FOrder) <> COUNT(*) OR MAX(FOrder) <> COUNT(*))"),
              "0");
}

} // namespace filmlist_race
