/*
 * Carries out a list-directed WRITE in parts: the constructor selects the unit and begins the
 * output, item calls add values in order, and finish ends it. The parts share one write state.
 */
#include "list/list_write.h"

#include "list/list_unit.h"
#include "list/write_list_directed.h"
#include "records/record_io.h"

namespace temphist {

ListWrite::ListWrite(Runtime& rt, UnitRef unit, StatementChoices choices)
    : TransferStatement(rt, StatementKind::Write, choices) {
  run([&] {
    select_list_unit(rt_, unit);
    begin_write(rt_);
    begin_list_write(rt_, state_);
  });
}

ListWrite& ListWrite::item(const Item& item) {
  run([&] { write_list_directed(rt_, state_, item); });
  return *this;
}

ListWrite& ListWrite::items(std::initializer_list<Item> items) {
  run([&] {
    for (const Item& item : items) write_list_directed(rt_, state_, item);
  });
  return *this;
}

ListWrite& ListWrite::text(std::string_view text) {
  // The text is only read.
  return item(Item::text(const_cast<char*>(text.data()), text.size()));
}

IoStatus ListWrite::finish() {
  // The flag is set before the run, so a repeated call only returns the status.
  if (!finished_) {
    finished_ = true;
    run([&] { end_list_write(rt_, state_); });
  }
  return status();
}

}  // namespace temphist
