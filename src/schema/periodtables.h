#pragma once
// The period area of the account set: the first day of the accounting year in the settings
// row (FAcctYearBeginDate), the period dates MMPeriodInfo, the company-wide stock view Stock
// over the goods table, and the stock of every closed period, company-wide (ICStock_Period)
// and per warehouse (ICStorage_Period), with their views Stock_Period and Storage_Period.
#include "schema/accountset.h"

SchemaSteps PeriodTablesSteps(const AccountSetContext& context);

// The stock summary's step: the sale line view SalesDetail shows the bill's warehouse
// (FStorageNo) and the goods item's classes (FClass1, FClass2).
SchemaSteps StockSummarySteps(const AccountSetContext& context);

// The cashier shifts IC班次, and the bill type 交班单 (word 交班) that holds the hand-over
// slip's print settings.
SchemaSteps ShiftTablesSteps(const AccountSetContext& context);
