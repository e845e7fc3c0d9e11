// List-directed READ and WRITE statements.
#pragma once

#include <initializer_list>

#include "records/item.h"
#include "records/list_scan_state.h"
#include "units/statement.h"

namespace temphist {

class ListRead : public Statement {
 public:
  ListRead(Runtime& rt, UnitRef unit, StatementChoices choices = {});
  ListRead& item(const Item& item);
  ListRead& items(std::initializer_list<Item> items);
  IoStatus finish();

 private:
  ListScanState state_;
  bool finished_ = false;
};

class ListWrite : public Statement {
 public:
  ListWrite(Runtime& rt, UnitRef unit, StatementChoices choices = {});
  ListWrite& item(const Item& item);
  ListWrite& items(std::initializer_list<Item> items);
  // Convenience for texts.
  ListWrite& text(std::string_view text);
  IoStatus finish();

 private:
  ListWriteState state_;
  bool finished_ = false;
};

}  // namespace temphist
