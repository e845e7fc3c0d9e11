// A list-directed READ of arbitrary records into a mix of item kinds, statement after statement
// to the end of the file. The input is a line of item TYPEs (i4 r4 a10 c8*2 ...) and the file's
// bytes.
#include "harness/harness.h"

namespace {

constexpr std::size_t MAX_DATA = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace temphist::fuzz;
  FuzzInput input(data, size);
  const std::string_view items = input.line();
  if (input.rest().size() > MAX_DATA) return -1;
  const std::string path = scratch_dir() + "/list_read.dat";
  write_file(path, input.rest());
  run_reads({.path = path, .format = "*", .item_types = items});
  return 0;
}
