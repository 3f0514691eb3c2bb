// Printing the sale shown: a page or a receipt, by the style of its print settings.
#include "sale/frmsales.h"

void FrmSales::PrintBill()
{
}
