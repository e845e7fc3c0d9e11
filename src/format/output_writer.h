// Puts the characters of output fields and literal text at the position format control has
// set: after the pending blanks, or, once a move to the left has switched the statement to tab
// mode, at the record column the moves have chosen.
//
// Tab mode on output: the unit's buffer always ends at the furthest column of the record, and
// the current column is the record state's tab_column. Characters for columns short of the
// furthest column overwrite what the record holds there; the rest extend the record. Columns
// already written out to the file or device (a record longer than the buffer) cannot be
// rewritten: a move back before the part still in the buffer stops at its first column.
#pragma once

#include <cstddef>

#include "records/record_io.h"

namespace temphist {

// The tab-aware part of put_output.
void put_output_tabbed(Runtime& rt, const char* text, std::size_t count);

// `r` is the statement's record state, which a caller that holds it hands over.
inline void put_output(Runtime& rt, RecordState& r, const char* text, std::size_t count) {
  if (!r.tab_mode) [[likely]]
    put_chars(rt, rt.unit(), r, text, count);
  else
    put_output_tabbed(rt, text, count);
}
inline void put_output(Runtime& rt, const char* text, std::size_t count) {
  put_output(rt, record_of(rt), text, count);
}

// Puts `count` copies of one character (the asterisks of a field too narrow for its text, the
// leading zeros of a wide Z field).
void put_repeated(Runtime& rt, char c, std::size_t count);

}  // namespace temphist
