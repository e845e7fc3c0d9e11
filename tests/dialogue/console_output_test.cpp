// The program with standard output on a file, on /dev/full, on a file at its size limit and on
// a pipe nobody reads: the same console bytes, reports and exit codes wherever the console output
// goes, and the progress marks of the data pass written many at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/process_runner.h"

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;

const std::string ANSWERS = "DATA.DAT\n4\nn\n(27X,F5.1)\n";
const std::string CONSOLE_FULL_REPORT =
    "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n";

// Three header lines, then `lines` readings: a progress mark every tenth.
std::string data_file(int lines) {
  std::string text = "STATION 7\nREADINGS\n\n";
  for (int i = 0; i < lines; ++i) {
    const int tenths = i % 600 - 200;
    std::string value = std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
    if (tenths < 0 && tenths > -10) value = "-" + value;
    text += "1990   3   1     0     7    " + std::string(5 - value.size(), ' ') + value + "\n";
  }
  return text;
}

// A fresh directory holding DATA.DAT.
fs::path directory_with(const std::string& data) {
  const fs::path dir = make_temporary_directory();
  write_file(dir / "DATA.DAT", data);
  return dir;
}

// The program under /bin/sh, standard output redirected or limited by the shell `setup`.
ProcessRun run_under_shell(const fs::path& dir, const std::string& setup,
                           const std::string& output_before = "") {
  ProcessOptions options;
  options.directory = dir;
  options.arguments = {"-c", setup, TEMPHIST_BINARY};
  options.input = ANSWERS;
  options.output_before = output_before;
  return run_process("/bin/sh", options);
}

TEST(ConsoleOutput, OnAFileTheMarksGoOutManyAtATimeInTheBytesAPipeGets) {
  const std::string data = data_file(10'000);  // 1,000 progress marks
  const fs::path piped_dir = directory_with(data);
  const ProcessRun piped = run_process(
      TEMPHIST_BINARY, {.directory = piped_dir, .input = ANSWERS, .channels = Channels::Pipes});
  const fs::path file_dir = directory_with(data);
  const long before = write_calls();
  const ProcessRun on_file =
      run_process(TEMPHIST_BINARY, {.directory = file_dir, .input = ANSWERS});
  const long calls = write_calls() - before;

  EXPECT_EQ(on_file.exit_code, 0);
  EXPECT_EQ(on_file.out, piped.out);
  EXPECT_EQ(on_file.err, "");
  EXPECT_NE(on_file.out.find("10000 Lines processed"), std::string::npos);
  EXPECT_EQ(read_file(file_dir / "DATA.BND"), read_file(piped_dir / "DATA.BND"));
  EXPECT_EQ(read_file(file_dir / "DATA.INF"), read_file(piped_dir / "DATA.INF"));
  // The result files, the dialogue before each answer and the end: a few dozen at most.
  if (before >= 0) {
    EXPECT_LT(calls, 100);
  }
  fs::remove_all(piped_dir);
  fs::remove_all(file_dir);
}

TEST(ConsoleOutput, AFullDeviceStopsTheProgramAtItsFirstWriteAsBefore) {
  struct Case {
    const char* name;
    std::string setup;
    std::string output_before;
  };
  // The output file already holds more than either block count of `ulimit -f 2` allows.
  const Case cases[] = {
      {"/dev/full", "exec \"$0\" > /dev/full", ""},
      {"a file at its size limit", "ulimit -f 2 && exec \"$0\"", std::string(4096, '#')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = directory_with(data_file(100));
    const ProcessRun run = run_under_shell(dir, c.setup, c.output_before);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, CONSOLE_FULL_REPORT);
    EXPECT_EQ(run.out, c.output_before);
    // It stopped at the first question: no result file was made.
    EXPECT_FALSE(fs::exists(dir / "DATA.BND"));
    EXPECT_FALSE(fs::exists(dir / "DATA.INF"));
    fs::remove_all(dir);
  }
}

TEST(ConsoleOutput, AFileThatFillsDuringTheDataPassStopsTheProgramBeforeAnyResult) {
  // `ulimit -f 8` is 4 or 8 KiB, whichever the shell counts in: both fall among the marks, after
  // the dialogue and the 1,000 bytes already in the file. With 400,000 lines the marks after the
  // limit are more than 64 KiB, so it is met during the pass, not after it.
  const std::string before(1000, '#');
  for (const int lines : {30'000, 400'000}) {
    SCOPED_TRACE(lines);
    const std::string data = data_file(lines);
    const fs::path free_dir = directory_with(data);
    const ProcessRun unlimited = run_process(
        TEMPHIST_BINARY, {.directory = free_dir, .input = ANSWERS, .output_before = before});
    ASSERT_EQ(unlimited.exit_code, 0);
    const fs::path dir = directory_with(data);
    const ProcessRun run = run_under_shell(dir, "ulimit -f 8 && exec \"$0\"", before);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, CONSOLE_FULL_REPORT);
    EXPECT_TRUE(run.out.size() == 4096 || run.out.size() == 8192) << run.out.size();
    EXPECT_EQ(run.out, unlimited.out.substr(0, run.out.size()));
    // No class is counted, and the run description has only what the dialogue put there.
    EXPECT_EQ(read_file(dir / "DATA.BND"), "");
    const std::string described = *read_file(free_dir / "DATA.INF");
    EXPECT_EQ(read_file(dir / "DATA.INF"),
              described.substr(0, described.rfind("\r\n", described.find("Lines")) + 2));
    fs::remove_all(free_dir);
    fs::remove_all(dir);
  }
}

TEST(ConsoleOutput, APipeNobodyReadsLosesTheConsoleOutputOnly) {
  const std::string data = data_file(1000);
  const fs::path reference_dir = directory_with(data);
  const ProcessRun reference =
      run_process(TEMPHIST_BINARY, {.directory = reference_dir, .input = ANSWERS});
  const fs::path dir = directory_with(data);
  const ProcessRun run = run_under_shell(dir, "{ \"$0\"; echo $? > EXIT; } | true");
  EXPECT_EQ(read_file(dir / "EXIT"), "0\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir / "DATA.BND"), read_file(reference_dir / "DATA.BND"));
  EXPECT_EQ(read_file(dir / "DATA.INF"), read_file(reference_dir / "DATA.INF"));
  fs::remove_all(reference_dir);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace temphist::testing
