#pragma once
// Shows what an engine routine reported: each failure as a critical box, in order.
#include "core/workresult.h"

// Shows the failures; returns result.Ok.
bool ShowWorkResult(const WorkResult& result);
