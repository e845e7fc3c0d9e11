// Every fast path agrees with the general code it stands in front of. The first line of the
// input names the check:
//   real   - the conversion steps of real_from_text on a field text (the rest of the input)
//            with d and k from the second line: the scan of a mantissa of up to 18 digits
//            against the rule for longer ones, and the exact kernel against the fallback;
//   class  - the class search over the kept edges against the search by addition, for the
//            value whose bits are the next four bytes (and, given five more, another layout);
//   split  - the in-buffer scans of the field readers, the list-directed value scanner, the
//            skip and the record end, against the character-by-character paths they fall back
//            to at the end of the buffer: the same READs (format on the second line, "*" for
//            list-directed; item TYPEs on the third) of the same records, once with every
//            record whole in the buffer and once with the end of the buffer at each place in
//            the first records; and an item handed over ‹^TIMES› in one call against as many
//            calls.
#include <charconv>
#include <cstring>

#include "harness/harness.h"

namespace {

using namespace temphist;
using namespace temphist::fuzz;

constexpr std::size_t MAX_FIELD = 2 * REAL_TEXT_LIMIT;
constexpr std::size_t MAX_SPLIT_DATA = 511;
constexpr std::int32_t SPLIT_BLOCK = 512;
constexpr std::int32_t WHOLE_BLOCK = 32256;
// Every place of the buffer's end in the first bytes of the records, then every thirteenth.
constexpr std::size_t EVERY_SPLIT_UP_TO = 64;
constexpr std::size_t LATER_SPLIT_STEP = 13;
constexpr std::uint64_t MAX_WORK = 20000;
constexpr std::int32_t MAX_CLASSES = 1000;

std::int32_t number_in(std::string_view text, std::int32_t low, std::int32_t high) {
  std::int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return std::clamp(value, low, high);
}

std::string text_of(const RealResult& r) {
  std::uint64_t bits;
  std::memcpy(&bits, &r.value, sizeof bits);
  return std::to_string(bits) + " status " + std::to_string(static_cast<int>(r.status));
}

void check_real(FuzzInput& input) {
  const std::string_view dk = input.line();
  const std::size_t blank = dk.find(' ');
  const std::int32_t d = number_in(dk.substr(0, blank), 0, 255);
  const std::int32_t k =
      blank == std::string_view::npos ? 0 : number_in(dk.substr(blank + 1), -128, 127);
  const std::string_view field = input.rest().substr(0, MAX_FIELD);
  const char* const text = field.data();
  DecimalNumber n;
  const char* const end = scan_mantissa(text, text + field.size(), d, n);
  const char* const first = text != end && (*text == '+' || *text == '-') ? text + 1 : text;
  const DecimalNumber by_rule = real_detail::scan_long_mantissa(first, end, d, n.negative);
  if (n.mantissa != by_rule.mantissa || n.shift != by_rule.shift)
    report_mismatch("mantissa scan of '" + std::string(field) + "'",
                    std::to_string(by_rule.mantissa) + "e" + std::to_string(by_rule.shift),
                    std::to_string(n.mantissa) + "e" + std::to_string(n.shift));
  n.shift -= k;
  RealResult exact{0.0, RealStatus::Valid};
  if (!exact_decimal(n, exact.value)) return;
  const RealResult general = real_from_decimal_in_full(n);
  if (std::memcmp(&exact.value, &general.value, sizeof(double)) != 0 ||
      exact.status != general.status)
    report_mismatch("exact kernel on '" + std::string(field) + "' d " + std::to_string(d) + " k " +
                        std::to_string(k),
                    text_of(general), text_of(exact));
}

template <typename T>
T take(std::string_view& bytes) {
  unsigned char raw[sizeof(T)] = {};
  const std::size_t n = std::min(bytes.size(), sizeof raw);
  std::memcpy(raw, bytes.data(), n);
  bytes.remove_prefix(n);
  T value;
  std::memcpy(&value, raw, sizeof value);
  return value;
}

void check_class(FuzzInput& input) {
  std::string_view bytes = input.rest();
  const auto value = take<float>(bytes);
  // The program's layout, or one made of small numbers.
  HistogramRange range;
  if (bytes.size() >= 5) {
    range.lower_edge = static_cast<float>(take<std::int16_t>(bytes)) / 10.0f;
    range.class_width = static_cast<float>(take<std::uint8_t>(bytes) + 1) / 16.0f;
    range.upper_bound = take<std::int16_t>(bytes);
  }
  const double classes =
      (static_cast<double>(range.upper_bound) - static_cast<double>(range.lower_edge)) /
      static_cast<double>(range.class_width);
  if (classes > MAX_CLASSES) return;

  // The first search sets the class count and keeps the edges; the second one uses them.
  ClassSearch kept;
  std::int32_t first_index = 0;
  find_class(kept, range.lower_edge, first_index, range);
  std::int32_t fast_index = -1;
  const bool fast = find_class(kept, value, fast_index, range);
  ClassSearch by_addition;
  std::int32_t slow_index = -1;
  const bool slow = find_class_by_addition(by_addition, value, slow_index, range);
  if (fast != slow || (fast && fast_index != slow_index)) {
    char text[160];
    std::snprintf(text, sizeof text, "value %a, layout %a %d %a", static_cast<double>(value),
                  static_cast<double>(range.lower_edge), range.upper_bound,
                  static_cast<double>(range.class_width));
    report_mismatch(text, std::to_string(slow) + " class " + std::to_string(slow_index),
                    std::to_string(fast) + " class " + std::to_string(fast_index));
  }
}

void check_split(FuzzInput& input) {
  const std::string_view format = input.line();
  const std::string_view items = input.line();
  const std::string_view records = input.rest();
  if (records.size() > MAX_SPLIT_DATA || format_work(format) > MAX_WORK) return;
  const std::string path = scratch_dir() + "/fast_paths.dat";
  write_file(path, records);
  const std::vector<std::string> whole =
      run_reads({.path = path, .block_size = WHOLE_BLOCK, .format = format, .item_types = items});

  if (comma_rule_after_reread(whole)) return;
  // An item handed over many times in one call, against one call each time.
  if (items.find('^') != std::string_view::npos) {
    const std::vector<std::string> apart = run_reads({.path = path,
                                                      .block_size = WHOLE_BLOCK,
                                                      .format = format,
                                                      .item_types = items,
                                                      .hand_over_apart = true});
    for (std::size_t n = 0; n < std::max(whole.size(), apart.size()); ++n) {
      const std::string e = n < apart.size() ? apart[n] : "(no statement)";
      const std::string a = n < whole.size() ? whole[n] : "(no statement)";
      if (e != a)
        report_mismatch(
            "statement " + std::to_string(n + 1) + " with the items handed over in one call", e, a);
    }
  }
  for (std::size_t split = 0; split <= records.size();
       split += split < EVERY_SPLIT_UP_TO ? 1 : LATER_SPLIT_STEP) {
    // A first line of filler puts the records `split` bytes before the end of the first block.
    const std::size_t filler = static_cast<std::size_t>(SPLIT_BLOCK) - split;
    write_file(path, std::string(filler - 1, 'x') + "\n" + std::string(records));
    std::vector<std::string> cut = run_reads({.path = path,
                                              .block_size = SPLIT_BLOCK,
                                              .format = format,
                                              .item_types = items,
                                              .prefix_bytes = static_cast<std::int64_t>(filler)});
    if (!cut.empty() && cut.front().starts_with("prefix")) cut.erase(cut.begin());
    if (comma_rule_after_reread(cut)) continue;
    for (std::size_t n = 0; n < std::max(whole.size(), cut.size()); ++n) {
      const std::string e = n < whole.size() ? whole[n] : "(no statement)";
      const std::string a = n < cut.size() ? cut[n] : "(no statement)";
      if (e != a)
        report_mismatch("statement " + std::to_string(n + 1) + " with the buffer ending " +
                            std::to_string(split) + " bytes into the records",
                        e, a);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string_view check = input.line();
  if (check == "real") {
    check_real(input);
  } else if (check == "class") {
    check_class(input);
  } else if (check == "split") {
    check_split(input);
  } else {
    return -1;
  }
  return 0;
}
