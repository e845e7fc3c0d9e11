// The part of the current input record that the unit's buffer already holds, as a pair of
// pointers for the scanners that pass over many bytes at once. The character-at-a-time readers
// of record_io.h stay the definition: a scan over the held bytes takes them as next_char would,
// and leaves everything at the end of the buffer (a refill, a line end still to come) to them.
#pragma once

#include <cstdint>

#include "units/io_unit.h"

namespace temphist {

struct HeldBytes {
  const char* next;  // the next byte to be taken
  const char* end;   // after the last byte held; an LF stands here
};

// The bytes held from the next one on, with an LF written after them as a sentinel: a scan that
// stops at an LF needs no other bound and stops at `end` at the latest, where the caller tells
// the sentinel from a line end by its place. Every unit read through its buffer has a spare
// byte after the data (its storage is one byte longer than the buffer, and no refill places
// data beyond buffer_size), so the sentinel never covers a byte of data. Not for the internal
// unit, whose buffer is the caller's variable.
inline HeldBytes held_bytes(IoUnit& u) {
  // Read before the sentinel is written, which could be any object's byte to the compiler.
  char* const buffer = u.buffer;
  const char* const next = buffer + u.next_index;
  char* const end = buffer + u.last_index + 1;
  *end = static_cast<char>(LF);
  return {next, end};
}

// Where held_bytes writes its sentinel, after the last byte held: for a scan that keeps only
// its pointer in hand and tells the sentinel from a line end once it meets an LF.
inline const char* held_end(const IoUnit& u) {
  return u.buffer + u.last_index + 1;
}

// The bytes before p have been taken.
inline void take_held_bytes(IoUnit& u, const char* p) {
  u.next_index = static_cast<std::int32_t>(p - u.buffer);
}

}  // namespace temphist
