// The unit part of the beginning of a list-directed READ or WRITE.
#pragma once

#include "units/statement.h"
#include "units/unit_operations.h"

namespace temphist {

// An internal file cannot be read or written list-directed: it is made current, then refused.
void refuse_internal_list_unit(Runtime& rt, const UnitRef& unit);

// The unit part of the beginning: list-directed transfer needs a console or a file unit.
inline void select_list_unit(Runtime& rt, const UnitRef& unit) {
  if (unit.is_internal()) [[unlikely]] {
    refuse_internal_list_unit(rt, unit);
    return;
  }
  select_unit(rt, unit.number, /*list_directed=*/true, /*has_record_number=*/false);
}

}  // namespace temphist
