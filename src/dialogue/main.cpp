// temphist: builds a frequency table of temperature readings from one column of a data file.
#include <new>

#include "dialogue/main_program.h"
#include "platform/posix_platform.h"
#include "units/runtime.h"

int main(int argc, char** argv) {
  temphist::ignore_write_signals();
  temphist::PosixPlatform platform(argc, argv);
  temphist::Runtime runtime(platform);
  try {
    temphist::main_program(runtime);
  } catch (const temphist::RunTimeError& error) {
    // A failure outside any statement (no storage for a translated format) ends the program
    // with its report.
    runtime.report_io_error(error);
  } catch (const std::bad_alloc&) {
    runtime.report_io_error(temphist::RunTimeError{temphist::ErrorNumber::HeapLimit});
  }
}
