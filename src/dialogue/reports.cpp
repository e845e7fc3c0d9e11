// The reports after the data pass: the class table, and the totals on the console and in the
// run description file.
#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_steps.h"
#include "dialogue/dialogue_texts.h"
#include "list/list_write.h"

namespace temphist {
namespace {

// One record per class: its lower edge, a tab and its count. The edges are built by repeated
// addition of the width, each sum stored as a 32-bit real.
void write_class_table(Runtime& rt, RunState& s) {
  char tab = '\t';
  s.class_edge = s.range.lower_edge - s.range.class_width;
  for (std::int32_t k = 1; k <= s.range.class_count; ++k) {
    s.class_edge = s.class_edge + s.range.class_width;
    ListWrite(rt, UnitRef::of(TABLE_UNIT))
        .item(Item::of(s.class_edge))
        .item(Item::text(&tab, 1))
        .item(Item::of(s.counts[k]))
        .finish();
  }
}

void write_count(Runtime& rt, std::int16_t unit, std::int32_t count, std::string_view text) {
  ListWrite(rt, UnitRef::of(unit)).item(Item::of(count)).text(text).finish();
}

}  // namespace

void write_reports(Runtime& rt, RunState& s) {
  // The last READ of the pass met the end of the file and is not counted.
  const std::int32_t lines_processed = s.line_count - 1;
  write_class_table(rt, s);

  write_blank_line(rt, CONSOLE_UNIT);
  write_count(rt, CONSOLE_UNIT, lines_processed, texts::LINES_PROCESSED);
  write_blank_line(rt, CONSOLE_UNIT);
  write_count(rt, CONSOLE_UNIT, s.error_count, texts::ERRORS_OCCURRED);
  write_blank_line(rt, CONSOLE_UNIT);

  write_count(rt, INFO_UNIT, lines_processed, texts::LINES_PROCESSED);
  write_blank_line(rt, INFO_UNIT);
  write_count(rt, INFO_UNIT, s.error_count, texts::ERRORS_OCCURRED);
}

}  // namespace temphist
