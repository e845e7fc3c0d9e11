// Console output that the platform gathered goes out before a console READ, before a record
// goes to another file and at program end. A full device met then is the console WRITE's
// failure: reported as that statement's, before the next statement takes or writes anything.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

const std::string CONSOLE_FULL_REPORT =
    "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n";

TEST(ConsoleOutput, AFullDeviceWhenTheGatheredOutputGoesOutIsTheConsoleWritesFailure) {
  struct Case {
    const char* name;
    // Runs the statement that has the console output written out.
    std::function<void(RuntimeSession&)> next;
    bool ends;  // the statement ends the program in any case
  };
  const Case cases[] = {
      {"a console READ that asks for its status",
       [](RuntimeSession& s) {
         std::string answer;
         s.read(CONSOLE_UNIT, answer, {true, true});
       },
       false},
      {"a WRITE that fills a file's block",
       [](RuntimeSession& s) {
         s.write(11, " " + std::string(2000, 'x'), false, {true, false});
       },
       false},
      {"program end", [](RuntimeSession& s) { s.rt->stop_statement(); }, true},
  };
  for (const Case& c : cases) {
    for (const FileError cause : {FileError::DeviceFull, FileError::Other}) {
      const bool full = cause == FileError::DeviceFull;
      SCOPED_TRACE(std::string(c.name) + (full ? ", full" : ", other"));
      RuntimeSession s;
      s.platform.set_input("answer\n");
      s.start();
      ASSERT_EQ(s.open(11, s.dir.file("OUT.TXT")), 0);
      s.write(CONSOLE_UNIT, " question", true);
      s.platform.fail_next_flush(cause);
      std::optional<int> code;
      try {
        c.next(s);
      } catch (const ProgramExit& exit) {
        code = exit.code;
      }
      // Any other failure is lost, as a write's own is.
      EXPECT_EQ(code, full ? std::optional(1) : c.ends ? std::optional(0) : std::nullopt);
      EXPECT_EQ(s.platform.stderr_text(), full ? CONSOLE_FULL_REPORT : "");
      if (full) {
        // The program ended where the WRITE stood: nothing reached the file, and the console
        // answer is still there for the next program.
        EXPECT_EQ(contents_of(s.dir.file("OUT.TXT")), "");
        Runtime next(s.platform);
        std::string answer;
        EXPECT_EQ(RecordStatement(next, StatementKind::Read, {true, true})
                      .read_record(CONSOLE_UNIT, answer),
                  0);
        EXPECT_EQ(answer, "answer");
      }
    }
  }
}

TEST(ConsoleOutput, AFailureAfterAReportAddsNoSecondReport) {
  RuntimeSession s;
  s.start();
  s.write(CONSOLE_UNIT, " shown");
  s.platform.fail_next_flush(FileError::DeviceFull);
  EXPECT_EQ(s.expect_exit(
                [&] { s.rt->report_io_error(RunTimeError{ErrorNumber::EndOfFileEncountered}); }),
            1);
  EXPECT_EQ(s.platform.stderr_text().find("F6422"), std::string::npos);
  EXPECT_NE(s.platform.stderr_text().find("run-time error F"), std::string::npos);
}

TEST(ConsoleOutput, AFileOnStandardOutputMeetsAFullDeviceWhenItIsClosed) {
  RuntimeSession s;
  s.start();
  connect_standard_handle(*s.rt, 1, STDOUT_HANDLE, "stdout");
  find_unit(*s.rt, 1, StatementKind::Write)->set(FlagWriting);
  ASSERT_EQ(s.write(1, "data", false, {true, false}), 0);
  s.platform.fail_next_flush(FileError::DeviceFull);
  EXPECT_EQ(s.expect_exit([&] { close_all_units(*s.rt); }), 1);
  EXPECT_EQ(s.platform.stderr_text(),
            "\r\nrun-time error F6422: WRITE(stdout)\r\n- no space left on device\r\n");
}

}  // namespace
}  // namespace temphist::testing
