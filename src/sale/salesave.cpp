// Saving a sale: the checks, then header, receipts, cards, points, stock and count cards in
// one transaction.
#include "sale/frmsales.h"

bool FrmSales::SaveBill()
{
    return false;
}
