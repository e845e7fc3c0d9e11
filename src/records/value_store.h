// The store rules of input: how a converted number goes into an item, shared by formatted and
// list-directed input.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "convert/integer_from_text.h"
#include "convert/real_from_text.h"
#include "records/item.h"
#include "units/run_time_error.h"

namespace temphist {

// Largest magnitude a 32-bit float item takes.
inline constexpr double REAL4_LIMIT = 3.402823466385289E38;

// Raises the error of an integer conversion that did not give a valid value.
[[noreturn]] void raise_integer_status(IntegerStatus status);
// The value of an integer conversion; raises its error when it did not give one.
inline std::int32_t integer_value(const IntegerResult& result) {
  if (result.status != IntegerStatus::Valid) [[unlikely]]
    raise_integer_status(result.status);
  return result.value;
}
// Stores a valid value that its destination takes: any value into a REAL*8 part, and into a
// REAL*4 part only one that passed the 32-bit range check or is known to pass it (such as a
// value below 10^15), rounded to the nearest float.
inline void store_real_in_range(void* destination, ItemType part_type, double value) {
  // Items may be unaligned byte buffers.
  if (part_type == ItemType::Real8 || part_type == ItemType::Complex16) {
    std::memcpy(destination, &value, sizeof value);
    return;
  }
  const auto narrow = static_cast<float>(value);
  std::memcpy(destination, &narrow, sizeof narrow);
}

// Stores into a REAL*4 or REAL*8 destination (for COMPLEX, call once per part with the part
// type). False, with nothing stored, when the value cannot be stored: the conversion did not
// give a valid value, or a 32-bit destination's range check failed (|v| > 3.402823466385289E38,
// checked before the value is rounded to the nearest float). real_store_error tells which
// error that is.
[[nodiscard]] inline bool try_store_real(void* destination, ItemType part_type,
                                         const RealResult& result) {
  if (result.status != RealStatus::Valid) [[unlikely]]
    return false;
  // Subtle: the 32-bit range is checked on the 64-bit value before it is rounded to a float.
  // A valid value is never a NaN, so its magnitude tells.
  if (part_type != ItemType::Real8 && part_type != ItemType::Complex16 &&
      std::fabs(result.value) > REAL4_LIMIT) [[unlikely]]
    return false;
  store_real_in_range(destination, part_type, result.value);
  return true;
}

// The error of a value try_store_real did not store, status checks in order: Indefinite 6102,
// Invalid 6103, Overflow 6104; a valid value beyond the 32-bit range is 6104 as well.
[[gnu::cold]] ErrorNumber real_store_error(RealStatus status);

// Stores as try_store_real does, giving back the error of a value it cannot store (NO_FAILURE
// when it stored the value).
[[nodiscard]] inline ErrorNumber store_real_or_failure(void* destination, ItemType part_type,
                                                       const RealResult& result) {
  if (!try_store_real(destination, part_type, result)) [[unlikely]]
    return real_store_error(result.status);
  return NO_FAILURE;
}

// Stores as try_store_real does, raising the error of a value it cannot store.
inline void store_real(void* destination, ItemType part_type, const RealResult& result) {
  if (!try_store_real(destination, part_type, result)) [[unlikely]]
    raise_error(real_store_error(result.status));
}

// Stores into an INTEGER*1/2/4 destination; 8/16-bit that does not fit its signed range -> 6100.
void store_integer(void* destination, ItemType type, std::int32_t value);

}  // namespace temphist
