#pragma once
// The account set's own tables, which the shell and the shared routines stand on:
//   MMAisSet     the one-row settings table (columns from AisSettingsCatalogue) and its row
//   MMBillGroup  the bill words with their counters (BillWordSeeds)
//   DBUser       the built-in administrator ADMIN
//   MMEmployee   the staff, with the views GY_SYSTEM (operators) and GY_QT (other staff)
//   MMPos        the workstations, with the view POS
//   OUTINI       the report catalogue
//   ICFILMLIST   the film list
// The views GY_SYSTEM, GY_QT and POS take INSERT, UPDATE and DELETE.
//
// These are the account set's first structure: what later versions add or change (the
// warehouses, the POS view with the warehouse's name, more staff views) lives in the areas
// that brought it, so that an older account set gets it through its upgrade.
#include "schema/accountset.h"

SchemaSteps SystemTablesSteps(const AccountSetContext& context);
