#pragma once
// The structure of a database file as an ordered list of steps: statements in the Access
// dialect, and pieces of code for what no statement says (the triggers that make a view
// writable, seed rows whose values are computed).
//
// Each area of the system contributes its own list; the creator runs all of them, in order,
// inside one transaction.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct SchemaStep {
    // A statement (Access dialect) with its bound parameters; or empty when Run is set.
    QString Sql;
    db::Params Params;
    // Code run on the connection: "" or the error's description.
    std::function<QString(db::Connection&)> Run;
    // What the step does, named in an error text.
    QString Label;
};
using SchemaSteps = std::vector<SchemaStep>;

SchemaStep SqlStep(const QString& sql, const db::Params& params = {});
SchemaStep CodeStep(const QString& label, std::function<QString(db::Connection&)> run);

// A statement in SQLite's own dialect, run as written: for a definition stored in the file that
// other SQLite tools must read too, where the translation of the Access dialect would call a
// function of the program (ROUND becomes the program's VB rounding, for one).
SchemaStep NativeSqlStep(const QString& sql);

// How a view adds up amounts kept to four decimals (CURRENCY columns).
enum class MoneySum {
    AsStored,   // as SQLite's floating point adds them: amounts that cancel may leave a residue
    Currency,   // through CCur, a function of the program (as versions 25 to 27 wrote the views)
    Rounded,    // through SQLite's own ROUND to four decimals, readable by any SQLite tool
};

// The expression of the sum `sum` taken `how`. Sums of four-decimal amounts never lie on a half
// at the fifth decimal, so Currency and Rounded give the same figures.
QString MoneySumSql(MoneySum how, const QString& sum);

// The step of a statement written with MoneySumSql: in SQLite's own dialect for Rounded, in the
// Access dialect otherwise. Such a statement must read alike in both.
SchemaStep MoneySumStep(MoneySum how, const QString& sql);

// The triggers that carry INSERT, UPDATE and DELETE on `view` to `table` (keyed by the
// table's primary key, or by `keyColumns`).
SchemaStep WritableViewStep(const QString& view, const QString& table, const QStringList& keyColumns = {});

// Runs the steps in order and stops at the first failure: "" or the failing step (its
// statement or label), CR LF and the error's description.
QString RunSchemaSteps(db::Connection& conn, const SchemaSteps& steps);

// The steps of one area, named in an error text.
struct NamedSteps {
    QString Name;
    SchemaSteps Steps;
};

// Creates the database file `path` (which must not exist yet) from the areas' steps, run in
// order in one transaction, and records `structureVersion` in it (SQLite's user_version).
// The file is built beside `path` and renamed into place only when everything succeeded, so a
// failure leaves no file behind. "" or the reason of the failure.
QString CreateDatabaseFile(const QString& path, const std::vector<NamedSteps>& areas, int structureVersion);

// Records `version` in the open database file: "" or the error.
QString SetDatabaseStructureVersion(db::Connection& conn, int version);

// The structure version recorded in an open database file; 0 when it records none.
int DatabaseStructureVersion(db::Connection& conn);
