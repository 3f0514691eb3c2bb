#pragma once
// The cash-bill area of the account set: the other-income bills GLIngather and the expense bills
// GLPayout (one row per bill, keyed by serial and by word + number); the views Gathering and
// Payment (every row of the client and supplier accounts with the counterpart's name, as the
// print routines and reports read them); and the open balance per client and per supplier
// (GatheringGroup, PaymentGroup) in place of their empty stand-ins.
#include "schema/accountset.h"

SchemaSteps CashTablesSteps(const AccountSetContext& context);

// The open balances per client and per supplier summed to the stored four decimals, in place
// of the first ones.
SchemaSteps ExactBalanceViewsSteps(const AccountSetContext& context);
// The same balances rounded to four decimals in SQLite's own SQL, so that any SQLite tool reads
// them (the ones before called a function of the program).
SchemaSteps RoundedBalanceViewsSteps(const AccountSetContext& context);
