// fmtprobe read FORMAT TYPE [COUNT], run as a program with data on standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/process_runner.h"

namespace {

using temphist::testing::ProcessOptions;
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

// Standard input a FIFO that a slow writer feeds: each piece is written, then the writer pauses.
ProcessRun probe_read_from_fifo(const std::vector<std::string>& args,
                                const std::vector<std::string>& pieces) {
  const std::filesystem::path dir = temphist::testing::make_temporary_directory();
  const std::filesystem::path fifo = dir / "in";
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    for (const std::string& piece : pieces) {
      EXPECT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ::close(fd);
  });
  std::vector<std::string> arguments{"read"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  const ProcessRun run =
      temphist::testing::run_process(FMTPROBE_BINARY, {.arguments = arguments, .input_path = fifo});
  writer.join();
  std::filesystem::remove_all(dir);
  return run;
}

// On a pipe a read that brings fewer bytes than asked for says nothing about the end: a line
// written in two pieces is one record, and a run of Ctrl-Z bytes that ends one piece is data
// when more follows it.
TEST(ProbeReadPipe, ALineWrittenInPiecesIsOneRecord) {
  const std::string as(1001, 'A');
  const std::string ctrl_z(23, '\x1a');
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> pieces;
    std::string out;
  } cases[] = {
      {{"(F6.1)", "r4"}, {"  12", ".5\n"}, "0 41480000\n-1 41480000\n"},
      {{"*", "r4", "3"},
       {"1 2", "3 4\n"},
       "0 3F800000 41B80000 40800000\n-1 3F800000 41B80000 40800000\n"},
      {{"(A)", "a4"}, {"ab", "c", "d\n"}, "0 \"abcd\"\n-1 \"abcd\"\n"},
      {{"(A)", "a1030"},
       {as + ctrl_z, "B\nC\n"},
       "0 \"" + as + ctrl_z + "B" + std::string(5, ' ') + "\"\n0 \"C" + std::string(1029, ' ') +
           "\"\n-1 \"C" + std::string(1029, ' ') + "\"\n"},
      // A run that nothing follows ends the data and is not part of it.
      {{"(A)", "a4"}, {"ab\n\x1a", "\x1a\0"}, "0 \"ab  \"\n-1 \"ab  \"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProcessRun run = probe_read_from_fifo(c.args, c.pieces);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// A move to the left that reaches before what the pipe's buffer still holds is an error, not a
// read of the wrong characters; the next READ goes on where the failed one stopped.
TEST(ProbeReadPipe, AMoveLeftBeyondTheBufferIs6500) {
  const std::string line = "ABCDEFGHIJ" + std::string(1010, 'x') + "0123456789\n";
  const ProcessRun run = temphist::testing::run_process(
      FMTPROBE_BINARY, {.arguments = {"read", "(T1021,A5,T1,A5)", "a5", "2"},
                        .input = line,
                        .channels = temphist::testing::Channels::Pipes});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "6500 \"01234\" \"     \"\n0 \"     \" \"56789\"\n-1 \"     \" \"56789\"\n");
}

TEST(ProbeReadUsage, BadArgumentsExitWithCode2) {
  const std::vector<std::string> cases[] = {
      {"(F5.1)", "x4"},
      {"(F5.1)", "r4", "0"},
      {"(F5.1)", "r4", "-3"},
      {"(F5.1)", "r4", "2x"},
      // More than the items may take in memory.
      {"(A)", "a65535", "2147483647"},
      {"(F5.1)", "r4", "2000000000"},
      {"*", "r4", "4194305"},
  };
  for (const auto& args : cases) {
    const ProcessRun run = probe_read(args, "  1.5\n");
    EXPECT_EQ(run.exit_code, 2) << args[1];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

}  // namespace
