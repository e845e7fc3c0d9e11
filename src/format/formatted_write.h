// The formatted WRITE statement.
#pragma once

#include <initializer_list>

#include "format/format_cursor.h"
#include "format/format_program.h"
#include "records/item.h"
#include "records/record_state.h"
#include "units/statement.h"

namespace temphist {

class FormattedWrite : private format_detail::OwnedProgram,
                       public TransferStatement,
                       private FormatRecordSink {
 public:
  FormattedWrite(Runtime& rt, UnitRef unit, const FormatProgram& program,
                 StatementChoices choices = {});
  FormattedWrite(Runtime& rt, UnitRef unit, FormatProgram&& program, StatementChoices choices = {});
  FormattedWrite& item(const Item& item);
  FormattedWrite& items(std::initializer_list<Item> items);
  IoStatus finish();

 private:
  void begin(UnitRef unit);
  void end_record() override;
  void put_literal(const char* text, std::size_t count) override;

  const FormatProgram& program_;
  FormatCursor cursor_;
  bool finished_ = false;
};

// A WRITE of one item, neither wanted: the whole statement in one call.
IoStatus formatted_write_item(Runtime& rt, UnitRef unit, const FormatProgram& program,
                              const Item& item);

// The item loop of a WRITE, for each element of each item.
void formatted_write_items(Runtime& rt, FormatCursor& cursor, const Item& item);

}  // namespace temphist
