/*
 * Forks a child to run a program with its standard streams on scratch files or pipes, and returns
 * what it wrote and how it ended. run_process prepares the directory, the channels and the Command
 * before the fork; the child only rewires its descriptors and executes. The parent gives its pipe
 * ends to exchange, then the pid to finish_child, and one deadline fixed at the start bounds both.
 * With files there are no sinks, so exchange returns true at once and finish_child does all the
 * waiting; the files are read after that.
 */
#include "support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// Removes the run's scratch directory on every way out of run_process.
struct RemovedAtEnd {
  fs::path path;
  ~RemovedAtEnd() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// One pipe whose ends are closed at the latest when it goes out of scope.
struct Pipe {
  int read = -1;
  int write = -1;
  void open() {
    int ends[2];
    // Close-on-exec matters here: a child that kept a copy of its own input's write end would
    // never see the end of that input.
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    read = ends[0];
    write = ends[1];
  }
  static void close_end(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~Pipe() {
    close_end(read);
    close_end(write);
  }
};

}  // namespace

Command::Command(const fs::path& binary, const std::vector<std::string>& arguments,
                 const fs::path& directory)
    : binary_(binary.string()), directory_(directory.string()) {
  arguments_.push_back(binary_);
  arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
  // The pointers are taken once arguments_ is complete, since a later insertion could move the
  // strings and leave argv_ dangling.
  for (std::string& a : arguments_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
}

// Exit code 126 means the directory could not be entered, 127 that execv failed. _exit skips the
// exit handlers and stdio buffers copied from the parent.
void Command::exec_in_child() const {
  if (chdir(directory_.c_str()) != 0) _exit(126);
  execv(binary_.c_str(), argv_.data());
  _exit(127);
}

// One poll serves both directions, because a child blocked on a full output pipe would stop
// reading its input and both sides would wait forever.
bool exchange(int to_child, const std::string& input, std::vector<OutputSink> sinks,
              Deadline deadline) {
  std::size_t written = 0;
  auto done_writing = [&to_child] {
    if (to_child >= 0) close(to_child);
    to_child = -1;
  };
  if (input.empty()) done_writing();
  while (!sinks.empty()) {
    std::vector<pollfd> fds;
    for (const OutputSink& s : sinks) fds.push_back({s.fd, POLLIN, 0});
    // The input end goes last, so fds[i] belongs to sinks[i] and fds.back() is the input.
    if (to_child >= 0) fds.push_back({to_child, POLLOUT, 0});
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    // The cast drops fractions, so 0.7 ms left counts as 0. A negative value must not reach poll,
    // which would then wait without limit.
    if (left.count() <= 0) break;
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (to_child >= 0 && (fds.back().revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(to_child, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      const bool again = n < 0 && (errno == EINTR || errno == EAGAIN);
      // After a partial write, say 4096 of 10000 bytes, the next one starts at byte 4096. A child
      // that has closed its input makes write fail, which ends the writing but not the gathering
      // of output.
      if ((n < 0 && !again) || written == input.size()) done_writing();
    }
    // Going backwards, an erase shifts only sinks already visited, so the indexes still match fds.
    for (std::size_t i = sinks.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(sinks[i].fd, buffer, sizeof buffer);
      if (n > 0)
        sinks[i].text->append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        sinks.erase(sinks.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  done_writing();
  return sinks.empty();
}

void finish_child(pid_t pid, bool output_ended, Deadline deadline, ProcessRun& run) {
  int status = 0;
  bool ended = false;
  if (output_ended) {
    // The child has no descriptor to wait on here, so it is looked at again after pauses that
    // grow from a twentieth of a millisecond to five milliseconds.
    auto pause = std::chrono::microseconds(50);
    for (;;) {
      // The child is looked at before the clock, so one that has already ended is not marked timed
      // out even if the deadline has passed.
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid) {
        ended = true;
        break;
      }
      if (got < 0 && errno != EINTR) return;  // not our child: nothing is known of its end
      const auto now = steady_clock::now();
      if (now >= deadline) break;
      std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
      // The pauses run 50, 100, 200 and so on to 3200 microseconds, then stay at 5000.
      pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
  }
  if (!ended) {
    kill(pid, SIGKILL);
    run.timed_out = true;
    // This wait blocks until the killed child is reaped, so that no zombie stays behind and status
    // is filled for the exit code.
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return;
    }
  }
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ignore_broken_pipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
}

ProcessRun run_process(const fs::path& binary, const ProcessOptions& options) {
  const bool files = options.channels == Channels::Files;
  if (!files && !options.output_before.empty())
    throw std::invalid_argument("bytes before the output need an output file");
  ignore_broken_pipes();
  const Deadline deadline = steady_clock::now() + options.time_limit;

  const RemovedAtEnd scratch{make_temporary_directory()};
  // The child works in a subdirectory, so it does not find in, out and err beside its own files.
  const fs::path directory = options.directory.value_or(scratch.path / "work");
  if (!options.directory) fs::create_directory(directory);
  const Command command(binary, options.arguments, directory);

  const std::string in_file = (scratch.path / "in").string();
  const std::string out_file = (scratch.path / "out").string();
  const std::string err_file = (scratch.path / "err").string();
  const std::string in_path = options.input_path ? options.input_path->string() : in_file;
  const bool input_from_path = files || options.input_path.has_value();
  Pipe in, out, err;
  if (files) {
    if (!options.input_path) write_file(in_file, options.input);
    // Both output files must exist before the fork, as the child opens them without O_CREAT.
    write_file(out_file, options.output_before);
    write_file(err_file, "");
  } else {
    if (!options.input_path) {
      in.open();
      // Only this end: the child's standard input stays a blocking pipe.
      fcntl(in.write, F_SETFL, fcntl(in.write, F_GETFL) | O_NONBLOCK);
    }
    out.open();
    err.open();
  }

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    int fds[3] = {
        input_from_path ? open(in_path.c_str(), O_RDONLY | O_CLOEXEC) : in.read,
        files ? open(out_file.c_str(), O_WRONLY | O_CLOEXEC) : out.write,
        files ? open(err_file.c_str(), O_WRONLY | O_CLOEXEC) : err.write,
    };
    // The output follows the bytes already in the file.
    if (files && fds[1] >= 0) lseek(fds[1], 0, SEEK_END);
    // Each is first moved above 2, so that none is overwritten by another's dup2.
    for (int& fd : fds) {
      if (fd < 0) _exit(126);
      fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    }
    // dup2 leaves close-on-exec off on descriptors 0 to 2, so they survive execv while the higher
    // copies close.
    for (int i = 0; i < 3; ++i) {
      if (fds[i] < 0 || dup2(fds[i], i) != i) _exit(126);
    }
    command.exec_in_child();
  }

  ProcessRun run;
  // As long as the parent held a write end of the output pipes, exchange would never read their
  // end and would run to the deadline.
  Pipe::close_end(in.read);
  Pipe::close_end(out.write);
  Pipe::close_end(err.write);
  std::vector<OutputSink> sinks;
  if (!files) sinks = {{out.read, &run.out}, {err.read, &run.err}};
  const bool output_ended = exchange(in.write, options.input, sinks, deadline);
  in.write = -1;  // closed by the exchange
  finish_child(pid, output_ended, deadline, run);
  if (files) {
    run.out = read_file(out_file).value_or("");
    run.err = read_file(err_file).value_or("");
  }
  return run;
}

// The key is compared with its colon, as the stream splits at blanks. When the file cannot be
// opened the loop does not run and -1 results.
long write_calls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

// mkdtemp replaces the XXXXXX in place, so pattern then holds the real name.
fs::path make_temporary_directory() {
  std::string pattern = (fs::temp_directory_path() / "temphist_run_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return pattern;
}

// A file that cannot be opened gives nullopt, an empty one an empty string.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

}  // namespace temphist::testing
