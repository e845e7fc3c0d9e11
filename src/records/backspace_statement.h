// BACKSPACE: the unit steps back by one record.
#pragma once

#include <cstdint>

#include "units/statement.h"

namespace temphist {

IoStatus backspace_statement(Runtime& rt, std::int16_t number, StatementChoices choices = {});

}  // namespace temphist
