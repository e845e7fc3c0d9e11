// CLOSE: disconnects a unit, keeping or deleting its file.
#pragma once

#include <cstdint>

#include "units/statement.h"
#include "units/unit_operations.h"

namespace temphist {

// A unit number that is not connected is no failure: there is nothing to close.
IoStatus close_statement(Runtime& rt, std::int16_t number, StatementChoices choices = {},
                         Disposition disposition = Disposition::Default);

}  // namespace temphist
