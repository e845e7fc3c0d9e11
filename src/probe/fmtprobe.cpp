// fmtprobe: a command-line probe of the run-time I/O library.
#include <cstdio>

int main() {
  std::fputs("usage: fmtprobe translate FORMAT\n", stderr);
  return 2;
}
