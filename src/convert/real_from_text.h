// Conversion of the characters of a numeric input field to a 64-bit float, in three steps: the
// scan of the mantissa (sign, digits, point), the exact kernel for the usual short value, and
// the correctly rounded conversion of the standard library for every other value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace temphist {

enum class RealStatus : std::uint8_t { Valid, Invalid, Indefinite, Overflow };

struct RealResult {
  double value;
  RealStatus status;
};

// Longest field text that can hold a number; a longer one is invalid.
inline constexpr std::size_t REAL_TEXT_LIMIT = 100;
// Significant digits taken from the mantissa; later ones count as 0.
inline constexpr int REAL_SIGNIFICANT_DIGITS = 18;
// Largest exponent magnitude; a longer exponent stays at this value.
inline constexpr std::int32_t REAL_EXPONENT_LIMIT = 32767;

// A mantissa as its scan leaves it: the value is mantissa x 10^shift.
struct DecimalNumber {
  std::uint64_t mantissa;  // the significant digits kept, at most 18 of them
  std::int32_t shift;
  bool negative;
};

namespace real_detail {

// Powers of ten that a 64-bit float holds exactly.
inline constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::int32_t EXACT_POWER_MAX = 22;
inline constexpr std::uint64_t EXACT_MANTISSA_MAX = std::uint64_t{1} << 53;

// The mantissa digits from `first` to `end` (one point among them, or d implied decimals),
// more than 18 of them: a leading zero is not significant, and digits after the 18th count as
// zero. Sets the mantissa and the shift.
DecimalNumber scan_long_mantissa(const char* first, const char* end, std::int32_t d, bool negative);

}  // namespace real_detail

// The end of characters that are followed by one that is neither a digit, a point nor a sign
// (the LF after the bytes a unit's buffer holds): a scan up to it needs no bound.
struct BeforeSentinel {};
constexpr bool operator==(const char*, BeforeSentinel) {
  return false;
}

// A mantissa's characters as its scan passes them.
struct MantissaText {
  const char* first;     // after the sign
  const char* point;     // the point; nullptr when there is none
  std::uint64_t digits;  // the digits as one number: the mantissa, when there are at most 18
  bool negative;
};

// The first half of the scan step: an optional sign, then digits and at most one point.
// Returns where the mantissa ends: at `end`, or at the first other character (a second point
// included).
template <class End>
inline const char* scan_mantissa_text(const char* p, End end, MantissaText& t) {
  // A digit's value; 10 or more for any other character.
  const auto digit_of = [](char c) { return std::uint64_t{static_cast<unsigned char>(c)} - '0'; };
  t.negative = false;
  t.first = p;
  t.point = nullptr;
  std::uint64_t digits = 0;
  // A digit first is the usual case, so a sign is looked for only when the first character is
  // not one. The first digit, after the sign when there is one, is taken here.
  if (p != end) {
    std::uint64_t digit = digit_of(*p);
    if (digit >= 10 && (*p == '+' || *p == '-')) {
      t.negative = *p == '-';
      t.first = ++p;
      digit = p != end ? digit_of(*p) : 10;
    }
    if (digit < 10) [[likely]] {
      digits = digit;
      ++p;
    }
  }
  // The digits before the point, then those after it; true when a character other than a
  // digit ends them.
  const auto take_digits = [&] {
    for (; p != end; ++p) {
      const std::uint64_t digit = digit_of(*p);
      if (digit >= 10) return true;
      digits = digits * 10 + digit;
    }
    return false;
  };
  if (take_digits() && *p == '.') {
    t.point = p++;
    take_digits();
  }
  t.digits = digits;
  return p;
}

// The mantissa of a text that ends at p and has at most 18 digits: every one is kept, as
// leading zeros add nothing to the mantissa and each digit after the point, a leading zero too,
// is a place down. Without a point the last d digits are decimals.
inline DecimalNumber short_mantissa(const MantissaText& t, const char* p, std::int32_t d) {
  return {t.digits, t.point != nullptr ? -static_cast<std::int32_t>(p - t.point - 1) : -d,
          t.negative};
}

// The scan step: an optional sign, then digits and at most one point; without a point the last
// d digits are decimals. Returns where the mantissa ends: at `end`, or at the first other
// character (a second point included).
template <class End>
inline const char* scan_mantissa(const char* p, End end, std::int32_t d, DecimalNumber& n) {
  MantissaText t;
  p = scan_mantissa_text(p, end, t);
  if (p - t.first > REAL_SIGNIFICANT_DIGITS &&
      (p - t.first) - (t.point != nullptr ? 1 : 0) > REAL_SIGNIFICANT_DIGITS) [[unlikely]] {
    n = real_detail::scan_long_mantissa(t.first, p, d, t.negative);
    return p;
  }
  n = short_mantissa(t, p, d);
  return p;
}

// The numbers the exact kernel takes: a mantissa of at most 2^53 and a shift of at most 22
// places either way.
inline bool exact_kernel_takes(const DecimalNumber& n) {
  using namespace real_detail;
  return n.mantissa <= EXACT_MANTISSA_MAX &&
         static_cast<std::uint32_t>(n.shift + EXACT_POWER_MAX) <= 2 * EXACT_POWER_MAX;
}

// The exact kernel: a mantissa of at most 2^53 times or over an exactly held power of ten is
// rounded once, which is the correctly rounded result. Only for a number the kernel takes.
inline double exact_value(const DecimalNumber& n) {
  using namespace real_detail;
  // At most 2^53: the signed conversion gives the same value.
  const double m = static_cast<double>(static_cast<std::int64_t>(n.mantissa));
  double magnitude;
  // A value with decimals is the usual one.
  // The index is a 32-bit unsigned number, which needs no widening.
  if (n.shift < 0) [[likely]]
    magnitude = m / EXACT_POWERS[static_cast<std::uint32_t>(-n.shift)];
  else
    magnitude = m * EXACT_POWERS[static_cast<std::uint32_t>(n.shift)];
  // Subtle: without a significant digit the value is +0, whatever the sign; 0 - 0 is +0.
  return n.negative ? 0.0 - magnitude : magnitude;
}

// The exact kernel's value; false when the number is beyond it.
inline bool exact_decimal(const DecimalNumber& n, double& value) {
  if (!exact_kernel_takes(n)) return false;
  value = exact_value(n);
  return true;
}

// The fallback: any mantissa and shift, converted by the standard library, with the rules for
// values beyond the 64-bit range.
RealResult real_from_decimal_in_full(DecimalNumber n);

// The value of a scanned number whose shift is final.
inline RealResult real_from_decimal(const DecimalNumber& n) {
  if (double value; exact_decimal(n, value)) [[likely]]
    return {value, RealStatus::Valid};
  return real_from_decimal_in_full(n);
}

// The rest of a field from `chars` to `end` after its mantissa, which ends at p (an exponent,
// a second point or other characters), then the value; an exponent cancels the scale factor.
RealResult real_from_text_after_mantissa(DecimalNumber n, const char* chars, const char* p,
                                         const char* end);

// The characters stored by a field reader; d implied decimal digits when the mantissa has no
// point; k the scale factor (applied only when there is no exponent).
inline RealResult real_from_text(const char* chars, std::size_t count, std::int32_t d,
                                 std::int32_t k) {
  if (count > REAL_TEXT_LIMIT) [[unlikely]]
    return {0.0, RealStatus::Invalid};
  const char* const end = chars + count;
  DecimalNumber n;
  const char* p = scan_mantissa(chars, end, d, n);
  if (p != end) [[unlikely]]
    return real_from_text_after_mantissa(n, chars, p, end);
  n.shift -= k;
  return real_from_decimal(n);
}

}  // namespace temphist
