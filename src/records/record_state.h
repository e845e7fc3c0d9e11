// The record state of a READ or WRITE, held by the statement for as long as it runs.
#pragma once

#include <cstdint>

#include "units/runtime.h"
#include "units/statement.h"

namespace temphist {

// Per-statement record state shared by the editors, format control and list-directed I/O.
struct RecordState {
  RecordState() : statement_start(-1) {}
  // The same but for the statement's start, which the statement sets itself as it begins.
  struct OffsetsUnset {};
  explicit RecordState(OffsetsUnset) {}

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
  // Input: a record of the statement has ended, so the current one began at later_record_start.
  bool record_ended = false;
  // Input from a file: the offset at which the statement's first record began; -1 when the
  // statement did not get as far as its transfer.
  std::int64_t statement_start;
  // Input, once a record has ended: the file offset at which the current record began.
  std::int64_t later_record_start;

  // Input: the file offset at which the current record (as this statement sees it) began.
  std::int64_t current_record_start() const {
    return record_ended ? later_record_start : statement_start;
  }
};

// The record state of the READ or WRITE in progress.
inline RecordState& record_of(Runtime& rt) {
  return *rt.context().record;
}

// The frame of a statement that transfers records: it makes its record state the one the
// record layer, format control and the editors work on while it runs. One statement runs at a
// time, so the state goes with the statement when it ends.
class TransferStatement : public Statement {
 protected:
  TransferStatement(Runtime& rt, StatementKind kind, StatementChoices choices)
      : Statement(rt, kind, choices) {
    make_current();
  }
  // A statement that sets the record state's offsets itself as it begins.
  TransferStatement(Runtime& rt, StatementKind kind, StatementChoices choices,
                    RecordState::OffsetsUnset unset)
      : Statement(rt, kind, choices), record_(unset) {
    make_current();
  }

 private:
  void make_current() {
// Subtle: GCC takes the statement for a local whose address outlives it; the destructor takes
// the address back before the statement goes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    rt_.context().record = &record_;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }

 protected:
  ~TransferStatement() {
    rt_.context().record = nullptr;
  }

 public:
  // A READ from a file: the file offset at which it began, or -1 when it failed before that.
  std::int64_t started_at() const {
    return record_.statement_start;
  }

 protected:
  RecordState record_;
};

}  // namespace temphist
