#pragma once
// ADO-like recordset with a client-side static cursor: Open reads the whole result; moving,
// finding and reading fields then cost no database work.
//
// Errors follow dberror.h (bool results, LastError(), raising only when the connection asks).
// A recordset over one table, or over a view or query whose columns come from one table, can
// be changed: AddNew / field assignment / Update / Delete / CancelUpdate write the row back by
// the table's primary key when the result holds it, else by the row's original values (one row
// only). Moving off a row with changes not yet written writes them first, as ADO does.
//
// ADO's EOF and BOF are Eof() and Bof() here (EOF is a C macro).
#include "platform/db/connection.h"
#include "platform/db/datatype.h"
#include "platform/db/dberror.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {

namespace detail { struct RecordsetData; }

// ADO's EditModeEnum.
enum EditMode { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
// ADO's PositionEnum for AbsolutePosition.
enum Position { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
// ADO's SearchDirectionEnum.
enum SearchDirection { adSearchForward = 1, adSearchBackward = -1 };

class Recordset;

// One column of a recordset, seen at the recordset's current row.
class Field {
public:
    bool IsValid() const { return rs_ != nullptr; }   // true for every Field that Fields gives
    QString Name() const;
    DataType Type() const;       // adVarWChar for TEXT, adLongVarWChar for MEMO, adInteger for LONG, …
    qint64 DefinedSize() const;  // characters for text, bytes for the other types
    vb::Variant Value() const;   // Null for a Null value; Null (and an error) without a row
    bool SetValue(const vb::Variant& v);
    Field& operator=(const vb::Variant& v) { SetValue(v); return *this; }
    int Index() const { return index_; }

private:
    friend class Recordset;
    Field(Recordset* rs, int index) : rs_(rs), index_(index) {}
    Recordset* rs_ = nullptr;
    int index_ = -1;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // `source` is a SELECT statement (Access dialect) or a table or view name.
    bool Open(const QString& source, Connection& conn, const Params& params = {});
    bool Close();
    ObjectState State() const;
    bool Requery();

    bool Eof() const;
    bool Bof() const;
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    bool Move(qint64 n);

    qint64 RecordCount() const;                // -1 when closed
    qint64 AbsolutePosition() const;           // 1-based, or adPosBOF / adPosEOF
    bool SetAbsolutePosition(qint64 pos);
    // A bookmark stays valid for the row while the recordset (and its clones) lives.
    qint64 Bookmark() const;
    bool SetBookmark(qint64 bookmark);

    int FieldCount() const;
    // A field the recordset does not have (a name or index out of range, or a closed recordset)
    // is a fault of the caller, not a Null: Fields records the error (category Argument, ADO's
    // number 3265; Closed on a closed recordset) and throws db::Exception whether or not the
    // connection raises errors. A caller reading a column that older files lack asks HasField
    // (or FieldIndex) first.
    Field Fields(int index);
    Field Fields(const QString& name);          // case-insensitive
    int FieldIndex(const QString& name) const;  // -1 when missing or closed
    bool HasField(const QString& name) const;
    QStringList FieldNames() const;
    vb::Variant Value(const QString& name) { return Fields(name).Value(); }   // throws as Fields does
    // The value of field `field` in row `row` (0-based, of the rows in view) without moving the
    // cursor: what a list over the recordset reads. Null when either is out of range.
    vb::Variant Value(qint64 row, int field) const;

    // ADO Filter: criteria as Find takes them, joined by AND and OR (AND binds first), e.g.
    // "FFlag = 'Y' AND FQty > 0 OR FNO LIKE 'A*'". Only the rows that match stay in view; ""
    // shows every row again. Rows added later stay in view. The cursor goes to the first row.
    bool SetFilter(const QString& criteria);
    QString Filter() const;
    // ADO Sort: field names, each optionally followed by ASC or DESC, separated by commas
    // ("FName, FQty DESC"); Null sorts first; equal rows keep their order. "" gives back the
    // order of the result. The cursor goes to the first row. Filter and Sort apply to the
    // rows shared with clones.
    bool SetSort(const QString& keys);
    QString Sort() const;

    // ADO Find with one criterion: "FNO='x'", "FQty > 5", "FDate = #2024-01-01#",
    // "FName LIKE '张*'". Searches from the current row (skipping `skip` rows); when nothing
    // matches the recordset ends at EOF (forward) or BOF (backward).
    bool Find(const QString& criteria, qint64 skip = 0, SearchDirection dir = adSearchForward);

    // A second cursor over the same rows with its own position.
    Recordset Clone();

    bool AddNew();
    bool Update();
    bool CancelUpdate();
    bool Delete();
    EditMode GetEditMode() const;

    const Error& LastError() const;

    // The SQL the recordset was opened with (Access dialect, as given).
    QString Source() const;

private:
    friend class Field;
    std::shared_ptr<detail::RecordsetData> d_;
    qint64 pos_ = 0;          // index into the rows; -1 = BOF, count = EOF
    bool deletedHere_ = false;// the row at pos_ replaced one deleted through this cursor
    Error error_;
    std::shared_ptr<detail::ConnectionImpl> conn_;

    bool openOn(const QString& source, std::shared_ptr<detail::ConnectionImpl> conn, const Params& params);
    bool fail(const Error& e) const;
    [[noreturn]] void raise(const Error& e) const;
    bool ok() const;
    bool flushEdit();
    bool hasRow() const;
    bool rebuildView(const QString& filter, const QString& sort);
};

} // namespace db
