/*
 * Turns a run-time error number into its message and a statement kind into the opening words of
 * its report, both as views of string literals that stay valid for the whole run. Numbers are
 * looked up by binary search in one constant table, whose order is checked during compilation, so
 * a wrongly placed row stops the build. Neither function keeps state, and both answer an empty
 * view when there is nothing to say; Runtime::report_io_error joins their results into the text it
 * writes to standard error.
 */
#include <algorithm>
#include <iterator>
#include <string_view>

#include "units/error_number.h"
#include "units/run_time_error.h"

namespace temphist {

namespace {

// One row of the table. Both members can be set in a constant expression, so the whole table
// exists at compile time, where ascending() can walk it.
struct Message {
  ErrorNumber number;
  // A view of a literal: there is nothing to free, and a caller may keep the view it gets from
  // message_text.
  std::string_view text;
};

// Every run-time error number with its message, in ascending order of number.
constexpr Message MESSAGES[] = {
    {ErrorNumber::SubscriptOutOfRange, "array subscript expression out of range"},
    {ErrorNumber::SubstringOutOfRange, "CHARACTER substring expression out of range"},
    {ErrorNumber::LabelNotInGotoList, "label not found in assigned GOTO list"},
    {ErrorNumber::IntegerOverflow, "INTEGER overflow"},
    {ErrorNumber::IntegerOverflowOnInput, "INTEGER overflow on input"},
    {ErrorNumber::InvalidInteger, "invalid INTEGER"},
    {ErrorNumber::RealIndefinite, "REAL indefinite ( uninitialized or previous error )"},
    {ErrorNumber::InvalidReal, "invalid REAL"},
    {ErrorNumber::RealMathOverflow, "REAL math overflow"},
    {ErrorNumber::FormattedNotAsOpened, "formatted I/O not consistent with OPEN options"},
    {ErrorNumber::ListDirectedNotAsOpened, "list-directed I/O not consistent with OPEN options"},
    {ErrorNumber::TerminalNotAsOpened, "terminal I/O not consistent with OPEN options"},
    {ErrorNumber::DirectNotAsOpened, "direct I/O not consistent with OPEN options"},
    {ErrorNumber::UnformattedNotAsOpened, "unformatted I/O not consistent with OPEN options"},
    {ErrorNumber::ADescriptorExpected, "A edit descriptor expected for CHARACTER"},
    {ErrorNumber::RealDescriptorExpected, "E, F, D, or G edit descriptor expected for REAL"},
    {ErrorNumber::IDescriptorExpected, "I edit descriptor expected for INTEGER"},
    {ErrorNumber::LDescriptorExpected, "L edit descriptor expected for LOGICAL"},
    {ErrorNumber::OpenParameterMismatch, "file already open : parameter mismatch"},
    {ErrorNumber::KeepIllegalForScratchFile, "KEEP illegal for scratch file"},
    {ErrorNumber::ScratchIllegalForNamedFile, "SCRATCH illegal for named file"},
    {ErrorNumber::MultipleRadixSpecifiers, "multiple radix specifiers"},
    {ErrorNumber::IllegalRadixSpecifier, "illegal radix specifier"},
    {ErrorNumber::IllegalStatusValue, "illegal STATUS value"},
    {ErrorNumber::IllegalModeValue, "illegal MODE value"},
    {ErrorNumber::IllegalAccessValue, "illegal ACCESS value"},
    {ErrorNumber::IllegalBlankValue, "illegal BLANK value"},
    {ErrorNumber::IllegalFormValue, "illegal FORM value"},
    {ErrorNumber::IllegalShareValue, "illegal SHARE value"},
    {ErrorNumber::IllegalLockmodeValue, "illegal LOCKMODE value"},
    {ErrorNumber::IllegalRecordNumber, "illegal record number"},
    {ErrorNumber::NoUnitForStar, "no unit number associated with *"},
    {ErrorNumber::IllegalRecordsValue, "illegal RECORDS value"},
    {ErrorNumber::IllegalUnitNumber, "illegal unit number"},
    {ErrorNumber::IllegalReclValue, "illegal RECL value"},
    {ErrorNumber::BackspaceIllegalOnTerminalDevice, "BACKSPACE illegal on terminal device"},
    {ErrorNumber::EofIllegalOnTerminalDevice, "EOF illegal on terminal device"},
    {ErrorNumber::EndfileIllegalOnTerminalDevice, "ENDFILE illegal on terminal device"},
    {ErrorNumber::RewindIllegalOnTerminalDevice, "REWIND illegal on terminal device"},
    {ErrorNumber::DeleteIllegalForReadOnlyFile, "DELETE illegal for read-only file"},
    {ErrorNumber::IoBeyondEndOfFile, "external I/O illegal beyond end of file"},
    {ErrorNumber::TruncatedFileClosed, "truncation error : file closed"},
    {ErrorNumber::TerminalBufferOverflow, "terminal buffer overflow"},
    {ErrorNumber::CommaAfterLeftMove, "comma delimiter disabled after left repositioning"},
    {ErrorNumber::LockingOnSequential, "LOCKING illegal on sequential file"},
    {ErrorNumber::FileAlreadyLockedOrUnlocked, "file already locked or unlocked"},
    {ErrorNumber::FileDeadlocked, "file deadlocked"},
    {ErrorNumber::ShareNotInstalled, "SHARE not installed"},
    {ErrorNumber::ConnectedToOtherUnit, "file already connected to a different unit"},
    {ErrorNumber::AccessNotAllowed, "access not allowed"},
    {ErrorNumber::FileAlreadyExists, "file already exists"},
    {ErrorNumber::FileNotFound, "file not found"},
    {ErrorNumber::TooManyOpenFiles, "too many open files"},
    {ErrorNumber::TooManyUnitsConnected, "too many units connected"},
    {ErrorNumber::UnformattedStructure, "illegal structure for unformatted file"},
    {ErrorNumber::UnknownUnitNumber, "unknown unit number"},
    {ErrorNumber::FileReadOnly, "file read-only or locked against writing"},
    {ErrorNumber::NoSpaceLeftOnDevice, "no space left on device"},
    {ErrorNumber::FileNotOpenForReading, "file not open for reading or file locked"},
    {ErrorNumber::EndOfFileEncountered, "end of file encountered"},
    {ErrorNumber::RepeatCountExpected, "positive integer expected in repeat field"},
    {ErrorNumber::MultipleRepeatCount, "multiple repeat field"},
    {ErrorNumber::InvalidListNumber, "invalid number in list-directed input"},
    {ErrorNumber::InvalidListString, "invalid string in list-directed input"},
    {ErrorNumber::ComplexCommaMissing, "comma missing in list-directed COMPLEX input"},
    {ErrorNumber::LogicalTOrFExpected, "T or F expected in LOGICAL read"},
    {ErrorNumber::UnformattedRecordOverrun, "too many bytes read from unformatted record"},
    {ErrorNumber::LiteralOnInput, "H or apostrophe edit descriptor illegal on input"},
    {ErrorNumber::HexDigitExpected, "illegal character in hexadecimal input"},
    {ErrorNumber::InternalFileOverflow, "internal file overflow"},
    {ErrorNumber::DirectRecordOverflow, "direct record overflow"},
    {ErrorNumber::ListNumberTooLong, "list-directed number bigger than record size"},
    {ErrorNumber::HeapLimit, "heap space limit exceeded"},
    {ErrorNumber::ScratchNameLimit, "scratch file name limit exceeded"},
    {ErrorNumber::IntegerExpectedInFormat, "integer expected in format"},
    {ErrorNumber::LeftParenthesisExpected, "initial left parenthesis expected in format"},
    {ErrorNumber::PositiveIntegerExpectedInFormat, "positive integer expected in format"},
    {ErrorNumber::RepeatOnNonrepeatable, "repeat count on nonrepeatable descriptor"},
    {ErrorNumber::IntegerExpectedBeforeHXOrP,
     "integer expected preceding H, X, or P edit descriptor"},
    {ErrorNumber::NOrZExpectedAfterB, "N or Z expected after B in format"},
    {ErrorNumber::FormatNestingLimitExceeded, "format nesting limit exceeded"},
    {ErrorNumber::PointExpectedInFormat, "'.' expected in format"},
    {ErrorNumber::UnexpectedEndOfFormat, "unexpected end of format"},
    {ErrorNumber::UnexpectedCharacterInFormat, "unexpected character in format"},
    {ErrorNumber::MExceedsW, "M field exceeds W field in I edit descriptor"},
    {ErrorNumber::IntegerOutOfRangeInFormat, "integer out of range in format"},
    {ErrorNumber::FormatNotSetByAssign, "format not set by ASSIGN"},
};

// Looks for the first pair of neighbours that breaks the order; reaching the end means there is
// none. Checking neighbours is enough, because the order carries over from pair to pair along the
// table.
constexpr bool ascending() {
  return std::adjacent_find(std::begin(MESSAGES), std::end(MESSAGES),
                            [](const Message& a, const Message& b) {
                              // With >= rather than >, two rows of the same number break the order
                              // too: of the numbers 5, 7, 7 the pair 7, 7 is found and the result
                              // is false. A number therefore has at most one row.
                              return a.number >= b.number;
                            }) == std::end(MESSAGES);
}
// A new error number has to go in at its sorted place, not next to rows with a similar text.
// Without this check a misplaced row would still compile, and the search could step past it and
// lose its message.
static_assert(ascending(), "message numbers must ascend for the binary search");

// Subtle: 6206 has a second text, without the comma after "D", that formatted output uses.
constexpr std::string_view REAL_DESCRIPTOR_OUTPUT_TEXT =
    "E, F, D or G edit descriptor expected for REAL";

}  // namespace

// Takes a plain int, as RunTimeError carries it, so a number without a row is legal input; on the
// empty result report_io_error leaves out the "- " that leads in a message.
std::string_view message_text(int number, bool output_text) {
  // The table holds one row per number, so the second text is chosen before the search. For 6206
  // with output_text true the answer has "D or G"; with false the search finds the row with "D, or
  // G". For other numbers output_text changes nothing.
  if (number == number_of(ErrorNumber::RealDescriptorExpected) && output_text)
    return REAL_DESCRIPTOR_OUTPUT_TEXT;
  // Finds the first row whose number is not below the wanted one. Rows are compared through
  // number_of, as ints, so the argument need not be the value of an enumerator.
  const auto* found =
      std::lower_bound(std::begin(MESSAGES), std::end(MESSAGES), number,
                       [](const Message& m, int n) { return number_of(m.number) < n; });
  // The search gives a position even when the number is absent: a number between two rows lands on
  // the higher one, a number above the last row on the end. The end is tested first because it
  // must not be dereferenced; the second test rejects the row of another number.
  if (found == std::end(MESSAGES) || number_of(found->number) != number) return {};
  return found->text;
}

// Apart from the $DEBUG text, the text of a statement ends in an open parenthesis. For error
// numbers from IntegerOverflowOnInput on, report_io_error puts the file or unit name after it and
// closes it: FileNotFound in an OPEN of DATA.TXT gives ": OPEN(DATA.TXT)", a line end and "- file
// not found".
std::string_view statement_report_text(StatementKind kind) {
  // There is no default label, so a compiler that warns about unhandled enumerators points here
  // when a StatementKind is added.
  switch (kind) {
    case StatementKind::Backspace:
      return ": BACKSPACE(";
    case StatementKind::Close:
      return ": CLOSE(";
    case StatementKind::Endfile:
      return ": ENDFILE(";
    case StatementKind::Inquire:
      return ": INQUIRE(";
    case StatementKind::Locking:
      return ": LOCKING(";
    case StatementKind::Open:
      return ": OPEN(";
    case StatementKind::Read:
      return ": READ(";
    case StatementKind::Rewind:
      return ": REWIND(";
    case StatementKind::Write:
      return ": WRITE(";
    // Brings its own line end and "- " instead of a parenthesis, which suits the numbers below
    // IntegerOverflowOnInput, for which report_io_error adds neither a name nor ")".
    case StatementKind::Debug:
      return ": $DEBUG\r\n- ";
    case StatementKind::Eof:
      return ": EOF(";
    // Shares the empty view below with values that are no enumerator.
    case StatementKind::None:
      break;
  }
  return {};
}

}  // namespace temphist
