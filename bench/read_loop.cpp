// read_loop FILE: reads FILE to its end in 1024-byte read() calls, as a unit refills its buffer,
// and does nothing else with the bytes. It is the floor bench/run measures temphist against.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: read_loop FILE\n", stderr);
    return 2;
  }
  const int handle = open(argv[1], O_RDONLY);
  if (handle < 0) {
    std::perror(argv[1]);
    return 1;
  }
  char buffer[1024];
  long long total = 0;
  for (;;) {
    const ssize_t count = read(handle, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      std::perror(argv[1]);
      return 1;
    }
    total += count;
  }
  close(handle);
  std::printf("%lld bytes\n", total);
  return 0;
}
