// The same READs of the same file at block sizes 512, 1024 and 32256 agree statement by
// statement: status, every item's value and the position the READ leaves. The input is the
// format ("*" for list-directed), a line of item TYPEs and the file's bytes.
#include "harness/harness.h"

namespace {

constexpr std::size_t MAX_DATA = 8192;
constexpr std::uint64_t MAX_WORK = 100000;
constexpr std::int32_t BLOCK_SIZES[] = {512, 1024, 32256};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace temphist::fuzz;
  FuzzInput input(data, size);
  const std::string_view format = input.line();
  const std::string_view items = input.line();
  const std::string_view bytes = input.rest();
  if (bytes.size() > MAX_DATA || format_work(format) > MAX_WORK) return -1;
  const std::string path = scratch_dir() + "/block_sizes.dat";
  write_file(path, bytes);

  std::vector<std::string> runs[std::size(BLOCK_SIZES)];
  for (std::size_t i = 0; i < std::size(BLOCK_SIZES); ++i)
    runs[i] = run_reads({.path = path,
                         .block_size = BLOCK_SIZES[i],
                         .format = format,
                         .item_types = items,
                         .max_statements = 256});
  for (const std::vector<std::string>& run : runs)
    if (comma_rule_after_reread(run)) return 0;
  for (std::size_t i = 1; i < std::size(BLOCK_SIZES); ++i) {
    const std::vector<std::string>& expected = runs[0];
    const std::vector<std::string>& actual = runs[i];
    for (std::size_t n = 0; n < std::max(expected.size(), actual.size()); ++n) {
      const std::string e = n < expected.size() ? expected[n] : "(no statement)";
      const std::string a = n < actual.size() ? actual[n] : "(no statement)";
      if (e != a)
        report_mismatch("statement " + std::to_string(n + 1) + ", block size " +
                            std::to_string(BLOCK_SIZES[i]) + " against 512",
                        e, a);
    }
  }
  return 0;
}
