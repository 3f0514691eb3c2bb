#pragma once
// Shows what an engine routine reported: each message as a box with its icon, in order.
#include "core/workresult.h"

// Shows the messages; returns result.Ok.
bool ShowWorkResult(const WorkResult& result);
