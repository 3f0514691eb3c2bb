#pragma once
// The stock-receipt area of the account set: the purchase bills ICJinhuo / ICJinhuoDetail
// (words 进 and 退进), the production receipts ICRuku / ICRukuDetail (words 入 and 退入), the
// supplier account CAPayment (payables 应付 and payments 付, bill type 付款单), and the views
// Jinhuo, JinhuoDetail, Ruku and RukuDetail that add the names of the numbers.
//
// A header is keyed by its serial and by its word + number. A line repeats its bill's period,
// word and number; its FSerialNum is the line number within the bill, and FSerialNum2, which the
// database gives on insert, orders the lines as they were saved.
#include "schema/accountset.h"

SchemaSteps StockBillTablesSteps(const AccountSetContext& context);

// The requisition area: requisitions and material returns ICLing / ICLingDetail (words 领 and
// 退领, amounts at average cost in FInIamt) and their views Ling and LingDetail.
SchemaSteps RequisitionTablesSteps(const AccountSetContext& context);

// The price-change area: ICTiaojia / ICTiaojiaDetail (word 调价: per line the quantity, the
// average cost before and after, the revaluation amount) and their views Tiaojia and
// TiaojiaDetail.
SchemaSteps PriceChangeTablesSteps(const AccountSetContext& context);

// The borrow/lend area: ICJrjc / ICJrjcDetail (words 借入, 还入, 借出, 还出; the counterparty
// FCACorp in free text), their views Jrjc and JrjcDetail, and the balances JrGroup and JcGroup
// per counterparty and goods item.
SchemaSteps BorrowLendTablesSteps(const AccountSetContext& context);
// The balances JrGroup and JcGroup again, their amounts summed to the stored four decimals.
SchemaSteps ExactLendBalanceViewsSteps(const AccountSetContext& context);
// The same balances rounded to four decimals in SQLite's own SQL, so that any SQLite tool reads
// them (the ones before called a function of the program).
SchemaSteps RoundedLendBalanceViewsSteps(const AccountSetContext& context);
// The warehouse transfer bills: ICDiaobo, ICDiaoboDetail and their views Diaobo, DiaoboDetail.
SchemaSteps TransferTablesSteps(const AccountSetContext& context);
// The stock count bills: ICPandian, ICPandianDetail and their views Pandian, PandianDetail.
SchemaSteps CountTablesSteps(const AccountSetContext& context);
