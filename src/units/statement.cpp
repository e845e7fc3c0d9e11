/*
 * Carries out a BACKSPACE as a single part inside run(), so a failure raised while finding or
 * backspacing the unit comes back as the returned status.
 */
#include "units/statement.h"

#include "records/record_io.h"
#include "units/unit_operations.h"

namespace temphist {

Statement::Statement(Runtime& rt, StatementKind kind, StatementChoices choices) : rt_(rt) {
  StatementContext& c = rt.context();
  c.kind = kind;
  c.status_wanted = choices.status_wanted;
  // Only a READ or WRITE keeps the end choice; a BACKSPACE given end_wanted = true still runs with
  // false.
  c.end_wanted = (kind == StatementKind::Read || kind == StatementKind::Write) && choices.end_wanted;
  c.result = STATUS_OK;
  c.unit = nullptr;
  c.opening = false;
  c.opening_name.clear();
  c.end_met = false;
  c.record = RecordState{};
}

namespace {

class BackspaceStatement : public Statement {
 public:
  BackspaceStatement(Runtime& rt, StatementChoices choices)
      : Statement(rt, StatementKind::Backspace, choices) {}

  IoStatus perform(std::int16_t number) {
    run([&] {
      IoUnit* unit = find_unit(rt_, number, StatementKind::Backspace);
      if (unit == nullptr) rt_.raise(6420);
      // backspace_unit receives only the runtime, so the unit has to be current in the context
      // before the call.
      rt_.context().unit = unit;
      backspace_unit(rt_);
    });
    return status();
  }
};

}  // namespace

IoStatus backspace_statement(Runtime& rt, std::int16_t number, StatementChoices choices) {
  return BackspaceStatement(rt, choices).perform(number);
}

}  // namespace temphist
