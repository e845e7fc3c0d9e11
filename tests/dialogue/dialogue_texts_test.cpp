/*
 * Pins the sizes of the dialogue's fixed texts, so an edit that shifts a box edge or a prompt
 * fails here.
 */
#include "dialogue/dialogue_texts.h"

#include <gtest/gtest.h>

namespace temphist::texts {
namespace {

TEST(DialogueTexts, EveryInnerBoxLineIsFortyTwoCharactersBetweenBars) {
  const Box* boxes[] = {&FILE_NAME_BOX, &START_LINE_BOX, &FREE_FORMAT_BOX,
                        &FORMAT_BOX,    &COLUMN_BOX,     &SAMPLE_LINE_BOX};
  // Paired with boxes by position: a box added or moved there needs its count here too.
  const std::size_t inner_lines[] = {8, 6, 5, 12, 19, 4};
  for (std::size_t b = 0; b < std::size(boxes); ++b) {
    EXPECT_EQ(boxes[b]->inner.size(), inner_lines[b]) << "box " << b + 1;
    for (std::string_view line : boxes[b]->inner) {
      // The 42 includes both bars, leaving 40 characters between them.
      EXPECT_EQ(line.size(), 42u) << "box " << b + 1 << ": " << line;
      EXPECT_EQ(line.front(), '|');
      EXPECT_EQ(line.back(), '|');
    }
  }
  EXPECT_EQ(FILE_NAME_BOX.blank_lines_before, 2);
  EXPECT_EQ(SAMPLE_LINE_BOX.blank_lines_before, 1);
}

TEST(DialogueTexts, PromptsAndRulerHaveTheirLengths) {
  // Prompt sizes include the leading carriage-control blank: 31 shown characters make 32.
  EXPECT_EQ(FILE_NAME_PROMPT.size(), 32u);
  EXPECT_EQ(START_LINE_PROMPT.size(), 34u);
  EXPECT_EQ(FREE_FORMAT_PROMPT.size(), 25u);
  EXPECT_EQ(FORMAT_PROMPT.size(), 29u);
  EXPECT_EQ(CONTINUE_PROMPT.size(), 32u);
  EXPECT_EQ(COLUMN_PROMPT.size(), 40u);
  EXPECT_EQ(RULER_FIRST.size(), 41u);
  EXPECT_EQ(RULER_SECOND.size(), 40u);
  // One blank, these 20 and 59 fill 80 columns; 21 carry over.
  EXPECT_EQ(FORMAT_USED.size(), 20u);  // so the 80-character format splits after 59
}

}  // namespace
}  // namespace temphist::texts
