// fmtprobe read FORMAT TYPE [COUNT], run as a program with data on standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_runner.h"

namespace {

using temphist::testing::ProcessRun;

ProcessRun probe_read(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> arguments{"read"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  return temphist::testing::run_process(FMTPROBE_BINARY, {.arguments = arguments, .input = input});
}

struct ProbeCase {
  std::vector<std::string> args;
  std::string input;
  std::string out;
};

class ProbeRead : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeRead, PrintsEachStatementsStatusAndValues) {
  const ProbeCase& c = GetParam();
  const ProcessRun run = probe_read(c.args, c.input);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Statements, ProbeRead, ::testing::Values(
    // A failed READ that took characters is not repeated: the next READ goes on after them.
    ProbeCase{{"(F5.1)", "r4"}, "  1.5\r\nabcde12.5\r\n",
              "0 3FC00000\n6103 3FC00000\n0 41480000\n-1 41480000\n"},
    ProbeCase{{"(27X,F5.1)", "r4"}, std::string(27, ' ') + " 12.5\n",
              "0 41480000\n-1 41480000\n"},
    // Under (1X) five READs each pass a character of the line, the sixth moves nothing and
    // the rest of its record is skipped.
    ProbeCase{{"(1X)", "r4"}, "abcde\nxy\n",
              "6206 00000000\n6206 00000000\n6206 00000000\n6206 00000000\n6206 00000000\n"
              "6206 00000000\n6206 00000000\n6206 00000000\n6206 00000000\n-1 00000000\n"},
    // Items keep their values from one statement to the next; a short record reads as blanks.
    ProbeCase{{"(2I3)", "i4", "2"}, "  1  2\n  3 xx\n", "0 1 2\n6101 3 2\n0 0 0\n-1 0 0\n"},
    ProbeCase{{"(A)", "a4"}, "ab\nabcdef\n", "0 \"ab  \"\n0 \"abcd\"\n-1 \"abcd\"\n"},
    ProbeCase{{"(2F4.1)", "c8"}, " 1.5 2.5\n", "0 3FC00000,40200000\n-1 3FC00000,40200000\n"},
    ProbeCase{{"(L2)", "l1"}, " T\n F\n", "0 1\n0 0\n-1 0\n"},
    // The error comes after the value; the READ that follows starts at the line end, reads an
    // empty field, fails without moving, and the record is skipped.
    ProbeCase{{"(F5.1,Q)", "r4"}, "  1.5\n", "6989 3FC00000\n6989 00000000\n-1 00000000\n"},
    // A READ that fails before taking a character, at the end of the file: skipping its
    // record meets the end, and its line is the last.
    ProbeCase{{"(F5.1)", "i4"}, "12345\n", "6207 0\n6207 0\n"}));
// clang-format on

TEST(ProbeReadUsage, BadArgumentsExitWithCode2) {
  const std::vector<std::string> cases[] = {
      {"(F5.1)", "x4"},
      {"(F5.1)", "r4", "0"},
      {"(F5.1)", "r4", "-3"},
      {"(F5.1)", "r4", "2x"},
  };
  for (const auto& args : cases) {
    const ProcessRun run = probe_read(args, "  1.5\n");
    EXPECT_EQ(run.exit_code, 2) << args[1];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

}  // namespace
