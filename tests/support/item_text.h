// The short names of the item types in the tables of the record-level suites.
#pragma once

#include "records/item.h"

namespace temphist::case_text {

// The item type by the short name of the probe's TYPEs.
inline const char* type_name(ItemType type) {
  switch (type) {
    case ItemType::Integer1:
      return "i1";
    case ItemType::Integer2:
      return "i2";
    case ItemType::Integer4:
      return "i4";
    case ItemType::Logical1:
      return "l1";
    case ItemType::Logical2:
      return "l2";
    case ItemType::Logical4:
      return "l4";
    case ItemType::Character:
      return "a";
    case ItemType::Real4:
      return "r4";
    case ItemType::Real8:
      return "r8";
    case ItemType::Complex8:
      return "c8";
    case ItemType::Complex16:
      return "c16";
  }
  return "?";
}

}  // namespace temphist::case_text
