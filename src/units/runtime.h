// The run-time library's one object: it owns the unit table, the statement context and the
// console state, over a platform.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "units/run_time_error.h"
#include "units/statement_context.h"
#include "units/unit_table.h"

namespace temphist {

class Runtime {
 public:
  explicit Runtime(Platform& platform);  // runs init_units
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Platform& platform() { return platform_; }
  UnitTable& units() { return units_; }
  StatementContext& context() { return context_; }
  IoUnit& unit() { return *context_.unit; }

  // The statement frame's handling of a caught failure: resets a terminal unit, then returns
  // the statement's value, or writes the report and ends the program.
  IoStatus fail(const RunTimeError& error);
  [[noreturn]] void report_io_error(const RunTimeError& error);
  // CR LF on standard output when the console output owes a line end.
  void end_console_line();
  // STOP: the termination text, then program end with exit code 0.
  [[noreturn]] void stop_statement();
  [[noreturn]] void stop_statement(std::string_view text);
  // Has the platform write out what it gathered for standard output: before a READ of the
  // console or a device, before a record is written to any other file or device, and at
  // program end. A device too full for the last gathered write is the failure of the
  // console WRITE that gathered it: that statement is over, so the failure is reported as its
  // own, whatever statement is under way and whatever that WRITE asked for.
  void write_out_console_output();
  // Closes every unit, writes out the console output, then ends the process through the
  // platform.
  [[noreturn]] void end_program(int exit_code);

 private:
  Platform& platform_;
  UnitTable units_;
  StatementContext context_;
};

}  // namespace temphist
