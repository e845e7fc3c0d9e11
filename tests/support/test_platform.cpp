/*
 * Puts scripted input, captured output and injected faults in front of the real files of a
 * PosixPlatform. Calls on a handle first ask is_device: device handles are served from memory,
 * other handles go on to files_ after the matching fault has been checked. Faults stay set until
 * changed, except the flush fault, which one call uses up, and the write room, which shrinks with
 * each file write. Successful opens pass through track and leave the set again in close, which
 * keeps the count of open files.
 */
#include "support/test_platform.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace temphist {

TestPlatform::TestPlatform() : files_(0, nullptr) {
  // Standard input starts as an empty script and so reads as ended; the other devices fail to read
  // until set_input gives them one.
  input_[STDIN_HANDLE].present = true;
}

// A new script replaces the old one and is read from its start. A handle outside the devices makes
// at() throw.
void TestPlatform::set_input(int handle, std::string bytes) {
  Script& script = input_.at(handle);
  script.bytes = std::move(bytes);
  script.at = 0;
  script.present = true;
}

void TestPlatform::clear_output() {
  for (std::string& text : output_) text.clear();
}

void TestPlatform::set_terminal(int handle, bool terminal) {
  terminal_.at(handle) = terminal;
}

void TestPlatform::fail_opens(FileError cause, std::string name_or_empty_for_all) {
  // Dropping the old entry first keeps at most one fault per name, and is all that a cause of None
  // needs.
  std::erase_if(open_faults_,
                [&](const auto& fault) { return fault.first == name_or_empty_for_all; });
  if (cause != FileError::None) open_faults_.emplace_back(std::move(name_or_empty_for_all), cause);
}

void TestPlatform::device_full_after(std::int64_t bytes) {
  write_room_ = std::max<std::int64_t>(bytes, 0);
}

void TestPlatform::deliver_as_pipe(std::vector<std::size_t> sizes) {
  pipe_sizes_ = std::move(sizes);
  next_pipe_size_ = 0;
}

// Sizes {1, 2, 3} turn reads of 100 bytes into 1, 2, 3, 1 and so on; each call takes a turn. A
// size of 0 is raised to 1, because a count of 0 would look like the end of input.
std::size_t TestPlatform::read_limit(std::size_t count) {
  if (pipe_sizes_.empty()) return count;
  const std::size_t size = pipe_sizes_[next_pipe_size_++ % pipe_sizes_.size()];
  return std::min(count, std::max<std::size_t>(size, 1));
}

OpenResult TestPlatform::fault_for(const std::string& name) const {
  for (const auto& [faulted, cause] : open_faults_) {
    if (faulted.empty() || faulted == name) return {-1, cause};
  }
  return {};
}

OpenResult TestPlatform::track(OpenResult opened) {
  if (opened.error == FileError::None) open_files_.insert(opened.handle);
  return opened;
}

OpenResult TestPlatform::open_existing(const std::string& name, Access access) {
  if (OpenResult fault = fault_for(name); fault.error != FileError::None) return fault;
  // Denial applies only to a file that exists, so a missing one still gets its own error from the
  // real open.
  if (denied_[static_cast<int>(access)] && files_.exists(name))
    return {-1, FileError::AccessDenied};
  return track(files_.open_existing(name, access));
}

OpenResult TestPlatform::create_new(const std::string& name, Access access) {
  if (OpenResult fault = fault_for(name); fault.error != FileError::None) return fault;
  return track(files_.create_new(name, access));
}

bool TestPlatform::exists(const std::string& name) {
  return files_.exists(name);
}

TransferResult TestPlatform::read(int handle, void* buffer, std::size_t count) {
  if (!is_device(handle)) {
    if (refuse_reads_) return {-1, FileError::Other};
    return files_.read(handle, buffer, read_limit(count));
  }
  Script& script = input_[handle];
  if (!script.present) return {-1, FileError::Other};
  // script.at never passes the size, so the subtraction cannot wrap; at the end n is 0.
  const std::size_t n = std::min(read_limit(count), script.bytes.size() - script.at);
  std::memcpy(buffer, script.bytes.data() + script.at, n);
  script.at += n;
  return {static_cast<long>(n), FileError::None};
}

TransferResult TestPlatform::read_line(int handle, void* buffer, std::size_t count) {
  if (!is_device(handle)) {
    if (refuse_reads_) return {-1, FileError::Other};
    return files_.read_line(handle, buffer, count);
  }
  Script& script = input_[handle];
  if (!script.present) return {-1, FileError::Other};
  // The line end is delivered with its line: "ab\ncd" gives 3 bytes, then 2. A count shorter than
  // the line cuts it, and the next call goes on from there.
  std::size_t n = std::min(count, script.bytes.size() - script.at);
  const std::size_t lf = script.bytes.find('\n', script.at);
  if (lf != std::string::npos) n = std::min(n, lf + 1 - script.at);
  std::memcpy(buffer, script.bytes.data() + script.at, n);
  script.at += n;
  return {static_cast<long>(n), FileError::None};
}

TransferResult TestPlatform::write_in_full(int handle, const void* data, std::size_t count) {
  if (is_device(handle)) {
    output_[handle].append(static_cast<const char*>(data), count);
    return {static_cast<long>(count), FileError::None};
  }
  if (!write_room_) return files_.write(handle, data, count);
  // With room for 10 bytes, a write of 15 puts 10 in the file and returns that count with
  // DeviceFull; a write of exactly 10 succeeds and the next one fails with count 0. An error from
  // the real write is kept.
  const auto fits = static_cast<std::size_t>(
      std::min<std::int64_t>(*write_room_, static_cast<std::int64_t>(count)));
  TransferResult put{0, FileError::None};
  if (fits > 0) put = files_.write(handle, data, fits);
  if (put.count > 0) *write_room_ -= put.count;
  if (put.error == FileError::None && fits < count) put.error = FileError::DeviceFull;
  return put;
}

TransferResult TestPlatform::flush_output() {
  // Standard output is captured as it is written: nothing is ever left to go out.
  const FileError fault = std::exchange(flush_fault_, FileError::None);
  return {0, fault};
}

std::int64_t TestPlatform::seek(int handle, std::int64_t offset, Whence whence) {
  // In pipe mode files refuse to seek too, as a pipe has no position to move.
  if (is_device(handle) || !pipe_sizes_.empty()) return -1;
  return files_.seek(handle, offset, whence);
}

FileError TestPlatform::truncate_here(int handle) {
  if (is_device(handle)) return FileError::Invalid;
  if (truncate_fault_ != FileError::None) return truncate_fault_;
  return files_.truncate_here(handle);
}

FileError TestPlatform::close(int handle) {
  // The test process's own standard descriptors are never closed.
  if (is_device(handle)) return FileError::None;
  // The handle leaves the set before the real close, so it no longer counts as open even if that
  // close reports an error.
  open_files_.erase(handle);
  return files_.close(handle);
}

FileError TestPlatform::remove(const std::string& name) {
  if (remove_fault_ != FileError::None) return remove_fault_;
  return files_.remove(name);
}

bool TestPlatform::is_terminal(int handle) {
  return is_device(handle) && terminal_[handle];
}

int TestPlatform::process_id() {
  return files_.process_id();
}

bool TestPlatform::is_regular_file(int handle) {
  if (!pipe_sizes_.empty()) return false;
  // A script is read as a file is: all that is asked for, as long as it lasts.
  return is_device(handle) ? input_[handle].present : files_.is_regular_file(handle);
}

const std::vector<std::string>& TestPlatform::arguments() {
  return arguments_;
}

// Throwing keeps the promise not to return, yet gives control back to the test. The code is stored
// first, so exit_code() can still tell it after the exception is caught.
void TestPlatform::exit(int code) {
  exit_code_ = code;
  throw ProgramExit{code};
}

}  // namespace temphist
