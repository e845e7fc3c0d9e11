// The whole program in-process on the fake platform: arbitrary console answers and an arbitrary
// data file DATA.DAT. The input is an options line ("tty" puts the console on a terminal,
// anything else on pipes), the console answers up to a line "==DATA==", and the data file's
// bytes. Each run must end, leave no file open, and leave every class table either empty (an
// early stop) or complete with its run description complete too.
#include <cstdio>
#include <filesystem>
#include <new>

#include "harness/harness.h"
#include "platform/forwarding_platform.h"

namespace {

using namespace temphist;
using namespace temphist::fuzz;
namespace fs = std::filesystem;

constexpr std::size_t MAX_DATA = 4096;
constexpr std::size_t MAX_CONSOLE = 1024;
constexpr std::size_t MAX_CONSOLE_LINES = 32;
// The work of a run is bounded by its bytes only while every number an answer can hold is
// small: the start line, the column number (every item up to it is handed to each READ of the
// data pass) and the numbers of a format (repeat counts do all the work they ask for).
constexpr std::uint64_t MAX_NUMBER = 999;
constexpr std::uint64_t MAX_FORMAT_WORK = 20000;
constexpr std::string_view DATA_MARK = "==DATA==";
constexpr std::int32_t CLASS_COUNT = 149;

const std::string& working_dir() {
  static const std::string dir = [] {
    const std::string path = scratch_dir() + "/program";
    fs::create_directory(path);
    return path;
  }();
  return dir;
}

// The test platform with the program's file names taken in a directory of its own (the process
// keeps its working directory, where libFuzzer finds its files). A name holding a slash is not
// found, so every file the program makes stays in that directory.
// The test platform the sandbox hands its calls to; a base, so that it is built first.
struct SandboxInner {
  TestPlatform test;
};

class SandboxPlatform final : private SandboxInner, public ForwardingPlatform {
 public:
  SandboxPlatform() : ForwardingPlatform(test) {}

  static bool outside(const std::string& name) { return name.find('/') != std::string::npos; }
  static std::string inside(const std::string& name) { return working_dir() + "/" + name; }

  OpenResult open_existing(const std::string& name, Access access) override {
    if (outside(name)) return {-1, FileError::NotFound};
    return test.open_existing(inside(name), access);
  }
  OpenResult create_new(const std::string& name, Access access) override {
    if (outside(name)) return {-1, FileError::NotFound};
    return test.create_new(inside(name), access);
  }
  bool exists(const std::string& name) override {
    return !outside(name) && test.exists(inside(name));
  }
  FileError remove(const std::string& name) override {
    if (outside(name)) return FileError::NotFound;
    return test.remove(inside(name));
  }

  using SandboxInner::test;
};

std::uint64_t largest_number(std::string_view text) {
  std::uint64_t largest = 0;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number = std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(c - '0'), 1u << 30);
      largest = std::max(largest, number);
    } else if (c != ' ' && c != '\t') {
      // Blanks do not end a number of a format.
      number = 0;
    }
  }
  return largest;
}

// The answers keep the run's work within a bound on its bytes (see MAX_NUMBER).
bool bounded(std::string_view console) {
  std::size_t lines = 0;
  while (!console.empty()) {
    const std::size_t lf = console.find('\n');
    const std::string_view line = console.substr(0, lf);
    console.remove_prefix(lf == std::string_view::npos ? console.size() : lf + 1);
    // A radix integer (16#FFFF) holds a large number in few digits.
    if (++lines > MAX_CONSOLE_LINES || line.find('#') != std::string_view::npos ||
        largest_number(line) > MAX_NUMBER || format_work(line) > MAX_FORMAT_WORK)
      return false;
  }
  return true;
}

void clear_working_dir() {
  for (const fs::directory_entry& entry : fs::directory_iterator(working_dir()))
    fs::remove_all(entry.path());
}

int run_program(SandboxPlatform& platform) {
  Runtime runtime(platform);
  try {
    try {
      main_program(runtime);
    } catch (const RunTimeError& error) {
      runtime.report_io_error(error);
    } catch (const std::bad_alloc&) {
      runtime.report_io_error(RunTimeError{ErrorNumber::HeapLimit});
    }
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  std::fprintf(stderr, "the program returned without ending\n");
  std::abort();
}

std::size_t count_records(const std::string& text) {
  std::size_t records = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++records;
  return records;
}

[[noreturn]] void incomplete(const fs::path& file, const std::string& text, const char* why) {
  std::fprintf(stderr, "%s: %s (%zu bytes)\n", file.filename().c_str(), why, text.size());
  std::abort();
}

// A class table is empty (the program stopped before its reports) or holds every class, each
// record ended; its run description then ends with the error count.
void check_results() {
  for (const fs::directory_entry& entry : fs::directory_iterator(working_dir())) {
    const fs::path& file = entry.path();
    if (file.extension() != ".BND") continue;
    const std::string table = contents_of(file.string());
    if (table.empty()) continue;
    if (count_records(table) != CLASS_COUNT || !table.ends_with("\r\n"))
      incomplete(file, table, "the class table is cut");
    fs::path info = file;
    info.replace_extension(".INF");
    const std::string description = contents_of(info.string());
    if (!description.ends_with(std::string(texts::ERRORS_OCCURRED) + "\r\n"))
      incomplete(info, description, "the run description lacks its totals");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string_view options = input.line();
  std::string_view rest = input.rest();
  std::string_view console = rest;
  std::string_view file;
  for (std::size_t at = 0; at < rest.size();) {
    const std::size_t lf = rest.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? rest.size() : lf;
    if (rest.substr(at, end - at) == DATA_MARK) {
      console = rest.substr(0, at);
      file = rest.substr(std::min(end + 1, rest.size()));
      break;
    }
    at = end + 1;
  }
  if (console.size() > MAX_CONSOLE || file.size() > MAX_DATA || !bounded(console)) return -1;

  clear_working_dir();
  write_file(working_dir() + "/DATA.DAT", file);
  SandboxPlatform platform;
  platform.test.set_input(std::string(console));
  if (options == "tty") {
    platform.test.set_terminal(STDIN_HANDLE, true);
    platform.test.set_terminal(STDOUT_HANDLE, true);
  }
  run_program(platform);
  if (platform.test.open_file_count() != 0) {
    std::fprintf(stderr, "%zu files still open after the program ended\n",
                 platform.test.open_file_count());
    std::abort();
  }
  check_results();
  return 0;
}
