/*
 * Pins the texts from which run-time error reports are put together. One function turns an error
 * number into its message, another turns a statement kind into the piece that stands between the
 * number and the file name. Both are compared with literal tables, so a changed character, space
 * or comma in a text fails here. Numbers that have no message must give an empty text.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "units/run_time_error.h"

namespace temphist {
namespace {

// The texts are compared character by character, including the odd blanks, as in "truncation error
// : file closed". A new message has to be added to this table by hand, since nothing here derives
// the list from the implementation.
TEST(MessageText, EveryNumberHasItsExactText) {
  struct Case {
    int number;
    std::string_view text;
  };
  // The number is also the status a statement returns and, after an "F", the number in the report:
  // a missing file gives status 6416 and the report "F6416".
  const Case cases[] = {
      {6096, "array subscript expression out of range"},
      {6097, "CHARACTER substring expression out of range"},
      {6098, "label not found in assigned GOTO list"},
      {6099, "INTEGER overflow"},
      {6100, "INTEGER overflow on input"},
      {6101, "invalid INTEGER"},
      {6102, "REAL indefinite ( uninitialized or previous error )"},
      {6103, "invalid REAL"},
      {6104, "REAL math overflow"},
      {6200, "formatted I/O not consistent with OPEN options"},
      {6201, "list-directed I/O not consistent with OPEN options"},
      {6202, "terminal I/O not consistent with OPEN options"},
      {6203, "direct I/O not consistent with OPEN options"},
      {6204, "unformatted I/O not consistent with OPEN options"},
      {6205, "A edit descriptor expected for CHARACTER"},
      {6206, "E, F, D, or G edit descriptor expected for REAL"},
      {6207, "I edit descriptor expected for INTEGER"},
      {6208, "L edit descriptor expected for LOGICAL"},
      {6209, "file already open : parameter mismatch"},
      {6300, "KEEP illegal for scratch file"},
      {6301, "SCRATCH illegal for named file"},
      {6302, "multiple radix specifiers"},
      {6303, "illegal radix specifier"},
      {6304, "illegal STATUS value"},
      {6305, "illegal MODE value"},
      {6306, "illegal ACCESS value"},
      {6307, "illegal BLANK value"},
      {6308, "illegal FORM value"},
      {6309, "illegal SHARE value"},
      {6310, "illegal LOCKMODE value"},
      {6311, "illegal record number"},
      {6312, "no unit number associated with *"},
      {6313, "illegal RECORDS value"},
      {6314, "illegal unit number"},
      {6315, "illegal RECL value"},
      {6400, "BACKSPACE illegal on terminal device"},
      {6401, "EOF illegal on terminal device"},
      {6402, "ENDFILE illegal on terminal device"},
      {6403, "REWIND illegal on terminal device"},
      {6404, "DELETE illegal for read-only file"},
      {6405, "external I/O illegal beyond end of file"},
      {6406, "truncation error : file closed"},
      {6407, "terminal buffer overflow"},
      {6408, "comma delimiter disabled after left repositioning"},
      {6409, "LOCKING illegal on sequential file"},
      {6410, "file already locked or unlocked"},
      {6411, "file deadlocked"},
      {6412, "SHARE not installed"},
      {6413, "file already connected to a different unit"},
      {6414, "access not allowed"},
      {6415, "file already exists"},
      {6416, "file not found"},
      {6417, "too many open files"},
      {6418, "too many units connected"},
      {6419, "illegal structure for unformatted file"},
      {6420, "unknown unit number"},
      {6421, "file read-only or locked against writing"},
      {6422, "no space left on device"},
      {6500, "file not open for reading or file locked"},
      {6501, "end of file encountered"},
      {6502, "positive integer expected in repeat field"},
      {6503, "multiple repeat field"},
      {6504, "invalid number in list-directed input"},
      {6505, "invalid string in list-directed input"},
      {6506, "comma missing in list-directed COMPLEX input"},
      {6507, "T or F expected in LOGICAL read"},
      {6508, "too many bytes read from unformatted record"},
      {6509, "H or apostrophe edit descriptor illegal on input"},
      {6510, "illegal character in hexadecimal input"},
      {6600, "internal file overflow"},
      {6601, "direct record overflow"},
      {6602, "list-directed number bigger than record size"},
      {6700, "heap space limit exceeded"},
      {6701, "scratch file name limit exceeded"},
      {6980, "integer expected in format"},
      {6981, "initial left parenthesis expected in format"},
      {6982, "positive integer expected in format"},
      {6983, "repeat count on nonrepeatable descriptor"},
      {6984, "integer expected preceding H, X, or P edit descriptor"},
      {6985, "N or Z expected after B in format"},
      {6986, "format nesting limit exceeded"},
      {6987, "'.' expected in format"},
      {6988, "unexpected end of format"},
      {6989, "unexpected character in format"},
      {6990, "M field exceeds W field in I edit descriptor"},
      {6991, "integer out of range in format"},
      {6992, "format not set by ASSIGN"},
  };
  for (const Case& c : cases) {
    // EXPECT lets the loop run on, so one run lists all the numbers whose text differs.
    EXPECT_EQ(message_text(c.number), c.text) << c.number;
  }
}

// The second argument selects the wording for output, which for 6206 has no comma before "or". The
// table above calls without it and expects the comma, so leaving it out must act like false.
TEST(MessageText, RealDescriptorMessageHasAnOutputText) {
  EXPECT_EQ(message_text(6206, false), "E, F, D, or G edit descriptor expected for REAL");
  EXPECT_EQ(message_text(6206, true), "E, F, D or G edit descriptor expected for REAL");
  // Other messages keep their text whatever the flag says; 6103 stands for them.
  EXPECT_EQ(message_text(6103, true), "invalid REAL");
}

TEST(MessageText, NumbersWithoutMessageGiveEmptyText) {
  // Apart from 0, -1, 6000 and 7000, these numbers lie right beside a group of messages: 6095 and
  // 6105 enclose 6096 to 6104, and 6979 and 6993 enclose 6980 to 6992. This catches a lookup that
  // runs one past either end. A number that is given a message later must leave this list.
  for (const int number : {0, -1, 6000, 6095, 6105, 6199, 6423, 6702, 6979, 6993, 7000}) {
    EXPECT_EQ(message_text(number), "") << number;
  }
}

TEST(StatementReportText, EveryKindHasItsText) {
  // These pieces open a parenthesis that the report closes after the file name: "F6422", ":
  // WRITE(", the name, ")\r\n- " and then the message. $DEBUG takes no name, so its piece already
  // holds the line end and the dash. None adds nothing.
  const std::pair<StatementKind, std::string_view> cases[] = {
      {StatementKind::Backspace, ": BACKSPACE("},
      {StatementKind::Close, ": CLOSE("},
      {StatementKind::Endfile, ": ENDFILE("},
      {StatementKind::Inquire, ": INQUIRE("},
      {StatementKind::Locking, ": LOCKING("},
      {StatementKind::Open, ": OPEN("},
      {StatementKind::Read, ": READ("},
      {StatementKind::Rewind, ": REWIND("},
      {StatementKind::Write, ": WRITE("},
      {StatementKind::Debug, ": $DEBUG\r\n- "},
      {StatementKind::Eof, ": EOF("},
      {StatementKind::None, ""},
  };
  for (const auto& [kind, text] : cases) {
    // The kind is printed as its number, to find the failing row.
    EXPECT_EQ(statement_report_text(kind), text) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace temphist
