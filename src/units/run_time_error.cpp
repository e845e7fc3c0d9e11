/*
 * Throws a RunTimeError by value, built from number and text choice.
 */
#include "units/run_time_error.h"

namespace temphist {

void raise_error(ErrorNumber error, bool output_text) {
  throw RunTimeError{error, output_text};
}

}  // namespace temphist
