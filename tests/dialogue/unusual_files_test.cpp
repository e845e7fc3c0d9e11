// The program on the real platform where the data file or the result files are not ordinary:
// a FIFO as the data file, a file-size limit while the results are written, a name holding a
// NUL byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/process_runner.h"

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;

const std::string TYPED_ANSWERS_TAIL = "\n4\nn\n(27X,F5.1)\n";

std::string example_data() {
  return *read_file(fs::path(TEMPHIST_FIXTURES) / "typed_format" / "DATA.DAT");
}

// Opens the FIFO for writing once a reader has it open, writes the bytes and closes it. Gives
// up after a few seconds, so that a program that never opens the FIFO does not hang the test.
void feed_fifo(const fs::path& fifo, const std::string& bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int fd = -1;
  while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (fd < 0) return;
  ::fcntl(fd, F_SETFL, 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  ::close(fd);
}

TEST(SpecialInputs, AFifoAsTheDataFileIsReadToItsEnd) {
  const fs::path dir = make_temporary_directory();
  write_file(dir / "DATA.DAT", example_data());
  ProcessOptions from_file;
  from_file.directory = dir;
  from_file.input = "DATA.DAT" + TYPED_ANSWERS_TAIL;
  const ProcessRun reference = run_process(TEMPHIST_BINARY, from_file);
  ASSERT_EQ(reference.exit_code, 0);

  ASSERT_EQ(::mkfifo((dir / "FIFO.DAT").c_str(), 0600), 0);
  std::thread writer(feed_fifo, dir / "FIFO.DAT", example_data());
  ProcessOptions from_fifo = from_file;
  from_fifo.input = "FIFO.DAT" + TYPED_ANSWERS_TAIL;
  from_fifo.time_limit = std::chrono::seconds(10);
  const ProcessRun run = run_process(TEMPHIST_BINARY, from_fifo);
  writer.join();
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir / "FIFO.BND"), read_file(dir / "DATA.BND"));
  fs::remove_all(dir);
}

TEST(SpecialInputs, AFileSizeLimitIsAFullDeviceReportedByTheWriteThatMetIt) {
  const fs::path dir = make_temporary_directory();
  write_file(dir / "DATA.DAT", example_data());
  ProcessOptions options;
  options.directory = dir;
  // One or two KiB, whichever the shell counts in: less than the class table needs.
  options.arguments = {"-c", "ulimit -f 2 && exec \"$0\"", TEMPHIST_BINARY};
  options.input = "DATA.DAT" + TYPED_ANSWERS_TAIL;
  options.channels = Channels::Pipes;  // the console is not limited, the result files are
  const ProcessRun run = run_process("/bin/sh", options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "\r\nrun-time error F6422: WRITE(DATA.BND)\r\n- no space left on device\r\n");
  EXPECT_EQ(run.out.find("Lines processed"), std::string::npos);
  fs::remove_all(dir);
}

TEST(SpecialInputs, ANameHoldingANulByteIsNotFound) {
  const fs::path dir = make_temporary_directory();
  write_file(dir / "DATA.DAT", example_data());
  ProcessOptions with_nul;
  with_nul.directory = dir;
  with_nul.input = std::string("DATA.DAT\0xy", 11) + TYPED_ANSWERS_TAIL;
  const ProcessRun run = run_process(TEMPHIST_BINARY, with_nul);
  ProcessOptions missing = with_nul;
  missing.input = "NOSUCH.DAT" + TYPED_ANSWERS_TAIL;
  const ProcessRun reference = run_process(TEMPHIST_BINARY, missing);
  // Answered as a name that does not exist would be, and nothing is read or written.
  EXPECT_EQ(run.exit_code, reference.exit_code);
  EXPECT_EQ(run.out.find("Lines processed"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "DATA.BND"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace temphist::testing
