// A unit's output to its file or device: the buffer written out, with console carriage control.
#pragma once

#include <cstddef>
#include <cstdint>

#include "units/runtime.h"

namespace temphist {

// Writes `count` bytes from the start of the unit's buffer, with console carriage control.
void write_out(Runtime& rt, IoUnit& unit, std::size_t count);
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
