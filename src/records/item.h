// An item of an I/O statement's list: an address, a type and a count of elements.
#pragma once

#include <cstddef>
#include <cstdint>

namespace temphist {

// Type codes of items.
enum class ItemType : std::uint8_t {
  Integer1 = 1,
  Integer2 = 2,
  Integer4 = 3,
  Logical1 = 6,
  Logical2 = 7,
  Logical4 = 8,
  Character = 10,
  Real4 = 11,
  Real8 = 12,
  Complex8 = 14,
  Complex16 = 15,
};

enum class ItemCategory : std::uint8_t { Integer, Logical, Character, Real, Complex };

constexpr ItemCategory category_of(ItemType type) {
  switch (type) {
    case ItemType::Integer1:
    case ItemType::Integer2:
    case ItemType::Integer4:
      return ItemCategory::Integer;
    case ItemType::Logical1:
    case ItemType::Logical2:
    case ItemType::Logical4:
      return ItemCategory::Logical;
    case ItemType::Character:
      return ItemCategory::Character;
    case ItemType::Real4:
    case ItemType::Real8:
      return ItemCategory::Real;
    case ItemType::Complex8:
    case ItemType::Complex16:
      return ItemCategory::Complex;
  }
  return ItemCategory::Integer;
}

// Length in bytes of one element of a non-CHARACTER type.
constexpr std::size_t fixed_length_of(ItemType type) {
  switch (type) {
    case ItemType::Integer1:
    case ItemType::Logical1:
      return 1;
    case ItemType::Integer2:
    case ItemType::Logical2:
      return 2;
    case ItemType::Integer4:
    case ItemType::Logical4:
    case ItemType::Real4:
      return 4;
    case ItemType::Real8:
    case ItemType::Complex8:
      return 8;
    case ItemType::Complex16:
      return 16;
    case ItemType::Character:
      return 0;
  }
  return 0;
}

struct Item {
  void* address = nullptr;
  ItemType type = ItemType::Integer4;
  std::size_t length = 0;  // bytes of one element (n for CHARACTER of length n)
  std::int32_t count = 1;  // elements; below 1 the item is passed over

  char* element(std::int32_t index) const {
    return static_cast<char*>(address) + static_cast<std::size_t>(index) * length;
  }

  static Item of(std::int8_t& v) { return {&v, ItemType::Integer1, 1, 1}; }
  static Item of(std::int16_t& v) { return {&v, ItemType::Integer2, 2, 1}; }
  static Item of(std::int32_t& v) { return {&v, ItemType::Integer4, 4, 1}; }
  static Item of(float& v) { return {&v, ItemType::Real4, 4, 1}; }
  static Item of(double& v) { return {&v, ItemType::Real8, 8, 1}; }
  static Item text(char* data, std::size_t length, std::int32_t count = 1) {
    return {data, ItemType::Character, length, count};
  }
  static Item array(void* data, ItemType type, std::int32_t count) {
    return {data, type, fixed_length_of(type), count};
  }
};

}  // namespace temphist
