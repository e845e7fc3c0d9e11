// The data layout dialogue: where the data starts, and where the value stands on each line.
#include "dialogue/dialogue_io.h"
#include "dialogue/dialogue_steps.h"
#include "dialogue/dialogue_texts.h"
#include "dialogue/trim_format_text.h"
#include "format/format_program.h"
#include "format/formatted_read.h"
#include "list/list_write.h"
#include "records/backspace_statement.h"
#include "units/statement.h"

namespace temphist {
namespace {

constexpr StatementChoices END_WANTED{.status_wanted = false, .end_wanted = true};

// The three premature-end lines and a blank line, and the program ends. The line named is the
// data file's line at which the end was met.
[[noreturn]] void premature_end(Runtime& rt, RunState& s) {
  std::int32_t line = s.data_line_ends + 1;
  ListWrite(rt, UnitRef::console()).text(texts::PREMATURE_END).item(Item::of(line)).finish();
  write_text(rt, CONSOLE_UNIT, texts::EXAMINE_FILE);
  write_text(rt, CONSOLE_UNIT, texts::DATA_STARTS);
  write_blank_line(rt, CONSOLE_UNIT);
  rt.stop_statement();
}

// Reads the first data line into the answer and steps back over it, so that the data pass
// reads it again as its first line.
void read_sample_line(Runtime& rt, RunState& s) {
  IoStatus status = FormattedRead(rt, UnitRef::of(DATA_UNIT), line_format(), END_WANTED)
                        .item(s.answer.item())
                        .finish();
  if (status < 0) premature_end(rt, s);
  ++s.data_line_ends;
  backspace_statement(rt, DATA_UNIT);
  --s.data_line_ends;
}

void write_sample_line(Runtime& rt, RunState& s) {
  ListWrite(rt, UnitRef::console()).item(s.answer.item()).finish();
}

bool chooses_free_format(const FixedText<80>& answer) {
  return answer[0] == 'y' || answer[0] == 'Y';
}

void ask_typed_format(Runtime& rt, RunState& s) {
  read_sample_line(rt, s);
  write_box(rt, texts::FORMAT_BOX);
  write_prompt(rt, texts::RULER_FIRST);
  write_prompt(rt, texts::RULER_SECOND);
  write_blank_line(rt, CONSOLE_UNIT);
  write_sample_line(rt, s);
  write_blank_line(rt, CONSOLE_UNIT);
  write_prompt(rt, texts::FORMAT_PROMPT);
  read_console_line(rt, s.answer);
  trim_format_text(rt, s.answer, s.format_length);
  // A format that trims to one character or less leads into the column steps, as free
  // format does.
  if (s.format_length > 1)
    s.data_format = s.answer.view().substr(0, static_cast<std::size_t>(s.format_length));
  else
    s.data_format = "";
}

}  // namespace

bool ask_start_line(Runtime& rt, RunState& s) {
  write_box(rt, texts::START_LINE_BOX);
  write_prompt(rt, texts::START_LINE_PROMPT);
  return read_console_integer(rt, s.start_line) == STATUS_OK;
}

void skip_header_lines(Runtime& rt, RunState& s) {
  if (s.start_line <= 1) return;
  // One statement: the format's single A descriptor takes one record per item, each further
  // item beginning the next record. Every item read in full has had its record ended (by the
  // next item, or by the end of the statement), so the items read count the line ends taken.
  FormattedRead skip(rt, UnitRef::of(DATA_UNIT), line_format(), END_WANTED);
  std::int32_t read = 0;
  for (std::int32_t i = 1; i < s.start_line; ++i) {
    skip.item(s.answer.item());
    if (skip.failed()) break;
    ++read;
  }
  IoStatus status = skip.finish();
  s.data_line_ends += read;
  if (status < 0) premature_end(rt, s);
}

void ask_data_format(Runtime& rt, RunState& s) {
  write_box(rt, texts::FREE_FORMAT_BOX);
  write_prompt(rt, texts::FREE_FORMAT_PROMPT);
  read_console_line(rt, s.answer);
  write_blank_line(rt, CONSOLE_UNIT);
  if (chooses_free_format(s.answer))
    s.data_format = "";
  else
    ask_typed_format(rt, s);
}

bool ask_column_number(Runtime& rt, RunState& s) {
  if (!s.free_format()) return true;
  write_box(rt, texts::COLUMN_BOX);
  write_prompt(rt, texts::CONTINUE_PROMPT);
  read_console_line(rt, s.answer);  // only the Enter matters
  read_sample_line(rt, s);
  write_box(rt, texts::SAMPLE_LINE_BOX);
  write_sample_line(rt, s);
  write_prompt(rt, texts::COLUMN_PROMPT);
  return read_console_integer(rt, s.column_number) == STATUS_OK;
}

void describe_layout(Runtime& rt, RunState& s) {
  if (s.free_format()) {
    write_text(rt, INFO_UNIT, texts::FREE_FORMAT_USED);
    ListWrite(rt, UnitRef::of(INFO_UNIT))
        .text(texts::COLUMN_NUMBER_READ)
        .item(Item::of(s.column_number))
        .finish();
  } else {
    ListWrite(rt, UnitRef::of(INFO_UNIT))
        .text(texts::FORMAT_USED)
        .item(s.data_format.item())
        .finish();
  }
  write_blank_line(rt, INFO_UNIT);
}

void show_integer_needed(Runtime& rt) {
  write_text(rt, CONSOLE_UNIT, texts::INTEGER_NEEDED);
  write_blank_line(rt, CONSOLE_UNIT);
}

}  // namespace temphist
