// The numeric field reader on its own, over a character variable as the record: what it stores,
// how many characters it takes and where it leaves the position.
#include "format/numeric_field.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/case_text.h"
#include "support/test_platform.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist {
namespace {

// A READ in progress, whose record state the field readers work on.
struct ReadStatement : TransferStatement {
  explicit ReadStatement(Runtime& rt) : TransferStatement(rt, StatementKind::Read, {}) {}
};

struct FieldCase {
  std::string_view record;
  std::int32_t w;
  BlankRule rule;
  std::string_view stored;
  std::int32_t taken;  // characters taken from the record (the position afterwards)
};

void PrintTo(const FieldCase& c, std::ostream* os) {
  static constexpr const char* RULES[] = {"BN", "BZ", "Z"};
  *os << case_text::quoted(c.record) << " w" << c.w << " " << RULES[static_cast<int>(c.rule)];
}

class NumericFieldOrdinary : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumericFieldOrdinary, StoresByTheBlankAndLeadingZeroRules) {
  const FieldCase& c = GetParam();
  TestPlatform platform;
  Runtime rt(platform);
  ReadStatement statement(rt);
  std::string record(c.record);
  select_internal_unit(rt, record.data(), record.size(), false);

  FieldBuffer field;
  const std::int32_t stored = read_numeric_field(rt, field, c.w, c.rule);

  EXPECT_EQ(std::string_view(field.data(), static_cast<std::size_t>(stored)), c.stored)
      << "record '" << c.record << "'";
  EXPECT_EQ(rt.unit().next_index, c.taken);
  EXPECT_EQ(record_of(rt).chars_in_record, static_cast<std::uint32_t>(c.taken));
}

constexpr BlankRule BN = BlankRule::Null;
constexpr BlankRule BZ = BlankRule::Zero;
constexpr BlankRule HEX = BlankRule::Hex;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Blanks, NumericFieldOrdinary, ::testing::Values(
    FieldCase{"1 2 3 4|", 7, BN, "1234", 7},
    FieldCase{"1\t2\t|", 4, BN, "12", 4},
    FieldCase{"1 2 |", 4, BZ, "1020", 4},
    FieldCase{"1\t2\t|", 4, BZ, "1020", 4},
    // After a stored exponent letter a blank is passed over in BZ mode, but not in a Z field.
    FieldCase{"1.5E 2|", 6, BZ, "1.5E2", 6},
    FieldCase{"1.5d  2|", 7, BZ, "1.5d2", 7},
    FieldCase{"1.5E2 |", 6, BZ, "1.5E20", 6},
    FieldCase{"1E 2|", 4, HEX, "1E02", 4},
    FieldCase{"  1  |", 5, HEX, "100", 5}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(LeadingZeros, NumericFieldOrdinary, ::testing::Values(
    FieldCase{"000012|", 6, BN, "12", 6},
    FieldCase{"  0 12|", 6, BZ, "12", 6},  // zeros made of blanks are dropped as well
    FieldCase{"-0012|", 5, BN, "-0012", 5},
    FieldCase{"0.05|", 4, BN, ".05", 4},
    FieldCase{"0000|", 4, BN, "", 4}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(FieldEnds, NumericFieldOrdinary, ::testing::Values(
    FieldCase{"12345|", 3, BN, "123", 3},
    FieldCase{"1.5,2.5|", 10, BN, "1.5", 4},  // the comma is taken, not stored
    FieldCase{",5|", 5, BN, "", 1},
    FieldCase{"12\n34", 5, BN, "12", 2},      // the line end is not taken
    FieldCase{"12\r\n34", 5, BN, "12", 2},
    FieldCase{"\n", 5, BN, "", 0},
    FieldCase{"1x\xE9+|", 4, BN, "1x\xE9+", 4}));  // letters, signs, high codes all stored

TEST(NumericFieldOrdinary, CutsAFieldAt256SignificantCharacters) {
  TestPlatform platform;
  Runtime rt(platform);
  ReadStatement statement(rt);
  std::string record = "00" + std::string(298, '7') + "|";
  select_internal_unit(rt, record.data(), record.size(), false);

  FieldBuffer field;
  const std::int32_t stored = read_numeric_field(rt, field, 300, BlankRule::Null);

  EXPECT_EQ(stored, FIELD_BUFFER_SIZE);
  EXPECT_EQ(std::string_view(field.data(), 256), std::string(256, '7'));
  // clang-format on
  EXPECT_EQ(rt.unit().next_index, 300);  // the rest of the field is still passed over
}

struct TabbedCase {
  std::string_view record;
  std::int32_t w;
  bool reread;
  std::string_view stored;  // "!" for run-time error 6408
  std::int32_t taken;
};

void PrintTo(const TabbedCase& c, std::ostream* os) {
  *os << case_text::quoted(c.record) << " w" << c.w << (c.reread ? " after a re-read" : "");
}

class NumericFieldTabbed : public ::testing::TestWithParam<TabbedCase> {};

// In tab mode the whole field is taken before it is scanned; a comma does not give back the
// characters after it, and once the record was re-read it is an error.
TEST_P(NumericFieldTabbed, TakesTheWholeFieldThenScans) {
  const TabbedCase& c = GetParam();
  TestPlatform platform;
  Runtime rt(platform);
  ReadStatement statement(rt);
  std::string record(c.record);
  select_internal_unit(rt, record.data(), record.size(), false);
  RecordState& state = record_of(rt);
  state.tab_mode = true;
  state.tab_column = 0;
  state.reread = c.reread;

  FieldBuffer field;
  if (c.stored == "!") {
    try {
      read_numeric_field(rt, field, c.w, BlankRule::Null);
      FAIL() << "no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, 6408);
    }
  } else {
    const std::int32_t stored = read_numeric_field(rt, field, c.w, BlankRule::Null);
    EXPECT_EQ(std::string_view(field.data(), static_cast<std::size_t>(stored)), c.stored);
  }
  EXPECT_EQ(rt.unit().next_index, c.taken);
  EXPECT_EQ(state.tab_column, c.taken);
  EXPECT_EQ(state.chars_in_record, static_cast<std::uint32_t>(c.taken));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, NumericFieldTabbed, ::testing::Values(
    TabbedCase{"1.5,2.5   |", 10, false, "1.5", 10},
    TabbedCase{"1.5,2.5   |", 10, true, "!", 10},
    TabbedCase{"1 2 3|", 5, true, "123", 5},
    TabbedCase{"12\n345", 5, false, "12", 2},
    TabbedCase{"00012|", 5, false, "12", 5}));
// clang-format on

}  // namespace
}  // namespace temphist
