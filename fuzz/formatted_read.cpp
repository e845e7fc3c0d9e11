// A formatted READ of arbitrary records under an arbitrary format into several items of every
// kind, statement after statement to the end of the file. The input is the format, a line of
// item TYPEs (i4 r4 a10 c8*2 ...) and the file's bytes.
#include "harness/harness.h"

namespace {

constexpr std::size_t MAX_DATA = 4096;
constexpr std::uint64_t MAX_WORK = 100000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace temphist::fuzz;
  FuzzInput input(data, size);
  const std::string_view format = input.line();
  const std::string_view items = input.line();
  if (format == "*" || input.rest().size() > MAX_DATA || format_work(format) > MAX_WORK) return -1;
  const std::string path = scratch_dir() + "/formatted_read.dat";
  write_file(path, input.rest());
  run_reads({.path = path, .format = format, .item_types = items});
  return 0;
}
