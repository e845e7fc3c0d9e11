// fmtprobe read '*' TYPE [COUNT]: list-directed READ statements over standard input.
#include <string>
#include <string_view>

#include "list/list_read.h"
#include "probe/probe.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist::probe {

namespace {

constexpr std::int16_t PROBE_UNIT = 1;

constexpr std::size_t OUTPUT_CHUNK = 8192;

void write_all(Platform& platform, std::string_view text) {
  while (!text.empty()) {
    TransferResult written = platform.write(STDOUT_HANDLE, text.data(), text.size());
    if (written.count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written.count));
  }
}

}  // namespace

int probe_read_list(Platform& platform, const ProbeType& type, std::int32_t count) {
  Runtime rt(platform);
  connect_standard_handle(rt, PROBE_UNIT, STDIN_HANDLE, "stdin");
  ProbeItems items(type, count);
  const StatementChoices choices{/*status_wanted=*/true, /*end_wanted=*/true};
  std::string output;
  for (;;) {
    std::int64_t before = unit_position(rt, PROBE_UNIT);
    IoStatus status = ListRead(rt, UnitRef::of(PROBE_UNIT), choices).item(items.item()).finish();
    output += std::to_string(status);
    append_values(output, items);
    output += '\n';
    if (output.size() >= OUTPUT_CHUNK) {
      write_all(platform, output);
      output.clear();
    }
    if (status == STATUS_END) break;
    // A failed statement that did not move skips the rest of its record, so the probe never
    // reads the same characters for ever; when that skip meets the end of the file or fails
    // itself, the failed statement's line was the last.
    if (status != STATUS_OK && unit_position(rt, PROBE_UNIT) == before) {
      if (ListRead(rt, UnitRef::of(PROBE_UNIT), choices).finish() != STATUS_OK) break;
    }
  }
  write_all(platform, output);
  close_all_units(rt);
  return 0;
}

}  // namespace temphist::probe
