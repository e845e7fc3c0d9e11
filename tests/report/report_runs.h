// temphist-report run as a user runs it, in a clean environment with a chosen width and
// character set, and the files its tests use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace temphist::testing {

inline const std::filesystem::path SOURCE_DIR = TEMPHIST_SOURCE_DIR;
inline const std::filesystem::path REPORT_FIXTURES = SOURCE_DIR / "tests/report/fixtures";
inline const std::filesystem::path REPORT_GOLDEN = SOURCE_DIR / "tests/report/golden";

// A fresh empty directory, removed with everything in it when the test is done.
struct ScratchDir {
  std::filesystem::path path = make_temporary_directory();
  ScratchDir() = default;
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

struct ReportEnvironment {
  std::string columns = "80";  // empty: COLUMNS not set
  std::string locale = "C.UTF-8";
};

// Runs temphist-report in `directory` with the arguments, through env -i so that nothing of the
// test's own environment reaches it.
inline ProcessRun run_report(const std::filesystem::path& directory,
                             const std::vector<std::string>& arguments,
                             const ReportEnvironment& environment = {},
                             Channels channels = Channels::Files) {
  std::vector<std::string> command = {"-i", "LC_ALL=" + environment.locale};
  if (!environment.columns.empty()) command.push_back("COLUMNS=" + environment.columns);
  command.push_back(TEMPHIST_REPORT_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_process("/usr/bin/env", {.arguments = command,
                                      .directory = directory,
                                      .input_path = "/dev/null",
                                      .channels = channels});
}

}  // namespace temphist::testing
