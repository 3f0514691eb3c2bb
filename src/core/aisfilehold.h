#pragma once
// While the main window has an account set open, the workstation keeps one connection of its
// own on the account-set file. Every connection holds SQLite's shared lock on the file from its
// opening to its closing (on this machine and on every workstation that shares the file), so a
// restore anywhere can tell that the account set is still open here and refuse.
#include <QString>

// (Re)opens the connection on AisDbPath(). "" or the error's description.
QString HoldAisFile();
// Closes it; nothing to do when it is not open.
void ReleaseAisFile();
// Whether it is open.
bool AisFileHeld();
