#include "units/unit_output.h"

namespace temphist {

namespace {

// Only a device too full for a single byte is reported; other shortfalls are lost.
void raise_if_full(const TransferResult& written) {
  if (written.count <= 0 && written.error == FileError::DeviceFull)
    raise_error(ErrorNumber::NoSpaceLeftOnDevice);
}

}  // namespace

void send_line_control(Runtime& rt, IoUnit& unit, char control) {
  static constexpr char NEW_LINE[] = {13, 10};
  static constexpr char EMPTY_LINE[] = {13, 10, 13, 10};
  static constexpr char NEW_PAGE[] = {13, 10, 12, 8, 32, 13};
  static constexpr char OVERWRITE[] = {13};
  int handle = unit.handle == STDIN_HANDLE ? STDOUT_HANDLE : unit.handle;
  if (handle < 0) return;  // the null device
  Platform& p = rt.platform();
  switch (control) {
    case '0':
      p.write(handle, EMPTY_LINE, sizeof EMPTY_LINE);
      break;
    case '1':
      p.write(handle, NEW_PAGE, sizeof NEW_PAGE);
      break;
    case '+':
      p.write(handle, OVERWRITE, sizeof OVERWRITE);
      break;
    default:
      p.write(handle, NEW_LINE, sizeof NEW_LINE);
      break;
  }
}

void write_out(Runtime& rt, IoUnit& u, std::size_t count) {
  const char* data = u.buffer;
  std::size_t n = count;
  if (u.kind == UnitKind::Terminal && !u.has(FlagRecordStarted)) {
    // The first byte of a console record is its carriage control, never shown.
    char control = count > 0 ? u.buffer[0] : ' ';
    if (u.has(FlagWriting) || control == '1' || control == '+') {
      send_line_control(rt, u, control);
    } else if (control == '0') {
      send_line_control(rt, u, ' ');
    }
    if (n > 0) {
      ++data;
      --n;
    }
    u.set(FlagRecordStarted);
  }
  if (u.kind == UnitKind::Internal) {
    raise_error(ErrorNumber::InternalFileOverflow);
    return;
  }
  u.next_index = 0;
  u.clear(FlagUnwritten);
  if (n > 0 && u.handle != NULL_DEVICE_HANDLE) {
    int handle = u.handle == STDIN_HANDLE && u.is_terminal() ? STDOUT_HANDLE : u.handle;
    // Whatever was written to the console is out before any other file or device is written.
    if (handle != STDOUT_HANDLE) rt.write_out_console_output();
    TransferResult written = rt.platform().write(handle, data, n);
    raise_if_full(written);
  }
  u.buffer_position += static_cast<std::int64_t>(count);
}

void write_out_gathered(Runtime& rt) {
  raise_if_full(rt.platform().flush_output());
}

}  // namespace temphist
