#include "dialogue/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace temphist::testing {
namespace {

constexpr auto RUN_LIMIT = std::chrono::seconds(20);

[[noreturn]] void exec_program(const std::filesystem::path& directory, const std::vector<std::string>& arguments) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  std::string binary = TEMPHIST_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

// Waits for the child, killing it when it outlives the limit.
int reap(pid_t pid, bool kill_it) {
  if (kill_it) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// Moves bytes: `input` into `to_child` (closed once written), the child's output from each
// source into its string, until every source has ended or the time is up (then false).
struct Source {
  int fd;
  std::string* sink;
};
bool pump(int to_child, const std::string& input, std::vector<Source> sources) {
  const auto deadline = std::chrono::steady_clock::now() + RUN_LIMIT;
  std::size_t written = 0;
  auto done_writing = [&to_child] {
    if (to_child >= 0) close(to_child);
    to_child = -1;
  };
  if (input.empty()) done_writing();
  while (!sources.empty()) {
    std::vector<pollfd> fds;
    for (const Source& s : sources) fds.push_back({s.fd, POLLIN, 0});
    if (to_child >= 0) fds.push_back({to_child, POLLOUT, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (to_child >= 0 && (fds.back().revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(to_child, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) done_writing();
    }
    for (std::size_t i = sources.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = read(sources[i].fd, buffer, sizeof buffer);
      if (n > 0)
        sources[i].sink->append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  done_writing();
  return sources.empty();
}

void ignore_broken_pipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

ProgramRun run_piped(const std::filesystem::path& directory, const std::string& input,
                     const std::vector<std::string>& arguments) {
  ignore_broken_pipes();
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    exec_program(directory, arguments);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  int to_child = in[1];
  bool finished = pump(to_child, input, {{out[0], &run.out}, {err[0], &run.err}});
  close(out[0]);
  close(err[0]);
  run.timed_out = !finished;
  run.exit_code = reap(pid, !finished);
  return run;
}

ProgramRun run_on_terminal(const std::filesystem::path& directory, const std::string& input) {
  ignore_broken_pipes();
  // Canonical line input without echo, signals or output processing: the program reads one
  // typed line at a time and the transcript is exactly what it wrote.
  termios mode{};
  mode.c_iflag = 0;
  mode.c_oflag = 0;
  mode.c_cflag = CS8 | CREAD | CLOCAL;
  mode.c_lflag = ICANON;
  for (cc_t& c : mode.c_cc) c = _POSIX_VDISABLE;
  mode.c_cc[VEOF] = 4;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  cfsetispeed(&mode, B38400);
  cfsetospeed(&mode, B38400);
  winsize size{24, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &mode, &size);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) exec_program(directory, {});
  ProgramRun run;
  // The master is written and read through the same descriptor.
  int writer = dup(master);
  bool finished = pump(writer, input, {{master, &run.out}});
  close(master);
  run.timed_out = !finished;
  run.exit_code = reap(pid, !finished);
  return run;
}

std::filesystem::path make_temporary_directory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "temphist_run_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return pattern;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

}  // namespace temphist::testing
