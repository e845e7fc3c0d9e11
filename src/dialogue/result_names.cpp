/*
 * Builds a result file's name by replacing everything from the data file name's dot with a new
 * extension.
 */
#include "dialogue/result_names.h"

#include <string>

namespace temphist {

std::int32_t dot_position(const FixedText<12>& data_file_name) {
  for (std::int32_t p = 1; p <= 9; ++p)
    if (data_file_name[static_cast<std::size_t>(p - 1)] == '.') return p;
  return 10;
}

FixedText<12> derive_result_name(const FixedText<12>& data_file_name, std::int32_t dot_position,
                                 std::string_view extension) {
  // For "RUN1.DAT" the position is 5, so "RUN1" is kept and ".BND" gives "RUN1.BND".
  std::string name(data_file_name.view().substr(0, static_cast<std::size_t>(dot_position - 1)));
  name.append(extension);
  return FixedText<12>(name);
}

}  // namespace temphist
