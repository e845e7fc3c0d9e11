/*
 * Writes converted numbers into an item's bytes at the item's own width. Both functions finish
 * their checks before writing, so a throw leaves the destination as it was.
 */
#include "format/value_store.h"

#include <cstring>

#include "units/run_time_error.h"

namespace temphist {

namespace {

template <typename T>
inline void store_bytes(void* destination, T value) {
  // Items may be unaligned byte buffers.
  std::memcpy(destination, &value, sizeof value);
}

}  // namespace

void store_real(void* destination, ItemType part_type, const RealResult& result) {
  switch (result.status) {
    case RealStatus::Indefinite:
      throw RunTimeError{6102};
    case RealStatus::Invalid:
      throw RunTimeError{6103};
    case RealStatus::Overflow:
      throw RunTimeError{6104};
    case RealStatus::Valid:
      break;
  }
  // A Complex16 type is taken like Real8: one call writes one eight-byte part, not the pair.
  if (part_type == ItemType::Real8 || part_type == ItemType::Complex16) {
    store_bytes(destination, result.value);
    return;
  }
  // Subtle: the 32-bit range is checked on the 64-bit value before it is rounded to a float.
  if (result.value < -REAL4_LIMIT || result.value > REAL4_LIMIT) throw RunTimeError{6104};
  store_bytes(destination, static_cast<float>(result.value));
}

void store_integer(void* destination, ItemType type, std::int32_t value) {
  switch (type) {
    case ItemType::Integer1:
      // For example, 128 throws while -128 is stored, so the cast below never changes the value.
      if (value < -128 || value > 127) throw RunTimeError{6100};
      store_bytes(destination, static_cast<std::int8_t>(value));
      return;
    case ItemType::Integer2:
      if (value < -32768 || value > 32767) throw RunTimeError{6100};
      store_bytes(destination, static_cast<std::int16_t>(value));
      return;
    // Every other type, not only a four-byte integer, gets four bytes here, so the destination
    // must have room for them.
    default:
      store_bytes(destination, value);
      return;
  }
}

}  // namespace temphist
