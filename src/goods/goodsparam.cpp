/*
 * The single shared parameter record that goods-window openers fill and read.
 */
#include "goodsparam.h"

GoodsParamRecord GoodsParam;
