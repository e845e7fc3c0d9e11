#include "convert/integer_text.h"

namespace temphist {

std::size_t integer_text(std::int32_t value, const NumberForm& d, char* out) {
  // The magnitude as unsigned, so that -2147483648 has its digits too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[10];
  std::size_t count = 0;
  while (magnitude != 0) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  const std::int64_t minimum = d.d;
  const std::size_t zeros =
      minimum > static_cast<std::int64_t>(count) ? static_cast<std::size_t>(minimum) - count : 0;
  if (zeros + count + 1 > TEXT_BUFFER_SIZE) return REAL_TEXT_CANNOT_FORM;

  std::size_t length = 0;
  if (value < 0)
    out[length++] = '-';
  else if (d.plus && !(value == 0 && minimum == 0))  // 0 under Iw.0 has no text, not even a sign
    out[length++] = '+';
  for (std::size_t i = 0; i < zeros; ++i) out[length++] = '0';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

}  // namespace temphist
