#include "dialogue/main_program.h"

#include "dialogue/dialogue_steps.h"
#include "dialogue/run_state.h"

namespace temphist {
namespace {

// The dialogue up to the data pass. A wrong integer answer starts it again from the first box,
// with every unit still connected and the data file where it stands.
void run_dialogue(Runtime& rt, RunState& s) {
  for (;;) {
    ask_data_file_name(rt, s);
    open_data_file(rt, s);
    open_result_files(rt, s);
    if (!ask_start_line(rt, s)) {
      show_integer_needed(rt);
      continue;
    }
    skip_header_lines(rt, s);
    ask_data_format(rt, s);
    if (!ask_column_number(rt, s)) {
      show_integer_needed(rt);
      continue;
    }
    describe_layout(rt, s);
    return;
  }
}

}  // namespace

void main_program(Runtime& rt) {
  RunState s;
  run_dialogue(rt, s);
  run_data_pass(rt, s);
  write_reports(rt, s);
  rt.stop_statement();
}

}  // namespace temphist
