/*
 * Turns a fuzz input into a log of strings that a target can compare. FuzzInput cuts the input
 * into lines, format_work gives the figure by which a target refuses costly formats, and
 * write_file puts the record bytes where the READs open them. run_reads then drives one unit of a
 * fresh Runtime through repeated READs into one shared ItemList, adding an entry per statement.
 * Differential targets compare such logs entry by entry and pass a difference to report_mismatch,
 * which aborts the process.
 */
#include "harness/harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace temphist::fuzz {

// With no LF left, the whole rest is taken and removed; adding 1 to npos would wrap to 0 and leave
// the rest in place. The view points into the fuzzer's own buffer, so it must not outlive the call
// that supplied the data.
std::string_view FuzzInput::line() {
  const std::size_t lf = rest_.find('\n');
  std::string_view line = rest_.substr(0, lf);
  rest_.remove_prefix(lf == std::string_view::npos ? rest_.size() : lf + 1);
  return line;
}

std::uint64_t format_work(std::string_view text) {
  constexpr std::uint64_t SATURATED = std::uint64_t{1} << 62;
  // Dividing first keeps the product from wrapping: for 2^40 times 2^30, the limit 2^62 / 2^30 is
  // 2^32, so the result is held at 2^62.
  auto times = [](std::uint64_t a, std::uint64_t b) {
    return (b != 0 && a > SATURATED / b) ? SATURATED : a * b;
  };
  // The stack holds the product of the repeats around the current place. For (2(3X,F5.1)) it grows
  // to 1, 1, 2; the 3 then asks for 2 * 3 = 6 and the 5 for 2 * 5 = 10, which is the result.
  std::vector<std::uint64_t> groups{1};
  std::uint64_t work = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // Blanks inside a number of a format do not end it (‹Z 61 561› is Z61561).
      std::uint64_t number = 0;
      // The scan looks ahead with next, while i moves only past digits. Blanks after the last
      // digit are thus seen through when a parenthesis follows, and otherwise go back to the outer
      // loop as ordinary characters.
      std::size_t next = i;
      for (; next < text.size(); ++next) {
        const char d = text[next];
        if (d >= '0' && d <= '9') {
          number = std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(d - '0'), SATURATED);
          i = next + 1;
        } else if (d != ' ' && d != '\t') {
          break;
        }
      }
      if (next < text.size() && text[next] == '(') {
        // The group's repeat is work of its own, even with nothing inside the group. Subtle: the
        // number may be the operand of the descriptor before it (‹T0(...)›), and then the group
        // is there once, not never.
        groups.push_back(times(groups.back(), std::max<std::uint64_t>(number, 1)));
        work = std::max(work, groups.back());
        i = next + 1;
      } else {
        work = std::max(work, times(groups.back(), number));
      }
      continue;
    }
    if (c == '(') groups.push_back(groups.back());
    // The bottom entry stays even when a closing parenthesis has no partner, so groups.back() is
    // valid for malformed formats too.
    if (c == ')' && groups.size() > 1) groups.pop_back();
    work = std::max(work, groups.back());
    ++i;
  }
  return work;
}

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    const std::filesystem::path base =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
    // mkdtemp writes the chosen name over the X characters, so it needs a string of its own that
    // it may change.
    std::string pattern = (base / "temphist-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& scratch_dir() {
  static const ScratchDir dir;
  return dir.path();
}

void write_file(const std::string& path, std::string_view bytes) {
  // Truncation matters because targets reuse one file name: a shorter input must not keep the tail
  // of a longer one. The stream closes on return, before a READ opens the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
}

std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The number after `mark` in the token, from 1 to `limit`, and the token before the mark; 1 when
// the token has no such mark.
std::int32_t take_number_after(std::string_view& token, char mark, std::int32_t limit) {
  const std::size_t at = token.find(mark);
  if (at == std::string_view::npos) return 1;
  std::int32_t number = 0;
  for (char c : token.substr(at + 1))
    if (c >= '0' && c <= '9') number = std::min(number * 10 + (c - '0'), limit);
  token = token.substr(0, at);
  return std::max(number, 1);
}

}  // namespace

ItemList::ItemList(std::string_view types, std::size_t max_items, std::int32_t max_count,
                   std::size_t max_text, std::int32_t max_times) {
  while (!types.empty() && items_.size() < max_items) {
    const std::size_t blank = types.find_first_of(" ,\t\r");
    std::string_view token = types.substr(0, blank);
    types.remove_prefix(blank == std::string_view::npos ? types.size() : blank + 1);
    // The ^ part must be cut off before the * part. From c8*2^3 this takes 3 and leaves c8*2, then
    // takes 2 and leaves c8; the other way round, the digits after * would read as 23.
    const std::int32_t times = take_number_after(token, '^', max_times);
    const std::int32_t count = take_number_after(token, '*', max_count);
    std::optional<probe::ProbeType> type = probe::parse_type(token);
    // A rejected token adds to neither vector, so items_ and times_ keep matching indexes and
    // max_items counts accepted items only.
    if (!type || type->length > max_text) continue;
    items_.emplace_back(*type, count);
    times_.push_back(times);
  }
}

std::string ItemList::values() const {
  std::string line;
  for (const probe::ProbeItems& items : items_) {
    probe::append_values(line, items);
    line += ';';
  }
  return line;
}

void ItemList::fill(std::string_view bytes) {
  for (probe::ProbeItems& items : items_) {
    // The view advances across items, so each item starts where the one before stopped.
    for (unsigned char& b : items.bytes) {
      b = bytes.empty() ? 0 : static_cast<unsigned char>(bytes.front());
      if (!bytes.empty()) bytes.remove_prefix(1);
    }
  }
}

namespace {

constexpr std::int16_t READ_UNIT = 10;
constexpr StatementChoices STATUS_AND_END{.status_wanted = true, .end_wanted = true};

IoStatus read_statement(Runtime& rt, std::string_view format, ItemList& items, bool apart) {
  if (format == "*") {
    ListRead read(rt, UnitRef::of(READ_UNIT), STATUS_AND_END);
    for (std::size_t i = 0; i < items.items().size(); ++i) {
      const Item item = items.items()[i].item();
      if (!apart) {
        read.item(item, items.times(i));
        continue;
      }
      for (std::int32_t n = 0; n < items.times(i); ++n) read.item(item);
    }
    return read.finish();
  }
  // Translated anew for each statement, which owns the translation, as the data pass does.
  FormattedRead read(rt, UnitRef::of(READ_UNIT), translate_format(format), STATUS_AND_END);
  for (std::size_t i = 0; i < items.items().size(); ++i)
    for (std::int32_t n = 0; n < items.times(i); ++n) read.item(items.items()[i].item());
  return read.finish();
}

}  // namespace

std::vector<std::string> run_reads(const ReadRun& run) {
  std::vector<std::string> log;
  // One list serves every statement of the run and is not reset between them, so an element that a
  // READ leaves untouched is logged with its earlier value.
  ItemList items(run.item_types, 8, 4, 64);
  TestPlatform platform;
  {
    // The enclosing block destroys the Runtime before the open files are counted below. A
    // ProgramExit jumps past close_all_units, so on that path only this destruction comes before
    // the count.
    Runtime rt(platform);
    try {
      IoStatus opened =
          open_statement(rt, READ_UNIT, {.status_wanted = true, .end_wanted = false}, run.path,
                         {OpenSpecifier::status("OLD"),
                          OpenSpecifier::code(Specifier::BlockSize, run.block_size)});
      if (opened != STATUS_OK) log.push_back("open " + std::to_string(opened));
      if (opened == STATUS_OK && run.prefix_bytes > 0) {
        FormattedRead skip(rt, UnitRef::of(READ_UNIT), line_format(), STATUS_AND_END);
        log.push_back("prefix " + std::to_string(skip.finish()));
      }
      for (std::size_t n = 0; opened == STATUS_OK && n < run.max_statements; ++n) {
        const std::int64_t before = unit_position(rt, READ_UNIT);
        const IoStatus status = read_statement(rt, run.format, items, run.hand_over_apart);
        const std::int64_t after = unit_position(rt, READ_UNIT);
        // Subtracting the prefix makes runs with and without filler comparable: position 540 after
        // a 512-byte prefix is logged as @28.
        log.push_back(std::to_string(status) + items.values() + " @" +
                      std::to_string(after - run.prefix_bytes));
        if (status == STATUS_END) break;
        // A failed READ that did not move would fail the same way again: the rest of its
        // record is passed over, as the program and the probe do.
        if (status != STATUS_OK && after == before) {
          FormattedRead skip(rt, UnitRef::of(READ_UNIT), line_format(), STATUS_AND_END);
          // If even the skip fails, no progress is possible and the run ends; the skip itself
          // leaves no entry in the log.
          if (skip.finish() != STATUS_OK) break;
        }
      }
      close_all_units(rt);
    } catch (const ProgramExit& exit) {
      // The exit becomes the last entry, after the statements already logged, so runs that end
      // this way can still be compared.
      log.push_back("exit " + std::to_string(exit.code));
    }
  }
  if (platform.open_file_count() != 0) {
    std::fprintf(stderr, "a file is still open after every unit was closed\n");
    std::abort();
  }
  return log;
}

bool comma_rule_after_reread(const std::vector<std::string>& log) {
  return std::any_of(log.begin(), log.end(),
                     [](const std::string& entry) { return entry.starts_with("6408"); });
}

void report_mismatch(std::string_view what, const std::string& expected,
                     const std::string& actual) {
  // A string_view need not end in a null character, so its length is passed as the precision.
  std::fprintf(stderr, "MISMATCH (%.*s)\n  expected: %s\n  actual:   %s\n",
               static_cast<int>(what.size()), what.data(), expected.c_str(), actual.c_str());
  std::abort();
}

}  // namespace temphist::fuzz
