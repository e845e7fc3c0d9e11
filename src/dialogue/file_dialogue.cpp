// Naming the data file, connecting it, and creating the result files next to it.
#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_steps.h"
#include "dialogue/dialogue_texts.h"
#include "dialogue/result_names.h"
#include "list/list_write.h"
#include "units/unit_operations.h"

namespace temphist {
namespace {

constexpr StatementChoices STATUS_WANTED{.status_wanted = true, .end_wanted = false};

// "FILE ", the 12-character name and the rest of the message as one record, a blank line,
// and the program ends.
[[noreturn]] void file_message_and_stop(Runtime& rt, FixedText<12>& name, std::string_view rest) {
  ListWrite(rt, UnitRef::console()).text(texts::FILE_PREFIX).item(name.item()).text(rest).finish();
  write_blank_line(rt, CONSOLE_UNIT);
  rt.stop_statement();
}

}  // namespace

void ask_data_file_name(Runtime& rt, RunState& s) {
  write_box(rt, texts::FILE_NAME_BOX);
  write_prompt(rt, texts::FILE_NAME_PROMPT);
  read_console_line(rt, s.data_file_name);
}

void open_data_file(Runtime& rt, RunState& s) {
  // The whole 12-character field is the name; the OPEN drops its blanks.
  IoStatus status = open_statement(rt, DATA_UNIT, STATUS_WANTED, s.data_file_name.view(),
                                   {OpenSpecifier::status("OLD")});
  if (status != STATUS_OK) file_message_and_stop(rt, s.data_file_name, texts::DOES_NOT_EXIST);
}

void open_result_files(Runtime& rt, RunState& s) {
  s.dot_position = dot_position(s.data_file_name);
  s.result_file_name = derive_result_name(s.data_file_name, s.dot_position, TABLE_EXTENSION);
  // Subtle: the class table is created new so that an earlier run's table is never
  // overwritten; reopening it under the same name after a restart leaves it connected.
  IoStatus status = open_statement(rt, TABLE_UNIT, STATUS_WANTED, s.result_file_name.view(),
                                   {OpenSpecifier::status("NEW")});
  if (status != STATUS_OK) file_message_and_stop(rt, s.result_file_name, texts::EXISTS);
  s.result_file_name = derive_result_name(s.data_file_name, s.dot_position, INFO_EXTENSION);
  open_statement(rt, INFO_UNIT, {}, s.result_file_name.view());
}

}  // namespace temphist
