#include "convert/integer_from_text.h"

namespace temphist {

namespace {

constexpr std::int64_t INTEGER_LIMIT = 2147483647;
constexpr std::int64_t RADIX_DEFAULT = 16;
constexpr std::int64_t RADIX_MAX = 36;

// The value of c as a digit of any radix up to 36, or 36 when it is none.
constexpr int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return static_cast<int>(RADIX_MAX);
}

// Takes the digits below radix from p on into magnitude; returns where they end, or nullptr
// when the magnitude grows beyond the limit.
inline const char* take_digits(const char* p, const char* end, std::int64_t radix,
                               std::int64_t& magnitude) {
  magnitude = 0;
  for (; p != end; ++p) {
    const int digit = digit_value(*p);
    if (digit >= radix) break;
    magnitude = magnitude * radix + digit;
    if (magnitude > INTEGER_LIMIT) return nullptr;
  }
  return p;
}

constexpr IntegerResult failure(IntegerStatus status) {
  return {0, status};
}

}  // namespace

IntegerResult integer_from_text(const char* chars, std::size_t count) {
  const char* p = chars;
  const char* const end = chars + count;

  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  std::int64_t magnitude = 0;
  p = take_digits(p, end, 10, magnitude);
  if (p == nullptr) return failure(IntegerStatus::Overflow);
  if (p != end && *p == '#') {
    // The digits before the # were the radix; nothing or 0 there means 16.
    const std::int64_t radix = magnitude == 0 ? RADIX_DEFAULT : magnitude;
    if (radix < 2 || radix > RADIX_MAX) return failure(IntegerStatus::RadixRange);
    // Subtle: a digit not below the radix ends the number; what follows is left over.
    p = take_digits(p + 1, end, radix, magnitude);
    if (p == nullptr) return failure(IntegerStatus::Overflow);
    if (p != end && *p == '#') return failure(IntegerStatus::SecondMark);
  }
  if (p != end) return failure(IntegerStatus::LeftOver);

  return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), IntegerStatus::Valid};
}

}  // namespace temphist
