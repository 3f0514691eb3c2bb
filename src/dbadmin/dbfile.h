#pragma once
// The file work of the account-set backup and restore, without questions or message boxes:
// the names of the two files, the copy of a database through SQLite's online backup, the checks
// of a file offered for a restore, and the replacement of the account set.
//
// No database file is ever copied byte by byte: a database in use may be half written at any
// moment. A copy always goes into a new file beside its target, is checked there, and only then
// takes the target's name by a rename, so that a failure at any step leaves the target as it
// was and no half-made file behind.
//
// Every routine returns "" on success and otherwise the reason, in words for the operator.
#include <QString>

// The backup file of a target typed by the operator: the extension of its last path component
// (the text after the last "."; a "." in a folder name is no extension) replaced by ".bk", or
// ".bk" appended when it has none.
QString BackupFileFor(const QString& target);

// The account-set file named by the folder box and the name box: the folder (the program folder
// when it is empty), a separator, the name.
QString AccountSetFileFor(const QString& folder, const QString& name, const QString& programFolder);

// The parent folder part of a path ("" when it has none; "/" for a file at the top).
QString ParentFolderPart(const QString& path);

// Copies the database `source`, which may be open and written by other connections, into
// `target` (replaced when it exists) with SQLite's online backup: a consistent snapshot of every
// committed transaction, written into a new file beside the target, checked with PRAGMA
// integrity_check and renamed onto the target. The backup is a single file (rollback journal
// mode), with nothing beside it, readable and writable by its owner alone (0600, whatever the
// umask): it holds what the account set holds.
QString BackupDatabase(const QString& source, const QString& target);

// Checks `backup` as the file of a restore onto `database`, without changing it: it exists, is
// not the account-set file itself, opens as an SQLite database, passes PRAGMA integrity_check,
// holds an account set of this program and is not of a newer structure than this program.
QString CheckBackupFile(const QString& backup, const QString& database);

// True when any connection, of this process or of another workstation, has the database file
// open: it holds SQLite's shared lock on the file, which a connection of this program keeps
// from its opening to its closing. False for a file that does not exist.
bool DatabaseInUse(const QString& database);

// Replaces `database` by a copy of `backup`: the copy is made with the online backup into a new
// file beside the database and checked as CheckBackupFile checks; then, under SQLite's
// exclusive lock on the database file (refused while any connection has it open), the copy
// takes its name, and the journal or WAL files a crash left beside the old file are removed.
// The database need not exist. The restored file is its owner's alone (0600), as the backup is.
QString RestoreDatabase(const QString& backup, const QString& database);

// True when both paths name one existing file (hard links and symbolic links included).
bool SameFile(const QString& a, const QString& b);

// The reason of a refused backup onto the account-set file itself.
QString SameFileAsBackupTarget();

// The reason of a refused restore while the account set is open elsewhere.
QString InUseReason();

// The system's reason for the error number `err` (errno), in words for the operator.
QString SystemReason(int err);
