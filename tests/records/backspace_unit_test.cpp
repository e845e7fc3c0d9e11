// BACKSPACE goes back over exactly one line end, across buffer blocks.
#include <gtest/gtest.h>

#include <string>

#include "records/backspace_statement.h"
#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

class Backspace : public RuntimeTest {
 protected:
  void open_data(const std::string& bytes) {
    create_file(dir.file("DATA.DAT"), bytes);
    start();
    ASSERT_EQ(open(10, dir.file("DATA.DAT"), "OLD"), 0);
  }
  IoStatus backspace() { return backspace_statement(*rt, 10, {true, false}); }
};

// Forty lines of 30 characters: line 35 onwards lies beyond the first 1024-byte block.
std::string numbered_lines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(28, '.');
    bytes += line + "\r\n";
  }
  return bytes;
}

TEST_F(Backspace, AfterTheFirstLineTheUnitIsBackAtTheStart) {
  open_data("first\nsecond\n");
  EXPECT_EQ(read(10), "first");
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(unit_position(*rt, 10), 0);
  EXPECT_EQ(read(10), "first");
  EXPECT_EQ(read(10), "second");
}

TEST_F(Backspace, AnEmptyFirstLineLandsAtTheStartOfTheFile) {
  open_data("\nsecond\n");
  EXPECT_EQ(read(10), "");
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(unit_position(*rt, 10), 0);
  EXPECT_EQ(read(10), "");
  EXPECT_EQ(read(10), "second");
}

TEST_F(Backspace, AcrossBlocksEveryLineReadsAgain) {
  open_data(numbered_lines(80));
  for (int i = 1; i <= 80; ++i) {
    SCOPED_TRACE(i);
    std::string line = read(10);
    ASSERT_EQ(backspace(), 0);
    ASSERT_EQ(unit_position(*rt, 10), (i - 1) * 30);
    ASSERT_EQ(read(10), line);
  }
}

TEST_F(Backspace, AfterLineFortyOfALongFile) {
  open_data(numbered_lines(200));
  for (int i = 1; i <= 40; ++i) read(10);
  ASSERT_EQ(backspace(), 0);
  EXPECT_EQ(unit_position(*rt, 10), 39 * 30);
  EXPECT_EQ(read(10).substr(0, 7), "line 40");
  // Twice in a row goes back two records.
  ASSERT_EQ(backspace(), 0);
  ASSERT_EQ(backspace(), 0);
  EXPECT_EQ(read(10).substr(0, 7), "line 39");
}

TEST_F(Backspace, LastLineWithoutLineEnd) {
  open_data("one\ntwo");
  EXPECT_EQ(read(10), "one");
  EXPECT_EQ(read(10), "two");
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(read(10), "two");
}

TEST_F(Backspace, AfterTheEndOfFileOnlyTheEndStateGoes) {
  open_data("one\n");
  EXPECT_EQ(read(10), "one");
  std::string text;
  EXPECT_EQ(read(10, text), STATUS_END);
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(read(10, text), STATUS_END);  // still at the end: the next read meets it again
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(read(10), "one");
}

// What a pipe delivered cannot be read again: BACKSPACE works within what the buffer still
// holds, and a record that began before it is out of reach: 6400, and the unit stays put.
TEST_F(Backspace, OnAPipeWithinTheBufferOnly) {
  platform.deliver_as_pipe(PIPE_SPLITS[2]);
  open_data(numbered_lines(80));
  for (int i = 1; i <= 34; ++i) {
    SCOPED_TRACE(i);
    std::string line = read(10);
    ASSERT_EQ(backspace(), 0);
    ASSERT_EQ(unit_position(*rt, 10), (i - 1) * 30);
    ASSERT_EQ(read(10), line);
  }
  // Line 35 begins in the first 1024 bytes and ends in the next ones.
  EXPECT_EQ(read(10).substr(0, 7), "line 35");
  EXPECT_EQ(backspace(), 6400);
  EXPECT_EQ(unit_position(*rt, 10), 35 * 30);
  EXPECT_EQ(read(10).substr(0, 7), "line 36");
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(read(10).substr(0, 7), "line 36");
}

TEST_F(Backspace, AfterARunOfNulBytesThatEndsTheFileTheEndStays) {
  open_data(numbered_lines(40) + std::string(3000, '\0'));
  for (int i = 1; i <= 40; ++i) read(10);
  std::string text;
  EXPECT_EQ(read(10, text), STATUS_END);
  EXPECT_EQ(unit_position(*rt, 10), 40 * 30);
  EXPECT_EQ(backspace(), 0);
  EXPECT_EQ(read(10, text), STATUS_END);
}

TEST_F(Backspace, ConsoleAndUnknownUnits) {
  start();
  EXPECT_EQ(backspace_statement(*rt, CONSOLE_UNIT, {true, false}), 6400);
  EXPECT_EQ(backspace_statement(*rt, 33, {true, false}), 6420);
}

}  // namespace
}  // namespace temphist::testing
