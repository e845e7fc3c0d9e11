// The fixed class layout of the frequency table, the counts, and the search for a value's class.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "units/runtime.h"

namespace temphist {

// The class layout, fixed for the whole run; only the class count is worked out, on the first
// classification.
struct HistogramRange {
  float lower_edge = -50.0f;
  std::int32_t upper_bound = 99;  // an integer, not a real
  float class_width = 1.0f;
  std::int32_t class_count = 0;  // 149 once the first value has been classified
};

// The count of each class, indexed 1 to 150; only 1 to the class count are used. Counted
// exactly, whatever their size.
inline constexpr std::int32_t COUNT_SLOTS = 150;
struct ClassCounts {
  std::array<std::int64_t, COUNT_SLOTS + 1> counts{};  // index 0 unused
  std::int64_t& operator[](std::int32_t k) { return counts[static_cast<std::size_t>(k)]; }
  std::int64_t operator[](std::int32_t k) const { return counts[static_cast<std::size_t>(k)]; }
};

// What the classification keeps from one call to the next.
struct ClassSearch {
  float class_count_ready = 0.0f;  // 1.0 once the class count has been set
  float running_edge = 0.0f;       // the working edge of the search, reset at every call

  // The edges the search builds, kept so that each value does not build them again: class k
  // holds [lower[k], upper[k]). Valid for the layout values they were built from.
  struct Edges {
    bool valid = false;
    // The bits of the layout's lower edge and class width (layout_key), and its class count.
    std::uint64_t layout = 0;
    float class_width = 0.0f;
    std::int32_t class_count = 0;
    // Each class begins exactly where the one before it ends (never before the first build).
    bool contiguous = false;
    // lower[class_count + 1] is not a number, so that no value is at or above it.
    std::array<double, COUNT_SLOTS + 2> lower{};
    std::array<double, COUNT_SLOTS + 1> upper{};
  } edges;
};

// The lower edge and class width of a layout as one number: equal keys are equal bits, so
// edges built for one layout serve every layout with the same key.
inline std::uint64_t layout_key(const HistogramRange& range) {
  return std::uint64_t{std::bit_cast<std::uint32_t>(range.lower_edge)} << 32 |
         std::bit_cast<std::uint32_t>(range.class_width);
}

// The search itself, the class count being set: builds edge k by adding the width to edge
// k - 1, each sum stored as a 32-bit real, and compares the value with it as it goes. find_class
// gives the same answer from the edges it keeps.
bool find_class_by_addition(ClassSearch& search, float value, std::int32_t& class_index,
                            const HistogramRange& range);

// The class search from the edges kept, which were built for the layout (1 to COUNT_SLOTS
// classes) and found contiguous.
inline bool search_edges(ClassSearch& search, float value, std::int32_t& class_index,
                         std::int32_t class_count) {
  const ClassSearch::Edges& edges = search.edges;
  // Subtle: when each class begins exactly where the one before it ends, at most one class
  // holds the value, so the first class of the search from class 1 upwards is the last one
  // whose lower edge is not above the value. The width gives a first guess, which the edges
  // then correct. The value must still lie below that class's upper edge. A value that is not
  // a number passes neither test.
  const double v = value;
  // Edges are kept for layouts of at least one class.
  if (!(v >= edges.lower[1])) return false;
  const double guess = (v - edges.lower[1]) / static_cast<double>(edges.class_width);
  // The guess is below the class count here, so it converts as a 32-bit number.
  std::int32_t k = guess >= static_cast<double>(class_count - 1)
                       ? class_count
                       : static_cast<std::int32_t>(guess) + 1;
  // Neither walk passes the ends: the value is at or above lower[1], and nothing is at or
  // above the edge after the last class.
  const double* lower = edges.lower.data();
  while (v < lower[k]) --k;
  while (v >= lower[k + 1]) ++k;
  if (!(v < edges.upper[static_cast<std::size_t>(k)])) return false;
  search.running_edge = static_cast<float>(lower[k]);
  class_index = k;
  return true;
}

// The class search in every case: sets the class count on the first call, builds the edges
// when the layout is new, and searches by addition when they cannot be kept.
bool find_class_in_full(ClassSearch& search, float value, std::int32_t& class_index,
                        HistogramRange& range);

// The class search: sets the class count on the first call, then finds the first class k,
// from class 1 upwards, whose half-open interval [edge k, edge k + width) holds the value.
// Returns false when none does. Once the class count is set and the edges are kept for this
// layout, the search runs inline.
inline bool find_class(ClassSearch& search, float value, std::int32_t& class_index,
                       HistogramRange& range) {
  // Edges are built only once the class count is set.
  const ClassSearch::Edges& edges = search.edges;
  if (edges.contiguous && edges.layout == layout_key(range) &&
      edges.class_count == range.class_count) [[likely]]
    return search_edges(search, value, class_index, range.class_count);
  return find_class_in_full(search, value, class_index, range);
}

// Writes the out-of-range message to the console and ends the program.
[[noreturn]] void report_value_out_of_range(Runtime& rt);

// The class of a value read without error. Returns only when a class holds the value;
// otherwise writes the out-of-range message to the console and ends the program.
inline std::int32_t classify_value(Runtime& rt, ClassSearch& search, float value,
                                   HistogramRange& range) {
  std::int32_t class_index = 0;
  if (!find_class(search, value, class_index, range)) [[unlikely]]
    report_value_out_of_range(rt);
  return class_index;
}

}  // namespace temphist
