// The runner the program tests stand on, tried with the shell so that each fault shows alone.
#include "support/process_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;

const fs::path SHELL = "/bin/sh";

// The script names the kind of its standard input, copies the input with cat, writes to standard
// error and exits with 3, so one run shows every stream and the code. cat stops only at the end of
// input, so a pipe left open would show as a timeout.
TEST(ProcessRunner, ChannelsAreFilesOrPipesAndCarryAllThreeStreams) {
  const std::string script =
      "if [ -p /dev/stdin ]; then echo pipe; else echo file; fi; cat; echo oops >&2; exit 3";
  const struct {
    Channels channels;
    const char* out;
  } rows[] = {{Channels::Files, "file\nabc"}, {Channels::Pipes, "pipe\nabc"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.out);
    const ProcessRun run =
        run_process(SHELL, {.arguments = {"-c", script}, .input = "abc", .channels = row.channels});
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "oops\n");
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_FALSE(run.timed_out);
  }
}

// With files the deadline passes in finish_child, with pipes already in exchange; both lead to
// SIGKILL, signal 9, hence 137. The bound of 5 seconds lies below the 10 that sleep would take by
// itself.
TEST(ProcessRunner, ProgramOutlivingItsTimeIsKilled) {
  for (Channels channels : {Channels::Files, Channels::Pipes}) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun run = run_process(
        "/bin/sleep",
        {.arguments = {"10"}, .channels = channels, .time_limit = std::chrono::milliseconds(100)});
    EXPECT_TRUE(run.timed_out);
    EXPECT_EQ(run.exit_code, 128 + 9);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(ProcessRunner, WorkingDirectoryIsTheOneGivenOrAFreshEmptyOne) {
  const fs::path given = make_temporary_directory();
  write_file(given / "here", "");
  ProcessRun run = run_process(SHELL, {.arguments = {"-c", "ls -A"}, .directory = given});
  EXPECT_EQ(run.out, "here\n");
  fs::remove_all(given);

  // The fresh one holds none of the run's own files and is gone afterwards.
  run = run_process(SHELL, {.arguments = {"-c", "pwd; ls -A"}, .input = "x"});
  const std::string directory = run.out.substr(0, run.out.find('\n'));
  // Equality with the pwd line alone proves that ls -A printed nothing.
  EXPECT_EQ(run.out, directory + "\n");
  EXPECT_FALSE(fs::exists(directory));
}

}  // namespace
}  // namespace temphist::testing
