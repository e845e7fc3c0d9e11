/*
 * Sends one filled set of items through the same format to a new file and then to the console,
 * sharing one runtime and one platform. A ProgramExit skips the statements that remain, but the
 * check for open files still runs and aborts on a leftover.
 */
#include "harness/write_run.h"

#include <cstdio>
#include <filesystem>

namespace temphist::fuzz {

namespace {

constexpr std::int16_t WRITE_UNIT = 20;
constexpr StatementChoices STATUS_WANTED{.status_wanted = true, .end_wanted = false};

IoStatus write_statement(Runtime& rt, UnitRef unit, std::string_view format, ItemList& items) {
  if (format == "*") {
    ListWrite write(rt, unit, STATUS_WANTED);
    for (probe::ProbeItems& item : items.items()) write.item(item.item());
    return write.finish();
  }
  FormattedWrite write(rt, unit, translate_format(format), STATUS_WANTED);
  for (probe::ProbeItems& item : items.items()) write.item(item.item());
  return write.finish();
}

}  // namespace

void run_writes(std::string_view format, std::string_view item_types, std::string_view values) {
  ItemList items(item_types, 8, 4, 64);
  items.fill(values);
  const std::string path = scratch_dir() + "/write.out";
  std::error_code ignored;
  // The open below asks for status NEW, so the file of an earlier run must go first; having none
  // to remove is fine.
  std::filesystem::remove(path, ignored);
  TestPlatform platform;
  {
    // This scope destroys the runtime before the open files are counted, while the platform it
    // uses lives on.
    Runtime rt(platform);
    try {
      const IoStatus opened =
          open_statement(rt, WRITE_UNIT, STATUS_WANTED, path, {OpenSpecifier::status("NEW")});
      if (opened == STATUS_OK) {
        // The returned status is dropped, so the second statement follows even a failed first one.
        write_statement(rt, UnitRef::of(WRITE_UNIT), format, items);
        write_statement(rt, UnitRef::of(WRITE_UNIT), format, items);
      }
      write_statement(rt, UnitRef::console(), format, items);
      write_statement(rt, UnitRef::console(), format, items);
      close_all_units(rt);
    } catch (const ProgramExit&) {
      // A failure the statement could not return ended the program, its units closed.
    }
  }
  if (platform.open_file_count() != 0) {
    std::fprintf(stderr, "a file is still open after every unit was closed\n");
    std::abort();
  }
}

}  // namespace temphist::fuzz
