// Conversion of the characters of an integer input field to a 32-bit signed integer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace temphist {

enum class IntegerStatus : std::uint8_t {
  Valid,
  Overflow,    // a magnitude beyond 2147483647
  LeftOver,    // characters after the number
  SecondMark,  // a second #
  RadixRange,  // a radix outside 2 to 36
};

struct IntegerResult {
  std::int32_t value = 0;
  IntegerStatus status = IntegerStatus::Valid;
};

// An optional sign, then decimal digits or the radix form ‹r#digits› (‹16#FF›, ‹#ff›,
// ‹2#1010›). An empty text is 0. The value is 0 unless the status is Valid.
IntegerResult integer_from_text(const char* chars, std::size_t count);

}  // namespace temphist
