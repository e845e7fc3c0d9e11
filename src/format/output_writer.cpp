#include "format/output_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace temphist {

void put_output_tabbed(Runtime& rt, const char* text, std::size_t count) {
  IoUnit& u = rt.unit();
  RecordState& r = record_of(rt);
  const std::int64_t furthest = r.chars_in_record;
  // Columns from `first_in_buffer` on are still in the buffer, which ends at the furthest column.
  const std::int64_t first_in_buffer = furthest - std::min<std::int64_t>(furthest, u.next_index);
  std::int64_t column = static_cast<std::int64_t>(r.tab_column) + r.pending_move;
  column = std::clamp(column, first_in_buffer, furthest);
  std::size_t blanks = r.pending_blanks;
  r.pending_move = 0;
  r.pending_blanks = 0;

  // Overwrite the columns the record already holds.
  if (column < furthest && (blanks > 0 || count > 0)) {
    char* at = u.buffer + (u.next_index - (furthest - column));
    const auto room = static_cast<std::size_t>(furthest - column);
    const std::size_t blank_part = std::min(blanks, room);
    std::memset(at, ' ', blank_part);
    blanks -= blank_part;
    const std::size_t text_part = std::min(count, room - blank_part);
    std::memcpy(at + blank_part, text, text_part);
    text += text_part;
    count -= text_part;
    column += static_cast<std::int64_t>(blank_part + text_part);
    u.set(FlagUnwritten);
  }
  // What is left extends the record beyond its furthest column.
  if (blanks > 0 || count > 0) {
    r.pending_blanks = static_cast<std::uint32_t>(blanks);
    put_chars(rt, text, count);
    column = r.chars_in_record;
  }
  r.tab_column = static_cast<std::uint32_t>(column);
}

void put_repeated(Runtime& rt, char c, std::size_t count) {
  if (count == 0) return;
  char chunk[64];
  std::memset(chunk, c, sizeof chunk);
  // The first piece carries the pending blanks or move; the others follow it directly.
  while (count > 0) {
    const std::size_t piece = std::min(count, sizeof chunk);
    put_output(rt, chunk, piece);
    count -= piece;
  }
}

}  // namespace temphist
