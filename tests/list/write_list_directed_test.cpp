/*
 * Pins down, byte for byte, how a list-directed WRITE lays out its records. Each table row holds a
 * lambda that feeds items to a ListWrite; file_records runs it against a fresh file and reads the
 * bytes back, while console_output runs it against a test console and returns the text shown.
 * field_of builds on file_records to isolate one item's field. The two destinations differ in a
 * regular way: the file has a blank before each record and a line end after it, whereas the
 * console omits that blank and leaves the last line open.
 */
#include "list/write_list_directed.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "list/list_write.h"
#include "records/fixed_text.h"
#include "support/test_platform.h"
#include "units/unit_operations.h"

namespace temphist {
namespace {

constexpr std::int16_t TABLE = 11;

// A text of n characters "123456789012...".
std::string digits_text(std::size_t n) {
  // The digit is the 1-based position modulo 10, so position 10 gives '0'. A text cut at the wrong
  // column therefore shows up in the comparison.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + (i + 1) % 10);
  return s;
}

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// Joins the parts of an expected text.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view part : parts) s += part;
  return s;
}

using Statement = std::function<void(ListWrite&)>;

// The bytes one list-directed WRITE puts into a new file.
std::string file_records(const Statement& items) {
  // mkdtemp replaces the X's in place, so this must be a writable array. The new directory also
  // ensures that OUT.BND does not exist yet, as status NEW requires.
  char dir_template[] = "/tmp/thlwXXXXXX";
  std::string dir = mkdtemp(dir_template);
  std::string path = dir + "/OUT.BND";
  TestPlatform platform;
  {
    Runtime rt(platform);
    EXPECT_EQ(
        open_statement(rt, TABLE, {.status_wanted = true}, path, {OpenSpecifier::status("NEW")}),
        0);
    ListWrite write(rt, UnitRef::of(TABLE));
    items(write);
    EXPECT_EQ(write.finish(), 0);
    // The unit is closed, and the runtime then leaves its block, before the file is read, so the
    // last record and its line end are on disk.
    close_all_units(rt);
  }
  std::ifstream file(path, std::ios::binary);
  // Unformatted iteration in binary mode keeps blanks and "\r\n" as they are. The extra
  // parentheses stop the line from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ::unlink(path.c_str());
  ::rmdir(dir.c_str());
  return bytes;
}

// What the console shows of one list-directed WRITE from program start (standard input and
// output terminals), before the program ends.
std::string console_output(const Statement& items) {
  TestPlatform platform;
  platform.set_terminal(STDIN_HANDLE, true);
  platform.set_terminal(STDOUT_HANDLE, true);
  Runtime rt(platform);
  ListWrite write(rt, UnitRef::console());
  items(write);
  EXPECT_EQ(write.finish(), 0);
  return platform.stdout_text();
}

const std::string S80 = digits_text(80);
// Three trailing blanks pad 17 characters to exactly 20, leaving 59 of a record's 79 places for
// the text that follows.
const std::string T20 = "twenty characters   ";

struct RecordRow {
  const char* name;
  // Run twice per row, once for each destination, so it must produce the same items every time.
  Statement items;
  std::string file;
  std::string console;
};

TEST(ListWriteRecords, RecordFormsOnFileAndConsole) {
  const RecordRow rows[] = {
      {"text of 43 characters", [](ListWrite& w) { w.text(digits_text(43)); },
       cat({" ", digits_text(43), "\r\n"}), digits_text(43)},
      {"the text blank", [](ListWrite& w) { w.text(" "); }, "  \r\n", " "},
      {"80-character text", [](ListWrite& w) { w.text(S80); },
       cat({" ", S80.substr(0, 79), "\r\n ", S80.substr(79), "\r\n"}),
       cat({S80.substr(0, 79), "\r\n", S80.substr(79)})},
      {"20-character text, then the 80-character text", [](ListWrite& w) { w.text(T20).text(S80); },
       cat({" ", T20, S80.substr(0, 59), "\r\n ", S80.substr(59), "\r\n"}),
       cat({T20, S80.substr(0, 59), "\r\n", S80.substr(59)})},
      // A text that exactly fills the room begins a new record that holds only its blank.
      {"79-character text", [](ListWrite& w) { w.text(S80.substr(0, 79)); },
       cat({" ", S80.substr(0, 79), "\r\n \r\n"}), cat({S80.substr(0, 79), "\r\n"})},
      {"an integer, then a text",
       [](ListWrite& w) {
         // Integers are right-aligned in 11 places: 8 blanks and "123", after the record's own
         // blank in the file.
         std::int32_t count = 123;
         w.item(Item::of(count)).text(" Lines processed");
       },
       "         123 Lines processed\r\n", "        123 Lines processed"},
      {"a text, then an integer",
       [](ListWrite& w) {
         // No separator follows a text: the 10 blanks before the 5 are just padding of its
         // 11-place field.
         std::int32_t column = 5;
         w.text(" Column number:").item(Item::of(column));
       },
       "  Column number:          5\r\n", " Column number:          5"},
      {"0, then a text",
       [](ListWrite& w) {
         std::int32_t zero = 0;
         w.item(Item::of(zero)).text("x");
       },
       "           0x\r\n", "          0x"},
      {"-2147483648",
       [](ListWrite& w) {
         // Written as a subtraction because 2147483648 does not fit in a 32-bit int. The value
         // fills all 11 places, leaving no padding.
         std::int32_t least = -2147483647 - 1;
         w.item(Item::of(least));
       },
       " -2147483648\r\n", "-2147483648"},
      {"two integers",
       [](ListWrite& w) {
         // Between two numbers comes one separating blank, so -22 takes 1 + 11 places.
         std::int32_t a = 1, b = -22;
         w.item(Item::of(a)).item(Item::of(b));
       },
       "           1         -22\r\n", "          1         -22"},
      {"five reals: the fifth opens the second record with its separating blank",
       [](ListWrite& w) {
         // Four reals use 15 + 3 * 16 = 63 of the 79 places. The fifth, with its separator, would
         // end exactly at 79, and that already moves it to a new record, where the separator
         // serves as the record's blank.
         float r[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
         w.item(Item::array(r, ItemType::Real4, 5));
       },
       "        1.000000        2.000000        3.000000        4.000000\r\n"
       "        5.000000\r\n",
       "       1.000000        2.000000        3.000000        4.000000\r\n"
       "       5.000000"},
      {"98.0 TAB 1.0",
       [](ListWrite& w) {
         float a = 98.0f, b = 1.0f;
         w.item(Item::of(a)).text("\t").item(Item::of(b));
       },
       cat({blanks(7), "98.000000\t", blanks(7), "1.000000\r\n"}),
       cat({blanks(6), "98.000000\t", blanks(7), "1.000000"})},
      {"-50.0 TAB 0.0",
       [](ListWrite& w) {
         float a = -50.0f, b = 0.0f;
         w.item(Item::of(a)).text("\t").item(Item::of(b));
       },
       cat({blanks(6), "-50.000000\t", blanks(3), "0.000000E+00\r\n"}),
       cat({blanks(5), "-50.000000\t", blanks(3), "0.000000E+00"})},
      // A number that does not fit opens a new record; its field blanks stand first in it.
      {"70-character text, then an integer",
       [](ListWrite& w) {
         // 70 + 11 exceeds 79, so the number moves on. The field's first blank doubles as the
         // record's blank: 9 blanks precede 42 in the file, not the 10 of a number that starts the
         // statement.
         std::int32_t v = 42;
         w.text(digits_text(70)).item(Item::of(v));
       },
       cat({" ", digits_text(70), "\r\n", blanks(9), "42\r\n"}),
       cat({digits_text(70), "\r\n", blanks(8), "42"})},
      {"no items", [](ListWrite&) {}, " \r\n", ""},
  };
  for (const RecordRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(file_records(row.items), row.file);
    EXPECT_EQ(console_output(row.items), row.console);
  }
}

// The text of one item alone in a record, without the record's blank and line end.
std::string field_of(const Item& item) {
  std::string bytes = file_records([&](ListWrite& w) { w.item(item); });
  EXPECT_EQ(bytes.substr(0, 1), " ");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Drops one leading and two trailing characters, hence size - 3. Padding inside the field is
  // kept, so callers can check its width.
  return bytes.substr(1, bytes.size() - 3);
}

TEST(ListWriteRecords, RealFields) {
  // Every field is 15 wide. Among these values, magnitudes from 1 to 1234567 print with six
  // decimals; zero, fractions below 1 and 12345678 switch to exponent form.
  const struct {
    float value;
    const char* text;
  } singles[] = {
      {12.5f, "      12.500000"},       {-50.0f, "     -50.000000"},  {1.0f, "       1.000000"},
      {1234567.0f, " 1234567.000000"},  {0.0f, "   0.000000E+00"},    {0.5f, "   5.000000E-01"},
      {12345678.0f, "   1.234568E+07"}, {-0.001f, "  -1.000000E-03"},
  };
  for (const auto& row : singles) {
    float value = row.value;
    EXPECT_EQ(field_of(Item::of(value)), row.text) << row.value;
  }
  // Doubles take 24 places with 15 decimals, and their exponent has three digits instead of two.
  double wide = 12.5;
  EXPECT_EQ(field_of(Item::of(wide)), "      12.500000000000000");
  wide = 0.1;
  EXPECT_EQ(field_of(Item::of(wide)), "  1.000000000000000E-001");
}

TEST(ListWriteRecords, ComplexLogicalAndShortIntegers) {
  // All padding stands before the parenthesis and none around the comma. The widths are 33 here
  // and 51 for the double pair, that is, two real fields plus three punctuation characters.
  float c8[2] = {1.0f, -2.0f};
  EXPECT_EQ(field_of(Item::array(c8, ItemType::Complex8, 1)),
            cat({blanks(13), "(1.000000,-2.000000)"}));
  double c16[2] = {0.5, 3.0};
  EXPECT_EQ(field_of(Item::array(c16, ItemType::Complex16, 1)),
            cat({blanks(9), "(5.000000000000000E-001,3.000000000000000)"}));
  // The 2 prints as T, so the lowest bit alone does not decide. Logicals are one character wide
  // with a separating blank between them.
  std::uint8_t flags[3] = {1, 0, 2};
  EXPECT_EQ(field_of(Item::array(flags, ItemType::Logical1, 3)), "T F T");
  // Shorter integer types use the same 11-place field as 32-bit ones.
  std::int8_t small = -7;
  std::int16_t mid = 300;
  EXPECT_EQ(file_records([&](ListWrite& w) { w.item(Item::of(small)).item(Item::of(mid)); }),
            "          -7         300\r\n");
}

TEST(ListWriteRecords, TextAfterNumberHasNoBlankAndNumberAfterTextNoSeparator) {
  std::int32_t a = 1, b = 2;
  EXPECT_EQ(file_records([&](ListWrite& w) {
              w.item(Item::of(a)).text("|").item(Item::of(b)).item(Item::of(a));
            }),
            "           1|          2           1\r\n");
}

TEST(ListWriteRecords, EveryStatementBeginsItsOwnRecord) {
  TestPlatform platform;
  platform.set_terminal(STDIN_HANDLE, true);
  platform.set_terminal(STDOUT_HANDLE, true);
  Runtime rt(platform);
  // Both statements share one Runtime. The line end between the texts appears only once the second
  // record begins, and none follows "second".
  EXPECT_EQ(ListWrite(rt, UnitRef::console()).text("first").finish(), 0);
  EXPECT_EQ(ListWrite(rt, UnitRef::console()).text("second").finish(), 0);
  EXPECT_EQ(platform.stdout_text(), "first\r\nsecond");
}

TEST(ListWriteRecords, InternalFileIsRefused) {
  TestPlatform platform;
  Runtime rt(platform);
  // The two characters would fit in the four-byte buffer, so the refusal is not about length.
  // Because status_wanted is set, the error code comes back from finish().
  char text[4] = {};
  EXPECT_EQ(
      ListWrite(rt, UnitRef::internal_file(text, 4), {.status_wanted = true}).text("ab").finish(),
      6201);
}

}  // namespace
}  // namespace temphist
