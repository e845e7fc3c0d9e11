/*
 * Runs PosixPlatform against the real system: files in a fresh temporary directory, pipes, a FIFO,
 * a pseudo-terminal, /dev/full and a lowered file size limit. One fixture supplies the directory
 * and a platform for the file tests. The output tests instead put a file or pipe on the process's
 * own standard output, make a second platform over it and look at what has arrived after chosen
 * steps. Because standard output belongs to the whole process, those tests keep results in locals,
 * put the original descriptor back and then check. Expected contents come from strings that the
 * tests change in step with the file.
 */
#include "platform/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process_runner.h"

namespace temphist {
namespace {

// Gives a test its own directory and a platform without program arguments. The directory goes with
// its contents in TearDown, so a test that stops early leaves no files behind.
class PosixPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the template has to be a writable string; after
    // the call the same string names the new directory.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "posix-platform-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Returns the handle still open and positioned behind the written bytes: a caller that wants to
  // read seeks to the start first, and the caller closes it. The checks are EXPECTs because a
  // googletest ASSERT cannot stand in a function that returns a value.
  int create_with(const std::string& name, const std::string& bytes) {
    const OpenResult created = platform_.create_new(path(name), Access::ReadWrite);
    EXPECT_EQ(created.error, FileError::None);
    EXPECT_EQ(platform_.write(created.handle, bytes.data(), bytes.size()).count,
              static_cast<long>(bytes.size()));
    return created.handle;
  }

  // Reads from the handle's current position in blocks of 64 until a count of 0 or less. A failed
  // read (-1) therefore ends the text just as the end of the file does, and shows up as missing
  // bytes in the caller's comparison.
  std::string read_all(int handle) {
    std::string text;
    char block[64];
    for (TransferResult got; (got = platform_.read(handle, block, sizeof block)).count > 0;) {
      text.append(block, static_cast<std::size_t>(got.count));
    }
    return text;
  }

  std::filesystem::path dir_;
  PosixPlatform platform_{0, nullptr};
};

TEST_F(PosixPlatformTest, CreateNewIsExclusive) {
  const int handle = create_with("DATA.DAT", "x");
  EXPECT_GE(handle, FIRST_FILE_HANDLE);
  EXPECT_EQ(platform_.close(handle), FileError::None);
  EXPECT_TRUE(platform_.exists(path("DATA.DAT")));

  // The file still exists although its handle is closed, so exclusiveness depends on the name and
  // not on an open handle.
  const OpenResult again = platform_.create_new(path("DATA.DAT"), Access::Write);
  EXPECT_EQ(again.error, FileError::Exists);
  EXPECT_EQ(again.handle, -1);
}

// A failed open has to give both a cause and the handle -1. The read-write attempt in a missing
// directory also shows that open_existing creates nothing.
TEST_F(PosixPlatformTest, OpenFailuresCarryTheirCause) {
  const int plain = create_with("plain", "x");
  platform_.close(plain);
  std::filesystem::create_directory(dir_ / "sub");
  struct Case {
    std::string name;
    Access access;
    FileError cause;
  };
  // The name of 300 letters is longer than the usual limit of 255 for one path component, and
  // ENAMETOOLONG counts as NotFound. Opening a directory for reading succeeds in POSIX open, so
  // the refusal for "sub" with Access::Read has to come from the platform itself; with write
  // access the system refuses with EISDIR.
  const Case cases[] = {
      {path("missing.dat"), Access::Read, FileError::NotFound},
      {path("nodir/x.dat"), Access::ReadWrite, FileError::NotFound},
      {path("plain/x.dat"), Access::Read, FileError::NotFound},  // a file used as a directory
      {path(std::string(300, 'n')), Access::Read, FileError::NotFound},
      {path("sub"), Access::Read, FileError::AccessDenied},  // a directory is no file
      {path("sub"), Access::ReadWrite, FileError::AccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenResult opened = platform_.open_existing(c.name, c.access);
    EXPECT_EQ(opened.error, c.cause);
    EXPECT_EQ(opened.handle, -1);
  }
  EXPECT_FALSE(platform_.exists(path("missing.dat")));
}

TEST_F(PosixPlatformTest, ReadOnlyFileRefusesWriteAccess) {
  if (::geteuid() == 0) GTEST_SKIP() << "root bypasses file permissions";
  const int handle = create_with("RO.DAT", "x");
  platform_.close(handle);
  // Permissions are checked when a file is opened, so the mode changes after the creating handle
  // is closed and the opens that follow meet it.
  ASSERT_EQ(::chmod(path("RO.DAT").c_str(), 0444), 0);

  EXPECT_EQ(platform_.open_existing(path("RO.DAT"), Access::Write).error, FileError::AccessDenied);
  EXPECT_EQ(platform_.open_existing(path("RO.DAT"), Access::ReadWrite).error,
            FileError::AccessDenied);
  const OpenResult reading = platform_.open_existing(path("RO.DAT"), Access::Read);
  EXPECT_EQ(reading.error, FileError::None);
  platform_.close(reading.handle);
}

TEST_F(PosixPlatformTest, SeekAndTruncateHere) {
  // Eight bytes, as CR and LF count one each. The moves go to 8, 2 and then 2 + 1 = 3; the cut at
  // 3 leaves "abc", and the later seek to the end gives 3.
  const int handle = create_with("T.DAT", "abcdef\r\n");
  EXPECT_EQ(platform_.seek(handle, 0, Whence::End), 8);
  EXPECT_EQ(platform_.seek(handle, 2, Whence::Start), 2);
  EXPECT_EQ(platform_.seek(handle, 1, Whence::Current), 3);
  EXPECT_EQ(platform_.truncate_here(handle), FileError::None);
  EXPECT_EQ(platform_.seek(handle, 0, Whence::End), 3);
  EXPECT_EQ(platform_.seek(handle, 0, Whence::Start), 0);
  EXPECT_EQ(read_all(handle), "abc");
  // A position before the start is refused with -1.
  EXPECT_EQ(platform_.seek(handle, -1, Whence::Start), -1);
  platform_.close(handle);
}

// A regular file is read ahead in large blocks: whatever is done between the reads (moves from
// the start, the end and the position, writes, a cut, reads of another file, reads larger than
// the block), each read gives what a read of the system at the file's position would give, a
// short one only at the end.
TEST_F(PosixPlatformTest, ReadsOfAFileGiveTheBytesAtItsPositionWhateverIsDoneBetween) {
  // The string mirrors the file and `at` mirrors its position; whatever the test does to the file
  // must be done to both, or later comparisons are against the wrong bytes.
  std::string model(200'000, '\0');
  // The letters repeat after 26 bytes, and neither 1024 nor 65,536 is a multiple of 26 (the
  // remainders are 10 and 16), so a read displaced by one such block gives different letters.
  for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>('a' + i * 7 % 26);
  const int handle = create_with("BIG.DAT", model);
  const int other = create_with("OTHER.DAT", "other file\n");
  ASSERT_EQ(platform_.seek(other, 0, Whence::Start), 0);
  std::size_t at = static_cast<std::size_t>(platform_.seek(handle, 0, Whence::Start));
  // Expects the smaller of the request and what the model has left, then moves `at` by that much.
  // At the end of the file the expected count is 0. A failed ASSERT leaves just the lambda, with
  // `at` not advanced, so the checks after it fail too.
  auto expect_read = [&](std::size_t count) {
    std::string got(count, '#');
    const TransferResult read = platform_.read(handle, got.data(), count);
    const std::size_t expected = std::min(count, model.size() - at);
    ASSERT_EQ(read.count, static_cast<long>(expected)) << "at " << at << ", count " << count;
    EXPECT_EQ(got.substr(0, expected), model.substr(at, expected)) << "at " << at;
    at += expected;
  };
  for (int i = 0; i < 100; ++i) expect_read(1024);
  expect_read(1);
  expect_read(70'000);  // more than a block
  expect_read(1024);
  // With bytes read ahead, the system's offset can be beyond what the caller has consumed. The
  // move must count from the caller's position: 102,400 + 1 + 70,000 + 1,024 - 500 = 172,925.
  at = static_cast<std::size_t>(platform_.seek(handle, -500, Whence::Current));
  EXPECT_EQ(at, 102'400u + 1 + 70'000 + 1024 - 500);
  expect_read(1024);
  char byte = 0;
  // The other file's first byte must come from that file, and the read after it must still
  // continue the big file where it stood.
  EXPECT_EQ(platform_.read(other, &byte, 1).count, 1);  // another file in between
  EXPECT_EQ(byte, 'o');
  expect_read(1024);
  at = static_cast<std::size_t>(platform_.seek(handle, 10, Whence::Start));
  // Moves the position from 10 to 13, so the write that follows replaces bytes 13 to 15 although
  // more of the file may have been read ahead.
  expect_read(3);
  // A write goes where the file's position is, and the reads go on after it.
  ASSERT_EQ(platform_.write(handle, "XYZ", 3).count, 3);
  model.replace(at, 3, "XYZ");
  at += 3;
  expect_read(1024);
  at = static_cast<std::size_t>(platform_.seek(handle, 0, Whence::Start));
  // Bytes 0 to 19 include the replaced 13 to 15; a stale copy of the block read before the write
  // would still show the old letters.
  expect_read(20);  // the written bytes among them
  // The end: a short read, then nothing.
  at = static_cast<std::size_t>(platform_.seek(handle, -300, Whence::End));
  // From 199,700 the first request gets the last 300 bytes and the second gets 0.
  expect_read(1024);
  expect_read(1024);
  // A cut makes the file end at its position.
  at = static_cast<std::size_t>(platform_.seek(handle, 5000, Whence::Start));
  expect_read(1000);
  // The position is 5000 + 1000 = 6000, and that is where the file must end, not at the end of any
  // bytes read ahead.
  ASSERT_EQ(platform_.truncate_here(handle), FileError::None);
  model.resize(at);
  EXPECT_EQ(platform_.seek(handle, 0, Whence::End), 6000);
  at = static_cast<std::size_t>(platform_.seek(handle, 0, Whence::Start));
  // Five full reads take 5120 bytes, the sixth gets the remaining 880 and the seventh nothing.
  // Bytes from before the cut must not reappear.
  for (int i = 0; i < 7; ++i) expect_read(1024);
  platform_.close(other);
  platform_.close(handle);
}

// Reads of one size from the start to the end, whether they end short of the bytes read ahead,
// exactly at their end or beyond it, give the file and then its end.
TEST_F(PosixPlatformTest, ReadsOfAnySizeThroughAFileGiveItsBytes) {
  // The length is no multiple of any size used below except 1, so the larger sizes end with a
  // short read: two reads of 65,536 leave 18,929 bytes. With size 1 the loop ends on a count of 0
  // instead.
  std::string model(150'001, '\0');
  for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>(i * 131 % 251);
  const int handle = create_with("SIZES.DAT", model);
  // The last three sizes lie one below, at and one above 64 KiB, where a read can end just before,
  // on or just past a block's edge.
  for (const std::size_t size : {1u, 7u, 1000u, 1024u, 4096u, 65'535u, 65'536u, 65'537u}) {
    SCOPED_TRACE(size);
    // Goes back to the start for each size, since the round before left the position at the end.
    ASSERT_EQ(platform_.seek(handle, 0, Whence::Start), 0);
    std::string got;
    std::string block(size, '#');
    TransferResult read;
    while ((read = platform_.read(handle, block.data(), size)).count > 0) {
      ASSERT_LE(read.count, static_cast<long>(size));
      got.append(block, 0, static_cast<std::size_t>(read.count));
      // A short read in the middle would also stop here, and the comparison with the model would
      // then find bytes missing.
      if (read.count < static_cast<long>(size)) break;  // a short read only at the end
    }
    EXPECT_EQ(read.error, FileError::None);
    EXPECT_EQ(platform_.read(handle, block.data(), size).count, 0);
    // Compares inside EXPECT_TRUE so that a failure prints the two lengths and not 150,001 bytes
    // twice.
    EXPECT_TRUE(got == model) << "read " << got.size() << " of " << model.size() << " bytes";
  }
  platform_.close(handle);
}

TEST_F(PosixPlatformTest, OnlyARegularFileIsRegular) {
  const int handle = create_with("R.DAT", "x\n");
  EXPECT_TRUE(platform_.is_regular_file(handle));
  platform_.close(handle);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(platform_.is_regular_file(ends[0]));
  ::close(ends[0]);
  ::close(ends[1]);
  ASSERT_EQ(::mkfifo(path("F").c_str(), 0600), 0);
  // On Linux, opening a FIFO for both reading and writing returns at once; opening it for reading
  // alone would wait for a writer.
  const int fifo = ::open(path("F").c_str(), O_RDWR);
  EXPECT_FALSE(platform_.is_regular_file(fifo));
  ::close(fifo);
  // A character device opens like a file but must not count as regular.
  const int null = ::open("/dev/null", O_RDONLY);
  EXPECT_FALSE(platform_.is_regular_file(null));
  ::close(null);
}

// The same script of lines, with and without line ends, read from a pipe and from a file.
TEST_F(PosixPlatformTest, ReadLineTakesOneLineAndNothingMore) {
  const std::string script = "DATA.DAT\nabc\r\n\n3\nlast";
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // The 21 bytes fit into the pipe's buffer, so this write returns although nobody is reading yet.
  // The write end is closed afterwards so that the reader meets the end after "last" instead of
  // waiting.
  ASSERT_EQ(platform_.write(pipe_ends[1], script.data(), script.size()).count,
            static_cast<long>(script.size()));
  ::close(pipe_ends[1]);
  const int file = create_with("ANSWERS", script);
  platform_.seek(file, 0, Whence::Start);

  for (const int handle : {pipe_ends[0], file}) {
    SCOPED_TRACE(handle == file ? "file" : "pipe");
    std::string lines;
    char line[132];
    // A line longer than the request comes in pieces.
    TransferResult got = platform_.read_line(handle, line, 4);
    ASSERT_EQ(got.count, 4);
    lines.append(line, 4).append("|");
    while ((got = platform_.read_line(handle, line, sizeof line)).count > 0) {
      lines.append(line, static_cast<std::size_t>(got.count)).append("|");
    }
    EXPECT_EQ(got.error, FileError::None);
    // CR and LF stay in the returned line, an empty line is a count of 1 and not an end, and a
    // last line without LF still comes back.
    EXPECT_EQ(lines, "DATA|.DAT\n|abc\r\n|\n|3\n|last|");
  }
  // After the first line a plain read goes on exactly behind its LF, also where the bytes
  // after it were read ahead.
  platform_.seek(file, 0, Whence::Start);
  char line[132];
  // Nine bytes are "DATA.DAT" and its LF; the position seen by the next plain read must be 9,
  // however much was fetched to find the LF.
  ASSERT_EQ(platform_.read_line(file, line, sizeof line).count, 9);
  EXPECT_EQ(read_all(file), "abc\r\n\n3\nlast");
  // The tail is much longer than the line, so read_all needs many 64-byte reads to collect it and
  // would show a gap or a repeat at the change from line reads to plain reads.
  std::string tail;
  for (int i = 0; i < 1000; ++i) tail += static_cast<char>('a' + i % 26);
  const int longer = create_with("LONGER", "first\n" + tail);
  platform_.seek(longer, 0, Whence::Start);
  ASSERT_EQ(platform_.read_line(longer, line, sizeof line).count, 6);
  EXPECT_EQ(read_all(longer), tail);
  ::close(pipe_ends[0]);
  platform_.close(file);
  platform_.close(longer);
}

TEST_F(PosixPlatformTest, ReadLineOnATerminalTakesOneTypedLine) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  // The other side can be opened once grantpt and unlockpt have succeeded.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  EXPECT_TRUE(platform_.is_terminal(terminal));
  EXPECT_FALSE(platform_.is_terminal(master + 1000));
  ASSERT_EQ(::write(master, "3\n(27X,F5.1)\n", 14), 14);

  char line[132];
  // Both lines are already waiting. A terminal in its default line mode gives at most one line to
  // a read, and read_line must likewise leave the second for the next call.
  TransferResult got = platform_.read_line(terminal, line, sizeof line);
  EXPECT_EQ(std::string(line, static_cast<std::size_t>(got.count)), "3\n");
  got = platform_.read_line(terminal, line, sizeof line);
  EXPECT_EQ(std::string(line, static_cast<std::size_t>(got.count)), "(27X,F5.1)\n");
  ::close(terminal);
  ::close(master);
}

// The system gives out the lowest free descriptor, so with standard input closed the next open
// would get 0, which callers take for a device. The platform must return a handle from
// FIRST_FILE_HANDLE up instead.
TEST_F(PosixPlatformTest, FilesNeverGetDeviceHandles) {
  const int handle = create_with("LOW.DAT", "x");
  platform_.close(handle);
  // Free handle 0 for a moment, so the system would hand it out next.
  const int saved_stdin = ::dup(STDIN_HANDLE);
  // Stops before standard input is closed if no copy of it could be made, as it could not be put
  // back then.
  ASSERT_GE(saved_stdin, 0);
  ::close(STDIN_HANDLE);
  const OpenResult opened = platform_.open_existing(path("LOW.DAT"), Access::Read);
  const OpenResult created = platform_.create_new(path("NEW.DAT"), Access::Write);
  // Looked at while standard input is still closed: once it is restored, a low descriptor left
  // open by the platform could not be noticed.
  const bool stdin_free = ::fcntl(STDIN_HANDLE, F_GETFD) < 0;
  ::dup2(saved_stdin, STDIN_HANDLE);
  ::close(saved_stdin);

  EXPECT_TRUE(stdin_free) << "the moved-away handle was left open";
  for (const OpenResult& r : {opened, created}) {
    EXPECT_EQ(r.error, FileError::None);
    EXPECT_GE(r.handle, FIRST_FILE_HANDLE);
    // The handles must also be marked close-on-exec, so that a program started later does not
    // inherit them.
    EXPECT_NE(::fcntl(r.handle, F_GETFD) & FD_CLOEXEC, 0);
    platform_.close(r.handle);
  }
}

TEST_F(PosixPlatformTest, WriteFailuresReportWhatWasWritten) {
  const int handle = create_with("R.DAT", "x");
  platform_.close(handle);
  const OpenResult reading = platform_.open_existing(path("R.DAT"), Access::Read);
  // Writing through a read-only handle has to report a count of 0 with a cause, not the -1 that a
  // failed read gives.
  const TransferResult refused = platform_.write(reading.handle, "abc", 3);
  EXPECT_EQ(refused.count, 0);
  EXPECT_NE(refused.error, FileError::None);
  platform_.close(reading.handle);

  if (!platform_.exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // /dev/full opens normally and refuses writes with ENOSPC, which gives the disk-full result
  // without filling a disk.
  const OpenResult full = platform_.open_existing("/dev/full", Access::Write);
  ASSERT_EQ(full.error, FileError::None);
  const TransferResult lost = platform_.write(full.handle, "abc", 3);
  EXPECT_EQ(lost.count, 0);
  EXPECT_EQ(lost.error, FileError::DeviceFull);
  platform_.close(full.handle);
}

TEST_F(PosixPlatformTest, UnopenedAuxiliaryDeviceFailsToRead) {
  // Descriptor 3 may be inherited from whatever started the test; a read from it could then
  // succeed or wait, so the test is skipped.
  if (::fcntl(AUX_HANDLE, F_GETFD) >= 0) GTEST_SKIP() << "handle 3 is open in this process";
  char byte;
  const TransferResult got = platform_.read(AUX_HANDLE, &byte, 1);
  EXPECT_EQ(got.count, -1);
  EXPECT_NE(got.error, FileError::None);
  EXPECT_EQ(platform_.read_line(AUX_HANDLE, &byte, 1).count, -1);
  // A write to it is lost, and never taken for a full disk.
  EXPECT_EQ(platform_.write(AUX_HANDLE, "x", 1).error, FileError::Other);
}

TEST_F(PosixPlatformTest, ANameHoldingANulByteNamesNoFile) {
  platform_.close(create_with("DATA.DAT", "x"));
  const std::string name = path("DATA.DAT");
  // The length 3 is given because a plain C string would end at the NUL. Passed on to the system,
  // such a name would be cut there and would mean the existing DATA.DAT.
  const std::string with_nul = name + std::string("\0xy", 3);
  EXPECT_FALSE(platform_.exists(with_nul));
  EXPECT_EQ(platform_.open_existing(with_nul, Access::Read).error, FileError::NotFound);
  EXPECT_EQ(platform_.create_new(with_nul, Access::ReadWrite).error, FileError::NotFound);
  // Were the name cut at the NUL, this call would delete DATA.DAT; the check below shows that it
  // is still there.
  EXPECT_EQ(platform_.remove(with_nul), FileError::NotFound);
  EXPECT_TRUE(platform_.exists(name));
}

TEST_F(PosixPlatformTest, AFifoIsNeverHeldForBothReadingAndWriting) {
  const std::string name = path("FIFO");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  // Linux itself would grant this open, so the refusal has to come from the platform.
  EXPECT_EQ(platform_.open_existing(name, Access::ReadWrite).error, FileError::AccessDenied);
}

TEST_F(PosixPlatformTest, RemoveDeletesTheFile) {
  platform_.close(create_with("GONE.DAT", "x"));
  EXPECT_EQ(platform_.remove(path("GONE.DAT")), FileError::None);
  EXPECT_FALSE(platform_.exists(path("GONE.DAT")));
  EXPECT_EQ(platform_.remove(path("GONE.DAT")), FileError::NotFound);
}

// Standard output of the test process on another descriptor while a platform is made and used
// over it. Checks come after restore(), so that the test's own messages are not caught.
class StandardOutputOn {
 public:
  // The original descriptor is copied before it is replaced, and text still in stdio's buffer is
  // flushed first; otherwise it would come out later into the target and mix with the bytes under
  // test.
  explicit StandardOutputOn(int fd) : saved_(::dup(STDOUT_HANDLE)) {
    std::fflush(stdout);
    ::dup2(fd, STDOUT_HANDLE);
  }
  // Not copyable, because two objects would restore from and close the same saved descriptor.
  StandardOutputOn(const StandardOutputOn&) = delete;
  StandardOutputOn& operator=(const StandardOutputOn&) = delete;
  ~StandardOutputOn() { restore(); }
  void restore() {
    // Does nothing from the second call on, so a test can restore early and the destructor still
    // covers a test that leaves through an ASSERT.
    if (saved_ < 0) return;
    ::dup2(saved_, STDOUT_HANDLE);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  // A copy of the original standard output, owned by this object; negative once it has been
  // restored or if it could not be made.
  int saved_;
};

// Where standard output goes in a test: a file or a pipe, with the end that shows what reached
// it so far.
class OutputTarget {
 public:
  OutputTarget(bool pipe, const std::string& file) {
    if (pipe) {
      int ends[2];
      if (::pipe(ends) == 0) {
        read_end_ = ends[0];
        write_end_ = ends[1];
      }
    } else {
      // The file is opened twice so that the two ends have separate offsets: reading what has
      // arrived does not move the place where the next write goes. O_TRUNC empties what an earlier
      // round left under the same name.
      write_end_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      read_end_ = ::open(file.c_str(), O_RDONLY);
    }
    ::fcntl(read_end_, F_SETFL, O_NONBLOCK);
  }
  // Not copyable, since the destructor closes both ends.
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;
  ~OutputTarget() {
    ::close(read_end_);
    ::close(write_end_);
  }
  int write_end() const { return write_end_; }
  // The bytes that reached the target since the last call.
  std::string reached() const {
    std::string text;
    char block[4096];
    // Ends at 0 for a file read to its present end and at -1 for an empty pipe, which does not
    // wait because the read end is non-blocking. A later call goes on from there, so it returns
    // new bytes alone.
    for (ssize_t got; (got = ::read(read_end_, block, sizeof block)) > 0;)
      text.append(block, static_cast<std::size_t>(got));
    return text;
  }

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};

struct TargetKind {
  const char* name;
  bool pipe;
};
const TargetKind TARGET_KINDS[] = {{"a file", false}, {"a pipe", true}};

// Standard output gathered on the real platform over a file, a pipe, /dev/full and a file at its
// size limit.
class GatheredOutput : public PosixPlatformTest {};

TEST_F(GatheredOutput, ManyWritesGoOutInOneAndInTheSameBytes) {
  if (testing::write_calls() < 0) GTEST_SKIP() << "no count of write calls";
  for (const TargetKind& kind : TARGET_KINDS) {
    SCOPED_TRACE(kind.name);
    OutputTarget target(kind.pipe, path("OUT.TXT"));
    // The order of these three matters: the platform is made when standard output already is the
    // target, and on an early exit they are destroyed in reverse, with the platform going while
    // the target is still in place.
    StandardOutputOn redirected(target.write_end());
    PosixPlatform platform(0, nullptr);
    const long before = testing::write_calls();
    long accepted = 0;
    // Each write reports its 2 bytes as accepted although nothing has gone out. On a pipe the loop
    // has to finish within the time after which waiting bytes are written out, or a system write
    // would be counted here.
    for (int i = 0; i < 1000; ++i) accepted += platform.write(STDOUT_HANDLE, ". ", 2).count;
    const long while_gathering = testing::write_calls() - before;
    const std::string early = target.reached();
    const TransferResult flushed = platform.flush_output();
    const long in_all = testing::write_calls() - before;
    redirected.restore();

    EXPECT_EQ(accepted, 2000);
    EXPECT_EQ(while_gathering, 0);
    EXPECT_EQ(early, "");
    // The count speaks for the last write and not for the 2000 bytes that went out.
    EXPECT_EQ(flushed.count, 2);  // the last write's bytes
    EXPECT_EQ(flushed.error, FileError::None);
    EXPECT_EQ(in_all, 1);
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += ". ";
    EXPECT_EQ(target.reached(), expected);
  }
}

TEST_F(GatheredOutput, ItGoesOutAt64KiBAndBeforeAnotherHandleIsWrittenOrStandardOutputMoved) {
  OutputTarget target(false, path("OUT.TXT"));
  StandardOutputOn redirected(target.write_end());
  PosixPlatform platform(0, nullptr);
  // 65,535 single bytes stay one below the limit; the "b" that follows makes 65,536 and sends the
  // whole block out.
  for (int i = 0; i < 64 * 1024 - 1; ++i) platform.write(STDOUT_HANDLE, "a", 1);
  const std::size_t below_limit = target.reached().size();
  platform.write(STDOUT_HANDLE, "b", 1);
  const std::size_t at_limit = target.reached().size();
  platform.write(STDOUT_HANDLE, "cd", 2);
  const int other = platform.create_new(path("OTHER.TXT"), Access::Write).handle;
  // Writing to another handle first sends out "cd", which keeps the order of output across
  // handles.
  platform.write(other, "x", 1);
  const std::string before_other = target.reached();
  platform.write(STDOUT_HANDLE, "ef", 2);
  // A move of standard output also needs the held bytes out first, or the end would be reported
  // too early: 65,536 + 2 + 2 = 65,540.
  const std::int64_t end = platform.seek(STDOUT_HANDLE, 0, Whence::End);
  redirected.restore();
  platform.close(other);

  EXPECT_EQ(below_limit, 0u);
  EXPECT_EQ(at_limit, 64u * 1024);
  EXPECT_EQ(before_other, "cd");
  EXPECT_EQ(end, 64 * 1024 + 4);
}

TEST_F(GatheredOutput, AWriteTooLongToGatherGoesOutAfterWhatHasGathered) {
  OutputTarget target(false, path("OUT.TXT"));
  StandardOutputOn redirected(target.write_end());
  PosixPlatform platform(0, nullptr);
  // 65,546 bytes, more than can be gathered at once; "abc" has to go out ahead of them to keep the
  // order.
  const std::string longer(64 * 1024 + 10, 'x');
  platform.write(STDOUT_HANDLE, "abc", 3);
  const TransferResult whole = platform.write(STDOUT_HANDLE, longer.data(), longer.size());
  const std::string after_whole = target.reached();
  // 65,531 bytes stay held and the next 5 reach exactly 65,536, so the second write sends out
  // both. The temporary string lives until the end of the statement, long enough for the call.
  platform.write(STDOUT_HANDLE, std::string(64 * 1024 - 5, 'y').data(), 64 * 1024 - 5);
  const TransferResult reaching = platform.write(STDOUT_HANDLE, "12345", 5);
  const std::string at_limit = target.reached();
  platform.write(STDOUT_HANDLE, "z", 1);
  const TransferResult flushed = platform.flush_output();
  redirected.restore();

  EXPECT_EQ(whole.count, static_cast<long>(longer.size()));
  EXPECT_EQ(whole.error, FileError::None);
  EXPECT_EQ(after_whole, "abc" + longer);
  EXPECT_EQ(reaching.count, 5);
  EXPECT_EQ(at_limit, std::string(64 * 1024 - 5, 'y') + "12345");
  EXPECT_EQ(flushed.count, 1);
  EXPECT_EQ(target.reached(), "z");
}

TEST_F(GatheredOutput, OnAFullDeviceTheWriteThatCausedTheWritingOutMeetsTheFailure) {
  if (!platform_.exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  StandardOutputOn redirected(full);
  PosixPlatform platform(0, nullptr);
  // Accepted with no error, because nothing has touched the device yet.
  const TransferResult gathered = platform.write(STDOUT_HANDLE, "abc", 3);
  const TransferResult at_end = platform.flush_output();
  // The failure has been reported and the failed bytes dropped, so this flush has nothing to write
  // or report.
  const TransferResult nothing_left = platform.flush_output();
  platform.write(STDOUT_HANDLE, "abc", 3);
  // The held "abc" and the long write exceed the limit together; this call causes the writing out
  // and so gets the failure itself.
  const TransferResult over_limit =
      platform.write(STDOUT_HANDLE, std::string(64 * 1024, 'x').data(), 64 * 1024);
  platform.write(STDOUT_HANDLE, "abc", 3);
  const int other = platform.create_new(path("OTHER.TXT"), Access::Write).handle;
  // Writing to the other file pushes out the held "abc", which fails, while the "x" itself
  // succeeds. The failure is kept for the next flush_output and must be gone at the one after it.
  const TransferResult other_write = platform.write(other, "x", 1);
  const TransferResult kept = platform.flush_output();
  const TransferResult once = platform.flush_output();
  redirected.restore();
  platform.close(other);
  ::close(full);

  EXPECT_EQ(gathered.count, 3);
  EXPECT_EQ(gathered.error, FileError::None);
  EXPECT_EQ(at_end.count, 0);
  EXPECT_EQ(at_end.error, FileError::DeviceFull);
  EXPECT_EQ(nothing_left.error, FileError::None);
  EXPECT_EQ(over_limit.count, 0);
  EXPECT_EQ(over_limit.error, FileError::DeviceFull);
  // Met while another handle was written: that write is not the failure's, flush_output is.
  EXPECT_EQ(other_write.count, 1);
  EXPECT_EQ(other_write.error, FileError::None);
  EXPECT_EQ(kept.count, 0);
  EXPECT_EQ(kept.error, FileError::DeviceFull);
  EXPECT_EQ(once.error, FileError::None);
}

TEST_F(GatheredOutput, AtAFileSizeLimitThePartOfTheLastWriteThatWentOutIsCounted) {
  struct Case {
    rlim_t limit;
    long last_count;
    FileError error;
    std::size_t in_file;
  };
  // Two writes of 60 bytes are held, and the count covers just the second. A limit of 100 lets out
  // all 60 of the first and 40 of the second; at 60 none of the second goes out, and at 50 not
  // even the whole first. The system's EFBIG is reported as DeviceFull.
  const Case cases[] = {
      {1000, 60, FileError::None, 120},
      {100, 40, FileError::DeviceFull, 100},  // part of the last write: not a full device yet
      {60, 0, FileError::DeviceFull, 60},
      {50, 0, FileError::DeviceFull, 50},
  };
  // Writing beyond the size limit raises SIGXFSZ, which ends the process by default; ignored, it
  // lets the write fail with an error instead.
  ignore_write_signals();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    OutputTarget target(false, path("OUT.TXT"));
    StandardOutputOn redirected(target.write_end());
    PosixPlatform platform(0, nullptr);
    platform.write(STDOUT_HANDLE, std::string(60, 'a').data(), 60);
    platform.write(STDOUT_HANDLE, std::string(60, 'b').data(), 60);
    // Lowers the soft limit alone: the hard limit stays as it was, so an unprivileged process may
    // raise the soft one again.
    rlimit limited = saved;
    limited.rlim_cur = c.limit;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The limit applies to the whole process, so it is in force for this one call and lifted
    // before anything else is written.
    const TransferResult flushed = platform.flush_output();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // What did not go out is not written again; what follows is.
    platform.write(STDOUT_HANDLE, "z", 1);
    platform.flush_output();
    redirected.restore();

    EXPECT_EQ(flushed.count, c.last_count);
    EXPECT_EQ(flushed.error, c.error);
    const std::string expected = (std::string(60, 'a') + std::string(60, 'b')).substr(0, c.in_file);
    // The "z" comes directly after the part that went out: with the limit at 100 the file holds 60
    // a's, 40 b's and the "z".
    EXPECT_EQ(target.reached(), expected + "z");
  }
}

TEST_F(GatheredOutput, OnlyAPipeOrATerminalIsWrittenOutWhenTheOutputHasWaited) {
  for (const TargetKind& kind : TARGET_KINDS) {
    SCOPED_TRACE(kind.name);
    OutputTarget target(kind.pipe, path("OUT.TXT"));
    StandardOutputOn redirected(target.write_end());
    PosixPlatform platform(0, nullptr);
    platform.write(STDOUT_HANDLE, ".", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // After the pause this write finds that the first byte has waited long enough and sends out
    // both on a pipe. On a file waiting does not matter, so nothing shows before the flush.
    platform.write(STDOUT_HANDLE, ".", 1);
    const std::string shown = target.reached();
    platform.flush_output();
    redirected.restore();

    EXPECT_EQ(shown, kind.pipe ? ".." : "");
  }
}

// Writes of 1 to 7 bytes in turn, `total` bytes in all, each after `pause` of busy waiting;
// returns the bytes written.
std::string write_burst(Platform& platform, std::size_t total,
                        std::chrono::microseconds pause = std::chrono::microseconds(0)) {
  std::string bytes;
  // Sizes run 1, 2, ... 7, 1 and so on, 28 bytes a round, and the last piece is cut to fit. For a
  // total of 2000, 71 rounds give 1988 bytes, the pieces 1 to 4 make 1998 and the 5 is cut to 2. A
  // total of 0 writes nothing.
  for (std::size_t size = 1; bytes.size() < total; size = size % 7 + 1) {
    const auto until = std::chrono::steady_clock::now() + pause;
    // Spins because a sleep of some microseconds can last far longer, and the writes would then no
    // longer come fast.
    while (std::chrono::steady_clock::now() < until) {
    }
    const std::string piece(std::min(size, total - bytes.size()),
                            static_cast<char>('a' + bytes.size() % 26));
    platform.write(STDOUT_HANDLE, piece.data(), piece.size());
    bytes += piece;
  }
  return bytes;
}

// A descriptor of a pipe that holds `bytes`, above the devices' numbers.
int stream_holding(const std::string& bytes) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  // F_DUPFD_CLOEXEC takes the lowest free number from FIRST_FILE_HANDLE up, so the platform does
  // not take this descriptor for a device. The caller closes it.
  const int lifted = ::fcntl(ends[0], F_DUPFD_CLOEXEC, FIRST_FILE_HANDLE);
  ::close(ends[0]);
  // Written before anyone reads, so the bytes must fit into the pipe's buffer. Closing the write
  // end afterwards makes the stream end behind them.
  if (::write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return -1;
  ::close(ends[1]);
  return lifted;
}

// Writes that come fast are gathered without each looking at the clock: the bytes still go out
// once they have waited, and no more often than that.
TEST_F(GatheredOutput, AFastBurstOnAPipeGoesOutInFewWritesAndInTheSameBytes) {
  if (testing::write_calls() < 0) GTEST_SKIP() << "no count of write calls";
  OutputTarget target(true, path("OUT.TXT"));
  StandardOutputOn redirected(target.write_end());
  PosixPlatform platform(0, nullptr);
  const long before = testing::write_calls();
  const auto start = std::chrono::steady_clock::now();
  // 12,000 bytes make 3002 writes, and at 50 microseconds each the burst lasts at least 150 ms,
  // several times the wait.
  const std::string bytes = write_burst(platform, 12'000, std::chrono::microseconds(50));
  const auto lasted = std::chrono::steady_clock::now() - start;
  const long while_writing = testing::write_calls() - before;
  const std::string early = target.reached();
  platform.flush_output();
  redirected.restore();

  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(lasted).count();
  ASSERT_GE(ms, 100);
  // A writing out comes at least half the wait after the one before it.
  EXPECT_LE(while_writing, ms / 25 + 2) << ms << " ms";
  // Some bytes must have gone out during the burst, without waiting for the flush.
  EXPECT_FALSE(early.empty());
  EXPECT_EQ(early + target.reached(), bytes);
}

// After a fast burst, a slow write may be gathered on the burst's budget, but once a few hundred
// bytes have been written slowly each goes out by the next write; without a burst every slow
// write does. Nothing on a file goes out before 64 KiB or another occasion.
TEST_F(GatheredOutput, SlowWritesAfterABurstGoOutByTheNextWriteOnceTheBudgetIsSpent) {
  struct Case {
    const char* name;
    bool pipe;
    std::size_t burst;
    std::size_t first_shown;  // the slow write after which everything before it has gone out
  };
  // Without a burst, the write at index 1 must already push out the one at index 0. After a burst
  // the first two slow writes, 200 bytes, may be used up by the budget, so the demand starts at
  // index 2. The 99 lies beyond the five writes, so for a file it never applies.
  const Case cases[] = {
      {"a pipe", true, 0, 1},
      {"a pipe after a burst", true, 2000, 2},
      {"a file after a burst", false, 2000, 99},
  };
  const std::size_t slow_writes = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputTarget target(c.pipe, path("OUT.TXT"));
    StandardOutputOn redirected(target.write_end());
    PosixPlatform platform(0, nullptr);
    std::string written = write_burst(platform, c.burst);
    std::vector<std::size_t> before_each;  // the bytes written before each slow write
    std::vector<std::size_t> shown;        // the bytes out after each
    std::string reached;
    for (std::size_t i = 0; i < slow_writes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      before_each.push_back(written.size());
      const std::string piece(100, static_cast<char>('0' + i));
      platform.write(STDOUT_HANDLE, piece.data(), piece.size());
      written += piece;
      // reached() returns new bytes alone, so they are added up to compare with totals from the
      // start.
      reached += target.reached();
      shown.push_back(reached.size());
    }
    platform.flush_output();
    reached += target.reached();
    redirected.restore();

    for (std::size_t i = 0; i < slow_writes; ++i) {
      SCOPED_TRACE(i);
      if (i >= c.first_shown) {
        // At least the earlier bytes must be out; the write itself may have gone with them, so an
        // exact number would be too strict. For a pipe before first_shown either outcome is
        // allowed and nothing is checked.
        EXPECT_GE(shown[i], before_each[i]);
      } else if (!c.pipe) {
        // The burst and the slow writes make at most 2500 bytes, far below 64 KiB, so on a file
        // nothing may show before the flush.
        EXPECT_EQ(shown[i], 0u);
      }
    }
    EXPECT_EQ(reached, written);
  }
}

// Bytes the front gathered after a burst go out at the next system read of a regular file once
// they have waited, and before any read of a stream, which may wait; on a file they stay.
TEST_F(GatheredOutput,
       BytesHeldAfterABurstGoOutAtAReadOfAFileOnceTheyHaveWaitedAndBeforeAStreamRead) {
  testing::write_file(path("IN.DAT"), "in\n");
  enum class Read : std::uint8_t { FileAfterTheWait, Stream, StreamLine };
  struct Case {
    const char* name;
    bool pipe;
    Read read;
  };
  const Case cases[] = {
      {"a file read on a pipe", true, Read::FileAfterTheWait},
      {"a stream read on a pipe", true, Read::Stream},
      {"a stream line read on a pipe", true, Read::StreamLine},
      {"a file read on a file", false, Read::FileAfterTheWait},
      {"a stream read on a file", false, Read::Stream},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputTarget target(c.pipe, path("OUT.TXT"));
    const int stream = stream_holding("in\n");
    ASSERT_GE(stream, FIRST_FILE_HANDLE);
    StandardOutputOn redirected(target.write_end());
    PosixPlatform platform(0, nullptr);
    // Opened but not yet read, so the read below cannot be served from bytes read ahead and has to
    // go to the system.
    const OpenResult file = platform.open_existing(path("IN.DAT"), Access::Read);
    const std::string bytes = write_burst(platform, 2000);
    char in[4];
    TransferResult got;
    if (c.read == Read::FileAfterTheWait) {
      // Pauses for the regular file alone. The stream reads follow the burst directly, and the
      // held bytes must go out ahead of them even though they have not waited long.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      got = platform.read(file.handle, in, sizeof in);
    } else if (c.read == Read::Stream) {
      got = platform.read(stream, in, sizeof in);
    } else {
      got = platform.read_line(stream, in, sizeof in);
    }
    const std::string shown = target.reached();
    const TransferResult flushed = platform.flush_output();
    redirected.restore();
    platform.close(file.handle);
    ::close(stream);

    EXPECT_EQ(got.count, 3);
    // Taken before the flush: on a pipe the read alone must have brought out the whole burst, on a
    // file none of it.
    EXPECT_EQ(shown, c.pipe ? bytes : "");
    EXPECT_EQ(flushed.error, FileError::None);
    EXPECT_EQ(shown + target.reached(), bytes);
  }
}

// On a pipe nobody reads any more, the failure of bytes held after a burst comes back from the
// write that caused their writing out, or from flush_output when a read did; once.
TEST_F(GatheredOutput, OnAClosedPipeTheFailureOfHeldBytesComesBackOnce) {
  // Writing to a pipe without a reader raises SIGPIPE, which would end the test process; ignored,
  // it leaves the write to fail with EPIPE.
  ignore_write_signals();
  testing::write_file(path("IN.DAT"), "in\n");
  enum class Cause : std::uint8_t { LongWrite, FileRead, StreamRead };
  const std::pair<const char*, Cause> cases[] = {
      {"a write beyond the budget", Cause::LongWrite},
      {"a read of a file", Cause::FileRead},
      {"a read of a stream", Cause::StreamRead},
  };
  for (const auto& [name, cause] : cases) {
    SCOPED_TRACE(name);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const int stream = stream_holding("in\n");
    StandardOutputOn redirected(ends[1]);
    PosixPlatform platform(0, nullptr);
    const OpenResult file = platform.open_existing(path("IN.DAT"), Access::Read);
    // The burst has to be over before its bytes have waited long enough to go out; otherwise one
    // of its own writes would meet the failure, and its results are not looked at.
    write_burst(platform, 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    TransferResult caused{};
    char in[4];
    if (cause == Cause::LongWrite) {
      // 300 bytes are more than the burst's budget leaves, so this write looks at the time, finds
      // the held bytes overdue and causes the writing out.
      caused = platform.write(STDOUT_HANDLE, std::string(300, 'x').data(), 300);
    } else {
      caused = platform.read(cause == Cause::FileRead ? file.handle : stream, in, sizeof in);
    }
    const TransferResult flushed = platform.flush_output();
    const TransferResult again = platform.flush_output();
    redirected.restore();
    platform.close(file.handle);
    ::close(stream);
    ::close(ends[1]);

    if (cause == Cause::LongWrite) {
      // The failure comes back with the write that caused it, so the flush after it has nothing
      // left to report.
      EXPECT_EQ(caused.count, 0);
      EXPECT_EQ(caused.error, FileError::Other);
      EXPECT_EQ(flushed.error, FileError::None);
    } else {
      // The read delivers its 3 bytes untouched by the output's failure, which waits for
      // flush_output instead.
      EXPECT_EQ(caused.count, 3);
      EXPECT_EQ(caused.error, FileError::None);
      EXPECT_EQ(flushed.count, 0);
      EXPECT_EQ(flushed.error, FileError::Other);
    }
    EXPECT_EQ(again.error, FileError::None);
  }
}

TEST(PosixPlatform, ArgumentsFollowTheProgramName) {
  char program[] = "temphist";
  char first[] = "DATA.DAT";
  char second[] = "with blank";
  char* argv[] = {program, first, second, nullptr};
  // The count of 3 includes the program name but not the closing null pointer, so two arguments
  // remain; the blank inside the second does not split it.
  PosixPlatform platform(3, argv);
  EXPECT_EQ(platform.arguments(), (std::vector<std::string>{"DATA.DAT", "with blank"}));
}

TEST(PosixPlatform, ErrnoMapsToCauses) {
  // Several system errors share one cause: a path through a file or an overlong name is NotFound,
  // and a size limit or quota counts as a full device. Numbers without a cause of their own, such
  // as EIO and EBADF, become Other.
  const std::pair<int, FileError> cases[] = {
      {ENOENT, FileError::NotFound},       {ENOTDIR, FileError::NotFound},
      {ENAMETOOLONG, FileError::NotFound}, {ELOOP, FileError::NotFound},
      {EACCES, FileError::AccessDenied},   {EPERM, FileError::AccessDenied},
      {EROFS, FileError::AccessDenied},    {EISDIR, FileError::AccessDenied},
      {EEXIST, FileError::Exists},         {EMFILE, FileError::TooManyOpen},
      {ENFILE, FileError::TooManyOpen},    {EINVAL, FileError::Invalid},
      {ENOSPC, FileError::DeviceFull},     {EFBIG, FileError::DeviceFull},
      {EDQUOT, FileError::DeviceFull},     {EIO, FileError::Other},
      {EBADF, FileError::Other},
  };
  for (const auto& [number, cause] : cases) {
    EXPECT_EQ(file_error_from_errno(number), cause) << "errno " << number;
  }
}

}  // namespace
}  // namespace temphist
