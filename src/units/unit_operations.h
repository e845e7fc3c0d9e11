// Connecting, finding and closing units.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "units/open_parameters.h"
#include "units/runtime.h"

namespace temphist {

void init_units(Runtime& rt);

// OPEN: connects a unit number to a file or device. No name (std::nullopt) makes a scratch
// file. Returns 0, or the failure as the statement's status when a status is wanted.
IoStatus open_statement(Runtime& rt, std::int16_t number, StatementChoices choices,
                        std::optional<std::string_view> file_name,
                        std::initializer_list<OpenSpecifier> specifiers = {});

// Connects the unit number to the name in the name area with the current OpenParameters.
void connect_unit(Runtime& rt, std::int16_t number, UnitKind kind);
// Fills the name area with a non-blank name, from the command line or by asking.
void ask_file_name(Runtime& rt, std::int16_t number);
// The standard handle of the device the name area names (cutting its extension), if any.
std::optional<int> device_handle(Runtime& rt);
// The console unit a statement uses, entered in slot 0: the input unit for a READ, the output
// unit for a WRITE (the one console unit, on the output handle, when both handles are a
// terminal).
inline IoUnit* console_unit(UnitTable& t, bool input) {
  if (input) {
    t.console_slot = t.console_input.get();
    if (!t.console_output) t.console_input->handle = STDIN_HANDLE;
  } else if (t.console_output) {
    t.console_slot = t.console_output.get();
  } else {
    t.console_slot = t.console_input.get();
    t.console_input->handle = STDOUT_HANDLE;
  }
  return t.console_slot;
}
// The unit a statement of this kind on this number uses, or nullptr when it is not connected.
IoUnit* find_unit(Runtime& rt, std::int16_t number, StatementKind kind);
// The unit entered under a number when it is a sequential formatted file opened on no console
// device and not at its end, with none of the further flags given either; else nullptr.
inline IoUnit* usual_file_unit(const UnitTable& t, std::int16_t number,
                               std::uint8_t further_flags) {
  const UnitSlot* slot = t.slot_holding(number);
  if (slot == nullptr) [[unlikely]]
    return nullptr;
  IoUnit* unit = slot->unit.get();
  if (!unit->is_kind_without(UnitKind::SequentialFormatted,
                             static_cast<std::uint8_t>(FlagConsole | FlagAtEnd | further_flags)))
      [[unlikely]]
    return nullptr;
  return unit;
}
// The unit part of the start of a READ or WRITE, in full: finds, connects implicitly, checks,
// and makes the unit current. `list_directed` and `has_record_number` select the checks.
void select_unit_in_full(Runtime& rt, std::int16_t number, bool list_directed,
                         bool has_record_number);
// The unit part of the start of a READ or WRITE. The usual units pass every check and are made
// current at once: a sequential formatted file connected under its number, and the console
// unit of a WRITE (which takes nothing in first), when neither is at its end. Every other case
// goes through select_unit_in_full.
inline void select_unit(Runtime& rt, std::int16_t number, bool list_directed,
                        bool has_record_number) {
  if (!has_record_number) {
    UnitTable& t = rt.units();
    StatementContext& c = rt.context();
    if (number == CONSOLE_UNIT) {
      if (c.kind == StatementKind::Write) {
        IoUnit* unit = console_unit(t, false);
        if (unit->kind == UnitKind::Terminal && !unit->has(FlagAtEnd)) [[likely]] {
          c.unit = unit;
          return;
        }
      }
    } else if (IoUnit* unit = usual_file_unit(t, number, 0); unit != nullptr) [[likely]] {
      c.unit = unit;
      return;
    }
  }
  select_unit_in_full(rt, number, list_directed, has_record_number);
}
// Makes the internal unit current over a character variable.
void select_internal_unit(Runtime& rt, char* data, std::size_t length, bool list_directed);

// Connects a unit number to a handle that is already open (standard input or output) as a
// sequential formatted file with the default block size; the probe reads and writes its data so.
void connect_standard_handle(Runtime& rt, std::int16_t number, int handle, std::string_view name);

// The file offset of the next byte a unit number would take or write, or -1 when the number is
// not connected. The program uses it to tell a READ that failed without moving.
std::int64_t unit_position(Runtime& rt, std::int16_t number);
// The unit entered in the table under a number (not the console units a unit opened on the
// console device uses), or nullptr when the number is not connected. It stays the same object
// while the number stays connected, so its logical position can be asked for again cheaply.
const IoUnit* connected_unit(Runtime& rt, std::int16_t number);

enum class Disposition : std::uint8_t { Default, Delete, Keep };
void close_unit(Runtime& rt, std::int16_t number, Disposition disposition);
void close_all_units(Runtime& rt);

}  // namespace temphist
