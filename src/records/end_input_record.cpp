#include <cstring>

#include "records/record_io.h"

namespace temphist {

namespace {

// Takes bytes up to and including the next LF. Everything from the record's CR or LF to the
// next LF goes with the record's end.
void skip_to_line_end(Runtime& rt, IoUnit& u) {
  for (;;) {
    if (u.next_index > u.last_index) {
      if (refill_buffer(rt) == LF) return;
    }
    const char* start = u.buffer + u.next_index;
    const auto held = static_cast<std::size_t>(u.last_index + 1 - u.next_index);
    const void* found = std::memchr(start, LF, held);
    if (found != nullptr) {
      u.next_index += static_cast<std::int32_t>(static_cast<const char*>(found) - start) + 1;
      return;
    }
    u.next_index = u.last_index + 1;
  }
}

}  // namespace

void pass_record_end_in_full(Runtime& rt) {
  IoUnit& u = rt.unit();
  switch (u.kind) {
    case UnitKind::Internal:
      break;  // one variable, one record: the position stays
    case UnitKind::Terminal:
      if (rt.platform().is_terminal(STDIN_HANDLE)) {
        // A READ that took nothing still waits for one typed line; the rest of a typed line
        // is lost.
        if (u.next_index == 0) next_char(rt);
        u.forget_buffer();
      } else {
        skip_to_line_end(rt, u);
      }
      u.clear(FlagWriting);
      break;
    default:
      skip_to_line_end(rt, u);
      break;
  }
}

}  // namespace temphist
