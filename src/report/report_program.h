// temphist-report: the command line, the table read and the form asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/charts.h"

namespace temphist::report {

// Exit code of a usage error; a table that cannot be shown exits with its own code.
inline constexpr int USAGE_ERROR = 2;

struct ReportOutput {
  std::string out;  // standard output
  std::string err;  // standard error
  int exit_code = 0;
};

// `args` are the arguments after the program name. The SVG file, when one is asked for, is
// written here too.
ReportOutput run_report(Platform& platform, const std::vector<std::string>& args,
                        const TerminalSettings& settings);

// The width the chart fills: COLUMNS when it is a positive number, else the terminal's width
// when known (above 0), else 80.
int chart_columns(const char* columns_variable, int terminal_width);

}  // namespace temphist::report
