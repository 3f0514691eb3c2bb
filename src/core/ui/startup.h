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
#include "core/workstation.h"

#include <QString>
#include <functional>

// The text of the step in progress; the failure exit shows it.
extern QString StartupStepText;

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
