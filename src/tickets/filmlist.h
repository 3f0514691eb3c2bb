#pragma once
// The writes of the film list (ICFILMLIST): a film is a row with parent 0, a showing a row
// under its film. Each change runs in one write transaction, which also holds its checks, so
// that two workstations adding at once never take one key nor store one text twice under a
// parent. Nothing here shows a box: each call returns what happened, and on failure the step
// that failed and the database's description, for the window to show.
#include "platform/db/connection.h"

#include <QString>

struct FilmListChange {
    enum Outcome {
        Done,
        TextExists,   // the text is already present under the same parent: nothing written
        KeyExists,    // the database refused a key already in use: nothing written
        Failed,       // another database error: nothing written
    };
    Outcome outcome = Failed;
    qint32 Key = 0;       // the new row's key (add)
    qint32 Order = 0;     // the new row's order among its siblings (add)
    QString Step;         // the step that failed
    QString Description;  // the database's description of the failure
};

// Adds `text` under `parent` (0: a new film): key MAX(FClsKey) + 1, at least 10; order
// MAX(FOrder) of the siblings + 1. `kind` and `title` name the step in a failure.
FilmListChange AddFilmNode(db::Connection& conn, const QString& table, qint32 parent, const QString& text,
                           const QString& kind, const QString& title);

// Gives the row `key` (under `parent`) the text `text`, unless another row under the same
// parent holds it.
FilmListChange EditFilmNode(db::Connection& conn, const QString& table, qint32 key, qint32 parent,
                            const QString& text, const QString& kind, const QString& title);

// Deletes the row `key` and every row under it (a film with its showings).
FilmListChange DeleteFilmNode(db::Connection& conn, const QString& table, qint32 key);

// Exchanges the orders of the siblings `key` and `other` (a missing row or order counts 0).
FilmListChange SwapFilmOrder(db::Connection& conn, const QString& table, qint32 key, qint32 other,
                             const QString& kind, const QString& title);
