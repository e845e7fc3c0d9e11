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

// A fresh folder holding the example data as DATA.DAT.
class UnusualFiles : public ::testing::Test {
 protected:
  void SetUp() override { write_file(dir_ / "DATA.DAT", example_data()); }
  void TearDown() override { fs::remove_all(dir_); }

  // A run in the folder that answers `name` and then the typed layout.
  ProcessOptions answering(const std::string& name) const {
    ProcessOptions options;
    options.directory = dir_;
    options.input = name + TYPED_ANSWERS_TAIL;
    return options;
  }

  const fs::path dir_ = make_temporary_directory();
};

TEST_F(UnusualFiles, AFifoAsTheDataFileIsReadToItsEnd) {
  const ProcessRun reference = run_process(TEMPHIST_BINARY, answering("DATA.DAT"));
  ASSERT_EQ(reference.exit_code, 0);

  ASSERT_EQ(::mkfifo((dir_ / "FIFO.DAT").c_str(), 0600), 0);
  std::thread writer(feed_fifo, dir_ / "FIFO.DAT", example_data());
  ProcessOptions from_fifo = answering("FIFO.DAT");
  from_fifo.time_limit = std::chrono::seconds(10);
  const ProcessRun run = run_process(TEMPHIST_BINARY, from_fifo);
  writer.join();
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir_ / "FIFO.BND"), read_file(dir_ / "DATA.BND"));
}

TEST_F(UnusualFiles, AFileSizeLimitIsAFullDeviceReportedByTheWriteThatMetIt) {
  ProcessOptions options = answering("DATA.DAT");
  // One or two KiB, whichever the shell counts in: less than the class table needs.
  options.arguments = {"-c", "ulimit -f 2 && exec \"$0\"", TEMPHIST_BINARY};
  options.channels = Channels::Pipes;  // the console is not limited, the result files are
  const ProcessRun run = run_process("/bin/sh", options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "\r\nrun-time error F6422: WRITE(DATA.BND)\r\n- no space left on device\r\n");
  EXPECT_EQ(run.out.find("Lines processed"), std::string::npos);
}

TEST_F(UnusualFiles, ANameHoldingANulByteIsNotFound) {
  const ProcessRun run = run_process(TEMPHIST_BINARY, answering(std::string("DATA.DAT\0xy", 11)));
  const ProcessRun reference = run_process(TEMPHIST_BINARY, answering("NOSUCH.DAT"));
  // Answered as a name that does not exist would be, and nothing is read or written.
  EXPECT_EQ(run.exit_code, reference.exit_code);
  EXPECT_EQ(run.out.find("Lines processed"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "DATA.BND"));
}

}  // namespace
}  // namespace temphist::testing
