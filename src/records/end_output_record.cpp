#include "records/record_io.h"

namespace temphist {

void end_output_record(Runtime& rt) {
  IoUnit& u = rt.unit();
  RecordState& r = record_of(rt);
  switch (u.kind) {
    case UnitKind::Terminal: {
      // An empty record holds one blank: its carriage control.
      if (r.chars_in_record == 0) {
        r.pending_blanks = 1;
        put_chars(rt, nullptr, 0);
      }
      std::size_t in_buffer =
          (r.chars_in_record - 1) % static_cast<std::uint32_t>(u.buffer_size) + 1;
      write_out(rt, u, in_buffer);
      u.set(FlagWriting);
      u.clear(FlagRecordStarted);
      break;
    }
    case UnitKind::Internal:
      break;
    default:
      // Nothing reaches the file yet: the buffer goes out when it is full, when input follows,
      // on BACKSPACE and when the unit is closed.
      put_chars(rt, "\r\n", 2);
      break;
  }
  r.chars_in_record = 0;
  r.pending_blanks = 0;
  r.tab_column = 0;
}

}  // namespace temphist
