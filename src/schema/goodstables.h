#pragma once
// The goods area of the account set: the goods master ICGoods_Stock and its property table
// MMGoodsProperty, the further bar codes ICGoods_BarCode, the stock per warehouse ICStorage, the
// per-item standards ICGOODS_MARK, and the views over them (MMGoods, MMServices, MMGoodsItem,
// MMTimeSerGoods, Goods_Stock, Goods_Mark, Storage).
#include "schema/accountset.h"

SchemaSteps GoodsTablesSteps(const AccountSetContext& context);

// Indexes that let the goods lists read their rows in the order they show them.
SchemaSteps GoodsOrderIndexSteps(const AccountSetContext& context);

// The names of the three goods properties, in FGoodsPropertyNo order (1 stocked goods,
// 2 service items, 3 timed service items).
const QStringList& GoodsPropertyNames();
