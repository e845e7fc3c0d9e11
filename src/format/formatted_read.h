// The formatted READ statement.
#pragma once

#include <initializer_list>

#include "format/format_cursor.h"
#include "format/format_program.h"
#include "records/item.h"
#include "records/record_state.h"
#include "units/statement.h"

namespace temphist {

// A formatted READ: begins in its constructor, takes its items in one or more calls (the
// continuation calls of one statement) and ends in finish(), which returns its status.
class FormattedRead : private format_detail::OwnedProgram,
                      public TransferStatement,
                      private FormatRecordSink {
 public:
  // A built-in program, which the statement only refers to.
  FormattedRead(Runtime& rt, UnitRef unit, const FormatProgram& program,
                StatementChoices choices = {});
  // A run-time translation, which the statement owns and releases when it ends.
  FormattedRead(Runtime& rt, UnitRef unit, FormatProgram&& program, StatementChoices choices = {});
  // A format text, translated in place for the statement, which releases it when it ends.
  FormattedRead(Runtime& rt, UnitRef unit, FormatText format, StatementChoices choices = {});
  FormattedRead& item(const Item& item);
  FormattedRead& items(std::initializer_list<Item> items);
  IoStatus finish();

 private:
  void begin(UnitRef unit);
  void end_record() override;
  void put_literal(const char* text, std::size_t count) override;

  const FormatProgram& program_;
  FormatCursor cursor_;
  bool finished_ = false;
};

}  // namespace temphist
