#include "dialogue/classify_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_texts.h"

namespace temphist {
namespace {

// Builds the edges once for the layout, exactly as the search by addition builds them, and
// finds whether each class begins exactly where the one before it ends.
void build_edges(ClassSearch::Edges& edges, const HistogramRange& range) {
  const float class_width = range.class_width;
  const auto class_count = static_cast<std::size_t>(range.class_count);
  edges.layout = range;
  edges.last_guess = 0.0f;
  // The guess is 1 at the lower edge of class 1.
  edges.per_class = 1.0f / class_width;
  edges.guess_offset = 1.0f - range.lower_edge * edges.per_class;
  bool contiguous = true;
  float edge = range.lower_edge - class_width;
  double upper = 0.0;
  for (std::size_t k = 1; k <= class_count; ++k) {
    edge = edge + class_width;
    edges.lower[k] = edge;
    if (k > 1 && static_cast<double>(edge) != upper) contiguous = false;
    // Subtle: the upper edge is the sum in double precision, not rounded to 32 bits first.
    upper = static_cast<double>(edge) + static_cast<double>(class_width);
    if (!(static_cast<double>(edge) < upper)) contiguous = false;
  }
  // The 32-bit reals below the upper edge are those below it rounded up. An edge beyond the
  // range of 32-bit reals is first taken to its end; rounded up, that has the same reals below.
  constexpr double largest = std::numeric_limits<float>::max();
  auto last = static_cast<float>(std::clamp(upper, -largest, largest));
  if (static_cast<double>(last) < upper)
    last = std::nextafter(last, std::numeric_limits<float>::infinity());
  edges.lower[class_count + 1] = last;
  if (contiguous) edges.last_guess = static_cast<float>(class_count);
}

// The search from the kept edges, the first guess having failed: the guess, moved towards the
// value until the edges hold it.
bool search_edges(ClassSearch& search, float value, std::int32_t& class_index,
                  std::int32_t class_count) {
  const float* lower = search.edges.lower.data();
  if (!(value >= lower[1] && value < lower[class_count + 1])) return false;
  auto k = static_cast<std::int32_t>(guess_class(search.edges, value));
  k = std::clamp(k, 1, class_count);
  // Neither walk passes the ends: the value lies between the edges of the first and the last
  // class.
  while (value < lower[k]) --k;
  while (value >= lower[k + 1]) ++k;
  search.running_edge = lower[k];
  class_index = k;
  return true;
}

}  // namespace

bool find_class_by_addition(ClassSearch& search, float value, std::int32_t& class_index,
                            const HistogramRange& range) {
  const float class_width = range.class_width;
  search.running_edge = range.lower_edge - class_width;
  const double v = value;
  for (std::int32_t k = 1; k <= range.class_count; ++k) {
    search.running_edge = search.running_edge + class_width;
    // Subtle: the upper edge is the sum in double precision, not rounded to 32 bits first.
    const double edge = search.running_edge;
    if (v >= edge && v < edge + static_cast<double>(class_width)) {
      class_index = k;
      return true;
    }
  }
  return false;
}

bool find_class_in_full(ClassSearch& search, float value, std::int32_t& class_index,
                        HistogramRange& range) {
  if (!(search.class_count_ready > 0.0f)) {
    // Subtle: the count is taken in double precision before the fraction is dropped, so that
    // (99 - (-50.0)) / 1.0 + 0.5 = 149.5 gives 149 classes whatever the value turns out to be.
    double count =
        (static_cast<double>(range.upper_bound) - static_cast<double>(range.lower_edge)) /
            static_cast<double>(range.class_width) +
        0.5;
    range.class_count = static_cast<std::int32_t>(count);
    search.class_count_ready = 1.0f;
  }
  // Edges are kept for layouts of 1 to COUNT_SLOTS classes; with none, no class holds a value.
  if (range.class_count > COUNT_SLOTS || range.class_count < 1)
    return find_class_by_addition(search, value, class_index, range);

  ClassSearch::Edges& edges = search.edges;
  if (!same_layout(edges.layout, range)) build_edges(edges, range);
  if (!(edges.last_guess > 0.0f)) return find_class_by_addition(search, value, class_index, range);
  return search_edges(search, value, class_index, range.class_count);
}

std::int32_t classify_value_in_full(Runtime& rt, ClassSearch& search, float value,
                                    HistogramRange& range) {
  std::int32_t class_index = 0;
  if (!find_class_in_full(search, value, class_index, range)) report_value_out_of_range(rt);
  return class_index;
}

void report_value_out_of_range(Runtime& rt) {
  write_text(rt, CONSOLE_UNIT, texts::VALUE_OUT_OF_RANGE);
  rt.stop_statement();
}

}  // namespace temphist
