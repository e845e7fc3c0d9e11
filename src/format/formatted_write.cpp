// The formatted WRITE statement.
#include "format/formatted_write.h"

#include <cstring>

#include "format/format_cursor.h"
#include "format/output_writer.h"
#include "records/record_io.h"
#include "units/unit_operations.h"

namespace temphist {

FormattedWrite::FormattedWrite(Runtime& rt, UnitRef unit, const FormatProgram& program,
                               StatementChoices choices)
    : TransferStatement(rt, StatementKind::Write, choices),
      program_(program),
      cursor_(program_, *this, record_, false, false, false) {
  begin(unit);
}

FormattedWrite::FormattedWrite(Runtime& rt, UnitRef unit, FormatProgram&& program,
                               StatementChoices choices)
    : OwnedProgram(std::move(program)),
      TransferStatement(rt, StatementKind::Write, choices),
      program_(owned_),
      cursor_(program_, *this, record_, false, false, false) {
  begin(unit);
}

void FormattedWrite::begin(UnitRef unit) {
  run([&] {
    if (unit.is_internal())
      select_internal_unit(rt_, unit.internal, unit.internal_length, false);
    else
      select_unit(rt_, unit.number, false, false);
    begin_write(rt_);
    const IoUnit& u = rt_.unit();
    cursor_.use_unit_modes(u.has(FlagBlankZero), u.is_terminal());
  });
}

FormattedWrite& FormattedWrite::item(const Item& item) {
  if (finished_) return *this;
  run([&] { formatted_write_items(rt_, cursor_, item); });
  return *this;
}

FormattedWrite& FormattedWrite::items(std::initializer_list<Item> items) {
  for (const Item& each : items) item(each);
  return *this;
}

IoStatus FormattedWrite::finish() {
  if (!finished_) {
    finished_ = true;
    run([&] {
      // The final pass writes what follows the last data descriptor used, then the record ends.
      cursor_.next_edit_descriptor(false);
      end_output_record(rt_);
      IoUnit& u = rt_.unit();
      // A dollar in the final pass on the console leaves the line open behind the text.
      if (cursor_.open_line()) u.set(FlagRecordStarted);
      // The rest of a character variable written as a record is blank.
      if (u.kind == UnitKind::Internal && u.next_index <= u.last_index)
        std::memset(u.buffer + u.next_index, ' ',
                    static_cast<std::size_t>(u.last_index + 1 - u.next_index));
    });
    // The statement is over: a run-time translation is released now, on every path.
    owned_.release();
  }
  return status();
}

// A slash or reversion: the record is written and the next one begins.
void FormattedWrite::end_record() {
  end_output_record(rt_);
}

void FormattedWrite::put_literal(const char* text, std::size_t count) {
  put_output(rt_, text, count);
}

IoStatus formatted_write_item(Runtime& rt, UnitRef unit, const FormatProgram& program,
                              const Item& item) {
  return FormattedWrite(rt, unit, program).item(item).finish();
}

}  // namespace temphist
