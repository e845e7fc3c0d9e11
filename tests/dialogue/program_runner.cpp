#include "dialogue/program_runner.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace temphist::testing {
namespace {

constexpr auto RUN_LIMIT = std::chrono::seconds(20);

}  // namespace

ProgramRun run_piped(const std::filesystem::path& directory, const std::string& input,
                     const std::vector<std::string>& arguments) {
  return run_process(TEMPHIST_BINARY, {.arguments = arguments,
                                       .directory = directory,
                                       .input = input,
                                       .channels = Channels::Pipes,
                                       .time_limit = RUN_LIMIT});
}

ProgramRun run_on_terminal(const std::filesystem::path& directory, const std::string& input) {
  ignore_broken_pipes();
  const Deadline deadline = std::chrono::steady_clock::now() + RUN_LIMIT;
  const Command command(TEMPHIST_BINARY, {}, directory);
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
  if (pid == 0) command.exec_in_child();
  ProgramRun run;
  // The master is written and read through the same descriptor.
  int writer = dup(master);
  bool finished = exchange(writer, input, {{master, &run.out}}, deadline);
  close(master);
  finish_child(pid, finished, deadline, run);
  return run;
}

}  // namespace temphist::testing
