// Comparing and trimming the texts of names and keywords.
#pragma once

#include <string_view>

namespace temphist {

// The letter in upper case; every other byte as it is, whatever the locale.
constexpr char upper_case(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Names and keywords compare without regard to the case of letters.
inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_case(a[i]) != upper_case(b[i])) return false;
  return true;
}

// Drops leading and trailing blanks.
inline std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace temphist
