// The formatted WRITE statement.
#include "format/formatted_write.h"

#include "format/output_writer.h"

namespace temphist {

FormattedWrite::FormattedWrite(Runtime& rt, UnitRef unit, FormatProgram&& program,
                               StatementChoices choices)
    : OwnedProgram(std::move(program)),
      TransferStatement(rt, StatementKind::Write, choices),
      program_(owned_),
      cursor_(program_, *this, record_, false, false, false) {
  begin(unit);
}

// A slash or reversion: the record is written and the next one begins.
void FormattedWrite::end_record() {
  end_output_record(rt_);
}

void FormattedWrite::put_literal(const char* text, std::size_t count) {
  put_output(rt_, text, count);
}

}  // namespace temphist
