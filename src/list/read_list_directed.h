// List-directed input: the scanner that cuts the current records into values and assigns them
// to the elements of the items.
#pragma once

#include "list/list_scan_state.h"
#include "records/item.h"
#include "records/record_io.h"
#include "units/runtime.h"

namespace temphist {

// Takes the elements of one item, one value (or one copy of a repeat) each; the item is handed
// over `times` times. A REAL value that cannot be assigned is given back (the statement ends
// with it, as with a raised failure); every other failure is raised.
[[nodiscard]] ErrorNumber read_list_items(Runtime& rt, ListScanState& state, const Item& item,
                                          std::int32_t times);
// The same for a REAL variable, the usual item of a data line, of that type, given by its
// address: its run of short values is built for it.
template <ItemType Type>
[[nodiscard]] ErrorNumber read_real_variable(Runtime& rt, ListScanState& state, void* variable,
                                             std::int32_t times);
extern template ErrorNumber read_real_variable<ItemType::Real4>(Runtime&, ListScanState&, void*,
                                                                std::int32_t);
extern template ErrorNumber read_real_variable<ItemType::Real8>(Runtime&, ListScanState&, void*,
                                                                std::int32_t);

// One continuation call: read_list_items, or read_real_variable for a REAL variable. Inline, so
// that the choice is made where the item is known.
[[nodiscard]] inline ErrorNumber read_list_directed(Runtime& rt, ListScanState& state,
                                                    const Item& item, std::int32_t times = 1) {
  if (item.count == 1 && item.type == ItemType::Real4)
    return read_real_variable<ItemType::Real4>(rt, state, item.address, times);
  if (item.count == 1 && item.type == ItemType::Real8)
    return read_real_variable<ItemType::Real8>(rt, state, item.address, times);
  return read_list_items(rt, state, item, times);
}

// The end of the item list of the statement: the rest of the current record is skipped unless
// the last value's record end already ended it; a pending repeat is dropped.
inline void end_list_read(Runtime& rt, ListScanState& state) {
  // The statement ends with this record, so no next one is set up.
  if (!state.record_ended) pass_record_end(rt);
  state.repeat_left = 0;
}

}  // namespace temphist
