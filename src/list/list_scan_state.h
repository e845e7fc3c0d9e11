// The per-statement state of list-directed input (the value scanner) and output (the record
// being filled).
#pragma once

#include <cstddef>
#include <cstdint>

namespace temphist {

// How the value being read is written.
enum class ScanMode : std::uint8_t {
  Parenthesised = 1,  // a complex value ‹(re,im)›
  Plain = 2,
  Quoted = 3,  // a character value ‹'text'›
};

// The value buffer holds 255 characters of a value; the place after them is kept for the
// integer conversion's terminator.
inline constexpr std::size_t VALUE_BUFFER_SIZE = 256;
inline constexpr std::uint16_t VALUE_LIMIT = VALUE_BUFFER_SIZE - 1;

// Lives from the beginning of a list-directed READ to its last continuation call; a new READ
// starts from these initial values, so a repeat or a slash never reaches across statements.
struct ListScanState {
  // The text of the value last read; it stays until the next value is read, so the copies of
  // a repeat take it again.
  char value[VALUE_BUFFER_SIZE];
  std::uint16_t value_length = 0;
  ScanMode scan_mode = ScanMode::Plain;
  // The character that ended the previous value: blank, comma, slash, or for a quoted value
  // the character after its closing apostrophe.
  char last_separator = ',';
  // Further elements that take the current value of a repeat ‹r*c› or ‹r*›.
  std::int16_t repeat_left = 0;
  // Position of the comma inside a parenthesised value; -1 when none.
  std::int16_t comma_at = -1;
  // The value just read was ended by the end of its record, which is already ended.
  bool record_ended = false;
  // A repeat count has been read for the value now being read (whatever its size: after
  // ‹1*› no copies are left, yet a repeat is pending).
  bool repeat_read = false;
  // The value had more characters than the buffer holds; only the first 255 were kept.
  bool too_long = false;
};

// Lives from the beginning of a list-directed WRITE to its last continuation call. The blanks
// still to be put before the next characters are the record state's `pending_blanks`.
struct ListWriteState {
  // Columns left in the current record after its leading blank.
  std::uint16_t room = 79;
  // A number has been written since the statement began or since the last text item.
  bool number_written = false;
};

}  // namespace temphist
