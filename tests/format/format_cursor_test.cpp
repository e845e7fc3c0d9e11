// Format control walked over hand-built programs, with a recorder that logs the record ends
// and literal texts next to the descriptors handed out and the pending move and skip.
#include "format/format_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "units/run_time_error.h"

namespace temphist {
namespace {

std::vector<std::uint8_t> bytes_from_hex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

class Recorder : public FormatRecordSink {
 public:
  explicit Recorder(std::string& log) : log_(log) {}
  void end_record() override { log_ += " /"; }
  void put_literal(const char* text, std::size_t count) override {
    log_ += " '" + std::string(text, count) + "'";
  }

 private:
  std::string& log_;
};

// "F5.1", "I5", "I5.3", "E10.3E4", "A"; the modes in force as a prefix ("SP,BZ,2P,F5.1").
std::string token(const EditDescriptor& d, bool blank_zero) {
  std::string prefix;
  if (d.plus) prefix += "SP,";
  if (blank_zero) prefix += "BZ,";
  if (d.scale != 0) prefix += std::to_string(d.scale) + "P,";
  const char* letters = "......ALIDEFGZ";
  const auto code = static_cast<unsigned>(d.code);
  if (code < 6 || code > 13) return prefix + "None";
  std::string text = prefix + letters[code];
  const bool real = d.code == ElementCode::D || d.code == ElementCode::E ||
                    d.code == ElementCode::F || d.code == ElementCode::G;
  if (d.w != 0 || real) text += std::to_string(d.w);
  if (d.d != 1 || real) text += "." + std::to_string(d.d);
  if (d.e != 2) text += "E" + std::to_string(d.e);
  return text;
}

void log_pending(std::string& log, const RecordState& record) {
  if (record.pending_move == 0 && record.pending_blanks == 0) return;
  log += " ";
  if (record.pending_move != 0) log += "move" + std::to_string(record.pending_move);
  if (record.pending_move != 0 && record.pending_blanks != 0) log += ",";
  if (record.pending_blanks != 0) log += "skip" + std::to_string(record.pending_blanks);
}

// Carries out the pending move and skip and a field of width w, as the editors do.
void transfer_field(RecordState& record, std::int32_t w) {
  if (record.tab_mode) {
    record.tab_column =
        static_cast<std::uint16_t>(record.tab_column + record.pending_move +
                                   static_cast<std::int32_t>(record.pending_blanks) + w);
    if (record.tab_column > record.chars_in_record) record.chars_in_record = record.tab_column;
  } else {
    record.chars_in_record += record.pending_blanks + static_cast<std::uint32_t>(w);
  }
  record.pending_move = 0;
  record.pending_blanks = 0;
}

enum class Use { Read, ReadBlankZero, Write, TerminalWrite };

// How each item's descriptor is asked for: by next_edit_descriptor alone, or as the item loop of
// a READ asks, by the walk over the usual elements first and the full walk where it stops.
enum class Ask { Full, UsualFirst };

const EditDescriptor& descriptor_for_item(FormatCursor& cursor, Ask ask) {
  if (ask == Ask::UsualFirst)
    if (const EditDescriptor* d = cursor.usual_data_descriptor()) return *d;
  return cursor.next_edit_descriptor(true);
}

// Runs a statement of `items` items under the program, then the final pass (after "|"; a
// pending state left by it and the open line "$" are logged). A None descriptor ends the
// walk, as the item then fails; a run-time error is logged as "!number".
std::string walk(const std::string& hex, int items, Use use = Use::Read, Ask ask = Ask::Full) {
  std::string log;
  Recorder sink(log);
  RecordState record;
  const FormatProgram program(bytes_from_hex(hex));
  const bool input = use == Use::Read || use == Use::ReadBlankZero;
  FormatCursor cursor(program, sink, record, input, use == Use::TerminalWrite,
                      use == Use::ReadBlankZero);
  try {
    for (int i = 0; i < items; ++i) {
      const EditDescriptor& d = descriptor_for_item(cursor, ask);
      log_pending(log, record);
      log += " " + token(d, cursor.blank_zero());
      if (d.code == ElementCode::None) return log.substr(1);
      transfer_field(record, d.w);
    }
    log += " |";
    cursor.next_edit_descriptor(false);
    log_pending(log, record);
    if (cursor.open_line()) log += " $";
  } catch (const RunTimeError& error) {
    log += " !" + std::to_string(error.number);
  }
  return log.substr(1);
}

struct WalkCase {
  const char* format;  // what the bytes stand for
  const char* hex;
  int items;
  Use use;
  const char* expected;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  static constexpr const char* USES[] = {"read", "read BLANK=ZERO", "write", "terminal write"};
  *os << c.format << " with " << c.items << (c.items == 1 ? " item, " : " items, ")
      << USES[static_cast<int>(c.use)];
}

class FormatCursorWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(FormatCursorWalk, HandsOutDescriptorsAndRecordEnds) {
  const WalkCase& c = GetParam();
  EXPECT_EQ(walk(c.hex, c.items, c.use), c.expected) << c.format;
  EXPECT_EQ(walk(c.hex, c.items, c.use, Ask::UsualFirst), c.expected) << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    RepeatsGroupsAndReversion, FormatCursorWalk,
    testing::Values(
        WalkCase{"(3F5.1)", "AB 03 05 01 1E 05 00", 4, Use::Read, "F5.1 F5.1 F5.1 / F5.1 |"},
        WalkCase{"(F5.1,2(1X,F3.0))", "8B 05 01 2E 02 5D 01 8B 03 00 1A 1E 09 00", 5, Use::Read,
                 "F5.1 skip1 F3.0 skip1 F3.0 / skip1 F3.0 skip1 F3.0 |"},
        WalkCase{"(I2,2(F3.1,2(A1)),L1)", "48 02 2E 02 8B 03 01 2E 02 46 01 1A 1A 47 01 1E 0E 00",
                 10, Use::Read, "I2 F3.1 A1 A1 F3.1 A1 A1 L1 / F3.1 A1 |"},
        // A group without a count is walked once, and pushed again at reversion.
        WalkCase{"(I1,(A1,A2))", "48 01 0E 46 01 46 02 1A 1E 07 00", 4, Use::Read,
                 "I1 A1 A2 / A1 |"},
        WalkCase{"(E10.3E4,A,I5.3,A200)", "CA 0A 03 04 06 88 05 03 46 7F C8 00 00 00 1E 0F 00", 4,
                 Use::Read, "E10.3E4 A I5.3 A200 |"},
        // With one item the repeated I5 is the next data descriptor: the text is not written.
        WalkCase{"(3I5,'end')", "68 03 05 22 03 65 6E 64 1E 09 00", 1, Use::Write, "I5 |"}));

INSTANTIATE_TEST_SUITE_P(
    EndWithoutReversion, FormatCursorWalk,
    testing::Values(WalkCase{"()", "1E 00 00", 1, Use::Read, "None"},
                    WalkCase{"(1X)", "5D 01 1E 00 00", 1, Use::Read, "skip1 None"},
                    // The end code leaves the pending skip for the item to carry out.
                    WalkCase{"(27X)", "5D 1B 1E 00 00", 1, Use::Read, "skip27 None"},
                    WalkCase{"(I5,(2X))", "48 05 0E 5D 02 1A 1E 00 00", 2, Use::Read,
                             "I5 skip2 None"},
                    WalkCase{"(no bytes)", "", 1, Use::Read, "None"}));

INSTANTIATE_TEST_SUITE_P(
    LiteralsColonAndDollar, FormatCursorWalk,
    testing::Values(
        WalkCase{"(F5.1,'x')", "8B 05 01 22 01 78 1E 07 00", 1, Use::Write, "F5.1 | 'x'"},
        WalkCase{"(F5.1,:,'x')", "8B 05 01 13 22 01 78 1E 08 00", 1, Use::Write, "F5.1 |"},
        WalkCase{"(F5.1,:,'x')", "8B 05 01 13 22 01 78 1E 08 00", 2, Use::Write,
                 "F5.1 'x' / F5.1 |"},
        WalkCase{"('IT''S')", "22 04 49 54 27 53 1E 00 00", 0, Use::Write, "| 'IT'S'"},
        WalkCase{"(F5.1,'x')", "8B 05 01 22 01 78 1E 07 00", 1, Use::Read, "F5.1 | !6509"},
        WalkCase{"('x',F5.1)", "22 01 78 8B 05 01 1E 07 00", 1, Use::Read, "!6509"},
        WalkCase{"(A,$)", "06 19 1E 03 00", 1, Use::TerminalWrite, "A | $"},
        WalkCase{"(A,$)", "06 19 1E 03 00", 1, Use::Write, "A |"},
        // A dollar with more behind it than the end element: the final pass goes on.
        WalkCase{"(A,$,'x')", "06 19 22 01 78 1E 06 00", 1, Use::TerminalWrite, "A | 'x' $"},
        // A dollar before the last data descriptor used has no effect.
        WalkCase{"($,A)", "19 06 1E 03 00", 1, Use::TerminalWrite, "A |"}));

INSTANTIATE_TEST_SUITE_P(
    StoredErrors, FormatCursorWalk,
    testing::Values(WalkCase{"(F5.1,Q)", "8B 05 01 1F DD 03", 1, Use::Read, "F5.1 | !6989"},
                    WalkCase{"(Q)", "1F DD 03", 1, Use::Read, "!6989"},
                    WalkCase{"(F5.)", "1F D4 03", 0, Use::Write, "| !6980"},
                    // Behind a colon the error is reached only while items remain.
                    WalkCase{"(F5.1,:,Q)", "8B 05 01 13 1F DD 03", 1, Use::Read, "F5.1 |"},
                    WalkCase{"(F5.1,:,Q)", "8B 05 01 13 1F DD 03", 2, Use::Read, "F5.1 !6989"}));

INSTANTIATE_TEST_SUITE_P(
    Positioning, FormatCursorWalk,
    testing::Values(
        WalkCase{"(27X,F5.1)", "5D 1B 8B 05 01 1E 06 00", 1, Use::Read, "skip27 F5.1 |"},
        WalkCase{"(T28,F5.1)", "5B 1C 8B 05 01 1E 06 00", 1, Use::Read, "skip27 F5.1 |"},
        WalkCase{"(200X,F5.1)", "5D 7F C8 00 00 00 8B 05 01 1E 0A 00", 1, Use::Read,
                 "skip200 F5.1 |"},
        WalkCase{"(T0,F5.1)", "5B 00 8B 05 01 1E 06 00", 1, Use::Read, "skip65535 F5.1 |"},
        WalkCase{"(F5.1,TL5,F5.1)", "8B 05 01 5C 05 8B 05 01 1E 09 00", 2, Use::Read,
                 "F5.1 move-5 F5.1 |"},
        WalkCase{"(F5.1,TL9,F5.1)", "8B 05 01 5C 09 8B 05 01 1E 09 00", 2, Use::Read,
                 "F5.1 move-5 F5.1 |"},
        WalkCase{"(F5.1,TL5,2X,F5.1)", "8B 05 01 5C 05 5D 02 8B 05 01 1E 0B 00", 2, Use::Read,
                 "F5.1 move-3 F5.1 |"},
        // In tab mode the column is where the last field ended, not the furthest column.
        WalkCase{"(F5.1,T3,I2,TR3,I1)", "8B 05 01 5B 03 48 02 5D 03 48 01 1E 0C 00", 3, Use::Read,
                 "F5.1 move-3 I2 move1,skip2 I1 |"},
        // A TR and the data descriptor after it, as the usual pair: its width as a long number,
        // after an item, in tab mode, behind a TL, in a group; with three operands it is not.
        WalkCase{"(27X,F200.1)", "5D 1B 8B 7F C8 00 00 00 01 1E 0A 00", 1, Use::Read,
                 "skip27 F200.1 |"},
        WalkCase{"(27X,F5.200)", "5D 1B 8B 05 7F C8 00 00 00 1E 0A 00", 1, Use::Read,
                 "skip27 F5.200 |"},
        // The final pass after the pair: another element before the end, a repeat left, and
        // no end element at all.
        WalkCase{"(27X,F5.1,5X)", "5D 1B 8B 05 01 5D 05 1E 08 00", 1, Use::Read, "skip27 F5.1 |"},
        WalkCase{"(27X,2F5.1)", "5D 1B AB 02 05 01 1E 07 00", 1, Use::Read, "skip27 F5.1 |"},
        WalkCase{"(27X,F5.1 and no end)", "5D 1B 8B 05 01", 1, Use::Read, "skip27 F5.1 |"},
        WalkCase{"(F5.1,2X,F5.1)", "8B 05 01 5D 02 8B 05 01 1E 09 00", 2, Use::Read,
                 "F5.1 skip2 F5.1 |"},
        WalkCase{"(F5.1,T3,I2,TR3,F1.0)", "8B 05 01 5B 03 48 02 5D 03 8B 01 00 1E 0D 00", 3,
                 Use::Read, "F5.1 move-3 I2 move1,skip2 F1.0 |"},
        WalkCase{"(F5.1,TL3,4X,F2.0)", "8B 05 01 5C 03 5D 04 8B 02 00 1E 0B 00", 2, Use::Read,
                 "F5.1 skip1 F2.0 |"},
        WalkCase{"(2(1X,F3.0))", "2E 02 5D 01 8B 03 00 1A 1E 09 00", 3, Use::Read,
                 "skip1 F3.0 skip1 F3.0 / skip1 F3.0 |"},
        WalkCase{"(2X,E10.3E4)", "5D 02 CA 0A 03 04 1E 07 00", 1, Use::Read, "skip2 E10.3E4 |"},
        // A stop in the final pass drops a trailing move.
        WalkCase{"(F5.1,5X)", "8B 05 01 5D 05 1E 06 00", 1, Use::Write, "F5.1 |"},
        WalkCase{"(F5.1,TL3)", "8B 05 01 5C 03 1E 06 00", 1, Use::Read, "F5.1 |"},
        // A slash drops the pending skip and starts the next record at column 0.
        WalkCase{"(F5.1,5X,/,T5,I2)", "8B 05 01 5D 05 12 5B 05 48 02 1E 0B 00", 2, Use::Read,
                 "F5.1 / skip4 I2 |"},
        WalkCase{"(F5.1,TL1,I1,/,T3,I1)", "8B 05 01 5C 01 48 01 12 5B 03 48 01 1E 0D 00", 3,
                 Use::Read, "F5.1 move-1 I1 / skip2 I1 |"}));

// The usual elements stand in fixed bytes; the same elements written otherwise (a repeat count
// where none is used, fewer or more operands) are read by their code and counts all the same.
INSTANTIATE_TEST_SUITE_P(
    ElementsInOtherForms, FormatCursorWalk,
    testing::Values(
        WalkCase{"(TR with a repeat count,F5.1)", "7D 02 05 8B 05 01 1E 08 00", 1, Use::Read,
                 "skip5 F5.1 |"},
        WalkCase{"(TR without its count,F5.1)", "1D 8B 05 01 1E 05 00", 1, Use::Read, "F5.1 |"},
        WalkCase{"(F5 with one operand,F5.1,F5.1E3)", "4B 05 8B 05 01 CB 05 01 03 1E 0C 00", 3,
                 Use::Read, "F5.1 F5.1 F5.1E3 |"},
        WalkCase{"(A,$ with a repeat count)", "06 39 02 1E 05 00", 1, Use::TerminalWrite, "A | $"},
        WalkCase{"(A,$ with an operand)", "06 59 01 1E 05 00", 1, Use::TerminalWrite, "A | $"},
        WalkCase{"(A,1X,end with a repeat count)", "06 5D 01 3E 01 06 00", 1, Use::Write, "A |"}));

INSTANTIATE_TEST_SUITE_P(
    Modes, FormatCursorWalk,
    testing::Values(WalkCase{"(SP,BZ,-2P,F5.1,SS,BN,0P,I2)",
                             "15 18 23 FE 8B 05 01 16 17 23 00 48 02 1E 0E 00", 2, Use::Read,
                             "SP,BZ,-2P,F5.1 I2 |"},
                    // Plus, blank and scale modes outlive the record end of a reversion.
                    WalkCase{"(F5.1,SP,BZ,1P,(I2))", "8B 05 01 15 18 23 01 0E 48 02 1A 1E 05 00", 3,
                             Use::Read, "F5.1 SP,BZ,1P,I2 / SP,BZ,1P,I2 |"},
                    WalkCase{"(F5.1) on a BLANK='ZERO' unit", "8B 05 01 1E 04 00", 1,
                             Use::ReadBlankZero, "BZ,F5.1 |"}));

// The first move to the left switches to tab mode, which starts at the furthest column.
TEST(FormatCursorTabMode, SwitchesOnTheFirstMoveToTheLeft) {
  struct Case {
    const char* format;
    const char* hex;
    bool tab_mode;
    std::int32_t move;
    std::uint32_t skip;
  };
  const Case cases[] = {
      {"(F5.1,T8,I1)", "8B 05 01 5B 08 48 01 1E 08 00", false, 0, 2},
      {"(F5.1,T6,I1)", "8B 05 01 5B 06 48 01 1E 08 00", false, 0, 0},
      {"(F5.1,T3,I1)", "8B 05 01 5B 03 48 01 1E 08 00", true, -3, 0},
      {"(F5.1,TL0,I1)", "8B 05 01 5C 00 48 01 1E 08 00", true, 0, 0},
      {"(F5.1,TR2,I1)", "8B 05 01 5D 02 48 01 1E 08 00", false, 0, 2},
  };
  for (const Case& c : cases) {
    std::string log;
    Recorder sink(log);
    RecordState record;
    const FormatProgram program(bytes_from_hex(c.hex));
    FormatCursor cursor(program, sink, record, true, false, false);
    cursor.next_edit_descriptor(true);
    record.chars_in_record = 5;
    EXPECT_EQ(cursor.next_edit_descriptor(true).code, ElementCode::I) << c.format;
    EXPECT_EQ(record.tab_mode, c.tab_mode) << c.format;
    if (c.tab_mode) {
      EXPECT_EQ(record.tab_column, 5) << c.format;
    }
    EXPECT_EQ(record.pending_move, c.move) << c.format;
    EXPECT_EQ(record.pending_blanks, c.skip) << c.format;
  }
}

}  // namespace
}  // namespace temphist
