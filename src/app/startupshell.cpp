#include "app/startupshell.h"

#include "core/startup.h"
#include "platform/vbrt/vberror.h"
#include "shell/funccatalog.h"
#include "shell/frmmain.h"
#include "shell/permittedmenu.h"

void InstallStartupShell()
{
    SetStartupShell(StartupShell{
        .BuildMenus =
            [] {
                BuildFunctionCatalog();
                PermittedGroupCount = BuildPermittedMenu(PermittedGroups, PermittedFuncs);
                const QString error = LoadReportList();
                if (!error.isEmpty())
                    throw vb::VbError(0, error);
            },
        .LoadMainWindow =
            [] {
                frmMain* w = NewMainForm();
                w->load();
            },
    });
}
