// The reports after the data pass: the class table, and the totals on the console and in the
// run description file.
#include <cstdint>
#include <cstdio>

#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_steps.h"
#include "dialogue/dialogue_texts.h"
#include "list/list_write.h"

namespace temphist {
namespace {

// The counts a 32-bit real holds exactly, each with all the integers below it.
constexpr std::int64_t EXACT_IN_REAL4 = std::int64_t{1} << 24;

// One record per class: its lower edge, a tab and its count. The edges are built by repeated
// addition of the width, each sum stored as a 32-bit real. A count is written as a 32-bit real
// while that holds it exactly, and as a 64-bit real from there on (exact to 2 to the 53rd).
void write_class_table(Runtime& rt, RunState& s) {
  char tab = '\t';
  s.class_edge = s.range.lower_edge - s.range.class_width;
  for (std::int32_t k = 1; k <= s.range.class_count; ++k) {
    s.class_edge = s.class_edge + s.range.class_width;
    float narrow = static_cast<float>(s.counts[k]);
    double wide = static_cast<double>(s.counts[k]);
    ListWrite(rt, UnitRef::of(TABLE_UNIT))
        .item(Item::of(s.class_edge))
        .item(Item::text(&tab, 1))
        .item(s.counts[k] < EXACT_IN_REAL4 ? Item::of(narrow) : Item::of(wide))
        .finish();
  }
}

// A count and its text. A count that a 32-bit integer holds is written as that integer, in its
// 11 columns; a larger one in the same form, right-aligned in as many columns as it needs.
void write_count(Runtime& rt, std::int16_t unit, std::int64_t count, std::string_view text) {
  if (count >= INT32_MIN && count <= INT32_MAX) {
    std::int32_t narrow = static_cast<std::int32_t>(count);
    ListWrite(rt, UnitRef::of(unit)).item(Item::of(narrow)).text(text).finish();
    return;
  }
  char field[24];
  const int length = std::snprintf(field, sizeof field, "%11lld", static_cast<long long>(count));
  ListWrite(rt, UnitRef::of(unit))
      .text(std::string_view(field, static_cast<std::size_t>(length)))
      .text(text)
      .finish();
}

}  // namespace

void write_reports(Runtime& rt, RunState& s) {
  // The last READ of the pass met the end of the file and is not counted.
  const std::int64_t lines_processed = s.line_count - 1;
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
