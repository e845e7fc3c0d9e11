/*
 * Runs the fmtprobe binary as a separate process and checks what a user would see: exit code,
 * standard output and standard error. Each test goes through the fmtprobe() helper, whose input is
 * /dev/null, so the outcome rests on the arguments alone. The tests cover translation to hex
 * bytes, the help text and rejected command lines.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/process_runner.h"

namespace {

using temphist::testing::ProcessRun;

// Runs fmtprobe with the arguments and empty standard input.
ProcessRun fmtprobe(std::initializer_list<std::string> args) {
  return temphist::testing::run_process(FMTPROBE_BINARY,
                                        {.arguments = args, .input_path = "/dev/null"});
}

TEST(Fmtprobe, TranslatePrintsTheProgramInHex) {
  struct Case {
    const char* format;
    const char* line;
  };
  const Case cases[] = {
      {"(27X,F5.1)", "5D 1B 8B 05 01 1E 06 00\n"},
      {"(A,$)", "06 19 1E 03 00\n"},
      {"('IT''S',200X)", "22 04 49 54 27 53 5D 7F C8 00 00 00 1E 00 00\n"},
      {"(F5.1,Q)", "8B 05 01 1F DD 03\n"},
      {"", "1F D5 03\n"},
  };
  for (const Case& c : cases) {
    ProcessRun run = fmtprobe({"translate", c.format});
    EXPECT_EQ(run.exit_code, 0) << c.format;
    EXPECT_EQ(run.out, c.line) << c.format;
    EXPECT_EQ(run.err, "") << c.format;
  }
}

TEST(Fmtprobe, HelpPrintsTheUsageAndTheVerbs) {
  ProcessRun run = fmtprobe({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  const std::string usage = "usage: fmtprobe translate FORMAT\n";
  EXPECT_EQ(run.out.substr(0, usage.size()), usage);
  // The newline and two blanks tie each match to the start of an indented line, so a verb
  // mentioned elsewhere in the help does not count.
  for (const char* verb : {"\n  translate ", "\n  read ", "\n  write "})
    EXPECT_NE(run.out.find(verb), std::string::npos) << verb;
}

TEST(Fmtprobe, UsageErrorsExitWithCode2) {
  // Verbs are case-sensitive, a count of 0 is refused, and 12x fails although it starts with
  // digits.
  const std::initializer_list<std::string> cases[] = {
      {},
      {"transmogrify", "(A)"},
      {"TRANSLATE", "(A)"},
      {"translate"},
      {"translate", "(A)", "(I5)"},
      {"read"},
      {"read", "(I5)"},
      {"read", "(I5)", "i3"},
      {"read", "(I5)", "i4", "0"},
      {"write", "(I5)"},
      {"write", "(I5)", "i4", "12x"},
  };
  for (const auto& args : cases) {
    ProcessRun run = fmtprobe(args);
    std::string shown;
    for (const std::string& a : args) shown += " " + a;
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_NE(run.err, "") << shown;
  }
}

}  // namespace
