// fmtprobe's list-directed forms, run as a user runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace {

using temphist::testing::ProcessRun;

// Runs fmtprobe with the arguments and the bytes on standard input (or, when `stdin_path` is
// given, that path opened for reading). A probe still running after five seconds is killed.
ProcessRun run_probe(const std::vector<std::string>& args, const std::string& input = "",
                     const char* stdin_path = nullptr) {
  std::optional<std::filesystem::path> input_path;
  if (stdin_path != nullptr) input_path = stdin_path;
  return temphist::testing::run_process(FMTPROBE_BINARY, {.arguments = args,
                                                          .input = input,
                                                          .input_path = input_path,
                                                          .time_limit = std::chrono::seconds(5)});
}

TEST(ProbeReadList, StatementsUntilEndOfFile) {
  const struct {
    std::vector<std::string> args;
    const char* input;
    const char* out;
  } rows[] = {
      // Items keep their values from one statement to the next: nulls and a slash leave them.
      {{"read", "*", "i4", "2"}, "1 2\n,5\n/\n3*\n", "0 1 2\n0 1 5\n0 1 5\n0 1 5\n-1 1 5\n"},
      // A value spread over lines, and a statement that needs the next line.
      {{"read", "*", "i4", "3"}, "1\n2 3 4\n", "0 1 2 3\n-1 1 2 3\n"},
      // A failure, then the next statement starts after the failing value's separator.
      {{"read", "*", "i4", "2"}, "7 x 8\n9\n", "6101 7 0\n0 8 9\n-1 8 9\n"},
      {{"read", "*", "r4"}, "12.5\n-50\n", "0 41480000\n0 C2480000\n-1 C2480000\n"},
      {{"read", "*", "c8"}, "(1,-2)\n", "0 3F800000,C0000000\n-1 3F800000,C0000000\n"},
      {{"read", "*", "a4"}, "'it''s' 'x'\n", "0 \"it's\"\n-1 \"it's\"\n"},
      {{"read", "*", "l4"}, ".T.\n", "0 1\n-1 1\n"},
      {{"read", "*", "i4"}, "", "-1 0\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    ProcessRun run = run_probe(row.args, row.input);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(ProbeReadList, StatementThatCannotReadEndsTheProbe) {
  // Standard input that refuses every read (a directory): the READ fails where it began, and so
  // does skipping its record; that failed statement's line is the last.
  ProcessRun run = run_probe({"read", "*", "i4"}, "", "/");
  EXPECT_EQ(run.out, "6500 0\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(ProbeWriteList, OneStatementToStandardOutput) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } rows[] = {
      {{"write", "*", "i4", "1", "-22"}, "           1         -22\r\n"},
      {{"write", "*", "r4", "12.5", "0x00000000"}, "       12.500000    0.000000E+00\r\n"},
      {{"write", "*", "r8", "0.1"}, "   1.000000000000000E-001\r\n"},
      {{"write", "*", "c8", "1,-2"}, "              (1.000000,-2.000000)\r\n"},
      {{"write", "*", "l1", "T", "F"}, " T F\r\n"},
      {{"write", "*", "a5", "hello", "hi"}, " hellohi   \r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[3]);
    ProcessRun run = run_probe(row.args);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
  // Records longer than 79 columns are split, each new one beginning with a blank.
  std::string text(85, 'x');
  ProcessRun run = run_probe({"write", "*", "a85", text});
  std::string expected = " ";
  expected.append(text, 0, 79).append("\r\n ").append(text, 79).append("\r\n");
  EXPECT_EQ(run.out, expected);
}

TEST(ProbeWriteList, ValueThatDoesNotFitIsAUsageError) {
  ProcessRun run = run_probe({"write", "*", "i4", "12", "x"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err, "");
}

}  // namespace
