/*
 * Parses the arguments into one request, reads and sums up the class table, then hands both to the
 * renderer of the form asked for. Results and errors go back to the caller as text with an exit
 * code; only an SVG meant for a named file is written here. Argument errors return before the
 * table is opened, so a bad command line touches no file.
 */
#include "report/report_program.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "report/class_table.h"
#include "report/summary.h"

namespace temphist::report {

namespace {

constexpr int DEFAULT_COLUMNS = 80;

constexpr const char* USAGE =
    "usage: temphist-report [--csv | --svg FILE] NAME.BND\n"
    "       temphist-report --help | --version\n";

constexpr const char* HELP =
    "Shows a class table that temphist wrote, with the totals of NAME.INF beside it.\n"
    "\n"
    "  (no option)  a summary and a bar chart of the classes that hold values\n"
    "  --csv        the table as CSV: lower,upper,count, one line per class\n"
    "  --svg FILE   an SVG bar chart written to FILE (- for standard output)\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Exit status: 0 shown, 1 the table holds no values, 2 a usage error, a table that\n"
    "cannot be read or an SVG file that cannot be written.\n";

enum class Form { Terminal, Csv, Svg };

struct Request {
  Form form = Form::Terminal;
  std::string svg_file;
  std::string table_file;
};

ReportOutput usage_error(const std::string& problem) {
  return {{}, "temphist-report: " + problem + "\n" + USAGE, USAGE_ERROR};
}

ReportOutput failure(int exit_code, const std::string& problem) {
  return {{}, "temphist-report: " + problem + "\n", exit_code};
}

// The file's name without its folder and extension: the name of the data in a title.
std::string data_name(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  std::string name = path.substr(path.rfind('/') + 1);
  // A dot in first place is kept, so ".BND" stays whole while "out/DATA.BND" gives "DATA".
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

int chart_columns(const char* columns_variable, int terminal_width) {
  if (columns_variable != nullptr) {
    const std::string_view text(columns_variable);
    int columns = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
    // The whole text has to be a positive number that fits an int: "120" is taken, while "120x",
    // "" and "0" fall through to the terminal's width.
    if (error == std::errc{} && end == text.data() + text.size() && columns > 0) return columns;
  }
  return terminal_width > 0 ? terminal_width : DEFAULT_COLUMNS;
}

ReportOutput run_report(Platform& platform, const std::vector<std::string>& args,
                        const TerminalSettings& settings) {
  Request request;
  bool form_given = false;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, so arguments after it are not checked, but an error in an earlier one wins.
    if (!options_end && arg == "--help") return {std::string(USAGE) + "\n" + HELP, {}, 0};
    if (!options_end && arg == "--version")
      return {"temphist-report " TEMPHIST_VERSION "\n", {}, 0};
    if (!options_end && (arg == "--csv" || arg == "--svg")) {
      if (form_given) return usage_error("--csv and --svg exclude each other");
      form_given = true;
      request.form = arg == "--csv" ? Form::Csv : Form::Svg;
      if (request.form == Form::Svg) {
        // Takes the next argument as the file name whatever it looks like, so "-" or even "--csv"
        // is accepted here.
        if (++i == args.size()) return usage_error("--svg needs a FILE");
        request.svg_file = args[i];
      }
      continue;
    }
    if (!options_end && arg == "--") {
      options_end = true;
      continue;
    }
    // A lone "-" is not an option and passes on as a table name.
    if (!options_end && arg.size() > 1 && arg[0] == '-')
      return usage_error("unknown option " + arg);
    if (!request.table_file.empty()) return usage_error("one class table at a time");
    // An empty table_file means none was given yet, so an empty name cannot be accepted.
    if (arg.empty()) return usage_error("an empty file name");
    request.table_file = arg;
  }
  if (request.table_file.empty()) return usage_error("no class table given");

  TableReading reading = read_class_table(platform, request.table_file);
  if (!reading.table) return failure(reading.exit_code, reading.message);
  const ClassTable& table = *reading.table;
  const Summary summary = summarize(table);
  // Comes before the check for values, so a table whose counts are all 0 still gives its CSV rows
  // with exit code 0.
  if (request.form == Form::Csv) return {csv_table(table), {}, 0};
  if (summary.values <= 0.0)
    return failure(EMPTY_TABLE, request.table_file + ": no class holds a value");
  if (request.form == Form::Terminal)
    return {terminal_report(table, summary, request.table_file, settings), {}, 0};

  const std::string svg = svg_chart(table, summary, data_name(request.table_file));
  if (request.svg_file == "-") return {svg, {}, 0};
  std::ofstream file(request.svg_file, std::ios::binary | std::ios::trunc);
  file << svg;
  // Closing writes out what is still buffered, so the test below covers a failed open, write or
  // close alike.
  file.close();
  if (!file) return failure(USAGE_ERROR, request.svg_file + ": cannot be written");
  return {};
}

}  // namespace temphist::report
