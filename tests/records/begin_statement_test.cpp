// The switch between reading and writing a file: the cut at the position reached, the bytes
// written again where they were read, and reading on after output.
#include <gtest/gtest.h>

#include <string>

#include "records/backspace_statement.h"
#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

struct ReadWriteSession : RuntimeSession {
  // Opens DATA.DAT over the bytes, reads `records` records, writes one more, ends the program
  // and returns what the file holds.
  std::string after_writing(const std::string& bytes, int records, const std::string& text) {
    create_file(dir.file("DATA.DAT"), bytes);
    start();
    EXPECT_EQ(open(10, dir.file("DATA.DAT"), "OLD"), 0);
    // Each read moves the position one record on, and the write below cuts the file there.
    for (int i = 0; i < records; ++i) read(10);
    EXPECT_EQ(write(10, text, false, {true, false}), 0);
    // Output can still lie in the unit's buffer after the write, so the file is looked at only
    // once the program has ended.
    EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 0);
    return contents_of(dir.file("DATA.DAT"));
  }
};

class ReadThenWrite : public ::testing::Test, public ReadWriteSession {};

TEST_F(ReadThenWrite, TheFileIsCutAtThePositionAndTheRecordFollowsTheLinesRead) {
  struct Case {
    const char* name;
    std::string bytes;
    int records;
    std::string expected;
  };
  // After "a\n" this line starts at offset 2 and its LF lies at 1502, past the first 1024 bytes,
  // so the cut at 1503 must count from the start of the file, not of a block.
  const std::string block(1500, 'b');
  // Kept lines retain their own line ends, and the new record brings CR LF. After one read of
  // "l1\nl2\nl3\n" the position is 3, so both later lines go; "cd" without a line end gets an LF
  // before the record follows.
  const Case cases[] = {
      {"nothing read: the old content goes", "l1\nl2\n", 0, " X\r\n"},
      {"after the first line", "l1\nl2\nl3\n", 1, "l1\n X\r\n"},
      {"after a line beyond the first block", "a\n" + block + "\nc\n", 2,
       "a\n" + block + "\n X\r\n"},
      {"after every line", "l1\r\nl2\r\n", 2, "l1\r\nl2\r\n X\r\n"},
      {"after a last line without line end", "ab\ncd", 2, "ab\ncd\n X\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadWriteSession fresh;
    EXPECT_EQ(fresh.after_writing(c.bytes, c.records, " X"), c.expected);
  }
}

TEST_F(ReadThenWrite, AFailedCutIsReportedOnlyForDeniedAccessAndAFullDevice) {
  struct Case {
    const char* name;
    FileError cut_fault;
    bool opened_for_reading;
    IoStatus expected;
  };
  const Case cases[] = {
      {"access denied", FileError::AccessDenied, false, 6421},
      {"device full", FileError::DeviceFull, false, 6422},
      {"another cause", FileError::Other, false, 0},
      {"a file opened for reading only is read-only", FileError::None, true, 6421},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeSession s;
    create_file(s.dir.file("DATA.DAT"), "l1\n");
    s.start();
    if (c.opened_for_reading) {
      ASSERT_EQ(open_statement(*s.rt, 10, {true, false}, s.dir.file("DATA.DAT"),
                               {OpenSpecifier::keyword(Specifier::Mode, "READ")}),
                0);
    } else {
      ASSERT_EQ(s.open(10, s.dir.file("DATA.DAT"), "OLD"), 0);
    }
    // The fault is set after the open. Nothing has been read, so the write has all three bytes to
    // cut. The read-only row sets no fault, so its 6421 comes from the mode.
    s.platform.fail_truncate(c.cut_fault);
    EXPECT_EQ(s.write(10, " X", false, {true, false}), c.expected);
  }
}

class WriteThenRead : public RuntimeTest {};

std::string numbered(int i) {
  std::string line = " line " + std::to_string(i);
  line.resize(28, '.');
  return line;
}

TEST_F(WriteThenRead, OutputIsWrittenOutAndReadingMeetsTheEndThenBackspaceRereadsIt) {
  start();
  ASSERT_EQ(open(11, dir.file("T.BND"), "NEW"), 0);
  // Forty records of 30 bytes: the first 1024 bytes went out when the buffer filled.
  for (int i = 1; i <= 40; ++i) write(11, numbered(i));
  std::string text;
  // The read first sends out the 176 bytes still held, 1200 less 1024, and then meets the end.
  EXPECT_EQ(read(11, text), STATUS_END);
  EXPECT_EQ(contents_of(dir.file("T.BND")).size(), 1200u);
  // After an end of file the first step back only undoes the end; the second passes record 40.
  ASSERT_EQ(backspace_statement(*rt, 11, {true, false}), 0);
  ASSERT_EQ(backspace_statement(*rt, 11, {true, false}), 0);
  EXPECT_EQ(read(11), numbered(40));
  ASSERT_EQ(backspace_statement(*rt, 11, {true, false}), 0);
  ASSERT_EQ(backspace_statement(*rt, 11, {true, false}), 0);
  EXPECT_EQ(read(11), numbered(39));
}

TEST_F(WriteThenRead, BackspaceAfterOutputThenReadThenWriteContinuesAfterTheRecordRead) {
  start();
  ASSERT_EQ(open(11, dir.file("T.BND"), "NEW"), 0);
  write(11, " a");
  write(11, " b");
  // No end was met here, so one step is enough: it passes " b" and leaves the position after the
  // four bytes of " a" and CR LF.
  ASSERT_EQ(backspace_statement(*rt, 11, {true, false}), 0);
  EXPECT_EQ(unit_position(*rt, 11), 4);
  EXPECT_EQ(read(11), " b");
  write(11, " c");
  EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 0);
  EXPECT_EQ(contents_of(dir.file("T.BND")), " a\r\n b\r\n c\r\n");
}

}  // namespace
}  // namespace temphist::testing
