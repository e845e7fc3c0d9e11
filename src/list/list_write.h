// The list-directed WRITE statement.
#pragma once

#include <initializer_list>
#include <string_view>

#include "list/list_scan_state.h"
#include "records/item.h"
#include "records/record_state.h"
#include "units/statement.h"

namespace temphist {

// One object stands for one WRITE: construct it, chain the item calls, then call finish, since no
// destructor declared here does it.
class ListWrite : public TransferStatement {
 public:
  ListWrite(Runtime& rt, UnitRef unit, StatementChoices choices = {});
  ListWrite& item(const Item& item);
  ListWrite& items(std::initializer_list<Item> items);
  // Convenience for texts.
  ListWrite& text(std::string_view text);
  IoStatus finish();

 private:
  // Carries the room left in the record from one item call to the next.
  ListWriteState state_;
  bool finished_ = false;
};

}  // namespace temphist
