#pragma once
// Account-set settings access: the one row of MMAisSet read into a cache by LoadAisSettings,
// read by column name with GetAisSet, written one column at a time with SetAisSet.
//
// Between two loads the cache is the program's view of the settings; a change that another
// workstation makes is seen at the next load.
#include "core/workresult.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <vector>

namespace db { class Connection; }

// One column of MMAisSet as the cache holds it.
struct AisSettingEntry {
    QString Name;        // the column's name as the database gives it
    vb::Variant Value;   // the column's value, Null included
    int Type = 0;        // the column's ADO data type number
};

// The cache: one entry per column of MMAisSet in the table's column order; empty until the
// first successful load.
std::vector<AisSettingEntry>& AisSettingsCache();

// Reads MMAisSet into the cache through the shared connection. Not Ok after a failure (for
// the caller to show); the cache then keeps what it held.
WorkResult LoadAisSettings();
// The same on `conn`, which the caller holds open (a save that reads the row inside its own
// transaction).
WorkResult LoadAisSettings(db::Connection& conn);

// The value of the column `name` (any letter case) from the cache; Null for a name that is no
// column, or before the first load. `options` ("," separated key=value items, each on only
// when its value is "T"):
//   刷新      read the column afresh from the table (and keep it in the cache); when the table
//             cannot be read the cached value is given, without a message;
//   处理NULL  a Null value comes back as "" for dates and texts, the integer 0 for numbers,
//             False for yes/no and Empty for other types.
vb::Variant GetAisSet(const QString& name, const QString& options = QString());

// Writes `value` into the column `name` and into the cache. Not Ok after a failure (for the
// caller to show); the cache then keeps the old value. A failed close after the write is
// reported with the write done.
WorkResult SetAisSet(const QString& name, const vb::Variant& value);

// Empties the cache (for tests, and for nothing else).
void ResetAisSettingsCache();
