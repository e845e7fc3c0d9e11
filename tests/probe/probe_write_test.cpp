// fmtprobe write FORMAT TYPE VALUE..., run as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_runner.h"

namespace {

using temphist::testing::ProcessRun;

// Runs fmtprobe write with the arguments, standard output and error going to files; `already`
// stands in the output file before the probe starts.
ProcessRun run_probe(const std::vector<std::string>& args, const std::string& already = "") {
  std::vector<std::string> arguments{"write"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  return temphist::testing::run_process(
      FMTPROBE_BINARY,
      {.arguments = arguments, .input_path = "/dev/null", .output_before = already});
}

TEST(ProbeWrite, OneStatementToStandardOutput) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } rows[] = {
      {{"(I5,'|')", "i4", "12", "-3"}, "   12|\r\n   -3|\r\n"},
      {{"(2I4)", "i1", "-128", "127"}, "-128 127\r\n"},
      {{"(F6.2)", "r4", "3.14159", "0x3F000000"}, "  3.14\r\n   .50\r\n"},
      {{"(E10.3)", "r8", "1e120"}, "  .100+121\r\n"},
      {{"(1X,2F5.1)", "c8", "1.5,-2"}, "   1.5 -2.0\r\n"},
      {{"(2L2)", "l4", "T", "F"}, " T F\r\n"},
      {{"(A,'|')", "a5", "HI"}, "HI   |\r\n"},
      {{"(Z)", "i2", "-2"}, "FFFE\r\n"},
      {{"('hello')", "i4"}, "hello\r\n"},
      {{"(A,$)", "a3", "abc"}, "abc\r\n"},  // standard output is a file: the dollar does nothing
      {{"*", "i4", "5"}, "           5\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[0]);
    ProcessRun run = run_probe(row.args);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(ProbeWrite, OutputAfterAMoveLeftGoesOnBeyondColumn65536) {
  // The field after T1 overwrites the first column and runs on past every 16-bit column.
  ProcessRun run = run_probe({"(A1,T1,Z70000)", "i4", "65", "305419896"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, std::string(69992, '0') + "12345678\r\n");
  run = run_probe({"(A,T3,Z140000,A)", "c8", "0,0"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out.size(), 2 + 140000 + 2u);
  EXPECT_EQ(run.out.substr(0, 2), std::string("\0\0\0\0", 2));
}

TEST(ProbeWrite, OutputFollowsWhatStandardOutputHeldBefore) {
  ProcessRun run = run_probe({"(I3)", "i4", "1"}, "before\n");
  EXPECT_EQ(run.out, "before\n  1\r\n");
  run = run_probe({"*", "i4", "1"}, "before\n");
  EXPECT_EQ(run.out, "before\n           1\r\n");
}

TEST(ProbeWrite, StatusAfterTheRecordsWrittenSoFar) {
  const struct {
    std::vector<std::string> args;
    const char* out;
    const char* err;
  } rows[] = {
      {{"(I5)", "r4", "1"}, "", "status 6206\n"},
      // The final pass after the third item crosses the slash and writes the text.
      {{"(I3/'ab',I3)", "i4", "1", "2", "3"}, "  1\r\nab  2\r\n  3\r\nab\r\n", ""},
      {{"(I3/I3,L1)", "i4", "1", "2", "3"}, "  1\r\n  2", "status 6207\n"},
      {{"(I5,Q)", "i4", "1"}, "    1", "status 6989\n"},
      {{"I5", "i4", "1"}, "", "status 6981\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[0]);
    ProcessRun run = run_probe(row.args);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(ProbeWrite, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {"(I5)"},
      {"(I5)", "x9", "1"},
      {"(I5)", "i4", "abc"},
      {"(I5)", "i1", "300"},
      {"(L1)", "l4", "maybe"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
    ProcessRun run = run_probe(args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

}  // namespace
