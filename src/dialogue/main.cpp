// temphist: builds a frequency table of temperature readings from one column of a data file.
#include "dialogue/main_program.h"
#include "platform/posix_platform.h"
#include "units/runtime.h"

int main(int argc, char** argv) {
  temphist::PosixPlatform platform(argc, argv);
  temphist::Runtime runtime(platform);
  temphist::main_program(runtime);
}
