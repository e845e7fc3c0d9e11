// fmtprobe translate FORMAT: the translated program as hex bytes on one line.
#include <cstdio>
#include <string>
#include <vector>

#include "format/format_program.h"
#include "probe/probe.h"
#include "units/run_time_error.h"

namespace temphist::probe {

int probe_translate(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fputs("usage: fmtprobe translate FORMAT\n", stderr);
    return USAGE_ERROR;
  }
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string line;
  // The bytes gather in `line` and are printed only after the loop, so a FORMAT that raises a
  // run-time error leaves standard output empty. Its exit code is 1, apart from the usage error's
  // 2.
  try {
    const FormatProgram program = translate_format(args[0]);
    for (std::uint8_t b : program.bytes()) {
      if (!line.empty()) line += ' ';
      // The high half comes first: the byte 0x1F gives "1F".
      line += DIGITS[b >> 4];
      line += DIGITS[b & 0xF];
    }
  } catch (const RunTimeError& error) {
    std::fprintf(stderr, "run-time error F%d: %s\n", error.number,
                 std::string(message_text(error.number)).c_str());
    return 1;
  }
  line += '\n';
  std::fputs(line.c_str(), stdout);
  return 0;
}

}  // namespace temphist::probe
