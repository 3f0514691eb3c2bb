#include "stock/jinhuoparam.h"

BillParam JinHuoParam;
