#include "core/ui/workresultbox.h"

#include "platform/ui/msgbox.h"

bool ShowWorkResult(const WorkResult& result)
{
    for (const WorkFailure& f : result.Failures)
        MsgBox(f.Text, vbCritical, f.Title);
    return result.Ok;
}
