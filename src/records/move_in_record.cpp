#include "records/record_io.h"
#include "records/record_scan.h"

namespace temphist {

std::int32_t move_in_record(Runtime& rt, std::int32_t delta) {
  IoUnit& u = rt.unit();
  if (delta >= 0) {
    std::int32_t moved = 0;
    while (moved < delta) {
      int c = next_char(rt);
      if (is_line_end(c)) {
        step_back(rt);
        break;
      }
      if (u.kind == UnitKind::Internal && u.next_index > u.last_index + 1) break;
      ++moved;
    }
    return moved;
  }
  if (u.kind == UnitKind::Internal) {
    std::int32_t back = -delta > u.next_index ? u.next_index : -delta;
    u.next_index -= back;
    return -back;
  }
  // Back over characters already read, never before the start of the record.
  std::int64_t here = u.logical_position();
  std::int64_t target = here + delta;
  RecordState& r = record_of(rt);
  if (target < r.current_record_start()) target = r.current_record_start();
  std::int64_t start = u.buffer_start();
  if (target >= start) {
    u.next_index = static_cast<std::int32_t>(target - start);
  } else if (u.is_terminal()) {
    u.next_index = 0;  // a typed line cannot be read again beyond what the buffer holds
    target = start;
  } else if (u.stream) {
    // What a stream delivered cannot be read again: the part of the record no longer in the
    // buffer is out of reach, and the read of it fails.
    raise_error(ErrorNumber::FileNotOpenForReading);
  } else {
    // The part of the record held in memory does not reach back that far: read the record
    // again from the file, from the target on.
    rt.platform().seek(u.handle, target, Whence::Start);
    u.buffer_position = target;
    fill_block(rt, u);
    r.reread = true;
  }
  return static_cast<std::int32_t>(target - here);
}

}  // namespace temphist
