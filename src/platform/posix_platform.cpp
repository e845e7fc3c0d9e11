#include "platform/posix_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace temphist {

namespace {

constexpr std::size_t READ_AHEAD_SIZE = 64 * 1024;
// The longest a byte of watched output waits while writes keep their pace.
constexpr std::int64_t GATHER_NANOSECONDS = 50'000'000;
// Looks at the clock this close together are fast: the front's budget grows while they come
// within an eighth of the wait, keeps while within a quarter, and is gone after a slower one.
constexpr std::int64_t GROW_NANOSECONDS = GATHER_NANOSECONDS / 8;
constexpr std::int64_t KEEP_NANOSECONDS = GATHER_NANOSECONDS / 4;
// The front's budget in bytes: the first after a fast look, and the most.
constexpr std::size_t FIRST_BUDGET = 4;
constexpr std::size_t MOST_BUDGET = 256;

std::int64_t monotonic_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int open_flags(Access access) {
  switch (access) {
    case Access::Read:
      return O_RDONLY;
    case Access::Write:
      return O_WRONLY;
    case Access::ReadWrite:
      return O_RDWR;
  }
  return O_RDONLY;
}

TransferResult failure() {
  return {-1, file_error_from_errno(errno)};
}

// Subtle: descriptors 0 to 4 mean the standard devices to the unit layer, so a file that the
// system happens to put there (because one of them was closed) is moved above them.
OpenResult lift_above_devices(int fd) {
  if (fd < 0) return {-1, file_error_from_errno(errno)};
  if (fd >= FIRST_FILE_HANDLE) return {fd, FileError::None};
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, FIRST_FILE_HANDLE);
  const int saved = errno;
  ::close(fd);
  if (moved < 0) return {-1, file_error_from_errno(saved)};
  return {moved, FileError::None};
}

// Opening a directory as a file must fail even for reading, which open() allows.
OpenResult refuse_directory(OpenResult opened) {
  if (opened.error != FileError::None) return opened;
  struct stat info {};
  if (::fstat(opened.handle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(opened.handle);
    return {-1, FileError::AccessDenied};
  }
  return opened;
}

// A FIFO opened for both reading and writing holds a writer of its own, so a read would never
// meet its end. That access is refused before anything is opened (opening it even for a moment
// would take a writer's data away), and the unit layer's next attempt opens it for reading.
bool is_fifo(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A name holding a NUL byte cannot name a file: the system would see only its first part.
bool holds_nul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

}  // namespace

FileError file_error_from_errno(int error_number) {
  switch (error_number) {
    case 0:
      return FileError::None;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return FileError::AccessDenied;
    case EEXIST:
      return FileError::Exists;
    case EMFILE:
    case ENFILE:
      return FileError::TooManyOpen;
    case EINVAL:
      return FileError::Invalid;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // beyond the file-size limit: the file can grow no further, as on a full disk
      return FileError::DeviceFull;
    default:
      return FileError::Other;
  }
}

void ignore_write_signals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

PosixPlatform::PosixPlatform(int argc, char** argv) {
  struct stat output {};
  watched_ =
      ::isatty(STDOUT_HANDLE) == 1 || (::fstat(STDOUT_HANDLE, &output) == 0 &&
                                       (S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode)));
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
  start_gathering(std::make_unique_for_overwrite<char[]>(GATHER_LIMIT), !watched_);
}

OpenResult PosixPlatform::open_existing(const std::string& name, Access access) {
  if (holds_nul(name)) return {-1, FileError::NotFound};
  if (access == Access::ReadWrite && is_fifo(name)) return {-1, FileError::AccessDenied};
  int fd;
  do {
    fd = ::open(name.c_str(), open_flags(access) | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return refuse_directory(lift_above_devices(fd));
}

OpenResult PosixPlatform::create_new(const std::string& name, Access access) {
  if (holds_nul(name)) return {-1, FileError::NotFound};
  int fd;
  do {
    fd = ::open(name.c_str(), open_flags(access) | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return lift_above_devices(fd);
}

bool PosixPlatform::exists(const std::string& name) {
  if (holds_nul(name)) return false;
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0;
}

TransferResult PosixPlatform::take_ahead(char* buffer, std::size_t count) {
  std::memcpy(buffer, ahead_.bytes.get() + ahead_.next, count);
  ahead_.next += count;
  return {static_cast<long>(count), FileError::None};
}

TransferResult PosixPlatform::read(int handle, void* buffer, std::size_t count) {
  // Most reads are of a file whose bytes are held already.
  if (handle == ahead_.handle && count <= ahead_.end - ahead_.next) [[likely]]
    return take_ahead(static_cast<char*>(buffer), count);
  return read_beyond_held(handle, buffer, count);
}

TransferResult PosixPlatform::read_beyond_held(int handle, void* buffer, std::size_t count) {
  // Whatever was written to the console is out before the console or a device is read.
  if (handle <= PRINTER_HANDLE) {
    write_gathered_before_other();
  } else if (handle == ahead_.handle) {
    return read_ahead(handle, static_cast<char*>(buffer), count);
  } else if (count < READ_AHEAD_SIZE && handle != stream_handle_) {
    if (!is_regular_file(handle)) {
      stream_handle_ = handle;
      return read(handle, buffer, count);
    }
    give_back_read_ahead(ahead_.handle);
    if (!ahead_.bytes) ahead_.bytes = std::make_unique_for_overwrite<char[]>(READ_AHEAD_SIZE);
    ahead_.handle = handle;
    return read_ahead(handle, static_cast<char*>(buffer), count);
  } else {
    // A stream may keep the read waiting (so may a read too large to read ahead, seldom made).
    write_watched_before_wait();
  }
  for (;;) {
    const ssize_t got = ::read(handle, buffer, count);
    if (got >= 0) return {static_cast<long>(got), FileError::None};
    if (errno != EINTR) return failure();
  }
}

TransferResult PosixPlatform::read_ahead(int handle, char* buffer, std::size_t count) {
  ReadAhead& a = ahead_;
  if (count > READ_AHEAD_SIZE) {
    give_back_read_ahead(handle);
    return read(handle, buffer, count);
  }
  // The bytes held are taken only once the read has all it asked for, or the end.
  while (a.end - a.next < count) {
    std::memmove(a.bytes.get(), a.bytes.get() + a.next, a.end - a.next);
    a.end -= a.next;
    a.next = 0;
    write_watched_if_waited();
    const ssize_t got = ::read(handle, a.bytes.get() + a.end, READ_AHEAD_SIZE - a.end);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failure();
    }
    if (got == 0) break;
    a.end += static_cast<std::size_t>(got);
  }
  return take_ahead(buffer, std::min(count, a.end - a.next));
}

void PosixPlatform::give_back(int handle, std::size_t count) {
  // Bytes taken from those read ahead go back among them; any others, to the file.
  if (handle == ahead_.handle && count <= ahead_.next) {
    ahead_.next -= count;
    return;
  }
  ::lseek(handle, -static_cast<off_t>(count), SEEK_CUR);
}

void PosixPlatform::give_back_read_ahead(int handle, bool put_back) {
  if (handle != ahead_.handle || handle < 0) return;
  const std::size_t held = ahead_.end - ahead_.next;
  if (put_back && held > 0) ::lseek(handle, -static_cast<off_t>(held), SEEK_CUR);
  ahead_.handle = -1;
  ahead_.next = ahead_.end = 0;
}

TransferResult PosixPlatform::read_line(int handle, void* buffer, std::size_t count) {
  if (handle <= PRINTER_HANDLE) write_gathered_before_other();
  if (count == 0) return {0, FileError::None};
  // A terminal in canonical mode hands over one line per read().
  if (::isatty(handle) == 1) return read(handle, buffer, count);
  auto* out = static_cast<char*>(buffer);
  struct stat info {};
  if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode)) {
    // A file: read a block and give back what follows the first LF.
    const TransferResult got = read(handle, buffer, count);
    if (got.count <= 0) return got;
    const auto* lf =
        static_cast<const char*>(std::memchr(out, '\n', static_cast<std::size_t>(got.count)));
    if (lf == nullptr) return got;
    const long line = lf - out + 1;
    if (line < got.count) give_back(handle, static_cast<std::size_t>(got.count - line));
    return {line, FileError::None};
  }
  // A pipe: byte by byte, so nothing after the LF is taken from the stream.
  write_watched_before_wait();
  std::size_t have = 0;
  while (have < count) {
    const ssize_t got = ::read(handle, out + have, 1);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (have > 0) break;  // the part of the line already read is delivered
      return failure();
    }
    if (got == 0) break;
    if (out[have++] == '\n') break;
  }
  return {static_cast<long>(have), FileError::None};
}

PosixPlatform::~PosixPlatform() {
  write_gathered();
}

TransferResult PosixPlatform::write_gathered() {
  if (gathered_size() == 0) return {0, FileError::None};
  const TransferResult written = write_now(STDOUT_HANDLE, gathered_.get(), gathered_size());
  // Subtle: bytes that did not go out are dropped, as a single write drops what it could not
  // put; each later write is tried anew, so nothing goes out twice.
  const long last_at = last_write_ - gathered_.get();
  gather_next_ = last_write_ = gathered_.get();
  // Watched: the next write sees the clock, as the first of what gathers next.
  if (watched_) front_end_ = gathered_.get();
  return {written.count > last_at ? written.count - last_at : 0, written.error};
}

void PosixPlatform::write_gathered_before_other() {
  const TransferResult written = write_gathered();
  if (written.error != FileError::None && kept_failure_.error == FileError::None)
    kept_failure_ = written;
}

void PosixPlatform::write_watched_before_wait() {
  if (watched_) write_gathered_before_other();
}

void PosixPlatform::write_watched_if_waited() {
  if (watched_ && gathered_size() > 0 &&
      monotonic_nanoseconds() - gathered_since_ >= GATHER_NANOSECONDS)
    write_gathered_before_other();
}

TransferResult PosixPlatform::flush_output() {
  TransferResult written = write_gathered();
  if (written.error == FileError::None && kept_failure_.error != FileError::None)
    written = kept_failure_;
  kept_failure_ = {};
  return written;
}

TransferResult PosixPlatform::write_in_full(int handle, const void* data, std::size_t count) {
  if (handle != STDOUT_HANDLE) {
    write_gathered_before_other();
    give_back_read_ahead(handle);
    return write_now(handle, data, count);
  }
  const auto* bytes = static_cast<const char*>(data);
  if (count >= GATHER_LIMIT - gathered_size()) return write_with_gathered(bytes, count);
  if (!watched_) {
    gather(bytes, count);
    return {static_cast<long>(count), FileError::None};
  }
  const std::int64_t now = monotonic_nanoseconds();
  if (gathered_size() == 0) gathered_since_ = now;
  gather(bytes, count);
  // The budget follows the pace of the writes: the bytes since the last look came fast when
  // they came within a small part of the wait.
  const std::int64_t since_look = now - looked_at_;
  looked_at_ = now;
  if (since_look < GROW_NANOSECONDS)
    budget_ = std::clamp(budget_ * 2, FIRST_BUDGET, MOST_BUDGET);
  else if (since_look >= KEEP_NANOSECONDS)
    budget_ = 0;
  // Subtle: the gathered bytes go out a little early when, at this pace, the next look would
  // come after the oldest has waited its time (the next budget may be twice the last).
  const std::int64_t next_look = budget_ > 0 ? 2 * since_look : 0;
  if (now - gathered_since_ + next_look >= GATHER_NANOSECONDS) {
    const TransferResult written = write_gathered();
    if (written.error != FileError::None) return written;
  } else {
    front_end_ = gather_next_ + std::min(budget_, GATHER_LIMIT - gathered_size());
  }
  return {static_cast<long>(count), FileError::None};
}

TransferResult PosixPlatform::write_with_gathered(const char* data, std::size_t count) {
  if (count <= GATHER_LIMIT - gathered_size()) {
    // The gathered bytes reach the limit with these.
    gather(data, count);
    const TransferResult written = write_gathered();
    if (written.error != FileError::None) return written;
    return {static_cast<long>(count), FileError::None};
  }
  // Too many to gather: the gathered bytes go out first and these after them, the same bytes
  // and the same failure as one write of both. None of this call's bytes went out when the
  // gathered ones met a failure.
  const TransferResult before = write_gathered();
  if (before.error != FileError::None) return {0, before.error};
  return write_now(STDOUT_HANDLE, data, count);
}

TransferResult PosixPlatform::write_now(int handle, const void* data, std::size_t count) {
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(handle, in + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // The auxiliary device and the printer lose a failed write without a report, so their
      // failures never read as a full disk.
      const bool device = handle == AUX_HANDLE || handle == PRINTER_HANDLE;
      return {static_cast<long>(done), device ? FileError::Other : file_error_from_errno(errno)};
    }
    if (put == 0) return {static_cast<long>(done), FileError::DeviceFull};
    done += static_cast<std::size_t>(put);
  }
  return {static_cast<long>(done), FileError::None};
}

std::int64_t PosixPlatform::seek(int handle, std::int64_t offset, Whence whence) {
  if (handle == STDOUT_HANDLE) write_gathered_before_other();
  if (handle == ahead_.handle) {
    // A move from the file's position is a move from the system's less the bytes held.
    if (whence == Whence::Current) offset -= static_cast<std::int64_t>(ahead_.end - ahead_.next);
    give_back_read_ahead(handle, false);
  }
  int how = SEEK_SET;
  if (whence == Whence::Current) how = SEEK_CUR;
  if (whence == Whence::End) how = SEEK_END;
  const off_t at = ::lseek(handle, static_cast<off_t>(offset), how);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

FileError PosixPlatform::truncate_here(int handle) {
  if (handle == STDOUT_HANDLE) write_gathered_before_other();
  give_back_read_ahead(handle);
  const off_t at = ::lseek(handle, 0, SEEK_CUR);
  if (at < 0) return file_error_from_errno(errno);
  for (;;) {
    if (::ftruncate(handle, at) == 0) return FileError::None;
    if (errno != EINTR) return file_error_from_errno(errno);
  }
}

FileError PosixPlatform::close(int handle) {
  if (handle == STDOUT_HANDLE) write_gathered_before_other();
  give_back_read_ahead(handle, false);
  if (handle == stream_handle_) stream_handle_ = -1;
  // Subtle: close() is not retried after EINTR; on Linux the descriptor is already released.
  if (::close(handle) == 0 || errno == EINTR) return FileError::None;
  return file_error_from_errno(errno);
}

FileError PosixPlatform::remove(const std::string& name) {
  if (holds_nul(name)) return FileError::NotFound;
  if (::unlink(name.c_str()) == 0) return FileError::None;
  return file_error_from_errno(errno);
}

int PosixPlatform::process_id() {
  return static_cast<int>(::getpid());
}

bool PosixPlatform::is_terminal(int handle) {
  return ::isatty(handle) == 1;
}

bool PosixPlatform::is_regular_file(int handle) {
  struct stat info {};
  return ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

const std::vector<std::string>& PosixPlatform::arguments() {
  return arguments_;
}

void PosixPlatform::exit(int code) {
  write_gathered();  // a failure here has no statement left to report it
  std::exit(code);
}

}  // namespace temphist
