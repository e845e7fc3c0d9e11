// A fixed-length character field, filled with blanks on the right.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/item.h"

namespace temphist {

// Compares two texts as fixed-length fields: the shorter is extended with blanks.
inline bool text_equal(std::string_view a, std::string_view b) {
  std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char ca = i < a.size() ? a[i] : ' ';
    char cb = i < b.size() ? b[i] : ' ';
    if (ca != cb) return false;
  }
  return true;
}

template <std::size_t N>
class FixedText {
 public:
  FixedText() { chars_.fill(' '); }
  FixedText(std::string_view text) { assign(text); }  // NOLINT: assignment semantics

  // Assignment cuts a longer text and fills a shorter one with blanks.
  void assign(std::string_view text) {
    std::size_t n = std::min(text.size(), N);
    std::copy_n(text.data(), n, chars_.begin());
    std::fill(chars_.begin() + n, chars_.end(), ' ');
  }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  static constexpr std::size_t size() { return N; }
  char* data() { return chars_.data(); }
  const char* data() const { return chars_.data(); }
  char& operator[](std::size_t i) { return chars_[i]; }
  char operator[](std::size_t i) const { return chars_[i]; }
  std::string_view view() const { return {chars_.data(), N}; }
  // The text without its trailing blanks.
  std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && chars_[n - 1] == ' ') --n;
    return {chars_.data(), n};
  }
  Item item() { return Item::text(chars_.data(), N); }

  // Comparison extends the shorter text with blanks.
  friend bool operator==(const FixedText& a, std::string_view b) { return text_equal(a.view(), b); }

 private:
  std::array<char, N> chars_;
};

}  // namespace temphist
