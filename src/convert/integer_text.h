// The INTEGER output editor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/number_form.h"
#include "convert/real_text.h"  // TEXT_BUFFER_SIZE, REAL_TEXT_CANNOT_FORM

namespace temphist {

// Writes the text of `value` under I rules into `out` (TEXT_BUFFER_SIZE bytes) and returns its
// length: a minus sign (or a plus under SP), at least m = d.d digits with leading zeros, and no
// text at all for 0 under m = 0. A minimum digit count too large for the buffer gives
// REAL_TEXT_CANNOT_FORM (the field shows asterisks).
std::size_t integer_text(std::int32_t value, const NumberForm& d, char* out);

}  // namespace temphist
