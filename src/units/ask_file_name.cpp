#include <string>

#include "units/name_text.h"
#include "units/unit_operations.h"

namespace temphist {

namespace {

constexpr std::size_t NAME_AREA_LIMIT = 79;
constexpr std::size_t ANSWER_LIMIT = 80;

}  // namespace

void ask_file_name(Runtime& rt, std::int16_t number) {
  UnitTable& t = rt.units();
  Platform& p = rt.platform();
  const std::vector<std::string>& arguments = p.arguments();
  if (t.arguments_taken < arguments.size()) {
    // The command line's arguments name the files in turn, one counter for all units.
    std::string_view argument = arguments[t.arguments_taken++];
    t.name_area = trim_blanks(argument.substr(0, NAME_AREA_LIMIT));
  } else {
    rt.end_console_line();
  }
  while (t.name_area.empty()) {
    std::string prompt = "File name missing or blank - please enter file name\r\nUNIT ";
    prompt += std::to_string(number);
    prompt += "? ";
    p.write(STDOUT_HANDLE, prompt.data(), prompt.size());

    char answer[ANSWER_LIMIT];
    TransferResult got = p.read_line(STDIN_HANDLE, answer, sizeof answer);
    if (got.count <= 0) {
      // No answer can come any more: the statement ends as at an end of file, with the report,
      // whatever it asked for (a blank name with no input left is not a missing file).
      rt.context().end_met = true;
      rt.report_io_error(RunTimeError{got.count < 0 ? ErrorNumber::FileNotOpenForReading
                                                    : ErrorNumber::EndOfFileEncountered});
    }
    std::size_t length = static_cast<std::size_t>(got.count);
    if (answer[length - 1] == '\n') {
      --length;
      if (length > 0 && answer[length - 1] == '\r') --length;
    } else {
      // Subtle: the rest of an overlong answer line is dropped, so that it is never taken as
      // the answer to a later question.
      char rest[ANSWER_LIMIT];
      for (;;) {
        TransferResult more = p.read_line(STDIN_HANDLE, rest, sizeof rest);
        if (more.count <= 0 || rest[more.count - 1] == '\n') break;
      }
    }
    t.name_area = trim_blanks(std::string_view(answer, length).substr(0, NAME_AREA_LIMIT));
  }
}

}  // namespace temphist
