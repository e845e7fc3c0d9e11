// temphist-report's command line: help, version and the usage errors.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "report/report_runs.h"

namespace temphist::testing {
namespace {

const std::string USAGE =
    "usage: temphist-report [--csv | --svg FILE] NAME.BND\n"
    "       temphist-report --help | --version\n";

TEST(ReportCommandLine, HelpAndVersionGoToStandardOutput) {
  // The help goes to standard output with exit code 0 and an empty error stream. The usage errors
  // below print the same usage text on the error stream instead.
  ProcessRun help = run_report(REPORT_FIXTURES, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  // Only the start of the help is compared with the usage text, so the text after it may be
  // reworded as long as the option lines checked next stay.
  EXPECT_EQ(help.out.substr(0, USAGE.size()), USAGE);
  // Each option must open a line after exactly two blanks and have a blank behind it. A mention in
  // the usage lines or inside a sentence does not count.
  for (const char* option : {"--csv", "--svg FILE", "--help", "--version"})
    EXPECT_NE(help.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;

  ProcessRun version = run_report(REPORT_FIXTURES, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // regex_match must cover the whole output, so extra text, a fourth number or a missing line end
  // fails.
  EXPECT_TRUE(
      std::regex_match(version.out, std::regex("temphist-report [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
}

TEST(ReportCommandLine, UsageErrorsExitWith2) {
  // An option given twice gets the same message as the two forms mixed, and an empty argument
  // counts as a name, not as a missing one.
  const struct {
    std::vector<std::string> arguments;
    const char* problem;
  } cases[] = {
      {{}, "no class table given"},
      {{"--csv"}, "no class table given"},
      {{"--svg"}, "--svg needs a FILE"},
      {{"--csv", "--svg", "x.svg", "DATA.BND"}, "--csv and --svg exclude each other"},
      {{"--csv", "--csv", "DATA.BND"}, "--csv and --svg exclude each other"},
      {{"-x", "DATA.BND"}, "unknown option -x"},
      {{"--CSV", "DATA.BND"}, "unknown option --CSV"},
      {{"A.BND", "B.BND"}, "one class table at a time"},
      {{""}, "an empty file name"},
  };
  for (const auto& c : cases) {
    ProcessRun run = run_report(REPORT_FIXTURES, c.arguments);
    // The error stream is compared as a whole: one problem line, then the full usage. A change to
    // the usage text must therefore be made in USAGE too.
    EXPECT_EQ(run.err, "temphist-report: " + std::string(c.problem) + "\n" + USAGE) << c.problem;
    EXPECT_EQ(run.out, "") << c.problem;
    EXPECT_EQ(run.exit_code, 2) << c.problem;
  }
}

TEST(ReportCommandLine, AfterTwoDashesANameMayBeginWithADash) {
  const ScratchDir scratch;
  // The copy holds the same table as the fixture, so the existing golden CSV still applies under
  // the new name.
  std::filesystem::copy_file(REPORT_FIXTURES / "one_class/ONE.BND", scratch.path / "-ONE.BND");
  ProcessRun run = run_report(scratch.path, {"--csv", "--", "-ONE.BND"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, read_file(REPORT_GOLDEN / "one_class/table.csv"));
}

TEST(ReportCommandLine, AnSvgFileThatCannotBeWrittenExitsWith2) {
  // The table itself is good, so the error can only come from the output path, whose folders do
  // not exist. This message comes without the usage text.
  ProcessRun run = run_report(REPORT_FIXTURES / "one_class", {"--svg", "no/such/x.svg", "ONE.BND"});
  EXPECT_EQ(run.err, "temphist-report: no/such/x.svg: cannot be written\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_code, 2);
}

}  // namespace
}  // namespace temphist::testing
