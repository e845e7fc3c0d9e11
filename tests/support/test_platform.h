// A platform for in-process tests: real files underneath (use a temporary directory), a
// scripted console, captured output, injected faults and an exit that throws ProgramExit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_platform.h"

namespace temphist {

// The ways the pipe mode delivers a file that the input tests run again under: a byte a read,
// so that a read ends after every byte, seven bytes a read, and reads of 1 to 7 bytes in turn.
inline const std::vector<std::vector<std::size_t>> PIPE_SPLITS = {{1}, {7}, {1, 2, 3, 4, 5, 6, 7}};

class TestPlatform final : public Platform {
 public:
  TestPlatform();

  // The console script for handle 0 (or the auxiliary device 3). Reading past its end gives
  // count 0. Handle 3 without a script fails to read, as an unconnected device does.
  void set_input(std::string bytes) { set_input(STDIN_HANDLE, std::move(bytes)); }
  void set_input(int handle, std::string bytes);
  // What was written to the device handles 0 to 4.
  const std::string& stdout_text() const { return output_[STDOUT_HANDLE]; }
  const std::string& stderr_text() const { return output_[STDERR_HANDLE]; }
  const std::string& output_text(int handle) const { return output_.at(handle); }
  void clear_output();
  // Default: no handle is a terminal.
  void set_terminal(int handle, bool terminal);
  void set_arguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

  // Faults. Opens (existing or new) of `name`, or of every name when it is empty, fail with
  // `cause`; a cause of None takes the fault for that name away again.
  void fail_opens(FileError cause, std::string name_or_empty_for_all);
  // Opens of existing files that ask for this access fail with AccessDenied, as for a
  // read-only file (whoever runs the tests).
  void deny_access(Access access, bool deny) { denied_[static_cast<int>(access)] = deny; }
  // File writes beyond `bytes` more bytes in total write nothing and fail with DeviceFull.
  void device_full_after(std::int64_t bytes);
  // The next flush_output fails with `cause`, none of the last gathered write out, as when the
  // bytes a real platform gathered for standard output meet a full device.
  void fail_next_flush(FileError cause) { flush_fault_ = cause; }
  // File reads fail (count -1, cause Other) while refused.
  void refuse_reads(bool refuse) { refuse_reads_ = refuse; }
  // truncate_here on files fails with `cause` (None: works again).
  void fail_truncate(FileError cause) { truncate_fault_ = cause; }
  // remove fails with `cause`, leaving the file (None: works again).
  void fail_removes(FileError cause) { remove_fault_ = cause; }
  // Files and the scripted devices deliver their bytes as a pipe does: each read gives at most
  // the next of `sizes` bytes (taken in turn, round and round), no handle is a regular file and
  // the position of a file cannot be moved. An empty list ends the mode.
  void deliver_as_pipe(std::vector<std::size_t> sizes);

  // The code given to exit(), if it was called.
  std::optional<int> exit_code() const { return exit_code_; }
  // Files opened through the platform and not yet closed.
  std::size_t open_file_count() const { return open_files_.size(); }

  OpenResult open_existing(const std::string& name, Access access) override;
  OpenResult create_new(const std::string& name, Access access) override;
  bool exists(const std::string& name) override;

  TransferResult read(int handle, void* buffer, std::size_t count) override;
  TransferResult read_line(int handle, void* buffer, std::size_t count) override;
  TransferResult flush_output() override;
  std::int64_t seek(int handle, std::int64_t offset, Whence whence) override;
  FileError truncate_here(int handle) override;
  FileError close(int handle) override;
  FileError remove(const std::string& name) override;

  bool is_terminal(int handle) override;
  int process_id() override;
  bool is_regular_file(int handle) override;
  const std::vector<std::string>& arguments() override;
  [[noreturn]] void exit(int code) override;

 private:
  // Every write comes here: the test platform gathers nothing.
  TransferResult write_in_full(int handle, const void* data, std::size_t count) override;

  static constexpr int DEVICE_COUNT = PRINTER_HANDLE + 1;
  struct Script {
    std::string bytes;
    std::size_t at = 0;
    bool present = false;
  };

  static bool is_device(int handle) { return handle >= 0 && handle < DEVICE_COUNT; }
  OpenResult fault_for(const std::string& name) const;
  OpenResult track(OpenResult opened);
  // The most a read may deliver: the count asked for, cut to the next pipe size.
  std::size_t read_limit(std::size_t count);

  PosixPlatform files_;
  std::array<Script, DEVICE_COUNT> input_{};
  std::array<std::string, DEVICE_COUNT> output_{};
  std::array<bool, DEVICE_COUNT> terminal_{};
  std::vector<std::string> arguments_;
  std::vector<std::pair<std::string, FileError>> open_faults_;
  std::optional<std::int64_t> write_room_;
  bool refuse_reads_ = false;
  std::array<bool, 3> denied_{};
  FileError truncate_fault_ = FileError::None;
  FileError flush_fault_ = FileError::None;
  FileError remove_fault_ = FileError::None;
  std::vector<std::size_t> pipe_sizes_;
  std::size_t next_pipe_size_ = 0;
  std::optional<int> exit_code_;
  std::set<int> open_files_;
};

}  // namespace temphist
