#pragma once
// The account set's own tables, which the shell and the shared routines stand on:
//   MMAisSet     the one-row settings table (columns from AisSettingsCatalogue) and its row
//   MMBillGroup  the bill words with their counters (BillWordSeeds)
//   DBUser       the built-in administrator ADMIN
//   MMEmployee   the staff, with the views GY_SYSTEM (operators), GY_QT (other staff),
//                GY_JS (technicians) and GY_FWS (waiters)
//   MMStorage    the warehouses, seeded with FirstStorageNo
//   MMPos        the workstations, with the view POS (which adds the warehouse's name
//                FStorageName); seeded with this workstation's row when the creator names it
//   OUTINI       the report catalogue
//   ICFILMLIST   the film list
// The views GY_SYSTEM, GY_QT and POS take INSERT, UPDATE and DELETE.
#include "schema/accountset.h"

// The warehouse every new account set starts with; the seeded workstation sells from it.
inline const QString FirstStorageNo = QStringLiteral("01");

SchemaSteps SystemTablesSteps(const AccountSetContext& context);
