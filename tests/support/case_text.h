// Short, stable texts of table rows for the parameterised suites (their PrintTo), so that a
// case is named by what it reads or writes and not by the bytes of the row.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace temphist::case_text {

// The text in double quotes with tabs, line ends and other control or high characters
// escaped; a run of more than eight of one character is shown as 'c'xN between the quoted
// pieces: '.'x27 " 12.5" stands for 27 points followed by a blank and 12.5.
inline std::string quoted(std::string_view text) {
  std::string out;
  bool open = false;
  auto close = [&] {
    if (open) out += '"';
    open = false;
  };
  auto escaped = [](char c) -> std::string {
    switch (c) {
      case '\t':
        return "\\t";
      case '\r':
        return "\\r";
      case '\n':
        return "\\n";
      case '"':
        return "\\\"";
      case '\\':
        return "\\\\";
      default:
        break;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      return hex;
    }
    return std::string(1, c);
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == text[i]) ++run;
    if (run > 8) {
      close();
      if (!out.empty()) out += ' ';
      out += "'" + escaped(text[i]) + "'x" + std::to_string(run);
      i += run;
      continue;
    }
    if (!open) {
      if (!out.empty()) out += ' ';
      out += '"';
      open = true;
    }
    out += escaped(text[i]);
    ++i;
  }
  close();
  return out.empty() ? "\"\"" : out;
}

}  // namespace temphist::case_text
