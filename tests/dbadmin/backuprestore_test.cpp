// Backup and restore of the account-set file: BackupDbFile and RestoreDbFile with their
// questions and messages, on real account sets in the test's folder.
#include "common/testing.h"
#include "core/aisfilehold.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "dbadmin/ui/backuprestore.h"
#include "dbadmin/dbfile.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "schema/accountset.h"
#include "users/login.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;

namespace {

const QString RestoreCrLf = QStringLiteral("\r\n");
// Every refusal box from RestoreDbFile starts with this line, followed by the reason.
const QString RestoreFailed = QStringLiteral("恢复数据库失败！\r\n");
const QString NotAccountSet = QStringLiteral("备份文件不是本程序的帐套数据库。");
const QString Damaged = QStringLiteral("备份文件已损坏，没有通过数据库完整性检查。");

QByteArray bytes(const QString& file)
{
    QFile f(file);
    // A missing file reads as empty, so a missing file still compares equal before and after.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& file, const QByteArray& data)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QStringList listing(const QString& folder)
{
    // Hidden entries are included so a leftover dot-file would show. Sorting by name keeps lists
    // comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Runs statements on a file through a plain SQLite connection (no set-up of the program's own).
void sqlite(const QString& file, const char* sql)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(h);
}

// The FNo values of the probe table, read without changing the file; "?" when it cannot be read.
QString probeRows(const QString& file)
{
    sqlite3* h = nullptr;
    // A read-only, immutable URI opens the file without locks and without making journal, WAL or
    // shared-memory files. Reading therefore changes neither the file nor the folder listing. It
    // also ignores any WAL beside the file.
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro&immutable=1");
    QStringList values;
    if (sqlite3_open_v2(uri.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT FNo FROM BackupProbe ORDER BY FNo", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                values << QString::number(sqlite3_column_int(st, 0));
        } else {
            values << QStringLiteral("?");
        }
        // Finalizing or closing a null handle does nothing in SQLite, so these run on every path.
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return values.join(u',');
}

// The permission bits of a file in octal ("600"); "?" when it cannot be read.
QString modeOf(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QStringLiteral("?");
    // The mask keeps the permission, setuid, setgid and sticky bits. Mode 0600 prints as "600".
    return QString::number(st.st_mode & 07777, 8);
}

// Sets the process's umask for the scope of a test and puts the old one back.
class Umask {
public:
    // umask returns the previous mask, which the destructor puts back.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

// Keeps a database file open in another process (another workstation) until destroyed.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& file)
    {
        // The child writes a byte on up once it is ready. The parent holds the write end of down,
        // and closing it makes the child's read return.
        int up[2];
        int down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            return;
        const QByteArray name = QFile::encodeName(file);
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            sqlite3* h = nullptr;
            sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            // The query makes the connection actually read the database before the parent is told
            // it is ready.
            sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            char c = 1;
            (void)!write(up[1], &c, 1);
            (void)!read(down[0], &c, 1);
            sqlite3_close(h);
            // _exit skips atexit handlers and test-framework teardown inherited from the parent.
            _exit(0);
        }
        // The parent closes its own copy of up's write end. Then read returns 0 instead of
        // blocking if the child exits without writing.
        close(up[1]);
        close(down[0]);
        release_ = down[1];
        char c = 0;
        ready_ = read(up[0], &c, 1) == 1;
        close(up[0]);
    }
    ~OtherWorkstation()
    {
        // pid_ stays -1 when the pipes or the fork failed, so there is nothing to release.
        if (pid_ <= 0)
            return;
        close(release_);
        // Reaping the child ensures its connection is closed before the test goes on.
        waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool ready_ = false;
};

class BackupRestoreTest : public TempDirTest {
protected:
    QString home;
    QString db;   // the account set, with the rows 1, 2, 3 in the probe table

    void SetUp() override
    {
        ResetGlobals();
        // The shared connection is reset in both SetUp and TearDown, so one test's open file never
        // holds up the next.
        ResetAisConnection();
        // The cleaned path keeps composed paths equal to the texts the program shows, such as the
        // HOME replacement below.
        home = QDir::cleanPath(tmp.path());
        db = home + QStringLiteral("/a.ais");
        ASSERT_EQ(CreateAccountSet(db, AccountSetInfo{QStringLiteral("HYK"), {}, {}}), QString());
        execute(db, QStringLiteral("CREATE TABLE BackupProbe (FNo LONG, FText TEXT(200))"));
        for (int i = 1; i <= 3; ++i)
            execute(db, QStringLiteral("INSERT INTO BackupProbe (FNo) VALUES (%1)").arg(i));
    }

    void TearDown() override
    {
        ResetAisConnection();
        ResetGlobals();
    }

    // Runs a statement through the program's own connection (opened and closed again).
    static void execute(const QString& file, const QString& sql)
    {
        // Opened and closed for each statement, so no connection of the test is left to count as a
        // user of the file.
        db::Connection c;
        ASSERT_TRUE(c.Open(file)) << c.LastError().Description.toStdString();
        ASSERT_TRUE(c.Execute(sql)) << c.LastError().Description.toStdString();
        c.Close();
    }

    // A good backup of the account set as it stands.
    QString makeBackup(const QString& name = QStringLiteral("good.bk"))
    {
        const QString file = home + u'/' + name;
        // The copy step alone, without questions: an empty text means success.
        EXPECT_EQ(BackupDatabase(db, file), QString());
        return file;
    }

    void expectFailure(const QString& result, const QString& text, const QString& title)
    {
        EXPECT_EQ(result, QStringLiteral("ERROR"));
        ASSERT_FALSE(Boxes().boxes().empty());
        EXPECT_EQ(Boxes().last().text, text);
        EXPECT_EQ(Boxes().last().title, title);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(Boxes().last().buttons, vbOKOnly);
    }
};

TEST(BackupFileName, TheExtensionOfTheLastComponentBecomesBk)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/bak/monday", "/bak/monday.bk"},
        {"/bak/day.mdb", "/bak/day.bk"},
        {"/bak/day.bk", "/bak/day.bk"},
        {"/bak.old/day", "/bak.old/day.bk"},       // a dot in a folder is no extension
        {"D:\\bak.old\\day", "D:\\bak.old\\day.bk"},
        {"/bak/day.2006.KX", "/bak/day.2006.bk"},
        {"day.", "day.bk"},
    };
    for (const auto& [target, file] : cases)
        EXPECT_EQ(BackupFileFor(QString::fromUtf8(target)), QString::fromUtf8(file)) << target;
}

TEST_F(BackupRestoreTest, BackupWhileAnotherConnectionWritesHoldsEveryCommittedRow)
{
    // Another workstation is in the middle of a save: its rows are not committed yet.
    db::Connection writer;
    ASSERT_TRUE(writer.Open(db));
    ASSERT_TRUE(writer.BeginTrans());
    ASSERT_TRUE(writer.Execute(QStringLiteral("INSERT INTO BackupProbe (FNo) VALUES (4)")));

    const QString bk = home + QStringLiteral("/bak/day.bk");
    QDir(home).mkdir(QStringLiteral("bak"));
    // A folder that exists and no earlier file means no questions. The result is the target path.
    EXPECT_EQ(BackupDbFile(db, bk), bk);
    EXPECT_TRUE(Boxes().boxes().empty());

    // The writer was not held up, and its commit stays out of the backup.
    ASSERT_TRUE(writer.Execute(QStringLiteral("INSERT INTO BackupProbe (FNo) VALUES (5)")));
    ASSERT_TRUE(writer.CommitTrans());
    EXPECT_EQ(probeRows(bk), QStringLiteral("1,2,3"));
    writer.Close();
    EXPECT_EQ(probeRows(db), QStringLiteral("1,2,3,4,5"));

    // The backup is one sound file with nothing beside it.
    EXPECT_EQ(listing(home + QStringLiteral("/bak")), QStringList{QStringLiteral("day.bk")});
    EXPECT_EQ(CheckBackupFile(bk, db), QString());
}

TEST_F(BackupRestoreTest, BackupQuestionsAndRefusals)
{
    const QString old = home + QStringLiteral("/old.bk");
    writeBytes(old, "the old backup");
    writeBytes(home + QStringLiteral("/garbage.ais"), QByteArray(5000, 'x'));
    QDir(home).mkdir(QStringLiteral("folder.bk"));
    // The rows are emptied before self.bk is copied from the account set.
    execute(db, QStringLiteral("DELETE FROM BackupProbe"));
    QFile::copy(db, home + QStringLiteral("/self.bk"));

    struct Case {
        const char* what;
        const char* database;
        const char* backup;
        // The answers are queued in order. A final vbOK is added for the error box of "ERROR"
        // cases.
        std::vector<VbMsgBoxResult> answers;   // to the questions, in order
        const char* result;                    // "CANCEL", "ERROR"
        const char* message;                   // the last box
    };
    // The "two levels missing" case shows that only one missing folder level is made. The "not a
    // database" case answers Yes to overwrite old.bk, yet its bytes must survive.
    const Case cases[] = {
        {"no account set", "missing.ais", "x.bk", {}, "ERROR", "指定备份数据库文件不存在！"},
        {"a folder as target", "a.ais", "folder.bk", {}, "ERROR", "未指定目标备份数据库文件名，请指定一文件名。"},
        {"keep the old backup", "a.ais", "old.bk", {vbNo}, "CANCEL", "文件“HOME/old.bk”已经存在，是否覆盖？"},
        {"no new folder", "a.ais", "new/x.bk", {vbNo}, "CANCEL", "备份数据库文件存放路径不存在，是否建立？"},
        {"two levels missing", "a.ais", "new/deeper/x.bk", {vbYes}, "ERROR", "建立文件夹失败！\r\n文件或文件夹不存在。"},
        {"onto itself", "self.bk", "self.bk", {}, "ERROR", "备份数据库失败！\r\n备份目标文件就是帐套数据库文件本身。"},
        {"not a database", "garbage.ais", "old.bk", {vbYes}, "ERROR", "备份数据库失败！\r\n文件不是数据库。"},
    };
    const QByteArray oldBytes = bytes(old);
    const QStringList before = listing(home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes().reset();
        for (VbMsgBoxResult a : c.answers)
            Boxes().answer(a);
        if (QString::fromUtf8(c.result) == u"ERROR")
            Boxes().answer(vbOK);
        const QString result = BackupDbFile(home + u'/' + QString::fromUtf8(c.database),
                                            home + u'/' + QString::fromUtf8(c.backup));
        EXPECT_EQ(result, QString::fromUtf8(c.result));
        // HOME in an expected message stands for the test's folder.
        EXPECT_EQ(Boxes().last().text, QString::fromUtf8(c.message).replace(QStringLiteral("HOME"), home));
        // The title is checked only for final error boxes or cases without questions, because
        // questions carry their own titles.
        if (c.answers.empty() || QString::fromUtf8(c.result) == u"ERROR") {
            EXPECT_EQ(Boxes().last().title, QStringLiteral("备份数据库"));
        }
        for (const RecordedBox& box : Boxes().boxes())
            if (box.icon == vbQuestion) {
                EXPECT_EQ(box.buttons, vbYesNo);
                EXPECT_EQ(box.defaultButton, vbDefaultButton1);
            }
        EXPECT_EQ(bytes(old), oldBytes);
        EXPECT_EQ(listing(home), before);   // no folder, no half-made file
        // No override cursor may remain, even after a refusal.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(BackupRestoreTest, BackupCreatesTheFolderAndReplacesTheOldBackup)
{
    const QString bk = home + QStringLiteral("/new/day.bk");
    Boxes().expect(QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), vbYes);
    // The folder question's title is "询问". Success adds no box of its own, so the question is the
    // last box.
    EXPECT_EQ(BackupDbFile(db, bk), bk);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("询问"));

    execute(db, QStringLiteral("INSERT INTO BackupProbe (FNo) VALUES (4)"));
    Boxes().expect(QStringLiteral("文件“") + bk + QStringLiteral("”已经存在，是否覆盖？"), vbYes);
    EXPECT_EQ(BackupDbFile(db, bk), bk);
    // The overwrite question's title is "提示". The new backup includes row 4.
    EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
    EXPECT_EQ(probeRows(bk), QStringLiteral("1,2,3,4"));

    // A name without a folder goes to the current folder.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home + QStringLiteral("/new")));
    // A bare name is resolved against the current folder, and the result is the name as given.
    EXPECT_EQ(BackupDbFile(db, QStringLiteral("here.bk")), QStringLiteral("here.bk"));
    QDir::setCurrent(current);
    EXPECT_EQ(listing(home + QStringLiteral("/new")), (QStringList{"day.bk", "here.bk"}));
}

// A backup holds members' names, ID numbers, balances and password hashes: whatever the umask,
// the backup and a restored account set are their owner's alone, also where they replace a file
// that others could read.
TEST_F(BackupRestoreTest, BackupAndRestoredAccountSetAreTheOwnersAlone)
{
    // The masks are 022, 0 (which grants everything) and 0277 (which would deny even the owner's
    // write). Every file must still end as 600.
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(QStringLiteral("umask %1").arg(mask, 3, 8, QLatin1Char('0')).toStdString());
        const Umask umask(mask);
        // Each mask gets its own folder, so files from one pass never exist for the next.
        const QString folder = home + QStringLiteral("/umask%1").arg(mask, 0, 8);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString fresh = folder + QStringLiteral("/fresh.bk");
        const QString replaced = folder + QStringLiteral("/replaced.bk");
        writeBytes(replaced, "an older backup");
        // The target starts as 644, so replacing it must tighten its mode rather than keep it.
        ASSERT_TRUE(QFile::setPermissions(replaced, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                        | QFile::ReadOther));
        const QString restored = folder + QStringLiteral("/restored.ais");
        const QString missing = folder + QStringLiteral("/missing.ais");
        ASSERT_TRUE(QFile::copy(db, restored));
        ASSERT_TRUE(QFile::setPermissions(restored, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                        | QFile::WriteGroup | QFile::ReadOther));

        EXPECT_EQ(BackupDatabase(db, fresh), QString());
        EXPECT_EQ(BackupDatabase(db, replaced), QString());
        EXPECT_EQ(RestoreDatabase(fresh, restored), QString());
        // Restoring onto a missing path creates the file.
        EXPECT_EQ(RestoreDatabase(fresh, missing), QString());
        for (const QString& file : {fresh, replaced, restored, missing}) {
            EXPECT_EQ(modeOf(file), QStringLiteral("600")) << file.toStdString();
            EXPECT_EQ(probeRows(file), QStringLiteral("1,2,3")) << file.toStdString();
        }
        EXPECT_EQ(listing(folder), (QStringList{"fresh.bk", "missing.ais", "replaced.bk", "restored.ais"}));
    }
}

TEST_F(BackupRestoreTest, RestoreRefusesWhatIsNoSoundAccountSetOfThisProgram)
{
    const QString good = makeBackup();
    writeBytes(home + QStringLiteral("/empty.bk"), {});
    writeBytes(home + QStringLiteral("/text.bk"), "not a database at all, only words");
    // Half of a good backup.
    writeBytes(home + QStringLiteral("/truncated.bk"), bytes(good).left(bytes(good).size() / 2));
    // The header of a database with a page size no database has: SQLite refuses the file as no
    // database, its first bytes tell that it was one.
    writeBytes(home + QStringLiteral("/badheader.bk"), bytes(good).replace(16, 2, QByteArray("\x00\x07", 2)));
    sqlite(home + QStringLiteral("/foreign.bk"), "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)");
    QFile::copy(good, home + QStringLiteral("/newer.bk"));
    // user_version one above this program's structure version makes the file look as if it came
    // from a newer program.
    sqlite(home + QStringLiteral("/newer.bk"),
           QStringLiteral("PRAGMA user_version = %1").arg(AccountSetStructureVersion + 1).toUtf8().constData());
    {
        // A page of the probe table overwritten: the file still opens, the check finds it.
        QByteArray data = bytes(good);
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(good).constData(), &h);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = 'BackupProbe'",
                           -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // Pages are numbered from 1, so the root page starts at (rootpage − 1) × page size. For
        // example, root page 3 at 4096 bytes starts at 8192.
        const qsizetype at = qsizetype(sqlite3_column_int(st, 0) - 1) * sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(h);
        // Eight 0xff bytes overwrite the start of that page.
        data.replace(at, 8, QByteArray(8, '\xff'));
        writeBytes(home + QStringLiteral("/corrupt.bk"), data);
    }

    struct Case {
        const char* file;
        QString reason;
    };
    const Case cases[] = {
        {"missing.bk", QStringLiteral("备份文件“") + home + QStringLiteral("/missing.bk”不存在。")},
        {"empty.bk", NotAccountSet},
        {"text.bk", NotAccountSet},
        {"foreign.bk", NotAccountSet},
        {"truncated.bk", Damaged},
        {"badheader.bk", Damaged},
        {"corrupt.bk", Damaged},
        {"newer.bk", QStringLiteral("备份文件的帐套结构版本（%1）比本程序的版本（%2）新，本程序不能使用，请先升级程序。")
                         .arg(AccountSetStructureVersion + 1)
                         .arg(AccountSetStructureVersion)},
        {"a.ais", QStringLiteral("备份文件就是要恢复的帐套数据库文件本身。")},
    };
    const QByteArray dbBytes = bytes(db);
    const QStringList before = listing(home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = home + u'/' + QString::fromUtf8(c.file);
        const QByteArray fileBytes = bytes(file);
        Boxes().reset();
        Boxes().answer(vbOK);
        expectFailure(RestoreDbFile(db, file), RestoreFailed + c.reason, QStringLiteral("恢复数据库"));
        // Exactly one box, the refusal, shows that every check comes before the overwrite
        // question.
        EXPECT_EQ(Boxes().boxes().size(), 1u);   // refused before the overwrite question
        EXPECT_EQ(bytes(db), dbBytes);
        EXPECT_EQ(bytes(file), fileBytes);
        EXPECT_EQ(listing(home), before);
        // The copy step refuses the same files on its own.
        EXPECT_EQ(RestoreDatabase(file, db), c.reason);
        EXPECT_EQ(bytes(db), dbBytes);
        EXPECT_EQ(listing(home), before);
    }
}

TEST_F(BackupRestoreTest, RestoreRefusedWhileTheAccountSetIsOpenElsewhere)
{
    const QString good = makeBackup();
    execute(db, QStringLiteral("INSERT INTO BackupProbe (FNo) VALUES (4)"));
    const QByteArray dbBytes = bytes(db);

    struct Holder {
        const char* what;
        // The returned pointer holds the file open. Dropping it releases the file. A null pointer
        // with a deleter still has its deleter run, which releases the shared connection or the
        // held file.
        std::function<std::shared_ptr<void>()> open;
    };
    const Holder holders[] = {
        {"a connection of this program",
         [this] {
             auto c = std::make_shared<db::Connection>();
             EXPECT_TRUE(c->Open(db));
             return std::static_pointer_cast<void>(c);
         }},
        {"the shared account-set connection",
         [this] {
             G().DataPath = home;
             G().AisDbName = QStringLiteral("a.ais");
             EXPECT_EQ(OpenAisDB(), QString());
             return std::shared_ptr<void>(nullptr, [](void*) { ResetAisConnection(); });
         }},
        {"a workstation with the account set open in its main window",
         [this] {
             G().DataPath = home;
             G().AisDbName = QStringLiteral("a.ais");
             EXPECT_EQ(HoldAisFile(), QString());
             return std::shared_ptr<void>(nullptr, [](void*) { ReleaseAisFile(); });
         }},
        {"another workstation",
         [this] {
             auto other = std::make_shared<OtherWorkstation>(db);
             EXPECT_TRUE(other->ready());
             return std::static_pointer_cast<void>(other);
         }},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        {
            // held lives only inside this block, so the file is released before the checks after
            // it.
            const std::shared_ptr<void> held = h.open();
            EXPECT_TRUE(DatabaseInUse(db));
            Boxes().reset();
            Boxes().answer(vbOK);
            expectFailure(RestoreDbFile(db, good), RestoreFailed + InUseReason(), QStringLiteral("恢复数据库"));
            // The copy step takes the lock itself, whatever was checked before.
            EXPECT_EQ(RestoreDatabase(good, db), InUseReason());
        }
        // After release, the account set is unchanged and free again.
        EXPECT_EQ(probeRows(db), QStringLiteral("1,2,3,4"));
        EXPECT_EQ(bytes(db), dbBytes);
        EXPECT_FALSE(DatabaseInUse(db));
    }
    EXPECT_EQ(listing(home), (QStringList{"a.ais", "good.bk"}));
}

TEST_F(BackupRestoreTest, GoodRestoreReplacesTheAccountSetAndItsLeftovers)
{
    const QString good = makeBackup();
    const QByteArray goodBytes = bytes(good);
    // The account set now holds 2, 3, 4, so it differs from the backup's 1, 2, 3.
    execute(db, QStringLiteral("DELETE FROM BackupProbe WHERE FNo = 1"));
    execute(db, QStringLiteral("INSERT INTO BackupProbe (FNo) VALUES (4)"));

    // Answering No changes nothing.
    const QString question = QStringLiteral("文件“") + db + QStringLiteral("”已经存在，是否覆盖？");
    Boxes().expect(question, vbNo);
    EXPECT_EQ(RestoreDbFile(db, good), QStringLiteral("CANCEL"));
    EXPECT_EQ(probeRows(db), QStringLiteral("2,3,4"));

    // A workstation that crashed left its WAL beside the account set: it belongs to the old
    // file and must not be played into the restored one.
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
        // With auto-checkpoint off, row 5 stays in the WAL. Closing the connection folds the WAL
        // back and deletes it, so its bytes are saved first and written back afterwards, as a
        // crash would leave them.
        sqlite3_exec(h, "PRAGMA wal_autocheckpoint = 0; INSERT INTO BackupProbe (FNo) VALUES (5)", nullptr, nullptr, nullptr);
        const QByteArray wal = bytes(db + QStringLiteral("-wal"));
        ASSERT_FALSE(wal.isEmpty());
        sqlite3_close(h);
        writeBytes(db + QStringLiteral("-wal"), wal);
    }

    Boxes().expect(question, vbYes);
    // Success returns the backup path.
    EXPECT_EQ(RestoreDbFile(db, good), good);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
    EXPECT_EQ(Boxes().last().defaultButton, vbDefaultButton1);
    EXPECT_EQ(listing(home), (QStringList{"a.ais", "good.bk"}));   // no journal, WAL or copy left
    // probeRows ignores any WAL, so the rows are read again below through the program's own
    // connection.
    EXPECT_EQ(probeRows(db), QStringLiteral("1,2,3"));
    EXPECT_EQ(bytes(good), goodBytes);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next login opens the restored account set.
    db::Connection conn;
    ASSERT_TRUE(conn.Open(db));
    {
        // Read as the program reads it, so a WAL played into the file would show here.
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FNo FROM BackupProbe ORDER BY FNo"), conn));
        QStringList values;
        for (; !rs.Eof(); rs.MoveNext())
            values << rs.Fields(0).Value().toString();
        EXPECT_EQ(values.join(u','), QStringLiteral("1,2,3"));
    }
    db::Recordset operators;
    ASSERT_EQ(OpenOperatorList(conn, operators), QString());
    const LoginCheck login = CheckLogin(conn, operators, LoginModeBackOffice, QStringLiteral("ADMIN"), QString());
    EXPECT_EQ(login.outcome, LoginCheck::Outcome::Ok) << LoginFailureText(login).toStdString();
    // The restored file passes the backup check against another target path.
    EXPECT_EQ(CheckBackupFile(db, home + QStringLiteral("/other.ais")), QString());
}

TEST_F(BackupRestoreTest, RestoreOntoAMissingAccountSet)
{
    const QString good = makeBackup();
    const QString target = home + QStringLiteral("/data/b.ais");

    // No file to replace: no overwrite question; the folder question comes first.
    Boxes().expect(QStringLiteral("目标数据库文件存放路径不存在，是否建立？"), vbNo);
    // Answering No cancels before any folder is made.
    EXPECT_EQ(RestoreDbFile(target, good), QStringLiteral("CANCEL"));
    EXPECT_FALSE(QDir(home + QStringLiteral("/data")).exists());

    Boxes().expect(QStringLiteral("目标数据库文件存放路径不存在，是否建立？"), vbYes);
    EXPECT_EQ(RestoreDbFile(target, good), good);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("询问"));
    EXPECT_EQ(probeRows(target), QStringLiteral("1,2,3"));
    EXPECT_EQ(listing(home + QStringLiteral("/data")), QStringList{QStringLiteral("b.ais")});

    // A folder in place of the backup file.
    Boxes().answer(vbOK);
    // A folder given as the backup file is refused with the same message backup uses.
    expectFailure(RestoreDbFile(target, home + QStringLiteral("/data")),
                  QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), QStringLiteral("恢复数据库"));
}

} // namespace
