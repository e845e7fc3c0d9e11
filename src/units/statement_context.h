// The single context of the I/O statement in progress.
#pragma once

#include <cstdint>
#include <string>

#include "units/io_unit.h"
#include "units/run_time_error.h"

namespace temphist {

// The record state of a READ or WRITE; the record layer defines it.
struct RecordState;

struct StatementChoices {
  bool status_wanted = false;
  bool end_wanted = false;
};

// The fields every statement sets as it begins. They stand together at the start of the
// context, so that a statement sets them with one store of a whole StatementHead.
struct StatementHead {
  StatementKind kind = StatementKind::None;
  bool status_wanted = false;
  bool end_wanted = false;
  // A report names report_file instead of the current unit while set: the file an OPEN (or an
  // implicit connection) is opening, or the unit being closed at the end of the program.
  // Whoever sets it gives report_file its text as well.
  bool names_file = false;
  bool end_met = false;
  IoUnit* unit = nullptr;
};

struct StatementContext : StatementHead {
  // Read only while names_file is set.
  std::string report_file;
  bool report_in_progress = false;  // program-wide, never cleared
  // The record state of the READ or WRITE in progress, held by the statement itself.
  RecordState* record = nullptr;
};

}  // namespace temphist
