#pragma once
// The catalogue of the tables and views of an account set, as the workstation file keeps it
// in MMCreateObject: one row per object, in the order of creation, "表" or "视图", and
// "帐务" for the business tables, whose rows carry a period code FPeriod. The data
// initialisation walks it.
//
// The catalogue is made from the schema areas themselves (an account set is built from them
// in a temporary folder and its objects read), so every area added later joins it without an
// edit here.
#include "platform/db/connection.h"

#include <QString>
#include <vector>

struct CatalogObject {
    QString Name;
    QString Type;       // "表" or "视图"
    QString Property;   // "帐务" for a table with a column FPeriod, else ""
    int SN = 0;         // order of creation, from 1
    QString Jet;        // the statement that created it
};

// Every table and view of a new account set of this program (SQLite's own tables left out).
// Made once per program run; empty when the account set cannot be made.
const std::vector<CatalogObject>& AccountSetObjects();

// The workstation file's upgrade: the catalogue table MMCreateObject, and its rows rewritten
// in one transaction when they are not the objects of this program's account set. "" or the
// error's description.
QString RefreshObjectCatalog(db::Connection& workstation);
