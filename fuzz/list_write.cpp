// A list-directed WRITE of arbitrary values of a mix of item kinds. The input is a line of item
// TYPEs (i4 r4 a10 c8*2 ...) and the bytes that fill the items.
#include "harness/write_run.h"

namespace {

constexpr std::size_t MAX_VALUES = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace temphist::fuzz;
  FuzzInput input(data, size);
  const std::string_view items = input.line();
  if (input.rest().size() > MAX_VALUES) return -1;
  run_writes("*", items, input.rest());
  return 0;
}
