#include "records/record_io.h"

namespace temphist {

namespace {

// Loads the block that starts at a file offset.
void load_block(Runtime& rt, IoUnit& u, std::int64_t offset) {
  rt.platform().seek(u.handle, offset, Whence::Start);
  u.buffer_position = offset;
  fill_block(rt, u);
}

}  // namespace

void backspace_unit(Runtime& rt) {
  IoUnit& u = rt.unit();
  if (u.is_terminal()) return raise_error(ErrorNumber::BackspaceIllegalOnTerminalDevice);
  if (u.has(FlagAtEnd)) {
    // Only the end-of-file state goes; the position stays at the end of the file.
    u.clear(FlagAtEnd);
    return;
  }
  if (u.logical_position() == 0) return;
  if (u.has(FlagWriting)) flush_unit(rt, u);
  // Back over exactly one line end: from the byte before the last one taken (normally the LF
  // that ended the record just read) to the LF before it, or to the start of the file.
  std::int64_t p = u.logical_position() - 1;
  for (;;) {
    --p;
    if (p < 0) {
      if (u.buffer_start() != 0) {
        if (u.stream) raise_error(ErrorNumber::BackspaceIllegalOnTerminalDevice);
        load_block(rt, u, 0);
      }
      u.next_index = 0;
      return;
    }
    std::int64_t start = u.buffer_start();
    if (p < start) {
      // Subtle: a stream cannot be read again, so BACKSPACE works within the buffer; a record
      // that began before it cannot be reached, as on a terminal, and the unit stays put.
      if (u.stream) raise_error(ErrorNumber::BackspaceIllegalOnTerminalDevice);
      std::int64_t previous = start - u.buffer_size;
      load_block(rt, u, previous < 0 ? 0 : previous);
      start = u.buffer_start();
    }
    std::int32_t index = static_cast<std::int32_t>(p - start);
    if (index > u.last_index) {  // the block came back shorter than before; start over here
      u.next_index = u.last_index + 1;
      return;
    }
    if (u.buffer[index] == LF) {
      u.next_index = index + 1;
      return;
    }
  }
}

}  // namespace temphist
