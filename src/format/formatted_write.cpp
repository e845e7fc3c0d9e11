// The formatted WRITE statement.
#include "format/formatted_write.h"

#include "format/output_writer.h"

namespace temphist {

FormattedWrite::FormattedWrite(Runtime& rt, UnitRef unit, FormatProgram&& program,
                               StatementChoices choices)
    : OwnedProgram(std::move(program)), WriteFrame(rt, owned_, choices) {
  run([&] { begin_part(unit); });
}

// A slash or reversion: the record is written and the next one begins.
void format_detail::WriteFrame::end_record() {
  end_output_record(rt_);
}

void format_detail::WriteFrame::put_literal(const char* text, std::size_t count) {
  put_output(rt_, text, count);
}

}  // namespace temphist
