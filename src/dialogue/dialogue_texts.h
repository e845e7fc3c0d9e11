// Every text the dialogue writes, character for character.
#pragma once

#include <span>
#include <string_view>

namespace temphist::texts {

// A framed block of console records: a top line, the inner lines (each a tab and a
// 42-character text from "|" to "|") and a bottom line, with blank lines around it.
struct Box {
  int blank_lines_before;  // two for the first box, one for the others; one always follows
  std::span<const std::string_view> inner;
};

// The top and bottom lines of every box, as whole texts of their records.
inline constexpr std::string_view BOX_TOP = " \t ________________________________________ ";
inline constexpr std::string_view BOX_BOTTOM = "\t|________________________________________|";
// An inner line's record is a tab, then its 42-character text.
inline constexpr std::string_view BOX_INDENT = "\t";

extern const Box FILE_NAME_BOX;    // box 1
extern const Box START_LINE_BOX;   // box 2
extern const Box FREE_FORMAT_BOX;  // box 3
extern const Box FORMAT_BOX;       // box 4
extern const Box COLUMN_BOX;       // box 5
extern const Box SAMPLE_LINE_BOX;  // box 6

// Prompts, each written with the prompt format so the answer follows on the same line.
inline constexpr std::string_view FILE_NAME_PROMPT = " give the file name please ---> ";
inline constexpr std::string_view START_LINE_PROMPT = " give the line number please ---> ";
inline constexpr std::string_view FREE_FORMAT_PROMPT = " free-format? (y/n) ---> ";
inline constexpr std::string_view FORMAT_PROMPT = " give the format please ---> ";
inline constexpr std::string_view CONTINUE_PROMPT = " press any key to continue ---> ";
inline constexpr std::string_view COLUMN_PROMPT = " now give the column number please ---> ";

// The column ruler above the sample line: two prompt-format records that show as one line.
inline constexpr std::string_view RULER_FIRST = " ----|----|----|----|----|----|----|----|";
inline constexpr std::string_view RULER_SECOND = " ----|----|----|----|----|----|----|----";

// The text of a blank line.
inline constexpr std::string_view BLANK = " ";

// Messages.
inline constexpr std::string_view FILE_PREFIX = "FILE ";
inline constexpr std::string_view DOES_NOT_EXIST = " DOES NOT EXIST";
inline constexpr std::string_view EXISTS = " EXISTS";
inline constexpr std::string_view INTEGER_NEEDED = "ERROR IN DATA ENTRY - An integer is needed";
inline constexpr std::string_view PREMATURE_END = "PREMATURE END OF FILE AT LINE";
inline constexpr std::string_view EXAMINE_FILE = "EXAMINE YOUR FILE OR THE COLUMN NUMBER AT WHICH";
inline constexpr std::string_view DATA_STARTS = "THE TEMEPRATURE DATA STARTS";
inline constexpr std::string_view VALUE_OUT_OF_RANGE = "ERROR THE VALUE CHECKED IS OUT OF RANGE";
inline constexpr std::string_view PROGRESS_MARK = " .";
inline constexpr std::string_view LINES_PROCESSED = " Lines processed";
inline constexpr std::string_view ERRORS_OCCURRED = " Errors occurred in reading data";

// Lines of the run description file.
inline constexpr std::string_view FREE_FORMAT_USED = "\tFREE FORMAT USED";
inline constexpr std::string_view COLUMN_NUMBER_READ = "\tCOLUMN NUMBER READ WAS";
inline constexpr std::string_view FORMAT_USED = "\tFORMAT USED WAS == ";

// The text of the one-character tab item between the edge and the count of a class record.
inline constexpr std::string_view TAB = "\t";

}  // namespace temphist::texts
