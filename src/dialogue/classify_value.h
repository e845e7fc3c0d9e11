// The fixed class layout of the frequency table, the counts, and the search for a value's class.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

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
  std::int64_t& operator[](std::size_t k) { return counts[k]; }
  std::int64_t operator[](std::int32_t k) const { return counts[static_cast<std::size_t>(k)]; }
};

// What the classification keeps from one call to the next.
struct ClassSearch {
  float class_count_ready = 0.0f;  // 1.0 once the class count has been set
  float running_edge = 0.0f;       // the working edge of the search, reset at every call

  // The edges the search builds, kept so that each value does not build them again. They serve
  // only when each class begins exactly where the one before it ends: class k then holds
  // [lower[k], lower[k + 1]) for k from 1 to the class count.
  struct Edges {
    // The layout they were built for, the class count included.
    HistogramRange layout;
    // The first guess of a class is value * per_class + guess_offset, at least first_guess (0)
    // and at most last_guess: the class count, or 0 while the edges cannot be used.
    float per_class = 0.0f;  // the reciprocal of the class width
    float guess_offset = 0.0f;
    // Always 0; kept here rather than written as a constant because the data pass then reads
    // it where it is needed instead of keeping a zero in a register (2 instructions a line).
    float first_guess = 0.0f;
    float last_guess = 0.0f;
    // lower[0] is not a number, so that no value lies at or above it; lower[class_count + 1] is
    // the upper edge of the last class (the sum in double precision) rounded up to the next
    // 32-bit real, which the same values lie below.
    std::array<float, COUNT_SLOTS + 2> lower{std::numeric_limits<float>::quiet_NaN()};
  } edges;
};

// Whether two layouts have the same bits, the class count included.
inline bool same_layout(const HistogramRange& a, const HistogramRange& b) {
  return std::memcmp(&a, &b, sizeof(HistogramRange)) == 0;
}

// The search itself, the class count being set: builds edge k by adding the width to edge
// k - 1, each sum stored as a 32-bit real, and compares the value with it as it goes. find_class
// gives the same answer from the edges it keeps.
bool find_class_by_addition(ClassSearch& search, float value, std::int32_t& class_index,
                            const HistogramRange& range);

// A first guess of the class from the width, from 0 to the class count whatever the value (0
// below the first class and for a value that is not a number). Only the edges decide: a guess
// that is one out, or a value outside all classes, fails their test.
inline std::int64_t guess_class(const ClassSearch::Edges& edges, float value) {
  float guess = value * edges.per_class + edges.guess_offset;
  guess = guess > edges.first_guess ? guess : edges.first_guess;
  guess = guess < edges.last_guess ? guess : edges.last_guess;
  return static_cast<std::int64_t>(guess);
}

// Whether the edges the search keeps were built for the layout.
inline bool edges_kept_for(const ClassSearch& search, const HistogramRange& range) {
  return same_layout(search.edges.layout, range);
}

// Gives up edges kept for another layout than this one, so that they confirm no guess: the
// guess is then always 0, where lower[0] holds no value. A caller that has made sure of this
// for its layout may take class_from_kept_edges without comparing the layouts, until a
// classification in full changes either.
inline void keep_edges_only_for(ClassSearch& search, const HistogramRange& range) {
  if (!edges_kept_for(search, range)) search.edges.last_guess = 0.0f;
}

// The class of the value when the edges, kept for the layout, confirm the first guess, else
// what `otherwise` gives (a class, at least 0).
template <typename Otherwise>
[[gnu::always_inline]] inline std::size_t class_from_kept_edges(ClassSearch& search, float value,
                                                                Otherwise otherwise) {
  const ClassSearch::Edges& edges = search.edges;
  const auto k = static_cast<std::size_t>(guess_class(edges, value));
  // Subtle: where each class begins exactly where the one before it ends, at most one class
  // holds the value, so a class whose edges hold it is the first one of the search. Every edge
  // after lower[0] is a number, so below the next edge is not at or above it.
  const auto& lower = edges.lower;
  if (!(value >= lower[k]) || value >= lower[k + 1]) [[unlikely]]
    return static_cast<std::size_t>(otherwise());
  search.running_edge = lower[k];
  return k;
}

// The same when the edges kept may be for another layout.
template <typename Otherwise>
[[gnu::always_inline]] inline std::int32_t class_from_edges(ClassSearch& search, float value,
                                                            const HistogramRange& range,
                                                            Otherwise otherwise) {
  if (!edges_kept_for(search, range)) [[unlikely]]
    return otherwise();
  return static_cast<std::int32_t>(class_from_kept_edges(search, value, otherwise));
}

// The class search in every case: sets the class count on the first call, builds the edges
// when the layout is new, and searches by addition when they cannot be kept.
bool find_class_in_full(ClassSearch& search, float value, std::int32_t& class_index,
                        HistogramRange& range);

// The class search: sets the class count on the first call, then finds the first class k,
// from class 1 upwards, whose half-open interval [edge k, edge k + width) holds the value.
// Returns false when none does. Once the class count is set and the edges are kept for this
// layout, a class guessed from the width that the edges confirm is the answer.
inline bool find_class(ClassSearch& search, float value, std::int32_t& class_index,
                       HistogramRange& range) {
  bool found = true;
  const std::int32_t k = class_from_edges(search, value, range, [&] {
    found = find_class_in_full(search, value, class_index, range);
    return class_index;
  });
  if (found) class_index = k;
  return found;
}

// Writes the out-of-range message to the console and ends the program.
[[noreturn]] void report_value_out_of_range(Runtime& rt);

// classify_value when the edges do not settle the class.
std::int32_t classify_value_in_full(Runtime& rt, ClassSearch& search, float value,
                                    HistogramRange& range);

// The class of a value read without error. Returns only when a class holds the value;
// otherwise writes the out-of-range message to the console and ends the program.
inline std::int32_t classify_value(Runtime& rt, ClassSearch& search, float value,
                                   HistogramRange& range) {
  return class_from_edges(search, value, range,
                          [&] { return classify_value_in_full(rt, search, value, range); });
}

}  // namespace temphist
