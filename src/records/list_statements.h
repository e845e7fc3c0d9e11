// List-directed READ and WRITE statements.
#pragma once

#include <initializer_list>

#include "records/item.h"
#include "records/list_scan_state.h"
#include "records/read_list_directed.h"
#include "units/statement.h"

namespace temphist {

class ListRead : public Statement {
 public:
  ListRead(Runtime& rt, UnitRef unit, StatementChoices choices = {});
  // One continuation call: the elements of one item. Inline, as the data pass makes one call
  // for every value of a line.
  ListRead& item(const Item& item) {
    run([&] { read_list_directed(rt_, state_, item); });
    return *this;
  }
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
