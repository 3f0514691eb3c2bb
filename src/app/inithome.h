#pragma once
// The program's home folder (the "program folder"): where the workstation file, the account
// sets and their backups live.
#include <QString>
#include <QStringList>

// The account-set file that a new home starts with, with the extension that the database
// dialog's browse filter shows. Homes set up before name theirs in the workstation file.
inline const QString InitialAccountSetName = QStringLiteral("shopdesk.KX");

// The home: `homeOption` (from --home) when given, else the environment variable
// SHOPDESK_HOME, else the user's data folder (~/.local/share/shopdesk).
QString ResolveHome(const QString& homeOption);

// Sets up a new home in `dir`: the folder (created when missing), a workstation file for
// workstation 1 naming a new account set, and that account set with the workstation's row.
// Folders it creates are the user's alone (0700), and so are the files (0600); folders that
// exist keep their permissions. Refuses, changing nothing, when the workstation file or the
// account set exists already. "" on success, otherwise the reason.
QString InitHome(const QString& dir);
