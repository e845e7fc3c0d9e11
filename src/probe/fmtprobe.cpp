// fmtprobe: a command-line probe of the run-time I/O library.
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

int usage_error(const std::string& problem) {
  std::fprintf(stderr, "fmtprobe: %s\n%s", problem.c_str(), USAGE);
  return temphist::probe::USAGE_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace temphist;
  if (argc < 2) return usage_error("no verb given");
  const std::string_view verb = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);

  if (verb == "translate") {
    if (args.size() != 1) return usage_error("translate takes one FORMAT");
    return probe::probe_translate(args);
  }
  if (verb == "read" || verb == "write") {
    if (args.size() < 2) return usage_error(std::string(verb) + " needs FORMAT and TYPE");
    ignore_write_signals();
    PosixPlatform platform(argc, argv);
    return verb == "read" ? probe::probe_read(platform, args) : probe::probe_write(platform, args);
  }
  return usage_error("unknown verb " + std::string(verb));
}
