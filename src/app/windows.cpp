#include "app/windows.h"

#include "shell/frmmainface.h"
#include "dbadmin/dlgdbman.h"
#include "masterdata/dlgset.h"
#include "printing/dlgprnsetup.h"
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
    registerMasterDataWindows();
    registerPrintingWindows();
}
