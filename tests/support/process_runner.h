// Runs a built program as a user would: arguments, a working directory, standard input from
// bytes or from a path, and standard output and error caught in files or through pipes. A
// program still running when its time is up is killed and its run marked timed out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace temphist::testing {

struct ProcessRun {
  std::string out;     // standard output (on a pseudo-terminal: everything the program wrote)
  std::string err;     // standard error (empty on a pseudo-terminal)
  int exit_code = -1;  // the exit status, or 128 + the signal that ended the program
  bool timed_out = false;
};

// How standard input's bytes reach the program and how its output comes back. The program can
// tell the two apart: a file can be read a block at a time and positioned, a pipe cannot.
enum class Channels {
  Files,  // standard input, output and error are files in a scratch directory of the run
  Pipes,  // each is a pipe; standard input holds the bytes, then its end
};

struct ProcessOptions {
  std::vector<std::string> arguments = {};
  // The working directory; when none is given, a fresh empty one that is removed afterwards.
  std::optional<std::filesystem::path> directory = {};
  std::string input = {};  // the bytes on standard input
  // When given, standard input is this path opened for reading (a directory, /dev/null, ...)
  // and `input` is not used.
  std::optional<std::filesystem::path> input_path = {};
  // Bytes that stand in the standard output file before the program starts; its output follows
  // them, and they are part of `out`. Files only.
  std::string output_before = {};
  Channels channels = Channels::Files;
  std::chrono::milliseconds time_limit = std::chrono::seconds(20);
};

ProcessRun run_process(const std::filesystem::path& binary, const ProcessOptions& options);

// The write() calls this process and the children it has waited for have made, or -1 when the
// system does not count them.
long write_calls();

// A fresh empty directory under the system's temporary directory.
std::filesystem::path make_temporary_directory();

std::optional<std::string> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The pieces run_process is made of, for runners that start the program another way (on a
// pseudo-terminal, say).

using Deadline = std::chrono::steady_clock::time_point;

// The program and its arguments, made ready before fork so that the child only changes
// directory and executes.
class Command {
 public:
  Command(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
          const std::filesystem::path& directory);
  Command(const Command&) = delete;  // argv points into this object's own strings
  Command& operator=(const Command&) = delete;
  [[noreturn]] void exec_in_child() const;

 private:
  std::string binary_;
  std::string directory_;
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
};

// Where one of the child's output descriptors is gathered.
struct OutputSink {
  int fd;
  std::string* text;
};

// Writes `input` into `to_child` (-1 for none), closing it once all is written (at once when
// `input` is empty) or when the exchange ends, and gathers each sink until all of them have
// ended, or the deadline has passed (then false). The sinks' descriptors stay open.
bool exchange(int to_child, const std::string& input, std::vector<OutputSink> sinks,
              Deadline deadline);

// Waits for the child until the deadline and sets the exit code; a child that is still running
// then, or whose output was still coming (`output_ended` false), is killed and marked timed out.
void finish_child(pid_t pid, bool output_ended, Deadline deadline, ProcessRun& run);

// Writes to a pipe whose reader has gone fail instead of ending the test program.
void ignore_broken_pipes();

}  // namespace temphist::testing
