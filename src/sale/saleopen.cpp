// Loading saved sales into the sale window and paging through them.
#include "sale/frmsales.h"

bool FrmSales::OpenBill(const QString&, const QString&, const QString&, const QString&, qint32)
{
    return false;
}
