#pragma once
// The ticket area of the account set: the ticket bills ICFilmSales (one row per 售票单 or 退票单,
// amounts signed, negative on returns), keyed by serial and by word + number, and the report
// view FilmSales over them with the owner's and the warehouse's names.
#include "schema/accountset.h"

SchemaSteps TicketTablesSteps(const AccountSetContext& context);

// The ticket reports: the field catalogue of FILMSALES (the view FilmSales) and the stored
// reports the ticket window opens: 380 a member card's ticket bills, 381 the ticket sales to
// pick one to return, 382 the ticket bills of one word to pick and open. Seeding only adds: a
// report ID that has rows (an operator's redesign) keeps them.
SchemaSteps TicketReportsSteps(const AccountSetContext& context);
