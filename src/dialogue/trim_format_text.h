// Trimming the typed format specification.
#pragma once

#include <cstdint>

#include "records/fixed_text.h"
#include "units/runtime.h"

namespace temphist {

// Sets the length to the position of the last character that is neither a blank nor a tab
// (0 when there is none) and blanks every position after it; all blanks and tabs stay as
// they are. Each character is taken by reading its one-character internal record.
void trim_format_text(Runtime& rt, FixedText<80>& text, std::int32_t& length);

}  // namespace temphist
