/*
 * Takes the output that put_chars cannot copy at once, looping over pending blanks, then text, and
 * writing the buffer out whenever it has no room.
 */
#include <algorithm>
#include <cstring>

#include "records/record_io.h"

namespace temphist {

void put_chars_in_full(Runtime& rt, const char* text, std::size_t count) {
  IoUnit& u = rt.unit();
  RecordState& r = record_of(rt);
  // Counted before the loop uses up pending_blanks; end_console_record derives its byte count from
  // this total.
  r.chars_in_record += static_cast<std::uint32_t>(count) + r.pending_blanks;
  // A record longer than the buffer goes out in buffer-sized pieces with no line end between.
  while (r.pending_blanks > 0 || count > 0) {
    std::int32_t room = u.last_index - u.next_index + 1;
    if (room <= 0) {
      write_out(rt, u, static_cast<std::size_t>(u.next_index));
      if (u.kind == UnitKind::Internal) return;
      continue;
    }
    std::size_t k;
    // With room 5, 3 blanks and 4 characters, the passes put 3, then 2, and 2 wait for write_out.
    if (r.pending_blanks > 0) {
      k = std::min<std::size_t>(static_cast<std::size_t>(room), r.pending_blanks);
      std::memset(u.buffer + u.next_index, ' ', k);
      r.pending_blanks -= static_cast<std::uint32_t>(k);
    } else {
      // Reached only with count above 0, so a null text with count 0 is never read.
      k = std::min<std::size_t>(static_cast<std::size_t>(room), count);
      std::memcpy(u.buffer + u.next_index, text, k);
      text += k;
      count -= k;
    }
    u.next_index += static_cast<std::int32_t>(k);
    u.set(FlagUnwritten);
  }
}

}  // namespace temphist
