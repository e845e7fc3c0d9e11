/*
 * Carries out BACKSPACE as a short-lived statement object: the unit lookup and the step back run
 * inside the statement's run, and the caller gets the status it leaves.
 */
#include "records/backspace_statement.h"

#include "records/record_io.h"
#include "units/unit_operations.h"

namespace temphist {

namespace {

class BackspaceStatement : public Statement {
 public:
  BackspaceStatement(Runtime& rt, StatementChoices choices)
      : Statement(rt, StatementKind::Backspace, choices) {}

  IoStatus perform(std::int16_t number) {
    run([&] {
      IoUnit* unit = find_unit(rt_, number, StatementKind::Backspace);
      if (unit == nullptr) raise_error(ErrorNumber::UnknownUnitNumber);
      // backspace_unit takes no unit and works on rt.unit(), so the context is set first.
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
