// A platform that hands every call to another one. A platform that changes only some of the
// calls (other names for some files, a sandbox, a record of what was read) derives from it and
// overrides those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace temphist {

class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  OpenResult open_existing(const std::string& name, Access access) override {
    return inner_.open_existing(name, access);
  }
  OpenResult create_new(const std::string& name, Access access) override {
    return inner_.create_new(name, access);
  }
  bool exists(const std::string& name) override { return inner_.exists(name); }
  TransferResult read(int handle, void* buffer, std::size_t count) override {
    return inner_.read(handle, buffer, count);
  }
  TransferResult read_line(int handle, void* buffer, std::size_t count) override {
    return inner_.read_line(handle, buffer, count);
  }
  TransferResult flush_output() override { return inner_.flush_output(); }
  std::int64_t seek(int handle, std::int64_t offset, Whence whence) override {
    return inner_.seek(handle, offset, whence);
  }
  FileError truncate_here(int handle) override { return inner_.truncate_here(handle); }
  FileError close(int handle) override { return inner_.close(handle); }
  FileError remove(const std::string& name) override { return inner_.remove(name); }
  bool is_terminal(int handle) override { return inner_.is_terminal(handle); }
  int process_id() override { return inner_.process_id(); }
  bool is_regular_file(int handle) override { return inner_.is_regular_file(handle); }
  const std::vector<std::string>& arguments() override { return inner_.arguments(); }
  [[noreturn]] void exit(int code) override {
    inner_.exit(code);
    std::abort();  // not reached: the inner platform's exit does not return
  }

 protected:
  TransferResult write_in_full(int handle, const void* data, std::size_t count) override {
    return inner_.write(handle, data, count);
  }
  Platform& inner() { return inner_; }

 private:
  Platform& inner_;
};

}  // namespace temphist
