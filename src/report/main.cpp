// temphist-report: shows a class table that temphist wrote, as a chart, a CSV table or an SVG
// picture.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "report/report_program.h"

namespace {

int terminal_width() {
  winsize size{};
  // A pipe, a file or a failed query gives 0, which chart_columns takes as an unknown width.
  if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0)
    return size.ws_col;
  return 0;
}

bool locale_is_utf8() {
  // Has to run before nl_langinfo: a program starts in the "C" locale, and the codeset reported is
  // that of the locale set here.
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

void write_out(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace temphist;
  const report::TerminalSettings settings{
      report::chart_columns(std::getenv("COLUMNS"), terminal_width()), locale_is_utf8()};
  PosixPlatform platform(argc, argv);
  const report::ReportOutput output =
      report::run_report(platform, std::vector<std::string>(argv + 1, argv + argc), settings);
  write_out(stdout, output.out);
  write_out(stderr, output.err);
  // Output is buffered, so a failed write may show only at the flush. It changes the exit code
  // only when the report itself succeeded.
  if (std::fflush(stdout) != 0 && output.exit_code == 0) return report::USAGE_ERROR;
  return output.exit_code;
}
