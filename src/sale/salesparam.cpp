#include "sale/salesparam.h"

SalesParamRecord SalesParam;
