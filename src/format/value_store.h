// The store rules of input: how a converted number goes into an item, shared by formatted and
// list-directed input.
#pragma once

#include <cstdint>

#include "format/real_from_text.h"
#include "records/item.h"

namespace temphist {

// Largest magnitude a 32-bit float item takes.
inline constexpr double REAL4_LIMIT = 3.402823466385289E38;

// Stores into a REAL*4 or REAL*8 destination (for COMPLEX, call once per part with the part
// type). Status checks in order: Indefinite 6102, Invalid 6103, Overflow 6104; a 32-bit
// destination first range-checks (|v| > 3.402823466385289E38 -> 6104) then rounds to the
// nearest float.
void store_real(void* destination, ItemType part_type, const RealResult& result);

// Stores into an INTEGER*1/2/4 destination; 8/16-bit that does not fit its signed range -> 6100.
void store_integer(void* destination, ItemType type, std::int32_t value);

}  // namespace temphist
