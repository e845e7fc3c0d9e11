#include "records/value_store.h"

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

void raise_real_status(RealStatus status) {
  switch (status) {
    case RealStatus::Indefinite:
      throw RunTimeError{6102};
    case RealStatus::Invalid:
      throw RunTimeError{6103};
    default:
      throw RunTimeError{6104};
  }
}

void raise_integer_status(IntegerStatus status) {
  switch (status) {
    case IntegerStatus::Overflow:
      throw RunTimeError{6100};
    case IntegerStatus::SecondMark:
      throw RunTimeError{6302};
    case IntegerStatus::RadixRange:
      throw RunTimeError{6303};
    default:
      throw RunTimeError{6101};
  }
}

void raise_real4_overflow() {
  throw RunTimeError{6104};
}

void store_integer(void* destination, ItemType type, std::int32_t value) {
  switch (type) {
    case ItemType::Integer1:
      if (value < -128 || value > 127) throw RunTimeError{6100};
      store_bytes(destination, static_cast<std::int8_t>(value));
      return;
    case ItemType::Integer2:
      if (value < -32768 || value > 32767) throw RunTimeError{6100};
      store_bytes(destination, static_cast<std::int16_t>(value));
      return;
    default:
      store_bytes(destination, value);
      return;
  }
}

}  // namespace temphist
