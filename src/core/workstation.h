#pragma once
// The workstation file and the program folder: where the program lives, what the first row of
// MMPosSet says about the connection, and the branding pictures of MMOemSet. Plain reads
// without windows; the splash window, the start-up and the database dialog use them.
#include <QByteArray>
#include <QString>
#include <optional>

namespace db {
class Connection;
class Recordset;
}

// The program folder, without a trailing separator: DbSettings().ProgramFolder, or the folder
// of the running program when none is set.
QString ProgramHome();
// The workstation file POS_CONFIG.KX in the program folder.
QString PosConfigFile();

// The account-set kind text for the program title: the first matching word of the title
// decides ("进销存" → "进销存帐务", …), "管理帐务" when none matches.
QString AisKindTextFor(const QString& appTitle);

// The series codes the start accepts, compared exactly: "JXC", "HYK" and "POS".
bool SeriesCodeAccepted(const QString& seriesCode);

// Reads the first row of MMPosSet on `conn` into the workstation values of G(): PosNo as
// stored, StorageNo empty, the connection values and DataPath trimmed of blanks, an empty
// DataPath the program folder. Throws vb::VbError when the table, its row or one of the six
// columns is missing.
void ReadPosSetRow(db::Connection& conn);

// The text of column `name` of the recordset's current row, Null as "". Throws vb::VbError
// when the recordset has no such column.
QString ColumnText(db::Recordset& rs, const QString& name);

// The bytes of a picture column of the first row of MMOemSet; nullopt when the value is Null
// or the table has no row. Throws vb::VbError when the column cannot be read.
std::optional<QByteArray> OemPictureBytes(db::Connection& conn, const QString& column);
