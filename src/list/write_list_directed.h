// List-directed output: texts as they are, numbers right-aligned in fixed fields, records of a
// leading blank and at most 79 columns.
#pragma once

#include "list/list_scan_state.h"
#include "records/item.h"
#include "units/runtime.h"

namespace temphist {

// The beginning of the statement's item list: the first record's leading blank is pending.
void begin_list_write(Runtime& rt, ListWriteState& state);
// Puts the elements of one item into the current record, beginning new records as needed.
void write_list_directed(Runtime& rt, ListWriteState& state, const Item& item);
// The end of the statement's item list: ends the last record.
void end_list_write(Runtime& rt, ListWriteState& state);

}  // namespace temphist
