#include <algorithm>

#include "records/record_io.h"

namespace temphist {

namespace {

bool is_run_byte(char c) {
  return c == CTRL_Z || c == 0;
}

// The number of bytes before the run of Ctrl-Z and NUL bytes that ends the first `count`; the
// first `keep` bytes are data whatever they are.
std::int32_t before_trailing_run(const char* bytes, std::int32_t count, std::int32_t keep) {
  while (count > keep && is_run_byte(bytes[count - 1])) --count;
  return count;
}

// One read of up to `count` bytes from the unit's handle; a failed read raises 6500.
std::int32_t read_into(Runtime& rt, IoUnit& u, char* out, std::int32_t count) {
  Platform& platform = rt.platform();
  TransferResult got{-1, FileError::Other};
  if (u.handle != NULL_DEVICE_HANDLE) {
    got = u.is_terminal() ? platform.read_line(u.handle, out, static_cast<std::size_t>(count))
                          : platform.read(u.handle, out, static_cast<std::size_t>(count));
  }
  if (got.count < 0) raise_error(ErrorNumber::FileNotOpenForReading);
  return static_cast<std::int32_t>(got.count);
}

// A whole block of nothing but Ctrl-Z and NUL bytes, read at `start`: they are data when other
// data follows them. Reads on until it finds out, notes how far such bytes are data, and puts
// the file position back at `start`.
bool run_stands_before_data(Runtime& rt, IoUnit& u, std::int64_t start) {
  Platform& platform = rt.platform();
  const std::int32_t size = u.buffer_size;
  std::int64_t offset = start + size;
  bool data_follows = false;
  for (;;) {
    const std::int32_t got = read_into(rt, u, u.buffer, size);
    const char* data = std::find_if_not(u.buffer, u.buffer + got, is_run_byte);
    if (data != u.buffer + got) {
      u.data_run_end = offset + (data - u.buffer);
      data_follows = true;
      break;
    }
    if (got < size) break;
    offset += got;
  }
  platform.seek(u.handle, start, Whence::Start);
  return data_follows;
}

// The first n bytes of the block of `raw` just read at index 0 are the buffer's data.
void take_block(IoUnit& u, std::int32_t n, std::int32_t raw) {
  u.buffer_position += n;
  u.next_index = 0;
  u.last_index = n - 1;
  u.added_bytes = 0;
  if (n > 0) {
    bool ends_line = u.buffer[n - 1] == LF;
    // Subtle: only a short read means the file really ended inside this block; a full block
    // whose count shrank because trailing Ctrl-Z or NUL bytes were dropped goes on in the next.
    if (raw < u.buffer_size && !ends_line) {
      u.buffer[n] = static_cast<char>(LF);
      u.last_index = n;
      u.added_bytes = 1;
      ends_line = true;
    }
    u.line_end_owed = !ends_line;
  }
}

// A block of `raw` bytes read at index 0 that is empty or ends with a Ctrl-Z or NUL byte.
[[gnu::noinline]] std::int32_t take_block_with_run(Runtime& rt, IoUnit& u, std::int32_t raw) {
  const std::int32_t size = u.buffer_size;
  const bool file = !u.is_terminal();
  std::int64_t known_data = file ? u.data_run_end - u.buffer_position : 0;
  auto keep = [&] {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(known_data, 0, raw));
  };
  // Ctrl-Z and NUL bytes that end the data of a block are not data. The file position goes back
  // to the first of them, so the next block starts there (and finds only such bytes again).
  std::int32_t n = before_trailing_run(u.buffer, raw, keep());
  bool positioned = false;
  if (n == 0 && raw == size && file) {
    if (run_stands_before_data(rt, u, u.buffer_position)) {
      raw = read_into(rt, u, u.buffer, size);
      known_data = u.data_run_end - u.buffer_position;
      n = before_trailing_run(u.buffer, raw, keep());
    } else {
      positioned = true;  // back at the first byte of the run already
    }
  }
  if (n < raw && file && !positioned) rt.platform().seek(u.handle, n - raw, Whence::Current);
  take_block(u, n, raw);
  return n;
}

// A block from a regular file (or a line from the console), read at index 0. Usually its last
// byte is not Ctrl-Z or NUL, and all of it is data.
std::int32_t fill_from_file(Runtime& rt, IoUnit& u) {
  const std::int32_t raw = read_into(rt, u, u.buffer, u.buffer_size);
  if (raw == 0 || is_run_byte(u.buffer[raw - 1])) [[unlikely]]
    return take_block_with_run(rt, u, raw);
  take_block(u, raw, raw);
  return raw;
}

// Bytes from a stream, placed after those the buffer already holds while it has room. A read
// delivers what has come so far, and only a read that brings nothing is the end. A run of
// Ctrl-Z and NUL bytes at the end of what has come is kept back until the next read shows
// whether data follows it. Out of line, so that a block from a file keeps a small frame.
[[gnu::noinline]] std::int32_t fill_from_stream(Runtime& rt, IoUnit& u) {
  const std::int32_t at = u.last_index + 1 < u.buffer_size ? u.last_index + 1 : 0;
  char* out = u.buffer + at;
  const std::int32_t room = u.buffer_size - at;
  std::int32_t n = 0;
  for (;;) {
    const std::int64_t ready = u.ahead.size() - u.undecided;
    if (ready > 0) {
      n = static_cast<std::int32_t>(
          u.ahead.take(out, static_cast<std::size_t>(std::min<std::int64_t>(ready, room))));
      break;
    }
    const std::int32_t raw = read_into(rt, u, out, room);
    if (raw == 0) {
      // A run that nothing follows ends the file and is not data.
      u.ahead.clear();
      u.undecided = 0;
      break;
    }
    n = before_trailing_run(out, raw, 0);
    if (u.ahead.empty()) {
      if (n < raw) {
        u.ahead.append(out + n, static_cast<std::size_t>(raw - n));
        u.undecided = raw - n;
      }
      if (n > 0) break;
      continue;
    }
    // Bytes are held ahead of these: they all go through the bytes held, in order.
    u.ahead.append(out, static_cast<std::size_t>(raw));
    u.undecided = n == 0 ? u.undecided + raw : raw - n;
    n = 0;
  }
  if (at == 0) u.added_bytes = 0;
  u.buffer_position += n;
  u.next_index = at;
  u.last_index = at + n - 1;
  if (n > 0) u.line_end_owed = out[n - 1] != LF;
  return n;
}

// A line from the console, just read into the buffer (n bytes): only a typed line (standard
// input a terminal) can overflow the buffer; a redirected line longer than the buffer is read on
// in the next block. A line whose last character before its line end is Ctrl-Z is an end of
// file.
[[gnu::noinline]] void check_console_line(Runtime& rt, IoUnit& u, std::int32_t n) {
  Platform& platform = rt.platform();
  if (n == u.buffer_size && u.buffer[n - 1] != LF && platform.is_terminal(STDIN_HANDLE)) {
    // The rest of the overlong typed line is dropped, never taken as the next answer.
    char rest[TERMINAL_BUFFER_SIZE];
    for (;;) {
      TransferResult more = platform.read_line(u.handle, rest, sizeof rest);
      if (more.count <= 0 || rest[more.count - 1] == LF) break;
    }
    u.last_index = -1;
    raise_error(ErrorNumber::TerminalBufferOverflow);
  }
  std::int32_t end = u.last_index + 1;
  if (end > 0 && u.buffer[end - 1] == LF) --end;
  if (end > 0 && u.buffer[end - 1] == CR) --end;
  if (end > 0 && u.buffer[end - 1] == CTRL_Z) {
    u.set(FlagAtEnd);
    rt.context().end_met = true;
    raise_error(ErrorNumber::EndOfFileEncountered);
  }
}

}  // namespace

std::int32_t fill_block(Runtime& rt, IoUnit& u) {
  if (u.stream && !u.is_terminal()) return fill_from_stream(rt, u);
  return fill_from_file(rt, u);
}

int refill_buffer(Runtime& rt) {
  IoUnit& u = rt.unit();
  if (u.kind == UnitKind::Internal) return ' ';  // beyond the end of an internal record: blanks
  std::int32_t n = fill_block(rt, u);
  if (n == 0) [[unlikely]] {
    if (u.line_end_owed) {
      // The last line had no line end: on a file, the file ended exactly at a block
      // boundary; on a stream, the read that brought nothing came after it. The line end goes
      // where the empty block was placed.
      u.line_end_owed = false;
      u.buffer[u.next_index] = static_cast<char>(LF);
      u.last_index = u.next_index;
      u.added_bytes = 1;
    } else {
      u.set(FlagAtEnd);
      rt.context().end_met = true;
      raise_error(ErrorNumber::EndOfFileEncountered);
    }
  }
  if (u.is_terminal()) [[unlikely]]
    check_console_line(rt, u, n);
  return static_cast<unsigned char>(u.buffer[u.next_index++]);
}

}  // namespace temphist
