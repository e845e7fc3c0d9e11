#include "dialogue/classify_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// The kept edges must answer exactly as the search that adds the width class by class, right
// at every edge and between them.
TEST(FindClass, KeptEdgesAnswerAsTheSearchByAddition) {
  struct Layout {
    float lower;
    std::int32_t upper;
    float width;
  };
  for (Layout layout :
       {Layout{-50.0f, 99, 1.0f}, Layout{-50.0f, 20, 0.5f}, Layout{-3.3f, 9, 0.7f}}) {
    ClassSearch kept, added;
    HistogramRange range{layout.lower, layout.upper, layout.width, 0};
    std::vector<float> values;
    for (float v = layout.lower - 2.0f; v < static_cast<float>(layout.upper) + 2.0f; v += 0.01f)
      values.push_back(v);
    float edge = layout.lower - layout.width;
    for (int k = 0; k <= 160; ++k) {
      edge = edge + layout.width;
      values.insert(values.end(), {edge, std::nextafter(edge, -1e9f), std::nextafter(edge, 1e9f)});
    }
    for (float v : values) {
      std::int32_t kept_index = 0, added_index = 0;
      bool kept_found = find_class(kept, v, kept_index, range);
      bool added_found = find_class_by_addition(added, v, added_index, range);
      ASSERT_EQ(kept_found, added_found) << v;
      ASSERT_EQ(kept_index, added_index) << v;
    }
  }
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
