// The platform over POSIX system calls: files by descriptor, the standard descriptors 0 to 4,
// argv as the command line and std::exit as the process end.
#pragma once

#include <cstddef>
#include <memory>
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

// Standard output, whatever it is (a terminal, a pipe, a file or a device), is gathered and
// written in larger pieces: before any read of a device, before any other handle is written,
// moved, cut or closed, when 64 KiB have gathered and at exit. The bytes are the same; only the
// number of system calls changes. A failure is met by the write that caused the writing out, or
// kept for flush_output when no write caused it.
//
// A terminal or a pipe is watched: someone may be waiting for the bytes, which therefore go out
// once the oldest has waited a twentieth of a second. A write looks at the clock, and so does
// every system read of a regular file (the read ahead), so a long stretch of input between
// writes holds nothing back; before a read of a pipe or another stream, which may wait, the
// bytes go out. Writes that come fast need not each look: after a look the front gathers the
// next few bytes without one, a budget that doubles (up to a few hundred bytes) while the looks
// come within a small part of the wait and is gone after a slower one. So writes at a steady
// pace, fast or slow, see their bytes out within the wait (a little early, when at that pace
// the next look would come too late); only when writes slow down suddenly after a fast run can
// the budget's last bytes wait longer, until the next write beyond it, read or other occasion.
//
// A regular file is read from the system READ_AHEAD_SIZE bytes at a time and handed out as it is
// asked for: every read gives the bytes, the short read at the end and the failure a read of
// the asked size would give (a failed read takes nothing). While bytes are held the system's
// position is ahead of the file's by their count; a seek, a write, a cut or a read of another
// file puts it back first.
class PosixPlatform final : public Platform {
 public:
  PosixPlatform(int argc, char** argv);
  ~PosixPlatform() override;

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
  TransferResult write_now(int handle, const void* data, std::size_t count);
  // A write beyond one that is only gathered: another handle, the limit, the clock.
  TransferResult write_in_full(int handle, const void* data, std::size_t count) override;
  // A write to standard output that reaches the limit: it goes out with what has gathered.
  TransferResult write_with_gathered(const char* data, std::size_t count);
  // Writes the gathered bytes and forgets them, written or not. The count is that of the last
  // write gathered, as write() reports it for the call that caused the writing out.
  TransferResult write_gathered();
  // Writes the gathered bytes for another operation's sake, keeping a failure for flush_output.
  void write_gathered_before_other();
  // Before a system read that may wait: watched output goes out.
  void write_watched_before_wait();
  // Before a system read of a regular file: watched output goes out once the oldest byte has
  // waited its time.
  void write_watched_if_waited();

  // Bytes read ahead from one regular file, from next to end of bytes.
  struct ReadAhead {
    int handle = -1;  // the file they are from; -1 when none are held
    std::unique_ptr<char[]> bytes;
    std::size_t next = 0;
    std::size_t end = 0;
  };
  // A read that the bytes held do not satisfy: another handle, a refill, the end.
  TransferResult read_beyond_held(int handle, void* buffer, std::size_t count);
  TransferResult read_ahead(int handle, char* buffer, std::size_t count);
  // Takes `count` of the bytes held, which has them.
  TransferResult take_ahead(char* buffer, std::size_t count);
  // Puts the last `count` bytes read from `handle` back, to be read again.
  void give_back(int handle, std::size_t count);
  // Forgets the bytes held for `handle`, putting the system's position back where the file's is
  // when `put_back`.
  void give_back_read_ahead(int handle, bool put_back = true);

  std::vector<std::string> arguments_;
  bool watched_ = false;             // standard output is a terminal or a pipe
  std::int64_t gathered_since_ = 0;  // monotonic nanoseconds of the oldest gathered byte
  std::int64_t looked_at_ = 0;       // when the last write looked at the clock
  std::size_t budget_ = 0;           // bytes the front gathers after a look, when watched
  TransferResult kept_failure_;      // met by a writing out that no write could return
  ReadAhead ahead_;
  int stream_handle_ = -1;  // the last handle found not to be a regular file
};

}  // namespace temphist
