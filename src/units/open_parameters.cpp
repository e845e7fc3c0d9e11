/*
 * Sets one OPEN specifier's field in an OpenParameters. Keyword specifiers go through value_of and
 * the word table of their kind; record length and block size are numbers with range rules of their
 * own. Specifiers may come in any order, and a repeated one replaces the earlier value. Defaults
 * that depend on other fields are left to the caller.
 */
#include "units/open_parameters.h"

#include <span>

#include "units/name_text.h"
#include "units/run_time_error.h"

namespace temphist {

namespace {

template <class Value>
struct Keyword {
  std::string_view word;
  Value value;
};

constexpr Keyword<OpenStatus> STATUS_WORDS[] = {{"OLD", OpenStatus::Old},
                                                {"NEW", OpenStatus::New},
                                                {"SCRATCH", OpenStatus::Scratch},
                                                {"UNKNOWN", OpenStatus::Unknown}};
constexpr Keyword<OpenMode> MODE_WORDS[] = {
    {"READ", OpenMode::Read}, {"WRITE", OpenMode::Write}, {"READWRITE", OpenMode::ReadWrite}};
constexpr Keyword<OpenAccess> ACCESS_WORDS[] = {{"SEQUENTIAL", OpenAccess::Sequential},
                                                {"DIRECT", OpenAccess::Direct},
                                                {"APPEND", OpenAccess::Append}};
constexpr Keyword<OpenBlank> BLANK_WORDS[] = {{"NULL", OpenBlank::Null}, {"ZERO", OpenBlank::Zero}};
constexpr Keyword<OpenForm> FORM_WORDS[] = {{"FORMATTED", OpenForm::Formatted},
                                            {"UNFORMATTED", OpenForm::Unformatted},
                                            {"BINARY", OpenForm::Binary}};
constexpr Keyword<OpenShare> SHARE_WORDS[] = {{"COMPAT", OpenShare::Compatible},
                                              {"DENYRW", OpenShare::DenyReadWrite},
                                              {"DENYWR", OpenShare::DenyWrite},
                                              {"DENYRD", OpenShare::DenyRead},
                                              {"DENYNONE", OpenShare::DenyNone}};

// The value a keyword selects, or a value given by its code; a text that matches none is the
// specifier's error.
template <class Value>
Value value_of(const OpenSpecifier& s, std::span<const Keyword<Value>> words, ErrorNumber error) {
  // The code is cast without a look at the words, so it has to be a number from the enum's
  // declaration: 2 for Mode gives ReadWrite.
  if (!s.is_text) return static_cast<Value>(s.value);
  const std::string_view text = trim_blanks(s.text);
  // Whole words are compared, so "READ" cannot match "READWRITE" and row order does not matter.
  // The text " old " gives OpenStatus::Old; an all-blank text matches nothing.
  for (const Keyword<Value>& k : words)
    if (equal_ignoring_case(k.word, text)) return k.value;
  raise_error(error);
}

// Deduces Value and N from a table, which the span parameter above could not do from an array.
template <class Value, std::size_t N>
Value value_of(const OpenSpecifier& s, const Keyword<Value> (&words)[N], ErrorNumber error) {
  return value_of(s, std::span<const Keyword<Value>>(words), error);
}

}  // namespace

void apply_specifier(OpenParameters& p, const OpenSpecifier& s) {
  switch (s.which) {
    case Specifier::Status:
      p.status = value_of(s, STATUS_WORDS, ErrorNumber::IllegalStatusValue);
      break;
    case Specifier::Mode:
      p.mode = value_of(s, MODE_WORDS, ErrorNumber::IllegalModeValue);
      // ReadWrite is also the default, so the mode alone would not show whether the specifier was
      // present.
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
      // Tested before the cast to 16 bits, which would turn 65537 into 1. The upper limit leaves
      // room for the 2 that OpenStatement::perform may add.
      if (s.value < 1 || s.value > 65530) raise_error(ErrorNumber::IllegalReclValue);
      p.record_length = static_cast<std::uint16_t>(s.value);
      break;
    case Specifier::BlockSize:
      // A block size of 0 or less is ignored; others round up to a multiple of 512, at most 32256.
      if (s.value > 0) {
        // 1000 gives 1511 / 512 = 2 blocks, so 1024. Limiting the value first keeps the addition
        // from overflowing.
        std::int32_t size = s.value > 32256 ? 32256 : (s.value + 511) / 512 * 512;
        p.block_size = size > 32256 ? 32256 : size;
      }
      break;
  }
}

}  // namespace temphist
