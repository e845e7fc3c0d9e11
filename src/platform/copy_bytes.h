// A copy of a few bytes, which most records and their pieces are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace temphist {

// Copies `count` bytes between places that do not overlap. Up to 16 bytes take two loads and
// two stores of one width, the second pair ending at the last byte (the two may overlap), which
// costs less than a call to memcpy; a longer copy is memcpy's.
inline void copy_bytes(char* to, const char* from, std::size_t count) {
  const auto pair = [&]<class Word>(Word) {
    Word first;
    Word last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + count - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + count - sizeof last, &last, sizeof last);
  };
  // The shortest first: most pieces are a progress mark's few bytes.
  if (count < 4) {
    if (count >= 2)
      pair(std::uint16_t{});
    else if (count == 1)
      *to = *from;
  } else if (count < 8) {
    pair(std::uint32_t{});
  } else if (count <= 16) {
    pair(std::uint64_t{});
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace temphist
