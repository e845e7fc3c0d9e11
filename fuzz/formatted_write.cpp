// A formatted WRITE of arbitrary values under an arbitrary format. The input is the format, a
// line of item TYPEs (i4 r4 a10 c8*2 ...) and the bytes that fill the items.
#include "harness/write_run.h"

namespace {

constexpr std::size_t MAX_VALUES = 1024;
// Field widths and positions up to this are written in full; the bound keeps every record
// within a few hundred kilobytes.
constexpr std::uint64_t MAX_WORK = 100000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace temphist::fuzz;
  FuzzInput input(data, size);
  const std::string_view format = input.line();
  const std::string_view items = input.line();
  if (format == "*" || input.rest().size() > MAX_VALUES || format_work(format) > MAX_WORK)
    return -1;
  run_writes(format, items, input.rest());
  return 0;
}
