#include "units/unit_operations.h"
#include "units/unit_output.h"

namespace temphist {

void close_unit(Runtime& rt, std::int16_t number, Disposition disposition) {
  UnitTable& t = rt.units();
  IoUnit* unit = find_unit(rt, number, StatementKind::Close);
  if (unit == nullptr) return;
  bool remove = disposition == Disposition::Delete ||
                (disposition == Disposition::Default && unit->has(FlagDeleteOnClose));
  if (unit->has(FlagWriting)) {
    if (!remove && unit->has(FlagUnwritten))
      write_out(rt, *unit, static_cast<std::size_t>(unit->next_index));
    if (unit->is_terminal()) {
      int handle = unit->handle == STDIN_HANDLE ? STDOUT_HANDLE : unit->handle;
      if (handle >= 0) rt.platform().write(handle, "\r\n", 2);
    }
  }
  // The slot is freed; the unit goes with it unless it is one of the console units.
  std::unique_ptr<IoUnit> owned;
  for (int i = 1; i < UNIT_SLOTS; ++i) {
    if (t.slots[i].unit && t.slots[i].number == number) {
      owned = std::move(t.slots[i].unit);
      t.slots[i].number = CONSOLE_UNIT;
    }
  }
  if (unit != owned.get()) return;  // a console unit: never closed
  if (unit->is_device() || unit->handle == NULL_DEVICE_HANDLE)
    return;  // standard handles stay open
  rt.platform().close(unit->handle);
  if (!remove) {
    if (unit->has(FlagDeleteOnClose) && disposition == Disposition::Keep) rt.raise(6300);
    return;
  }
  if (rt.platform().remove(unit->name) == FileError::AccessDenied) rt.raise(6404);
}

void close_all_units(Runtime& rt) {
  UnitTable& t = rt.units();
  StatementContext& c = rt.context();
  for (int i = 1; i < UNIT_SLOTS; ++i) {
    if (!t.slots[i].unit) continue;
    std::int16_t number = t.slots[i].number;
    try {
      close_unit(rt, number, Disposition::Default);
    } catch (const RunTimeError& error) {
      // A failure while closing at the end is reported like any other, with the text of the
      // last statement but naming the file being closed.
      c.status_wanted = false;
      c.end_wanted = false;
      c.opening = false;
      c.unit = t.slots[i].unit ? t.slots[i].unit.get() : c.unit;
      rt.fail(error);
    }
  }
  // The console as a WRITE statement finds it: a line still owed gets its end.
  if (t.console_writer().has(FlagWriting)) rt.platform().write(STDOUT_HANDLE, "\r\n", 2);
}

}  // namespace temphist
