// Conversion of the characters of a numeric input field to a 64-bit float.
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

// Any field text: the whole conversion.
RealResult real_from_text_general(const char* chars, std::size_t count, std::int32_t d,
                                  std::int32_t k);

namespace real_detail {

// Powers of ten that a 64-bit float holds exactly.
inline constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::int64_t EXACT_POWER_MAX = 22;
inline constexpr std::uint64_t EXACT_MANTISSA_MAX = std::uint64_t{1} << 53;

// The usual field: an optional sign, at most 15 digits and at most one point, no exponent.
// Every digit after the point moves the value down a place, a leading zero included, and the
// digits fit the exact mantissa. False when the text is anything else; the full conversion
// then decides.
inline bool convert_plain(const char* p, const char* end, std::int32_t d, std::int32_t k,
                          RealResult& result) {
  constexpr std::size_t PLAIN_DIGITS = 15;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (static_cast<std::size_t>(end - p) > PLAIN_DIGITS + 1) return false;
  const char* const first = p;
  const char* point = nullptr;
  std::uint64_t mantissa = 0;
  for (; p != end; ++p) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
      continue;
    }
    if (*p != '.' || point != nullptr) return false;
    point = p;
  }
  const auto digit_count = static_cast<std::size_t>(end - first) - (point != nullptr ? 1 : 0);
  if (digit_count > PLAIN_DIGITS) return false;
  // Subtle: without a significant digit the value is +0, whatever the sign.
  if (mantissa == 0) {
    result = {0.0, RealStatus::Valid};
    return true;
  }
  // Each digit after the point is a place down; without a point d digits are decimals.
  std::int64_t shift = point != nullptr ? -(end - point - 1) : -static_cast<std::int64_t>(d);
  shift -= k;
  if (shift < -EXACT_POWER_MAX || shift > EXACT_POWER_MAX) return false;
  const double m = static_cast<double>(mantissa);
  const double value = shift < 0 ? m / EXACT_POWERS[-shift] : m * EXACT_POWERS[shift];
  result = {negative ? -value : value, RealStatus::Valid};
  return true;
}

}  // namespace real_detail

// The characters stored by a field reader; d implied decimal digits when the mantissa has no
// point; k the scale factor (applied only when there is no exponent). The usual plain field is
// converted here; anything else by the whole conversion.
inline RealResult real_from_text(const char* chars, std::size_t count, std::int32_t d,
                                 std::int32_t k) {
  if (RealResult plain; real_detail::convert_plain(chars, chars + count, d, k, plain)) [[likely]]
    return plain;
  return real_from_text_general(chars, count, d, k);
}

}  // namespace temphist
