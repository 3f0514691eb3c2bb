/*
 * Shows the messages in order, each box waiting for the operator, then returns Ok. Messages added
 * with Add leave Ok true, so their boxes appear on success too.
 */
#include "core/ui/workresultbox.h"

#include "platform/ui/msgbox.h"

bool ShowWorkResult(const WorkResult& result)
{
    for (const WorkFailure& f : result.Failures) {
        const int icon = f.Icon == NoticeIcon::Critical      ? vbCritical
                         : f.Icon == NoticeIcon::Information ? vbInformation
                                                             : 0;
        MsgBox(f.Text, vbOKOnly + icon, f.Title);
    }
    return result.Ok;
}
