// The descriptor format control hands to an editor, also used by list-directed output for its
// fixed number forms.
#pragma once

#include <cstdint>

#include "format/format_program.h"

namespace temphist {

struct EditDescriptor {
  ElementCode code = ElementCode::None;  // None (0) is also the list-directed number form
  std::int32_t w = 0;
  std::int32_t d = 1;  // digits after the point; the minimum digits m for I
  std::int32_t e = 2;
  std::int16_t scale = 0;
  bool plus = false;
};

}  // namespace temphist
