#pragma once
// The master data that the list window maintains and shows, and what the lists read of the
// cards and the summaries:
//   MMClient        clients (and, through their cards, members)
//   MMVipLevel      member levels, seeded with three levels
//   MMCust          suppliers
//   MMDept          departments
//   MMIngatherType  types of other income; MMPayoutType types of expense
//   MMFactory       manufacturers; ICFilmRoom screening rooms (both ordered by FOrder)
//   MMClass1        big goods classes; MMClass2 small classes under a big class
//   MMCardType      card types
//   MMCard          member cards, with the view Card (card, type, owner and level)
//   ICCardInit      the card-creation bills
//   ICCardCnt       counts left per count card and goods item, with the view CardCnt (whose
//                   item name and unit the goods area fills in from its goods table)
//   GatheringGroup, PaymentGroup, JrGroup, JcGroup
//                   the open receivables, payables and borrowed or lent goods (views)
//   MMStorage       warehouses, seeded with FirstStorageNo; the view POS is replaced by one
//                   that shows each workstation's warehouse name (FStorageName), and a new
//                   account set gets this workstation's row when the creator names it
//   GY_JS, GY_FWS   technicians and waiters (views over the staff)
// The staff and the workstations themselves are the system tables'.
//
// Every master table has the used mark FFlag, 'N' unless given; a bill or card that refers to
// a row sets it to 'Y'.
//
// The card tables, the count cards and the summary views are here in the form the lists
// need; the areas of the card bills, the cash bills and the borrow/lend bills complete them.
#include "schema/accountset.h"

// The warehouse every new account set starts with; the seeded workstation sells from it.
inline const QString FirstStorageNo = QStringLiteral("01");

SchemaSteps MasterTablesSteps(const AccountSetContext& context);
