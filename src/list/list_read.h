// The list-directed READ statement.
#pragma once

#include <initializer_list>

#include "list/list_scan_state.h"
#include "list/list_unit.h"
#include "list/read_list_directed.h"
#include "records/item.h"
#include "records/record_io.h"
#include "units/statement.h"

namespace temphist {

class ListRead : public TransferStatement {
 public:
  // Inline, as is the rest of the usual READ, since the data pass makes one READ a line.
  ListRead(Runtime& rt, UnitRef unit, StatementChoices choices = {})
      : TransferStatement(rt, StatementKind::Read, choices, RecordState::OffsetsUnset{}) {
    // The usual unit is begun at once: list-directed input takes no blank mode from it.
    if (!unit.is_internal() && begin_usual_read(rt_, record_, unit.number, 0)) [[likely]]
      return;
    // Until its transfer begins, the READ has no start.
    record_.statement_start = -1;
    run([&] {
      select_list_unit(rt_, unit);
      begin_read(rt_, record_);
    });
  }
  // One continuation call: the elements of one item. Inline, as the data pass makes one call
  // for every value of a line.
  ListRead& item(const Item& item) {
    run([&] { return read_list_directed(rt_, state_, item); });
    return *this;
  }
  // The same item handed over `times` times in a row, as an implied DO over one variable hands
  // it over, in one continuation call.
  ListRead& item(const Item& item, std::int32_t times) {
    run([&] { return read_list_directed(rt_, state_, item, times); });
    return *this;
  }
  // True once no further item can change: a part failed, or a slash ended the READ and no copy
  // of a repeat is left to assign. A caller with many items stops handing them over then.
  bool ended() const {
    return failed() || (state_.last_separator == '/' && state_.repeat_left == 0);
  }
  ListRead& items(std::initializer_list<Item> items);
  IoStatus finish() {
    return end_parts(run([&] { end_list_read(rt_, state_); }));
  }
  // item(last) and then finish(), in one part.
  IoStatus finish_with(const Item& last) {
    return end_parts(run([&] {
      if (const ErrorNumber failure = read_list_directed(rt_, state_, last); failure != NO_FAILURE)
          [[unlikely]]
        return failure;
      end_list_read(rt_, state_);
      return NO_FAILURE;
    }));
  }

 private:
  ListScanState state_;
};

}  // namespace temphist
