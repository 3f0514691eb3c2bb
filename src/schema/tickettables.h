#pragma once
// The ticket area of the account set: the ticket bills ICFilmSales (one row per 售票单 or 退票单,
// amounts signed, negative on returns), keyed by serial and by word + number, and the report
// view FilmSales over them with the owner's and the warehouse's names.
#include "schema/accountset.h"

SchemaSteps TicketTablesSteps(const AccountSetContext& context);
