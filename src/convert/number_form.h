// How the output editors lay out a number: the editor's style and its operands.
#pragma once

#include <cstdint>

namespace temphist {

enum class NumberStyle : std::uint8_t {
  List,  // the list-directed form: fixed or exponent form as w - d - 2 decides
  D,
  E,
  F,
  G,
  I,
};

struct NumberForm {
  NumberStyle style = NumberStyle::List;
  std::int32_t w = 0;
  std::int32_t d = 1;  // digits after the point; the minimum digits m for I
  std::int32_t e = 2;
  std::int16_t scale = 0;
  bool plus = false;
};

}  // namespace temphist
