// The numeric field reader: gathers the characters of one numeric, logical or Z input field
// from the current record into the field buffer, by the blank and leading-zero rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "records/record_io.h"
#include "records/record_scan.h"
#include "units/run_time_error.h"
#include "units/runtime.h"

namespace temphist {

// The field buffer holds 256 characters. A field with more significant characters than that
// is cut: the first 256 are kept and the rest of the field is passed over (taken from the
// record but not stored). The tab-aware reader takes the whole field into the buffer before it
// scans it, so there the first 256 characters of the field are kept, blanks included. The
// conversions reject such a text anyway (a real longer than 100 characters is invalid, an
// integer of that length overflows).
inline constexpr std::int32_t FIELD_BUFFER_SIZE = 256;
using FieldBuffer = std::array<char, FIELD_BUFFER_SIZE>;

// How a blank or tab in a numeric field is read.
enum class BlankRule : std::uint8_t {
  Null,  // BN: passed over
  Zero,  // BZ: the digit 0, except directly after a stored exponent letter
  Hex,   // Z input: always the digit 0 (E and D are digits there)
};

inline BlankRule blank_rule(bool blank_zero) {
  return blank_zero ? BlankRule::Zero : BlankRule::Null;
}

namespace field_detail {

inline bool is_exponent_letter(char c) {
  return c == 'D' || c == 'd' || c == 'E' || c == 'e';
}

// What a character of a numeric field means to the reader.
// Blank and Zero come last, the two a field's leading characters may be.
enum class CharClass : std::uint8_t { Plain, LineEnd, Comma, Blank, Zero };

inline constexpr std::array<CharClass, 256> CHAR_CLASSES = [] {
  std::array<CharClass, 256> classes{};
  classes[CR] = classes[LF] = CharClass::LineEnd;
  classes[','] = CharClass::Comma;
  classes[' '] = classes['\t'] = CharClass::Blank;
  classes['0'] = CharClass::Zero;
  return classes;
}();

inline CharClass class_of(int c) {
  return CHAR_CLASSES[static_cast<std::size_t>(c & 0xFF)];
}

inline void store(FieldBuffer& field, std::int32_t& stored, int c) {
  if (stored < FIELD_BUFFER_SIZE) field[static_cast<std::size_t>(stored++)] = static_cast<char>(c);
}

// Adds one character of the field (not a line end or a comma) to the buffer, or passes it over.
inline void gather(FieldBuffer& field, std::int32_t& stored, int c, CharClass kind,
                   BlankRule rule) {
  switch (kind) {
    case CharClass::Blank:
      if (rule == BlankRule::Null) return;
      // Subtle: a blank after the exponent letter is passed over even in BZ mode.
      if (rule == BlankRule::Zero && stored > 0 &&
          is_exponent_letter(field[static_cast<std::size_t>(stored - 1)]))
        return;
      [[fallthrough]];
    case CharClass::Zero:
      // Leading zeros (written, or made from blanks) are dropped.
      if (stored > 0) store(field, stored, '0');
      return;
    default:
      store(field, stored, c);
      return;
  }
}

}  // namespace field_detail

// Where the text the ordinary reader stores for the field from `start` to `end` begins, when it
// stores the field's own characters from there to the end: after the leading blanks, tabs and
// zeros (never stored, whatever the blank mode) no blank, tab, comma or line end follows, and
// every other character is stored as it stands. Null for any other field. Only for a field that
// lies whole in the buffer and is no wider than the field buffer.
inline const char* field_stored_as_it_stands(const char* start, const char* end) {
  using field_detail::CharClass;
  const char* p = start;
  while (p != end && field_detail::class_of(static_cast<unsigned char>(*p)) >= CharClass::Blank)
    ++p;
  const char* const first = p;
  for (; p != end; ++p) {
    const CharClass kind = field_detail::class_of(static_cast<unsigned char>(*p));
    if (kind != CharClass::Plain && kind != CharClass::Zero) return nullptr;
  }
  return first;
}

// Where the ordinary reader takes its characters: straight from the buffer when the whole
// field lies there, else one at a time with refills. A line end is given back.
struct BufferedChars {
  const char* at;
  std::int32_t taken = 0;
  int next() { return static_cast<unsigned char>(at[taken++]); }
  void give_back() { --taken; }
};
struct RecordChars {
  Runtime& rt;
  int next() { return next_char(rt); }
  void give_back() { step_back(rt); }
};

// The ordinary reader's scan: takes up to w characters from `chars`; a line end ends the field
// and is not taken; a comma ends it, is taken and is not stored. Returns the number of characters
// taken; `stored` is the number stored.
template <class Chars>
[[gnu::always_inline]] inline std::int32_t scan_field(Chars& chars, FieldBuffer& field,
                                                      std::int32_t& stored, std::int32_t w,
                                                      BlankRule rule) {
  std::int32_t taken = 0;
  while (taken < w) {
    const int c = chars.next();
    const field_detail::CharClass kind = field_detail::class_of(c);
    if (kind == field_detail::CharClass::LineEnd) [[unlikely]] {
      chars.give_back();
      break;
    }
    ++taken;
    if (kind == field_detail::CharClass::Comma) [[unlikely]]
      break;
    field_detail::gather(field, stored, c, kind, rule);
  }
  return taken;
}

// The ordinary reader, used until the first move to the left in the statement. Returns the
// number of characters stored.
inline std::int32_t read_numeric_field_ordinary(Runtime& rt, FieldBuffer& field, std::int32_t w,
                                                BlankRule rule) {
  std::int32_t stored = 0;
  std::int32_t taken = 0;
  IoUnit& u = rt.unit();
  if (w <= u.last_index + 1 - u.next_index) [[likely]] {
    BufferedChars chars{u.buffer + u.next_index};
    taken = scan_field(chars, field, stored, w, rule);
    u.next_index += taken;
  } else {
    RecordChars chars{rt};
    taken = scan_field(chars, field, stored, w, rule);
  }
  record_of(rt).chars_in_record += static_cast<std::uint32_t>(taken);
  return stored;
}

// The tab-aware reader, used after the first move to the left: carries out the pending move,
// takes the whole field of w characters (fewer when the line ends), then scans it. A comma ends
// the field without giving back the characters after it, and after the record was re-read a
// comma is run-time error 6408.
inline std::int32_t read_numeric_field_tabbed(Runtime& rt, FieldBuffer& field, std::int32_t w,
                                              BlankRule rule) {
  apply_pending_move(rt, record_of(rt));
  const std::int32_t taken = take_field_tabbed(rt, field.data(), FIELD_BUFFER_SIZE, w);
  const std::int32_t scanned = taken < FIELD_BUFFER_SIZE ? taken : FIELD_BUFFER_SIZE;
  const bool reread = record_of(rt).reread;
  // The stored characters never overtake the ones still to scan, so the scan works in place.
  std::int32_t stored = 0;
  for (std::int32_t i = 0; i < scanned; ++i) {
    const char c = field[static_cast<std::size_t>(i)];
    if (c == ',') {
      if (reread) raise_error(ErrorNumber::CommaAfterLeftMove);
      break;
    }
    field_detail::gather(field, stored, static_cast<unsigned char>(c), field_detail::class_of(c),
                         rule);
  }
  return stored;
}

// Gathers a numeric field of width w into the field buffer and returns the count stored, by the
// ordinary reader or, once the statement is in tab mode, by the tab-aware one.
// It is built into each editor, so that the field stays with the conversion that follows.
[[gnu::always_inline]] inline std::int32_t read_numeric_field(Runtime& rt, FieldBuffer& field,
                                                              std::int32_t w, BlankRule rule) {
  if (record_of(rt).tab_mode) [[unlikely]]
    return read_numeric_field_tabbed(rt, field, w, rule);
  return read_numeric_field_ordinary(rt, field, w, rule);
}

}  // namespace temphist
