#include "app/startupshell.h"

#include "core/ui/startup.h"
#include "core/ui/workresultbox.h"
#include "platform/vbrt/vberror.h"
#include "shell/funccatalog.h"
#include "shell/ui/frmmain.h"
#include "shell/permittedmenu.h"

void InstallStartupShell()
{
    SetStartupShell(StartupShell{
        .BuildMenus =
            [] {
                BuildFunctionCatalog();
                PermittedGroupCount = BuildPermittedMenu(PermittedGroups, PermittedFuncs);
                // An account set that cannot be opened here shows its box; the old list
                // stays and the start goes on. A failing query ends the start.
                bool connectionFailed = false;
                WorkResult connection;
                const QString error = LoadReportList(&connectionFailed, &connection);
                ShowWorkResult(connection);
                if (!error.isEmpty() && !connectionFailed)
                    throw vb::VbError(0, error);
            },
        .LoadMainWindow =
            [] {
                frmMain* w = NewMainForm();
                w->load();
            },
    });
}
