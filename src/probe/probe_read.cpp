// fmtprobe read FORMAT TYPE [COUNT]: formatted READ statements on standard input, one after
// another, each line of output giving a statement's status and its items' values.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "format/format_program.h"
#include "format/formatted_read.h"
#include "probe/probe.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist::probe {

namespace {

constexpr std::int16_t INPUT_UNIT = 1;
constexpr std::size_t OUTPUT_CHUNK = 8192;

void write_all(Platform& platform, int handle, std::string_view text) {
  while (!text.empty()) {
    const TransferResult written = platform.write(handle, text.data(), text.size());
    if (written.count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written.count));
  }
}

int usage(Platform& platform, std::string_view problem) {
  std::string text = "fmtprobe read: ";
  text += problem;
  text += "\nusage: fmtprobe read FORMAT TYPE [COUNT]\n";
  write_all(platform, STDERR_HANDLE, text);
  return USAGE_ERROR;
}

// A fresh copy of the translated program for each statement, which owns and releases it.
FormatProgram copy_of(const FormatProgram& program) {
  const auto bytes = program.bytes();
  return FormatProgram(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

int probe_read(Platform& platform, const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) return usage(platform, "expected FORMAT TYPE [COUNT]");
  const std::string& format_text = args[0];
  const std::optional<ProbeType> type = parse_type(args[1]);
  if (!type) return usage(platform, "unknown TYPE " + args[1]);
  std::int32_t count = 1;
  if (args.size() == 3) {
    const std::string& text = args[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1)
      return usage(platform, "COUNT must be a positive integer");
  }
  // The items are held in memory whole, and each statement prints them all.
  if (static_cast<std::uint64_t>(count) * type->length > ITEM_BYTES_LIMIT)
    return usage(platform, "COUNT too large: the items may take at most " +
                               std::to_string(ITEM_BYTES_LIMIT) + " bytes");
  if (format_text == "*") return probe_read_list(platform, *type, count);

  Runtime rt(platform);
  connect_standard_handle(rt, INPUT_UNIT, STDIN_HANDLE, "stdin");
  const FormatProgram program = translate_format(format_text);
  ProbeItems items(*type, count);
  const StatementChoices choices{.status_wanted = true, .end_wanted = true};

  std::string output;
  for (;;) {
    const std::int64_t before = unit_position(rt, INPUT_UNIT);
    FormattedRead read(rt, UnitRef::of(INPUT_UNIT), copy_of(program), choices);
    const IoStatus status = read.item(items.item()).finish();

    output += std::to_string(status);
    append_values(output, items);
    output += '\n';
    if (output.size() >= OUTPUT_CHUNK) {
      write_all(platform, STDOUT_HANDLE, output);
      output.clear();
    }
    if (status == STATUS_END) break;

    // A failed statement that did not move would fail the same way forever: the rest of its
    // record is skipped. When that meets the end of the file, the probe ends here.
    if (status != STATUS_OK && unit_position(rt, INPUT_UNIT) == before) {
      FormattedRead skip(rt, UnitRef::of(INPUT_UNIT), line_format(), choices);
      if (skip.finish() != STATUS_OK) break;
    }
  }
  write_all(platform, STDOUT_HANDLE, output);
  close_all_units(rt);
  return 0;
}

}  // namespace temphist::probe
