#pragma once
// The start-up of the program: Main runs once, from the program's entry, and carries the
// run from the splash window through the series check and the login (with at most one detour
// through the database connection dialog), the account-set settings and the menus to the
// shown main window. Every failure on this road ends the program at once through
// EndProgram(1) (a cancelled login through EndProgram(0)); under test EndProgram records the
// end and returns, and so does Main.
//
// The login window (frmLogin) and the database dialog (dlgDBMan) are opened by class name
// through the window registry. What only the shell knows (the function catalogue, the
// permitted menu, the report list, the main window) comes through StartupShell, which the
// program sets before it calls Main.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
class Recordset;
}

// The text of the step in progress; the failure exit shows it.
extern QString StartupStepText;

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

// What the start-up needs of the shell.
struct StartupShell {
    // Step 9: the function catalogue, the permitted menu (its group count into
    // PermittedGroupCount) and the report list.
    std::function<void()> BuildMenus;
    // Step 10: creates the main window (NewMainForm) and loads it. Throws on a failure that
    // must end the start.
    std::function<void()> LoadMainWindow;
};
// Sets the shell's part of the start-up; returns the one it replaces.
StartupShell SetStartupShell(StartupShell shell);

// The start-up sequence. Returns with the main window shown, or after EndProgram().
void Main();

// True after Main has shown the main window (for tests).
bool StartupCompleted();
