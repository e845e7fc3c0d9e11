#include "dialogue/classify_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/test_platform.h"
#include "units/runtime.h"

namespace temphist {
namespace {

struct ClassCase {
  float value;
  std::int32_t class_index;  // 0: no class holds it
};

class FindClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(FindClassTest, HalfOpenClassesOfWidthOneFromMinusFifty) {
  const ClassCase& c = GetParam();
  HistogramRange range;
  ClassSearch search;
  std::int32_t class_index = -7;
  bool found = find_class(search, c.value, class_index, range);
  EXPECT_EQ(found, c.class_index != 0);
  EXPECT_EQ(class_index, found ? c.class_index : -7);
  // The first call sets the class count whatever the value turns out to be.
  EXPECT_EQ(range.class_count, 149);
  EXPECT_EQ(search.class_count_ready, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Edges, FindClassTest,
                         ::testing::Values(ClassCase{-50.0f, 1}, ClassCase{-49.0f, 2},
                                           ClassCase{-49.01f, 1}, ClassCase{0.0f, 51},
                                           ClassCase{-0.0f, 51}, ClassCase{27.5f, 78},
                                           ClassCase{98.0f, 149}, ClassCase{98.9f, 149},
                                           ClassCase{std::nextafter(99.0f, 0.0f), 149},
                                           ClassCase{99.0f, 0}, ClassCase{-50.1f, 0},
                                           ClassCase{std::nextafter(-50.0f, -100.0f), 0},
                                           ClassCase{std::numeric_limits<float>::quiet_NaN(), 0},
                                           ClassCase{std::numeric_limits<float>::infinity(), 0},
                                           ClassCase{-std::numeric_limits<float>::infinity(), 0}));

TEST(FindClass, ClassCountIsWorkedOutOnceAndKept) {
  ClassSearch search;
  HistogramRange range;
  std::int32_t index = 0;
  ASSERT_TRUE(find_class(search, 5.5f, index, range));
  EXPECT_EQ(range.class_count, 149);
  // Later calls use the count as it stands, even when the layout's other values change.
  range.upper_bound = 20;
  ASSERT_TRUE(find_class(search, 60.5f, index, range));
  EXPECT_EQ(index, 111);
  EXPECT_EQ(range.class_count, 149);
}

// Values right at every edge and between them, beyond both ends, random values over and beyond
// the layout, random bit patterns, and the values that are not ordinary numbers.
std::vector<float> values_around(const HistogramRange& range) {
  std::vector<float> values;
  const float lower = range.lower_edge;
  const auto upper = static_cast<float>(range.upper_bound);
  for (float v = lower - 2.0f; v < upper + 2.0f; v += 0.01f) values.push_back(v);
  float edge = lower - range.class_width;
  for (int k = 0; k <= 160; ++k) {
    edge = edge + range.class_width;
    values.insert(values.end(), {edge, std::nextafter(edge, -1e9f), std::nextafter(edge, 1e9f)});
  }
  std::mt19937 random(20261221);
  std::uniform_real_distribution<float> over(lower - 3.0f * range.class_width,
                                             upper + 3.0f * range.class_width);
  for (int i = 0; i < 20000; ++i) values.push_back(over(random));
  for (int i = 0; i < 20000; ++i)
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  const float max = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  values.insert(values.end(),
                {-0.0f, 0.0f, max, -max, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                 std::numeric_limits<float>::denorm_min()});
  return values;
}

void expect_as_by_addition(ClassSearch& kept, HistogramRange& range) {
  for (float v : values_around(range)) {
    std::int32_t kept_index = -7, added_index = -7;
    ClassSearch added;
    const bool kept_found = find_class(kept, v, kept_index, range);
    const bool added_found = find_class_by_addition(added, v, added_index, range);
    ASSERT_EQ(kept_found, added_found) << v;
    ASSERT_EQ(kept_index, added_index) << v;
    if (kept_found) {
      ASSERT_EQ(kept.running_edge, added.running_edge) << v;
    }
  }
}

// The kept edges must answer exactly as the search that adds the width class by class: the
// program's layout; layouts whose edges all add up exactly, up to the full 150 classes, one whose
// last class ends at 16 + 2^-20, between two 32-bit reals, and one whose first guess is often
// one low; and layouts whose sums round, where the classes do not adjoin.
TEST(FindClass, KeptEdgesAnswerAsTheSearchByAddition) {
  struct Layout {
    float lower;
    std::int32_t upper;
    float width;
  };
  for (Layout layout :
       {Layout{-50.0f, 99, 1.0f}, Layout{-50.0f, 20, 0.5f}, Layout{-3.3f, 9, 0.7f},
        Layout{-40.0f, 110, 1.0f}, Layout{-10.0f, 27, 0.25f}, Layout{1000.0f, 1100, 0.75f},
        Layout{-0.0f, 7, 0.1f}, Layout{16.0f - 29 * 0x1p-20f, 16, 3 * 0x1p-20f},
        Layout{-50.0f, 50, 1.9375f}}) {
    ClassSearch kept;
    HistogramRange range{layout.lower, layout.upper, layout.width, 0};
    expect_as_by_addition(kept, range);
  }
}

// Edges kept for one layout must not answer for another one: the same search, the class count
// once set, across changes of the lower edge and the width, and back.
TEST(FindClass, EdgesKeptForOneLayoutDoNotServeAnother) {
  ClassSearch kept;
  HistogramRange range;
  expect_as_by_addition(kept, range);
  ASSERT_EQ(range.class_count, 149);
  range.lower_edge = -49.5f;
  expect_as_by_addition(kept, range);
  range.class_width = 0.1f;  // classes that do not adjoin
  expect_as_by_addition(kept, range);
  range.class_width = 0.5f;
  expect_as_by_addition(kept, range);
  range.class_count = 12;
  expect_as_by_addition(kept, range);
  range = HistogramRange{};
  range.class_count = 149;
  expect_as_by_addition(kept, range);
}

TEST(FindClass, ALayoutWithoutClassesHoldsNoValue) {
  // An upper bound below the lower edge leaves no class at all (found by fuzzing: the edges
  // were once built for it as if the count were huge).
  for (float lower : {-50.0f, 10.0f}) {
    HistogramRange range{lower, -80, 1.0f, 0};
    ClassSearch search;
    std::int32_t index = -7;
    EXPECT_FALSE(find_class(search, -60.0f, index, range));
    EXPECT_FALSE(find_class(search, lower, index, range));
    EXPECT_EQ(index, -7);
  }
}

TEST(ClassifyValue, ValueOutsideTheClassesEndsTheProgramWithTheMessage) {
  TestPlatform platform;
  Runtime rt(platform);
  HistogramRange range;
  ClassSearch search;
  EXPECT_THROW(classify_value(rt, search, 99.0f, range), ProgramExit);
  EXPECT_EQ(platform.stdout_text(),
            "ERROR THE VALUE CHECKED IS OUT OF RANGE\r\nStop - Program terminated.\r\n\r\n");
  EXPECT_EQ(platform.exit_code(), 0);
  EXPECT_EQ(platform.stderr_text(), "");
}

}  // namespace
}  // namespace temphist
