/*
 * Runs integer_from_text over tables of decimal and radix texts, one test per row. Every row
 * expects a Valid status as well as its value.
 */
#include "convert/integer_from_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "support/case_text.h"

namespace temphist {
namespace {

struct IntegerCase {
  std::string_view text;
  std::int32_t value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IntegerCase.
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << case_text::quoted(c.text);
}

class IntegerFromText : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFromText, Converts) {
  const IntegerCase& c = GetParam();
  const IntegerResult r = integer_from_text(c.text.data(), c.text.size());
  EXPECT_EQ(r.status, IntegerStatus::Valid) << "text '" << c.text << "'";
  EXPECT_EQ(r.value, c.value) << "text '" << c.text << "'";
}

// Empty text counts as a valid 0, and leading zeros do not change the base: 007 is 7.
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerFromText,
                         ::testing::Values(IntegerCase{"", 0}, IntegerCase{"15", 15},
                                           IntegerCase{"+15", 15}, IntegerCase{"-15", -15},
                                           IntegerCase{"007", 7},
                                           IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483647", -2147483647}));

// The radix before # is decimal and the sign stands ahead of it. Digits beyond 9 are letters in
// either case, so 16#1F is 1 * 16 + 15 = 31 and Z and z are both 35.
INSTANTIATE_TEST_SUITE_P(Radix, IntegerFromText,
                         ::testing::Values(IntegerCase{"16#1F", 31}, IntegerCase{"16#FF", 255},
                                           IntegerCase{"#ff", 255},   // nothing before # means 16
                                           IntegerCase{"0#ff", 255},  // and so does 0
                                           IntegerCase{"2#1010", 10}, IntegerCase{"8#17", 15},
                                           IntegerCase{"36#Zz", 35 * 36 + 35},
                                           IntegerCase{"-16#7FFFFFFF", -2147483647}));

}  // namespace
}  // namespace temphist
