#include <optional>
#include <string>

#include "units/unit_operations.h"
#include "units/unit_output.h"

namespace temphist {

void close_unit(Runtime& rt, std::int16_t number, Disposition disposition) {
  UnitTable& t = rt.units();
  IoUnit* unit = find_unit(rt, number, StatementKind::Close);
  if (unit == nullptr) return;
  const bool remove = disposition == Disposition::Delete ||
                      (disposition == Disposition::Default && unit->has(FlagDeleteOnClose));
  // A failed write-out is raised once the unit is closed, so that nothing is left half open.
  std::optional<RunTimeError> write_failure;
  if (unit->has(FlagWriting)) {
    try {
      if (!remove && unit->has(FlagUnwritten))
        write_out(rt, *unit, static_cast<std::size_t>(unit->next_index));
      // A file on standard output has its records out when it is closed.
      if (unit->handle == STDOUT_HANDLE && !unit->is_terminal()) write_out_gathered(rt);
    } catch (const RunTimeError& error) {
      write_failure = error;
    }
    if (unit->is_terminal()) {
      const int handle = unit->handle == STDIN_HANDLE ? STDOUT_HANDLE : unit->handle;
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
  // The statement's unit may be the one going: nothing may reach it through the context.
  if (rt.context().unit == owned.get()) rt.context().unit = nullptr;
  const bool closes_handle = unit == owned.get() && !unit->is_device() &&
                             unit->handle != NULL_DEVICE_HANDLE;  // standard handles stay open
  if (closes_handle) rt.platform().close(unit->handle);
  if (write_failure) throw *write_failure;
  if (!closes_handle) return;
  if (!remove) {
    if (unit->has(FlagDeleteOnClose) && disposition == Disposition::Keep)
      raise_error(ErrorNumber::KeepIllegalForScratchFile);
    return;
  }
  if (rt.platform().remove(unit->name) == FileError::AccessDenied)
    raise_error(ErrorNumber::DeleteIllegalForReadOnlyFile);
}

void close_all_units(Runtime& rt) {
  UnitTable& t = rt.units();
  StatementContext& c = rt.context();
  for (int i = 1; i < UNIT_SLOTS; ++i) {
    if (!t.slots[i].unit) continue;
    const std::int16_t number = t.slots[i].number;
    // The name is kept apart: a failure may come after the unit is gone.
    std::string name = t.slots[i].unit->name;
    try {
      close_unit(rt, number, Disposition::Default);
    } catch (const RunTimeError& error) {
      // Closing after a report goes on past every failure: the report already ends the program.
      if (c.report_in_progress) continue;
      // A failure while closing at the end is reported like any other, with the text of the
      // last statement but naming the file being closed.
      c.status_wanted = false;
      c.end_wanted = false;
      c.unit = nullptr;
      c.names_file = true;
      c.report_file = std::move(name);
      rt.fail(error);
    }
  }
  // The console as a WRITE statement finds it: a line still owed gets its end, once.
  IoUnit& console = t.console_writer();
  if (console.has(FlagWriting)) {
    rt.platform().write(STDOUT_HANDLE, "\r\n", 2);
    console.clear(FlagWriting);
  }
}

}  // namespace temphist
