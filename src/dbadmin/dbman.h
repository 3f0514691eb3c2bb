#pragma once
// The work of the database tool dialog (dlgDBMan) without widgets: the clean-up of its boxes,
// the folder rule, saving the connection settings into the workstation file and testing a
// connection to an account-set file.
#include <QObject>
#include <QString>

namespace db { class Connection; }

// The dialog's parameter record.
struct DBManParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString DbName MEMBER DbName)
public:
    QString Mode;     // in: "连接数据库设置", "备份" or "恢复"; out: "" after a good load,
                      // "ERROR" after a failed one, "OK" after 退出
    QString DbName;   // not used by the three modes
};
extern DBManParamRecord DBManParam;

inline const QString DBManModeConnection = QStringLiteral("连接数据库设置");
inline const QString DBManModeBackup = QStringLiteral("备份");
inline const QString DBManModeRestore = QStringLiteral("恢复");

// The MMPosSet values the dialog shows and edits. The server password is not among them: it
// serves no purpose with the database files of this system and is never read into the dialog.
struct PosConnectionTexts {
    QString Server;     // FSQL_Server
    QString User;       // FSQL_User
    QString Database;   // FSQL_Database
    QString DataPath;   // FDataPath
    QString BackupPath; // FBackupPath
};

// Reads the first row of MMPosSet on `conn` (Null as ""; texts as stored). Throws vb::VbError
// when the table, its row or a column is missing.
PosConnectionTexts ReadPosConnection(db::Connection& conn);

// A box's text as every command takes it: without leading and trailing spaces, then without
// any CR or LF.
QString CleanBoxText(const QString& text);

// The text without one trailing folder separator ("\" or "/").
QString WithoutTrailingSeparator(const QString& folder);

// Saves the connection settings into the workstation file `posFile` (one statement over the
// one row; FBackupPath becomes empty, FSQL_Password is left as it is). The folder loses one
// trailing separator first (written back into `texts`). "" on success, otherwise the text of
// the error box: "打开工作端设置数据库错误。" or "更新工作端设置表失败。", CR LF, the reason.
QString SavePosConnection(const QString& posFile, PosConnectionTexts& texts);

// Remembers the backup target in the workstation file `posFile`: FBackupPath of its one row
// becomes `target`, exactly as typed. "" on success, otherwise the text of the error box:
// "打开工作端设置数据库错误。" or "更新工作端设置表失败。", CR LF, the reason.
QString SaveBackupPath(const QString& posFile, const QString& target);

// The account-set file a test opens: the folder as typed (the program folder when empty),
// a separator, the database name.
QString TestConnectionFile(const QString& folder, const QString& database, const QString& programFolder);

// Tests the account-set file: it must exist, open as a database and hold the settings table
// MMAisSet. It is opened read-only: nothing is created or written. "" on success, otherwise
// the file name and the reason.
QString TestAccountSetFile(const QString& file);
