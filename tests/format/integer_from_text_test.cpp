/*
 * Checks integer_from_text against tables of texts, each row becoming its own test. One suite
 * compares the returned 32-bit value; the other expects a RunTimeError and compares its number.
 * Both pass the text as pointer and length, so the empty text is a row like any other.
 */
#include "format/integer_from_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "case_text.h"
#include "units/run_time_error.h"

namespace temphist {
namespace {

struct IntegerCase {
  std::string_view text;
  std::int32_t value;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// IntegerCase; a failing row is then named by its text.
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << case_text::quoted(c.text);
}

class IntegerFromText : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFromText, Converts) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(integer_from_text(c.text.data(), c.text.size()), c.value) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(Decimal, IntegerFromText,
                         ::testing::Values(IntegerCase{"", 0}, IntegerCase{"15", 15},
                                           IntegerCase{"+15", 15}, IntegerCase{"-15", -15},
                                           IntegerCase{"007", 7},
                                           IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483647", -2147483647}));

// Digits above 9 are letters in either case: in 36#Zz both count 35, giving 35 * 36 + 35 = 1295. A
// sign stands before the radix and applies to the whole value.
INSTANTIATE_TEST_SUITE_P(Radix, IntegerFromText,
                         ::testing::Values(IntegerCase{"16#1F", 31}, IntegerCase{"16#FF", 255},
                                           IntegerCase{"#ff", 255},   // nothing before # means 16
                                           IntegerCase{"0#ff", 255},  // and so does 0
                                           IntegerCase{"2#1010", 10}, IntegerCase{"8#17", 15},
                                           IntegerCase{"36#Zz", 35 * 36 + 35},
                                           IntegerCase{"-16#7FFFFFFF", -2147483647}));

struct IntegerErrorCase {
  std::string_view text;
  int error;
};

void PrintTo(const IntegerErrorCase& c, std::ostream* os) {
  *os << case_text::quoted(c.text);
}

class IntegerFromTextError : public ::testing::TestWithParam<IntegerErrorCase> {};

TEST_P(IntegerFromTextError, Raises) {
  const IntegerErrorCase& c = GetParam();
  try {
    const std::int32_t v = integer_from_text(c.text.data(), c.text.size());
    // Reached only when nothing was thrown; without it a wrongly accepted text would pass
    // unnoticed.
    ADD_FAILURE() << "text '" << c.text << "' gave " << v;
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, c.error) << "text '" << c.text << "'";
  }
}

// 2147483648 and 16#80000000 are both 2^31, one past the largest value. Radix 1 and 37 give 6303,
// while 2 and 36 convert in the table above. A second # gives 6302, even directly after the first.
INSTANTIATE_TEST_SUITE_P(
    All, IntegerFromTextError,
    ::testing::Values(
        IntegerErrorCase{"2147483648", 6100}, IntegerErrorCase{"3000000000", 6100},
        IntegerErrorCase{"-2147483648", 6100},  // the most negative value cannot be entered
        IntegerErrorCase{"99999999999999999999999", 6100},  // no wrap-around
        IntegerErrorCase{"16#80000000", 6100}, IntegerErrorCase{"12a", 6101},
        IntegerErrorCase{"1.5", 6101}, IntegerErrorCase{"1 2", 6101},
        IntegerErrorCase{"2#102", 6101},  // a digit not below the radix ends the number
        IntegerErrorCase{"10#1F", 6101}, IntegerErrorCase{"37#1", 6303},
        IntegerErrorCase{"1#1", 6303}, IntegerErrorCase{"16#1#2", 6302},
        IntegerErrorCase{"##1", 6302}));

}  // namespace
}  // namespace temphist
