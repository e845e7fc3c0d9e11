// The formatted READ statement.
#include "format/formatted_read.h"

#include "format/format_cursor.h"
#include "records/record_io.h"
#include "units/unit_operations.h"

namespace temphist {

FormattedRead::FormattedRead(Runtime& rt, UnitRef unit, const FormatProgram& program,
                             StatementChoices choices)
    : TransferStatement(rt, StatementKind::Read, choices, RecordState::OffsetsUnset{}),
      cursor_(program, *this, record_, true, false, false) {
  begin(unit);
}

FormattedRead::FormattedRead(Runtime& rt, UnitRef unit, FormatProgram&& program,
                             StatementChoices choices)
    : OwnedProgram(std::move(program)),
      TransferStatement(rt, StatementKind::Read, choices, RecordState::OffsetsUnset{}),
      cursor_(owned_, *this, record_, true, false, false) {
  begin(unit);
}

FormattedRead& FormattedRead::items(std::initializer_list<Item> items) {
  for (const Item& each : items) item(each);
  return *this;
}

// A slash or reversion: the next record begins, at column 0.
void FormattedRead::end_record() {
  end_input_record(rt_);
  RecordState& record = record_of(rt_);
  record.chars_in_record = 0;
  record.tab_column = 0;
}

// Format control raises 6509 for literal text in a READ before it would get here.
void FormattedRead::put_literal(const char*, std::size_t) {
  raise_error(ErrorNumber::LiteralOnInput);
}

}  // namespace temphist
