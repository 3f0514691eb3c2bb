#pragma once
// PagedQuery: a query shown a page at a time, for lists of any length. Opening it counts the
// rows and reads nothing else; a row's values are read with the page that holds it when it is
// asked for, so a list of a million rows shows its first rows as fast as the query gives them.
//
// The rows are read where they stand in the file when their page is read: an item another
// workstation adds shows up in the pages read afterwards. A window that is about to change
// rows itself and keeps its own note of what it changed (the goods window's added, edited and
// removed rows) calls Freeze() first: from then on the rows stay where they were. A place in
// the list's second half is counted from its end, for a row's place (RowOfKey) and for the page
// that holds it alike, so that a row found by its key shows there after other rows came or went.
//
// With an order key (a column that orders the query ascending and is unique, such as the
// goods code of the goods lists), the next page continues after the key of the last page read
// instead of counting the rows before it, and rows are found by index (RowOfKey, RowsWhere).
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class PagedQuery {
public:
    PagedQuery();
    ~PagedQuery();
    PagedQuery(const PagedQuery&) = delete;
    PagedQuery& operator=(const PagedQuery&) = delete;

    // `accessSql` is one SELECT in the Access dialect. `orderKey` names a column of its result
    // that orders it ascending without repeating a value; empty: none.
    bool Open(const QString& accessSql, Connection& conn, const Params& params = {},
              const QString& orderKey = QString());
    void Close();
    bool IsOpen() const;

    int RecordCount() const;
    // The rows read from the database so far (pages, scans, a freeze), for telling whether a
    // list read more than it shows.
    int RowsRead() const;
    QStringList FieldNames() const;
    int FieldIndex(const QString& name) const;   // −1 when the result has no such column

    // The value of `field` in `row` (0-based); Null outside the rows. Reads the row's page when
    // it is not at hand.
    vb::Variant Value(int row, int field) const;
    // The value of `field` in `row` when the row's page is at hand (read before and kept); false,
    // reading nothing and leaving `value` as it was, when it is not.
    bool ValueAtHand(int row, int field, vb::Variant& value) const;

    // Reads the order key of every row now (the rows' values still come a page at a time).
    // Without an order key, reads every row.
    bool Freeze();
    bool Frozen() const;

    // The row whose order key equals `key` (the database's comparison), −1 when there is none.
    int RowOfKey(const vb::Variant& key) const;
    // The rows, in list order, whose `field` equals `value` by the database's comparison (for
    // text columns, without regard to case): all of them when there are fewer than `limit`,
    // else `limit` of them. Needs an order key. `values`, when given, receives each row's own
    // `field` as the look-up read it (for comparing its letters without reading its page).
    std::vector<int> RowsWhere(const QString& field, const vb::Variant& value, int limit,
                               std::vector<vb::Variant>* values = nullptr) const;

    // Hands the rows from `from` on, in list order, to `row` (the row's number and its values)
    // until it returns false or the counted rows end: one pass of the query, for a search that
    // has to look at the rows themselves. False when the query fails.
    bool ScanRows(int from, const std::function<bool(int, const std::vector<vb::Variant>&)>& row) const;

    const Error& LastError() const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace db
