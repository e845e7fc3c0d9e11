// The working variables of the main sequence and its fixed units.
#pragma once

#include <cstdint>

#include "dialogue/classify_value.h"
#include "records/fixed_text.h"

namespace temphist {

inline constexpr std::int16_t DATA_UNIT = 10;
inline constexpr std::int16_t TABLE_UNIT = 11;
inline constexpr std::int16_t INFO_UNIT = 12;

// Every field lives for the whole run; none is reset when the dialogue starts again.
struct RunState {
  FixedText<12> data_file_name;
  FixedText<12> result_file_name;  // the ".BND" name, then the ".INF" name
  std::int32_t dot_position = 0;
  FixedText<80> answer;       // console answers, skipped header lines, the sample line
  FixedText<80> data_format;  // all blanks means free format
  std::int32_t format_length = 0;
  std::int32_t start_line = 0;
  std::int32_t column_number = 0;
  float value = 0.0f;
  float skipped_item = 0.0f;  // receives the free-format items ahead of the wanted one
  // The data pass's counts, exact at any size.
  std::int64_t line_count = 0;
  std::int64_t error_count = 0;
  std::int32_t progress_count = 0;
  float class_edge = 0.0f;

  // Line ends taken on DATA_UNIT so far, a BACKSPACE stepping back over one: the data file's
  // line at which an early end was met is the one after them.
  std::int32_t data_line_ends = 0;

  HistogramRange range;
  ClassCounts counts;
  ClassSearch search;

  bool free_format() const { return data_format[0] == ' '; }
};

}  // namespace temphist
