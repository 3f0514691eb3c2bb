#pragma once
// The view CardSend: one row per card sale or renewal bill (ICCardSend) with its member's
// details, the flags and note of its first card, and the card type's name, as the card sale
// window browses the bills and the slip prints them.
#include "schema/accountset.h"

SchemaSteps CardSendViewSteps(const AccountSetContext& context);
