#include "units/unit_output.h"

namespace temphist {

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

void start_console_record(Runtime& rt, IoUnit& u, std::size_t count) {
  char control = count > 0 ? u.buffer[0] : ' ';
  if (u.has(FlagWriting) || control == '1' || control == '+') {
    send_line_control(rt, u, control);
  } else if (control == '0') {
    send_line_control(rt, u, ' ');
  }
  u.set(FlagRecordStarted);
}

void write_to_other_handle(Runtime& rt, const IoUnit& unit, const char* data, std::size_t count) {
  // The console unit on the input handle writes to the output handle; whatever was written to
  // the console is out before any other file or device is written.
  int handle = unit.handle;
  if (handle == STDIN_HANDLE && unit.is_terminal())
    handle = STDOUT_HANDLE;
  else if (handle != NULL_DEVICE_HANDLE)
    rt.write_out_console_output();
  if (handle != NULL_DEVICE_HANDLE) raise_if_full(rt.platform().write(handle, data, count));
}

void write_out_gathered(Runtime& rt) {
  raise_if_full(rt.platform().flush_output());
}

}  // namespace temphist
