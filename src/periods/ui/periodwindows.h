#pragma once
// The period windows in the window registry.

// Registers dlgAisBegin, dlgEndPeriod, dlgAisInfo and dlgPeriodSelect with the window registry.
void registerPeriodWindows();
