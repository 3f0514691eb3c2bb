#include "app/windows.h"

#include "cards/frmcardpassword.h"
#include "shell/frmmainface.h"
#include "dbadmin/dlgdbman.h"
#include "shell/frmabout.h"
#include "shell/shellwindows.h"
#include "users/dlgoptions.h"
#include "users/dlgpowerset.h"
#include "users/frmlogin.h"

void registerAllWindows()
{
    registerShellWindows();
    registerNavigationPage();
    registerLoginWindows();
    registerDbAdminWindows();
    registerAboutWindow();
    registerPowerSetWindow();
    registerOptionsWindow();
    registerCardWindows();
}
