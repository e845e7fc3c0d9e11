/*
 * Tests the platform double on which the runtime's tests run. Console input comes from a script
 * set beforehand, output to the devices is gathered as text, and files are real ones inside a
 * temporary directory made for each test. Failures are switched on by setters and stay in force
 * until another call clears them, so the tests check both the failing state and the return to
 * normal. Writes go through the platform, and what reached a file is read back through it after
 * the handle is closed.
 */
#include "support/test_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace temphist {
namespace {

class TestPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so it needs a writable string, and dir_ can take the
    // name only after the call.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "test-platform-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Reads in blocks of 64 bytes and appends only the bytes that arrived. A count of 0 at the end
  // of the file and a count of -1 for a failure both end the loop, so a refused read shows up as
  // text that is too short.
  std::string file_text(const std::string& name) {
    const OpenResult opened = platform_.open_existing(path(name), Access::Read);
    EXPECT_EQ(opened.error, FileError::None);
    std::string text;
    char block[64];
    for (TransferResult got;
         (got = platform_.read(opened.handle, block, sizeof block)).count > 0;) {
      text.append(block, static_cast<std::size_t>(got.count));
    }
    platform_.close(opened.handle);
    return text;
  }

  std::filesystem::path dir_;
  TestPlatform platform_;
};

TEST_F(TestPlatformTest, ConsoleScriptGivesOneLinePerReadLine) {
  platform_.set_input("DATA.DAT\r\nabc\n\nlast");
  char line[132];
  std::string lines;
  // Three bytes take "DAT" from "DATA.DAT\r\n", and the next call goes on with "A.DAT\r\n": the
  // rest of a line is kept, not dropped. Line ends are delivered too, so an empty line counts 1
  // and is not mistaken for the end of the input.
  TransferResult got = platform_.read_line(STDIN_HANDLE, line, 3);  // a short request
  lines.append(line, 3).append("|");
  while ((got = platform_.read_line(STDIN_HANDLE, line, sizeof line)).count > 0) {
    lines.append(line, static_cast<std::size_t>(got.count)).append("|");
  }
  EXPECT_EQ(lines, "DAT|A.DAT\r\n|abc\n|\n|last|");
  EXPECT_EQ(platform_.read_line(STDIN_HANDLE, line, sizeof line).count, 0);

  // read takes across lines.
  platform_.set_input("ab\ncd\n");
  // Five of the six bytes cross the first line end; the last "\n" comes alone, and then the count
  // is 0.
  ASSERT_EQ(platform_.read(STDIN_HANDLE, line, 5).count, 5);
  EXPECT_EQ(std::string(line, 5), "ab\ncd");
  EXPECT_EQ(platform_.read(STDIN_HANDLE, line, 5).count, 1);
  EXPECT_EQ(platform_.read(STDIN_HANDLE, line, 5).count, 0);
}

TEST_F(TestPlatformTest, CapturesOutputAndLeavesRealHandlesOpen) {
  platform_.write(STDOUT_HANDLE, "\r\n box", 6);
  platform_.write(STDERR_HANDLE, "\r\nrun-time error ", 17);
  platform_.write(PRINTER_HANDLE, "p", 1);
  EXPECT_EQ(platform_.stdout_text(), "\r\n box");
  EXPECT_EQ(platform_.stderr_text(), "\r\nrun-time error ");
  EXPECT_EQ(platform_.output_text(PRINTER_HANDLE), "p");

  // The runtime closes its handles at program end, but 0 to 2 belong to the test process too.
  // fcntl with F_GETFD gives -1 for a closed descriptor, which shows whether the close was passed
  // on.
  for (int handle = STDIN_HANDLE; handle <= STDERR_HANDLE; ++handle) {
    EXPECT_EQ(platform_.close(handle), FileError::None);
    EXPECT_GE(::fcntl(handle, F_GETFD), 0) << "handle " << handle << " was really closed";
  }
}

TEST_F(TestPlatformTest, DevicesAreNoTerminalsUntilSaidSo) {
  EXPECT_FALSE(platform_.is_terminal(STDIN_HANDLE));
  EXPECT_FALSE(platform_.is_terminal(STDOUT_HANDLE));
  // The setting belongs to one handle: input becomes a terminal while output stays none.
  platform_.set_terminal(STDIN_HANDLE, true);
  EXPECT_TRUE(platform_.is_terminal(STDIN_HANDLE));
  EXPECT_FALSE(platform_.is_terminal(STDOUT_HANDLE));
}

TEST_F(TestPlatformTest, AuxiliaryDeviceWithoutScriptFailsToRead) {
  char byte;
  // A missing script is a failure here, -1, and not an end of input, which would be 0.
  EXPECT_EQ(platform_.read(AUX_HANDLE, &byte, 1).count, -1);
  platform_.set_input(AUX_HANDLE, "z\n");
  EXPECT_EQ(platform_.read_line(AUX_HANDLE, &byte, 1).count, 1);
  EXPECT_EQ(byte, 'z');
}

TEST_F(TestPlatformTest, FailedOpensByNameOrForAll) {
  platform_.fail_opens(FileError::AccessDenied, path("DATA.INF"));
  EXPECT_EQ(platform_.create_new(path("DATA.INF"), Access::ReadWrite).error,
            FileError::AccessDenied);
  // A refused creation must leave no file behind.
  EXPECT_FALSE(platform_.exists(path("DATA.INF")));
  const OpenResult other = platform_.create_new(path("DATA.BND"), Access::ReadWrite);
  EXPECT_EQ(other.error, FileError::None);
  platform_.close(other.handle);

  platform_.fail_opens(FileError::TooManyOpen, "");
  // DATA.BND opened a moment ago, so this failure does not depend on the name given earlier.
  EXPECT_EQ(platform_.open_existing(path("DATA.BND"), Access::Read).error, FileError::TooManyOpen);
  platform_.fail_opens(FileError::None, "");
  // The failure set for one name is cleared by a call of its own, before that name is tried again.
  platform_.fail_opens(FileError::None, path("DATA.INF"));
  const OpenResult healed = platform_.create_new(path("DATA.INF"), Access::ReadWrite);
  EXPECT_EQ(healed.error, FileError::None);
  platform_.close(healed.handle);
  EXPECT_EQ(platform_.open_file_count(), 0u);
}

TEST_F(TestPlatformTest, DeviceFullWritesWhatFitsThenNothing) {
  const OpenResult a = platform_.create_new(path("A"), Access::Write);
  const OpenResult b = platform_.create_new(path("B"), Access::Write);
  EXPECT_EQ(platform_.open_file_count(), 2u);
  // The five bytes are shared by all files: "abc" takes three, so "defg" gets only "de" through.
  // That write returns both its partial count and the error.
  platform_.device_full_after(5);

  EXPECT_EQ(platform_.write(a.handle, "abc", 3).count, 3);
  const TransferResult crossing = platform_.write(b.handle, "defg", 4);
  EXPECT_EQ(crossing.count, 2);
  EXPECT_EQ(crossing.error, FileError::DeviceFull);
  const TransferResult beyond = platform_.write(a.handle, "h", 1);
  EXPECT_EQ(beyond.count, 0);
  EXPECT_EQ(beyond.error, FileError::DeviceFull);
  // The console is no file and is never full.
  EXPECT_EQ(platform_.write(STDOUT_HANDLE, "ok", 2).count, 2);

  platform_.close(a.handle);
  platform_.close(b.handle);
  EXPECT_EQ(file_text("A"), "abc");
  EXPECT_EQ(file_text("B"), "de");
}

TEST_F(TestPlatformTest, RefusedReadsAndFailedTruncate) {
  const OpenResult file = platform_.create_new(path("R"), Access::ReadWrite);
  platform_.write(file.handle, "abc\n", 4);
  // Position 1 is the reference for later: the three bytes "bc\n" read after the refusals prove
  // that a refused read does not move it.
  platform_.seek(file.handle, 1, Whence::Start);
  char buffer[8];

  platform_.refuse_reads(true);
  platform_.fail_truncate(FileError::AccessDenied);
  EXPECT_EQ(platform_.read(file.handle, buffer, sizeof buffer).count, -1);
  EXPECT_EQ(platform_.read_line(file.handle, buffer, sizeof buffer).count, -1);
  EXPECT_EQ(platform_.truncate_here(file.handle), FileError::AccessDenied);
  // Refusal covers files only; the console still delivers its line.
  platform_.set_input("x\n");
  EXPECT_EQ(platform_.read_line(STDIN_HANDLE, buffer, sizeof buffer).count, 2);

  platform_.refuse_reads(false);
  platform_.fail_truncate(FileError::None);
  EXPECT_EQ(platform_.read(file.handle, buffer, sizeof buffer).count, 3);
  // Truncation cuts at the current position, so seeking to 2 leaves "ab".
  platform_.seek(file.handle, 2, Whence::Start);
  EXPECT_EQ(platform_.truncate_here(file.handle), FileError::None);
  platform_.close(file.handle);
  EXPECT_EQ(file_text("R"), "ab");
}

TEST_F(TestPlatformTest, PipeModeDeliversAFewBytesAReadAndCannotSeek) {
  const OpenResult file = platform_.create_new(path("P"), Access::ReadWrite);
  platform_.write(file.handle, "abcdefghij", 10);
  EXPECT_TRUE(platform_.is_regular_file(file.handle));
  // The rewind has to come before pipe mode, in which every seek gives -1.
  EXPECT_EQ(platform_.seek(file.handle, 0, Whence::Start), 0);

  // The sizes are used in turn, over and over: 1, 3, 1, 3, 1, and then 3 again, which finds only
  // "j" left.
  platform_.deliver_as_pipe({1, 3});
  EXPECT_FALSE(platform_.is_regular_file(file.handle));
  EXPECT_FALSE(platform_.is_regular_file(STDIN_HANDLE));
  EXPECT_EQ(platform_.seek(file.handle, 0, Whence::Start), -1);
  char buffer[16];
  std::string pieces;
  for (TransferResult got; (got = platform_.read(file.handle, buffer, sizeof buffer)).count > 0;)
    pieces += std::string(buffer, static_cast<std::size_t>(got.count)) + "|";
  EXPECT_EQ(pieces, "a|bcd|e|fgh|i|j|");
  // The limit holds for the console as well: two of the three bytes arrive.
  platform_.deliver_as_pipe({2});
  platform_.set_input("xyz");
  EXPECT_EQ(platform_.read(STDIN_HANDLE, buffer, sizeof buffer).count, 2);

  platform_.deliver_as_pipe({});
  EXPECT_TRUE(platform_.is_regular_file(file.handle));
  platform_.close(file.handle);
}

TEST_F(TestPlatformTest, ExitThrowsAndKeepsTheCode) {
  EXPECT_FALSE(platform_.exit_code().has_value());
  platform_.set_arguments({"DATA.DAT"});
  EXPECT_EQ(platform_.arguments(), std::vector<std::string>{"DATA.DAT"});
  try {
    // The call ends in an exception, so a test goes on after a program's end; the code stays
    // available afterwards through exit_code().
    platform_.exit(1);
    FAIL() << "exit returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(platform_.exit_code(), 1);
}

}  // namespace
}  // namespace temphist
