// A unit's output to its file or device: the buffer written out, with console carriage control.
#pragma once

#include <cstddef>
#include <cstdint>

#include "units/runtime.h"

namespace temphist {

// The first byte of a console record is its carriage control, never shown: sends the control
// it asks for ahead of the record's first bytes, which then start the line.
void start_console_record(Runtime& rt, IoUnit& unit, std::size_t count);
// Only a device too full for a single byte is reported; other shortfalls are lost.
inline void raise_if_full(const TransferResult& written) {
  if (written.count <= 0 && written.error == FileError::DeviceFull)
    raise_error(ErrorNumber::NoSpaceLeftOnDevice);
}

// Writes the bytes of a unit whose handle is not standard output, as write_out does.
void write_to_other_handle(Runtime& rt, const IoUnit& unit, const char* data, std::size_t count);

// Writes `count` bytes from the start of the unit's buffer, with console carriage control.
inline void write_out(Runtime& rt, IoUnit& u, std::size_t count) {
  const char* data = u.buffer;
  std::size_t n = count;
  if (u.kind == UnitKind::Terminal && !u.has(FlagRecordStarted)) {
    start_console_record(rt, u, count);
    if (n > 0) {
      ++data;
      --n;
    }
  }
  if (u.kind == UnitKind::Internal) raise_error(ErrorNumber::InternalFileOverflow);
  u.next_index = 0;
  u.clear(FlagUnwritten);
  if (n > 0) {
    // Most records go to standard output.
    if (u.handle == STDOUT_HANDLE) [[likely]]
      raise_if_full(rt.platform().write(STDOUT_HANDLE, data, n));
    else
      write_to_other_handle(rt, u, data, n);
  }
  u.buffer_position += static_cast<std::int64_t>(count);
}
// Has the platform write out what it gathered for standard output; a device too full for the
// last write gathered raises the full-device error, as a write that met it does.
void write_out_gathered(Runtime& rt);
// Writes the control bytes of a carriage-control character to the console unit's handle.
void send_line_control(Runtime& rt, IoUnit& unit, char control);
// Writes out what a unit in output mode still holds and leaves output mode.
void flush_unit(Runtime& rt, IoUnit& unit);
// Makes the offset the end of the file; returns the cause of a failure.
FileError cut_file(Platform& platform, int handle, std::int64_t offset);

}  // namespace temphist
