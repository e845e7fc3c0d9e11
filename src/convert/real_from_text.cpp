#include "convert/real_from_text.h"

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

}  // namespace

RealResult real_from_text_general(const char* chars, std::size_t count, std::int32_t d,
                                  std::int32_t k) {
  using real_detail::EXACT_MANTISSA_MAX;
  using real_detail::EXACT_POWER_MAX;
  using real_detail::EXACT_POWERS;
  if (count > REAL_TEXT_LIMIT) return invalid();
  const char* p = chars;
  const char* const end = chars + count;

  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  // The mantissa becomes up to 18 significant digits and a power of ten:
  // value = digits x 10^shift.
  char text[64];
  char* const digits = text + 1;
  int kept = 0;
  std::uint64_t mantissa = 0;  // the kept digits as an integer
  std::int64_t shift = 0;
  bool any_digit = false;
  bool point = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (c == '.') {
      if (point) {
        // Subtle: a second point before any mantissa digit makes the value indefinite; after a
        // digit it is just a character that does not belong to the number.
        if (!any_digit) return {0.0, RealStatus::Indefinite};
        return invalid();
      }
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (kept == 0 && c == '0') {
      // A leading zero is not significant; after the point it moves the value down a place.
      if (point) --shift;
      continue;
    }
    if (kept < REAL_SIGNIFICANT_DIGITS) {
      digits[kept++] = c;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) --shift;
    } else if (!point) {
      // Digits after the 18th count as zero, but before the point they still give magnitude.
      ++shift;
    }
  }

  // The exponent: E or D in either case with an optional sign, or a sign alone, then digits.
  bool has_exponent = false;
  std::int32_t exponent = 0;
  if (p != end) {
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
    for (; p != end && is_digit(*p); ++p) {
      exponent = exponent * 10 + (*p - '0');
      if (exponent > REAL_EXPONENT_LIMIT) exponent = REAL_EXPONENT_LIMIT;
    }
    if (p != end) return invalid();
    if (exponent_negative) exponent = -exponent;
    has_exponent = true;
  }

  // Subtle: without a significant digit the value is +0, whatever the sign.
  if (kept == 0) return {0.0, RealStatus::Valid};

  shift += exponent;
  if (!point) shift -= d;
  if (!has_exponent) shift -= k;

  // Short values: an exact mantissa times or over an exact power of ten is rounded once, which is
  // the correctly rounded result.
  if (mantissa <= EXACT_MANTISSA_MAX && shift >= -EXACT_POWER_MAX && shift <= EXACT_POWER_MAX) {
    const double m = static_cast<double>(mantissa);
    const double value = shift < 0 ? m / EXACT_POWERS[-shift] : m * EXACT_POWERS[shift];
    return {negative ? -value : value, RealStatus::Valid};
  }

  // Decimal exponent of the leading digit, to tell a huge value from a tiny one.
  const std::int64_t magnitude = shift + kept - 1;
  const double signed_huge =
      negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (magnitude > 400) return {signed_huge, RealStatus::Overflow};
  if (magnitude < -400) return {negative ? -0.0 : 0.0, RealStatus::Valid};

  text[0] = '-';
  char* const first = negative ? text : digits;
  char* q = digits + kept;
  *q++ = 'e';
  q = std::to_chars(q, text + sizeof text, shift).ptr;

  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(first, q, value);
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
