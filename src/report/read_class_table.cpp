// The class table read back through the run-time library: the .BND list-directed, two reals a
// line, and the .INF one (A) record at a time.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "format/format_program.h"
#include "format/formatted_read.h"
#include "list/list_read.h"
#include "platform/forwarding_platform.h"
#include "report/class_table.h"
#include "report/number_text.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist::report {

namespace {

constexpr std::int16_t TABLE_UNIT = 11;
constexpr std::int16_t INFO_UNIT = 12;
// The names the statements open. The files themselves may have any path: a name of the OPEN
// statement is cut at 79 characters and a device name (NUL, CON, ...) would open the device.
constexpr std::string_view TABLE_NAME = "TABLE.BND";
constexpr std::string_view INFO_NAME = "TABLE.INF";
constexpr std::size_t INFO_LINE_LENGTH = 80;

// The platform the statements see: the two fixed names stand for the files asked for, the
// command line is empty (so a blank name is never taken from it), and the offsets of the line
// ends of the table file are noted as its bytes go by.
class TableFiles final : public ForwardingPlatform {
 public:
  TableFiles(Platform& inner, std::string table_path, std::string info_path)
      : ForwardingPlatform(inner),
        table_path_(std::move(table_path)),
        info_path_(std::move(info_path)) {}

  // The offset just after the line end of line `line` (from 1), or after the last byte read
  // when the file has no such line end.
  std::int64_t line_end(std::size_t line) const {
    return line <= line_ends_.size() ? line_ends_[line - 1] : furthest_;
  }

  OpenResult open_existing(const std::string& name, Access access) override {
    OpenResult opened = inner().open_existing(path_of(name), access);
    if (name == TABLE_NAME && opened.error == FileError::None) table_handle_ = opened.handle;
    return opened;
  }
  OpenResult create_new(const std::string& name, Access access) override {
    return inner().create_new(path_of(name), access);
  }
  bool exists(const std::string& name) override { return inner().exists(path_of(name)); }
  TransferResult read(int handle, void* buffer, std::size_t count) override {
    TransferResult got = inner().read(handle, buffer, count);
    if (handle == table_handle_ && got.count > 0) note_line_ends(buffer, got.count);
    return got;
  }
  std::int64_t seek(int handle, std::int64_t offset, Whence whence) override {
    std::int64_t at = inner().seek(handle, offset, whence);
    if (handle == table_handle_ && at >= 0) offset_ = at;
    return at;
  }
  FileError close(int handle) override {
    if (handle == table_handle_) table_handle_ = -1;
    return inner().close(handle);
  }
  FileError remove(const std::string& name) override { return inner().remove(path_of(name)); }
  const std::vector<std::string>& arguments() override { return no_arguments_; }

 private:
  std::string path_of(const std::string& name) const {
    if (name == TABLE_NAME) return table_path_;
    if (name == INFO_NAME) return info_path_;
    return name;
  }
  void note_line_ends(const void* buffer, long count) {
    const char* bytes = static_cast<const char*>(buffer);
    for (long i = 0; i < count; ++i) {
      const std::int64_t after = offset_ + i + 1;
      if (bytes[i] == '\n' && (line_ends_.empty() || after > line_ends_.back()))
        line_ends_.push_back(after);
    }
    offset_ += count;
    furthest_ = std::max(furthest_, offset_);
  }

  std::string table_path_;
  std::string info_path_;
  std::vector<std::string> no_arguments_;
  int table_handle_ = -1;
  std::int64_t offset_ = 0;
  std::int64_t furthest_ = 0;
  std::vector<std::int64_t> line_ends_;
};

constexpr StatementChoices STATUS_AND_END{/*status_wanted=*/true, /*end_wanted=*/true};

TableReading problem(int exit_code, std::string message) {
  return {std::nullopt, exit_code, std::move(message)};
}

TableReading bad_line(const std::string& file, std::size_t line, const std::string& what) {
  return problem(BAD_TABLE, file + ", line " + std::to_string(line) + ": " + what);
}

bool is_whole_count(double count) {
  return std::isfinite(count) && count >= 0.0 && std::floor(count) == count;
}

// Two edges a class apart, allowing for the six decimals they are written with.
bool steps_by_class_width(double previous, double edge) {
  return std::fabs(edge - previous - CLASS_WIDTH) <= 1e-6 * std::max(1.0, std::fabs(edge));
}

// The figure in front of `label` on a run description line (" 28 Lines processed").
std::optional<std::int64_t> figure_before(std::string_view line, std::string_view label) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.size() < label.size() || line.substr(line.size() - label.size()) != label)
    return std::nullopt;
  line.remove_suffix(label.size());
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (error != std::errc{} || end != line.data() + line.size()) return std::nullopt;
  return value;
}

void read_info_file(Runtime& rt, ClassTable& table) {
  if (open_statement(rt, INFO_UNIT, STATUS_AND_END, INFO_NAME,
                     {OpenSpecifier::status("OLD"),
                      OpenSpecifier::keyword(Specifier::Mode, "READ")}) != STATUS_OK)
    return;
  char line[INFO_LINE_LENGTH];
  for (;;) {
    std::memset(line, ' ', sizeof line);
    IoStatus status = FormattedRead(rt, UnitRef::of(INFO_UNIT), line_format(), STATUS_AND_END)
                          .item(Item::text(line, sizeof line))
                          .finish();
    if (status != STATUS_OK) break;
    const std::string_view text(line, sizeof line);
    if (auto lines = figure_before(text, "Lines processed")) table.lines_processed = lines;
    if (auto errors = figure_before(text, "Errors occurred in reading data"))
      table.read_errors = errors;
  }
}

TableReading read_table_file(Runtime& rt, TableFiles& files, const std::string& file) {
  if (!files.exists(std::string(TABLE_NAME))) return problem(BAD_TABLE, file + ": no such file");
  if (open_statement(rt, TABLE_UNIT, STATUS_AND_END, TABLE_NAME,
                     {OpenSpecifier::status("OLD"),
                      OpenSpecifier::keyword(Specifier::Mode, "READ")}) != STATUS_OK)
    return problem(BAD_TABLE, file + ": cannot be opened for reading");
  ClassTable table;
  constexpr double NOT_READ = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t line = 1;; ++line) {
    double edge = NOT_READ;
    double count = NOT_READ;
    IoStatus status = ListRead(rt, UnitRef::of(TABLE_UNIT), STATUS_AND_END)
                          .item(Item::of(edge))
                          .item(Item::of(count))
                          .finish();
    const bool nothing_read = std::isnan(edge) && std::isnan(count);
    if (status == STATUS_END && nothing_read) {
      if (line == 1)
        return problem(EMPTY_TABLE,
                       file + ": the class table is empty (the run stopped before writing it)");
      if (table.rows.size() < CLASS_COUNT)
        return bad_line(file, line,
                        "the table ends after " + std::to_string(table.rows.size()) + " classes; " +
                            std::to_string(CLASS_COUNT) + " are expected");
      break;
    }
    if (table.rows.size() == CLASS_COUNT)
      return bad_line(file, line,
                      "more than " + std::to_string(CLASS_COUNT) + " classes; " +
                          std::to_string(CLASS_COUNT) + " are expected");
    if (status != STATUS_OK || std::isnan(edge) || std::isnan(count) ||
        unit_position(rt, TABLE_UNIT) > files.line_end(line))
      return bad_line(file, line, "expected two numbers, a class edge and its count");
    if (!is_whole_count(count))
      return bad_line(file, line,
                      "the count " + number_text(count) + " is not a whole number of values");
    if (!table.rows.empty() && !steps_by_class_width(table.rows.back().lower, edge))
      return bad_line(file, line,
                      "the class edge " + edge_text(edge) + " does not follow " +
                          edge_text(table.rows.back().lower) + " by the class width " +
                          edge_text(CLASS_WIDTH));
    table.rows.push_back({edge, count});
  }
  return {std::move(table), 0, {}};
}

}  // namespace

std::string info_file_name(const std::string& table_file_name) {
  const std::size_t slash = table_file_name.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = table_file_name.rfind('.');
  if (dot == std::string::npos || dot < name_start) return table_file_name + ".INF";
  const std::string_view extension = std::string_view(table_file_name).substr(dot + 1);
  const bool lower = !extension.empty() && extension[0] >= 'a' && extension[0] <= 'z';
  // temphist cuts its result names to 12 characters, so an extension cut short (".BN") goes
  // with one cut as short (".IN").
  constexpr std::string_view TABLE_EXTENSION = "BND";
  bool cut_table_extension = !extension.empty() && extension.size() <= TABLE_EXTENSION.size();
  for (std::size_t i = 0; cut_table_extension && i < extension.size(); ++i)
    cut_table_extension = (extension[i] & ~0x20) == TABLE_EXTENSION[i];
  const std::string_view info = lower ? "inf" : "INF";
  return table_file_name.substr(0, dot + 1) +
         std::string(cut_table_extension ? info.substr(0, extension.size()) : info);
}

TableReading read_class_table(Platform& platform, const std::string& table_file_name) {
  TableFiles files(platform, table_file_name, info_file_name(table_file_name));
  Runtime rt(files);
  TableReading reading = read_table_file(rt, files, table_file_name);
  if (reading.table) read_info_file(rt, *reading.table);
  close_all_units(rt);
  return reading;
}

}  // namespace temphist::report
