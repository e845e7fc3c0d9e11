// Formatted READ statements on a data file: the input editors with the exact bits they store,
// the mismatch errors, where a failed READ leaves the file, tab-aware fields across the buffer
// boundary, and a character variable read as a record.
#include "format/formatted_read.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "format/format_program.h"
#include "support/case_text.h"
#include "support/item_text.h"
#include "support/test_platform.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist {
namespace {

constexpr std::int16_t DATA = 10;
constexpr unsigned char SENTINEL = 0xEE;
constexpr StatementChoices STATUS_AND_END{true, true};

class FormattedReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "formatted-read-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the data file and connects the data unit to it.
  void open_data(std::string_view bytes) {
    const std::string path = dir_ + "/DATA.TXT";
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(open_statement(rt_, DATA, {true, false}, path, {OpenSpecifier::status("OLD")}), 0);
  }

  // The item and the end as two parts, or as one (finish_with), which must come to the same.
  IoStatus read(std::string_view format, const Item& item, bool in_one_part = false) {
    FormattedRead statement(rt_, UnitRef::of(DATA), translate_format(format), STATUS_AND_END);
    return in_one_part ? statement.finish_with(item) : statement.item(item).finish();
  }

  std::int64_t position() { return unit_position(rt_, DATA); }

  // Runs `check` over the data file read as a regular file, then as each pipe split of the test
  // platform delivers it: whatever the refills look like, the results are the same.
  template <class Check>
  void in_every_split(std::string_view bytes, Check check) {
    for (std::size_t split = 0; split <= PIPE_SPLITS.size(); ++split) {
      SCOPED_TRACE(split == 0 ? std::string("regular file")
                              : "pipe split " + std::to_string(split));
      platform_.deliver_as_pipe(split == 0 ? std::vector<std::size_t>{} : PIPE_SPLITS[split - 1]);
      open_data(bytes);
      check();
      close_unit(rt_, DATA, Disposition::Keep);
    }
    platform_.deliver_as_pipe({});
  }

  TestPlatform platform_;
  Runtime rt_{platform_};
  std::string dir_;
};

// The item's bytes as a little-endian number (the bits of a float, the value of an integer).
std::uint64_t bytes_of(const unsigned char* bytes, std::size_t length) {
  std::uint64_t value = 0;
  for (std::size_t i = length; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

constexpr std::uint64_t S4 = 0xEEEEEEEE;  // a 32-bit item left untouched

struct EditCase {
  std::string_view format;
  std::string record;  // one line of the data file, written with CR LF
  ItemType type;
  std::uint64_t bits;
  IoStatus status;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.format << " on " << case_text::quoted(c.record) << " " << case_text::type_name(c.type);
}

class FormattedReadEdit : public FormattedReadTest,
                          public ::testing::WithParamInterface<EditCase> {};

TEST_P(FormattedReadEdit, StoresTheFieldIntoTheItem) {
  const EditCase& c = GetParam();
  for (const bool in_one_part : {false, true}) {
    SCOPED_TRACE(in_one_part ? "the item and the end in one part" : "the item, then the end");
    in_every_split(c.record + "\r\nnext\r\n", [&] {
      unsigned char bytes[16];
      std::memset(bytes, SENTINEL, sizeof bytes);
      const Item item = Item::array(bytes, c.type, 1);

      EXPECT_EQ(read(c.format, item, in_one_part), c.status)
          << c.format << " on '" << c.record << "'";
      EXPECT_EQ(bytes_of(bytes, item.length), c.bits)
          << std::hex << c.format << " on '" << c.record << "'";
      // A READ that worked ended its record; one that failed left the rest of it.
      if (c.status == 0) {
        EXPECT_EQ(position(), static_cast<std::int64_t>(c.record.size() + 2));
      }
    });
  }
}

const std::string PAD27(27, '.');
constexpr ItemType R4 = ItemType::Real4;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Real, FormattedReadEdit, ::testing::Values(
    EditCase{"(27X,F5.1)", PAD27 + " 12.5", R4, 0x41480000, 0},
    EditCase{"(27X,F5.1)", PAD27 + "  -3.", R4, 0xC0400000, 0},
    EditCase{"(27X,F5.1)", PAD27 + "     ", R4, 0, 0},
    EditCase{"(27X,F5.1)", std::string(20, '.'), R4, 0, 0},  // the field lies past the line end
    EditCase{"(27X,F5.1)", "\t" + std::string(26, '.') + " 12.5", R4, 0x41480000, 0},  // a tab is skipped
    EditCase{"(27X,F5.1)", "\t" + std::string(11, '.'), R4, 0, 0},  // and the line end after it stops
    EditCase{"(T28,F5.1)", PAD27 + " 12.5", R4, 0x41480000, 0},
    EditCase{"(F5.1)", "125", R4, 0x41480000, 0},             // implied point
    // Plain fields, read where they stand, and their neighbours that the field reader takes.
    EditCase{"(F6.1)", "  0012", R4, 0x3F99999A, 0},          // leading zeros add nothing
    EditCase{"(F6.2)", "-00.05", R4, 0xBD4CCCCD, 0},
    EditCase{"(F5.1)", "00-5", R4, 0xBF000000, 0},            // a sign after leading zeros
    EditCase{"(F5.1)", "- 5", R4, 0xBF000000, 0},             // a blank after the sign
    EditCase{"(BZ,F5.1)", "  1.5", R4, 0x3FC00000, 0},
    EditCase{"(1P,F5.1)", " 12.5", R4, 0x3FA00000, 0},
    EditCase{"(F20.1)", "        1234567890.5", R4, 0x4E932C06, 0},  // wider than the usual field
    EditCase{"(F15.0)", "999999999999999", ItemType::Real8, 0x430C6BF52633FFF8, 0},  // the widest
    EditCase{"(F16.0)", "9999999999999999", ItemType::Real8, 0x4341C37937E08000, 0},  // past 2^53
    EditCase{"(F18.0)", "123456789012345678", ItemType::Real8, 0x437B69B4BA630F35, 0},
    EditCase{"(F5.1)", "12.5E1", R4, S4, 6103},               // only ‹12.5E› is taken
    EditCase{"(F7.2)", "1 2 3 4", R4, 0x414570A4, 0},         // 12.34
    EditCase{"(BZ,F4.2)", "1 2 ", R4, 0x41233333, 0},         // 10.20
    EditCase{"(BZ,F6.1)", "1.5E 2", R4, 0x43160000, 0},       // 150.0
    EditCase{"(E10.3)", "1.5D+02", R4, 0x43160000, 0},
    EditCase{"(E10.3)", "1.5+02", R4, 0x43160000, 0},
    EditCase{"(E10.3)", "1.5E", R4, S4, 6103},
    EditCase{"(D10.3)", "  -1.5e-1", R4, 0xBE19999A, 0},
    EditCase{"(G10.3)", "     12345", R4, 0x4145851F, 0},      // 12.345
    EditCase{"(F10.0)", "1.5,2.5", R4, 0x3FC00000, 0},        // the comma ends the field
    EditCase{"(2P,F6.2)", "1234", R4, 0x3DFCB924, 0},         // 0.1234
    EditCase{"(2P,F8.2)", "1.5E3", R4, 0x44BB8000, 0},        // an exponent overrides the scale
    EditCase{"(E10.3)", "4.0E38", R4, S4, 6104},
    EditCase{"(E10.3)", "1.0E-50", R4, 0, 0},
    EditCase{"(F5.1)", "..5", R4, S4, 6102},
    // Leading blanks, tabs and zeros are not stored; a later blank is passed over.
    EditCase{"(F4.1)", "0..5", R4, S4, 6102},  // ‹..5›: no digit before the second point
    EditCase{"(F6.1)", "\t1.5E1", R4, 0x41700000, 0},  // 15.0
    EditCase{"(F6.1)", "1.5E 2", R4, 0x43160000, 0},
    // The scale factor moves a plain field's value past what the exact kernel takes, and out
    // of the REAL*4 range; the largest the kernel takes still fits.
    EditCase{"(-22P,F5.1)", "99999", R4, 0x6AA56F39, 0},
    EditCase{"(-35P,F5.1)", "99999", R4, S4, 6104},
    EditCase{"(-35P,F5.1)", "99999", ItemType::Real8, 0x480782788C4E54B1, 0},
    EditCase{"(F5.1)", "125", ItemType::Real8, 0x4029000000000000, 0},
    EditCase{"(F5.1,'x')", "125", R4, 0x41480000, 6509},      // the final pass meets the text
    EditCase{"(F5.1,Q)", "125", R4, 0x41480000, 6989},
    EditCase{"(2F4.1)", " 1.5 2.5", ItemType::Complex8, 0x402000003FC00000, 0},
    EditCase{"(F4.1,I4)", " 1.5   2", ItemType::Complex8, 0xEEEEEEEE3FC00000, 6206}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mismatch, FormattedReadEdit, ::testing::Values(
    EditCase{"(I5)", "  125", R4, S4, 6206},
    EditCase{"(L2)", "T", R4, S4, 6206},
    EditCase{"(1X)", "125", R4, S4, 6206},
    EditCase{"(F5.1)", "12345", ItemType::Integer4, S4, 6207},
    EditCase{"(I2)", "12", ItemType::Logical4, S4, 6208}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(RawAndHex, FormattedReadEdit, ::testing::Values(
    EditCase{"(A)", "ABCDxyz", R4, 0x44434241, 0},            // the first four characters
    EditCase{"(A2)", "ABCD", R4, 0x20204241, 0},
    EditCase{"(A6)", "ABCDEF", R4, 0x46454443, 0},
    EditCase{"(A)", "ABCD", ItemType::Integer4, 0x44434241, 0},
    EditCase{"(Z)", "3F800000", R4, 0x3F800000, 0},           // 1.0
    EditCase{"(Z8)", "3F800000", R4, 0x3F800000, 0},
    EditCase{"(Z8)", "3f8", R4, 0x000003F8, 0},               // missing leading digits are 0
    EditCase{"(Z8)", "   1 ", R4, 0x10, 0},                   // blanks are zeros whatever the mode
    EditCase{"(BN,Z4)", "1E 2", ItemType::Integer2, 0x1E02, 0},
    EditCase{"(Z10)", "123456789A", R4, 0x3456789A, 0},       // the rightmost eight digits
    EditCase{"(Z4)", "0102", ItemType::Integer2, 0x0102, 0},
    EditCase{"(Z8)", "3G800000", R4, S4, 6510},
    EditCase{"(Z8)", "-1", R4, S4, 6510}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(IntegerAndLogical, FormattedReadEdit, ::testing::Values(
    EditCase{"(I5)", "  -12", ItemType::Integer4, 0xFFFFFFF4, 0},
    EditCase{"(BZ,I4)", "1 2 ", ItemType::Integer4, 1020, 0},
    EditCase{"(I5)", "16#1F", ItemType::Integer4, 31, 0},
    EditCase{"(I4)", "12a", ItemType::Integer4, S4, 6101},
    EditCase{"(I3)", "200", ItemType::Integer1, 0xEE, 6100},
    EditCase{"(I3)", "-12", ItemType::Integer1, 0xF4, 0},
    EditCase{"(L5)", "  .T.", ItemType::Logical4, 1, 0},
    EditCase{"(L1)", "f", ItemType::Logical4, 0, 0},
    EditCase{"(L2)", "t", ItemType::Logical1, 1, 0},
    EditCase{"(L3)", " x ", ItemType::Logical4, S4, 6507},
    EditCase{"(L3)", "   ", ItemType::Logical4, S4, 6507}));
// clang-format on

struct TextCase {
  std::string_view format;
  std::string_view record;
  std::size_t length;
  std::string_view stored;  // of the CHARACTER item
  IoStatus status;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.format << " on " << case_text::quoted(c.record) << " a" << c.length;
}

class FormattedReadText : public FormattedReadTest,
                          public ::testing::WithParamInterface<TextCase> {};

TEST_P(FormattedReadText, StoresTheFieldIntoTheText) {
  const TextCase& c = GetParam();
  in_every_split(std::string(c.record) + "\r\n", [&] {
    std::string text(c.length, '#');

    EXPECT_EQ(read(c.format, Item::text(text.data(), text.size())), c.status) << c.format;
    EXPECT_EQ(text, c.stored) << c.format << " on '" << c.record << "'";
  });
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AInput, FormattedReadText, ::testing::Values(
    TextCase{"(A)", "DATA.TXT", 12, "DATA.TXT    ", 0},
    TextCase{"(A)", "12345678901234567890", 12, "123456789012", 0},
    TextCase{"(A4)", "ABCDEFG", 6, "ABCD  ", 0},
    TextCase{"(A8)", "ABCDEFGH", 4, "EFGH", 0},
    TextCase{"(A)", "a, \tb", 5, "a, \tb", 0},  // nothing is special in an A field
    // When the line ends inside a field wider than the item, the ordinary way counts the
    // missing characters as blanks, the tab-aware way keeps the characters that are there.
    TextCase{"(A8)", "ABCDEF", 4, "EF  ", 0},
    TextCase{"(TL1,A8)", "ABCDEF", 4, "CDEF", 0},
    TextCase{"(TL1,A3)", "ABCDEF", 4, "ABC ", 0},
    TextCase{"(Z4)", "4142", 2, "AB", 0},
    TextCase{"(I5)", "12345", 3, "###", 6205}));
// clang-format on

TEST_F(FormattedReadTest, ArraysAndReversionTakeOneDescriptorPerElement) {
  open_data("010203\r\n  1.5\r\n  2.5\r\n");
  std::int32_t numbers[3] = {};
  EXPECT_EQ(read("(3I2)", Item::array(numbers, ItemType::Integer4, 3)), 0);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[1], 2);
  EXPECT_EQ(numbers[2], 3);

  // The second item reverts to the start of the format, which begins the next record.
  float values[2] = {};
  EXPECT_EQ(read("(F5.1)", Item::array(values, ItemType::Real4, 2)), 0);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], 2.5f);
}

struct TwoFieldCase {
  std::string_view format;
  std::string_view record;
  float first;
  float second;
};

void PrintTo(const TwoFieldCase& c, std::ostream* os) {
  *os << c.format << " on " << case_text::quoted(c.record);
}

class FormattedReadTwoFields : public FormattedReadTest,
                               public ::testing::WithParamInterface<TwoFieldCase> {};

TEST_P(FormattedReadTwoFields, ReadsBothFields) {
  const TwoFieldCase& c = GetParam();
  in_every_split(std::string(c.record) + "\r\n", [&] {
    float values[2] = {-1, -1};
    EXPECT_EQ(read(c.format, Item::array(values, ItemType::Real4, 2)), 0) << c.format;
    EXPECT_EQ(values[0], c.first) << c.format;
    EXPECT_EQ(values[1], c.second) << c.format;
  });
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Positioning, FormattedReadTwoFields, ::testing::Values(
    TwoFieldCase{"(2F10.0)", "1.5,2.5", 1.5f, 2.5f},
    TwoFieldCase{"(F5.1,TL5,F5.1)", " 12.5", 12.5f, 12.5f},
    TwoFieldCase{"(T3,F2.0,T1,F2.0)", "1234", 34.0f, 12.0f},
    TwoFieldCase{"(F1.0,TR2,F1.0)", "1234", 1.0f, 4.0f},
    // A tab-aware field ends at a comma without giving back the characters after it.
    TwoFieldCase{"(F10.0,F3.0)", "1.5,2.5     7", 1.5f, 2.5f},
    TwoFieldCase{"(TL1,F10.0,F3.0)", "1.5,2.5     7", 1.5f, 7.0f},
    TwoFieldCase{"(T7,F10.0,TL10,F10.0)", "      1.5,2.5", 1.5f, 1.5f},
    TwoFieldCase{"(TL9,F3.0,F3.0)", "1.52.5", 1.5f, 2.5f},
    // A move to the left stops at the start of the record, the second one after a slash, also
    // where a field on a short record took fewer characters than its width.
    TwoFieldCase{"(F2.0/TL9,F2.0)", "12\r\n56", 12.0f, 56.0f},
    TwoFieldCase{"(/F10.0,TL10,F2.0)", "12\r\n56", 56.0f, 56.0f}));
// clang-format on

// A value that cannot be stored, with neither choice, ends the program with the report, and the
// statement ends where it failed: neither item gets anything.
TEST_F(FormattedReadTest, ABadValueWithNeitherChoiceEndsTheProgramWithTheReport) {
  struct BadValue {
    const char* field;
    const char* report;
  };
  for (const BadValue c :
       {BadValue{"  9E9E", "F6103: READ(%)\r\n- invalid REAL"},
        BadValue{"   ..5",
                 "F6102: READ(%)\r\n- REAL indefinite ( uninitialized or previous error )"},
        BadValue{"4.0E39", "F6104: READ(%)\r\n- REAL math overflow"}}) {
    SCOPED_TRACE(c.field);
    open_data(std::string(c.field) + "  2.5\n");
    float first = 7.0f;
    float second = 7.0f;
    platform_.clear_output();
    try {
      FormattedRead(rt_, UnitRef::of(DATA), translate_format("(F6.1,F5.1)"), {})
          .item(Item::of(first))
          .item(Item::of(second))
          .finish();
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 1);
    }
    std::string report = std::string("\r\nrun-time error ") + c.report + "\r\n";
    report.replace(report.find('%'), 1, dir_ + "/DATA.TXT");
    EXPECT_EQ(platform_.stderr_text(), report);
    EXPECT_EQ(first, 7.0f);
    EXPECT_EQ(second, 7.0f);
    close_unit(rt_, DATA, Disposition::Keep);
  }
}

TEST_F(FormattedReadTest, AFailedReadLeavesTheFileAfterTheCharactersTaken) {
  in_every_split("abcde12.5\r\nnext\r\n", [&] {
    float value = 0;
    EXPECT_EQ(read("(F5.1)", Item::of(value)), 6103);

    std::string rest(9, '#');
    EXPECT_EQ(read("(A)", Item::text(rest.data(), rest.size())), 0);
    EXPECT_EQ(rest, "12.5     ");
    EXPECT_EQ(read("(A)", Item::text(rest.data(), rest.size())), 0);
    EXPECT_EQ(rest, "next     ");
  });
}

// An INTEGER or LOGICAL item fails before any character is read; a REAL item takes its field
// first, so the next READ starts after it.
TEST_F(FormattedReadTest, WhereAMismatchLeavesTheFile) {
  struct Case {
    std::string_view format;
    ItemType type;
    IoStatus status;
    std::int64_t position;
  };
  const Case cases[] = {
      {"(F5.1)", ItemType::Integer4, 6207, 0},  {"(I2)", ItemType::Logical4, 6208, 0},
      {"(F2.0)", ItemType::Character, 6205, 0}, {"(I5)", ItemType::Real4, 6206, 5},
      {"(L2)", ItemType::Real8, 6206, 2},       {"(F1.0,I3)", ItemType::Complex8, 6206, 4},
  };
  for (const Case& c : cases) {
    open_data("1234567\r\n");
    unsigned char bytes[16] = {};
    const Item item = c.type == ItemType::Character ? Item::text(reinterpret_cast<char*>(bytes), 4)
                                                    : Item::array(bytes, c.type, 1);
    EXPECT_EQ(read(c.format, item), c.status) << c.format;
    EXPECT_EQ(position(), c.position) << c.format;
    close_unit(rt_, DATA, Disposition::Keep);
  }
}

TEST_F(FormattedReadTest, TheEndElementCarriesOutItsSkipBeforeTheMismatch) {
  open_data("abcde\r\n" + std::string(40, 'x') + "\r\nshort\r\n");
  float value = 0;
  // Under (1X) each READ of a five-character line passes one character; the sixth, at the
  // line end, moves nothing.
  for (std::int64_t expected : {1, 2, 3, 4, 5, 5}) {
    EXPECT_EQ(read("(1X)", Item::of(value)), 6206);
    EXPECT_EQ(position(), expected);
  }
  // Skip the rest of the line, as the data pass does.
  EXPECT_EQ(FormattedRead(rt_, UnitRef::of(DATA), line_format(), STATUS_AND_END).finish(), 0);

  const std::int64_t line2 = position();
  EXPECT_EQ(read("(27X)", Item::of(value)), 6206);
  EXPECT_EQ(position(), line2 + 27);
  EXPECT_EQ(FormattedRead(rt_, UnitRef::of(DATA), line_format(), STATUS_AND_END).finish(), 0);

  const std::int64_t line3 = position();
  EXPECT_EQ(read("(27X)", Item::of(value)), 6206);
  EXPECT_EQ(position(), line3 + 5);  // the skip stops before the line end
}

// Skips are scanned eight characters at a time, the last few of them together: every skip up
// to 24 against every line up to 24 characters, with the line end in each place of a word.
TEST_F(FormattedReadTest, ASkipOfAnyLengthStopsBeforeTheLineEnd) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  std::string data;
  for (int length = 0; length <= 24; ++length)
    for (int skip = 1; skip <= 24; ++skip)
      data += letters.substr(0, static_cast<std::size_t>(length)) + "\r\n";
  in_every_split(data, [&] {
    for (int length = 0; length <= 24; ++length) {
      for (int skip = 1; skip <= 24; ++skip) {
        SCOPED_TRACE(std::to_string(skip) + "X on a line of " + std::to_string(length));
        char c = '#';
        ASSERT_EQ(read("(" + std::to_string(skip) + "X,A1)", Item::text(&c, 1)), 0);
        EXPECT_EQ(c, skip < length ? letters[static_cast<std::size_t>(skip)] : ' ');
      }
    }
  });
}

// The skip and the real field that follow it, read where they stand when the buffer holds
// them, against the same line handed over one byte at a time, where every step takes the
// general path: with the end of the first 1024-byte block at every place of the line, the same
// status, item bytes and place after the READ.
TEST_F(FormattedReadTest, ASkipAndAFieldGiveTheSameWhereverTheBlockEnds) {
  struct Line {
    std::string_view format;
    std::string record;  // with its line end
    std::int32_t count;  // REAL*4 elements
  };
  const std::string pad16(16, '.');
  const Line lines[] = {
      {"(27X,F5.1)", PAD27 + " 12.5\r\n", 1},
      {"(27X,F5.1)", PAD27 + "  -3.\n", 1},
      {"(27X,F5.1)", PAD27 + "  bad\r\n", 1},
      {"(27X,F5.1)", PAD27 + "1.5E1\r\n", 1},         // not plain: converted as it stands
      {"(27X,F5.1)", PAD27 + " 0..5\r\n", 1},         // stored from its first character not a zero
      {"(27X,F6.1)", PAD27 + "\t1.5E1\r\n", 1},       // and not a tab
      {"(27X,F6.1)", PAD27 + "1.5E 1\r\n", 1},        // a blank after it: the field reader takes it
      {"(27X,F5.1)", PAD27 + " 1.5\r\n", 1},          // the line ends inside the field
      {"(27X,F5.1,F3.1)", PAD27 + "1,5 2.5\r\n", 2},  // a comma ends it
      {"(27X,F5.1,F3.1)", PAD27 + "  1,2.5\r\n", 2},
      {"(27X,F5.1)", PAD27 + "\r\n", 1},                 // and where the field begins
      {"(27X,F5.1)", std::string(20, '.') + "\r\n", 1},  // and inside the skip
      {"(27X,F5.1)", std::string(20, '.'), 1},           // the file ends inside the skip
      {"(27X,F5.1)", PAD27 + " 12.5", 1},                // and after the field
      {"(27X,F5.1)", std::string(26, '.') + "\r 12.5\n", 1},
      {"(27X,F5.1)", "\t" + std::string(26, '.') + " 12.5\r\n", 1},
      {"(F5.1)", " 12.5\r\n", 1},
      {"(10X,F5.1)", "0123456789  7.5\r\n", 1},  // a skip shorter than a block
      {"(16X,F5.1)", pad16 + "  7.5\r\n", 1},
      {"(32X,F5.1)", pad16 + pad16 + "  7.5\r\n", 1},
      {"(40X,F5.1)", pad16 + pad16 + "........  7.5\r\n", 1},
      {"(T28,F5.1)", PAD27 + " 12.5\r\n", 1},
      {"(T28,F5.1)", std::string(20, '.') + "\r\n", 1},
      // after a walk that is not the usual pair: two moves, a slash between the items
      {"(1X,26X,F5.1)", PAD27 + " 12.5\r\n", 1},
      {"(F4.1,/,27X,F5.1)", " 1.5\r\n" + PAD27 + "  2.5\r\n", 2},
      {"(3X,F4.1,2X,F4.1)", "abc 1.5xx-2.5\r\n", 2},
      {"(3X,F4.1,2X,F4.1)", "abc 1.5x\r\n", 2},
      {"(27X,F5.1)", PAD27 + " 12.5\r\n" + PAD27 + "  2.5\r\n", 2},  // reversion
      {"(5X,TL2,F5.1)", "abcde 12.5\r\n", 1},                        // tab mode
      {"(27X,F5.1,T28,F5.1)", PAD27 + " 12.5\r\n", 2},  // the column after the skip and field
      {"(BZ,27X,F5.1)", PAD27 + " 1 5 \r\n", 1},
  };
  struct Outcome {
    IoStatus status;
    std::uint64_t bits;
    std::int64_t after;  // from the line's start
  };
  auto read_line = [&](const Line& line, std::int64_t start) {
    unsigned char bytes[8];
    std::memset(bytes, SENTINEL, sizeof bytes);
    const IoStatus status = read(line.format, Item::array(bytes, ItemType::Real4, line.count));
    return Outcome{status, bytes_of(bytes, sizeof bytes), position() - start};
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(std::string(line.format) + " on " + case_text::quoted(line.record));
    platform_.deliver_as_pipe(PIPE_SPLITS[0]);
    open_data(line.record);
    const Outcome general = read_line(line, 0);
    close_unit(rt_, DATA, Disposition::Keep);
    platform_.deliver_as_pipe({});

    const auto length = static_cast<std::int64_t>(line.record.size());
    for (std::int64_t start = 1024 - length - 1; start <= 1024; ++start) {
      SCOPED_TRACE("line at " + std::to_string(start));
      open_data(std::string(static_cast<std::size_t>(start - 1), 'x') + "\n" + line.record);
      char first = '#';
      ASSERT_EQ(read("(A1)", Item::text(&first, 1)), 0);
      const Outcome buffered = read_line(line, start);
      EXPECT_EQ(buffered.status, general.status);
      EXPECT_EQ(buffered.bits, general.bits) << std::hex << buffered.bits;
      EXPECT_EQ(buffered.after, general.after);
      close_unit(rt_, DATA, Disposition::Keep);
    }
  }
}

TEST_F(FormattedReadTest, EndOfFileComesBackAsMinusOne) {
  // A last line without line end is a whole record.
  for (const bool in_one_part : {false, true}) {
    in_every_split("  1.5", [&] {
      float value = 0;
      EXPECT_EQ(read("(F5.1)", Item::of(value), in_one_part), 0);
      EXPECT_EQ(value, 1.5f);
      EXPECT_EQ(read("(F5.1)", Item::of(value), in_one_part), -1);
      // The unit stays at its end: a further READ fails before it takes anything.
      EXPECT_EQ(read("(F5.1)", Item::of(value), in_one_part), 6405);
    });
  }
}

// A READ tells the file offset at which it began, whichever way it began, and -1 when it failed
// before it began its transfer.
TEST_F(FormattedReadTest, AReadTellsWhereItBegan) {
  for (const std::string_view blank : {"NULL", "ZERO"}) {
    SCOPED_TRACE(blank);
    const std::string path = dir_ + "/BEGAN.TXT";
    std::ofstream(path, std::ios::binary) << "  1.5\r\n  2.5\r\n";
    ASSERT_EQ(open_statement(
                  rt_, DATA, {true, false}, path,
                  {OpenSpecifier::status("OLD"), OpenSpecifier::keyword(Specifier::Blank, blank)}),
              0);
    float value = 0;
    for (const std::int64_t expected : {0, 7, 14, -1}) {
      FormattedRead statement(rt_, UnitRef::of(DATA), FormatText{"(F5.1)", 6}, STATUS_AND_END);
      const IoStatus status = statement.finish_with(Item::of(value));
      EXPECT_EQ(statement.started_at(), expected);
      EXPECT_EQ(status, expected == 14 ? -1 : expected < 0 ? 6405 : 0);
    }
    close_unit(rt_, DATA, Disposition::Keep);
  }
}

// A field that straddles the end of the first 1024-byte block, read once in the ordinary way
// and once more after a move to the left, which has to read the record again from the file.
TEST_F(FormattedReadTest, TabAwareFieldsAcrossTheBufferBoundary) {
  for (int column = 1010; column <= 1030; ++column) {
    SCOPED_TRACE(column);
    open_data(std::string(static_cast<std::size_t>(column), 'x') + "    1234.5\r\n   7.5\r\n");
    float values[2] = {};
    const std::string format = "(T" + std::to_string(column + 1) + ",F10.0,TL10,F10.0)";
    EXPECT_EQ(read(format, Item::array(values, ItemType::Real4, 2)), 0);
    EXPECT_EQ(values[0], 1234.5f);
    EXPECT_EQ(values[1], 1234.5f);
    // The statement ended its record: the next READ takes the next line.
    EXPECT_EQ(read("(F6.0)", Item::of(values[0])), 0);
    EXPECT_EQ(values[0], 7.5f);
    close_unit(rt_, DATA, Disposition::Keep);
  }
}

// What a pipe delivered cannot be read again: a move to the left that reaches before the part of
// the record still in the buffer fails with 6500, and the unit stays where the failure found it.
TEST_F(FormattedReadTest, AMoveLeftBeyondWhatAPipeStillHoldsIs6500) {
  const std::string line = "ABCDEFGHIJ" + std::string(1010, 'x') + "0123456789\n";
  for (bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "pipe" : "regular file");
    platform_.deliver_as_pipe(pipe ? PIPE_SPLITS[2] : std::vector<std::size_t>{});
    open_data(line + "next\n");
    std::string first(5, '#');
    std::string second(5, '#');
    EXPECT_EQ(
        FormattedRead(rt_, UnitRef::of(DATA), translate_format("(T1021,A5,T1,A5)"), STATUS_AND_END)
            .item(Item::text(first.data(), first.size()))
            .item(Item::text(second.data(), second.size()))
            .finish(),
        pipe ? 6500 : 0);
    EXPECT_EQ(first, "01234");
    EXPECT_EQ(second, pipe ? "#####" : "ABCDE");
    EXPECT_EQ(position(), pipe ? 1025 : 1031);
    close_unit(rt_, DATA, Disposition::Keep);
  }
}

TEST_F(FormattedReadTest, ACommaAfterTheRecordWasReadAgainIsAnError) {
  open_data(std::string(1016, 'x') + "      1.5,2.5\r\n");
  float values[2] = {-1, -1};
  EXPECT_EQ(read("(T1023,F10.0,TL10,F10.0)", Item::array(values, ItemType::Real4, 2)), 6408);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], -1.0f);
}

TEST_F(FormattedReadTest, AnInternalFileOfOneCharacter) {
  char variable = 'Q';
  char one = '#';
  EXPECT_EQ(FormattedRead(rt_, UnitRef::internal_file(&variable, 1), line_format())
                .item(Item::text(&one, 1))
                .finish(),
            0);
  EXPECT_EQ(one, 'Q');

  // Beyond its end the record reads as blanks.
  std::string three(3, '#');
  EXPECT_EQ(FormattedRead(rt_, UnitRef::internal_file(&variable, 1), line_format())
                .item(Item::text(three.data(), three.size()))
                .finish(),
            0);
  EXPECT_EQ(three, "Q  ");
}

// An internal file's record is its variable: the skip and the field are taken where they stand
// only as far as it reaches, and beyond its end the record reads as blanks.
TEST_F(FormattedReadTest, ASkipAndAFieldInAnInternalFile) {
  struct Case {
    std::string variable;
    float value;
  };
  const Case cases[] = {
      {PAD27 + " 12.5", 12.5f},
      {PAD27 + " 12.5xyz", 12.5f},
      {PAD27 + " 12", 1.2f},  // the field runs past the end: " 12  "
      {PAD27, 0.0f},
      {std::string(20, '.'), 0.0f},
      {std::string(26, '.') + "\r 12.5", 0.0f},  // a CR in the variable ends the record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(case_text::quoted(c.variable));
    std::string variable = c.variable;
    float value = -1;
    EXPECT_EQ(FormattedRead(rt_, UnitRef::internal_file(variable.data(), variable.size()),
                            translate_format("(27X,F5.1)"), STATUS_AND_END)
                  .item(Item::of(value))
                  .finish(),
              0);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(FormattedReadTest, ItemsAfterAFailedPartTransferNothing) {
  open_data("  1.5  2.5\r\n");
  float a = 0;
  float b = 0;
  FormattedRead statement(rt_, UnitRef::of(DATA), translate_format("(F5.1,I5)"), STATUS_AND_END);
  statement.item(Item::of(a)).item(Item::of(b)).item(Item::of(a));
  EXPECT_EQ(statement.finish(), 6206);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, 0.0f);
}

// A READ starts in the blank mode the unit was opened with; BN and BZ change it for the rest
// of the statement only.
TEST_F(FormattedReadTest, AReadStartsInTheBlankModeOfItsUnit) {
  struct Case {
    std::string_view blank;
    std::string_view format;
    std::int32_t first;
    std::int32_t second;
  };
  // clang-format off
  const Case cases[] = {
      {"NULL", "(2I4)", 15, 15},
      {"ZERO", "(2I4)", 105, 105},
      {"ZERO", "(BN,2I4)", 15, 15},
      {"NULL", "(BZ,2I4)", 105, 105},
      {"ZERO", "(I4,BN,I4)", 105, 15},
  };
  // clang-format on

  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << " on a unit opened BLANK=" << c.blank);
    const std::string path = dir_ + "/BLANKS.TXT";
    std::ofstream(path, std::ios::binary) << " 1 5 1 5\r\n";
    ASSERT_EQ(open_statement(rt_, DATA, {true, false}, path,
                             {OpenSpecifier::status("OLD"),
                              OpenSpecifier::keyword(Specifier::Blank, c.blank)}),
              0);
    std::int32_t first = -1;
    std::int32_t second = -1;
    FormattedRead statement(rt_, UnitRef::of(DATA), translate_format(c.format), STATUS_AND_END);
    EXPECT_EQ(statement.item(Item::of(first)).finish_with(Item::of(second)), 0);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    close_unit(rt_, DATA, Disposition::Keep);
  }
}

}  // namespace
}  // namespace temphist
