#include "app/inithome.h"

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "schema/accountset.h"
#include "schema/workstation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// The home holds members' names, ID numbers, card balances and password hashes: what set-up
// creates is the user's alone (folders 0700, files 0600, and SQLite's journal and WAL files
// follow the database file's mode). The mask is the process's; set-up runs alone at start.
class PrivateFilesMask {
public:
    PrivateFilesMask() : old_(::umask(0077)) {}
    ~PrivateFilesMask() { ::umask(old_); }
    PrivateFilesMask(const PrivateFilesMask&) = delete;
    PrivateFilesMask& operator=(const PrivateFilesMask&) = delete;

private:
    mode_t old_;
};

} // namespace

QString ResolveHome(const QString& homeOption)
{
    if (!homeOption.isEmpty())
        return QDir(homeOption).absolutePath();
    const QString env = qEnvironmentVariable("SHOPDESK_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/shopdesk");
}

QString InitHome(const QString& dir)
{
    const QString home = QDir(dir).absolutePath();
    const QString posFile = home + u'/' + PosConfigFileName;
    const QString aisFile = home + u'/' + InitialAccountSetName;
    for (const QString& f : {posFile, aisFile})
        if (QFileInfo::exists(f))
            return QStringLiteral("文件已存在，不会覆盖：") + f;
    const PrivateFilesMask privateFiles;
    // Folders that exist already keep their permissions (a group may share them on purpose).
    if (!QDir().mkpath(home))
        return QStringLiteral("无法创建目录：") + home;

    const WorkstationPosRow pos{QStringLiteral("1"), InitialAccountSetName, QString()};
    // The account set knows this workstation, so that the main window finds its row.
    AccountSetInfo info{QStringLiteral("HYK"), {}, {}};
    info.PosNo = pos.PosNo;
    QString error = CreateAccountSet(aisFile, info);
    if (!error.isEmpty())
        return error;

    error = CreateWorkstationFile(posFile, pos);
    if (!error.isEmpty()) {
        QFile::remove(aisFile);
        return error;
    }
    return QString();
}
