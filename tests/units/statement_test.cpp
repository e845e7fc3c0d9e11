// The statement frame: status values and end-of-file choices, the report's exact bytes for
// every statement kind, continuation calls after a failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "records/backspace_statement.h"
#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

// A statement whose parts are supplied by the test.
class PartStatement : public TransferStatement {
 public:
  // The kind decides which statement name a report prints, as in READ( or WRITE(. The choices
  // decide whether a failure comes back as a status or ends the program with a report.
  PartStatement(Runtime& rt, StatementKind kind, StatementChoices choices)
      : TransferStatement(rt, kind, choices) {}
  // Hands one callable to the inherited run, which does not call it once an earlier part has
  // failed. Returning the statement lets a test chain several parts, as a transfer with several
  // items would.
  template <class F>
  PartStatement& part(F&& f) {
    run(std::forward<F>(f));
    return *this;
  }
};

// Replaces every "@" in a text by the path.
std::string with_path(std::string text, const std::string& path) {
  // The search resumes behind the inserted path, so an "@" inside the path itself is not replaced
  // again and the loop ends. With the path "a@b", "READ(@/X)" becomes "READ(a@b/X)".
  for (std::size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + path.size()))
    text.replace(at, 1, path);
  return text;
}

TEST(StatementReport, LayoutForEveryStatementKindAndNumber) {
  struct Case {
    const char* name;
    std::function<void(RuntimeSession&)> fail;
    std::string expected;  // "@" stands for the test's directory
  };
  // Builds a failing action for the table. The inner lambda copies kind, unit and number because
  // it is called long after this function has returned.
  auto raising = [](StatementKind kind, std::int16_t unit, int number) {
    return [=](RuntimeSession& s) {
      PartStatement(*s.rt, kind, {}).part([&] {
        // The unit must be selected before the error is raised, because the report takes the name
        // in parentheses from it.
        select_unit(*s.rt, unit, false, false);
        raise_error(static_cast<ErrorNumber>(number));
      });
    };
  };
  // The texts are compared byte for byte, CR LF pairs included. From 6100 up, the name, a closing
  // parenthesis and a line end precede the message. 6099 goes straight from "WRITE(" to its
  // message, and 6150 leaves an empty line where its message would stand.
  const Case cases[] = {
      {"READ of a file names the file", raising(StatementKind::Read, 10, 6103),
       "\r\nrun-time error F6103: READ(@/DATA.DAT)\r\n- invalid REAL\r\n"},
      {"WRITE to the console names CON", raising(StatementKind::Write, CONSOLE_UNIT, 6422),
       "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n"},
      {"below 6100 neither name nor line end comes before the message",
       raising(StatementKind::Write, CONSOLE_UNIT, 6099),
       "\r\nrun-time error F6099: WRITE(INTEGER overflow\r\n"},
      {"a number without a message", raising(StatementKind::Read, 10, 6150),
       "\r\nrun-time error F6150: READ(@/DATA.DAT)\r\n\r\n"},
      {"BACKSPACE of the console",
       [](RuntimeSession& s) { backspace_statement(*s.rt, CONSOLE_UNIT); },
       "\r\nrun-time error F6400: BACKSPACE(CON)\r\n- BACKSPACE illegal on terminal device\r\n"},
      {"BACKSPACE of a number never connected",
       [](RuntimeSession& s) { backspace_statement(*s.rt, 33); },
       "\r\nrun-time error F6420: BACKSPACE()\r\n- unknown unit number\r\n"},
      {"an internal file",
       [](RuntimeSession& s) {
         // A single character without a terminator is enough, since the length is passed
         // separately.
         char variable[1] = {'x'};
         PartStatement(*s.rt, StatementKind::Read, {}).part([&] {
           select_internal_unit(*s.rt, variable, 1, false);
           raise_error(ErrorNumber{6103});
         });
       },
       "\r\nrun-time error F6103: READ(internal)\r\n- invalid REAL\r\n"},
      {"an OPEN names the file being opened",
       [](RuntimeSession& s) {
         // The file has to exist already, so that status NEW fails.
         create_file(s.dir.file("DATA.BND"), "");
         open_statement(*s.rt, 11, {}, s.dir.file("DATA.BND"), {OpenSpecifier::status("NEW")});
       },
       "\r\nrun-time error F6415: OPEN(@/DATA.BND)\r\n- file already exists\r\n"},
      {"an OPEN of a device names the device without its extension",
       [](RuntimeSession& s) {
         // Both names mean the same device despite their different extensions, so the second OPEN
         // collides with unit 11. The report spells the device as the second OPEN did, in
         // capitals.
         open_statement(*s.rt, 11, {}, "prn.dat");
         open_statement(*s.rt, 12, {}, "PRN.BND");
       },
       "\r\nrun-time error F6413: OPEN(PRN)\r\n- file already connected to a different unit\r\n"},
      {"BACKSPACE of a unit opened on the console",
       [](RuntimeSession& s) {
         // The console is reported as CON however the OPEN spelled it, unlike the printer in the
         // next case, which keeps its lower case.
         open_statement(*s.rt, 13, {}, "Con.dat");
         backspace_statement(*s.rt, 13);
       },
       "\r\nrun-time error F6400: BACKSPACE(CON)\r\n- BACKSPACE illegal on terminal device\r\n"},
      {"a device opened with an extension is named without it",
       [](RuntimeSession& s) {
         open_statement(*s.rt, 11, {}, "prn.dat");
         backspace_statement(*s.rt, 11);
       },
       "\r\nrun-time error F6400: BACKSPACE(prn)\r\n- BACKSPACE illegal on terminal device\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case ends its program, so each gets a new session and no connection carries over to the
    // next.
    RuntimeSession s;
    create_file(s.dir.file("DATA.DAT"), "1\n");
    s.start();
    ASSERT_EQ(s.open(10, s.dir.file("DATA.DAT"), "OLD"), 0);
    EXPECT_EQ(s.expect_exit([&] { c.fail(s); }), 1);
    EXPECT_EQ(s.platform.stderr_text(), with_path(c.expected, s.dir.path().string()));
  }
}

// End of file comes back as a status if either choice is set, while a refused read needs
// status_wanted. The table covers all four combinations for both faults.
TEST(StatementStatus, EndOfFileAndErrorsAgainstTheTwoChoices) {
  enum class Fault { EndOfFile, RefusedRead };
  // Only a marker within this table; it differs from every status expected here.
  constexpr int REPORT = 1000;  // the program ends with the report
  struct Case {
    Fault fault;
    StatementChoices choices;
    int expected;  // status, or REPORT
  };
  const Case cases[] = {
      {Fault::EndOfFile, {true, true}, STATUS_END},  {Fault::EndOfFile, {true, false}, STATUS_END},
      {Fault::EndOfFile, {false, true}, STATUS_END}, {Fault::EndOfFile, {false, false}, REPORT},
      {Fault::RefusedRead, {true, true}, 6500},      {Fault::RefusedRead, {true, false}, 6500},
      {Fault::RefusedRead, {false, true}, REPORT},   {Fault::RefusedRead, {false, false}, REPORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.fault == Fault::EndOfFile ? "end of file" : "refused read")
                 << " status wanted " << c.choices.status_wanted << " end wanted "
                 << c.choices.end_wanted);
    RuntimeSession s;
    create_file(s.dir.file("D.DAT"), "1\n");
    s.start();
    ASSERT_EQ(s.open(10, s.dir.file("D.DAT"), "OLD"), 0);
    // The file holds one line, so reading it first makes the next READ meet the end. Refusal is
    // switched on only after the OPEN has succeeded.
    if (c.fault == Fault::EndOfFile) {
      ASSERT_EQ(s.read(10), "1");
    } else {
      s.platform.refuse_reads(true);
    }
    std::string text;
    if (c.expected == REPORT) {
      EXPECT_EQ(s.expect_exit([&] { s.read(10, text, c.choices); }), 1);
      EXPECT_EQ(s.platform.stderr_text(),
                c.fault == Fault::EndOfFile
                    ? "\r\nrun-time error F6501: READ(" + s.dir.file("D.DAT") +
                          ")\r\n- end of file encountered\r\n"
                    : "\r\nrun-time error F6500: READ(" + s.dir.file("D.DAT") +
                          ")\r\n- file not open for reading or file locked\r\n");
    } else {
      EXPECT_EQ(s.read(10, text, c.choices), c.expected);
      EXPECT_EQ(s.platform.stderr_text(), "");
    }
  }
}

TEST(StatementStatus, ContinuationCallsAfterAFailureReturnItAndTransferNothing) {
  RuntimeSession s;
  create_file(s.dir.file("D.DAT"), "one\ntwo\n");
  s.start();
  ASSERT_EQ(s.open(10, s.dir.file("D.DAT"), "OLD"), 0);
  int later_parts = 0;
  // With status_wanted set, the failure is kept in the statement instead of ending the program, so
  // further parts can be tried.
  PartStatement statement(*s.rt, StatementKind::Read, {true, false});
  statement.part([&] {
    select_unit(*s.rt, 10, false, false);
    begin_read(*s.rt);
    // Consumes the "o" of "one", which is why the next READ delivers "ne".
    next_char(*s.rt);
    raise_error(ErrorNumber{6103});
  });
  statement.part([&] { ++later_parts; }).part([&] { ++later_parts; });
  EXPECT_EQ(statement.status(), 6103);
  EXPECT_EQ(later_parts, 0);
  // The failed READ left the unit where it failed, inside the first line.
  EXPECT_EQ(s.read(10), "ne");
  // Shows that the failure cost nothing beyond that one character: the second line is still whole.
  EXPECT_EQ(s.read(10), "two");
}

// The console differs from the disk file above: after a failure, the next READ starts on a new
// line.
TEST(StatementStatus, AFailedConsoleReadForgetsTheRestOfItsLineInBothModes) {
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "redirected");
    RuntimeSession s;
    s.platform.set_terminal(STDIN_HANDLE, terminal);
    s.platform.set_terminal(STDOUT_HANDLE, terminal);
    s.platform.set_input("abc def\nnext\n");
    s.start();
    // The temporary statement is destroyed at the end of this expression, so it is finished before
    // the next READ begins.
    PartStatement(*s.rt, StatementKind::Read, {true, false}).part([&] {
      select_unit(*s.rt, CONSOLE_UNIT, false, false);
      begin_read(*s.rt);
      next_char(*s.rt);
      raise_error(ErrorNumber{6101});
    });
    // Only "a" was consumed, so a kept remainder would give "bc def" here.
    EXPECT_EQ(s.read(CONSOLE_UNIT), "next");
  }
}

}  // namespace
}  // namespace temphist::testing
