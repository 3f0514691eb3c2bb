#pragma once
// BackupDbFile and RestoreDbFile: the backup and restore of the account-set file with the
// operator's questions and the failure messages. The commands 开始备份 and 开始恢复 of dlgDBMan
// call them with the account-set file and the backup file (both non-empty).
//
// Result: the backup file exactly as passed in on success; "CANCEL" when the operator answered
// No to a question; "ERROR" after a failure that the routine has already shown. The mouse
// pointer is the hourglass while a copy runs and the default again on every exit.
#include <QString>

QString BackupDbFile(const QString& databaseFile, const QString& backupFile);

// Before any question the backup file is checked (see CheckBackupFile), and the restore is
// refused while any connection still has the account set open; each refusal shows
// "恢复数据库失败！", a line break and the reason.
QString RestoreDbFile(const QString& databaseFile, const QString& backupFile);
