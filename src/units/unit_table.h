// The table of connected units, with the console slot and the preconnected units.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "units/io_unit.h"
#include "units/open_parameters.h"

namespace temphist {

inline constexpr int UNIT_SLOTS = 21;  // slot 0 is the console slot

struct UnitSlot {
  std::int16_t number = CONSOLE_UNIT;  // CONSOLE_UNIT marks a free slot
  std::unique_ptr<IoUnit> unit;        // slots 1 to 20 own their unit
};

struct UnitTable {
  std::array<UnitSlot, UNIT_SLOTS> slots;
  IoUnit* console_slot = nullptr;  // slot 0: the console unit of the current statement
  std::unique_ptr<IoUnit> console_input;
  std::unique_ptr<IoUnit> console_output;  // only when standard input or output is redirected
  std::unique_ptr<IoUnit> internal_unit;
  // The OPEN statement's name area (at most 79 characters) and its working settings.
  std::string name_area;
  OpenParameters parameters;
  // Command-line arguments already taken by ask_file_name, for all units together.
  std::size_t arguments_taken = 0;

  // The console unit that console output uses.
  IoUnit& console_writer() { return console_output ? *console_output : *console_input; }
  // The slot that holds a unit number's unit, or nullptr when the number is not connected. A
  // slot holds a unit exactly when its number is not CONSOLE_UNIT, so the number alone tells.
  const UnitSlot* slot_holding(std::int16_t number) const {
    if (number == CONSOLE_UNIT) return nullptr;
    const UnitSlot* slot = &slots[1];
    do {
      if (slot->number == number) return slot;
    } while (++slot != slots.data() + UNIT_SLOTS);
    return nullptr;
  }
  // Slot index (1 to 20) of a unit number, or 0 when it is not connected.
  int slot_of(std::int16_t number) const {
    const UnitSlot* slot = slot_holding(number);
    return slot == nullptr ? 0 : static_cast<int>(slot - slots.data());
  }
};

}  // namespace temphist
