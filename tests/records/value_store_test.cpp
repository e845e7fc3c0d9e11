/*
 * Checks the last steps from input text to a stored item: a text becomes a result, and storing it
 * gives either the item's bytes or a run-time error number. Real texts pass through
 * real_from_text, whose status store_real turns into an error; integer texts pass through
 * integer_from_text and integer_value, while store_integer is given plain values. Errors arrive as
 * exceptions, which error_of reduces to a number so that good and bad rows share one expectation.
 * Sentinel values around and inside several items show that a refused value changes nothing and
 * that a store stays within its own bytes.
 */
#include "records/value_store.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "support/case_text.h"
#include "support/item_text.h"
#include "units/run_time_error.h"

namespace temphist {
namespace {

// The number of the run-time error f raises, or 0.
template <typename F>
int error_of(F&& f) {
  // Only RunTimeError becomes a number; another exception passes through and fails the calling
  // test.
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.number;
  }
  return 0;
}

// The expected item is given as its bit pattern, and bits has no meaning in a row with an error.
struct FloatStoreCase {
  std::string_view text;
  std::uint32_t bits;
  int error;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// type; without it a failing row is printed as raw bytes.
void PrintTo(const FloatStoreCase& c, std::ostream* os) {
  *os << case_text::quoted(c.text);
}

class StoreRealFloat : public ::testing::TestWithParam<FloatStoreCase> {};

// A 32-bit item takes the 64-bit result range-checked and rounded to the nearest float.
TEST_P(StoreRealFloat, ConvertsAndNarrows) {
  const FloatStoreCase& c = GetParam();
  constexpr std::uint32_t sentinel = 0xDEADBEEF;
  // Held as an integer so that the comparison is exact to the bit: "-0.0" must give all zero bits,
  // and a comparison of floats would not notice a sign left on the zero.
  std::uint32_t item = sentinel;
  // The conversion stands outside error_of because a bad text does not raise here: "1.5E" comes
  // back as a status in r, and 6103 is raised by the store.
  const RealResult r = real_from_text(c.text.data(), c.text.size(), 0, 0);
  EXPECT_EQ(error_of([&] { store_real(&item, ItemType::Real4, r); }), c.error)
      << "text '" << c.text << "'";
  EXPECT_EQ(item, c.error == 0 ? c.bits : sentinel) << "text '" << c.text << "'";
}

// The patterns are IEEE single precision. For example, 12.5 is 1.5625 times 2 to the 3rd: exponent
// field 130, fraction bits 1001, hence 0x41480000. "1E309" exceeds even a double and gives the
// same 6104 as "4E38", which only exceeds a float.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreRealFloat,
    ::testing::Values(
        FloatStoreCase{"0.1", 0x3DCCCCCD, 0}, FloatStoreCase{"12.5", 0x41480000, 0},
        FloatStoreCase{"-0.0", 0x00000000, 0},
        FloatStoreCase{"1E-50", 0x00000000, 0},  // below the float range: 0 without error
        FloatStoreCase{"1E-40", 0x000116C2, 0},  // subnormal float
        // The limit is the double just above the largest float; it still narrows to that float.
        FloatStoreCase{"3.402823466385289E38", 0x7F7FFFFF, 0},
        FloatStoreCase{"3.4028234663852894E38", 0, 6104},  // the next double up
        FloatStoreCase{"-3.402823466385289E38", 0xFF7FFFFF, 0},
        FloatStoreCase{"-3.4028234663852894E38", 0, 6104}, FloatStoreCase{"4E38", 0, 6104},
        FloatStoreCase{"-4E38", 0, 6104}, FloatStoreCase{"1E309", 0, 6104},
        FloatStoreCase{"1.5E", 0, 6103}, FloatStoreCase{"..5", 0, 6102}));

TEST(StoreReal, DoubleTakesTheFullRange) {
  double item = 0.0;
  // The same text is refused with 6104 for a 32-bit item.
  const std::string_view text = "4E38";
  store_real(&item, ItemType::Real8, real_from_text(text.data(), text.size(), 0, 0));
  EXPECT_EQ(item, 4E38);

  item = 7.0;
  EXPECT_EQ(error_of([&] {
              store_real(&item, ItemType::Real8,
                         {std::numeric_limits<double>::infinity(), RealStatus::Overflow});
            }),
            6104);
  EXPECT_EQ(item, 7.0);
}

// The statuses are given by hand with the value 0.0, which fits either type, so each number can
// come from the status alone.
TEST(StoreReal, StatusNumbers) {
  float item = 0.0F;
  EXPECT_EQ(error_of([&] {
              store_real(&item, ItemType::Real4, {0.0, RealStatus::Indefinite});
            }),
            6102);
  EXPECT_EQ(error_of([&] {
              store_real(&item, ItemType::Real4, {0.0, RealStatus::Invalid});
            }),
            6103);
  EXPECT_EQ(error_of([&] {
              store_real(&item, ItemType::Real8, {0.0, RealStatus::Overflow});
            }),
            6104);
}

// The parts of a COMPLEX item sit at odd places in a byte buffer; neighbours stay untouched.
TEST(StoreReal, UnalignedParts) {
  // One guard byte, two floats at offsets 1 and 5, two doubles at 9 and 17, and a second guard
  // byte at 25.
  std::array<unsigned char, 1 + 8 + 16 + 1> bytes{};
  bytes.fill(0xAA);
  store_real(bytes.data() + 1, ItemType::Real4, {1.0, RealStatus::Valid});
  store_real(bytes.data() + 5, ItemType::Real4, {-2.0, RealStatus::Valid});
  store_real(bytes.data() + 9, ItemType::Real8, {0.5, RealStatus::Valid});
  store_real(bytes.data() + 17, ItemType::Real8, {-0.25, RealStatus::Valid});

  float f[2];
  double g[2];
  // Copied out because reading a float or double through a pointer to an odd address is undefined.
  std::memcpy(f, bytes.data() + 1, sizeof f);
  std::memcpy(g, bytes.data() + 9, sizeof g);
  EXPECT_EQ(f[0], 1.0F);
  EXPECT_EQ(f[1], -2.0F);
  EXPECT_EQ(g[0], 0.5);
  EXPECT_EQ(g[1], -0.25);
  EXPECT_EQ(bytes.front(), 0xAA);
  EXPECT_EQ(bytes.back(), 0xAA);
}

struct IntegerStoreCase {
  ItemType type;
  std::int32_t value;
  int error;
};

void PrintTo(const IntegerStoreCase& c, std::ostream* os) {
  *os << case_text::type_name(c.type) << " " << c.value;
}

class StoreInteger : public ::testing::TestWithParam<IntegerStoreCase> {};

TEST_P(StoreInteger, FitsItsSignedRange) {
  const IntegerStoreCase& c = GetParam();
  // Offset 1 of a sentinel buffer: the store is unaligned and must not spill.
  std::array<unsigned char, 6> bytes{};
  bytes.fill(0xAA);
  EXPECT_EQ(error_of([&] { store_integer(bytes.data() + 1, c.type, c.value); }), c.error)
      << "value " << c.value;

  // The item fills bytes 1 to n, so the guard behind it is byte 1 + n; the buffer of six just
  // holds the widest item, four bytes, between two guards.
  const std::size_t n = fixed_length_of(c.type);
  std::int32_t stored = 0;
  // Reading back through the signed type of the same width restores the sign: -128 is stored as
  // the byte 0x80 and widens to -128 again.
  switch (c.type) {
    case ItemType::Integer1: {
      std::int8_t v;
      std::memcpy(&v, bytes.data() + 1, 1);
      stored = v;
      break;
    }
    case ItemType::Integer2: {
      std::int16_t v;
      std::memcpy(&v, bytes.data() + 1, 2);
      stored = v;
      break;
    }
    default:
      std::memcpy(&stored, bytes.data() + 1, 4);
      break;
  }
  if (c.error == 0) {
    EXPECT_EQ(stored, c.value);
  } else {
    // A refused value must leave the item as it was, with no part of it written.
    for (std::size_t i = 1; i <= n; ++i) EXPECT_EQ(bytes[i], 0xAA) << "byte " << i;
  }
  EXPECT_EQ(bytes[0], 0xAA);
  EXPECT_EQ(bytes[1 + n], 0xAA);
}

// 255 fits eight bits but not the signed range, so it is refused. Integer4 has no failing row
// because the value passed in is itself 32 bits wide. The lowest value is written as a difference
// because 2147483648 does not fit an int before the minus applies.
INSTANTIATE_TEST_SUITE_P(Table, StoreInteger,
                         ::testing::Values(IntegerStoreCase{ItemType::Integer1, 127, 0},
                                           IntegerStoreCase{ItemType::Integer1, -128, 0},
                                           IntegerStoreCase{ItemType::Integer1, 128, 6100},
                                           IntegerStoreCase{ItemType::Integer1, -129, 6100},
                                           IntegerStoreCase{ItemType::Integer1, 255, 6100},
                                           IntegerStoreCase{ItemType::Integer2, 32767, 0},
                                           IntegerStoreCase{ItemType::Integer2, -32768, 0},
                                           IntegerStoreCase{ItemType::Integer2, 32768, 6100},
                                           IntegerStoreCase{ItemType::Integer2, -32769, 6100},
                                           IntegerStoreCase{ItemType::Integer4, 2147483647, 0},
                                           IntegerStoreCase{ItemType::Integer4, -2147483647 - 1,
                                                            0}));

// The error numbers of integer texts that do not convert.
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
  // Caught here and not through error_of, so that a text wrongly accepted is reported with the
  // value it gave. Either of the two calls may raise the error.
  try {
    const std::int32_t v = integer_value(integer_from_text(c.text.data(), c.text.size()));
    ADD_FAILURE() << "text '" << c.text << "' gave " << v;
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, c.error) << "text '" << c.text << "'";
  }
}

// "16#80000000" is 2147483648, one above the largest value, and is refused instead of being taken
// as the bits of a negative number. Radixes 1 and 37 give 6303, and a misplaced or second "#"
// gives 6302.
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
