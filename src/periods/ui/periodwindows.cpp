/*
 * Registers each of the seven period windows, frmJXC among them, under its class name. Every entry
 * pairs a creator built by CreateWindow with an empty load step and a record that GadgetRecord
 * makes from the window's parameter value, so the registry can open the window by name and keep
 * its parameters.
 */
#include "periods/ui/periodwindows.h"

#include "periods/ui/dlgaisbegin.h"
#include "periods/ui/dlgaisinit.h"
#include "periods/ui/dlgaisinfo.h"
#include "periods/ui/dlgendperiod.h"
#include "periods/ui/dlgperiodselect.h"
#include "periods/ui/dlgselect.h"
#include "periods/ui/frmjxc.h"
#include "periods/periodparams.h"
#include "platform/ui/windowregistry.h"

// The seven calls share one pattern. A new window needs its own header, a call here, and a
// parameter value for GadgetRecord.
void registerPeriodWindows()
{
    RegisterWindow(QStringLiteral("dlgAisBegin"), WindowClass{
        .create = CreateWindow<dlgAisBegin>,
        .load = {},
        .record = GadgetRecord(AisBeginParam),
    });
    RegisterWindow(QStringLiteral("dlgEndPeriod"), WindowClass{
        .create = CreateWindow<dlgEndPeriod>,
        .load = {},
        .record = GadgetRecord(EndPeriodParam),
    });
    RegisterWindow(QStringLiteral("dlgAisInfo"), WindowClass{
        .create = CreateWindow<dlgAisInfo>,
        .load = {},
        .record = GadgetRecord(AisInfoParam),
    });
    RegisterWindow(QStringLiteral("dlgPeriodSelect"), WindowClass{
        .create = CreateWindow<dlgPeriodSelect>,
        .load = {},
        .record = GadgetRecord(PeriodSelectParam),
    });
    RegisterWindow(QStringLiteral("dlgSelect"), WindowClass{
        .create = CreateWindow<dlgSelect>,
        .load = {},
        .record = GadgetRecord(SelectParam),
    });
    // The summary window keeps StockSummaryParam as its record, just as each dialog keeps its own.
    RegisterWindow(QStringLiteral("frmJXC"), WindowClass{
        .create = CreateWindow<frmJXC>,
        .load = {},
        .record = GadgetRecord(StockSummaryParam),
    });
    RegisterWindow(QStringLiteral("dlgAisInit"), WindowClass{
        .create = CreateWindow<dlgAisInit>,
        .load = {},
        .record = GadgetRecord(AisInitParam),
    });
}
