#include "convert/real_from_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace temphist {

namespace {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr RealResult invalid() {
  return {0.0, RealStatus::Invalid};
}

// The number of decimal digits of a mantissa that is not 0.
int digit_count(std::uint64_t mantissa) {
  int count = 0;
  for (; mantissa != 0; mantissa /= 10) ++count;
  return count;
}

}  // namespace

DecimalNumber real_detail::scan_long_mantissa(const char* first, const char* end, std::int32_t d,
                                              bool negative) {
  int kept = 0;
  std::uint64_t mantissa = 0;
  std::int32_t shift = 0;
  bool point = false;
  for (const char* p = first; p != end; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    if (kept == 0 && *p == '0') {
      // A leading zero is not significant; after the point it moves the value down a place.
      if (point) --shift;
      continue;
    }
    if (kept < REAL_SIGNIFICANT_DIGITS) {
      ++kept;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      if (point) --shift;
    } else if (!point) {
      // Digits after the 18th count as zero, but before the point they still give magnitude.
      ++shift;
    }
  }
  return {mantissa, point ? shift : shift - d, negative};
}

RealResult real_from_text_after_mantissa(DecimalNumber n, const char* chars, const char* p,
                                         const char* end) {
  if (*p == '.') {
    // Subtle: a second point before any mantissa digit makes the value indefinite; after a
    // digit it is just a character that does not belong to the number.
    const bool any_digit = std::find_if(chars, p, is_digit) != p;
    return {0.0, any_digit ? RealStatus::Invalid : RealStatus::Indefinite};
  }
  // The exponent: E or D in either case with an optional sign, or a sign alone, then digits.
  const char c = *p;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
  } else if (c == '+' || c == '-') {
    ++p;
  } else {
    return invalid();
  }
  const bool exponent_negative = p[-1] == '-';
  if (p == end || !is_digit(*p)) return invalid();
  std::int32_t exponent = 0;
  for (; p != end && is_digit(*p); ++p) {
    exponent = exponent * 10 + (*p - '0');
    if (exponent > REAL_EXPONENT_LIMIT) exponent = REAL_EXPONENT_LIMIT;
  }
  if (p != end) return invalid();
  n.shift += exponent_negative ? -exponent : exponent;
  return real_from_decimal(n);
}

RealResult real_from_decimal_in_full(DecimalNumber n) {
  // Subtle: without a significant digit the value is +0, whatever the sign and the exponent.
  if (n.mantissa == 0) return {0.0, RealStatus::Valid};
  const bool negative = n.negative;
  // Decimal exponent of the leading digit, to tell a huge value from a tiny one.
  const std::int64_t magnitude = std::int64_t{n.shift} + digit_count(n.mantissa) - 1;
  const double signed_huge =
      negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (magnitude > 400) return {signed_huge, RealStatus::Overflow};
  if (magnitude < -400) return {negative ? -0.0 : 0.0, RealStatus::Valid};

  // At most 18 digits, then the exponent.
  char text[48];
  char* q = text;
  if (negative) *q++ = '-';
  q = std::to_chars(q, text + 24, n.mantissa).ptr;
  *q++ = 'e';
  q = std::to_chars(q, text + sizeof text, n.shift).ptr;

  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text, q, value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Too small for a 64-bit float becomes zero without error.
    if (magnitude < 0) return {negative ? -0.0 : 0.0, RealStatus::Valid};
    return {signed_huge, RealStatus::Overflow};
  }
  // Subtle: a result that reaches the largest 64-bit float counts as overflow.
  if (std::fabs(value) >= std::numeric_limits<double>::max()) {
    return {signed_huge, RealStatus::Overflow};
  }
  return {value, RealStatus::Valid};
}

}  // namespace temphist
