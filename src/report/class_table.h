// A class table as temphist leaves it: the classes of the .BND file and the two totals of the
// .INF file beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace temphist::report {

// The width of every class, in degrees, and the number of classes of a table.
inline constexpr double CLASS_WIDTH = 1.0;
inline constexpr std::size_t CLASS_COUNT = 149;

struct ClassRow {
  double lower = 0.0;
  double count = 0.0;  // a whole number, 0 or more
  double upper() const { return lower + CLASS_WIDTH; }
};

struct ClassTable {
  std::vector<ClassRow> rows;
  // From the run description; absent when it is missing or does not hold the figure.
  std::optional<std::int64_t> lines_processed;
  std::optional<std::int64_t> read_errors;
};

// Exit codes of a table that cannot be shown.
inline constexpr int EMPTY_TABLE = 1;
inline constexpr int BAD_TABLE = 2;

struct TableReading {
  std::optional<ClassTable> table;  // set when the table was read whole
  int exit_code = 0;                // otherwise why not
  std::string message;              // names the file and, for a bad line, the line
};

// The run description beside a class table: the extension replaced by INF, in the case of the
// extension's first letter (DATA.BND -> DATA.INF, data.bnd -> data.inf), and cut as short as a
// cut table extension (DATA     .BN -> DATA     .IN); a name without an extension gets ".INF".
std::string info_file_name(const std::string& table_file_name);

// Reads the class table and the run description beside it, through the run-time library's own
// OPEN and READ statements on the platform's files.
TableReading read_class_table(Platform& platform, const std::string& table_file_name);

}  // namespace temphist::report
