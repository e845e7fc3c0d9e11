#include "format/formatted_write.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "format/format_program.h"
#include "format/written_text.h"
#include "support/runtime_fixture.h"
#include "support/test_platform.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace temphist {
namespace {

using testing::CRLF;
using testing::OUT;
using testing::written;

Item logical(std::int32_t& v) {
  return {&v, ItemType::Logical4, 4, 1};
}
Item complex8(float (&parts)[2]) {
  return Item::array(parts, ItemType::Complex8, 1);
}

struct IntegerRow {
  const char* format;
  std::int32_t value;
  const char* expected;
};

TEST(FormattedWrite, IntegerFields) {
  const IntegerRow rows[] = {
      {"(I3,'|')", 12345, "***|"},
      {"(I3,'|')", -12, "-12|"},
      {"(I3,'|')", 0, "  0|"},
      {"(I3.0,'|')", 0, "   |"},
      {"(I5.3,'|')", 7, "  007|"},
      {"(SP,I5.3,'|')", -7, " -007|"},
      {"(SP,I5,'|')", 7, "   +7|"},
      {"(SP,I3,SS,I3,'|')", 7, " +7"},  // one item: the final pass stops at the second I3
      {"(I11,'|')", -2147483647 - 1, "-2147483648|"},
  };
  for (const auto& row : rows) {
    std::int32_t v = row.value;
    EXPECT_EQ(written(row.format, {Item::of(v)}), row.expected + CRLF)
        << row.format << " " << row.value;
  }
}

struct RealRow {
  const char* format;
  std::uint32_t bits;
  const char* expected;
};

TEST(FormattedWrite, RealFieldsAreRightJustifiedOrStars) {
  const RealRow rows[] = {
      {"(F6.2,'|')", 0x40490FD0, "  3.14|"},  // 3.14159
      {"(F6.2,'|')", 0x3F000000, "   .50|"},
      {"(F6.2,'|')", 0x4479FFBE, "******|"},  // 999.996: the rounded text has 7 characters
      {"(F6.2,'|')", 0xBA83126F, "  -.00|"},  // -0.001
      {"(F6.2,'|')", 0xB8D1B717, "   .00|"},  // -0.0001
      {"(E12.4,'|')", 0x4640E400, "   .1235E+05|"},
      {"(1PE12.4,'|')", 0x4640E400, "  1.2345E+04|"},
      {"(D12.4,'|')", 0x4640E400, "   .1235D+05|"},
      {"(G12.4,'|')", 0x41480000, "   12.50    |"},
      {"(G12.4,'|')", 0x3D4CCCCD, "   .5000E-01|"},
      {"(SP,F6.1,'|')", 0x40000000, "  +2.0|"},
      {"(E10.3E1,'|')", 0x5368D4A5, "**********|"},  // an exponent too long for its digits
      {"(F8.2,'|')", 0x7F800000, "1#INF...|"},
      {"(F3.1,'|')", 0xFF800000, "1#I|"},
  };
  for (const auto& row : rows) {
    float v = std::bit_cast<float>(row.bits);
    EXPECT_EQ(written(row.format, {Item::of(v)}), row.expected + CRLF) << row.format << " " << v;
  }
  double big = 1.0e120;
  EXPECT_EQ(written("(E10.3,'|')", {Item::of(big)}), "  .100+121|" + CRLF);
  float parts[2] = {1.5f, -2.25f};
  EXPECT_EQ(written("(2F6.2,'|')", {complex8(parts)}), "  1.50 -2.25|" + CRLF);
  EXPECT_EQ(written("(F6.2,'|')", {complex8(parts)}),
            "  1.50|" + CRLF + " -2.25|" + CRLF);  // reversion
}

TEST(FormattedWrite, AOutput) {
  char hello_world[] = "HELLO WORLD";
  char hello[] = "HELLO";
  const struct {
    const char* format;
    const char* expected;
  } rows[] = {
      {"(A,'|')", "HELLO|"},
      {"(A5,'|')", "HELLO|"},
      {"(A15,'|')", "          HELLO|"},
      {"(A2,'|')", "HE|"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(written(row.format, {Item::text(hello, 5)}), row.expected + CRLF) << row.format;
  EXPECT_EQ(written("(A5,'|')", {Item::text(hello_world, 11)}), "HELLO|" + CRLF);
  // A non-CHARACTER item gives its raw bytes.
  std::int32_t abcd = 0x44434241;
  EXPECT_EQ(written("(A,'|',A2,'|',A6,'|')", {Item::of(abcd), Item::of(abcd), Item::of(abcd)}),
            "ABCD|AB|  ABCD|" + CRLF);
  float real = std::bit_cast<float>(0x44434241u);
  EXPECT_EQ(written("(A,'|')", {Item::of(real)}), "ABCD|" + CRLF);
}

// Fields ending just short of, at and just past the end of a file's 1024-byte buffer, with and
// without blanks ahead of them: the record comes out whole, in order, with one line end.
TEST(FormattedWrite, FieldsAcrossTheEndOfTheBuffer) {
  char tail[] = "xyz";
  for (std::size_t first : {1020u, 1021u, 1022u, 1023u, 1024u, 1025u}) {
    for (std::size_t blanks : {0u, 1u, 4u}) {
      std::string head(first, 'a');
      const std::string format = "(A,A" + std::to_string(3 + blanks) + ")";
      EXPECT_EQ(written(format, {Item::text(head.data(), first), Item::text(tail, 3)}),
                head + std::string(blanks, ' ') + "xyz" + CRLF)
          << first << " " << format;
    }
  }
}

TEST(FormattedWrite, ZOutput) {
  std::int32_t v = 0x1F;
  std::int16_t minus_one = -1;
  float one = 1.0f;
  char ab[] = "AB";
  const struct {
    const char* format;
    Item item;
    const char* expected;
  } rows[] = {
      {"(Z,'|')", Item::of(v), "0000001F|"},     {"(Z8,'|')", Item::of(v), "0000001F|"},
      {"(Z10,'|')", Item::of(v), "000000001F|"},  // zeros fill a wider field
      {"(Z4,'|')", Item::of(v), "001F|"},         // the rightmost digits
      {"(Z1,'|')", Item::of(v), "F|"},           {"(Z,'|')", Item::of(minus_one), "FFFF|"},
      {"(Z,'|')", Item::of(one), "3F800000|"},  // most significant byte first
      {"(Z,'|')", Item::text(ab, 2), "4142|"},  // a CHARACTER item from its first byte
      {"(Z3,'|')", Item::text(ab, 2), "142|"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(written(row.format, {row.item}), row.expected + CRLF) << row.format;
  std::int32_t negative = -0x12345678;
  EXPECT_EQ(written("(Z,'|')", {Item::of(negative)}), "EDCBA988|" + CRLF);
}

TEST(FormattedWrite, LOutput) {
  std::int32_t yes = 1;
  std::int32_t no = 0;
  std::int8_t byte = 5;
  EXPECT_EQ(written("(L3,'|',L1,'|')", {logical(yes), logical(no)}), "  T|F|" + CRLF);
  EXPECT_EQ(written("(L2,'|')", {Item{&byte, ItemType::Logical1, 1, 1}}), " T|" + CRLF);
}

TEST(FormattedWrite, DescriptorMismatches) {
  std::int32_t i = 1;
  std::int32_t l = 1;
  float r = 1.0f;
  char c[] = "x";
  const struct {
    const char* format;
    Item item;
    const char* expected;
  } rows[] = {
      {"(F5.1)", Item::of(i), "<status 6207>"},
      {"(L5)", Item::of(i), "<status 6207>"},
      {"(I5)", logical(l), "<status 6208>"},
      {"(I5)", Item::text(c, 1), "<status 6205>"},
      {"(I5)", Item::of(r), "<status 6206>"},
      {"(1X)", Item::of(r), "<status 6206>"},  // no data descriptor: the end code reaches the item
      {"()", Item::of(i), "<status 6207>"},
      {"('ab',I5)", Item::of(r), "ab<status 6206>"},  // what was put stays put
      {"(I3,Q)", Item::of(i), "  1<status 6989>"},    // a stored error, met in the final pass
  };
  for (const auto& row : rows)
    EXPECT_EQ(written(row.format, {row.item}), row.expected) << row.format;
}

TEST(FormattedWrite, MismatchWithoutStatusIsReportedWithTheOutputText) {
  testing::RuntimeSession session;
  session.start();
  Runtime& rt = *session.rt;
  connect_standard_handle(rt, OUT, STDOUT_HANDLE, "stdout");
  float r = 1.0f;
  const int code = session.expect_exit(
      [&] { FormattedWrite(rt, UnitRef::of(OUT), translate_format("(I5)")).item(Item::of(r)); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(session.platform.stderr_text(),
            "\r\nrun-time error F6206: WRITE(stdout)\r\n- E, F, D or G edit descriptor expected "
            "for REAL\r\n");
}

TEST(FormattedWrite, LiteralsPositioningAndTheFinalPass) {
  std::int32_t one = 1;
  std::int32_t two = 2;
  std::int32_t three = 3;
  std::int32_t four = 4;
  const struct {
    const char* format;
    int items;
    std::string expected;
  } rows[] = {
      {"(I3,'x',2X)", 1, "  1x" + CRLF},  // trailing X writes nothing
      {"(2X,I3,1X,'x')", 1, "    1 x" + CRLF},
      {"(I3,T8,I2)", 2, "  1     2" + CRLF},
      {"(I3,:,'end')", 1, "  1" + CRLF},
      {"(3I3,'end')", 1, "  1" + CRLF},  // the repeated I3 ends the final pass
      {"(I3,'end')", 1, "  1end" + CRLF},
      {"('a',I3,'b')", 0, "a" + CRLF},
      {"(I3/I3)", 2, "  1" + CRLF + "  2" + CRLF},
      {"(I3,/)", 1, "  1" + CRLF + CRLF},
      {"(I3)", 3, "  1" + CRLF + "  2" + CRLF + "  3" + CRLF},
      {"('<',2(I2),'>')", 4, "< 1 2>" + CRLF + " 3 4>" + CRLF},  // reversion to the group
      {"(A,$)", 0, CRLF},  // the dollar does nothing on a file
  };
  for (const auto& row : rows) {
    std::int32_t* values[] = {&one, &two, &three, &four};
    TestPlatform platform;
    Runtime rt(platform);
    connect_standard_handle(rt, OUT, STDOUT_HANDLE, "stdout");
    FormattedWrite write(rt, UnitRef::of(OUT), translate_format(row.format),
                         {.status_wanted = true});
    for (int i = 0; i < row.items; ++i) write.item(Item::of(*values[i]));
    EXPECT_EQ(write.finish(), STATUS_OK) << row.format;
    close_all_units(rt);
    EXPECT_EQ(platform.stdout_text(), row.expected) << row.format;
  }
}

TEST(FormattedWrite, ArraysGiveOneFieldPerElement) {
  std::int16_t values[3] = {1, -2, 3};
  std::int32_t none = 9;
  EXPECT_EQ(written("(3I3,'|')", {Item::array(values, ItemType::Integer2, 3),
                                  Item{&none, ItemType::Integer4, 4, 0}}),
            "  1 -2  3|" + CRLF);
}

TEST(FormattedWrite, ToAFileReplacingItsContent) {
  testing::RuntimeSession session;
  const std::string path = session.dir.file("OUT.TXT");
  testing::create_file(path, "old content that is longer\r\n");
  session.start();
  Runtime& rt = *session.rt;
  ASSERT_EQ(session.open(11, path, "OLD"), STATUS_OK);
  double values[2] = {0.1, 2.5};
  EXPECT_EQ(
      FormattedWrite(rt, UnitRef::of(11), translate_format("(' x=',F6.3)"), {.status_wanted = true})
          .item(Item::array(values, ItemType::Real8, 2))
          .finish(),
      STATUS_OK);
  close_all_units(rt);
  EXPECT_EQ(testing::contents_of(path), " x=  .100" + CRLF + " x= 2.500" + CRLF);
}

// The console: the first character of a record is its carriage control.
TEST(FormattedWrite, PromptLeavesTheConsoleLineOpen) {
  testing::RuntimeSession session;
  session.start();
  Runtime& rt = *session.rt;
  char prompt[] = " give the file name please --->  ";
  char next[] = " next";
  ASSERT_EQ(std::strlen(prompt), 33u);
  EXPECT_EQ(
      FormattedWrite(rt, UnitRef::console(), prompt_format()).item(Item::text(prompt, 33)).finish(),
      STATUS_OK);
  EXPECT_EQ(session.platform.stdout_text(), "give the file name please --->  ");
  EXPECT_TRUE(rt.units().console_output->has(FlagRecordStarted));
  // The next record follows on the same line, its first character included.
  EXPECT_EQ(
      FormattedWrite(rt, UnitRef::console(), line_format()).item(Item::text(next, 5)).finish(),
      STATUS_OK);
  EXPECT_EQ(
      FormattedWrite(rt, UnitRef::console(), line_format()).item(Item::text(next, 5)).finish(),
      STATUS_OK);
  EXPECT_EQ(session.platform.stdout_text(), "give the file name please --->   next\r\nnext");
  EXPECT_FALSE(rt.units().console_output->has(FlagRecordStarted));
}

// What a WRITE left behind: its status or the program's end, the console and report text, the
// open line, and an internal file's record.
struct WriteOutcome {
  IoStatus status = STATUS_OK;
  int exit_code = -1;
  std::string out, err;
  bool line_open = false;
  std::string record;
  bool operator==(const WriteOutcome&) const = default;
};

// The WRITE of one item in one call, and that of a text to the console (the prompt's as well),
// must do what the statement does part by part: a prompt and a line on the console (twice, so
// that the second follows the open line), an empty text and one longer than the console's
// buffer, an internal file, a mismatch and a format error, which end the program with the
// report, and a console too full.
TEST(FormattedWrite, OneItemInOneCallIsTheStatementPartByPart) {
  struct Case {
    const char* name;
    const char* format;  // nullptr: the prompt format
    bool internal;
    bool full;  // the console output meets a full device when it goes out
    int exit_code;
    std::size_t length = 3;  // of the text: " . ", or that many x
  };
  const Case cases[] = {
      {"prompt", nullptr, false, false, 0},
      {"line", "(A)", false, false, 0},
      {"internal", "(A,'|')", true, false, 0},
      {"mismatch", "(I5)", false, false, 1},
      {"format error", "(A,Q)", false, false, 1},
      {"full console", nullptr, false, true, 1},
      {"empty prompt", nullptr, false, false, 0, 0},
      {"empty line", "(A)", false, false, 0, 0},
      {"long prompt", nullptr, false, false, 0, TERMINAL_BUFFER_SIZE + 7},
      {"long line", "(A)", false, false, 0, 2 * TERMINAL_BUFFER_SIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enum class Way { Parts, OneCall, ConsoleText, Prompt };
    auto run = [&](Way way) {
      testing::RuntimeSession s;
      s.start();
      WriteOutcome o;
      std::string text = c.length == 3 ? std::string(" . ") : std::string(c.length, 'x');
      char record[6];
      std::memset(record, 'x', sizeof record);
      const UnitRef unit =
          c.internal ? UnitRef::internal_file(record, sizeof record) : UnitRef::console();
      const FormatProgram translated = c.format ? translate_format(c.format) : FormatProgram{};
      const FormatProgram& program = c.format ? translated : prompt_format();
      const Item item = Item::text(text.data(), text.size());
      o.exit_code = s.expect_exit([&] {
        for (int i = 0; i < 2; ++i) {
          switch (way) {
            case Way::Parts:
              o.status = FormattedWrite(*s.rt, unit, program).item(item).finish();
              break;
            case Way::OneCall:
              o.status = formatted_write_item(*s.rt, unit, program, item);
              break;
            case Way::ConsoleText:
              o.status = formatted_write_console_text(*s.rt, program, text);
              break;
            case Way::Prompt:
              o.status = formatted_write_prompt(*s.rt, text);
              break;
          }
        }
        if (c.full) s.platform.fail_next_flush(FileError::DeviceFull);
        s.rt->stop_statement();
      });
      o.out = s.platform.stdout_text();
      o.err = s.platform.stderr_text();
      o.line_open = s.rt->units().console_output->has(FlagRecordStarted);
      o.record.assign(record, sizeof record);
      return o;
    };
    const WriteOutcome parts = run(Way::Parts);
    EXPECT_TRUE(parts == run(Way::OneCall)) << parts.out << parts.err;
    if (!c.internal) {
      EXPECT_TRUE(parts == run(Way::ConsoleText)) << parts.out << parts.err;
    }
    if (c.format == nullptr) {
      EXPECT_TRUE(parts == run(Way::Prompt)) << parts.out << parts.err;
    }
    // Each case shows what it is meant to.
    EXPECT_EQ(parts.exit_code, c.exit_code) << parts.out << parts.err;
  }
}

TEST(FormattedWrite, InternalFile) {
  char record[8];
  std::memset(record, 'x', sizeof record);
  testing::RuntimeSession session;
  session.start();
  std::int32_t v = 42;
  EXPECT_EQ(FormattedWrite(*session.rt, UnitRef::internal_file(record, 8), translate_format("(I3)"))
                .item(Item::of(v))
                .finish(),
            STATUS_OK);
  EXPECT_EQ(std::string(record, 8), " 42     ");  // the rest of the variable is blank
  EXPECT_EQ(FormattedWrite(*session.rt, UnitRef::internal_file(record, 8),
                           translate_format("(I10)"), {.status_wanted = true})
                .item(Item::of(v))
                .finish(),
            6600);
}

}  // namespace
}  // namespace temphist
