// fmtprobe: a command-line probe of the run-time I/O library.
//   fmtprobe --help
//   fmtprobe translate FORMAT
//   fmtprobe read FORMAT TYPE [COUNT]
//   fmtprobe write FORMAT TYPE VALUE...
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_platform.h"
#include "probe/probe.h"

namespace {

constexpr const char* USAGE =
    "usage: fmtprobe translate FORMAT\n"
    "       fmtprobe read FORMAT TYPE [COUNT]\n"
    "       fmtprobe write FORMAT TYPE VALUE...\n"
    "TYPE: i1 i2 i4 l1 l2 l4 r4 r8 c8 c16 aN; FORMAT '*' is list-directed\n";

// Starts with a newline because --help prints it straight after USAGE, which a usage error prints
// alone.
constexpr const char* HELP =
    "\n"
    "Runs single statements of the run-time I/O library.\n"
    "  translate  prints the translated format program in hexadecimal\n"
    "  read       reads standard input as a sequential formatted file, one READ of COUNT\n"
    "             items (default 1) after another until the end of the file, and prints\n"
    "             each status and the items' values\n"
    "  write      makes one WRITE of the values to standard output\n"
    "A usage error exits with code 2; otherwise the probe exits 0, whatever the statuses.\n";

// Returns the code instead of exiting, so main can report a problem and end in a single return
// statement.
int usage_error(const std::string& problem) {
  std::fprintf(stderr, "fmtprobe: %s\n%s", problem.c_str(), USAGE);
  return temphist::probe::USAGE_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace temphist;
  if (argc < 2) return usage_error("no verb given");
  const std::string_view verb = argv[1];
  if (verb == "--help") {
    std::fputs(USAGE, stdout);
    std::fputs(HELP, stdout);
    return 0;
  }
  // The check on argc keeps argv + 2 within the array: with argc 2, as in "fmtprobe read", the
  // range is empty and the verb's own count check rejects it.
  const std::vector<std::string> args(argv + 2, argv + argc);

  if (verb == "translate") {
    if (args.size() != 1) return usage_error("translate takes one FORMAT");
    return probe::probe_translate(args);
  }
  if (verb == "read" || verb == "write") {
    if (args.size() < 2) return usage_error(std::string(verb) + " needs FORMAT and TYPE");
    // Comes before any output, so that a reader closing the pipe early gives a failed write with a
    // status rather than ending the process by SIGPIPE.
    ignore_write_signals();
    // Lives until the probe has returned; its destructor then writes out whatever standard output
    // is still gathered.
    PosixPlatform platform(argc, argv);
    return verb == "read" ? probe::probe_read(platform, args) : probe::probe_write(platform, args);
  }
  return usage_error("unknown verb " + std::string(verb));
}
