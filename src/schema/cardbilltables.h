#pragma once
// The card-bill area of the account set: the client account ledger CAGathering (receivables and
// receipts, each a 收款单), the stored-value rows ICCardAdd (卡充减单), the points rows
// ICCardMark (卡积分单) and the card sale bills ICCardSend (卡销售单); and the unique word and
// number of the count-card bill rows ICCardCntAdd. Every table keys its serial number and its
// word + number, which the numbering's second pass relies on.
#include "schema/accountset.h"

SchemaSteps CardBillTablesSteps(const AccountSetContext& context);

// The views CardAdd, CardMark and CardCntAdd: the stored-value, points and count-card bills
// with their card's owner, type and dates, as the card bill windows bind and show them.
SchemaSteps CardBillViewsSteps(const AccountSetContext& context);

// Member cards pay: the deduction flag FDecFlag, which no window shows or sets, is true by
// default on new card types, cards and card-creation bills and is set on the card types and
// cards already made; and the view CardMark names its maker column F制单人.
SchemaSteps CardCorrectionsSteps(const AccountSetContext& context);
