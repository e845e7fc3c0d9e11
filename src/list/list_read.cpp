/*
 * Hands several items to the list-directed reader in one run, stopping at the first failure given
 * back.
 */
#include "list/list_read.h"

namespace temphist {

ListRead& ListRead::items(std::initializer_list<Item> items) {
  run([&] {
    for (const Item& item : items)
      if (const ErrorNumber failure = read_list_directed(rt_, state_, item); failure != NO_FAILURE)
        return failure;
    return NO_FAILURE;
  });
  return *this;
}

}  // namespace temphist
