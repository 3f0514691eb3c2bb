#pragma once
// The SQL functions and the collation that every connection registers: the VBA functions the
// Access dialect has and SQLite lacks (the same code as the vbrt routines), the operators
// that need VB's rules (Mod, \, & with Null as ""), the storage helpers of the triggers.
#include <memory>

struct sqlite3;

namespace db::detail {

struct HandleState;

// Registers them on a new handle, which keeps `state` until SQLite frees it. SQLite's result
// code.
int RegisterSqlFunctions(sqlite3* db, const std::shared_ptr<HandleState>& state);

} // namespace db::detail
