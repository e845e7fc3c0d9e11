// Conversion of the characters of an integer input field to a 32-bit signed integer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace temphist {

// An optional sign, then decimal digits or the radix form ‹r#digits› (‹16#FF›, ‹#ff›,
// ‹2#1010›). An empty text is 0. Throws RunTimeError 6100 (magnitude beyond 2147483647),
// 6101 (characters left over), 6302 (a second #) or 6303 (radix outside 2 to 36).
std::int32_t integer_from_text(const char* chars, std::size_t count);

}  // namespace temphist
