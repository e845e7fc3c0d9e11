#include "units/open_parameters.h"

#include <span>

#include "units/name_text.h"
#include "units/run_time_error.h"

namespace temphist {

namespace {

struct Keyword {
  std::string_view word;
  std::uint8_t value;
};

constexpr Keyword STATUS_WORDS[] = {{"OLD", 2}, {"NEW", 1}, {"SCRATCH", 3}, {"UNKNOWN", 4}};
constexpr Keyword MODE_WORDS[] = {{"READ", 1}, {"WRITE", 3}, {"READWRITE", 2}};
constexpr Keyword ACCESS_WORDS[] = {{"SEQUENTIAL", 2}, {"DIRECT", 1}, {"APPEND", 3}};
constexpr Keyword BLANK_WORDS[] = {{"NULL", 1}, {"ZERO", 2}};
constexpr Keyword FORM_WORDS[] = {{"FORMATTED", 2}, {"UNFORMATTED", 3}, {"BINARY", 1}};
constexpr Keyword SHARE_WORDS[] = {
    {"COMPAT", 1}, {"DENYRW", 4}, {"DENYWR", 5}, {"DENYRD", 3}, {"DENYNONE", 2}};

// The value a keyword selects; a text that matches none is the specifier's error.
std::uint8_t match(std::span<const Keyword> words, std::string_view text, ErrorNumber error) {
  text = trim_blanks(text);
  for (const Keyword& k : words)
    if (equal_ignoring_case(k.word, text)) return k.value;
  raise_error(error);
}

std::uint8_t value_of(const OpenSpecifier& s, std::span<const Keyword> words, ErrorNumber error) {
  return s.is_text ? match(words, s.text, error) : static_cast<std::uint8_t>(s.value);
}

}  // namespace

void apply_specifier(OpenParameters& p, const OpenSpecifier& s) {
  switch (s.which) {
    case Specifier::Status:
      p.status = value_of(s, STATUS_WORDS, ErrorNumber::IllegalStatusValue);
      break;
    case Specifier::Mode:
      p.mode = value_of(s, MODE_WORDS, ErrorNumber::IllegalModeValue);
      p.mode_given = true;
      break;
    case Specifier::Access:
      p.access = value_of(s, ACCESS_WORDS, ErrorNumber::IllegalAccessValue);
      break;
    case Specifier::Blank:
      p.blank = value_of(s, BLANK_WORDS, ErrorNumber::IllegalBlankValue);
      break;
    case Specifier::Form:
      p.form = value_of(s, FORM_WORDS, ErrorNumber::IllegalFormValue);
      break;
    case Specifier::Share:
      p.share = value_of(s, SHARE_WORDS, ErrorNumber::IllegalShareValue);
      break;
    case Specifier::RecordLength:
      if (s.value < 1 || s.value > 65530) raise_error(ErrorNumber::IllegalReclValue);
      p.record_length = static_cast<std::uint16_t>(s.value);
      break;
    case Specifier::BlockSize:
      // A block size of 0 or less is ignored; others round up to a multiple of 512, at most 32256.
      if (s.value > 0) {
        std::int32_t size = s.value > 32256 ? 32256 : (s.value + 511) / 512 * 512;
        p.block_size = size > 32256 ? 32256 : size;
      }
      break;
  }
}

}  // namespace temphist
