#pragma once
// Writing through a view of one table: INSERT, UPDATE and DELETE on the view are carried to
// the table by INSTEAD OF triggers, so that SQL written against the view (such as
// "UPDATE Stock SET …") works and reports its rows affected.
#include "platform/db/connection.h"

#include <QStringList>

namespace db {

// Creates (or re-creates) the three triggers of `view`. Columns of the view that come straight
// from `table` are written (under the view's names); others are ignored. `keyColumns` are
// table columns that find a row (present in the view); empty means the table's primary key.
// A column left out of an INSERT on the view takes the table column's default.
bool CreateWritableViewTriggers(Connection& conn, const QString& view, const QString& table,
                                const QStringList& keyColumns = {});

} // namespace db
