#include "app/windows.h"

#include "cards/frmcardpassword.h"
#include "core/dbconn.h"
#include "schema/accountset.h"
#include "shell/frmmainface.h"
#include "dbadmin/dlgdbman.h"
#include "goods/dlggoods.h"
#include "loyalty/frmmarkrebateset.h"
#include "masterdata/dlgset.h"
#include "periods/periodparams.h"
#include "printing/dlgprnsetup.h"
#include "sale/ui/frmsales.h"
#include "stock/ui/frmjinhuo.h"
#include "shell/frmabout.h"
#include "shell/shellwindows.h"
#include "users/dlgoptions.h"
#include "users/dlgpowerset.h"
#include "users/frmlogin.h"

void registerAllWindows()
{
    // An account set made by an older program is brought up to date when it is opened.
    AisOpenCheck = &UpgradeAccountSet;
    registerShellWindows();
    registerNavigationPage();
    registerLoginWindows();
    registerDbAdminWindows();
    registerAboutWindow();
    registerPowerSetWindow();
    registerOptionsWindow();
    registerMasterDataWindows();
    registerGoodsWindows();
    registerPrintingWindows();
    registerCardWindows();
    registerLoyaltyWindows();
    registerSaleWindows();
    registerStockWindows();
    registerPeriodWindows();
}
