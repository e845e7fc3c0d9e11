// The single context of the I/O statement in progress.
#pragma once

#include <cstdint>
#include <string>

#include "units/io_unit.h"
#include "units/run_time_error.h"

namespace temphist {

// Per-statement record state shared by the editors, format control and list-directed I/O.
struct RecordState {
  // Output: characters put into the current record so far, pending blanks included.
  // Input: characters of the current record passed so far (the furthest column reached).
  std::uint32_t chars_in_record = 0;
  // Output: blanks still to be put ahead of the next characters. Input: characters still to
  // pass over before the next field (the pending skip).
  std::uint32_t pending_blanks = 0;
  // A move relative to the column, carried out when the next field is transferred.
  std::int32_t pending_move = 0;
  // Once tab mode is on: the column (0-based) where the next field starts.
  std::uint32_t tab_column = 0;
  bool tab_mode = false;
  bool reread = false;
  // Input: the file offset at which the current record (as this statement sees it) began.
  std::int64_t record_start = 0;
};

struct StatementChoices {
  bool status_wanted = false;
  bool end_wanted = false;
};

struct StatementContext {
  StatementKind kind = StatementKind::None;
  bool status_wanted = false;
  bool end_wanted = false;
  IoStatus result = STATUS_OK;
  IoUnit* unit = nullptr;
  // A report names this file instead of the current unit while set: the file an OPEN (or an
  // implicit connection) is opening, or the unit being closed at the end of the program.
  bool names_file = false;
  std::string report_file;
  bool end_met = false;
  bool report_in_progress = false;  // program-wide, never cleared
  RecordState record;
};

}  // namespace temphist
