// A runtime over the test platform in a fresh temporary directory, with small helpers that make
// record-level statements without a format.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "records/record_io.h"
#include "support/test_platform.h"
#include "units/runtime.h"
#include "units/statement.h"
#include "units/unit_operations.h"

namespace temphist::testing {

inline std::string contents_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void create_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Makes a fresh directory for one test and removes it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "temphist-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A READ or WRITE of whole records, character by character through the record layer.
class RecordStatement : public TransferStatement {
 public:
  RecordStatement(Runtime& rt, StatementKind kind, StatementChoices choices)
      : TransferStatement(rt, kind, choices) {}

  // Reads one record as an (A) edit would: every byte up to the line end.
  IoStatus read_record(std::int16_t number, std::string& text) {
    text.clear();
    run([&] {
      select_unit(rt_, number, false, false);
      begin_read(rt_);
      for (;;) {
        int c = next_char(rt_);
        if (c == CR || c == LF) {
          step_back(rt_);
          break;
        }
        text += static_cast<char>(c);
      }
      end_input_record(rt_);
    });
    return status();
  }

  IoStatus write_record(std::int16_t number, const std::string& text, bool leave_open) {
    run([&] {
      select_unit(rt_, number, false, false);
      begin_write(rt_);
      put_chars(rt_, text.data(), text.size());
      end_output_record(rt_);
      if (leave_open) rt_.unit().set(FlagRecordStarted);
    });
    return status();
  }
};

// One run of the runtime over the test platform, in its own temporary directory.
struct RuntimeSession {
  void start() { rt = std::make_unique<Runtime>(platform); }

  IoStatus read(std::int16_t number, std::string& text, StatementChoices choices = {true, true}) {
    return RecordStatement(*rt, StatementKind::Read, choices).read_record(number, text);
  }
  std::string read(std::int16_t number) {
    std::string text;
    IoStatus status = read(number, text);
    return status == 0 ? text : "<status " + std::to_string(status) + ">";
  }
  IoStatus write(std::int16_t number, const std::string& text, bool leave_open = false,
                 StatementChoices choices = {}) {
    return RecordStatement(*rt, StatementKind::Write, choices)
        .write_record(number, text, leave_open);
  }
  IoStatus open(std::int16_t number, const std::string& name, std::string_view status = "",
                StatementChoices choices = {true, false}) {
    if (status.empty()) return open_statement(*rt, number, choices, name);
    return open_statement(*rt, number, choices, name, {OpenSpecifier::status(status)});
  }
  // Runs a piece that must end the program; returns the exit code.
  template <class F>
  int expect_exit(F&& f) {
    try {
      f();
    } catch (const ProgramExit& e) {
      return e.code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  TempDir dir;
  TestPlatform platform;
  std::unique_ptr<Runtime> rt;
};

class RuntimeTest : public ::testing::Test, public RuntimeSession {};

}  // namespace temphist::testing
