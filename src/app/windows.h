#pragma once
// Registers every window of the program with the window registry, area by area. main() calls
// it once before the start-up; tests that need the program's real windows call it too.
void registerAllWindows();
