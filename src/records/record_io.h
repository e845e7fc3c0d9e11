// The record layer: characters of the current record of the statement's unit, taken from or
// put into the unit's buffer, with refills, line ends and console carriage control.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/copy_bytes.h"
#include "records/record_state.h"
#include "units/runtime.h"
#include "units/unit_operations.h"
#include "units/unit_output.h"

namespace temphist {

// Reads the next block into the current unit's buffer and returns its first byte.
int refill_buffer(Runtime& rt);
// Reads one block at the unit's file position into its buffer, with the rules for trailing
// Ctrl-Z and NUL bytes and the line end added at the real end of the file. Returns the number
// of data bytes (0 at the end of the file); a failed read raises 6500.
std::int32_t fill_block(Runtime& rt, IoUnit& unit);

// The next byte of the current input record (CR and LF included: a caller that meets one calls
// step_back so that the line end stays for end_input_record).
inline int next_char(Runtime& rt) {
  IoUnit& u = rt.unit();
  if (u.next_index > u.last_index) [[unlikely]]
    return refill_buffer(rt);
  return static_cast<unsigned char>(u.buffer[u.next_index++]);
}

// Gives back the byte just taken (for the internal unit beyond its end, nothing was taken).
inline void step_back(Runtime& rt) {
  IoUnit& u = rt.unit();
  if (u.next_index > 0 && u.next_index <= u.last_index + 1) --u.next_index;
}

// Takes the rest of the current input record in full, for every kind of unit.
void pass_record_end_in_full(Runtime& rt);

// The place (0 to 7) of the first LF among the eight bytes of a word read from memory, or 8
// when none of them is one. Subtle: the subtraction's borrow may mark bytes after the first LF
// as well, never one before it, so the lowest mark is exact.
inline int first_lf_in_word(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  const std::uint64_t x = word ^ (ones * LF);
  const std::uint64_t marks = (x - ones) & ~x & highs;
  if (marks == 0) return 8;
  return (std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                     : std::countl_zero(marks)) /
         8;
}

// The place (0 to 15) of the first LF among the sixteen bytes at `at`, or 16 when none of them
// is one: compared all at once where the processor can, a word at a time otherwise.
inline int first_lf_in_block(const char* at) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const auto marks = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(LF)))));
  return std::countr_zero(marks | 0x10000u);  // the mark past the sixteen: 16 when none
#else
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if (const int place = first_lf_in_word(word); place < 8) return place;
  std::memcpy(&word, at + 8, sizeof word);
  return 8 + first_lf_in_word(word);
#endif
}

// Takes the rest of the current input record, its line end included, and leaves the record
// state as it is: the statement ends with this record. On a file the line end usually follows
// within a few bytes, already in the buffer: the next sixteen are looked at here, and every other
// case is taken in full.
inline void pass_record_end(Runtime& rt) {
  IoUnit& u = rt.unit();
  if (u.kind == UnitKind::SequentialFormatted && u.next_index + 16 <= u.last_index + 1) [[likely]] {
    if (const int at = first_lf_in_block(u.buffer + u.next_index); at < 16) [[likely]] {
      u.next_index += at + 1;
      return;
    }
  }
  pass_record_end_in_full(rt);
}

// Finishes the current input record: the next byte taken is the first of the next record,
// which the statement goes on with from its column 0.
inline void end_input_record(Runtime& rt) {
  pass_record_end(rt);
  RecordState& r = record_of(rt);
  r.chars_in_record = 0;
  r.tab_column = 0;
  r.later_record_start = rt.unit().logical_position();
  r.record_ended = true;
}

// Input positioning within the current record (the tab-aware readers): moves the position by
// `delta` characters, going back over characters already read (re-reading the record from the
// file when it reaches before the part in memory, which sets the re-read flag), or forward
// without passing the line end. Returns the number of characters actually moved.
std::int32_t move_in_record(Runtime& rt, std::int32_t delta);

// A READ on a unit in output mode: the pending output is ended or written out first.
void leave_output_for_read(Runtime& rt, IoUnit& unit);

// The record layer's part of the start of a READ statement, on the statement's record state,
// which starts fresh with the statement.
inline void begin_read(Runtime& rt, RecordState& r) {
  IoUnit& u = rt.unit();
  if (u.kind == UnitKind::Internal) return;
  if (u.has(FlagWriting)) [[unlikely]]
    leave_output_for_read(rt, u);
  r.statement_start = u.logical_position();
}
// The unit and record part of the start of a READ on a unit number, when the unit is the usual
// one, which needs nothing more than to be made current: a sequential formatted file connected
// under the number, opened on no console device, not at its end, not in output mode and with
// none of the further flags. False, with nothing done, for every other unit, which the READ
// then selects and begins in full.
inline bool begin_usual_read(Runtime& rt, RecordState& r, std::int16_t number,
                             std::uint8_t further_flags) {
  IoUnit* u = usual_file_unit(rt.units(), number, FlagWriting | further_flags);
  if (u == nullptr) [[unlikely]]
    return false;
  rt.context().unit = u;
  r.statement_start = u->reading_position();
  return true;
}
inline void begin_read(Runtime& rt) {
  begin_read(rt, record_of(rt));
}
// The start of output on a unit not yet in output mode (begin_write).
void enter_output_mode(Runtime& rt, IoUnit& unit);
inline void begin_write(Runtime& rt) {
  IoUnit& u = rt.unit();
  // The statement's record state starts fresh with the statement.
  if (u.kind == UnitKind::Internal) return;
  if (!u.has(FlagWriting)) [[unlikely]]
    enter_output_mode(rt, u);
  u.added_bytes = 0;
  u.last_index = u.buffer_size - 1;
}

// put_chars in full: the pending blanks, a record longer than the buffer.
void put_chars_in_full(Runtime& rt, const char* text, std::size_t count);
// Puts the pending blanks and then `count` characters into the current output record, on the
// current unit `u` and the statement's record state `r`, which a caller that holds them hands
// over. Without pending blanks, characters that fit in the buffer are copied at once.
inline void put_chars(Runtime& rt, IoUnit& u, RecordState& r, const char* text, std::size_t count) {
  // At least one character and no more than the room left, in one comparison of the count less
  // one (a count of 0 fails it) with the room.
  const auto room = static_cast<std::uint32_t>(std::max(u.last_index + 1 - u.next_index, 0));
  if (r.pending_blanks == 0 && count - 1 < room) [[likely]] {
    r.chars_in_record += static_cast<std::uint32_t>(count);
    copy_bytes(u.buffer + u.next_index, text, count);
    u.next_index += static_cast<std::int32_t>(count);
    u.set(FlagUnwritten);
    return;
  }
  put_chars_in_full(rt, text, count);
}
inline void put_chars(Runtime& rt, const char* text, std::size_t count) {
  put_chars(rt, rt.unit(), record_of(rt), text, count);
}
// The record state of the next output record, once one has ended.
inline void start_output_record(RecordState& r) {
  r.chars_in_record = 0;
  r.pending_blanks = 0;
  r.tab_column = 0;
}
// Finishes the current output record of a console unit (a terminal), which goes out at once;
// `u` and `r` as for put_chars.
inline void end_console_record(Runtime& rt, IoUnit& u, RecordState& r) {
  // An empty record holds one blank: its carriage control.
  if (r.chars_in_record == 0) [[unlikely]] {
    r.pending_blanks = 1;
    put_chars(rt, u, r, nullptr, 0);
  }
  const std::size_t in_buffer =
      (r.chars_in_record - 1) % static_cast<std::uint32_t>(u.buffer_size) + 1;
  write_out(rt, u, in_buffer);
  u.set(FlagWriting);
  u.clear(FlagRecordStarted);
  start_output_record(r);
}
// Finishes the current output record. A console record goes out at once; a file's gets its
// line end in the buffer, which goes out when it is full, when input follows, on BACKSPACE and
// when the unit is closed. Inline, as a WRITE of one record ends with it. `u` and `r` as for
// put_chars.
inline void end_output_record(Runtime& rt, IoUnit& u, RecordState& r) {
  switch (u.kind) {
    case UnitKind::Terminal:
      end_console_record(rt, u, r);
      return;
    case UnitKind::Internal:
      break;
    default:
      put_chars(rt, u, r, "\r\n", 2);
      break;
  }
  start_output_record(r);
}
inline void end_output_record(Runtime& rt) {
  end_output_record(rt, rt.unit(), record_of(rt));
}

// The positioning part of BACKSPACE on the current unit.
void backspace_unit(Runtime& rt);

}  // namespace temphist
