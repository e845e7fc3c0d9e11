// fmtprobe write FORMAT TYPE VALUE...: one formatted WRITE of the values to standard output,
// written as a sequential formatted file (records end in CR LF, no carriage control).
#include <string>
#include <string_view>
#include <vector>

#include "format/format_program.h"
#include "format/formatted_write.h"
#include "probe/probe.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist::probe {

namespace {

constexpr std::int16_t OUTPUT_UNIT = 1;

void write_stderr(Platform& platform, std::string_view text) {
  while (!text.empty()) {
    const TransferResult written = platform.write(STDERR_HANDLE, text.data(), text.size());
    if (written.count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written.count));
  }
}

int usage(Platform& platform, std::string_view problem) {
  std::string text = "fmtprobe write: ";
  text += problem;
  text += "\nusage: fmtprobe write FORMAT TYPE VALUE...\n";
  write_stderr(platform, text);
  return USAGE_ERROR;
}

}  // namespace

int probe_write(Platform& platform, const std::vector<std::string>& args) {
  if (args.size() < 2) return usage(platform, "expected FORMAT TYPE VALUE...");
  const std::string& format_text = args[0];
  const std::optional<ProbeType> type = parse_type(args[1]);
  if (!type) return usage(platform, "unknown TYPE " + args[1]);
  const std::vector<std::string> values(args.begin() + 2, args.end());
  if (format_text == "*") return probe_write_list(platform, *type, values);

  ProbeItems items(*type, static_cast<std::int32_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!parse_value(values[i], items, static_cast<std::int32_t>(i)))
      return usage(platform, "VALUE does not fit its TYPE: " + values[i]);
  }

  Runtime rt(platform);
  connect_standard_handle(rt, OUTPUT_UNIT, STDOUT_HANDLE, "stdout");
  // Standard output is taken as a file already being written, like a file just created: the
  // first WRITE must not cut it, which would destroy what others wrote there before.
  find_unit(rt, OUTPUT_UNIT, StatementKind::Write)->set(FlagWriting);
  FormattedWrite write(rt, UnitRef::of(OUTPUT_UNIT), translate_format(format_text),
                       StatementChoices{true, false});
  if (!values.empty()) write.item(items.item());
  const IoStatus status = write.finish();
  // The records written so far reach standard output when the unit is closed.
  close_all_units(rt);
  if (status != STATUS_OK) write_stderr(platform, "status " + std::to_string(status) + "\n");
  return 0;
}

}  // namespace temphist::probe
