// The formatted WRITE statement.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "format/format_cursor.h"
#include "format/format_program.h"
#include "records/item.h"
#include "records/record_io.h"
#include "records/record_state.h"
#include "units/statement.h"
#include "units/unit_operations.h"

namespace temphist {

namespace format_detail {

// What every formatted WRITE is made of: the statement's frame, format control over the
// program, and the record sink format control reports to. Its parts run in the frame (run).
class WriteFrame : public TransferStatement, private FormatRecordSink {
 public:
  WriteFrame(Runtime& rt, const FormatProgram& program, StatementChoices choices)
      : TransferStatement(rt, StatementKind::Write, choices, RecordState::OffsetsUnset{}),
        cursor_(program, *this, record_, false, false, false) {}

  // The WRITE of one item as one part: the beginning, the item (`make_item()`, asked for once
  // the unit is selected) and the end. Built into each of its callers with what that caller
  // knows of the unit and the item; each caller's own `make_item` gives it a statement of its
  // own. Defined beside the item loop, where its callers are.
  template <class MakeItem>
  IoStatus write_one(UnitRef unit, MakeItem make_item);
  // The same on the console.
  template <class MakeItem>
  IoStatus write_one_to_console(MakeItem make_item);

 protected:
  // The beginning: the unit selected and its output begun.
  void begin_part(UnitRef unit);
  // The end: the final pass, and the record written. A WRITE to the console (`to_console`)
  // never has the internal unit.
  template <bool TO_CONSOLE = false>
  void end_part();

  FormatCursor cursor_;

 private:
  void end_record() override;
  void put_literal(const char* text, std::size_t count) override;
};

}  // namespace format_detail

class FormattedWrite : private format_detail::OwnedProgram, public format_detail::WriteFrame {
 public:
  FormattedWrite(Runtime& rt, UnitRef unit, const FormatProgram& program,
                 StatementChoices choices = {});
  FormattedWrite(Runtime& rt, UnitRef unit, FormatProgram&& program, StatementChoices choices = {});
  FormattedWrite& item(const Item& item);
  FormattedWrite& items(std::initializer_list<Item> items);
  IoStatus finish();

 private:
  bool finished_ = false;
};

// A WRITE of one item, neither wanted: the whole statement in one call, with the item loop
// built into it.
IoStatus formatted_write_item(Runtime& rt, UnitRef unit, const FormatProgram& program,
                              const Item& item);
// The same WRITE of one CHARACTER item to the console, built for that unit and that item.
IoStatus formatted_write_console_text(Runtime& rt, const FormatProgram& program,
                                      std::string_view text);
// The same under the built-in prompt format (A,$), which leaves the console's line open.
IoStatus formatted_write_prompt(Runtime& rt, std::string_view text);

// The item loop of a WRITE, for each element of each item.
void formatted_write_items(Runtime& rt, FormatCursor& cursor, const Item& item);

// The statement's parts are inline, so that a WRITE of one item is built as one whole where its
// item loop is.

inline void format_detail::WriteFrame::begin_part(UnitRef unit) {
  if (unit.is_internal())
    select_internal_unit(rt_, unit.internal, unit.internal_length, false);
  else
    select_unit(rt_, unit.number, false, false);
  begin_write(rt_);
  // Only input reads the blank mode; the dollar looks at whether the unit is a terminal.
  cursor_.use_unit_modes(false, rt_.unit().is_terminal());
}

template <bool TO_CONSOLE>
inline void format_detail::WriteFrame::end_part() {
  // The final pass writes what follows the last data descriptor used, then the record ends.
  cursor_.next_edit_descriptor(false);
  IoUnit& u = rt_.unit();
  // Told once, as the record's end tells its kind.
  const bool internal = !TO_CONSOLE && u.kind == UnitKind::Internal;
  if (TO_CONSOLE && u.kind == UnitKind::Terminal) [[likely]]
    end_console_record(rt_, u, record_);
  else
    end_output_record(rt_, u, record_);
  // A dollar in the final pass on the console leaves the line open behind the text.
  if (cursor_.open_line()) u.set(FlagRecordStarted);
  // The rest of a character variable written as a record is blank.
  if (internal && u.next_index <= u.last_index)
    std::memset(u.buffer + u.next_index, ' ',
                static_cast<std::size_t>(u.last_index + 1 - u.next_index));
}

inline FormattedWrite::FormattedWrite(Runtime& rt, UnitRef unit, const FormatProgram& program,
                                      StatementChoices choices)
    : WriteFrame(rt, program, choices) {
  run([&] { begin_part(unit); });
}

inline FormattedWrite& FormattedWrite::item(const Item& item) {
  if (finished_) return *this;
  run([&] { formatted_write_items(rt_, cursor_, item); });
  return *this;
}

inline IoStatus FormattedWrite::finish() {
  if (!finished_) {
    finished_ = true;
    run([&] { end_part(); });
    // The statement is over: a run-time translation is released now, on every path.
    owned_.release();
  }
  return status();
}

}  // namespace temphist
