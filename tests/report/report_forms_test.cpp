// The three forms of the report, byte for byte, for the example run, a run with values across
// the whole range and a read error, and a table with one class that holds values and no run
// description beside it.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "report/report_runs.h"

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;

struct Table {
  const char* label;
  fs::path directory;
  const char* file;
  fs::path golden;  // chart.txt and table.csv
  fs::path svg;     // the SVG golden
};

const Table TABLES[] = {
    {"example", REPORT_FIXTURES / "example", "DATA.BND", REPORT_GOLDEN / "example",
     SOURCE_DIR / "docs/example-chart.svg"},
    {"typed_format", SOURCE_DIR / "tests/fixtures/typed_format", "DATA.BND",
     REPORT_GOLDEN / "typed_format", REPORT_GOLDEN / "typed_format/chart.svg"},
    {"one_class", REPORT_FIXTURES / "one_class", "ONE.BND", REPORT_GOLDEN / "one_class",
     REPORT_GOLDEN / "one_class/chart.svg"},
};

void expect_shown(const ProcessRun& run, const std::optional<std::string>& golden,
                  const std::string& what) {
  ASSERT_TRUE(golden.has_value()) << what;
  EXPECT_EQ(run.out, *golden) << what;
  EXPECT_EQ(run.err, "") << what;
  EXPECT_EQ(run.exit_code, 0) << what;
}

TEST(ReportForms, EachFormMatchesItsGolden) {
  for (const Table& t : TABLES) {
    expect_shown(run_report(t.directory, {t.file}), read_file(t.golden / "chart.txt"),
                 std::string(t.label) + " chart");
    expect_shown(run_report(t.directory, {"--csv", t.file}), read_file(t.golden / "table.csv"),
                 std::string(t.label) + " csv");
    expect_shown(run_report(t.directory, {"--svg", "-", t.file}), read_file(t.svg),
                 std::string(t.label) + " svg");
  }
}

TEST(ReportForms, WithoutUtf8TheBarsAreHashes) {
  expect_shown(run_report(REPORT_FIXTURES / "example", {"DATA.BND"}, {.locale = "C"}),
               read_file(REPORT_GOLDEN / "example/chart-ascii.txt"), "ascii chart");
}

TEST(ReportForms, ThePictureInTheDocsIsWrittenToTheFileNamed) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.path;
  for (const char* name : {"DATA.BND", "DATA.INF"})
    fs::copy_file(REPORT_FIXTURES / "example" / name, dir / name);
  ProcessRun run = run_report(dir, {"--svg", "DATA.svg", "DATA.BND"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir / "DATA.svg"), read_file(SOURCE_DIR / "docs/example-chart.svg"));
}

// The widest row of the chart is the tallest bar's, which ends one column short of the width.
TEST(ReportForms, TheTallestBarEndsOneColumnShortOfTheWidth) {
  auto widest_row = [](const std::string& text) {
    std::size_t widest = 0;
    std::size_t width = 0;
    for (unsigned char c : text.substr(text.find("\n\n") + 2)) {
      if (c == '\n') {
        widest = std::max(widest, width);
        width = 0;
      } else if ((c & 0xC0) != 0x80) {
        ++width;  // one column per character, not per byte
      }
    }
    return widest;
  };
  const fs::path dir = SOURCE_DIR / "tests/fixtures/typed_format";
  for (const char* locale : {"C.UTF-8", "C"}) {
    for (const char* columns : {"40", "132"}) {
      ProcessRun run = run_report(dir, {"DATA.BND"}, {.columns = columns, .locale = locale});
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(widest_row(run.out), std::stoul(columns) - 1) << locale << " " << columns;
    }
  }
  // A width that is not a positive number counts as unknown: 80.
  for (const char* columns : {"", "0", "wide", "-5"}) {
    ProcessRun run = run_report(dir, {"DATA.BND"}, {.columns = columns});
    EXPECT_EQ(run.out, read_file(REPORT_GOLDEN / "typed_format/chart.txt")) << columns;
  }
}

// temphist-report on a pseudo-terminal of `columns` columns, without COLUMNS, output passed
// as the program wrote it.
ProcessRun run_report_on_terminal(const fs::path& directory, const std::string& table,
                                  unsigned short columns) {
  ignore_broken_pipes();
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const Command command("/usr/bin/env", {"-i", "LC_ALL=C.UTF-8", TEMPHIST_REPORT_BINARY, table},
                        directory);
  termios mode{};
  mode.c_cflag = CS8 | CREAD | CLOCAL;
  mode.c_lflag = ICANON;
  winsize size{24, columns, 0, 0};
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &mode, &size);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) command.exec_in_child();
  ProcessRun run;
  const bool finished = exchange(-1, "", {{master, &run.out}}, deadline);
  close(master);
  finish_child(pid, finished, deadline, run);
  return run;
}

// The text is the same on a terminal, in a pipe and in a file; the terminal gives its width.
TEST(ReportForms, ATerminalAndAPipeGetTheSameText) {
  const fs::path dir = REPORT_FIXTURES / "example";
  ProcessRun piped = run_report(dir, {"DATA.BND"}, {}, Channels::Pipes);
  EXPECT_EQ(piped.out, read_file(REPORT_GOLDEN / "example/chart.txt"));
  EXPECT_EQ(piped.exit_code, 0);

  ProcessRun terminal = run_report_on_terminal(dir, "DATA.BND", 100);
  ProcessRun file = run_report(dir, {"DATA.BND"}, {.columns = "100"});
  EXPECT_EQ(terminal.out, file.out);
  EXPECT_NE(terminal.out, piped.out);  // 100 columns, not 80
  EXPECT_EQ(terminal.exit_code, 0);
}

// The example table is the one temphist writes today for the example data and answers.
TEST(ReportForms, TheExampleTableIsWhatTemphistWrites) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.path;
  fs::copy_file(SOURCE_DIR / "examples/DATA.DAT", dir / "DATA.DAT");
  ProcessRun run =
      run_process(TEMPHIST_BINARY, {.directory = dir, .input = "DATA.DAT\n4\nn\n(27X,F5.1)\n"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* name : {"DATA.BND", "DATA.INF"})
    EXPECT_EQ(read_file(dir / name), read_file(REPORT_FIXTURES / "example" / name)) << name;
}

}  // namespace
}  // namespace temphist::testing
