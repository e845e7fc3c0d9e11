#include "records/record_io.h"

namespace temphist {

void leave_output_for_read(Runtime& rt, IoUnit& u) {
  if (u.is_terminal()) {
    // A pending console line gets its end; a line left open by a prompt does not, so the
    // answer is typed after the prompt.
    if (!u.has(FlagRecordStarted)) send_line_control(rt, u, ' ');
    u.clear(FlagRecordStarted);
    u.forget_buffer();
  } else {
    flush_unit(rt, u);
  }
}

void enter_output_mode(Runtime& rt, IoUnit& u) {
  if (u.next_index != 0) u.set(FlagUnwritten);
  if (u.is_terminal()) return;
  // From input to output: the file is cut at the position reached, and the bytes ahead of
  // that position in the buffer are written again where they were read.
  std::int64_t position = u.logical_position();
  // Subtle: an LF added after a last line without line end is not in the file, so the
  // buffer's first byte lies that much nearer the end; written again, the LF stays.
  std::int64_t ahead = position - u.buffer_start();
  Platform& platform = rt.platform();
  // A file opened for reading only cannot be cut: it is read-only to this unit. A failed
  // cut leaves the unit in input mode where it stands.
  FileError cut =
      u.mode == OpenMode::Read ? FileError::AccessDenied : cut_file(platform, u.handle, position);
  if (cut == FileError::AccessDenied) raise_error(ErrorNumber::FileReadOnly);
  if (cut == FileError::DeviceFull) raise_error(ErrorNumber::NoSpaceLeftOnDevice);
  u.set(FlagWriting);
  u.data_run_end = 0;  // what follows the position is written anew
  std::int64_t end = platform.seek(u.handle, 0, Whence::End);
  if (end >= 0) {
    std::int64_t start = end - ahead;
    platform.seek(u.handle, start, Whence::Start);
    u.buffer_position = start;
  }
}

}  // namespace temphist
