#include "list/list_read.h"

namespace temphist {

ListRead& ListRead::items(std::initializer_list<Item> items) {
  run([&] {
    for (const Item& item : items) read_list_directed(rt_, state_, item);
  });
  return *this;
}

}  // namespace temphist
