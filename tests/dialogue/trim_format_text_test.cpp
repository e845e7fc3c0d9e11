/*
 * Runs trim_format_text on a table of typed texts, each loaded into an 80-character field that is
 * trimmed in place, then compares the reported length, the whole field and the output streams,
 * which must stay empty.
 */
#include "dialogue/trim_format_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_platform.h"
#include "units/runtime.h"

namespace temphist {
namespace {

struct TrimCase {
  std::string typed;
  std::int32_t length;
  std::string trimmed;  // the whole 80 characters afterwards, without trailing blanks
};

class TrimFormatTextTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimFormatTextTest, CutsAfterTheLastCharacterThatIsNeitherBlankNorTab) {
  const TrimCase& c = GetParam();
  TestPlatform platform;
  Runtime rt(platform);
  FixedText<80> text(c.typed);
  // No case expects -1, so a call that never sets the length fails even where 0 is due.
  std::int32_t length = -1;
  trim_format_text(rt, text, length);
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(text, c.trimmed);
  EXPECT_EQ(platform.stdout_text(), "");
  EXPECT_EQ(platform.stderr_text(), "");
}

// In the first case the length stops at the tenth character, the closing parenthesis, and the tabs
// after it must be gone from the field too.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrimFormatTextTest,
    ::testing::Values(TrimCase{"(27X,F5.1)\t  \t ", 10, "(27X,F5.1)"},
                      TrimCase{"(27X,\tF5.1)", 11, "(27X,\tF5.1)"},
                      TrimCase{"  (F5.1)", 8, "  (F5.1)"}, TrimCase{"(", 1, "("},
                      // All blanks and tabs: length 0 and the tabs stay where they are.
                      TrimCase{" \t \t", 0, " \t \t"}, TrimCase{"", 0, ""},
                      TrimCase{std::string(79, 'X') + "Y", 80, std::string(79, 'X') + "Y"}));

}  // namespace
}  // namespace temphist
