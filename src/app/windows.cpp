/*
 * Sets up the program's windows before start-up. It first hooks the account-set upgrade into the
 * opening of account sets, then calls each area's registration function in turn, from the shell
 * and login through to the reports. It holds no state of its own and includes only the headers
 * that declare those calls.
 */
#include "app/windows.h"

#include "cards/ui/cardbillwindow.h"
#include "cards/ui/frmcardpassword.h"
#include "cash/ui/cashbillwindow.h"
#include "core/dbconn.h"
#include "schema/accountset.h"
#include "shell/ui/frmmainface.h"
#include "dbadmin/ui/dlgdbman.h"
#include "goods/ui/dlggoods.h"
#include "loyalty/ui/frmmarkrebateset.h"
#include "masterdata/ui/dlgset.h"
#include "periods/periodparams.h"
#include "periods/ui/periodwindows.h"
#include "printing/ui/dlgprnsetup.h"
#include "reports/ui/frmreport.h"
#include "sale/ui/frmsales.h"
#include "stock/ui/frmjinhuo.h"
#include "shell/ui/frmabout.h"
#include "shell/ui/shellwindows.h"
#include "tickets/ui/dlgfilmlist.h"
#include "users/ui/dlgoptions.h"
#include "users/ui/dlgpowerset.h"
#include "users/ui/frmlogin.h"

void registerAllWindows()
{
    // An account set made by an older program is brought up to date when it is opened.
    RegisterAccountSetUpgrade(&UpgradeAccountSet);
    // The calls run in the order written. Each area registers its own windows, so a new area needs
    // its header above and one call in this list.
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
    registerCardBillWindows();
    registerLoyaltyWindows();
    registerSaleWindows();
    registerStockWindows();
    registerCashWindows();
    registerTicketWindows();
    registerPeriodWindows();
    reports::registerReportWindows();
}
