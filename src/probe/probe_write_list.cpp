// fmtprobe write '*' TYPE VALUE...: one list-directed WRITE to standard output.
#include <string>

#include "list/list_write.h"
#include "probe/probe.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist::probe {

namespace {

constexpr std::int16_t PROBE_UNIT = 1;

void write_stderr(Platform& platform, const std::string& text) {
  platform.write(STDERR_HANDLE, text.data(), text.size());
}

}  // namespace

int probe_write_list(Platform& platform, const ProbeType& type,
                     const std::vector<std::string>& values) {
  ProbeItems items(type, static_cast<std::int32_t>(values.size()));
  // Every VALUE is stored before the runtime exists and the unit is connected, so a bad one ends
  // the verb with nothing written to standard output.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!parse_value(values[i], items, static_cast<std::int32_t>(i))) {
      write_stderr(platform, "fmtprobe write: VALUE " + values[i] + " does not fit TYPE\n");
      return USAGE_ERROR;
    }
  }
  Runtime rt(platform);
  connect_standard_handle(rt, PROBE_UNIT, STDOUT_HANDLE, "stdout");
  // The statement is a temporary that is gone at the end of this expression, before the unit it
  // writes to is closed. Without values the item is still passed, with a count of 0.
  IoStatus status =
      ListWrite(rt, UnitRef::of(PROBE_UNIT), StatementChoices{/*status_wanted=*/true, false})
          .item(items.item())
          .finish();
  // The records reach standard output when the unit is closed.
  close_all_units(rt);
  // A failed WRITE is a result to report, not a failure of the probe: its status goes to standard
  // error and the exit code stays 0.
  if (status != STATUS_OK) write_stderr(platform, "status " + std::to_string(status) + "\n");
  return 0;
}

}  // namespace temphist::probe
