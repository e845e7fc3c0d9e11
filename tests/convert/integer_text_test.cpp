#include "convert/integer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace temphist {
namespace {

// The minimum digit count m travels in the form's d field.
NumberForm i_descriptor(std::int32_t w, std::int32_t m, bool plus = false) {
  NumberForm d;
  d.style = NumberStyle::I;
  d.w = w;
  d.d = m;
  d.plus = plus;
  return d;
}

struct IntegerCase {
  std::int32_t value;
  NumberForm descriptor;
  const char* expected;
};

// The minimum counts digits only, not the sign: -7 with m = 3 gives -007. The lowest 32-bit value
// is included because its magnitude does not fit in an int32_t.
TEST(IntegerText, DigitsSignAndMinimumDigits) {
  const IntegerCase cases[] = {
      {0, i_descriptor(5, 1), "0"},
      {0, i_descriptor(3, 0), ""},        // Iw.0 writes nothing for zero
      {0, i_descriptor(3, 0, true), ""},  // not even the plus sign
      {0, i_descriptor(5, 1, true), "+0"},
      {7, i_descriptor(5, 3), "007"},
      {-7, i_descriptor(5, 3, true), "-007"},
      {7, i_descriptor(5, 3, true), "+007"},
      {-12, i_descriptor(3, 1), "-12"},
      {12345, i_descriptor(3, 1), "12345"},  // the editor does not cut; the field shows asterisks
      {5, i_descriptor(12, 12), "000000000005"},
      {123, i_descriptor(5, 2), "123"},
      {std::numeric_limits<std::int32_t>::min(), i_descriptor(11, 1), "-2147483648"},
      {std::numeric_limits<std::int32_t>::max(), i_descriptor(11, 1, true), "+2147483647"},
  };
  for (const auto& c : cases) {
    char out[TEXT_BUFFER_SIZE];
    const std::size_t length = integer_text(c.value, c.descriptor, out);
    // The string is built from the returned length, so the test does not rely on a terminator in
    // the buffer.
    EXPECT_EQ(std::string(out, length), c.expected) << c.value << " m=" << c.descriptor.d;
  }
}

// A minus sign and 255 digits make 256 characters, which just fill the buffer; with 256 digits the
// result is the cannot-form value instead of a length.
TEST(IntegerText, MinimumDigitsBeyondTheBufferCannotBeFormed) {
  char out[TEXT_BUFFER_SIZE];
  EXPECT_EQ(integer_text(-1, i_descriptor(255, 255), out), TEXT_BUFFER_SIZE);
  EXPECT_EQ(integer_text(-1, i_descriptor(256, 256), out), REAL_TEXT_CANNOT_FORM);
}

}  // namespace
}  // namespace temphist
