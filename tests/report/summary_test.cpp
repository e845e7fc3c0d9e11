// The summary's figures, worked out by hand: every value taken at its class midpoint.
#include "report/summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace temphist::report {
namespace {

// A table of 149 classes from -50 with the given counts at the given edges.
ClassTable table_of(const std::vector<std::pair<int, double>>& counts) {
  ClassTable table;
  for (int edge = -50; edge <= 98; ++edge) table.rows.push_back({double(edge), 0.0});
  for (auto [edge, count] : counts) table.rows[static_cast<std::size_t>(edge + 50)].count = count;
  return table;
}

TEST(Summary, EstimatesTakeEachValueAtItsClassMidpoint) {
  const struct {
    const char* what;
    std::vector<std::pair<int, double>> counts;
    int lowest, highest, most_frequent;
    double values, mean, median, deviation;
  } cases[] = {
      // 0.5, 1.5, 3.5, 3.5: the median is the mean of the two middle values.
      {"an even number", {{0, 1}, {1, 1}, {3, 2}}, 0, 3, 3, 4, 2.25, 2.5, std::sqrt(1.6875)},
      {"one class", {{10, 3}}, 10, 10, 10, 3, 10.5, 10.5, 0.0},
      // The lowest of the classes with the most values is the most frequent.
      {"a tie", {{-50, 2}, {5, 2}}, -50, 5, -50, 4, -22.0, -22.0, 27.5},
      // 1, 2, 2 values at -2.5, 7.5, 97.5: the third of five is 7.5.
      {"an odd number", {{-3, 1}, {7, 2}, {97, 2}}, -3, 97, 7, 5, 41.5, 7.5, std::sqrt(2104.0)},
  };
  for (const auto& c : cases) {
    const ClassTable table = table_of(c.counts);
    const Summary s = summarize(table);
    EXPECT_EQ(table.rows[s.lowest].lower, c.lowest) << c.what;
    EXPECT_EQ(table.rows[s.highest].lower, c.highest) << c.what;
    EXPECT_EQ(table.rows[s.most_frequent].lower, c.most_frequent) << c.what;
    EXPECT_EQ(s.values, c.values) << c.what;
    EXPECT_DOUBLE_EQ(s.mean, c.mean) << c.what;
    EXPECT_DOUBLE_EQ(s.median, c.median) << c.what;
    EXPECT_NEAR(s.deviation, c.deviation, 1e-12) << c.what;
  }
}

}  // namespace
}  // namespace temphist::report
