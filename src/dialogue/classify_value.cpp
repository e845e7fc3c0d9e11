#include "dialogue/classify_value.h"

#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_texts.h"

namespace temphist {

bool find_class(ClassSearch& search, const float& value, std::int32_t& class_index,
                const float& lower_edge, const std::int32_t& upper_bound, const float& class_width,
                std::int32_t& class_count) {
  search.running_edge = lower_edge - class_width;
  if (!(search.class_count_ready > 0.0f)) {
    // Subtle: the count is taken in double precision before the fraction is dropped, so that
    // (99 - (-50.0)) / 1.0 + 0.5 = 149.5 gives 149 classes whatever the value turns out to be.
    double count = (static_cast<double>(upper_bound) - static_cast<double>(lower_edge)) /
                       static_cast<double>(class_width) +
                   0.5;
    class_count = static_cast<std::int32_t>(count);
    search.class_count_ready = 1.0f;
  }
  const double v = value;
  const double width = class_width;
  // The edges are built by repeated addition of the width, each sum stored as a 32-bit real;
  // the upper edge of a class is compared before any conversion to 32 bits. A value that is
  // not a number compares false with both edges and so lies in no class.
  for (std::int32_t k = 1; k <= class_count; ++k) {
    search.running_edge = search.running_edge + class_width;
    const double edge = search.running_edge;
    if (v >= edge && v < edge + width) {
      class_index = k;
      return true;
    }
  }
  return false;
}

void classify_value(Runtime& rt, ClassSearch& search, const float& value, std::int32_t& class_index,
                    const float& lower_edge, const std::int32_t& upper_bound, const float& class_width,
                    std::int32_t& class_count) {
  if (find_class(search, value, class_index, lower_edge, upper_bound, class_width, class_count)) return;
  write_text(rt, CONSOLE_UNIT, texts::VALUE_OUT_OF_RANGE);
  rt.stop_statement();
}

}  // namespace temphist
