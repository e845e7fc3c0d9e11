#include "convert/real_from_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/case_text.h"

namespace temphist {
namespace {

struct RealCase {
  std::string_view text;
  std::int32_t d;
  std::int32_t k;
  RealStatus status;
  std::uint64_t bits;  // of the value; only checked when the status is Valid
};

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << case_text::quoted(c.text) << " d" << c.d << " k" << c.k;
}

class RealFromText : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFromText, ConvertsFieldText) {
  const RealCase& c = GetParam();
  const RealResult r = real_from_text(c.text.data(), c.text.size(), c.d, c.k);
  ASSERT_EQ(static_cast<int>(r.status), static_cast<int>(c.status)) << "text '" << c.text << "'";
  if (c.status == RealStatus::Valid) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.value), c.bits)
        << "text '" << c.text << "' gave " << r.value;
  }
}

constexpr RealStatus V = RealStatus::Valid;
constexpr RealStatus BAD = RealStatus::Invalid;
constexpr RealStatus IND = RealStatus::Indefinite;
constexpr RealStatus OVF = RealStatus::Overflow;

INSTANTIATE_TEST_SUITE_P(
    ImpliedPointAndScale, RealFromText,
    ::testing::Values(
        RealCase{"1234", 2, 0, V, 0x4028AE147AE147AE},   // 12.34
        RealCase{"1234", 2, 2, V, 0x3FBF972474538EF3},   // 0.1234
        RealCase{"1234", 0, -2, V, 0x40FE208000000000},  // 123400
        RealCase{"125", 1, 0, V, 0x4029000000000000},    // 12.5
        RealCase{"12.5", 3, 0, V, 0x4029000000000000},   // a written point beats d
        RealCase{"-3.", 1, 0, V, 0xC008000000000000},
        RealCase{"1.5E3", 2, 2, V, 0x4097700000000000},   // an exponent cancels the scale factor
        RealCase{"15E2", 1, 2, V, 0x4062C00000000000}));  // ... but not the implied point: 150

INSTANTIATE_TEST_SUITE_P(
    ExponentForms, RealFromText,
    ::testing::Values(RealCase{"1.5D+02", 3, 0, V, 0x4062C00000000000},
                      RealCase{"1.5d2", 3, 0, V, 0x4062C00000000000},
                      RealCase{"1.5e-02", 3, 0, V, 0x3F8EB851EB851EB8},
                      RealCase{"1.5+02", 3, 0, V,
                               0x4062C00000000000},  // a sign alone starts the exponent
                      RealCase{"-1.5-1", 3, 0, V, 0xBFC3333333333333},
                      RealCase{"+1.5", 0, 0, V, 0x3FF8000000000000},
                      RealCase{"E5", 0, 0, V, 0x0000000000000000}));  // empty mantissa

INSTANTIATE_TEST_SUITE_P(
    Errors, RealFromText,
    ::testing::Values(RealCase{"1.5E", 0, 0, BAD, 0}, RealCase{"12.5E", 1, 0, BAD, 0},
                      RealCase{"1.5E+", 0, 0, BAD, 0}, RealCase{"1.5+", 0, 0, BAD, 0},
                      RealCase{"E", 0, 0, BAD, 0}, RealCase{"1.2.3", 0, 0, BAD, 0},
                      RealCase{"1.5E3E2", 0, 0, BAD, 0}, RealCase{"1.5E3.", 0, 0, BAD, 0},
                      RealCase{"12a", 0, 0, BAD, 0}, RealCase{"abcde", 1, 0, BAD, 0},
                      RealCase{"1\xE9", 0, 0, BAD, 0}, RealCase{"..5", 0, 0, IND, 0},
                      RealCase{"-..5", 0, 0, IND, 0}, RealCase{"..", 0, 0, IND, 0}));

// Plain fields on both sides of 15 digits and of the exactly held powers of ten.
INSTANTIATE_TEST_SUITE_P(
    PlainFields, RealFromText,
    ::testing::Values(RealCase{"123456789012345", 0, 0, V, 0x42DC12218377DE40},
                      RealCase{"-0.00000000000001", 0, 0, V, 0xBD06849B86A12B9B},  // 15 digits
                      RealCase{"0.000000000000001", 0, 0, V, 0x3CD203AF9EE75616},  // 16 digits
                      RealCase{".1234567890123456", 0, 0, V, 0x3FBF9ADD3746F659},
                      RealCase{"1", 22, 0, V, 0x3B5E392010175EE6},
                      RealCase{"1", 20, 3, V, 0x3B282DB34012B251},  // 1E-23
                      RealCase{"-000", 1, 0, V, 0}, RealCase{"1..", 0, 0, BAD, 0}));

INSTANTIATE_TEST_SUITE_P(Zero, RealFromText,
                         ::testing::Values(RealCase{"", 1, 0, V, 0}, RealCase{"-", 1, 0, V, 0},
                                           RealCase{".", 1, 0, V, 0},
                                           RealCase{"-0.0", 1, 0, V, 0},  // +0, not -0
                                           RealCase{"-0E7", 0, 0, V, 0},
                                           RealCase{"0.0E99999", 0, 0, V, 0}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, RealFromText,
    ::testing::Values(
        RealCase{"0.1", 0, 0, V, 0x3FB999999999999A},
        RealCase{"1", 1, 0, V, 0x3FB999999999999A},                   // 0.1 by the implied point
        RealCase{"9007199254740993", 0, 0, V, 0x4340000000000000},    // tie: to even, down
        RealCase{"9007199254740995", 0, 0, V, 0x4340000000000002},    // tie: to even, up
        RealCase{"9007199254740993.1", 0, 0, V, 0x4340000000000001},  // just past the tie
        RealCase{"1E22", 0, 0, V, 0x4480F0CF064DD592},
        RealCase{"4.9E-324", 0, 0, V, 0x0000000000000001},  // smallest subnormal
        RealCase{"3E-324", 0, 0, V, 0x0000000000000001},
        RealCase{"2E-324", 0, 0, V, 0x0000000000000000},  // too small: 0 without error
        RealCase{"1E-99999999999", 0, 0, V, 0x0000000000000000},
        RealCase{"-1E-400", 0, 0, V, 0x8000000000000000},  // an underflow keeps its sign
        RealCase{"1.797693134862315E308", 0, 0, V, 0x7FEFFFFFFFFFFFFB}));

INSTANTIATE_TEST_SUITE_P(
    Overflow, RealFromText,
    ::testing::Values(
        RealCase{"1.7976931348623157E308", 0, 0, OVF, 0},  // reaches the largest 64-bit float
        RealCase{"1.8E308", 0, 0, OVF, 0}, RealCase{"-1E309", 0, 0, OVF, 0},
        RealCase{"1E99999", 0, 0, OVF, 0},
        RealCase{"1E99999999999", 0, 0, OVF, 0},  // the exponent saturates instead of wrapping
        RealCase{"1", 0, -400, OVF, 0}));

// Only 18 significant digits are taken; later ones count as zero.
INSTANTIATE_TEST_SUITE_P(
    EighteenDigits, RealFromText,
    ::testing::Values(
        // All 22 digits would round up past the tie; 18 digits land on it and round to even.
        RealCase{"9007199254740993.00001", 0, 0, V, 0x4340000000000000},
        // 2^64 + 2049: the dropped digits still count for the magnitude, so the value is
        // 18446744073709553600, below the tie at 2^64 + 2048, and rounds down to 2^64.
        RealCase{"18446744073709553665", 0, 0, V, 0x43F0000000000000},
        // Leading zeros are not significant, after the point either.
        RealCase{"0.00009007199254740993001", 0, 0, V, 0x3F179CA10C924224}));

TEST(RealFromTextLength, HundredCharactersAreTheLimit) {
  const std::string hundred = "1" + std::string(99, '0');
  const RealResult at = real_from_text(hundred.data(), hundred.size(), 0, 0);
  EXPECT_EQ(static_cast<int>(at.status), static_cast<int>(RealStatus::Valid));
  EXPECT_EQ(at.value, 1E99);

  const std::string over = hundred + "0";
  EXPECT_EQ(static_cast<int>(real_from_text(over.data(), over.size(), 0, 0).status),
            static_cast<int>(RealStatus::Invalid));
}

}  // namespace
}  // namespace temphist

namespace temphist {
namespace {

// Short and long mantissas across the exact-power range and beyond agree bit for bit with a
// correctly rounded reference conversion of the same decimal value.
TEST(RealFromTextProperty, MatchesCorrectlyRoundedReference) {
  std::uint64_t seed = 0x9E3779B97F4A7C15;
  auto next = [&seed] {
    seed = seed * 6364136223846793005 + 1442695040888963407;
    return seed >> 33;
  };
  for (int i = 0; i < 20000; ++i) {
    const int digit_count = 1 + static_cast<int>(next() % 17);
    std::string digits;
    for (int j = 0; j < digit_count; ++j) digits += static_cast<char>('0' + next() % 10);
    const int point_at = static_cast<int>(next() % (digit_count + 1));
    const int exponent = static_cast<int>(next() % 81) - 40;

    const std::string field = (i % 2 ? "-" : "") + digits.substr(0, point_at) + "." +
                              digits.substr(point_at) + "E" + std::to_string(exponent);
    const std::string reference =
        (i % 2 ? "-" : "") + digits + "e" + std::to_string(exponent - (digit_count - point_at));
    double expected = 0.0;
    std::from_chars(reference.data(), reference.data() + reference.size(), expected);
    if (expected == 0.0) expected = 0.0;  // no significant digit gives +0

    const RealResult r = real_from_text(field.data(), field.size(), 0, 0);
    ASSERT_EQ(static_cast<int>(r.status), static_cast<int>(RealStatus::Valid)) << field;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(r.value), std::bit_cast<std::uint64_t>(expected))
        << field;
  }
}

}  // namespace
}  // namespace temphist

namespace temphist {
namespace {

// The mantissa scan, bounded by the text's end and run up to the LF after it, against the
// digit-by-digit rule for every sign, digit count (leading zeros among them), place of the point
// and character after the mantissa: both stop where the mantissa ends and give the rule's
// mantissa, shift and sign.
TEST(MantissaScan, BothEndsAgreeWithTheDigitRule) {
  constexpr std::string_view DIGITS = "00071234567890123456";
  for (const std::string_view sign : {"", "+", "-"}) {
    for (std::size_t count = 0; count <= DIGITS.size(); ++count) {
      for (std::size_t point = 0; point <= count + 1; ++point) {
        std::string body(DIGITS.substr(DIGITS.size() - count));
        if (point <= count) body.insert(point, ".");
        for (const std::string_view after : {"", " ", "E5", "-1", "x"}) {
          // A text that starts with a sign has it as the mantissa's own.
          if (sign.empty() && body.empty() && after == "-1") continue;
          const std::string text = std::string(sign) + body + std::string(after);
          const char* const first = text.data() + sign.size();
          const char* const mantissa_end = first + body.size();
          const std::int32_t d = static_cast<std::int32_t>(count % 4);
          const DecimalNumber rule =
              real_detail::scan_long_mantissa(first, mantissa_end, d, sign == "-");

          DecimalNumber bounded;
          const char* const end = scan_mantissa(text.data(), text.data() + text.size(), d, bounded);
          ASSERT_EQ(end, mantissa_end) << text;
          EXPECT_EQ(bounded.mantissa, rule.mantissa) << text;
          EXPECT_EQ(bounded.shift, rule.shift) << text;
          EXPECT_EQ(bounded.negative, rule.negative) << text;

          // Before an LF sentinel: the short form only, as its callers take it.
          if (count > REAL_SIGNIFICANT_DIGITS) continue;
          const std::string held = text + '\n';
          MantissaText scanned;
          const char* const held_end = scan_mantissa_text(held.data(), BeforeSentinel{}, scanned);
          ASSERT_EQ(held_end - held.data(), end - text.data()) << text;
          EXPECT_EQ(scanned.first - held.data(), first - text.data()) << text;
          const DecimalNumber sentinel = short_mantissa(scanned, held_end, d);
          EXPECT_EQ(sentinel.mantissa, rule.mantissa) << text;
          EXPECT_EQ(sentinel.shift, rule.shift) << text;
          EXPECT_EQ(sentinel.negative, rule.negative) << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace temphist
