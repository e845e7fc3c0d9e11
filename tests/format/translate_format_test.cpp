#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "format/format_program.h"

namespace temphist {
namespace {

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, out.empty() ? "%02X" : " %02X", b);
    out += buffer;
  }
  return out;
}

std::string translated(std::string_view text) {
  return hex(translate_format(text).bytes());
}

struct Case {
  const char* text;
  const char* bytes;
};

void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(translated(c.text), c.bytes) << "format " << c.text;
}

TEST(TranslateFormat, ElementsAndEncoding) {
  expect_cases({
      {"(27X,F5.1)", "5D 1B 8B 05 01 1E 06 00"},
      {"  ( 2 7 x , f 5 . 1 )", "5D 1B 8B 05 01 1E 06 00"},
      {"(\t2\t7X,F5.1)", "5D 1B 8B 05 01 1E 06 00"},
      // Blanks end a number only when no digit follows them.
      {"(1 2 3 4X)", "5D 7F D2 04 00 00 1E 00 00"},
      {"(F5 .1 )", "8B 05 01 1E 04 00"},
      {"(I2  ", "48 02 1F DC 03"},
      {"(2 147 483 648X)", "1F DF 03"},
      {"(I5F10.2)", "48 05 8B 0A 02 1E 06 00"},
      {"(I5,)", "48 05 1E 03 00"},
      {"(200X)", "5D 7F C8 00 00 00 1E 00 00"},
      {"(120X,121X)", "5D 78 5D 7F 79 00 00 00 1E 00 00"},
      {"(0000000000000005X)", "5D 05 1E 00 00"},
      {"(2147483647X)", "5D 7F FF FF FF 7F 1E 00 00"},
      {"()", "1E 00 00"},
      {"(F5.1) more", "8B 05 01 1E 04 00"},
      {"(F5.1)Q(", "8B 05 01 1E 04 00"},
  });
}

TEST(TranslateFormat, EveryDescriptor) {
  expect_cases({
      {"(A,A8,3A2,Z,Z4,2Z)", "06 46 08 66 03 02 0D 4D 04 2D 02 1E 0C 00"},
      {"(L2,I5.3,I7.7,I5.0)", "47 02 88 05 03 88 07 07 88 05 00 1E 0C 00"},
      {"(D9.2,E10.3E2,G8.1,2E9.2)", "89 09 02 CA 0A 03 02 8C 08 01 AA 02 09 02 1E 0F 00"},
      {"(F0.0,A0)", "8B 00 00 46 00 1E 06 00"},
      {"(T10,TL3,TR4,T0,3X)", "5B 0A 5C 03 5D 04 5B 00 5D 03 1E 00 00"},
      {"(/,:,$,\\,BN,BZ,SP,SS,S)", "12 13 19 19 17 18 15 16 16 1E 00 00"},
      {"(bn bz sp ss s)", "17 18 15 16 16 1E 00 00"},
      {"(-2PF10.3)", "23 FE 8B 0A 03 1E 06 00"},
      {"(+3P,2P,0P,F5.1)", "23 03 23 02 23 00 8B 05 01 1E 0A 00"},
      {"(3HA,B)", "22 03 41 2C 42 1E 00 00"},
      {"(2H  )", "22 02 20 20 1E 00 00"},
      {"('IT''S')", "22 04 49 54 27 53 1E 00 00"},
      {"('')", "22 00 1E 00 00"},
      {"('A,)'I2)", "22 03 41 2C 29 48 02 1E 08 00"},
  });
}

// Blanks and tabs may stand between any two parts of an item and around the separators,
// without changing the program.
TEST(TranslateFormat, BlanksBetweenThePartsOfAnItem) {
  expect_cases({
      {" (I2)", "48 02 1E 03 00"},
      {"(I2 ,I3)", "48 02 48 03 1E 05 00"},
      {"(I2, ,I3)", "48 02 1F DD 03"},
      {"( ,I2)", "1F DD 03"},
      {"(2 X)", "5D 02 1E 00 00"},
      {"(3 0X)", "5D 1E 1E 00 00"},
      {"(2 (I2 ) )", "2E 02 48 02 1A 1E 06 00"},
      {"(S P,S S)", "15 16 1E 00 00"},
      {"(S ,F5.1)", "16 8B 05 01 1E 05 00"},
      {"(B N,B Z)", "17 18 1E 00 00"},
      {"(B  )", "1F D9 03"},
      {"(T R5,T L 5,T 7)", "5D 05 5C 05 5B 07 1E 00 00"},
      {"(E10.3 E 2,G8 . 1)", "CA 0A 03 02 8C 08 01 1E 08 00"},
      {"(F5.1 E2)", "8B 05 01 1F DB 03"},
      {"(I5 . 3)", "88 05 03 1E 04 00"},
      {"(A 8,Z 4)", "46 08 4D 04 1E 05 00"},
      {"(A ,L 2)", "06 47 02 1E 04 00"},
      {"(- 2 P,+ 1 P)", "23 FE 23 01 1E 00 00"},
      {"('A' ,I2)", "22 01 41 48 02 1E 06 00"},
      {"(1HA ,I2)", "22 01 41 48 02 1E 06 00"},
      {"(I2 )   ", "48 02 1E 03 00"},
      {"(I2 I3)", "48 02 48 03 1E 05 00"},
      {"(I2\t )", "48 02 1E 03 00"},
      {"(2  ", "1F D7 03"},
  });
}

// A number of one or two digits is told from what follows it at once; a third digit, a blank,
// a tab, a NUL or the end of the text after its digits sends it the long way, which must give
// the same program. Each row holds one such follower, at the places a number stands.
TEST(TranslateFormat, WhatFollowsTheDigitsOfANumber) {
  using namespace std::string_view_literals;
  const std::pair<std::string_view, const char*> cases[] = {
      {"(5X)", "5D 05 1E 00 00"},
      {"(12X)", "5D 0C 1E 00 00"},
      {"(123X)", "5D 7F 7B 00 00 00 1E 00 00"},
      {"(5 X)", "5D 05 1E 00 00"},
      {"(12\t\tX)", "5D 0C 1E 00 00"},
      {"(1 2X)", "5D 0C 1E 00 00"},
      {"(12 3X)", "5D 7F 7B 00 00 00 1E 00 00"},
      {"(12", "1F D7 03"},
      {"(5\0X)"sv, "1F D7 03"},
      {"(12\0X)"sv, "1F D7 03"},
      {"(00X)", "1F D6 03"},
      {"(0X)", "1F D6 03"},
      {"(1X,0X)", "5D 01 1F D6 03"},
      {"(05X)", "5D 05 1E 00 00"},
      {"(99x)", "5D 63 1E 00 00"},
      {"(9X9X)", "5D 09 5D 09 1E 00 00"},
      {"(0P,9X)", "23 00 5D 09 1E 00 00"},
      {"(0 0 P)", "23 00 1E 00 00"},
      {"(12 P,3A2)", "23 0C 66 03 02 1E 06 00"},
      {"(-12P)", "23 F4 1E 00 00"},
      {"(F12.10)", "8B 0C 0A 1E 04 00"},
      {"(F123.4)", "8B 7F 7B 00 00 00 04 1E 08 00"},
      {"(F12 .1)", "8B 0C 01 1E 04 00"},
      {"(F1 2.1)", "8B 0C 01 1E 04 00"},
      {"(F12", "1F DB 03"},
      {"(F5.12", "8B 05 0C 1F DC 03"},
      {"(F5\0.1)"sv, "1F DB 03"},
      {"(I10.9)", "88 0A 09 1E 04 00"},
      {"(I9.10)", "1F DE 03"},
      {"(T99 )", "5B 63 1E 00 00"},
      {"(T120)", "5B 78 1E 00 00"},
      {"(2(I2),99A)", "2E 02 48 02 1A 26 63 1E 08 00"},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(translated(text), bytes) << "format " << text;
}

// After a lone S the next token is what follows an item: a comma there is a separator.
TEST(TranslateFormat, LoneSignControlBeforeTheNextItem) {
  expect_cases({
      {"(S,F5.1)", "16 8B 05 01 1E 05 00"},
      {"(SF5.1)", "16 8B 05 01 1E 05 00"},
      {"(S)", "16 1E 00 00"},
      {"(S,,F5.1)", "16 1F DD 03"},
      {"(SS,SP,I2)", "16 15 48 02 1E 05 00"},
  });
}

TEST(TranslateFormat, ReversionPoint) {
  expect_cases({
      // The first element when there is no level-1 group.
      {"(A,$)", "06 19 1E 03 00"},
      {"(A)", "06 1E 02 00"},
      // The last group opened at level 1, its repeat count included.
      {"(I5,2(F5.1,1X))", "48 05 2E 02 8B 05 01 5D 01 1A 1E 09 00"},
      {"(I5,(I2),3(I3))", "48 05 0E 48 02 1A 2E 03 48 03 1A 1E 06 00"},
      {"((I2,(I3)))", "0E 48 02 0E 48 03 1A 1A 1E 09 00"},
      // No data descriptor after the reversion point: no reversion.
      {"(I5,(2X))", "48 05 0E 5D 02 1A 1E 00 00"},
      {"((I2),'X')", "0E 48 02 1A 22 01 58 1E 08 00"},
      {"('X',/)", "22 01 58 12 1E 00 00"},
  });
}

TEST(TranslateFormat, ErrorTakesThePlaceOfTheFaultyItem) {
  expect_cases({
      {"(F5.)", "1F D4 03"},                      // 980
      {"(L)", "1F D4 03"},                        // 980
      {"(I5.)", "1F D4 03"},                      // 980
      {"(E9.2E)", "1F D4 03"},                    // 980
      {"(T)", "1F D4 03"},                        // 980
      {"(TRX)", "1F D4 03"},                      // 980
      {"(-P)", "1F D4 03"},                       // 980
      {"F5.1", "1F D5 03"},                       // 981
      {"", "1F D5 03"},                           // 981
      {"  ", "1F D5 03"},                         // 981
      {"5(I2)", "1F D5 03"},                      // 981
      {"(0X)", "1F D6 03"},                       // 982
      {"(0(I2))", "1F D6 03"},                    // 982
      {"(0'AB')", "1F D6 03"},                    // 982
      {"(-2X)", "1F D6 03"},                      // 982
      {"(+1)", "1F D6 03"},                       // 982
      {"(3'AB')", "1F D7 03"},                    // 983
      {"(2/)", "1F D7 03"},                       // 983
      {"(2T5)", "1F D7 03"},                      // 983
      {"(2", "1F D7 03"},                         // 983
      {"(X)", "1F D8 03"},                        // 984
      {"(H)", "1F D8 03"},                        // 984
      {"(P)", "1F D8 03"},                        // 984
      {"(BQ)", "1F D9 03"},                       // 985
      {"(B)", "1F D9 03"},                        // 985
      {"(F5)", "1F DB 03"},                       // 987
      {"(D5,1)", "1F DB 03"},                     // 987
      {"(F5.1", "8B 05 01 1F DC 03"},             // 988
      {"(", "1F DC 03"},                          // 988
      {"('AB)", "1F DC 03"},                      // 988
      {"(5HAB)", "1F DC 03"},                     // 988
      {"(,I5)", "1F DD 03"},                      // 989
      {"(I5,,I3)", "48 05 1F DD 03"},             // 989
      {"(2(,I5))", "2E 02 1F DD 03"},             // 989
      {"(.)", "1F DD 03"},                        // 989
      {"(N)", "1F DD 03"},                        // 989
      {"(R)", "1F DD 03"},                        // 989
      {"(F5.1,Q)", "8B 05 01 1F DD 03"},          // 989
      {"(\"A\")", "1F DD 03"},                    // 989
      {"(*)", "1F DD 03"},                        // 989
      {"(E10.3E10.3)", "CA 0A 03 0A 1F DD 03"},   // 989 at the point
      {"(I5.7)", "1F DE 03"},                     // 990
      {"(99999999999X)", "1F DF 03"},             // 991
      {"(2147483648X)", "1F DF 03"},              // 991
      {"(I2,F99999999999.1)", "48 02 1F DF 03"},  // 991
      {"(-2147483648P)", "1F DF 03"},             // 991
  });
}

TEST(TranslateFormat, ControlCharactersAndHighCodesAreInvalid) {
  EXPECT_EQ(translated(std::string_view("(I2,\0)", 6)), "48 02 1F DD 03");
  EXPECT_EQ(translated("(I2,\x7F)"), "48 02 1F DD 03");
  EXPECT_EQ(translated("(I2,\xC4)"), "48 02 1F DD 03");
  EXPECT_EQ(translated("(I2,\r)"), "48 02 1F DD 03");
}

TEST(TranslateFormat, OnlyTheGivenLengthIsTranslated) {
  const char* text = "(F5.1)";
  EXPECT_EQ(hex(translate_format(text, 6).bytes()), "8B 05 01 1E 04 00");
  EXPECT_EQ(hex(translate_format(text, 5).bytes()), "8B 05 01 1F DC 03");
  EXPECT_EQ(hex(translate_format(text, 0).bytes()), "1F D5 03");
  // The last character of the text is never a string character or the closing apostrophe.
  EXPECT_EQ(hex(translate_format("(I2,'AB'", 8).bytes()), "48 02 1F DC 03");
  EXPECT_EQ(hex(translate_format("(I2,'AB')", 9).bytes()), "48 02 22 02 41 42 1E 07 00");
  EXPECT_EQ(hex(translate_format("(I2,2HAB", 8).bytes()), "48 02 1F DC 03");
  // The count alone decides what an nH string holds, a parenthesis included.
  EXPECT_EQ(hex(translate_format("(1H))", 5).bytes()), "22 01 29 1E 00 00");
  // A text may end in the parenthesis that closes a group: the end comes after it.
  EXPECT_EQ(hex(translate_format("((I2))", 5).bytes()), "0E 48 02 1A 1F DC 03");
  EXPECT_EQ(hex(translate_format("(2(I2),A)", 6).bytes()), "2E 02 48 02 1A 1F DC 03");
  EXPECT_EQ(hex(translate_format("(1H)", 4).bytes()), "1F DC 03");
  EXPECT_EQ(hex(translate_format("(')')", 4).bytes()), "1F DC 03");
}

// The text is scanned from a copy that ends in a NUL: a NUL inside the text is an unexpected
// character wherever it stands, and a string character like any other.
TEST(TranslateFormat, NulInsideTheTextIsNotTheEnd) {
  using namespace std::string_view_literals;
  EXPECT_EQ(translated("(\0"sv), "1F DD 03");
  EXPECT_EQ(translated("("sv), "1F DC 03");
  EXPECT_EQ(translated("(I2\0"sv), "48 02 1F DD 03");
  EXPECT_EQ(translated("(I2 \0)"sv), "48 02 1F DD 03");
  EXPECT_EQ(translated("(2\0)"sv), "1F D7 03");
  EXPECT_EQ(translated("(F5.\0)"sv), "1F D4 03");
  EXPECT_EQ(translated("\0(I2)"sv), "1F D5 03");
  EXPECT_EQ(translated("('\0''\0',2H\0\0)"sv), "22 03 00 27 00 22 02 00 00 1E 00 00");
  EXPECT_EQ(translated("(2H\0\0"sv), "1F DC 03");
}

// Every length of text is copied whole, whichever way the copy is made: an nH string that
// takes all of the text but its parentheses gives back every character.
TEST(TranslateFormat, EveryLengthOfTextIsScannedWhole) {
  auto byte_hex = [](std::size_t b) {
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(b)};
    return hex(bytes);
  };
  EXPECT_EQ(translated("(0H)"), "1F D6 03");
  for (std::size_t n = 1; n <= 400; ++n) {
    const std::string head = "(" + std::to_string(n) + "H";
    std::string payload;
    std::string expected =
        "22 " +
        (n <= 120 ? byte_hex(n) : "7F " + byte_hex(n & 0xFF) + " " + byte_hex(n >> 8) + " 00 00");
    for (std::size_t i = 0; i < n; ++i) {
      payload += static_cast<char>('A' + (i * 7 + n) % 26);
      expected += " " + byte_hex(static_cast<unsigned char>(payload.back()));
    }
    EXPECT_EQ(translated(head + payload + ")"), expected + " 1E 00 00") << "length " << n;
    // Without the closing parenthesis the string reaches the last character.
    EXPECT_EQ(translated(head + payload), "1F DC 03") << "length " << n;
  }
}

// A short text that ends in its right parenthesis is scanned where it stands, into the inline
// storage; any other is copied first, or takes its storage from the heap. Blanks before the
// first parenthesis and anything after the last one change nothing, so each text here must
// give one program all three ways, whatever it holds and wherever it fails.
TEST(TranslateFormat, EveryWayInGivesOneProgram) {
  const char* const texts[] = {
      "(27X,F5.1)",
      "(A)",
      "()",
      "(I2 ,I3 )",
      "(I2,,I3)",
      "(2(I2),A)",
      "((I2))",
      "(1H))",
      "(')'')')",
      "(F5.1,T20,SP,BN,:,$,/,-2P)",
      "(2 0X)",
      "(E10.3E2 )",
      "(F5)",
      "(X)",
      "(I2 2)",
      "(3(2(I2,(A))))",
      "(123456789012X)",
      "(Q)",
      ")",
      "(1X,F3.0,2X,I3,T20,F7.2)",
      "(05X,99x,0X)",
      "(-2PF5.1,+3P)",
  };
  for (const char* text : texts) {
    const std::string t = text;
    ASSERT_LE(t.size(), 28U) << t;
    const std::string expected = translated(t);
    EXPECT_EQ(translated(t + " "), expected) << "copied: " << t;
    EXPECT_EQ(translated(std::string(40, ' ') + t), expected) << "long: " << t;
  }
}

// A program keeps its bytes when it is moved, whether they are inline, on the heap or
// constant, and a translation into a program that held another one replaces it.
TEST(TranslateFormat, ProgramStorageMovesWithTheProgram) {
  const std::string long_text = "(" + std::string(100, ' ') + "I2)";
  FormatProgram program;
  translate_format(program, long_text.data(), static_cast<std::uint16_t>(long_text.size()));
  EXPECT_EQ(hex(program.bytes()), "48 02 1E 03 00");
  translate_format(program, "(F5.1)", 6);
  EXPECT_EQ(hex(program.bytes()), "8B 05 01 1E 04 00");

  // The program moved from is translated into again, so that a program still reading the
  // bytes it was moved from would show the new ones.
  // NOLINTBEGIN(bugprone-use-after-move)
  FormatProgram moved = std::move(program);
  EXPECT_TRUE(program.bytes().empty());
  translate_format(program, "(A)", 3);
  EXPECT_EQ(hex(moved.bytes()), "8B 05 01 1E 04 00");
  EXPECT_EQ(hex(program.bytes()), "06 1E 02 00");

  translate_format(program, long_text.data(), static_cast<std::uint16_t>(long_text.size()));
  moved = std::move(program);
  // NOLINTEND(bugprone-use-after-move)
  EXPECT_EQ(hex(moved.bytes()), "48 02 1E 03 00");

  FormatProgram constant{std::span<const std::uint8_t>(LINE_FORMAT_BYTES)};
  moved = std::move(constant);
  EXPECT_EQ(moved.bytes().data(), LINE_FORMAT_BYTES);
  moved.release();
  EXPECT_TRUE(moved.bytes().empty());
}

TEST(TranslateFormat, NestingLimit) {
  auto nested = [](int levels) {
    return "(" + std::string(levels, '(') + "I1" + std::string(levels, ')') + ")";
  };
  std::string open16;
  for (int i = 0; i < 16; ++i) open16 += i == 0 ? "0E" : " 0E";
  std::string close16;
  for (int i = 0; i < 16; ++i) close16 += " 1A";
  EXPECT_EQ(translated(nested(16)), open16 + " 48 01" + close16 + " 1E 23 00");
  EXPECT_EQ(translated(nested(17)), open16 + " 1F DA 03");
  // Depth counts open groups only: many groups side by side are fine.
  std::string wide = "(";
  for (int i = 0; i < 20; ++i) wide += "(I1)";
  wide += ")";
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += "0E 48 01 1A ";
  EXPECT_EQ(translated(wide), expected + "1E 05 00");
}

TEST(TranslateFormat, LongTranslationsGrowBeyondTheText) {
  std::string text = "(";
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    text += "200X";
    expected += "5D 7F C8 00 00 00 ";
  }
  text += "F121.121)";
  expected += "8B 7F 79 00 00 00 7F 79 00 00 00 1E 14 07";  // distance 1812
  EXPECT_EQ(translated(text), expected);
}

TEST(TranslateFormat, BuiltInProgramsMatchTheirText) {
  EXPECT_EQ(translated("(A,$)"), hex(PROMPT_FORMAT_BYTES));
  EXPECT_EQ(translated("(A)"), hex(LINE_FORMAT_BYTES));
  EXPECT_EQ(hex(prompt_format().bytes()), hex(PROMPT_FORMAT_BYTES));
  EXPECT_EQ(hex(line_format().bytes()), hex(LINE_FORMAT_BYTES));
}

}  // namespace
}  // namespace temphist
