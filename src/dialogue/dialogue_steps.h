// The steps of the main sequence, in the order the program takes them.
#pragma once

#include "dialogue/run_state.h"
#include "units/runtime.h"

namespace temphist {

// The first box and the file-name answer.
void ask_data_file_name(Runtime& rt, RunState& s);
// Connects DATA_UNIT; a failure shows the no-such-file message and ends the program.
void open_data_file(Runtime& rt, RunState& s);
// Creates the ".BND" file (an existing one shows the file-exists message and ends the
// program) and opens the ".INF" file.
void open_result_files(Runtime& rt, RunState& s);

// The start line; false when the answer was not an integer (or the console ended).
bool ask_start_line(Runtime& rt, RunState& s);
// Skips the header lines ahead of the start line; an early end of the file ends the program.
void skip_header_lines(Runtime& rt, RunState& s);
// The free-format question and, when the data is not free format, the typed format.
void ask_data_format(Runtime& rt, RunState& s);
// For free format, the column number; false when the answer was not an integer. Then the
// description of the layout in the ".INF" file.
bool ask_column_number(Runtime& rt, RunState& s);
void describe_layout(Runtime& rt, RunState& s);
// The integer-needed message, before the dialogue starts again.
void show_integer_needed(Runtime& rt);

// Reads every data line from the start line to the end of the file, counting and classifying.
void run_data_pass(Runtime& rt, RunState& s);
// The pass itself, counting on from the counts the state holds (the data pass starts them).
void count_data_lines(Runtime& rt, RunState& s);

// The class table, and the totals on the console and in the ".INF" file.
void write_reports(Runtime& rt, RunState& s);

}  // namespace temphist
