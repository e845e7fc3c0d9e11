#include "units/unit_operations.h"

namespace temphist {

namespace {

std::unique_ptr<IoUnit> make_console_unit(int handle) {
  auto unit = std::make_unique<IoUnit>();
  unit->name = "CON";
  unit->kind = UnitKind::Terminal;
  unit->handle = handle;
  unit->buffer_size = TERMINAL_BUFFER_SIZE;
  unit->storage = std::make_unique<char[]>(TERMINAL_BUFFER_SIZE + 1);
  unit->buffer = unit->storage.get();
  return unit;
}

}  // namespace

void init_units(Runtime& rt) {
  UnitTable& t = rt.units();
  Platform& p = rt.platform();
  bool both_terminals = p.is_terminal(STDIN_HANDLE) && p.is_terminal(STDOUT_HANDLE);
  // With both standard handles on a terminal one console unit serves both directions;
  // otherwise reading and writing use a unit each.
  t.console_input = make_console_unit(STDIN_HANDLE);
  if (!both_terminals) t.console_output = make_console_unit(STDOUT_HANDLE);
  t.internal_unit = std::make_unique<IoUnit>();
  t.internal_unit->name = "internal";
  t.internal_unit->kind = UnitKind::Internal;
  t.console_slot = t.console_input.get();
}

}  // namespace temphist
