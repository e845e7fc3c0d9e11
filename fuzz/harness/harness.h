// What the fuzz targets share: cutting an input into its parts, the bound on the work a format
// may ask for, scratch files, item lists, and a run of READ statements recorded one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness/library.h"

namespace temphist::fuzz {

// An input taken apart line by line.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  // The next line without its LF, or all that is left when no LF follows.
  std::string_view line();
  // Everything not yet taken.
  std::string_view rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// The most work one step of format control can ask for: each number of the text times the
// repeat counts of the groups around it (‹(99999(99999(1X)))› asks for 99999 * 99999 * 1
// positions). Blanks inside a number are passed over as format translation does, and literal
// text is counted as well; the figure only needs to be an upper bound.
std::uint64_t format_work(std::string_view text);

// The process's own directory for scratch files (in memory where the system offers one), made
// on first use and removed when the process ends.
const std::string& scratch_dir();
void write_file(const std::string& path, std::string_view bytes);
// The bytes of a file; empty when it is absent.
std::string contents_of(const std::string& path);

// The items of a statement, from TYPE tokens as the probe names them (i1 i2 i4 l1 l2 l4 r4 r8
// c8 c16 aN), each optionally with ‹*COUNT› for an array and then ‹^TIMES› for an item handed
// over that many times in a row, as an implied DO over one variable hands it over. Unknown
// tokens are passed over.
class ItemList {
 public:
  ItemList(std::string_view types, std::size_t max_items, std::int32_t max_count,
           std::size_t max_text, std::int32_t max_times = 8);
  bool empty() const { return items_.empty(); }
  std::vector<probe::ProbeItems>& items() { return items_; }
  std::int32_t times(std::size_t item) const { return times_[item]; }
  // The current values of every element, as the probe prints them.
  std::string values() const;
  // Fills the elements with bytes taken in turn from `bytes` (zeros once it is used up).
  void fill(std::string_view bytes);

 private:
  std::vector<probe::ProbeItems> items_;
  std::vector<std::int32_t> times_;
};

// One run of READ statements on a file, each recorded as its status, the items' values and the
// unit's position after it.
struct ReadRun {
  std::string path;
  std::int32_t block_size = DEFAULT_BLOCK_SIZE;
  std::string_view format;  // "*": list-directed
  std::string_view item_types;
  // Bytes at the start of the file read by an (A) READ that is not recorded; positions are
  // given relative to its end.
  std::int64_t prefix_bytes = 0;
  std::size_t max_statements = 64;
  // A list-directed READ hands an item with ‹^TIMES› over in one call; with this set, in that
  // many calls (a formatted READ always does).
  bool hand_over_apart = false;
};
std::vector<std::string> run_reads(const ReadRun& run);

// A comma in a field read after a move to the left is run-time error 6408 only when the move
// had to read the record again from the file, that is when the record's start was no longer
// in the buffer: such a run depends on the buffer by rule, and the differential checks leave
// it out.
bool comma_rule_after_reread(const std::vector<std::string>& log);

// Ends the process as a finding (libFuzzer saves the input) after printing what differed.
[[noreturn]] void report_mismatch(std::string_view what, const std::string& expected,
                                  const std::string& actual);

}  // namespace temphist::fuzz
