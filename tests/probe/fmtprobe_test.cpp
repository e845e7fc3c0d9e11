#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

struct ProbeRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs fmtprobe with the arguments and empty standard input.
ProbeRun fmtprobe(std::initializer_list<std::string> args) {
  const std::string base = ::testing::TempDir() + "fmtprobe_" + std::to_string(::getpid());
  std::string command = quoted(FMTPROBE_BINARY);
  for (const std::string& a : args) command += " " + quoted(a);
  command += " </dev/null >" + base + ".out 2>" + base + ".err";
  int status = std::system(command.c_str());
  ProbeRun run;
  if (status != -1 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = slurp(base + ".out");
  run.err = slurp(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return run;
}

TEST(Fmtprobe, TranslatePrintsTheProgramInHex) {
  struct Case {
    const char* format;
    const char* line;
  };
  const Case cases[] = {
      {"(27X,F5.1)", "5D 1B 8B 05 01 1E 06 00\n"},
      {"(A,$)", "06 19 1E 03 00\n"},
      {"('IT''S',200X)", "22 04 49 54 27 53 5D 7F C8 00 00 00 1E 00 00\n"},
      {"(F5.1,Q)", "8B 05 01 1F DD 03\n"},
      {"", "1F D5 03\n"},
  };
  for (const Case& c : cases) {
    ProbeRun run = fmtprobe({"translate", c.format});
    EXPECT_EQ(run.exit_code, 0) << c.format;
    EXPECT_EQ(run.out, c.line) << c.format;
    EXPECT_EQ(run.err, "") << c.format;
  }
}

TEST(Fmtprobe, UsageErrorsExitWithCode2) {
  const std::initializer_list<std::string> cases[] = {
      {},
      {"transmogrify", "(A)"},
      {"TRANSLATE", "(A)"},
      {"translate"},
      {"translate", "(A)", "(I5)"},
      {"read"},
      {"read", "(I5)"},
      {"read", "(I5)", "i3"},
      {"read", "(I5)", "i4", "0"},
      {"write", "(I5)"},
      {"write", "(I5)", "i4", "12x"},
  };
  for (const auto& args : cases) {
    ProbeRun run = fmtprobe(args);
    std::string shown;
    for (const std::string& a : args) shown += " " + a;
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_NE(run.err, "") << shown;
  }
}

}  // namespace
