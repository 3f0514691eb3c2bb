#pragma once
// The shell's part of the start-up (the menus and the main window), handed to Main.
void InstallStartupShell();
