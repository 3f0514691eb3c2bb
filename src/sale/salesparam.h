#pragma once
// The opening record of the sale window (and of the ticket window): the bill windows' one
// opening record.
#include "bills/billparam.h"

extern BillParam SalesParam;

inline const QString SaleModeNew = QStringLiteral("开单");
inline const QString SaleModeBrowse = QStringLiteral("浏览");
