/*
 * Holds the framed texts the dialogue shows around its prompts. Each array lists one box's inner
 * lines in display order, and the Box constants at the end pair it with a count of leading blank
 * lines. A Box only views its array, so the arrays need the static lifetime they have here.
 */
#include "dialogue/dialogue_texts.h"

namespace temphist::texts {
namespace {

constexpr std::string_view FILE_NAME_LINES[] = {
    "|                                        |", "|                                        |",
    "| GIVE THE NAME OF THE FILE  WHICH       |", "| CONTAINS THE DATA                      |",
    "|                                        |", "|                                        |",
    "| NOTE: Output file will have the same   |", "|       name but with extension .BND     |",
};

// An answer of 15 makes skip_header_lines pass 14 records, and 1 or less passes none; a failed
// integer read restarts the dialogue at the first box.
constexpr std::string_view START_LINE_LINES[] = {
    "|                                        |", "| GIVE THE LINE NUMBER AT WHICH THE DATA |",
    "| STARTS.                                |", "|         e.g.  15                       |",
    "|                                        |", "| NOTE: MUST BE AN INTEGER               |",
};

// Only the answer's first character is tested, so "yes" also selects free format. The backslashes
// widen the source line, not the 42-character text.
constexpr std::string_view FREE_FORMAT_LINES[] = {
    "|                                        |", "| DO YOU WANT TO READ THE DATA IN FREE   |",
    "| IN FORMAT?                             |", "|              TYPE \"Y\" OR \"y\"           |",
    "|                                        |",
};

// The last three lines introduce the ruler and sample line that ask_typed_format writes after the
// box, so they must stay at the end.
constexpr std::string_view FORMAT_LINES[] = {
    "|                                        |",     "| NOW GIVE THE FORMAT USING FORTRAN      |",
    "| \"f\" OR \"e\" FORMATS FOR REAL NUMBERS:   |", "|                                        |",
    "| e.g.   (27X,F5.1)                      |",     "|                                        |",
    "| NOTE - BRACKETS, \"(\", ARE ESSENTIAL.   |",   "|                                        |",
    "|                                        |",     "| THIS IS THE FIRST LINE OF YOUR DATA TO |",
    "| BE READ. USE IT TO SPECIFY YOUR        |",     "| FORMAT.                                |",
};

// Also shown when a typed format trims to one character or less.
constexpr std::string_view COLUMN_LINES[] = {
    "|                                        |", "| THE DATA IS BEING READ IN FREE FORMAT. |",
    "|                                        |", "| PLEASE GIVE THE COLUMN NUMBER          |",
    "|                                        |", "|                                        |",
    "| NOTE: THE COLUMN NUMBER IS THE NUMBER  |", "|       OF DATA ITEMS INCLUDING THE DATA |",
    "|       TO BE READ:                      |", "|          e.g. IN A FILE WITH           |",
    "|          THE FOLLOWING FORMAT-         |", "|                                        |",
    "|          1.23 2 3 45.6 4.3 6 2         |", "|                                        |",
    "|          IF WE WERE TO READ 4.3 THE    |", "|          COLUMN NUMBER WOULD BE 5.     |",
    "|          THAT IS, THERE ARE 4 DATA     |", "|          ITEMS BEFORE THE DATA WE      |",
    "|          WANT TO READ.                 |",
};

constexpr std::string_view SAMPLE_LINE_LINES[] = {
    "|                                        |",
    "| THIS IS THE FIRST LINE OF YOUR DATA TO |",
    "| BE READ. USE IT TO IDENTIFY YOUR       |",
    "| COLUMN NUMBER.                         |",
};

}  // namespace

// The header's extern declarations give these const objects external linkage; without them they
// would be local to this file.
const Box FILE_NAME_BOX{2, FILE_NAME_LINES};
const Box START_LINE_BOX{1, START_LINE_LINES};
const Box FREE_FORMAT_BOX{1, FREE_FORMAT_LINES};
const Box FORMAT_BOX{1, FORMAT_LINES};
const Box COLUMN_BOX{1, COLUMN_LINES};
const Box SAMPLE_LINE_BOX{1, SAMPLE_LINE_LINES};

}  // namespace temphist::texts
