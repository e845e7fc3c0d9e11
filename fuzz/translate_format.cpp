// Format translation of arbitrary bytes, then format control walked over the translation as a
// READ and as a WRITE would walk it, with a sink that only counts what it is asked to do.
#include <cstring>

#include "harness/harness.h"

namespace {

using namespace temphist;

constexpr std::size_t MAX_TEXT = 4096;
constexpr std::uint64_t MAX_WORK = 100000;
constexpr int MAX_DESCRIPTORS = 256;

class CountingSink final : public FormatRecordSink {
 public:
  void end_record() override { ++records_; }
  void put_literal(const char*, std::size_t count) override { literal_chars_ += count; }

 private:
  std::size_t records_ = 0;
  std::size_t literal_chars_ = 0;
};

void walk(const FormatProgram& program, bool input) {
  CountingSink sink;
  RecordState record;
  FormatCursor cursor(program, sink, record, input, /*terminal_write=*/false,
                      /*blank_zero=*/false);
  try {
    for (int i = 0; i < MAX_DESCRIPTORS; ++i) {
      if (cursor.next_edit_descriptor(true).code == ElementCode::None) break;
    }
    cursor.next_edit_descriptor(false);
  } catch (const RunTimeError&) {
    // A stored format error, or literal text on input: the statement would end here.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MAX_TEXT) return -1;
  const auto* text = reinterpret_cast<const char*>(data);
  FormatProgram program = translate_format(text, static_cast<std::uint16_t>(size));

  // The same text gives the same bytes, and a moved translation keeps them.
  FormatProgram again = translate_format(text, static_cast<std::uint16_t>(size));
  const auto first = program.bytes();
  const auto second = again.bytes();
  if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
    fuzz::report_mismatch("translation repeated", "the same bytes", "other bytes");
  const std::vector<std::uint8_t> copy(first.begin(), first.end());
  FormatProgram moved = std::move(again);
  const auto kept = moved.bytes();
  if (kept.size() != copy.size() || std::memcmp(kept.data(), copy.data(), copy.size()) != 0)
    fuzz::report_mismatch("translation moved", "the same bytes", "other bytes");

  // Repeat counts do all the work they ask for, so only a bounded walk is made.
  if (fuzz::format_work(std::string_view(text, size)) > MAX_WORK) return 0;
  walk(program, /*input=*/true);
  walk(program, /*input=*/false);
  return 0;
}
