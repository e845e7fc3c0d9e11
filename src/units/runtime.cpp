#include "units/runtime.h"

#include <cstdlib>
#include <string>

#include "units/unit_operations.h"
#include "units/unit_output.h"

namespace temphist {

namespace {

void write_text(Platform& platform, int handle, std::string_view text) {
  platform.write(handle, text.data(), text.size());
}

}  // namespace

Runtime::Runtime(Platform& platform) : platform_(platform) {
  init_units(*this);
}

IoStatus Runtime::fail(const RunTimeError& error) {
  StatementContext& c = context_;
  // A failed READ, or an end of file typed at the console, must not stick to later console
  // statements: the console unit forgets the line it held.
  if (c.unit != nullptr && c.unit->is_terminal()) {
    c.unit->forget_buffer();
    c.unit->clear(FlagUnwritten);
    c.unit->clear(FlagAtEnd);
  }
  IoStatus value = STATUS_OK;
  if (c.status_wanted) {
    value = c.end_met ? STATUS_END : static_cast<IoStatus>(error.number);
  } else if (c.end_wanted && c.end_met) {
    value = STATUS_END;
  } else {
    c.report_in_progress = true;
    report_io_error(error);
  }
  c.end_met = false;
  return value;
}

void Runtime::report_io_error(const RunTimeError& error) {
  context_.report_in_progress = true;
  std::string report = "\r\nrun-time error F";
  report += std::to_string(error.number);
  report += statement_report_text(context_.kind);
  std::string_view message = message_text(error.number, error.output_text);
  // The errors of data transfer and files name the unit; those of the program itself do not.
  if (error.number >= number_of(ErrorNumber::IntegerOverflowOnInput)) {
    if (context_.names_file) {
      report += context_.report_file;
    } else if (context_.unit != nullptr) {
      report += context_.unit->name;
    }
    report += message.empty() ? ")\r\n" : ")\r\n- ";
  }
  report += message;
  report += "\r\n";
  write_text(platform_, STDERR_HANDLE, report);
  end_program(1);
}

void Runtime::end_console_line() {
  if (units_.console_writer().has(FlagWriting)) write_text(platform_, STDOUT_HANDLE, "\r\n");
}

void Runtime::stop_statement() {
  stop_statement("Stop - Program terminated.");
}

void Runtime::stop_statement(std::string_view text) {
  end_console_line();
  std::string line(text);
  line += "\r\n";
  write_text(platform_, STDOUT_HANDLE, line);
  end_program(0);
}

void Runtime::write_out_console_output() {
  try {
    write_out_gathered(*this);
  } catch (const RunTimeError& error) {
    // During a report the program is ending already, whatever the console output meets.
    if (context_.report_in_progress) return;
    StatementContext& c = context_;
    c.kind = StatementKind::Write;
    c.status_wanted = false;
    c.end_wanted = false;
    c.end_met = false;
    c.names_file = false;
    c.report_file.clear();
    c.unit = &units_.console_writer();
    fail(error);
  }
}

void Runtime::end_program(int exit_code) {
  close_all_units(*this);
  write_out_console_output();
  platform_.exit(exit_code);
  std::abort();  // a platform's exit never comes back
}

}  // namespace temphist
