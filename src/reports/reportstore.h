#pragma once
// Report definitions: the one way the report windows and the designer read and write the rows
// of a report (OUTINI) and the field catalogue (MMFieldInfo).
//
// A report window runs a working copy of its report under a working ID, 1001 to 1010, one per
// open report window of this program (GetReportSlot). Working copies never go into the shared
// OUTINI: their rows live in a TEMP table of the connection (OUTINI_WORK, with OUTINI's
// columns), so two workstations never overwrite or delete each other's copy, and a program
// that ends without cleaning up leaves none behind. The store sends every ID to its table.
#include "platform/db/connection.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

namespace reports {

// The working IDs of the report windows.
inline constexpr int FirstWorkReportId = 1001;
inline constexpr int WorkReportSlots = 10;

// Whether `id` is a working ID (1001 to 1010).
bool IsWorkReportId(qint32 id);

// The ten slots, elements 1 to 10 (element 0 unused): "Y" in use; "" at start or "N" after
// release is free. Program-wide.
std::array<QString, WorkReportSlots + 1>& ReportSlots();

// Takes the first free slot, marks it "Y" and returns its working ID (1001 to 1010); -1 when all
// ten are in use.
qint32 GetReportSlot();

// Marks the slot of working ID `workId` free ("N"); nothing for any other number.
void FreeReportSlot(qint32 workId);

// One OUTINI row, read with Null as "" and 0.
struct OutiniRow {
    qint32 ID = 0;
    QString Node;
    QString Example;
    qint32 FWidth = 0;
    QString HZField_Name;
    QString Symbol;
    QString Logic;
    QString Order_No;
    QString Sum;
    QString FGroupRule;
    qint32 FSerialNum = 0;
};

// One offered field of the catalogue.
struct CatalogueField {
    QString HZ_XX;
    QString Field_Name;
    qint32 Field_Type = 0;
    QString Expression;
    qint32 Field_showLen = 0;
};

// Whether `name` may stand in SQL as a column name: letters, digits, "_" and CJK characters,
// not starting with a digit. A catalogue field with any other name is not offered, so a name
// can only reach SQL as a bracketed identifier.
bool IsPlainFieldName(const QString& name);

// Which condition set a reader wants.
enum class ConditionSet { Basic, General };

class ReportDefinitionStore {
public:
    // The store works on `conn` (the shared account-set connection in the program).
    explicit ReportDefinitionStore(db::Connection& conn);

    // Every row of report `id`, in the order the table holds them. false on a database error.
    bool ReadDefinition(qint32 id, std::vector<OutiniRow>& rows);
    // The rows of one node; 条件 and 输出 rows in FSerialNum order.
    bool ReadNode(qint32 id, const QString& node, std::vector<OutiniRow>& rows);
    // The condition rows of one set ("基本"; or empty or Null) in FSerialNum order.
    bool ReadConditions(qint32 id, ConditionSet set, std::vector<OutiniRow>& rows);
    // The first row of a node; false with an empty row and no error when there is none.
    bool ReadFirst(qint32 id, const QString& node, OutiniRow& row);

    // Deletes every row of report `id`.
    bool DeleteDefinition(qint32 id);
    // Replaces every row of report `id` with `rows` (their ID is taken as `id`), in one
    // transaction: a failure leaves the old definition whole.
    bool WriteDefinition(qint32 id, const std::vector<OutiniRow>& rows);

    // The offered fields of a table code: NoUsed and NoGN_CLIENT both 0 and a plain field name;
    // in FSerial order.
    bool ReadCatalogue(const QString& tableCode, std::vector<CatalogueField>& fields);

    // The description of the last failure.
    QString LastError() const { return error_; }

    // The table that holds the rows of `id`: OUTINI, or the working-copy TEMP table.
    static QString TableOf(qint32 id);

private:
    bool ensureWorkTable(qint32 id);
    bool readRows(const QString& sql, const db::Params& params, std::vector<OutiniRow>& rows);
    bool insertRow(qint32 id, const OutiniRow& row);
    bool fail(const QString& error);

    db::Connection& conn_;
    QString error_;
};

} // namespace reports
