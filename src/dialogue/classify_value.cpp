#include "dialogue/classify_value.h"

#include <algorithm>
#include <limits>

#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_texts.h"

namespace temphist {
namespace {

// Builds the edges once for the layout, exactly as the search by addition builds them.
void build_edges(ClassSearch::Edges& edges, const HistogramRange& range) {
  const float lower_edge = range.lower_edge;
  const float class_width = range.class_width;
  const std::int32_t class_count = range.class_count;
  edges.valid = true;
  edges.layout = layout_key(range);
  edges.class_width = class_width;
  edges.class_count = class_count;
  edges.contiguous = true;
  float edge = lower_edge - class_width;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(class_count); ++k) {
    edge = edge + class_width;
    edges.lower[k] = edge;
    edges.upper[k] = static_cast<double>(edge) + static_cast<double>(class_width);
    if (!(edges.lower[k] < edges.upper[k]) || (k > 1 && edges.lower[k] != edges.upper[k - 1]))
      edges.contiguous = false;
  }
  edges.lower[static_cast<std::size_t>(class_count) + 1] = std::numeric_limits<double>::quiet_NaN();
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
  if (!edges.valid || edges.layout != layout_key(range) || edges.class_count != range.class_count)
      [[unlikely]]
    build_edges(edges, range);
  if (!edges.contiguous) return find_class_by_addition(search, value, class_index, range);

  return search_edges(search, value, class_index, range.class_count);
}

void report_value_out_of_range(Runtime& rt) {
  write_text(rt, CONSOLE_UNIT, texts::VALUE_OUT_OF_RANGE);
  rt.stop_statement();
}

}  // namespace temphist
