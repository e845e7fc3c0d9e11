/*
 * Refuses list-directed transfer on an internal file, selecting it before the error is raised.
 */
#include "list/list_unit.h"

namespace temphist {

void refuse_internal_list_unit(Runtime& rt, const UnitRef& unit) {
  select_internal_unit(rt, unit.internal, unit.internal_length, /*list_directed=*/true);
  raise_error(ErrorNumber::ListDirectedNotAsOpened);
}

}  // namespace temphist
