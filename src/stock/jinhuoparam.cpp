/*
 * Defines the shared opening records of the seven stock bill windows.
 */
#include "stock/jinhuoparam.h"

BillParam JinHuoParam;
BillParam RukuParam;
BillParam LingliaoParam;
BillParam TiaoJiaParam;
BillParam JrJcParam;
BillParam DiaoBoParam;
BillParam PanDianParam;
