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

// The characters stored by a field reader; d implied decimal digits when the mantissa has no
// point; k the scale factor (applied only when there is no exponent).
RealResult real_from_text(const char* chars, std::size_t count, std::int32_t d, std::int32_t k);

}  // namespace temphist
