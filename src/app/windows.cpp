#include "app/windows.h"

#include "shell/shellwindows.h"
#include "users/frmlogin.h"

void registerAllWindows()
{
    registerShellWindows();
    registerLoginWindows();
}
