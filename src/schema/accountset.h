#pragma once
// A new account-set database file, made by code: every table, view, index and seed row of the
// account set, area by area.
//
// Each area of the system that brings tables adds its own step list (a function in its own file
// of this folder) to AccountSetAreas() in accountset.cpp and raises
// AccountSetStructureVersion. The creator runs every area's steps in one transaction into a
// file beside the target and renames it into place only when all of them succeeded, so a
// failure leaves no half-made file behind (CreateDatabaseFile).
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
inline constexpr int AccountSetStructureVersion = 1;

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
    SchemaSteps (*Steps)(const AccountSetContext& context);
};

// The areas in the order their steps run (an area may use the tables of the areas before it).
const std::vector<AccountSetArea>& AccountSetAreas();

// Creates the account-set file `path` (which must not exist yet). "" on success, otherwise
// "创建帐套数据库失败！", CR LF and the reason.
QString CreateAccountSet(const QString& path, const AccountSetInfo& info);

// The structure version recorded in an open account set; 0 for a file that records none.
inline int AccountSetVersion(db::Connection& conn) { return DatabaseStructureVersion(conn); }
