#pragma once
// A new account-set database file, made by code: every table, view, index and seed row of the
// account set, area by area; and the upgrade of an account set made by an older program.
//
// Each area of the system that brings tables adds its own step list (a function in its own file
// of this folder) at the end of AccountSetAreas() in accountset.cpp, with the next structure
// version, and raises AccountSetStructureVersion to it. A later change to an existing area's
// tables is a new entry of its own (ALTER TABLE, new indexes, …) with its own version: the
// entries already released never change, since older files ran them as they were.
//
// The creator runs every area's steps in one transaction into a file beside the target and
// renames it into place only when all of them succeeded, so a failure leaves no half-made file
// behind (CreateDatabaseFile). Opening an older account set runs, in one transaction, the
// areas whose version is above the file's and then records the new version
// (UpgradeAccountSet).
//
// Tables are written in the Access dialect (TEXT(n), LONG, DOUBLE, CURRENCY, DATETIME, YESNO,
// MEMO), so that recordsets report the ADO types the windows expect. Every bill table keys its
// FSerialNum (PRIMARY KEY or UNIQUE): the numbering's second pass relies on the duplicate key.
#include "schema/schemasteps.h"

#include <QDateTime>
#include <QString>
#include <vector>

// The structure version that CreateAccountSet records in the file (SQLite's user_version).
// Raised by every change of the account set's structure.
// Always the highest Version in AccountSetAreas().
inline constexpr int AccountSetStructureVersion = 28;

// What the creator writes into the new account set besides its structure.
struct AccountSetInfo {
    QString SeriesCode;      // "JXC", "HYK" or "POS": the kind of account set (FType, FPrjName)
    QString ProgramVersion;  // FProgramVersion; empty: the running program's version numbers
    QDateTime CreatedAt;     // FCtDate; invalid: now
    QString PosNo = {};      // this workstation's number, seeded into MMPos; empty: no row
};

// What an area's step list may use of the account set being made.
struct AccountSetContext {
    AccountSetInfo Info;     // with ProgramVersion and CreatedAt filled in
    QString FileName;        // the file name of the new account set, without its folder
};

// One area's contribution to the account set.
struct AccountSetArea {
    QString Name;
    int Version;   // the structure version that introduced the area
    SchemaSteps (*Steps)(const AccountSetContext& context);
};

// The areas in the order their steps run (an area may use the tables of the areas before it).
const std::vector<AccountSetArea>& AccountSetAreas();

// Creates the account-set file `path` (which must not exist yet). "" on success, otherwise
// "创建帐套数据库失败！", CR LF and the reason.
QString CreateAccountSet(const QString& path, const AccountSetInfo& info);

// Creates an account set as the program of structure version `version` made it: the areas up to
// that version (for the tests of the upgrade).
QString CreateAccountSetAtVersion(const QString& path, const AccountSetInfo& info, int version);

// Brings the account set open on `conn` up to AccountSetStructureVersion: in one transaction
// the steps of the areas above the file's version, then the new version. "" when done or
// nothing was due (also for a file that records no version: not an account set this program
// made); otherwise the reason, and the file stays as it was. A file newer than the program is
// refused.
QString UpgradeAccountSet(db::Connection& conn);

// The structure version recorded in an open account set; 0 for a file that records none.
inline int AccountSetVersion(db::Connection& conn) { return DatabaseStructureVersion(conn); }
