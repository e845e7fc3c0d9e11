/*
 * Each function issues its console or file I/O as temporary statement objects, chaining the items
 * and closing with finish(), so no statement stays open between calls.
 */
#include "dialogue/dialogue_io.h"

#include "format/format_program.h"
#include "format/formatted_read.h"
#include "format/formatted_write.h"
#include "list/list_read.h"
#include "list/list_write.h"
#include "records/item.h"

namespace temphist {

void write_text(Runtime& rt, std::int16_t unit, std::string_view text) {
  ListWrite(rt, UnitRef::of(unit)).text(text).finish();
}

void write_blank_line(Runtime& rt, std::int16_t unit) {
  write_text(rt, unit, texts::BLANK);
}

void write_box(Runtime& rt, const texts::Box& box) {
  for (int i = 0; i < box.blank_lines_before; ++i) write_blank_line(rt, CONSOLE_UNIT);
  write_text(rt, CONSOLE_UNIT, texts::BOX_TOP);
  // Indent and line are two items of one statement; separate write_text calls would put them in
  // different records.
  for (std::string_view line : box.inner)
    ListWrite(rt, UnitRef::console()).text(texts::BOX_INDENT).text(line).finish();
  write_text(rt, CONSOLE_UNIT, texts::BOX_BOTTOM);
  write_blank_line(rt, CONSOLE_UNIT);
}

// The text buffer must hold at least length characters; no status comes back to the caller.
void read_console_line(Runtime& rt, char* text, std::size_t length) {
  FormattedRead(rt, UnitRef::console(), line_format()).item(Item::text(text, length)).finish();
}

IoStatus read_console_integer(Runtime& rt, std::int32_t& value) {
  // With the status wanted, a non-integer answer is returned for the caller to test before using
  // value.
  return ListRead(rt, UnitRef::console(), {.status_wanted = true, .end_wanted = false})
      .item(Item::of(value))
      .finish();
}

}  // namespace temphist
