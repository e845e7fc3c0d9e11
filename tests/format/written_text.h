// The bytes one formatted WRITE puts on standard output, for the output editors' tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "format/format_program.h"
#include "format/formatted_write.h"
#include "records/item.h"
#include "support/test_platform.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist::testing {

inline constexpr std::int16_t OUT = 1;
inline const std::string CRLF = "\r\n";

// The bytes one formatted WRITE (status wanted) puts on standard output, written as a
// sequential file; a failure appends "<status N>" after what reached the file.
inline std::string written(std::string_view format, std::initializer_list<Item> items = {}) {
  TestPlatform platform;
  Runtime rt(platform);
  connect_standard_handle(rt, OUT, STDOUT_HANDLE, "stdout");
  FormattedWrite write(rt, UnitRef::of(OUT), translate_format(format), {.status_wanted = true});
  for (const Item& item : items) write.item(item);
  const IoStatus status = write.finish();
  close_all_units(rt);
  std::string text = platform.stdout_text();
  if (status != STATUS_OK) text += "<status " + std::to_string(status) + ">";
  return text;
}

}  // namespace temphist::testing
