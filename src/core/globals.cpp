/*
 * Holds the one Globals instance of the run, resets it for tests, and derives the series
 * identifier and registry path from the series code and number.
 */
#include "core/globals.h"

Globals& G()
{
    static Globals globals;
    return globals;
}

void ResetGlobals()
{
    G() = Globals{};
}

void Globals::UpdateSeriesValues()
{
    SeriesId = SeriesCode + SeriesNo;
    RegKeyPath = QStringLiteral("Software\\Quennard\\") + SeriesId;
}
