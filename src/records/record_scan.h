// Moving over the current input record: passing over characters up to the line end, taking a
// field in tab mode, and carrying out a pending move of the position.
#pragma once

#include <cstdint>
#include <cstring>

#include "records/record_io.h"
#include "records/record_state.h"

namespace temphist {

inline bool is_line_end(int c) {
  return c == CR || c == LF;
}

// Whether any of the eight bytes of a word may be a CR or an LF: true whenever one of them is
// below CR + 1 (so a tab also stops the eight-at-a-time scan, and the bytes are then looked at
// one by one); false only when none of them is a line end.
inline bool word_may_have_line_end(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  return ((word - ones * (CR + 1)) & ~word & highs) != 0;
}

// The column moves on by `count` characters taken in tab mode; the furthest column follows.
inline void advance_column(RecordState& record, std::int32_t count) {
  record.tab_column =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(record.tab_column) + count);
  if (record.tab_column > record.chars_in_record) record.chars_in_record = record.tab_column;
}

// Tab mode: carries out the pending move of the record position before the next field. Going
// back may re-read the record from the file, which sets the re-read flag.
inline void apply_pending_move(Runtime& rt, RecordState& record) {
  if (record.pending_move == 0) return;
  const std::int32_t moved = move_in_record(rt, record.pending_move);
  record.pending_move = 0;
  record.tab_column =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(record.tab_column) + moved);
}

// Tab mode: takes up to `w` characters from the current position (fewer when the line ends;
// the line end is not taken). The first `limit` of them are copied to `into`. Returns the
// number taken.
inline std::int32_t take_field_tabbed(Runtime& rt, char* into, std::int32_t limit, std::int32_t w) {
  std::int32_t taken = 0;
  while (taken < w) {
    const int c = next_char(rt);
    if (is_line_end(c)) [[unlikely]] {
      step_back(rt);
      break;
    }
    if (taken < limit) into[taken] = static_cast<char>(c);
    ++taken;
  }
  advance_column(record_of(rt), taken);
  return taken;
}

// Passes over up to `count` characters of the current record, stopping before the line end.
// Returns the number passed.
inline std::int32_t pass_over(Runtime& rt, std::int64_t count) {
  std::int64_t passed = 0;
  IoUnit& u = rt.unit();
  while (passed < count) {
    // The part in the buffer is scanned there; a refill takes the next character.
    const std::int64_t held = u.last_index + 1 - u.next_index;
    if (held > 0) {
      const std::int64_t span = count - passed < held ? count - passed : held;
      const char* at = u.buffer + u.next_index;
      std::int64_t i = 0;
      // Eight characters at a time while no line end is among them, then one by one.
      for (; i + 8 <= span; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, at + i, sizeof word);
        if (word_may_have_line_end(word)) break;
      }
      // The last few characters: the eight that end the span are looked at together (some of
      // them again) when the whole scan got that far.
      if (i < span && i + 8 > span && span >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at + span - 8, sizeof word);
        if (!word_may_have_line_end(word)) i = span;
      }
      while (i < span && !is_line_end(static_cast<unsigned char>(at[i]))) ++i;
      u.next_index += static_cast<std::int32_t>(i);
      passed += i;
      if (i < span) break;  // the line end
      continue;
    }
    const int c = next_char(rt);
    if (is_line_end(c)) {
      step_back(rt);
      break;
    }
    ++passed;
  }
  return static_cast<std::int32_t>(passed);
}

}  // namespace temphist
