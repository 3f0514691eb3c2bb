#pragma once
// The SQL functions and the collation that every connection registers: the VBA functions the
// Access dialect has and SQLite lacks (the same code as the vbrt routines), the operators
// that need VB's rules (Mod, \, & with Null as ""), the storage helpers of the triggers.
struct sqlite3;

namespace db::detail {

struct ConnectionImpl;

void RegisterSqlFunctions(sqlite3* db, ConnectionImpl* owner);

} // namespace db::detail
