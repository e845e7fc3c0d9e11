// The whole program as the user meets it: the dialogue, the data pass and the reports.
#pragma once

#include "units/runtime.h"

namespace temphist {

// Runs the program over the runtime; never returns (it ends through STOP or a report).
[[noreturn]] void main_program(Runtime& rt);

}  // namespace temphist
