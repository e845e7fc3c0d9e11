// What the console shows of records: carriage control, the pending line, the line left open
// by a prompt, and reading typed lines.
#include <gtest/gtest.h>

#include <string>

#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

// Both console modes: one shared unit when standard input and output are terminals, a unit
// each when they are redirected.
class ConsoleRecords : public RuntimeTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The handles get their kind before the test body calls start(), so the runtime starts with the
  // mode already in place.
  void SetUp() override {
    platform.set_terminal(STDIN_HANDLE, GetParam());
    platform.set_terminal(STDOUT_HANDLE, GetParam());
  }
  bool shared() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(BothModes, ConsoleRecords, ::testing::Values(true, false),
                         [](const auto& row) { return row.param ? "Terminal" : "Redirected"; });

TEST_P(ConsoleRecords, RecordsStartOnNewLinesWithoutTheirFirstCharacter) {
  start();
  write(CONSOLE_UNIT, " first");
  write(CONSOLE_UNIT, " second");
  write(CONSOLE_UNIT, "");
  write(CONSOLE_UNIT, "0after an empty line");
  write(CONSOLE_UNIT, "+over");
  write(CONSOLE_UNIT, "1page");
  // A line end is written when the next record starts, not after its own record, so "page" has
  // none. After "second" come three CR LF: one starts the empty record, two belong to the "0". The
  // "+" gives a lone CR, which returns to the start of the same line.
  EXPECT_EQ(platform.stdout_text(),
            "first\r\nsecond\r\n\r\n\r\nafter an empty line\rover\r\n\f\b \rpage");
}

TEST_P(ConsoleRecords, ARecordOfZeroFromAFreshLineGivesOneEmptyLine) {
  start();
  write(CONSOLE_UNIT, "0text");
  // No line is pending here, so the "0" gives one CR LF instead of the two it gives after another
  // record.
  EXPECT_EQ(platform.stdout_text(), "\r\ntext");
}

TEST_P(ConsoleRecords, ThePromptLineStaysOpenForTheNextRecordAndTheAnswer) {
  platform.set_input("DATA.DAT\n");
  start();
  write(CONSOLE_UNIT, " give the file name please ---> ", true);
  // The first prompt loses its leading blank as carriage control. This one continues an open line,
  // so its blank is shown as text, which is why two blanks stand before "----|".
  write(CONSOLE_UNIT, " ----|", true);
  std::string answer;
  EXPECT_EQ(read(CONSOLE_UNIT, answer), 0);
  EXPECT_EQ(answer, "DATA.DAT");
  write(CONSOLE_UNIT, " next");
  // After the answer's Enter the cursor is at the start of a line on a terminal. With
  // redirected input the READ does not touch the output unit, whose line is still open.
  EXPECT_EQ(platform.stdout_text(),
            std::string("give the file name please --->  ----|") + (shared() ? "next" : " next"));
}

TEST_P(ConsoleRecords, AReadAfterAPendingLineEndsItOnlyWhenTheUnitIsShared) {
  platform.set_input("15\n");
  start();
  // Written without the prompt argument, this line is pending and not open for an answer, so a
  // read on the same unit has to end it first.
  write(CONSOLE_UNIT, " box");
  EXPECT_EQ(read(CONSOLE_UNIT), "15");
  EXPECT_EQ(platform.stdout_text(), shared() ? "box\r\n" : "box");
}

TEST_P(ConsoleRecords, TypedLinesOneAtATimeAndCtrlZAsEndOfFile) {
  platform.set_input("one\r\n\x1a\r\ntwo\n\x1a\nthree");
  start();
  std::string text;
  EXPECT_EQ(read(CONSOLE_UNIT), "one");
  EXPECT_EQ(read(CONSOLE_UNIT, text), STATUS_END);
  EXPECT_EQ(read(CONSOLE_UNIT), "two");
  EXPECT_EQ(read(CONSOLE_UNIT, text), STATUS_END);
  EXPECT_EQ(read(CONSOLE_UNIT), "three");
  EXPECT_EQ(read(CONSOLE_UNIT, text), STATUS_END);
  // The end can be met again and again on the console, whereas a file unit answers a further read
  // after the end with 6405.
  EXPECT_EQ(read(CONSOLE_UNIT, text), STATUS_END);
}

TEST_P(ConsoleRecords, AnOverlongTypedLineIs6407AndItsRestIsNeverAnAnswer) {
  platform.set_input(std::string(200, '7') + "\n15\n");
  start();
  std::string text;
  EXPECT_EQ(read(CONSOLE_UNIT, text), shared() ? 6407 : 0);
  if (shared()) {
    // The sevens beyond the limit were dropped together with their line, so the next answer is the
    // second line typed.
    EXPECT_EQ(read(CONSOLE_UNIT), "15");
  }
}

TEST_P(ConsoleRecords, EndOfInputAnswersTheFileNameReadWithTheReport) {
  start();
  write(CONSOLE_UNIT, " prompt", true);
  std::string text;
  // Empty choices leave the program no way to handle the end, so the read does not return: the
  // program ends with code 1 and the report goes to standard error.
  EXPECT_EQ(expect_exit([&] { read(CONSOLE_UNIT, text, {}); }), 1);
  EXPECT_EQ(platform.stderr_text(),
            "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n");
  // Program end ends the open console line.
  EXPECT_EQ(platform.stdout_text(), "prompt\r\n");
}

TEST_P(ConsoleRecords, StopEndsThePendingLineAndLeavesAnEmptyLine) {
  start();
  write(CONSOLE_UNIT, " last");
  EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 0);
  EXPECT_EQ(platform.stdout_text(), "last\r\nStop - Program terminated.\r\n\r\n");
  EXPECT_EQ(platform.stderr_text(), "");
}

TEST_P(ConsoleRecords, ARecordLongerThanTheBufferShowsWholeAfterItsCarriageControl) {
  // The lengths lie on both sides of 132 and of its double, 264, and count the carriage control
  // character, so a record of 133 shows 132 characters.
  for (std::size_t length : {131u, 132u, 133u, 264u, 265u}) {
    SCOPED_TRACE(length);
    RuntimeSession s;
    s.platform.set_terminal(STDIN_HANDLE, GetParam());
    s.platform.set_terminal(STDOUT_HANDLE, GetParam());
    s.start();
    std::string record = " ";
    // The letters repeat only after 26 places, so a character lost, doubled or moved at a multiple
    // of 132 changes the text.
    for (std::size_t i = 1; i < length; ++i) record += static_cast<char>('a' + i % 26);
    s.write(CONSOLE_UNIT, record);
    s.write(CONSOLE_UNIT, " next");
    EXPECT_EQ(s.platform.stdout_text(), record.substr(1) + "\r\nnext");
  }
}

TEST_P(ConsoleRecords, ALineWhoseLastCharacterIsCtrlZIsAnEndOfFile) {
  struct Case {
    std::string line;
    bool end;
  };
  // The literals are split before "b" because a hexadecimal escape takes in all hexadecimal digits
  // that follow, and "b" is one of them.
  const Case cases[] = {
      {"abc\x1a\r\n", true},
      {"abc\x1a\n", true},
      {"a\x1a"
       "b\r\n",
       false},
      {"\x1a"
       "b\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RuntimeSession s;
    s.platform.set_terminal(STDIN_HANDLE, GetParam());
    s.platform.set_terminal(STDOUT_HANDLE, GetParam());
    s.platform.set_input(c.line + "after\n");
    s.start();
    std::string text;
    EXPECT_EQ(s.read(CONSOLE_UNIT, text), c.end ? STATUS_END : 0);
    // In both outcomes the whole line is used up, line end included, so this read starts at the
    // line after it.
    EXPECT_EQ(s.read(CONSOLE_UNIT), "after");
  }
}

}  // namespace
}  // namespace temphist::testing
