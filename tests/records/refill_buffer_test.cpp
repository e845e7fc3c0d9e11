// Reading text records from files: line ends, the last line, Ctrl-Z and NUL, long lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

struct FileSession : RuntimeSession {
  // All records of a file, then the status of the read that ends them. With `pipe_sizes`, the
  // file is delivered as a pipe delivers it.
  std::vector<std::string> records_of(const std::string& bytes, IoStatus* last = nullptr,
                                      std::vector<std::size_t> pipe_sizes = {}) {
    create_file(dir.file("DATA.DAT"), bytes);
    platform.deliver_as_pipe(std::move(pipe_sizes));
    start();
    EXPECT_EQ(open(10, dir.file("DATA.DAT"), "OLD"), 0);
    std::vector<std::string> records;
    for (int i = 0; i < 100000; ++i) {
      std::string text;
      IoStatus status = read(10, text);
      if (status != 0) {
        if (last != nullptr) *last = status;
        break;
      }
      records.push_back(text);
    }
    return records;
  }
};

class FileRecords : public ::testing::Test, public FileSession {};

// The records of the file read as a regular file and as every pipe split delivers it.
void expect_records_everywhere(const std::string& bytes, const std::vector<std::string>& records) {
  for (std::size_t split = 0; split <= PIPE_SPLITS.size(); ++split) {
    SCOPED_TRACE(split == 0 ? std::string("regular file") : "pipe split " + std::to_string(split));
    FileSession fresh;
    IoStatus last = 0;
    EXPECT_EQ(fresh.records_of(bytes, &last,
                               split == 0 ? std::vector<std::size_t>{} : PIPE_SPLITS[split - 1]),
              records);
    EXPECT_EQ(last, STATUS_END);
  }
}

struct LineEndCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> records;
};

TEST_F(FileRecords, LineEndsOfEveryKind) {
  const LineEndCase cases[] = {
      {"LF", "ab\ncd\n", {"ab", "cd"}},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"CR alone ends the record; the rest up to LF goes with it", "12\r34\n56\n", {"12", "56"}},
      {"no final line end", "ab\ncd", {"ab", "cd"}},
      {"empty lines", "\n\nx\n", {"", "", "x"}},
      {"Ctrl-Z at the end is not data", "ab\ncd\n\x1a", {"ab", "cd"}},
      {"Ctrl-Z and NUL run after a last line without end", "ab\ncd\x1a\x1a", {"ab", "cd"}},
      {"NUL inside the data is data", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"Ctrl-Z inside a line is data",
       "a\x1a"
       "b\n",
       {"a\x1a"
        "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_records_everywhere(c.bytes, c.records);
  }
}

TEST_F(FileRecords, LastLineWithoutLineEndAtEveryBlockBoundary) {
  for (std::size_t length : {1022u, 1023u, 1024u, 1025u, 2047u, 2048u, 2049u}) {
    SCOPED_TRACE(length);
    std::string line(length - 2, 'x');
    expect_records_everywhere("a\n" + line, {"a", line});
  }
}

TEST_F(FileRecords, CtrlZEndingAFullBlockInsideTheFileDoesNotSplitTheLine) {
  // The 1024th byte is a Ctrl-Z in the middle of a line; the line goes on in the next block.
  std::string first(1023, 'a');
  std::string bytes = first + "\x1a" + "bc\nnext\n";
  EXPECT_EQ(records_of(bytes), (std::vector<std::string>{first + "\x1a" + "bc", "next"}));
}

// A run of Ctrl-Z and NUL bytes is data when other data follows it, however long it is and
// wherever the blocks or the reads of a pipe cut it; only a run that ends the file is dropped.
TEST_F(FileRecords, CtrlZAndNulRunsBeforeOtherDataAreData) {
  const std::string nuls(1024, '\0');
  std::string mixed;
  for (int i = 0; i < 3000; ++i) mixed += i % 3 == 0 ? '\x1a' : '\0';
  const std::string a1001(1001, 'A');
  const std::string z23(23, '\x1a');
  const LineEndCase cases[] = {
      {"a whole block of NUL bytes between lines", "a\n" + nuls + "\nb\n", {"a", nuls, "b"}},
      {"a block of NUL bytes at the start", nuls + "x\ny\n", {nuls + "x", "y"}},
      {"a long mixed run inside a line", "a\n" + mixed + "b\n", {"a", mixed + "b"}},
      {"a run across the end of the first block", a1001 + z23 + "B\nC\n", {a1001 + z23 + "B", "C"}},
      {"a long run at the end is dropped", "a\n" + mixed, {"a"}},
      {"a long run after a last line without end", "a\nb" + nuls + nuls, {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_records_everywhere(c.bytes, c.records);
  }
}

TEST_F(FileRecords, LinesLongerThanTheBufferAndThanSixteenBits) {
  std::string longer(5000, 'q');
  std::string huge(70000, 'z');
  EXPECT_EQ(records_of(longer + "\n" + huge + "\nend\n"),
            (std::vector<std::string>{longer, huge, "end"}));
}

TEST_F(FileRecords, RefusedReadIs6500AndEndWithoutChoicesIsReported) {
  create_file(dir.file("D.DAT"), "x\n");
  start();
  ASSERT_EQ(open(10, dir.file("D.DAT"), "OLD"), 0);
  platform.refuse_reads(true);
  std::string text;
  EXPECT_EQ(read(10, text), 6500);
  platform.refuse_reads(false);
  EXPECT_EQ(read(10), "x");
  EXPECT_EQ(read(10, text, {false, true}), STATUS_END);
  // After the end, the unit refuses further transfers.
  EXPECT_EQ(read(10, text), 6405);
}

TEST_F(FileRecords, EndOfFileWithNeitherChoiceEndsTheProgramWithTheReport) {
  create_file(dir.file("E.DAT"), "");
  start();
  ASSERT_EQ(open(10, dir.file("E.DAT"), "OLD"), 0);
  std::string text;
  EXPECT_EQ(expect_exit([&] { read(10, text, {}); }), 1);
  EXPECT_EQ(platform.stderr_text(), "\r\nrun-time error F6501: READ(" + dir.file("E.DAT") +
                                        ")\r\n- end of file encountered\r\n");
}

TEST_F(FileRecords, AnOverlongLineOnADeviceIs6407OnlyWhenStandardInputIsATerminal) {
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "standard input a terminal" : "standard input redirected");
    RuntimeSession s;
    s.platform.set_terminal(STDIN_HANDLE, terminal);
    s.platform.set_input(AUX_HANDLE, std::string(200, '7') + "\nnext\n");
    s.start();
    ASSERT_EQ(s.open(13, "AUX.DAT"), 0);
    std::string text;
    EXPECT_EQ(s.read(13, text), terminal ? 6407 : 0);
    if (!terminal) {
      EXPECT_EQ(text, std::string(200, '7'));
    }
    EXPECT_EQ(s.read(13), "next");
  }
}

}  // namespace
}  // namespace temphist::testing
