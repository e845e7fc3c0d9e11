/*
 * Checks, in process, how the probe names, stores, parses and prints item values. A type name goes
 * through parse_type, whose result sizes a ProbeItems; parse_value or a raw copy then fills an
 * element, and append_values turns the stored bytes into text. Comparing that text checks the
 * storage as well, since reals appear as their bit patterns in hex.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "probe/probe.h"

namespace temphist::probe {
namespace {

TEST(ProbeTypes, NamesAndSizes) {
  struct Case {
    const char* name;
    ItemType type;
    std::size_t length;
  };
  const Case cases[] = {
      {"i1", ItemType::Integer1, 1},  {"i2", ItemType::Integer2, 2},
      {"i4", ItemType::Integer4, 4},  {"l1", ItemType::Logical1, 1},
      {"l2", ItemType::Logical2, 2},  {"l4", ItemType::Logical4, 4},
      {"r4", ItemType::Real4, 4},     {"r8", ItemType::Real8, 8},
      {"c8", ItemType::Complex8, 8},  {"c16", ItemType::Complex16, 16},
      {"a1", ItemType::Character, 1}, {"a80", ItemType::Character, 80},
  };
  for (const Case& c : cases) {
    auto type = parse_type(c.name);
    // Stops the test on an unknown name, because the lines below dereference the result.
    ASSERT_TRUE(type) << c.name;
    EXPECT_EQ(type->type, c.type) << c.name;
    EXPECT_EQ(type->length, c.length) << c.name;
  }
  // The whole name must match: capitals, a trailing blank, a zero length, a leading zero as in a07
  // and a length too large for 32 bits are all refused.
  for (const char* bad :
       {"", "i", "i3", "I4", "r16", "c4", "a", "a0", "a07", "a5x", "a-1", "a99999999999", "i4 "})
    EXPECT_FALSE(parse_type(bad)) << '"' << bad << '"';
}

TEST(ProbeTypes, ItemsStartAsZeroOrBlanks) {
  ProbeItems numbers(*parse_type("c8"), 2);
  std::string line;
  append_values(line, numbers);
  EXPECT_EQ(line, " 00000000,00000000 00000000,00000000");

  ProbeItems text(*parse_type("a3"), 2);
  // The length is that of one element, so two a3 items give 3 and 2, not 6 bytes in total.
  Item item = text.item();
  EXPECT_EQ(item.type, ItemType::Character);
  EXPECT_EQ(item.length, 3u);
  EXPECT_EQ(item.count, 2);
  line.clear();
  append_values(line, text);
  EXPECT_EQ(line, " \"   \" \"   \"");
}

// Values print as the read verb shows them: logical items as the stored integer.
TEST(ProbeTypes, PrintsStoredBytes) {
  auto printed = [](const char* type, std::initializer_list<unsigned char> bytes) {
    ProbeItems items(*parse_type(type), 1);
    // The bytes go in as they lie in memory, lowest first: 78 56 34 12 is 0x12345678, printed as
    // 305419896. A row must not list more bytes than its type holds, or the copy would run past
    // the storage.
    std::memcpy(items.bytes.data(), std::data(bytes), bytes.size());
    std::string line = "0";
    append_values(line, items);
    return line;
  };
  EXPECT_EQ(printed("i1", {0xFF}), "0 -1");
  EXPECT_EQ(printed("i2", {0x00, 0x80}), "0 -32768");
  EXPECT_EQ(printed("i4", {0x78, 0x56, 0x34, 0x12}), "0 305419896");
  EXPECT_EQ(printed("l1", {0x80}), "0 -128");
  EXPECT_EQ(printed("l4", {0x01, 0x00, 0x00, 0x00}), "0 1");
  EXPECT_EQ(printed("r4", {0x00, 0x00, 0x80, 0x3F}), "0 3F800000");
  EXPECT_EQ(printed("r8", {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}), "0 3FB999999999999A");
  EXPECT_EQ(printed("c16", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}),
            "0 3FF0000000000000,C000000000000000");
  EXPECT_EQ(printed("a4", {'A', '"', ' ', 'b'}), "0 \"A\" b\"");
}

// Each VALUE stored, then printed back as the read verb would print it.
TEST(ProbeTypes, ParsesValuesThatFitTheirType) {
  struct Case {
    const char* type;
    const char* value;
    const char* printed;  // nullptr: the value does not fit
  };
  // Integers are tried at both sides of their limits. For r4, 3.4028235677e38 still rounds down to
  // the largest finite value, while 3.4028235678e38 lies past the halfway point to 2^128 and is
  // refused. After 0x the digits are the bit pattern itself, so 0x1 stores 00000001 and not 1.0.
  // Text is padded with blanks or cut to the item's length.
  const Case cases[] = {
      {"i1", "-128", " -128"},
      {"i1", "127", " 127"},
      {"i1", "128", nullptr},
      {"i2", "-32769", nullptr},
      {"i4", "-2147483648", " -2147483648"},
      {"i4", "2147483648", nullptr},
      {"i4", "+7", " 7"},
      {"i4", "7x", nullptr},
      {"i4", "", nullptr},
      {"i4", " 7", nullptr},
      {"i4", "+-7", nullptr},
      {"l1", "T", " 1"},
      {"l2", "T", " 1"},
      {"l4", "F", " 0"},
      {"l4", "t", nullptr},
      {"l4", "1", nullptr},
      {"r4", "0.1", " 3DCCCCCD"},
      {"r4", "-0.0", " 80000000"},
      {"r4", "1e3", " 447A0000"},
      {"r4", "3.4028235e38", " 7F7FFFFF"},
      {"r4", "3.4028235677e38", " 7F7FFFFF"},
      {"r4", "3.4028235678e38", nullptr},
      {"r4", "3.5e38", nullptr},
      {"r4", "1e39", nullptr},
      // Rounded to 64 bits first: the tie 1 + 2^-24 that remains goes to even.
      {"r4", "1.000000059604644775390625000001", " 3F800000"},
      {"r4", "0x3f800000", " 3F800000"},
      {"r4", "0x7FC00001", " 7FC00001"},
      {"r4", "0x1", " 00000001"},
      {"r4", "0x100000000", nullptr},
      {"r4", "0x", nullptr},
      {"r4", "inf", nullptr},
      {"r4", "nan", nullptr},
      {"r4", "1.5x", nullptr},
      {"r8", "0.1", " 3FB999999999999A"},
      {"r8", "1e400", nullptr},
      {"r8", "0xFFF0000000000000", " FFF0000000000000"},
      {"c8", "1,-2", " 3F800000,C0000000"},
      {"c8", "1", nullptr},
      {"c8", "1,2,3", nullptr},
      {"c8", "1,", nullptr},
      {"c16", "0.5,0x3FF0000000000000", " 3FE0000000000000,3FF0000000000000"},
      {"a4", "AB", " \"AB  \""},
      {"a2", "ABCD", " \"AB\""},
      {"a3", "", " \"   \""},
  };
  for (const Case& c : cases) {
    ProbeItems items(*parse_type(c.type), 1);
    bool fits = parse_value(c.value, items, 0);
    EXPECT_EQ(fits, c.printed != nullptr) << c.type << " " << c.value;
    // Also keeps a null expected text out of the string comparison below when a value is wrongly
    // accepted.
    if (!fits || !c.printed) continue;
    std::string line;
    append_values(line, items);
    EXPECT_EQ(line, c.printed) << c.type << " " << c.value;
  }
}

TEST(ProbeTypes, ValueGoesToItsElementOnly) {
  ProbeItems items(*parse_type("i2"), 3);
  EXPECT_TRUE(parse_value("-2", items, 1));
  // Elements count from 0, so with three of them index 3 is one past the end. Both refused calls
  // must leave the storage alone, which the zeros around -2 confirm.
  EXPECT_FALSE(parse_value("5", items, 3));
  EXPECT_FALSE(parse_value("5", items, -1));
  std::string line;
  append_values(line, items);
  EXPECT_EQ(line, " 0 -2 0");
}

}  // namespace
}  // namespace temphist::probe
