// The dialogue's statements: each helper is one I/O statement on the console or a file unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "dialogue/dialogue_texts.h"
#include "format/format_program.h"
#include "format/formatted_write.h"
#include "records/fixed_text.h"
#include "units/runtime.h"

namespace temphist {

// A list-directed WRITE of one text, neither wanted.
void write_text(Runtime& rt, std::int16_t unit, std::string_view text);
// A list-directed WRITE of a text holding one blank.
void write_blank_line(Runtime& rt, std::int16_t unit);
// A WRITE of one text to the console with the prompt format, which leaves the line open.
// Inline: the progress mark is written with it every few data lines.
inline void write_prompt(Runtime& rt, std::string_view text) {
  formatted_write_prompt(rt, text);
}
// The blank lines ahead of a box, its top, inner and bottom lines, and the blank line after it.
void write_box(Runtime& rt, const texts::Box& box);

// A READ of one line from the console with the line format into a text field, neither wanted.
void read_console_line(Runtime& rt, char* text, std::size_t length);
template <std::size_t N>
void read_console_line(Runtime& rt, FixedText<N>& text) {
  read_console_line(rt, text.data(), N);
}
// A list-directed READ of one integer from the console, status wanted.
IoStatus read_console_integer(Runtime& rt, std::int32_t& value);

}  // namespace temphist
