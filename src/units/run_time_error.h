// Numbered run-time errors, the status value of a statement and the statement kinds.
#pragma once

#include <cstdint>
#include <string_view>

#include "units/error_number.h"

namespace temphist {

// The value of an I/O statement: 0 success, -1 end of file, else the run-time error number.
using IoStatus = std::int16_t;
inline constexpr IoStatus STATUS_OK = 0;
inline constexpr IoStatus STATUS_END = -1;

enum class StatementKind : std::uint8_t {
  None = 0,
  Backspace = 1,
  Close = 2,
  Endfile = 3,
  Inquire = 4,
  Locking = 5,
  Open = 6,
  Read = 7,
  Write = 9,
  Rewind = 8,
  Debug = 10,
  Eof = 11,
};

// A failure raised where it occurs and caught by the statement that is running. Only the
// statement frame turns it into a status value or a report.
struct RunTimeError {
  explicit RunTimeError(ErrorNumber error, bool second_text = false)
      : number(number_of(error)), output_text(second_text) {}
  int number;
  // RealDescriptorExpected has two texts; formatted output uses the second one.
  bool output_text = false;
};

// The one way a fault site raises a run-time error: the statement that is running catches it.
// Out of line, so that the usual path of a fault site carries none of the throwing.
[[noreturn, gnu::cold]] void raise_error(ErrorNumber error, bool output_text = false);

// The message of a run-time error number ("" when the number has none).
std::string_view message_text(int number, bool output_text = false);

// The text the report prints for a statement kind, for example ": OPEN(".
std::string_view statement_report_text(StatementKind kind);

}  // namespace temphist
