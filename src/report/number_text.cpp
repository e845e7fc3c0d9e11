#include "report/number_text.h"

#include <charconv>
#include <cmath>

namespace temphist::report {

namespace {

// Room for any double in fixed form without a fraction (309 digits and a sign) and more.
constexpr std::size_t TEXT_ROOM = 400;

std::string chars_of(double value, std::chars_format form, int precision) {
  char text[TEXT_ROOM];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, form, precision);
  if (error != std::errc{}) return "?";
  return {text, end};
}

}  // namespace

std::string number_text(double value) {
  char text[TEXT_ROOM];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc{}) return "?";
  return {text, end};
}

std::string count_text(double count) {
  return chars_of(count, std::chars_format::fixed, 0);
}

std::string fixed_text(double value, int decimals) {
  std::string text = chars_of(value, std::chars_format::fixed, decimals);
  // A value that rounds to zero shows no sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string edge_text(double edge) {
  std::string text = fixed_text(edge, 1);
  double back = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return back == edge ? text : number_text(edge);
}

}  // namespace temphist::report
