/*
 * Turns failed number conversions into run-time errors and writes converted integers into item
 * memory at the item's own width. For reals it only maps a status to an error number and leaves
 * raising to the caller, while integer failures are raised at once. Range checks come before
 * narrowing, so a value that does not fit leaves the destination untouched.
 */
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

ErrorNumber real_store_error(RealStatus status) {
  switch (status) {
    case RealStatus::Indefinite:
      return ErrorNumber::RealIndefinite;
    case RealStatus::Invalid:
      return ErrorNumber::InvalidReal;
    default:
      return ErrorNumber::RealMathOverflow;
  }
}

void raise_integer_status(IntegerStatus status) {
  switch (status) {
    case IntegerStatus::Overflow:
      raise_error(ErrorNumber::IntegerOverflowOnInput);
    case IntegerStatus::SecondMark:
      raise_error(ErrorNumber::MultipleRadixSpecifiers);
    case IntegerStatus::RadixRange:
      raise_error(ErrorNumber::IllegalRadixSpecifier);
    default:
      raise_error(ErrorNumber::InvalidInteger);
  }
}

void store_integer(void* destination, ItemType type, std::int32_t value) {
  switch (type) {
    case ItemType::Integer1:
      // Checked on the 32-bit value, since the cast would otherwise wrap: 200 would be stored as
      // -56.
      if (value < -128 || value > 127) raise_error(ErrorNumber::IntegerOverflowOnInput);
      store_bytes(destination, static_cast<std::int8_t>(value));
      return;
    case ItemType::Integer2:
      if (value < -32768 || value > 32767) raise_error(ErrorNumber::IntegerOverflowOnInput);
      store_bytes(destination, static_cast<std::int16_t>(value));
      return;
    default:
      store_bytes(destination, value);
      return;
  }
}

}  // namespace temphist
