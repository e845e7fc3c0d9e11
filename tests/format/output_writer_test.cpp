// Positioning on output: forward moves are blanks before the next text; after a move to the left
// later characters overwrite the columns of the record still in the unit's buffer.
#include "format/output_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "format/written_text.h"
#include "records/item.h"

namespace temphist {
namespace {

using testing::CRLF;
using testing::written;

TEST(OutputPositioning, MovesToTheLeftOverwriteTheRecord) {
  std::int32_t n12345 = 12345;
  std::int32_t n123 = 123;
  std::int32_t n7 = 7;
  char abcde[] = "abcde";
  EXPECT_EQ(written("(I5,TL3,'ab')", {Item::of(n12345)}), "12ab5" + CRLF);
  EXPECT_EQ(written("(T10,'x',T1,'y')"), "y        x" + CRLF);
  // A field's leading blanks overwrite too.
  EXPECT_EQ(written("(A5,T2,I2)", {Item::text(abcde, 5), Item::of(n7)}), "a 7de" + CRLF);
  // Overwriting runs on past the furthest column and extends the record.
  EXPECT_EQ(written("(T2,'ab',T1,'wxyz')"), "wxyz" + CRLF);
  // A move to the right beyond the record's end leaves blanks.
  EXPECT_EQ(written("(I3,TL2,TR5,'z')", {Item::of(n123)}), "123   z" + CRLF);
  // TL beyond the start stops at column 0.
  EXPECT_EQ(written("('abc',TL10,'X')"), "Xbc" + CRLF);
  // A trailing move writes nothing and the record keeps its furthest column.
  EXPECT_EQ(written("('abcd',TL3)"), "abcd" + CRLF);
  EXPECT_EQ(written("('abcd',TL3,'x')"), "axcd" + CRLF);
}

TEST(OutputPositioning, TabModeLastsAcrossRecordsOfTheStatement) {
  EXPECT_EQ(written("(T5,'a',T1,'b'/'c',T3,'d',TL2,'e')"), "b   a" + CRLF + "ced" + CRLF);
  std::int32_t values[2] = {1, 2};
  EXPECT_EQ(written("(T4,I1,T1,'<')", {Item::array(values, ItemType::Integer4, 2)}),
            "<  1" + CRLF + "<  2" + CRLF);
}

TEST(OutputPositioning, ColumnsAlreadyWrittenOutCannotBeRewritten) {
  // A record of 1030 characters on a 1024-byte buffer: the first 1024 went out when the buffer
  // filled, so a move back to column 0 stops at column 1024.
  std::string text;
  for (int i = 0; i < 1030; ++i) text += static_cast<char>('a' + i % 26);
  std::string expected = text;
  expected[1024] = 'X';
  EXPECT_EQ(written("(A,TL2000,'X')", {Item::text(text.data(), text.size())}), expected + CRLF);
}

TEST(OutputPositioning, CharactersFillTheBufferToItsLastPlaceAndGoOnPastIt) {
  // A text that leaves the 1024-byte buffer none, one, two or more places, and one too long for
  // it: the two characters after it and the line end go in at once or after the buffer went out.
  for (std::size_t n = 1020; n <= 1026; ++n) {
    SCOPED_TRACE(n);
    const std::string text(n, 'a');
    char xy[] = "xy";
    EXPECT_EQ(written("(A,A)", {Item::text(const_cast<char*>(text.data()), n), Item::text(xy, 2)}),
              text + "xy" + CRLF);
  }
}

}  // namespace
}  // namespace temphist
