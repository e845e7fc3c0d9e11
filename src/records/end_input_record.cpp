#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "records/record_io.h"

namespace temphist {

namespace {

// Takes bytes up to and including the next LF. Everything from the record's CR or LF to the
// next LF goes with the record's end.
void skip_to_line_end(Runtime& rt, IoUnit& u) {
  for (;;) {
    if (u.next_index > u.last_index) {
      if (refill_buffer(rt) == LF) return;
    }
    const char* start = u.buffer + u.next_index;
    const auto held = static_cast<std::size_t>(u.last_index + 1 - u.next_index);
    const void* found = std::memchr(start, LF, held);
    if (found != nullptr) {
      u.next_index += static_cast<std::int32_t>(static_cast<const char*>(found) - start) + 1;
      return;
    }
    u.next_index = u.last_index + 1;
  }
}

// The same when the LF lies in a part held shorter than sixteen bytes after at least sixteen of
// data (a file's buffer near its end), looked at as the sixteen bytes that end the data, of
// which only the part's count. False, with nothing taken, in every other case.
inline bool lf_ends_last_block(IoUnit& u) {
#if defined(__SSE2__)
  const std::int32_t end = u.last_index + 1;
  const std::int32_t part = end - u.next_index;
  if (part >= 16 || end < 16) return false;
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u.buffer + end - 16));
  const auto marks = static_cast<std::uint32_t>(_mm_movemask_epi8(
                         _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(LF))))) >>
                     (16 - part);
  if (marks == 0) return false;
  u.next_index += std::countr_zero(marks) + 1;
  return true;
#else
  (void)u;
  return false;
#endif
}

}  // namespace

void pass_record_end_in_full(Runtime& rt) {
  IoUnit& u = rt.unit();
  switch (u.kind) {
    case UnitKind::Internal:
      break;  // one variable, one record: the position stays
    case UnitKind::Terminal:
      if (rt.platform().is_terminal(STDIN_HANDLE)) {
        // A READ that took nothing still waits for one typed line; the rest of a typed line
        // is lost.
        if (u.next_index == 0) next_char(rt);
        u.forget_buffer();
      } else {
        skip_to_line_end(rt, u);
      }
      u.clear(FlagWriting);
      break;
    default:
      if (!lf_ends_last_block(u)) skip_to_line_end(rt, u);
      break;
  }
}

}  // namespace temphist
