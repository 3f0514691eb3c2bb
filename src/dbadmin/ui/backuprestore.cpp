/*
 * Wraps the file routines of the account-set backup and restore with the operator's questions,
 * messages and the hourglass. Each routine first settles what needs no answer (the paths and, for
 * a restore, the backup's checks and whether the account set is in use), then asks about
 * overwriting, then offers to create a missing last folder, and only then starts the hourglass and
 * runs the copy. Every failure is shown before returning the Error token; a No returns the Cancel
 * token; success returns the backup file as passed in. BusyPointer restores the cursor on every
 * way out.
 */
#include "dbadmin/ui/backuprestore.h"

#include "dbadmin/dbfile.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"

#include <QApplication>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {

// The two result tokens a caller compares against; any other result is the backup file.
const QString Cancel = QStringLiteral("CANCEL");
const QString Error = QStringLiteral("ERROR");

// The hourglass from its start to the routine's end, whatever the way out.
class BusyPointer {
public:
    // Restores only what start set, so a return before start leaves the cursor as it was.
    ~BusyPointer()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
    }
    void start()
    {
        // Set once, and only under a QApplication; a second start does nothing, keeping the
        // override cursor stack balanced with the one restore.
        if (!on_ && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            on_ = true;
        }
    }

private:
    bool on_ = false;
};

bool ask(const QString& question, const QString& title)
{
    // True only for Yes; Yes is the default button.
    return MsgBox(question, vbYesNo + vbQuestion + vbDefaultButton1, title) == vbYes;
}

void tell(const QString& text, const QString& title)
{
    MsgBox(text, vbOKOnly + vbInformation, title);
}

// Step "the file's folder is missing": asks, then creates the one last level. "" when the
// folder is there (or the path has none), Cancel or Error otherwise.
QString ensureFolder(const QString& file, const QString& question, const QString& title)
{
    // No folder part means the file sits in the current folder, which needs no creation.
    const QString folder = ParentFolderPart(file).trimmed();
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        return QString();
    if (!ask(question, QStringLiteral("询问")))
        return Cancel;
    // Creates one level only: when its parent is missing too, mkdir fails and the system's reason
    // is shown; 0777 is narrowed by the umask.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        tell(QStringLiteral("建立文件夹失败！") + vb::vbCrLf + SystemReason(errno), title);
        return Error;
    }
    return QString();
}

} // namespace

QString BackupDbFile(const QString& databaseFile, const QString& backupFile)
{
    const QString title = QStringLiteral("备份数据库");
    BusyPointer busy;
    // The source must be an existing regular file; a folder is refused here.
    if (!QFileInfo(databaseFile).isFile()) {
        tell(QStringLiteral("指定备份数据库文件不存在！"), title);
        return Error;
    }
    // The database path is made absolute, while the backup path stays as typed and is returned as
    // typed.
    const QString database = QFileInfo(databaseFile).absoluteFilePath();
    if (QFileInfo(backupFile).isDir()) {
        tell(QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), title);
        return Error;
    }
    // Checked before the overwrite question, so the operator is never asked to overwrite the
    // account set with its own backup.
    if (QFileInfo::exists(backupFile) && SameFile(database, backupFile)) {
        tell(QStringLiteral("备份数据库失败！") + vb::vbCrLf + SameFileAsBackupTarget(), title);
        return Error;
    }
    if (QFileInfo::exists(backupFile)
        && !ask(QStringLiteral("文件“") + backupFile + QStringLiteral("”已经存在，是否覆盖？"), QStringLiteral("提示")))
        return Cancel;
    const QString folder = ensureFolder(backupFile, QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), title);
    if (!folder.isEmpty())
        return folder;

    // Started only after the last question, so no question is shown under the hourglass.
    busy.start();
    const QString reason = BackupDatabase(database, backupFile);
    if (!reason.isEmpty()) {
        tell(QStringLiteral("备份数据库失败！") + vb::vbCrLf + reason, title);
        return Error;
    }
    return backupFile;
}

QString RestoreDbFile(const QString& databaseFile, const QString& backupFile)
{
    const QString title = QStringLiteral("恢复数据库");
    const QString failed = QStringLiteral("恢复数据库失败！") + vb::vbCrLf;
    BusyPointer busy;
    // The database need not exist; a first restore creates it.
    const QString database = QFileInfo(databaseFile).absoluteFilePath();
    if (QFileInfo(backupFile).isDir()) {
        tell(QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), title);
        return Error;
    }
    // What the backup file holds and whether the account set can be replaced are settled
    // before the operator is asked anything.
    QString reason = CheckBackupFile(backupFile, database);
    // The in-use test runs only after the backup passed its checks, so a bad backup file is
    // reported first.
    if (reason.isEmpty() && DatabaseInUse(database))
        reason = InUseReason();
    if (!reason.isEmpty()) {
        tell(failed + reason, title);
        return Error;
    }
    // The question comes only when the database exists.
    if (QFileInfo::exists(database)
        && !ask(QStringLiteral("文件“") + database + QStringLiteral("”已经存在，是否覆盖？"), QStringLiteral("提示")))
        return Cancel;
    const QString folder = ensureFolder(database, QStringLiteral("目标数据库文件存放路径不存在，是否建立？"), title);
    if (!folder.isEmpty())
        return folder;

    busy.start();
    reason = RestoreDatabase(backupFile, database);
    if (!reason.isEmpty()) {
        tell(failed + reason, title);
        return Error;
    }
    return backupFile;
}
