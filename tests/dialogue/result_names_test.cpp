#include "dialogue/result_names.h"

#include <gtest/gtest.h>

namespace temphist {
namespace {

struct NameCase {
  const char* typed;
  std::int32_t dot;
  const char* table;  // 12 characters, blanks shown
  const char* info;
};

class ResultNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ResultNameTest, DerivesBothNamesFromTheFirstDotAmongNineCharacters) {
  const NameCase& c = GetParam();
  FixedText<12> name(c.typed);
  std::int32_t dot = dot_position(name);
  EXPECT_EQ(dot, c.dot);
  EXPECT_EQ(derive_result_name(name, dot, TABLE_EXTENSION).view(), c.table);
  EXPECT_EQ(derive_result_name(name, dot, INFO_EXTENSION).view(), c.info);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResultNameTest,
    ::testing::Values(NameCase{"DATA.DAT", 5, "DATA.BND    ", "DATA.INF    "},
                      NameCase{"TEMPERAT.TXT", 9, "TEMPERAT.BND", "TEMPERAT.INF"},
                      NameCase{"A.B.C", 2, "A.BND       ", "A.INF       "},
                      NameCase{".DAT", 1, ".BND        ", ".INF        "},
                      NameCase{"DATA", 10, "DATA     .BN", "DATA     .IN"},
                      NameCase{"ABCDEFGHIJKL", 10, "ABCDEFGHI.BN", "ABCDEFGHI.IN"},
                      // A dot in the tenth place or later is never looked at.
                      NameCase{"ABCDEFGHI.XY", 10, "ABCDEFGHI.BN", "ABCDEFGHI.IN"},
                      // A blank answer: nine blanks ahead of the cut extension.
                      NameCase{"", 10, "         .BN", "         .IN"}));

}  // namespace
}  // namespace temphist
