#pragma once
// The sale area of the account set: the sale headers ICSales and lines ICSalesDetail with their
// views Sales and SalesDetail, the client view Client, the count-card bill rows ICCardCntAdd,
// the count-card price column of ICCardCnt with the view CardCnt over the goods, and the
// stock flag of the goods (ICGoods_Stock.FStockFlag) in the sale's goods views.
#include "schema/accountset.h"

SchemaSteps SaleTablesSteps(const AccountSetContext& context);

// The statement that creates the sale line view SalesDetail: each line with its goods item's
// name, unit and kind and its bill's shift, then `moreColumns` (", h.X AS X, …" or "").
QString SalesDetailViewSql(const QString& moreColumns);
