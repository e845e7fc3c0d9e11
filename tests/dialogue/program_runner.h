// Runs the built program as a user would: in a directory of its own, with its console either
// on pipes (standard input, output and error apart) or on a pseudo-terminal (one shared line).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace temphist::testing {

using ProgramRun = ProcessRun;

// Standard input is a pipe holding `input`, then its end.
ProgramRun run_piped(const std::filesystem::path& directory, const std::string& input,
                     const std::vector<std::string>& arguments = {});

// Standard input, output and error are one pseudo-terminal with echo and output processing off,
// so the transcript holds exactly the bytes the program wrote. `input` is queued as typed lines
// (a Ctrl-D at the start of a line is the end of input).
ProgramRun run_on_terminal(const std::filesystem::path& directory, const std::string& input);

}  // namespace temphist::testing
