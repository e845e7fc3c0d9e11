// The thin layer between the run-time library and the operating system: file services by
// handle, the standard handles, the terminal test, the command line and the process exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/copy_bytes.h"

namespace temphist {

// Why a system operation failed, in the terms the unit layer maps to run-time errors.
enum class FileError : std::uint8_t {
  None,
  NotFound,      // ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP
  AccessDenied,  // EACCES, EPERM, EROFS
  Exists,        // EEXIST
  TooManyOpen,   // EMFILE, ENFILE
  Invalid,       // the request itself was rejected
  DeviceFull,    // ENOSPC, EDQUOT, EFBIG
  Other,
};

enum class Access : std::uint8_t { Read, Write, ReadWrite };
enum class Whence : std::uint8_t { Start, Current, End };

// Standard handles. Files opened through the platform never get one of these numbers.
inline constexpr int STDIN_HANDLE = 0;
inline constexpr int STDOUT_HANDLE = 1;
inline constexpr int STDERR_HANDLE = 2;
inline constexpr int AUX_HANDLE = 3;
inline constexpr int PRINTER_HANDLE = 4;

struct OpenResult {
  int handle = -1;  // valid when error is None
  FileError error = FileError::None;
};

struct TransferResult {
  long count = 0;  // bytes moved; -1 when the operation failed
  FileError error = FileError::None;
};

// Thrown by platforms whose exit() must not end the process (tests).
struct ProgramExit {
  int code;
};

class Platform {
 public:
  // The most bytes of standard output a platform gathers before they go out.
  static constexpr std::size_t GATHER_LIMIT = 64 * 1024;

  virtual ~Platform() = default;

  // Opens an existing file; never creates one.
  virtual OpenResult open_existing(const std::string& name, Access access) = 0;
  // Creates a new file with read and write permission; fails with Exists when it is there.
  virtual OpenResult create_new(const std::string& name, Access access) = 0;
  virtual bool exists(const std::string& name) = 0;

  virtual TransferResult read(int handle, void* buffer, std::size_t count) = 0;
  // Console line input: at most one line per call, up to and including its LF, at most count
  // bytes. A count of 0 means end of input.
  virtual TransferResult read_line(int handle, void* buffer, std::size_t count) = 0;
  // A write to standard output may be gathered and go out later with others, in the same bytes.
  // A failure met when gathered bytes are written out comes back from the write that caused it
  // (the count is then how much of that call's own bytes went out). Most writes are a few bytes
  // for standard output, which a platform that gathers lets this inline front add to the
  // gathered bytes up to front_end_: while they leave room, or on a watched output for the few
  // bytes after a look at the clock. Every other write is the platform's own.
  TransferResult write(int handle, const void* data, std::size_t count) {
    // Told by where the write would end, as addresses: the gathered bytes may already reach past
    // front_end_ (a platform that gathers, but not in front), and such a write ends past it too.
    if (handle == STDOUT_HANDLE && reinterpret_cast<std::uintptr_t>(gather_next_) + count <
                                       reinterpret_cast<std::uintptr_t>(front_end_)) [[likely]] {
      gather(static_cast<const char*>(data), count);
      return {static_cast<long>(count), FileError::None};
    }
    return write_in_full(handle, data, count);
  }
  // Writes out what standard output has gathered. The count is how much of the last write
  // gathered went out. A failure met by an earlier writing out that no write could return (one
  // before a read of a device or a write to another handle) comes back here.
  virtual TransferResult flush_output() = 0;
  // Moves the file position and returns the new offset, or -1 on failure.
  virtual std::int64_t seek(int handle, std::int64_t offset, Whence whence) = 0;
  // Makes the current position the end of the file.
  virtual FileError truncate_here(int handle) = 0;
  virtual FileError close(int handle) = 0;
  virtual FileError remove(const std::string& name) = 0;

  virtual bool is_terminal(int handle) = 0;
  // The number of this process, which scratch file names carry.
  virtual int process_id() = 0;
  // A regular file: a read that delivers fewer bytes than asked for has met its end, and the
  // position can be moved back. A pipe, a FIFO or a device delivers bytes as they come, and
  // what it delivered cannot be read again.
  virtual bool is_regular_file(int handle) = 0;
  // The command-line arguments after the program name.
  virtual const std::vector<std::string>& arguments() = 0;
  // Ends the process with the exit code. Test platforms throw ProgramExit instead.
  [[noreturn]] virtual void exit(int code) = 0;

 protected:
  // Every write the front does not only gather.
  virtual TransferResult write_in_full(int handle, const void* data, std::size_t count) = 0;

  // Adds the bytes of one write to those gathered; they fit.
  void gather(const char* data, std::size_t count) {
    // The places are stored ahead of the copy, which could otherwise be taken to change them.
    char* const at = gather_next_;
    last_write_ = at;
    gather_next_ = at + count;
    copy_bytes(at, data, count);
  }
  // Bytes gathered, always short of the limit.
  std::size_t gathered_size() const {
    return static_cast<std::size_t>(gather_next_ - gathered_.get());
  }
  // Gathers into `storage` of GATHER_LIMIT bytes; the front gathers too when `in_front`.
  void start_gathering(std::unique_ptr<char[]> storage, bool in_front) {
    gathered_ = std::move(storage);
    gather_next_ = last_write_ = gathered_.get();
    front_end_ = in_front ? gathered_.get() + GATHER_LIMIT : gathered_.get();
  }

  // Standard output not yet written, for a platform that gathers: the bytes from the start of
  // gathered_ to gather_next_, the last write gathered from last_write_ on. The front gathers a
  // write that ends short of front_end_, which is the start of gathered_ when it gathers none.
  std::unique_ptr<char[]> gathered_;
  char* gather_next_ = nullptr;
  char* front_end_ = nullptr;
  char* last_write_ = nullptr;
};

}  // namespace temphist
