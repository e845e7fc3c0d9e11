// Runs the built program as a user would: in a directory of its own, with its console either
// on pipes (standard input, output and error apart) or on a pseudo-terminal (one shared line).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace temphist::testing {

struct ProgramRun {
  std::string out;  // standard output (on a pseudo-terminal: everything the program wrote)
  std::string err;  // standard error (empty on a pseudo-terminal)
  int exit_code = -1;
  bool timed_out = false;
};

// Standard input is a pipe holding `input`, then its end.
ProgramRun run_piped(const std::filesystem::path& directory, const std::string& input,
                     const std::vector<std::string>& arguments = {});

// Standard input, output and error are one pseudo-terminal with echo and output processing off,
// so the transcript holds exactly the bytes the program wrote. `input` is queued as typed lines
// (a Ctrl-D at the start of a line is the end of input).
ProgramRun run_on_terminal(const std::filesystem::path& directory, const std::string& input);

// A fresh empty directory under the system's temporary directory.
std::filesystem::path make_temporary_directory();

std::optional<std::string> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace temphist::testing
