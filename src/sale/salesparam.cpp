/*
 * Defines the one BillParam record that both bill windows share.
 */
#include "sale/salesparam.h"

BillParam SalesParam;
