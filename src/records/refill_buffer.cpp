#include "records/record_io.h"

namespace temphist {

std::int32_t fill_block(Runtime& rt, IoUnit& u) {
  Platform& platform = rt.platform();
  std::int32_t size = u.buffer_size;
  TransferResult got{-1, FileError::Other};
  if (u.handle != NULL_DEVICE_HANDLE) {
    got = u.is_terminal() ? platform.read_line(u.handle, u.buffer, static_cast<std::size_t>(size))
                          : platform.read(u.handle, u.buffer, static_cast<std::size_t>(size));
  }
  if (got.count < 0) {
    raise_error(ErrorNumber::FileNotOpenForReading);
    got.count = 0;
  }
  std::int32_t raw = static_cast<std::int32_t>(got.count);
  // Ctrl-Z and NUL bytes that end the data of a block are not data. The file position goes back
  // to the first of them, so the next block starts there (and finds only such bytes again).
  std::int32_t n = raw;
  while (n > 0 && (u.buffer[n - 1] == CTRL_Z || u.buffer[n - 1] == 0)) --n;
  if (n < raw && !u.is_terminal()) platform.seek(u.handle, n - raw, Whence::Current);
  u.buffer_position += n;
  u.next_index = 0;
  u.last_index = n - 1;
  u.added_bytes = 0;
  if (n > 0) {
    bool ends_line = u.buffer[n - 1] == LF;
    // Subtle: only a short read means the file really ended inside this block; a full block
    // whose count shrank because trailing Ctrl-Z or NUL bytes were dropped goes on in the next.
    if (raw < size && !ends_line) {
      u.buffer[n] = static_cast<char>(LF);
      u.last_index = n;
      u.added_bytes = 1;
      ends_line = true;
    }
    u.line_end_owed = !ends_line;
  }
  return n;
}

int refill_buffer(Runtime& rt) {
  IoUnit& u = rt.unit();
  if (u.kind == UnitKind::Internal) return ' ';  // beyond the end of an internal record: blanks
  std::int32_t n = fill_block(rt, u);
  if (n == 0) {
    if (u.line_end_owed) {
      // The file's last line had no line end and ended exactly at a block boundary.
      u.line_end_owed = false;
      u.buffer[0] = static_cast<char>(LF);
      u.last_index = 0;
      u.added_bytes = 1;
    } else {
      u.set(FlagAtEnd);
      rt.context().end_met = true;
      raise_error(ErrorNumber::EndOfFileEncountered);
      return LF;
    }
  }
  if (u.is_terminal()) {
    Platform& platform = rt.platform();
    // Only a typed line (standard input a terminal) can overflow the buffer; a redirected
    // line longer than the buffer is read on in the next block.
    if (n == u.buffer_size && u.buffer[n - 1] != LF && platform.is_terminal(STDIN_HANDLE)) {
      // The rest of the overlong typed line is dropped, never taken as the next answer.
      char rest[TERMINAL_BUFFER_SIZE];
      for (;;) {
        TransferResult more = platform.read_line(u.handle, rest, sizeof rest);
        if (more.count <= 0 || rest[more.count - 1] == LF) break;
      }
      u.last_index = -1;
      raise_error(ErrorNumber::TerminalBufferOverflow);
      return LF;
    }
    // A line whose last character before its line end is Ctrl-Z is an end of file.
    std::int32_t end = u.last_index + 1;
    if (end > 0 && u.buffer[end - 1] == LF) --end;
    if (end > 0 && u.buffer[end - 1] == CR) --end;
    if (end > 0 && u.buffer[end - 1] == CTRL_Z) {
      u.set(FlagAtEnd);
      rt.context().end_met = true;
      raise_error(ErrorNumber::EndOfFileEncountered);
      return LF;
    }
  }
  return static_cast<unsigned char>(u.buffer[u.next_index++]);
}

}  // namespace temphist
