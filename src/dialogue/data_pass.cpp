// The data pass: one READ per data line from the start line to the end of the file.
#include "dialogue/classify_value.h"
#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_steps.h"
#include "dialogue/dialogue_texts.h"
#include "format/format_program.h"
#include "format/formatted_read.h"
#include "list/list_read.h"
#include "units/unit_operations.h"

namespace temphist {
namespace {

constexpr StatementChoices STATUS_AND_END{.status_wanted = true, .end_wanted = true};

// What one READ of the pass gives: its status, and the file offset at which it began.
struct LineRead {
  IoStatus status;
  std::int64_t start;
};

// Free format: the items ahead of the wanted column go to the skipped item, then the value,
// all in one statement that may run over several lines.
[[gnu::always_inline]] inline LineRead read_free_format(Runtime& rt, RunState& s,
                                                        std::int32_t skipped_items) {
  ListRead read(rt, UnitRef::of(DATA_UNIT), STATUS_AND_END);
  read.item(Item::of(s.skipped_item), skipped_items);
  const IoStatus status = read.finish_with(Item::of(s.value));
  return {status, read.started_at()};
}

// Typed format: translated anew for every READ; the statement owns the translation and
// releases it when it ends. An error in the format is raised by the READ that reaches it.
[[gnu::always_inline]] inline LineRead read_typed_format(Runtime& rt, RunState& s) {
  const FormatText format{s.data_format.data(), static_cast<std::uint16_t>(s.format_length)};
  FormattedRead read(rt, UnitRef::of(DATA_UNIT), format, STATUS_AND_END);
  const IoStatus status = read.finish_with(Item::of(s.value));
  return {status, read.started_at()};
}

// Subtle: a failed READ that took nothing from the data file would fail the same way at the
// same place for ever (a format whose error stands ahead of its first data descriptor), so the
// rest of that line is passed over. False when that meets the end of the file.
inline bool pass_over_line(Runtime& rt) {
  return FormattedRead(rt, UnitRef::of(DATA_UNIT), line_format(), STATUS_AND_END).finish() >= 0;
}

// What the pass keeps in hand: the values still to be counted up to the next progress mark. The
// progress count goes from 1 to 10 and a value that would make it 11 writes a mark, so it is 11
// less the values still to come; a count beyond 10, which the pass never leaves, marks at the
// next value and stays as it was until then.
struct PassInHand {
  explicit PassInHand(std::int32_t progress_count)
      : first_count(progress_count),
        values_to_mark(first_count > 10 ? 1 : 11 - std::int64_t{first_count}) {}
  void marked() {
    values_to_mark = 10;
    first_count = 1;
  }
  std::int32_t progress_count() const {
    return first_count > 10 ? first_count : static_cast<std::int32_t>(11 - values_to_mark);
  }

  std::int32_t first_count;
  std::int64_t values_to_mark;
};

// Within the pass only a classification in full changes the layout (its class count, on the
// first value) or the edges, so edges kept for another layout are given up before the pass and
// after each such classification, and the layouts are not compared for every value.
inline void count_value(Runtime& rt, RunState& s, PassInHand& hand) {
  const std::size_t class_index = class_from_kept_edges(s.search, s.value, [&] {
    const std::int32_t k = classify_value_in_full(rt, s.search, s.value, s.range);
    keep_edges_only_for(s.search, s.range);
    return k;
  });
  if (--hand.values_to_mark == 0) {
    hand.marked();
    write_prompt(rt, texts::PROGRESS_MARK);
  }
  ++s.counts[class_index];
}

}  // namespace

void run_data_pass(Runtime& rt, RunState& s) {
  s.line_count = 0;
  s.error_count = 0;
  s.progress_count = 1;
  count_data_lines(rt, s);
}

namespace {

// The loop of the pass, built once for each layout.
template <bool FREE_FORMAT>
void count_lines(Runtime& rt, RunState& s) {
  // No statement of the pass connects or closes a unit, so the data unit stays the same object.
  const IoUnit* data = connected_unit(rt, DATA_UNIT);
  auto position = [data] { return data == nullptr ? std::int64_t{-1} : data->logical_position(); };
  const std::int32_t skipped_items = s.column_number - 1;
  // The line and progress counts are kept in hand while the pass runs and stored as it ends:
  // nothing else reads them meanwhile.
  std::int64_t lines = s.line_count;
  keep_edges_only_for(s.search, s.range);
  PassInHand hand(s.progress_count);
  for (;;) {
    ++lines;
    const auto [status, start] =
        FREE_FORMAT ? read_free_format(rt, s, skipped_items) : read_typed_format(rt, s);
    if (status < 0) break;
    if (status > 0) {
      // When the line had to be passed over and the file ends there, this READ was the final
      // one, not an error. A READ that failed before it began its transfer took nothing either.
      if ((start < 0 || position() == start) && !pass_over_line(rt)) break;
      ++s.error_count;
      continue;
    }
    count_value(rt, s, hand);
  }
  s.line_count = lines;
  s.progress_count = hand.progress_count();
}

}  // namespace

void count_data_lines(Runtime& rt, RunState& s) {
  if (s.free_format())
    count_lines<true>(rt, s);
  else
    count_lines<false>(rt, s);
}

}  // namespace temphist
