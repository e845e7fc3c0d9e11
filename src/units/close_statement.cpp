/*
 * Carries out CLOSE inside run, noting the unit in the statement's context before close_unit
 * disconnects it, and returns the resulting status.
 */
#include "units/close_statement.h"

namespace temphist {

namespace {

class CloseStatement : public Statement {
 public:
  CloseStatement(Runtime& rt, StatementChoices choices)
      : Statement(rt, StatementKind::Close, choices) {}

  IoStatus perform(std::int16_t number, Disposition disposition) {
    // For an unconnected number find_unit can give null, and close_unit then returns without doing
    // anything.
    run([&] {
      rt_.context().unit = find_unit(rt_, number, StatementKind::Close);
      close_unit(rt_, number, disposition);
    });
    return status();
  }
};

}  // namespace

IoStatus close_statement(Runtime& rt, std::int16_t number, StatementChoices choices,
                         Disposition disposition) {
  return CloseStatement(rt, choices).perform(number, disposition);
}

}  // namespace temphist
