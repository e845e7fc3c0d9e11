// The names of the result files, derived from the data file's name.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/fixed_text.h"

namespace temphist {

inline constexpr std::string_view TABLE_EXTENSION = ".BND";
inline constexpr std::string_view INFO_EXTENSION = ".INF";

// The position (1-based) of the first "." among the first nine characters of the name, or 10
// when none of them is a "."; the tenth and later characters are never examined.
std::int32_t dot_position(const FixedText<12>& data_file_name);

// The first dot_position - 1 characters of the name followed by the 4-character extension,
// cut to 12 characters or filled with blanks.
FixedText<12> derive_result_name(const FixedText<12>& data_file_name, std::int32_t dot_position,
                                 std::string_view extension);

}  // namespace temphist
