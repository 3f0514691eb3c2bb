#pragma once
// The one Chinese description of each database failure, so that every box says the same
// thing for the same failure whichever window meets it.
#include <QString>

// The description of a database error. `sqliteCode` is SQLite's result code (extended codes
// are taken by their primary code), 0 for an error of the program's own database layer,
// whose `text` is already the description and comes back unchanged. `text` is the error's
// description as it was reported (SQLite's own English text for a SQLite error); `file` is
// the database file concerned, or empty.
QString DbErrorDescription(int sqliteCode, const QString& text, const QString& file = QString());
