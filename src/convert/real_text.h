// The REAL output editor: the text of a 32-bit or 64-bit float under D, E, F and G, and the
// list-directed number form.
#pragma once

#include <cstddef>

#include "convert/number_form.h"

namespace temphist {

// The length an editor returns when the text cannot be formed (an exponent too long for its
// digits, or a text longer than the buffer); it always overflows the field.
inline constexpr std::size_t REAL_TEXT_CANNOT_FORM = 32767;
// The editors build a number's text in a buffer of this many characters.
inline constexpr std::size_t TEXT_BUFFER_SIZE = 256;

// Writes the text of `value` under the descriptor into `out` (TEXT_BUFFER_SIZE bytes) and
// returns its length, or REAL_TEXT_CANNOT_FORM with `out` unspecified. `single_precision`: the
// item is a 32-bit float (passed here widened), so at most 7 significant digits are kept
// instead of 16. Codes D, E, F, G, and None for the list-directed form (w - d - 2 decides
// between the fixed and the exponent form). A text that would not fit the buffer (a very large
// d or scale factor) is not formed: the result is REAL_TEXT_CANNOT_FORM and the field shows
// asterisks.
std::size_t real_text(double value, bool single_precision, const NumberForm& d, char* out);

}  // namespace temphist
