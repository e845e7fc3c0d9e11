// The numeric field reader: gathers the characters of one numeric, logical or Z input field
// from the current record into the field buffer, by the blank and leading-zero rules.
#pragma once

#include <array>
#include <cstdint>

#include "records/record_io.h"
#include "units/run_time_error.h"
#include "units/runtime.h"

namespace temphist {

// The field buffer holds 256 characters. A field with more significant characters than that
// is cut: the first 256 are kept and the rest of the field is passed over (taken from the
// record but not stored). Every conversion fed from it rejects such a text anyway (a real
// longer than 100 characters is invalid, an integer of that length overflows).
inline constexpr std::int32_t FIELD_BUFFER_SIZE = 256;
using FieldBuffer = std::array<char, FIELD_BUFFER_SIZE>;

inline constexpr int COMMA_AFTER_LEFT_MOVE = 6408;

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

inline bool is_line_end(int c) {
  return c == CR || c == LF;
}

inline bool is_exponent_letter(char c) {
  return c == 'D' || c == 'd' || c == 'E' || c == 'e';
}

// Adds one character of the field to the buffer, or passes it over.
inline void gather(FieldBuffer& field, std::int32_t& stored, int c, BlankRule rule) {
  if (c == ' ' || c == '\t') {
    if (rule == BlankRule::Null) return;
    // Subtle: a blank after the exponent letter is passed over even in BZ mode.
    if (rule == BlankRule::Zero && stored > 0 &&
        is_exponent_letter(field[static_cast<std::size_t>(stored - 1)]))
      return;
    c = '0';
  }
  // Leading zeros (written, or made from blanks) are dropped.
  if (c == '0' && stored == 0) return;
  if (stored < FIELD_BUFFER_SIZE) field[static_cast<std::size_t>(stored++)] = static_cast<char>(c);
}

// The column moves on by `count` characters taken in tab mode; the furthest column follows.
inline void advance_column(RecordState& record, std::int32_t count) {
  record.tab_column = static_cast<std::uint16_t>(record.tab_column + count);
  if (record.tab_column > record.chars_in_record) record.chars_in_record = record.tab_column;
}

}  // namespace field_detail

// Tab mode: carries out the pending move of the record position before the next field. Going
// back may re-read the record from the file, which sets the re-read flag.
inline void apply_pending_move(Runtime& rt) {
  RecordState& record = rt.record();
  if (record.pending_move == 0) return;
  const std::int32_t moved = move_in_record(rt, record.pending_move);
  record.pending_move = 0;
  record.tab_column = static_cast<std::uint16_t>(record.tab_column + moved);
}

// Tab mode: takes up to `w` characters from the current position (fewer when the line ends;
// the line end is not taken). The first `limit` of them are copied to `into`. Returns the
// number taken.
inline std::int32_t take_field_tabbed(Runtime& rt, char* into, std::int32_t limit, std::int32_t w) {
  std::int32_t taken = 0;
  while (taken < w) {
    const int c = next_char(rt);
    if (field_detail::is_line_end(c)) [[unlikely]] {
      step_back(rt);
      break;
    }
    if (taken < limit) into[taken] = static_cast<char>(c);
    ++taken;
  }
  field_detail::advance_column(rt.record(), taken);
  return taken;
}

// The ordinary reader, used until the first move to the left in the statement: takes up to w
// characters; a line end ends the field and is not taken; a comma ends it, is taken and is not
// stored. Returns the number of characters stored.
inline std::int32_t read_numeric_field_ordinary(Runtime& rt, FieldBuffer& field, std::int32_t w,
                                                BlankRule rule) {
  std::int32_t stored = 0;
  std::int32_t taken = 0;
  while (taken < w) {
    const int c = next_char(rt);
    if (field_detail::is_line_end(c)) [[unlikely]] {
      step_back(rt);
      break;
    }
    ++taken;
    if (c == ',') [[unlikely]]
      break;
    field_detail::gather(field, stored, c, rule);
  }
  rt.record().chars_in_record += static_cast<std::uint32_t>(taken);
  return stored;
}

// The tab-aware reader, used after the first move to the left: carries out the pending move,
// takes the whole field of w characters (fewer when the line ends), then scans it. A comma ends
// the field without giving back the characters after it, and after the record was re-read a
// comma is run-time error 6408.
inline std::int32_t read_numeric_field_tabbed(Runtime& rt, FieldBuffer& field, std::int32_t w,
                                              BlankRule rule) {
  apply_pending_move(rt);
  const std::int32_t taken = take_field_tabbed(rt, field.data(), FIELD_BUFFER_SIZE, w);
  const std::int32_t scanned = taken < FIELD_BUFFER_SIZE ? taken : FIELD_BUFFER_SIZE;
  const bool reread = rt.record().reread;
  // The stored characters never overtake the ones still to scan, so the scan works in place.
  std::int32_t stored = 0;
  for (std::int32_t i = 0; i < scanned; ++i) {
    const char c = field[static_cast<std::size_t>(i)];
    if (c == ',') {
      if (reread) throw RunTimeError{COMMA_AFTER_LEFT_MOVE};
      break;
    }
    field_detail::gather(field, stored, static_cast<unsigned char>(c), rule);
  }
  return stored;
}

// Gathers a numeric field of width w into the field buffer and returns the count stored, by the
// ordinary reader or, once the statement is in tab mode, by the tab-aware one.
inline std::int32_t read_numeric_field(Runtime& rt, FieldBuffer& field, std::int32_t w,
                                       BlankRule rule) {
  if (rt.record().tab_mode) [[unlikely]]
    return read_numeric_field_tabbed(rt, field, w, rule);
  return read_numeric_field_ordinary(rt, field, w, rule);
}

}  // namespace temphist
