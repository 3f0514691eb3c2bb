#include "app/windows.h"

#include "shell/frmmainface.h"
#include "shell/shellwindows.h"
#include "users/dlgoptions.h"
#include "users/dlgpowerset.h"
#include "users/frmlogin.h"

void registerAllWindows()
{
    registerShellWindows();
    registerNavigationPage();
    registerLoginWindows();
    registerPowerSetWindow();
    registerOptionsWindow();
}
