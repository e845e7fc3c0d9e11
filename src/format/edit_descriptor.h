// The descriptor format control hands to an editor, also used by list-directed output for its
// fixed number forms.
#pragma once

#include <cstdint>

#include "convert/number_form.h"
#include "format/format_program.h"

namespace temphist {

// The fields stand without a gap, so that a cursor sets all of them up at once.
struct EditDescriptor {
  // No data descriptor: code None, w 0, d 1, e 2.
  EditDescriptor() : d(1), e(2) {}
  // The same but for d and e, which format control sets with every descriptor it hands out
  // and starts without.
  struct DigitsUnset {};
  explicit EditDescriptor(DigitsUnset) {}

  ElementCode code = ElementCode::None;  // None (0) is also the list-directed number form
  bool plus = false;
  std::int16_t scale = 0;
  std::int32_t w = 0;
  std::int32_t d;  // digits after the point; the minimum digits m for I
  std::int32_t e;
};
static_assert(sizeof(EditDescriptor) == 16);

// The layout a numeric output editor gives the descriptor's number (D, E, F, G or I).
inline NumberForm number_form(const EditDescriptor& d) {
  NumberStyle style = NumberStyle::I;
  switch (d.code) {
    case ElementCode::D:
      style = NumberStyle::D;
      break;
    case ElementCode::E:
      style = NumberStyle::E;
      break;
    case ElementCode::F:
      style = NumberStyle::F;
      break;
    case ElementCode::G:
      style = NumberStyle::G;
      break;
    default:
      break;
  }
  return {style, d.w, d.d, d.e, d.scale, d.plus};
}

}  // namespace temphist
