// Moving over the current input record: passing over characters up to the line end, taking a
// field in tab mode, and carrying out a pending move of the position.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "records/record_io.h"
#include "records/record_state.h"

namespace temphist {

inline bool is_line_end(int c) {
  return c == CR || c == LF;
}

// The marks of the eight bytes of a word: not zero when one of them is at most a CR (so a tab
// marks it too, and the bytes are then looked at one by one); zero only when none of them is a
// line end.
inline std::uint64_t word_marks_below_cr(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  return (word - ones * (CR + 1)) & ~word & highs;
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

// The index of the first CR or LF among the `span` characters at `at`, or `span` when none of
// them is one, looked at BLOCK characters at a time (8, or 16 where the processor compares that
// many at once). A block is marked when one of its characters is at most a CR (so a tab or a NUL
// marks it too; sixteen at a time, a character from 0x80 on as well, as one signed comparison
// tells both), which one test tells for every character; the characters from a marked block,
// and a span shorter than a block, are then looked at one by one. A span of one or two blocks is
// looked at as its first and its last block (overlapping, with no loop), both marked in one test;
// a longer one block by block, and the block that ends the span (some characters again) once the
// scan gets that far.
template <int BLOCK>
inline std::int64_t line_end_in_blocks(const char* at, std::int64_t span) {
  // The block at `from` as `marked` looks at it: sixteen characters as those that leave it
  // unmarked (0xFF where a character is above a CR and below 0x80), a word as the marks of its
  // characters at most a CR.
  auto look = [at](std::int64_t from) {
    if constexpr (BLOCK == 16) {
#if defined(__SSE2__)
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + from));
      return _mm_cmpgt_epi8(block, _mm_set1_epi8(static_cast<char>(CR)));
#else
      static_assert(BLOCK != 16, "sixteen at a time needs SSE2");
#endif
    } else {
      static_assert(BLOCK == 8);
      std::uint64_t word;
      std::memcpy(&word, at + from, sizeof word);
      return word_marks_below_cr(word);
    }
  };
  auto marked = [](auto block) {
    if constexpr (BLOCK == 16) {
#if defined(__SSE2__)
      return _mm_movemask_epi8(block) != 0xFFFF;
#endif
    } else {
      return block != 0;
    }
  };
  // Two blocks looked at as one, marked when either is.
  auto both = [](auto first, auto second) {
    if constexpr (BLOCK == 16) {
#if defined(__SSE2__)
      return _mm_and_si128(first, second);
#endif
    } else {
      return first | second;
    }
  };
  std::int64_t i = 0;
  if (span >= BLOCK) {
    const std::int64_t last = span - BLOCK;
    if (span <= 2 * BLOCK) {
      const auto first_block = look(0);
      if (!marked(both(first_block, look(last)))) [[likely]]
        return span;
      // A line end in the first block comes first; else it is in the last.
      i = marked(first_block) ? 0 : last;
    } else {
      for (;; i += BLOCK) {
        if (i > last) i = last;
        if (marked(look(i))) break;
        if (i == last) return span;
      }
    }
  }
  while (i < span && !is_line_end(static_cast<unsigned char>(at[i]))) ++i;
  return i;
}

#if defined(__SSE2__)
inline constexpr int LINE_END_BLOCK = 16;
#else
inline constexpr int LINE_END_BLOCK = 8;
#endif

inline std::int64_t line_end_in(const char* at, std::int64_t span) {
  return line_end_in_blocks<LINE_END_BLOCK>(at, span);
}

// The same for a part of a skip that a block end or a refill leaves, often shorter than a block:
// one of at least a word is looked at a word at a time, as its first and its last word.
inline std::int64_t line_end_in_part(const char* at, std::int64_t span) {
  if (span < LINE_END_BLOCK && span >= 8) return line_end_in_blocks<8>(at, span);
  return line_end_in(at, span);
}

// The same for a span shorter than a block that has at least a block of characters that may be
// read at `window` (the window's first place, for a span at the start of the window) or before
// `window` (its last place, for a span at the end): the span is looked at with the window as one
// block, of which only the span's characters count. A span of a block or more is looked at as
// line_end_in looks at it.
template <bool AT_END>
inline std::int64_t line_end_in_window(const char* at, std::int64_t span) {
#if defined(__SSE2__)
  if (span < LINE_END_BLOCK) {
    const char* const window = AT_END ? at + span - LINE_END_BLOCK : at;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    // The marked characters of the window, those of the span alone.
    auto marks = static_cast<std::uint32_t>(
        ~_mm_movemask_epi8(_mm_cmpgt_epi8(block, _mm_set1_epi8(static_cast<char>(CR)))) & 0xFFFF);
    marks = AT_END ? marks >> (LINE_END_BLOCK - span) : marks & ((1u << span) - 1);
    if (marks == 0) [[likely]]
      return span;
    std::int64_t i = 0;
    while (i < span && !is_line_end(static_cast<unsigned char>(at[i]))) ++i;
    return i;
  }
#endif
  return line_end_in_part(at, span);
}

// Passes over up to `count` characters of the current record, stopping before the line end.
// Returns the number passed.
inline std::int32_t pass_over(Runtime& rt, std::int64_t count) {
  IoUnit& u = rt.unit();
  // Usually the buffer holds all the characters to pass over.
  if (count <= u.last_index + 1 - u.next_index) [[likely]] {
    const std::int64_t i = line_end_in(u.buffer + u.next_index, count);
    u.next_index += static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(i);
  }
  std::int64_t passed = 0;
  while (passed < count) {
    // The part in the buffer is scanned there; a refill takes the next character.
    const std::int64_t held = u.last_index + 1 - u.next_index;
    if (held > 0) {
      const std::int64_t span = count - passed < held ? count - passed : held;
      const std::int64_t i = line_end_in_part(u.buffer + u.next_index, span);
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
