#include "list/read_list_directed.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "list/list_read.h"
#include "records/fixed_text.h"
#include "support/case_text.h"
#include "support/test_platform.h"
#include "units/unit_operations.h"

namespace temphist {
namespace {

constexpr std::int16_t DATA = 10;
constexpr std::int32_t SENTINEL = 12345;
constexpr float FLOAT_SENTINEL = -999.0f;

// Console: lines typed at a terminal; Piped: the console's standard input and output redirected,
// as when the answers come from a script. The data file is also read as a pipe delivers it, in
// each of the test platform's pipe splits; the results are those of the regular file.
enum class Source { File, Console, Piped, FilePipedByBytes, FilePipedBySevens, FilePipedInTurn };

bool is_file(Source source) {
  return source != Source::Console && source != Source::Piped;
}

// The file sources: the regular file, then the pipe splits.
const auto FILE_SOURCES = testing::Values(Source::File, Source::FilePipedByBytes,
                                          Source::FilePipedBySevens, Source::FilePipedInTurn);

std::string source_name(const testing::TestParamInfo<Source>& info) {
  switch (info.param) {
    case Source::File:
      return "File";
    case Source::Console:
      return "Console";
    case Source::Piped:
      return "Piped";
    case Source::FilePipedByBytes:
      return "FilePipedByBytes";
    case Source::FilePipedBySevens:
      return "FilePipedBySevens";
    case Source::FilePipedInTurn:
      return "FilePipedInTurn";
  }
  return "";
}

// The same input as a data file on unit 10 or as console lines, typed or piped.
class ListInput {
 public:
  ListInput(Source source, const std::string& bytes) : source_(source) {
    if (!is_file(source)) {
      platform_.set_terminal(STDIN_HANDLE, source == Source::Console);
      platform_.set_terminal(STDOUT_HANDLE, source == Source::Console);
      platform_.set_input(bytes);
      rt_ = std::make_unique<Runtime>(platform_);
      return;
    }
    char dir_template[] = "/tmp/thlrXXXXXX";
    dir_ = mkdtemp(dir_template);
    path_ = dir_ + "/DATA.DAT";
    std::ofstream(path_, std::ios::binary) << bytes;
    if (source != Source::File)
      platform_.deliver_as_pipe(PIPE_SPLITS[static_cast<std::size_t>(source) -
                                            static_cast<std::size_t>(Source::FilePipedByBytes)]);
    rt_ = std::make_unique<Runtime>(platform_);
    EXPECT_EQ(
        open_statement(*rt_, DATA, {.status_wanted = true}, path_, {OpenSpecifier::status("OLD")}),
        0);
  }
  ~ListInput() {
    if (is_file(source_)) {
      close_all_units(*rt_);
      ::unlink(path_.c_str());
      ::rmdir(dir_.c_str());
    }
  }

  Runtime& rt() { return *rt_; }
  TestPlatform& platform() { return platform_; }
  // The unit's name as a report gives it.
  std::string name() const { return is_file(source_) ? path_ : "CON"; }
  UnitRef unit() const { return is_file(source_) ? UnitRef::of(DATA) : UnitRef::console(); }
  // A READ with a status and the end of file wanted.
  ListRead read() { return ListRead(*rt_, unit(), {.status_wanted = true, .end_wanted = true}); }

 private:
  Source source_;
  TestPlatform platform_;
  std::unique_ptr<Runtime> rt_;
  std::string dir_;
  std::string path_;
};

// One integer answer, read as the dialogue reads the start line and the column number.
IoStatus read_integer(ListInput& in, std::int32_t& value) {
  return in.read().item(Item::of(value)).finish();
}

// A free-format data line with the column number 5: four values into the skipped item, the
// fifth into the value, and then the end; or the fifth and the end in one part (finish_with),
// which must come to the same.
IoStatus read_fifth(ListInput& in, float& value, bool in_one_part = false) {
  float skipped = FLOAT_SENTINEL;
  ListRead read = in.read();
  for (int i = 0; i < 4; ++i) read.item(Item::of(skipped));
  return in_one_part ? read.finish_with(Item::of(value)) : read.item(Item::of(value)).finish();
}

class ListReadSources : public testing::TestWithParam<Source> {};
INSTANTIATE_TEST_SUITE_P(AllSources, ListReadSources,
                         testing::Values(Source::File, Source::Console, Source::Piped,
                                         Source::FilePipedByBytes, Source::FilePipedBySevens,
                                         Source::FilePipedInTurn),
                         source_name);

struct AnswerRow {
  const char* line;
  std::int32_t value;
  IoStatus status;
  // The value of the following READ, whose line "42" comes next: on a file it starts where the
  // failing value left the unit, on the console always on a new line.
  std::int32_t next_on_file = 42;
};

TEST_P(ListReadSources, IntegerAnswers) {
  const AnswerRow rows[] = {
      {"15", 15, 0},
      {"  15  ,  7", 15, 0},
      {"1 5", 1, 0},
      {"-3", -3, 0},
      {"16#F", 15, 0},
      {"3*7", 7, 0},
      {"", 15, 0, /*the READ waits for the line after the empty one*/ SENTINEL},
      {",", SENTINEL, 0},
      {"/", SENTINEL, 0},
      {"2*", SENTINEL, 0},
      {"1.5", SENTINEL, 6101},
      {"abc", SENTINEL, 6101},
      {"12a", SENTINEL, 6101},
      {"99999999999", SENTINEL, 6100},
      {"0*5", SENTINEL, 6502, /*the failure is at the "*"*/ 5},
      {"'15'", SENTINEL, 6504},
      {"(15)", SENTINEL, 6504},
  };
  for (const AnswerRow& row : rows) {
    SCOPED_TRACE(row.line);
    bool empty = row.line[0] == '\0';
    ListInput in(GetParam(), std::string(row.line) + "\r\n" + (empty ? "15\r\n" : "") + "42\r\n");
    std::int32_t value = SENTINEL;
    EXPECT_EQ(read_integer(in, value), row.status);
    EXPECT_EQ(value, row.value);
    if (empty) continue;
    std::int32_t next = SENTINEL;
    EXPECT_EQ(read_integer(in, next), 0);
    EXPECT_EQ(next, is_file(GetParam()) ? row.next_on_file : 42);
  }
}

TEST_P(ListReadSources, EndOfFileIsMinusOne) {
  // On the console a line typed as Ctrl-Z and Enter; in a file a Ctrl-Z at its end.
  ListInput in(GetParam(), GetParam() == Source::Console ? "\x1a\r\n" : "\x1a");
  std::int32_t value = SENTINEL;
  EXPECT_EQ(read_integer(in, value), -1);
  EXPECT_EQ(value, SENTINEL);
}

// A READ tells the file offset at which it began, and -1 when it failed before it began its
// transfer (a unit at its end is begun in full).
TEST(ListReadFile, AReadTellsWhereItBegan) {
  ListInput in(Source::File, "1\r\n22\r\n");
  for (const std::int64_t expected : {0, 3, 7, -1}) {
    std::int32_t value = SENTINEL;
    ListRead read = in.read();
    const IoStatus status = read.finish_with(Item::of(value));
    EXPECT_EQ(read.started_at(), expected);
    EXPECT_EQ(status, expected == 7 ? -1 : expected < 0 ? 6405 : 0);
  }
}

TEST(ListReadConsole, AnswerAfterCtrlZIsReadNormally) {
  ListInput in(Source::Console, "\x1a\r\n7\r\n");
  std::int32_t value = SENTINEL;
  EXPECT_EQ(read_integer(in, value), -1);
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 7);
}

struct DataRow {
  const char* lines;
  float value;
  IoStatus status;
  // The following READ of five values, over the line "7 8 9 10 11" that comes next.
  float next_on_file = 11.0f;
  float next_on_console = 11.0f;
};

TEST_P(ListReadSources, FreeFormatDataLines) {
  const DataRow rows[] = {
      {"1.23 2 3 45.6 4.3 6 2", 4.3f, 0},
      {"1.23,2,3,45.6,4.3", 4.3f, 0},
      {"1.23 , 2 ,3,  45.6 4.3", 4.3f, 0},
      {"4*0 4.3", 4.3f, 0},
      {"1,,3,4,5", 5.0f, 0},
      {"1 2 3 4,,9", FLOAT_SENTINEL, 0},
      {"1 2 /", FLOAT_SENTINEL, 0},
      // No null value at the end of the line: the fifth value is the first of the next line.
      {"1 2 3 4 ,", 7.0f, 0, /*8 9 10 11 and one more line*/ FLOAT_SENTINEL, FLOAT_SENTINEL},
      {"1 2 3\r\n4 5 6", 5.0f, 0},
      {"1 2 x 4 5", FLOAT_SENTINEL, 6103, /*4 5 7 8 9*/ 9.0f},
      {"1E39 2 3 4 5", FLOAT_SENTINEL, 6104, /*2 3 4 5 7*/ 7.0f},
      {"\r\n\r\n1 2 3 4 5 6", 5.0f, 0},
  };
  for (const bool in_one_part : {false, true}) {
    for (const DataRow& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.lines << (in_one_part ? ", in one part" : ""));
      ListInput in(GetParam(), std::string(row.lines) + "\r\n7 8 9 10 11\r\n");
      float value = FLOAT_SENTINEL;
      EXPECT_EQ(read_fifth(in, value, in_one_part), row.status);
      EXPECT_EQ(value, row.value);
      float next = FLOAT_SENTINEL;
      IoStatus next_status = read_fifth(in, next, in_one_part);
      float expected = is_file(GetParam()) ? row.next_on_file : row.next_on_console;
      EXPECT_EQ(next_status, expected == FLOAT_SENTINEL ? -1 : 0);
      EXPECT_EQ(next, expected);
    }
  }
}

TEST_P(ListReadSources, LastLineWithoutLineEnd) {
  ListInput in(GetParam(), "1 2 3 4 5");
  float value = FLOAT_SENTINEL;
  EXPECT_EQ(read_fifth(in, value), 0);
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(read_fifth(in, value), -1);
}

class ListReadValues : public testing::TestWithParam<Source> {};
INSTANTIATE_TEST_SUITE_P(FileSources, ListReadValues, FILE_SOURCES, source_name);

// Five INTEGER elements prefilled with a sentinel; S marks an element left unchanged.
constexpr std::int32_t S = SENTINEL;
struct ArrayRow {
  const char* input;
  std::array<std::int32_t, 5> values;
  IoStatus status = 0;
};

TEST_P(ListReadValues, SeparatorsNullsAndRepeats) {
  const ArrayRow rows[] = {
      {"1 2 3 4 5", {1, 2, 3, 4, 5}},
      {",,3,,5", {S, S, 3, S, 5}},
      {",5/", {S, 5, S, S, S}},
      {"1 , 2 ,, 3/", {1, 2, S, 3, S}},
      {"1\t2\t\t3,4 5", {1, 2, 3, 4, 5}},
      {"3*4/", {4, 4, 4, S, S}},
      {"2*,5 6 7", {S, S, 5, 6, 7}},
      {"9 2* 8 7", {9, S, S, 8, 7}},
      // After ‹r*› a comma ends the null values, even after a blank.
      {"9 2*,8 7", {9, S, S, 8, 7}},
      {"7*9", {9, 9, 9, 9, 9}},
      // A repeat count of 1 is a repeat like any other: ‹1* › is one null value.
      {"1* 5 6 7 8", {S, 5, 6, 7, 8}},
      {"1*5 6 7 8 9", {5, 6, 7, 8, 9}},
      {"1*1*5", {S, S, S, S, S}, 6503},
      {"2*3*4", {S, S, S, S, S}, 6503},
      {"1 2 *3", {1, 2, S, S, S}, 6502},
      {"1 2.5*3", {1, S, S, S, S}, 6101},
      {"40000*1", {S, S, S, S, S}, 6502},
      // Repeats and nulls across records: a record end counts as a blank.
      {"3*\r\n7 8", {S, S, S, 7, 8}},
      {"1 2\r\n3*\r\n9", {1, 2, S, S, S}},
      {"1,\r\n,3 4 5", {1, S, 3, 4, 5}},
      {"1 ,\r\n3 4 5 6", {1, 3, 4, 5, 6}},
      {"1\r\n\r\n2\r\n3 4\r\n5", {1, 2, 3, 4, 5}},
      // A CR alone ends the record too; the rest of the line up to its LF goes with it.
      {"1 2\r3 4\r\n5 6 7", {1, 2, 5, 6, 7}},
      {"1 2\n3\n\n4 5", {1, 2, 3, 4, 5}},
      {"1 2 3 4 5x", {1, 2, 3, 4, S}, 6101},
  };
  for (const ArrayRow& row : rows) {
    SCOPED_TRACE(row.input);
    ListInput in(GetParam(), std::string(row.input) + "\r\n");
    std::array<std::int32_t, 5> values;
    values.fill(SENTINEL);
    EXPECT_EQ(in.read().item(Item::array(values.data(), ItemType::Integer4, 5)).finish(),
              row.status);
    EXPECT_EQ(values, row.values);
  }
}

TEST_P(ListReadValues, AnItemHandedOverManyTimesReadsAsSeparateCalls) {
  // Two INTEGER elements handed over three times, then one more: in one call or in three, the
  // same values go to the same elements and the next READ starts at the same place.
  const char* rows[] = {
      "1 2 3 4 5 6 7",    "1,,3 4/ 5 6 7", "2*9 3*8 7",    "1 2 x 4 5 6 7",
      "1 2\r\n3 4 5 6 7", "4*\r\n5 6 7",   "1 2 3 4 5 6/", "1 2 3 99999999999 5 6 7",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    std::array<std::int32_t, 3> together, apart;
    together.fill(S);
    apart.fill(S);
    ListInput one(GetParam(), std::string(row) + "\r\n11 12\r\n");
    ListRead read_one = one.read();
    read_one.item(Item::array(together.data(), ItemType::Integer4, 2), 3);
    const IoStatus status_one = read_one.item(Item::of(together[2])).finish();
    ListInput three(GetParam(), std::string(row) + "\r\n11 12\r\n");
    ListRead read_three = three.read();
    for (int n = 0; n < 3; ++n) read_three.item(Item::array(apart.data(), ItemType::Integer4, 2));
    EXPECT_EQ(status_one, read_three.item(Item::of(apart[2])).finish());
    EXPECT_EQ(together, apart);
    std::int32_t next_one = S, next_three = S;
    EXPECT_EQ(read_integer(one, next_one), read_integer(three, next_three));
    EXPECT_EQ(next_one, next_three);
  }
}

TEST_P(ListReadValues, ARealHandedOverManyTimesHoldsTheLastValueItTook) {
  // The data pass's READ: one REAL element takes four values in one call, then the value
  // follows. When a later value fails, or is null, the element holds the last value it took,
  // and every READ leaves the unit where four separate calls leave it.
  const struct {
    const char* line;
    float skipped;
    float value;
    IoStatus status;
  } rows[] = {
      {"1 2 3 4 5", 4.0f, 5.0f, 0},
      {"1.5,-2.5 , 3 .25 5", 0.25f, 5.0f, 0},
      {"1 2 x 4 5", 2.0f, FLOAT_SENTINEL, 6103},
      {"1 2 3 1E39 5", 3.0f, FLOAT_SENTINEL, 6104},
      {"1 2 1234567890123456x 4 5", 2.0f, FLOAT_SENTINEL, 6103},
      {"7 -8 (1,2) 4 5", -8.0f, FLOAT_SENTINEL, 6504},
      {"1 2 '3' 4 5", 2.0f, FLOAT_SENTINEL, 6504},
      {"1 2,,4 5", 4.0f, 5.0f, 0},
      {"1 2 3,, 5", 3.0f, 5.0f, 0},
      {"1 2 / 4 5", 2.0f, FLOAT_SENTINEL, 0},
      {"1 2 3*7 5", 7.0f, 7.0f, 0},
      {"1 2 1234567890123456 4 5", 4.0f, 5.0f, 0},
      {"1 2 3E1 4 5", 4.0f, 5.0f, 0},
      {"1 2\r\n3 4 5", 4.0f, 5.0f, 0},
      {"1 2 3 4", 4.0f, 11.0f, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const std::string bytes = std::string(row.line) + "\r\n11 12\r\n13\r\n";
    ListInput one(GetParam(), bytes);
    float skipped = FLOAT_SENTINEL, value = FLOAT_SENTINEL;
    ListRead read = one.read();
    read.item(Item::of(skipped), 4);
    EXPECT_EQ(read.item(Item::of(value)).finish(), row.status);
    EXPECT_EQ(skipped, row.skipped);
    EXPECT_EQ(value, row.value);
    ListInput four(GetParam(), bytes);
    float apart = FLOAT_SENTINEL;
    EXPECT_EQ(read_fifth(four, apart), row.status);
    std::int32_t next_one = S, next_four = S;
    EXPECT_EQ(read_integer(one, next_one), read_integer(four, next_four));
    EXPECT_EQ(next_one, next_four);
  }
}

TEST_P(ListReadValues, RepeatAndSlashNeverReachTheNextStatement) {
  ListInput in(GetParam(), "7*9\r\n1 2 /\r\n3 4\r\n");
  std::int32_t a = S, b = S;
  EXPECT_EQ(in.read().items({Item::of(a), Item::of(b)}).finish(), 0);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 9);
  std::int32_t c = S;
  a = b = S;
  EXPECT_EQ(in.read().items({Item::of(a), Item::of(b), Item::of(c)}).finish(), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, S);
  // The slash ended that READ; the next one starts on the next line.
  a = b = S;
  EXPECT_EQ(in.read().items({Item::of(a), Item::of(b)}).finish(), 0);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
}

TEST_P(ListReadValues, ContinuationCallsShareTheRepeatAndTheSlash) {
  ListInput in(GetParam(), "2*6 4 / 5\r\n");
  std::int32_t v[4] = {S, S, S, S};
  ListRead read = in.read();
  for (std::int32_t& element : v) read.item(Item::of(element));
  EXPECT_EQ(read.finish(), 0);
  EXPECT_EQ(v[0], 6);
  EXPECT_EQ(v[1], 6);
  EXPECT_EQ(v[2], 4);
  EXPECT_EQ(v[3], S);

  // A slash right after a repeat ends the statement once the copies are used up.
  ListInput slash(GetParam(), "3*6/ 9\r\n");
  std::int32_t w[4] = {S, S, S, S};
  ListRead after = slash.read();
  after.item(Item::of(w[0]));
  EXPECT_FALSE(after.ended());
  after.item(Item::of(w[1])).item(Item::of(w[2]));
  EXPECT_TRUE(after.ended());
  after.item(Item::of(w[3]));
  EXPECT_EQ(after.finish(), 0);
  EXPECT_EQ(w[2], 6);
  EXPECT_EQ(w[3], S);
}

TEST_P(ListReadValues, RestOfRecordIsSkippedUnlessTheValueEndedIt) {
  // A value ended by a blank after empty lines: the record ends skipped before it do not count,
  // so the rest of its line ("6") is skipped at the end of the statement.
  ListInput in(GetParam(), "\r\n\r\n5 6\r\n7\r\n8\r\n");
  std::int32_t value = S;
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 5);
  // A value ended by its record end: that record is already ended, and "8" is not skipped.
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 8);
  // The first value ended its record, the second is ended by a comma: the rest of the second
  // record ("3") is skipped.
  ListInput two(GetParam(), "1\r\n2,3\r\n4\r\n");
  std::int32_t a = S, b = S;
  EXPECT_EQ(two.read().items({Item::of(a), Item::of(b)}).finish(), 0);
  EXPECT_EQ(read_integer(two, value), 0);
  EXPECT_EQ(value, 4);
}

TEST(ListReadConsole, ReadAlwaysEndsItsRecord) {
  ListInput in(Source::Console, "\r\n5 6\r\n7\r\n");
  std::int32_t value = S;
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 7);
}

TEST_P(ListReadValues, ReadWithoutItemsSkipsOneRecord) {
  ListInput in(GetParam(), "1 2\r\n3\r\n");
  EXPECT_EQ(in.read().finish(), 0);
  std::int32_t value = S;
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 3);
}

template <typename T>
std::uint64_t bits_of(T value) {
  if constexpr (sizeof(T) == 4)
    return std::bit_cast<std::uint32_t>(value);
  else
    return std::bit_cast<std::uint64_t>(value);
}

TEST_P(ListReadValues, RealsMeanWhatTheySay) {
  const struct {
    const char* text;
    float value;
    IoStatus status;
  } rows[] = {
      {"12.5", 12.5f, 0},
      {"1.25E1", 12.5f, 0},
      {"125E-1", 12.5f, 0},
      {"1.25D1", 12.5f, 0},
      {"12", 12.0f, 0},
      {"-0.1", -0.1f, 0},
      {"1.5+3", 1500.0f, 0},
      {"4E38", FLOAT_SENTINEL, 6104},
      {"..5", FLOAT_SENTINEL, 6102},
      {"'1.5'", FLOAT_SENTINEL, 6504},
      {"(1.5,2)", FLOAT_SENTINEL, 6504},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    ListInput in(GetParam(), std::string(row.text) + "\r\n");
    float value = FLOAT_SENTINEL;
    EXPECT_EQ(in.read().item(Item::of(value)).finish(), row.status);
    EXPECT_EQ(bits_of(value), bits_of(row.value));
  }
  ListInput in(GetParam(), "0.1 1E39\r\n");
  double wide = 0;
  EXPECT_EQ(in.read().item(Item::array(&wide, ItemType::Real8, 1)).finish(), 0);
  EXPECT_EQ(bits_of(wide), bits_of(0.1));
}

TEST_P(ListReadValues, IntegerStoreRules) {
  ListInput in(GetParam(), "127 -128 32767 128 40000\r\n");
  std::int8_t small[2] = {0, 0};
  std::int16_t mid = 0;
  EXPECT_EQ(in.read().items({Item::array(small, ItemType::Integer1, 2), Item::of(mid)}).finish(),
            0);
  EXPECT_EQ(small[0], 127);
  EXPECT_EQ(small[1], -128);
  EXPECT_EQ(mid, 32767);
  ListInput over(GetParam(), "128\r\n40000\r\n");
  EXPECT_EQ(over.read().item(Item::array(small, ItemType::Integer1, 1)).finish(), 6100);
  EXPECT_EQ(over.read().item(Item::of(mid)).finish(), 6100);
  EXPECT_EQ(small[0], 127);
  EXPECT_EQ(mid, 32767);
}

TEST_P(ListReadValues, QuotedStrings) {
  const struct {
    const char* input;
    const char* stored;
    IoStatus status;
  } rows[] = {
      {"'abc'", "abc     ", 0},
      {"'it''s'", "it's    ", 0},
      {"'a b,c/d'", "a b,c/d ", 0},
      {"'ab\r\ncd'", "abcd    ", 0},
      {"'ab\r\n\r\ncd'", "abcd    ", 0},
      {"'abcdefghij'", "abcdefgh", 0},
      {"  'x'", "x       ", 0},
      {"abc", "########", 6505},
      {"(1,2)", "########", 6505},
      // An apostrophe after the first character is part of a plain value.
      {"x'y'", "########", 6505},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    ListInput in(GetParam(), std::string(row.input) + "\r\n");
    FixedText<8> text("########");
    EXPECT_EQ(in.read().item(text.item()).finish(), row.status);
    EXPECT_EQ(text.view(), row.stored);
  }
}

TEST_P(ListReadValues, StringEndsAtTheCharacterAfterItsApostrophe) {
  // ‹'ab' 'cd'›, ‹'ab','cd'›, and a comma after the blank that ended a string belongs to it.
  for (const char* input : {"'ab' 'cd'", "'ab','cd'", "'ab' , 'cd'"}) {
    SCOPED_TRACE(input);
    ListInput in(GetParam(), std::string(input) + "\r\nnext\r\n");
    FixedText<2> a("##"), b("##");
    EXPECT_EQ(in.read().items({a.item(), b.item()}).finish(), 0);
    EXPECT_EQ(a.view(), "ab");
    EXPECT_EQ(b.view(), "cd");
  }
  // A string that ends its line leaves the line end to end the record: the CR after it is
  // taken, an LF is given back.
  for (const char* input : {"'ab'\r\n'cd'\r\n", "'ab'\n'cd'\n"}) {
    ListInput in(GetParam(), input);
    FixedText<2> a("##"), b("##");
    EXPECT_EQ(in.read().item(a.item()).finish(), 0);
    EXPECT_EQ(in.read().item(b.item()).finish(), 0);
    EXPECT_EQ(b.view(), "cd");
  }
}

TEST_P(ListReadValues, Complex) {
  const struct {
    const char* input;
    float re, im;
    IoStatus status;
  } rows[] = {
      {"(1.5,2)", 1.5f, 2.0f, 0},
      {"( 1.5 , -2 )", 1.5f, -2.0f, 0},
      {"(1.5,\r\n 2)", 1.5f, 2.0f, 0},
      {"(1.5)", 7.0f, 7.0f, 6506},
      {"1.5", 7.0f, 7.0f, 6504},
      {"'1.5,2'", 7.0f, 7.0f, 6504},
      // Both parts are converted before either is stored.
      {"(1.5,x)", 7.0f, 7.0f, 6103},
      {"(1.5,4E38)", 7.0f, 7.0f, 6104},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    ListInput in(GetParam(), std::string(row.input) + "\r\n");
    float c[2] = {7.0f, 7.0f};
    EXPECT_EQ(in.read().item(Item::array(c, ItemType::Complex8, 1)).finish(), row.status);
    EXPECT_EQ(c[0], row.re);
    EXPECT_EQ(c[1], row.im);
  }
  // A closing parenthesis ends the value as a blank would: the comma after it makes no null.
  ListInput pair(GetParam(), "(1,2) ,(3,4)\r\n");
  float two[4] = {};
  EXPECT_EQ(pair.read().item(Item::array(two, ItemType::Complex8, 2)).finish(), 0);
  EXPECT_EQ(two[2], 3.0f);
  EXPECT_EQ(two[3], 4.0f);
  ListInput in(GetParam(), "2*(1.25D1,-0.1)\r\n");
  double c[4] = {};
  EXPECT_EQ(in.read().item(Item::array(c, ItemType::Complex16, 2)).finish(), 0);
  EXPECT_EQ(c[0], 12.5);
  EXPECT_EQ(c[1], -0.1);
  EXPECT_EQ(c[2], 12.5);
  EXPECT_EQ(c[3], -0.1);
}

TEST_P(ListReadValues, LogicalSetsTheFirstByte) {
  const struct {
    const char* input;
    std::uint8_t first;
    IoStatus status;
  } rows[] = {
      {"T", 1, 0},  {".true.", 1, 0},  {"t", 1, 0},       {"F", 0, 0},         {".f", 0, 0},
      {"fx", 0, 0}, {"x", 0xAA, 6507}, {".", 0xAA, 6507}, {"..T", 0xAA, 6507},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    ListInput in(GetParam(), std::string(row.input) + "\r\n");
    std::uint8_t bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(in.read().item(Item::array(bytes, ItemType::Logical4, 1)).finish(), row.status);
    EXPECT_EQ(bytes[0], row.first);
    EXPECT_EQ(bytes[1], 0xAA);
    EXPECT_EQ(bytes[3], 0xAA);
  }
}

// A REAL value that is not a number, with neither choice, ends the program with the report,
// whether it is a plain value or the copy of a repeat the general scan takes, and the
// READ ends where it failed.
TEST_P(ListReadValues, ABadRealWithNeitherChoiceEndsTheProgramWithTheReport) {
  for (const char* input : {"1 x 3", "1 2*x", "1 1.5x 3"}) {
    SCOPED_TRACE(input);
    ListInput in(GetParam(), std::string(input) + "\r\n");
    float a = 7.0f;
    float b[2] = {7.0f, 7.0f};
    try {
      ListRead(in.rt(), in.unit(), {})
          .item(Item::of(a))
          .item(Item::array(b, ItemType::Real4, 2))
          .finish();
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(in.platform().stderr_text(),
              "\r\nrun-time error F6103: READ(" + in.name() + ")\r\n- invalid REAL\r\n");
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b[0], 7.0f);
    EXPECT_EQ(b[1], 7.0f);
  }
}

TEST_P(ListReadValues, ValueLongerThanTheBufferFailsAsItsKind) {
  // The whole value is passed over, so the next READ starts after its separator.
  std::string digits(300, '1');
  std::string text = "'" + std::string(300, 'x') + "'";
  std::string reals = "1." + std::string(300, '5');
  ListInput in(GetParam(),
               digits + " 5\r\n" + text + " 6\r\n" + reals + " 7\r\n(1," + reals + ") 8\r\n");
  std::int32_t value = S;
  EXPECT_EQ(in.read().item(Item::of(value)).finish(), 6101);
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 5);
  FixedText<300> long_text;
  EXPECT_EQ(in.read().item(long_text.item()).finish(), 6505);
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 6);
  float real = 0;
  EXPECT_EQ(in.read().item(Item::of(real)).finish(), 6103);
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 7);
  float c[2] = {};
  EXPECT_EQ(in.read().item(Item::array(c, ItemType::Complex8, 1)).finish(), 6103);
  EXPECT_EQ(read_integer(in, value), 0);
  EXPECT_EQ(value, 8);
}

TEST_P(ListReadValues, ValueBufferHoldsExactlyTwoHundredFiftyFiveCharacters) {
  // 254 zeros and a one is the integer 1; one zero more no longer fits. Each value stands whole
  // inside the file's first block, ended by a blank, a comma and a line end in turn.
  const std::string fits = std::string(254, '0') + "1";
  const std::string too_long = "0" + fits;
  for (const char* end : {" ", ",", "\r\n"}) {
    SCOPED_TRACE(testing::Message() << "ended by " << static_cast<int>(end[0]));
    ListInput in(GetParam(), fits + end + too_long + end + "7\r\n");
    std::int32_t a = S, b = S;
    EXPECT_EQ(in.read().item(Item::of(a)).item(Item::of(b)).finish(), 6101);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, S);
    std::int32_t value = S;
    EXPECT_EQ(read_integer(in, value), 0);
    EXPECT_EQ(value, 7);
  }
}

TEST_P(ListReadValues, ValueAcrossBufferRefills) {
  // Values cut by the 1024-byte blocks of the file read as whole values.
  std::string data;
  std::int32_t expected_sum = 0;
  for (int i = 0; i < 600; ++i) {
    data += std::to_string(1000 + i) + (i % 7 == 6 ? "\r\n" : " ");
    expected_sum += 1000 + i;
  }
  ListInput in(GetParam(), data + "\r\n");
  std::array<std::int32_t, 600> values{};
  EXPECT_EQ(in.read().item(Item::array(values.data(), ItemType::Integer4, 600)).finish(), 0);
  std::int32_t sum = 0;
  for (std::int32_t v : values) sum += v;
  EXPECT_EQ(sum, expected_sum);
  EXPECT_EQ(values[599], 1599);
}

// The statements that read a file to its end, each into `count` elements of one type: the
// status, the bytes of the elements and the position the READ leaves. A first line of
// `filler_length` bytes, passed over by a READ without items, puts the data that far into the
// file's first 1024-byte block.
std::vector<std::string> read_to_the_end(const std::string& data, std::size_t filler_length,
                                         ItemType type, std::int32_t count, std::int32_t times) {
  ListInput in(Source::File, std::string(filler_length - 1, 'x') + "\n" + data);
  EXPECT_EQ(in.read().finish(), 0);
  const IoUnit* unit = connected_unit(in.rt(), DATA);
  std::vector<std::string> log;
  for (int statement = 0; statement < 16; ++statement) {
    std::array<char, 64> elements;
    elements.fill('#');
    const Item item = type == ItemType::Character ? Item::text(elements.data(), 8, count)
                                                  : Item::array(elements.data(), type, count);
    const IoStatus status = in.read().item(item, times).finish();
    const std::size_t length = item.length * static_cast<std::size_t>(count);
    log.push_back(std::to_string(status) + " " +
                  case_text::quoted(std::string_view(elements.data(), length)) + " at " +
                  std::to_string(unit->logical_position() - std::int64_t(filler_length)));
    if (status < 0) break;
  }
  return log;
}

TEST(ListReadBlockEnds, ValuesReadAlikeWhereverTheBlockEndCutsThem) {
  // A value the buffer holds whole is taken in one pass over the buffer, one that the block end
  // cuts character by character: at every place of the block end in the data the statements
  // give what they give with all the data in the first block.
  constexpr std::size_t BLOCK = 1024;
  const struct {
    ItemType type;
    std::int32_t count;
    std::string input;
    std::int32_t times = 1;
  } rows[] = {
      {ItemType::Real4, 3, "1.25 -3.5 12\r\n1990 3 1 6 13.1 7"},
      {ItemType::Real4, 3, "1.5E3,2.5D-1/ 4\r\n.5 -.5 +.5\t5."},
      {ItemType::Real4, 3, "  7.25\t8\r\n9.5\n1 2\r3 4\r\n5 6 7"},
      {ItemType::Real4, 3, "1.2.3 4 ..5 1 - + . 1x 2"},
      {ItemType::Real4, 3, "123456789012345678901 0.000000000000000000001 9007199254740993"},
      {ItemType::Real4, 3, "4E38 1 1E39 2 -0.0 0"},
      {ItemType::Real8, 2, "0.1 1E300 2.5E-310 12345678901234567"},
      {ItemType::Real4, 3, "3*2.5 1 2* 7 ,,3 1 , 2 ,,3"},
      {ItemType::Real4, 3, "(1,2) 3 '1.5' 2 4 5"},
      {ItemType::Real4, 3, std::string(300, '1') + " 2 3 4 1." + std::string(120, '5') + " 6"},
      {ItemType::Integer4, 3, "15 -3 16#FF\r\n1.5 2 3*7 99999999999 1 0*5 8"},
      {ItemType::Integer2, 3, "1 40000 2 3 4 5 6"},
      {ItemType::Character, 2, "'abc' 'it''s' abc 'x'\r\n'ab\r\ncd' 'e'"},
      {ItemType::Complex8, 2, "(1.5,2) (3,\r\n4) (1.5) 2 (1,2)"},
      {ItemType::Logical4, 3, ".true. F t x T F"},
      // A REAL variable handed over many times keeps the last value of each statement.
      {ItemType::Real4, 1, "1990 3 1 6 13.1 7\r\n1 2\r\n3 4,5 6 7 8 9", 4},
      {ItemType::Real4, 1, "1 2 x 4 5\r\n1.5/ 2 3 4\r\n1 2 3 1E39 5 6\r\n1 ,, 2*3 4 5", 4},
      {ItemType::Real8, 1, "0.1 -2.5 1E300\t7\r\n1 2\r3 12345678901234567 1 2 3", 3},
      // A REAL variable handed over once, its value ended by each separator and by its record
      // end, and values that are not short.
      {ItemType::Real4, 1, "1.5\r\n-2\n3,4/ 5\r\n.5\t6\r7 8\r\n,\r\n2*\r\n1E1\r\nx\r\n-\r\n9", 1},
      {ItemType::Real8, 1, "0.1\r\n1234567890123456\r\n 2.5 \r\n1 2\r\n3", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    // The last line has no line end of its own.
    const std::string data = row.input + "\r\n7 8 9";
    const std::vector<std::string> whole = read_to_the_end(data, 1, row.type, row.count, row.times);
    for (std::size_t split = 1; split <= data.size(); ++split)
      ASSERT_EQ(read_to_the_end(data, BLOCK - split, row.type, row.count, row.times), whole)
          << "the block end " << split << " bytes into the data";
  }
}

TEST(ListReadInternal, IsRefused) {
  TestPlatform platform;
  Runtime rt(platform);
  char text[4] = {'1', '2', ' ', ' '};
  std::int32_t value = S;
  EXPECT_EQ(ListRead(rt, UnitRef::internal_file(text, 4), {.status_wanted = true})
                .item(Item::of(value))
                .finish(),
            6201);
  EXPECT_EQ(value, S);
}

}  // namespace
}  // namespace temphist
