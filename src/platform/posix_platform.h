// The platform over POSIX system calls: files by descriptor, the standard descriptors 0 to 4,
// argv as the command line and std::exit as the process end.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace temphist {

// The lowest descriptor a file opened through the platform may get: 0 to 4 name devices.
inline constexpr int FIRST_FILE_HANDLE = 5;

// Maps an errno value to the cause the unit layer reports.
FileError file_error_from_errno(int error_number);

// Makes a write to a closed pipe, or one beyond the file-size limit, fail like any other write
// instead of ending the process. The programs call it once as they start.
void ignore_write_signals();

// Standard output on a terminal or a pipe is collected and written in larger pieces: before any
// read of a device, before any other handle is written, when much has gathered or some time has
// passed, and at exit. The bytes are the same; only the number of system calls changes. On a
// file or another device every write goes out at once, so that a full device is reported by the
// statement that met it.
class PosixPlatform final : public Platform {
 public:
  PosixPlatform(int argc, char** argv);
  ~PosixPlatform() override;

  OpenResult open_existing(const std::string& name, Access access) override;
  OpenResult create_new(const std::string& name, Access access) override;
  bool exists(const std::string& name) override;

  TransferResult read(int handle, void* buffer, std::size_t count) override;
  TransferResult read_line(int handle, void* buffer, std::size_t count) override;
  TransferResult write(int handle, const void* data, std::size_t count) override;
  std::int64_t seek(int handle, std::int64_t offset, Whence whence) override;
  FileError truncate_here(int handle) override;
  FileError close(int handle) override;
  FileError remove(const std::string& name) override;

  bool is_terminal(int handle) override;
  int process_id() override;
  bool is_regular_file(int handle) override;
  const std::vector<std::string>& arguments() override;
  [[noreturn]] void exit(int code) override;

  // Writes out what standard output has gathered.
  void flush_output();

 private:
  TransferResult write_now(int handle, const void* data, std::size_t count);

  std::vector<std::string> arguments_;
  bool gather_ = false;              // standard output is a terminal or a pipe
  std::string gathered_;             // standard output not yet written
  std::int64_t gathered_since_ = 0;  // monotonic nanoseconds of the oldest gathered byte
};

}  // namespace temphist
