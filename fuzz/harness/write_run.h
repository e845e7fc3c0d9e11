// A run of WRITE statements of arbitrary values: to a file and to the console, two statements
// each, then every unit closed.
#pragma once

#include <string_view>

#include "harness/harness.h"

namespace temphist::fuzz {

// `format` "*" writes list-directed. The values' bytes fill the items in turn.
void run_writes(std::string_view format, std::string_view item_types, std::string_view values);

}  // namespace temphist::fuzz
