#include "units/unit_operations.h"

namespace temphist {

void select_unit_in_full(Runtime& rt, std::int16_t number, bool list_directed,
                         bool has_record_number) {
  StatementContext& c = rt.context();
  IoUnit* unit = find_unit(rt, number, c.kind);
  // Whatever was written to the console is out before a READ may read the console or a device
  // (an implicit connection may ask for the name), and before it takes anything.
  if (c.kind == StatementKind::Read && (unit == nullptr || unit->is_device()))
    rt.write_out_console_output();
  if (unit == nullptr) {
    // Implicit connection: a READ opens an existing file, a WRITE opens or creates one, under a
    // name from the command line or from the user. Asking for the name is still part of the
    // READ or WRITE; the connection itself runs as an OPEN, whose failure reports the name
    // being opened.
    StatementKind kind = c.kind;
    bool reading = kind == StatementKind::Read;
    c.names_file = true;
    c.report_file.clear();
    UnitTable& t = rt.units();
    t.parameters = OpenParameters{};
    t.parameters.status = reading ? OpenStatus::Old : OpenStatus::Unknown;
    t.name_area.clear();
    ask_file_name(rt, number);
    c.report_file = t.name_area;
    c.kind = StatementKind::Open;
    connect_unit(rt, number, UnitKind::SequentialFormatted);
    c.names_file = false;
    c.kind = kind;
    unit = find_unit(rt, number, kind);
  }
  c.unit = unit;
  if (static_cast<int>(unit->kind) > static_cast<int>(UnitKind::SequentialFormatted))
    raise_error(ErrorNumber::FormattedNotAsOpened);
  if (unit->has(FlagAtEnd)) {
    if (has_record_number) {
      unit->clear(FlagAtEnd);
    } else {
      raise_error(ErrorNumber::IoBeyondEndOfFile);
    }
  }
  if (has_record_number && unit->kind != UnitKind::DirectFormatted)
    raise_error(ErrorNumber::DirectNotAsOpened);
  if (list_directed && unit->kind != UnitKind::SequentialFormatted &&
      unit->kind != UnitKind::Terminal)
    raise_error(ErrorNumber::ListDirectedNotAsOpened);
}

void select_internal_unit(Runtime& rt, char* data, std::size_t length, bool list_directed) {
  IoUnit& unit = *rt.units().internal_unit;
  rt.context().unit = &unit;
  if (list_directed) raise_error(ErrorNumber::ListDirectedNotAsOpened);
  // The character variable is the record.
  unit.buffer = data;
  unit.buffer_size = static_cast<std::int32_t>(length);
  unit.next_index = 0;
  unit.last_index = static_cast<std::int32_t>(length) - 1;
}

}  // namespace temphist
