#pragma once
// The purchase-sale-stock summary (进销存汇总表) as a chain of eleven temporary views: the stock
// of the period (_Stock), one sum per kind of stock movement, and the joined result _StockJXC
// with 21 columns in a fixed order, one row per goods item of the stock source.
//
// The views are TEMP views of the connection that builds them, so summaries run at the same
// time on several workstations (or windows) never replace or drop each other's chain, and a
// later read of _StockJXC on the same connection (the printout) reads this build's result.
// The goods code, classes, warehouse and currency format go into the view texts quoted (a
// view takes no parameters), the period as a number.
//
// A movement whose line view the account set does not have yet counts as no movement: its
// sum view is built over an empty row source with the same columns.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

// What the summary covers.
struct SummaryInputs {
    qint64 Period = 0;       // year × 100 + period
    int Scope = 0;           // 0 all goods, 1 one goods item, 2 one goods class
    QString ScopeCode;       // scope 1: goods code; scope 2: big class
    QString ScopeName;       // scope 2: small class (empty: the whole big class)
    QString StorageNo;       // one warehouse; empty for all
};

// The settings a build reads.
struct SummarySettings {
    qint64 CurrPeriod = 0;
    QString CurrencyFormat;   // the display format of the amount columns
    int DecimalJE = 2;        // decimals of a sale line's cost
};

// The settings from the settings cache; nothing when one of them cannot be read (a Null
// FDecimalJE or FCurrPeriod). A Null currency format counts as empty text.
std::optional<SummarySettings> ReadSummarySettings();

// The eleven view names, in the order they are dropped; creation takes 2 to 11, then 1.
const QStringList& SummaryViewNames();

// The stock source of a build: STOCK, STORAGE, STOCK_PERIOD or STORAGE_PERIOD.
QString SummaryStockSource(const SummaryInputs& in, const SummarySettings& s);

// The SELECT statement of view `row` (1 to 11, the order of SummaryViewNames) for the inputs;
// `missing` names the line views that the account set lacks.
QString SummaryViewStatement(int row, const SummaryInputs& in, const SummarySettings& s,
                             const QStringList& missing = {});

// Drops the eleven views of this connection; a view that does not exist is no error.
void DropSummaryViews(db::Connection& conn);

// The outcome of a build: ok, or the text of the box titled "查询导向".
struct SummaryBuild {
    bool Ok = false;
    QString Message;
};

// Drops the chain, creates it for the inputs (the scope code trimmed in place) and opens `rs`
// on "SELECT * FROM _StockJXC ORDER BY FIncode".
SummaryBuild BuildSummaryViews(db::Connection& conn, SummaryInputs& in, const SummarySettings& s, db::Recordset& rs);

// A warehouse item of the scope dialog: the number left-aligned in exactly three characters
// (padded with blanks, a longer number cut), "|", the name. The first item stands for all.
QString WarehouseItem(const QString& storageNo, const QString& name);
inline const QString AllWarehousesItem = QStringLiteral("   |全部仓库");
// The number of a warehouse item (its first three characters, trimmed) and its name (from the
// fifth character on).
QString WarehouseItemNumber(const QString& item);
QString WarehouseItemName(const QString& item);

// The title of a summary: 全部仓库(第200705期)进销存汇总表.
QString SummaryTitle(const QString& storageName, qint64 period);

// One column of the summary: grid column i + 1 and field i of _StockJXC.
struct SummaryColumn {
    QString ColumnCaption;    // the second heading row
    int FieldType = 200;      // 200 text, 5 quantity, 6 amount
    int PrintWidth = 0;       // set before each preview or print
    QString GroupCaption;     // the first heading row, or "ONLY" for a caption over both rows
    int ColumnWidth = 0;      // twips
};
// The 21 columns, in the order of the fields of _StockJXC.
std::vector<SummaryColumn> SummaryColumns();

// Writes the summary into a new spreadsheet file at `path` (a file of that name is replaced):
// a worksheet named `title`, two heading rows (a caption over both rows for an "ONLY"
// column, else the group caption, merged over the columns of one group, above the column
// caption), bold and centred, then every record of `rs` from row 3 on, quantities and amounts
// aligned right. The caller's recordset keeps its place. "" or the error's description
// followed directly by its number.
QString WriteSummarySheet(const QString& path, db::Recordset& rs, const QString& title,
                          const std::vector<SummaryColumn>& columns);
