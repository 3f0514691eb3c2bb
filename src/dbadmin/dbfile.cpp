#include "dbadmin/dbfile.h"

#include "core/dberrortext.h"
#include "schema/accountset.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString NotAccountSet = QStringLiteral("备份文件不是本程序的帐套数据库。");
const QString Damaged = QStringLiteral("备份文件已损坏，没有通过数据库完整性检查。");

// How long a copy waits for a database that another connection is checkpointing or recovering.
constexpr int BusyWaitMs = 10000;

// The program's description of SQLite's error `rc`, `handle` giving SQLite's own text of it.
QString sqliteReason(sqlite3* handle, int rc)
{
    return DbErrorDescription(rc, QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)));
}

// An SQLite connection that is closed with its scope.
struct Handle {
    sqlite3* h = nullptr;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    int close()
    {
        const int rc = h ? sqlite3_close(h) : SQLITE_OK;
        h = nullptr;
        return rc;
    }
};

// Creates a new, empty file beside `path` that only its owner may read and write (0600,
// whatever the process's umask), for a copy of an account set to be written into: the copy holds
// members' names, ID numbers, balances and password hashes, and SQLite gives its journal the
// mode of the database file. An empty file opens as an empty database. The descriptor is closed
// before SQLite opens the file, so no lock of SQLite's is dropped by closing it. "" with
// `scratch` set, or the reason.
QString createPrivateScratch(const QString& path, const QString& tag, QString& scratch)
{
    for (;;) {
        const QString candidate = path + tag + QString::number(QRandomGenerator::global()->generate(), 16);
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return SystemReason(errno);
        }
        const int modeError = ::fchmod(fd, 0600) == 0 ? 0 : errno;
        ::close(fd);
        if (modeError != 0) {
            QFile::remove(candidate);
            return SystemReason(modeError);
        }
        scratch = candidate;
        return QString();
    }
}

void removeDatabaseFiles(const QString& file)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

// rename(2): replaces `to` in one step when it exists. "" or the reason.
QString renameFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return QString();
    return SystemReason(errno);
}

// Whether the file of an open connection starts as an SQLite database does. Read through the
// connection's own descriptor: closing another descriptor of the file would drop every lock
// the process holds on it.
bool startsWithSqliteMagic(sqlite3* handle)
{
    sqlite3_file* file = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return false;
    char head[16] = {};
    return file->pMethods->xRead(file, head, sizeof head, 0) == SQLITE_OK
           && std::memcmp(head, "SQLite format 3", sizeof head) == 0;
}

// Opens a backup file for reading only, so that the check and the copy change nothing in it:
// a file without a WAL beside it is opened as immutable, which creates no -shm or -wal file
// beside it either.
int openReadOnly(const QString& file, Handle& handle)
{
    const QString absolute = QFileInfo(file).absoluteFilePath();
    QString uri = QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    if (!QFileInfo::exists(absolute + QStringLiteral("-wal")))
        uri += QStringLiteral("&immutable=1");
    return sqlite3_open_v2(uri.toUtf8().constData(), &handle.h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// The reason of a failed read of a backup file.
QString readFailure(sqlite3* handle, int rc, bool magic)
{
    if ((rc & 0xff) == SQLITE_NOTADB)
        return magic ? Damaged : NotAccountSet;
    if ((rc & 0xff) == SQLITE_CORRUPT)
        return Damaged;
    return QStringLiteral("不能读取备份文件：") + sqliteReason(handle, rc);
}

// "" when the open database is a sound account set this program can use; otherwise the reason.
// `magic`: whether the file starts as an SQLite database does (tells damaged from foreign).
QString checkAccountSetContent(sqlite3* handle, bool magic)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return readFailure(handle, rc, magic);
    QStringList findings;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return readFailure(handle, rc, magic);
    if (findings != QStringList{QStringLiteral("ok")})
        return Damaged;

    int tables = 0;
    rc = sqlite3_prepare_v2(handle,
                            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'MMAisSet' COLLATE NOCASE",
                            -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        tables = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        return readFailure(handle, rc, magic);
    if (tables == 0)
        return NotAccountSet;

    int version = 0;
    rc = sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        return readFailure(handle, rc, magic);
    if (version > AccountSetStructureVersion)
        return QStringLiteral("备份文件的帐套结构版本（%1）比本程序的版本（%2）新，本程序不能使用，请先升级程序。")
            .arg(version)
            .arg(AccountSetStructureVersion);
    return QString();
}

// Copies every page of `source` into `target` in one step of the online backup: one read
// transaction on the source, so the copy is the state of its last commit; writers on the source
// go on meanwhile. SQLITE_OK, or the error code with `reason` set.
int copyPages(sqlite3* source, sqlite3* target, QString& reason)
{
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) {
        reason = sqliteReason(target, sqlite3_errcode(target));
        return sqlite3_errcode(target);
    }
    int rc;
    for (int waited = 0;; waited += 100) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= BusyWaitMs)
            break;
        sqlite3_sleep(100);
    }
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        reason = sqliteReason(nullptr, rc);
        return rc;
    }
    if (finish != SQLITE_OK) {
        reason = sqliteReason(target, finish);
        return finish;
    }
    return SQLITE_OK;
}

// SQLite's own lock on a database file, taken through the file of a connection that reads
// nothing. Every connection of this program holds the shared lock from its opening (it reads
// the journal mode) to its closing, in this process and on every workstation that shares the
// file, so the exclusive lock is granted only when no connection has the file open; while it is
// held no connection can open the file.
class ExclusiveLock {
public:
    ExclusiveLock() = default;
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    ~ExclusiveLock()
    {
        if (file_ && file_->pMethods)
            file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    }

    // SQLITE_OK when the lock is held; SQLITE_BUSY when a connection has the file open.
    int acquire(const QString& path)
    {
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle_.h, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        rc = sqlite3_file_control(handle_.h, "main", SQLITE_FCNTL_FILE_POINTER, &file_);
        if (rc != SQLITE_OK || !file_ || !file_->pMethods) {
            file_ = nullptr;
            return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
        }
        for (int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
            rc = file_->pMethods->xLock(file_, level);
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    sqlite3* handle() const { return handle_.h; }

private:
    Handle handle_;   // declared first: closed after the unlock
    sqlite3_file* file_ = nullptr;
};

// Puts `scratch` in the place of `database` under the exclusive lock. The journal and WAL files
// that a crash left beside the old file belong to it, not to the new one (SQLite would play them
// into the new file), so they move aside and go with it; the shared-memory index is rebuilt by
// the next opening.
QString replaceDatabase(const QString& scratch, const QString& database)
{
    if (!QFileInfo::exists(database))
        return renameFile(scratch, database);

    ExclusiveLock lock;
    const int rc = lock.acquire(database);
    if ((rc & 0xff) == SQLITE_BUSY)
        return InUseReason();
    if (rc != SQLITE_OK)
        return QStringLiteral("不能锁定帐套数据库文件：") + sqliteReason(lock.handle(), rc);

    std::vector<std::pair<QString, QString>> moved;   // (from, to)
    auto undo = [&moved] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            renameFile(it->second, it->first);
    };
    for (const char* suffix : {"-wal", "-journal"}) {
        const QString leftover = database + QLatin1String(suffix);
        if (!QFileInfo::exists(leftover))
            continue;
        const QString aside = scratch + QStringLiteral("-old") + QLatin1String(suffix);
        const QString error = renameFile(leftover, aside);
        if (!error.isEmpty()) {
            undo();
            return error;
        }
        moved.emplace_back(leftover, aside);
    }
    QFile::remove(database + QStringLiteral("-shm"));
    const QString error = renameFile(scratch, database);
    if (!error.isEmpty()) {
        undo();
        return error;
    }
    for (const auto& m : moved)
        QFile::remove(m.second);
    return QString();
}

// The refusals that need no look inside the backup file.
QString fileRefusal(const QString& backup, const QString& database)
{
    const QFileInfo info(backup);
    if (!info.exists())
        return QStringLiteral("备份文件“") + backup + QStringLiteral("”不存在。");
    if (QFileInfo::exists(database) && SameFile(backup, database))
        return QStringLiteral("备份文件就是要恢复的帐套数据库文件本身。");
    if (info.size() == 0)
        return NotAccountSet;
    return QString();
}

} // namespace

QString SystemReason(int err)
{
    switch (err) {
    case ENOENT: return QStringLiteral("文件或文件夹不存在。");
    case EACCES:
    case EPERM: return QStringLiteral("没有访问权限。");
    case ENOSPC: return QStringLiteral("磁盘空间不足。");
    case EROFS: return QStringLiteral("磁盘是只读的。");
    case EEXIST: return QStringLiteral("已经存在同名的文件或文件夹。");
    case ENOTDIR: return QStringLiteral("路径中有一级不是文件夹。");
    case EISDIR: return QStringLiteral("目标是一个文件夹。");
    case EXDEV: return QStringLiteral("不能跨磁盘移动文件。");
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

bool SameFile(const QString& a, const QString& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                       std::filesystem::path(QFile::encodeName(b).toStdString()), ec)
           && !ec;
}

QString SameFileAsBackupTarget()
{
    return QStringLiteral("备份目标文件就是帐套数据库文件本身。");
}

QString InUseReason()
{
    return QStringLiteral("帐套数据库仍在其他工作端打开，请在所有工作端关闭帐套后再恢复。");
}

QString BackupFileFor(const QString& target)
{
    const qsizetype component = std::max(target.lastIndexOf(u'/'), target.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = target.lastIndexOf(u'.');
    const QString base = dot >= component ? target.left(dot) : target;
    return base + QStringLiteral(".bk");
}

QString AccountSetFileFor(const QString& folder, const QString& name, const QString& programFolder)
{
    return (folder.isEmpty() ? programFolder : folder) + u'/' + name;
}

QString ParentFolderPart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut < 0)
        return QString();
    return cut == 0 ? path.left(1) : path.left(cut);
}

QString BackupDatabase(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target) && SameFile(source, target))
        return SameFileAsBackupTarget();

    QString scratch;
    QString reason = createPrivateScratch(target, QStringLiteral(".new-"), scratch);
    if (!reason.isEmpty())
        return reason;
    {
        Handle from;
        Handle to;
        int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from.h, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            reason = sqliteReason(from.h, rc);
        if (reason.isEmpty()) {
            sqlite3_busy_timeout(from.h, BusyWaitMs);
            rc = sqlite3_open_v2(QFile::encodeName(scratch).constData(), &to.h, SQLITE_OPEN_READWRITE, nullptr);
            if (rc != SQLITE_OK)
                reason = sqliteReason(to.h, rc);
        }
        if (reason.isEmpty())
            copyPages(from.h, to.h, reason);
        if (reason.isEmpty()) {
            // One file with nothing beside it, whatever mode the account set is in.
            rc = sqlite3_exec(to.h, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                reason = sqliteReason(to.h, rc);
        }
        if (reason.isEmpty()) {
            sqlite3_stmt* st = nullptr;
            rc = sqlite3_prepare_v2(to.h, "PRAGMA integrity_check", -1, &st, nullptr);
            QStringList findings;
            while (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            if (findings != QStringList{QStringLiteral("ok")})
                reason = QStringLiteral("备份文件没有通过数据库完整性检查。");
        }
        if (to.close() != SQLITE_OK && reason.isEmpty())
            reason = QStringLiteral("不能关闭备份文件。");
    }
    if (reason.isEmpty())
        reason = renameFile(scratch, target);
    if (!reason.isEmpty())
        removeDatabaseFiles(scratch);
    return reason;
}

QString CheckBackupFile(const QString& backup, const QString& database)
{
    const QString refusal = fileRefusal(backup, database);
    if (!refusal.isEmpty())
        return refusal;
    Handle handle;
    const int rc = openReadOnly(backup, handle);
    if (rc != SQLITE_OK)
        return QStringLiteral("不能读取备份文件：") + sqliteReason(handle.h, rc);
    return checkAccountSetContent(handle.h, startsWithSqliteMagic(handle.h));
}

bool DatabaseInUse(const QString& database)
{
    if (!QFileInfo(database).isFile())
        return false;
    ExclusiveLock lock;
    return (lock.acquire(database) & 0xff) == SQLITE_BUSY;
}

QString RestoreDatabase(const QString& backup, const QString& database)
{
    const QString refusal = fileRefusal(backup, database);
    if (!refusal.isEmpty())
        return refusal;

    QString scratch;
    QString error = createPrivateScratch(database, QStringLiteral(".restore-"), scratch);
    if (!error.isEmpty())
        return error;
    {
        Handle from;
        Handle to;
        int rc = openReadOnly(backup, from);
        if (rc != SQLITE_OK)
            error = QStringLiteral("不能读取备份文件：") + sqliteReason(from.h, rc);
        if (error.isEmpty()) {
            rc = sqlite3_open_v2(QFile::encodeName(scratch).constData(), &to.h, SQLITE_OPEN_READWRITE, nullptr);
            if (rc != SQLITE_OK)
                error = sqliteReason(to.h, rc);
        }
        // A source that cannot be read through is damaged or no database.
        if (error.isEmpty()) {
            rc = copyPages(from.h, to.h, error);
            if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
                error = readFailure(nullptr, rc, startsWithSqliteMagic(from.h));
        }
        // The copy is what takes the account set's place: it is checked, not only its source.
        if (error.isEmpty())
            error = checkAccountSetContent(to.h, true);
        if (to.close() != SQLITE_OK && error.isEmpty())
            error = QStringLiteral("不能关闭恢复的文件。");
    }
    if (error.isEmpty())
        error = replaceDatabase(scratch, database);
    if (!error.isEmpty())
        removeDatabaseFiles(scratch);
    return error;
}
