/*
 * Finds the end of the typed format by scanning backwards, then blanks what follows it.
 */
#include "dialogue/trim_format_text.h"

#include "format/format_program.h"
#include "format/formatted_read.h"

namespace temphist {

void trim_format_text(Runtime& rt, FixedText<80>& text, std::int32_t& length) {
  // The position is 1-based so the unsigned countdown can end at 0; "(F5.1)" followed by blanks
  // stops at 6.
  for (std::size_t p = text.size(); p >= 1; --p) {
    char character = ' ';
    FormattedRead(rt, UnitRef::internal_file(&text[p - 1], 1), line_format())
        .item(Item::text(&character, 1))
        .finish();
    if (character != ' ' && character != '\t') {
      length = static_cast<std::int32_t>(p);
      for (std::size_t i = p; i < text.size(); ++i) text[i] = ' ';
      return;
    }
  }
  length = 0;
}

}  // namespace temphist
