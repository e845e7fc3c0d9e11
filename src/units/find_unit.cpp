/*
 * Turns unit numbers into units. find_unit serves statements and falls back on the console units,
 * while connected_unit and unit_position look at the slots alone.
 */
#include "units/unit_operations.h"

namespace temphist {

// Slots come first, so a file opened as 5 or 6 takes the place of the console.
IoUnit* find_unit(Runtime& rt, std::int16_t number, StatementKind kind) {
  UnitTable& t = rt.units();
  if (number != CONSOLE_UNIT) {
    int slot = t.slot_of(number);
    if (slot != 0) {
      IoUnit* unit = t.slots[slot].unit.get();
      if (!unit->has(FlagConsole)) return unit;
      // A unit opened on the console device uses the console units.
    } else if (number == 5) {
      return console_unit(t, true);
    } else if (number == 6) {
      return console_unit(t, false);
    } else if (number != 0) {
      // These kinds get null and must handle an unconnected number themselves.
      if (kind != StatementKind::Read && kind != StatementKind::Write &&
          kind != StatementKind::Close && kind != StatementKind::Rewind &&
          kind != StatementKind::Open)
        raise_error(ErrorNumber::UnknownUnitNumber);
      return nullptr;
    }
  }
  // Number 0 without a slot also ends here.
  return console_unit(t, kind != StatementKind::Write);
}

const IoUnit* connected_unit(Runtime& rt, std::int16_t number) {
  int slot = rt.units().slot_of(number);
  return slot == 0 ? nullptr : rt.units().slots[slot].unit.get();
}

std::int64_t unit_position(Runtime& rt, std::int16_t number) {
  const IoUnit* unit = connected_unit(rt, number);
  return unit == nullptr ? -1 : unit->logical_position();
}

}  // namespace temphist
