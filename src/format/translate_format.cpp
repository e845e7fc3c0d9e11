// Translation of a format specification text into a FormatProgram in one left-to-right pass
// over the characters: each character is classified by a table, numbers are accumulated as
// their digits are passed, and the bytes go straight into the program's storage (apostrophe
// strings are looked at twice: once to count, once to copy).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "format/format_program.h"
#include "units/run_time_error.h"

namespace temphist {
namespace {

// What a character stands for. The data descriptor letters come first, in the order of
// DATA_CODE.
enum class CharClass : std::uint8_t {
  A,
  L,
  I,
  D,
  E,
  F,
  G,
  Z,
  B,
  H,
  N,
  P,
  R,
  S,
  T,
  X,
  Digit,
  Left,
  Right,
  Apostrophe,
  Slash,
  Colon,
  Dollar,
  Plus,
  Minus,
  Comma,
  Point,
  Invalid,
  Blank,  // blanks and tabs are passed over everywhere outside strings
  End,    // no character: the end of the text
};

constexpr ElementCode DATA_CODE[] = {ElementCode::A, ElementCode::L, ElementCode::I,
                                     ElementCode::D, ElementCode::E, ElementCode::F,
                                     ElementCode::G, ElementCode::Z};

constexpr std::array<CharClass, 256> make_char_table() {
  std::array<CharClass, 256> table{};
  for (auto& t : table) t = CharClass::Invalid;
  table[' '] = table['\t'] = CharClass::Blank;
  for (int c = '0'; c <= '9'; ++c) table[c] = CharClass::Digit;
  constexpr std::pair<char, CharClass> letters[] = {
      {'A', CharClass::A}, {'B', CharClass::B}, {'D', CharClass::D}, {'E', CharClass::E},
      {'F', CharClass::F}, {'G', CharClass::G}, {'H', CharClass::H}, {'I', CharClass::I},
      {'L', CharClass::L}, {'N', CharClass::N}, {'P', CharClass::P}, {'R', CharClass::R},
      {'S', CharClass::S}, {'T', CharClass::T}, {'X', CharClass::X}, {'Z', CharClass::Z}};
  for (auto [c, t] : letters) {
    table[static_cast<unsigned char>(c)] = t;
    table[static_cast<unsigned char>(c - 'A' + 'a')] = t;
  }
  table['('] = CharClass::Left;
  table[')'] = CharClass::Right;
  table['\''] = CharClass::Apostrophe;
  table['/'] = CharClass::Slash;
  table[':'] = CharClass::Colon;
  table['$'] = table['\\'] = CharClass::Dollar;
  table['+'] = CharClass::Plus;
  table['-'] = CharClass::Minus;
  table[','] = CharClass::Comma;
  table['.'] = CharClass::Point;
  return table;
}
constexpr std::array<CharClass, 256> CHAR_CLASS = make_char_table();

// The error codes stored in an error element.
constexpr std::uint16_t INTEGER_EXPECTED = stored_error_code(ErrorNumber::IntegerExpectedInFormat);
constexpr std::uint16_t LEFT_PARENTHESIS_EXPECTED =
    stored_error_code(ErrorNumber::LeftParenthesisExpected);
constexpr std::uint16_t POSITIVE_INTEGER_EXPECTED =
    stored_error_code(ErrorNumber::PositiveIntegerExpectedInFormat);
constexpr std::uint16_t REPEAT_ON_NONREPEATABLE =
    stored_error_code(ErrorNumber::RepeatOnNonrepeatable);
constexpr std::uint16_t INTEGER_BEFORE_HXP =
    stored_error_code(ErrorNumber::IntegerExpectedBeforeHXOrP);
constexpr std::uint16_t N_OR_Z_AFTER_B = stored_error_code(ErrorNumber::NOrZExpectedAfterB);
constexpr std::uint16_t NESTING_LIMIT = stored_error_code(ErrorNumber::FormatNestingLimitExceeded);
constexpr std::uint16_t POINT_EXPECTED = stored_error_code(ErrorNumber::PointExpectedInFormat);
constexpr std::uint16_t UNEXPECTED_END = stored_error_code(ErrorNumber::UnexpectedEndOfFormat);
constexpr std::uint16_t UNEXPECTED_CHARACTER =
    stored_error_code(ErrorNumber::UnexpectedCharacterInFormat);
constexpr std::uint16_t M_EXCEEDS_W = stored_error_code(ErrorNumber::MExceedsW);
constexpr std::uint16_t INTEGER_OUT_OF_RANGE =
    stored_error_code(ErrorNumber::IntegerOutOfRangeInFormat);

// What an item leaves behind when it is not faulty: the next item may follow after a comma,
// only without one (right after a left parenthesis), or the program is complete. Every other
// outcome is the error code to store, and these three are below all of them.
constexpr std::uint16_t ITEM_DONE = 0;
constexpr std::uint16_t GROUP_OPENED = 1;
constexpr std::uint16_t PROGRAM_DONE = 2;
static_assert(INTEGER_EXPECTED > PROGRAM_DONE && LEFT_PARENTHESIS_EXPECTED > PROGRAM_DONE);

// Numbers of any length are taken; a value beyond this one stays at NUMBER_MAX + 1, which only
// tells that it is out of range.
constexpr std::uint64_t NUMBER_MAX = 2147483647;

// No translation is longer than two bytes for each character of its text plus an end or error
// element: a number takes five bytes only from three digits on, and every code byte stands for
// a character of its own. The storage is sized once for that, so writing never checks.
constexpr std::size_t capacity_for(std::size_t length) {
  return 2 * length + 8;
}

// One pass: `at_` is the character in hand (the first one not yet taken) and `cls_` its class.
// Blanks are passed over where the class is looked at: a test for the class that was expected
// passes over them only when it fails, so that the usual text pays nothing for the rule. Every
// member function is built into run(), so that the scan and write positions stay in registers
// for the whole translation.
class Translator {
 public:
  Translator(const char* text, std::size_t length, std::uint8_t* bytes)
      : at_(reinterpret_cast<const unsigned char*>(text)),
        end_(at_ + length),
        bytes_(bytes),
        out_(bytes),
        reversion_point_(bytes) {
    classify();
  }

  // Writes the program and returns its length in bytes.
  std::size_t run() {
    std::uint16_t outcome = LEFT_PARENTHESIS_EXPECTED;
    std::uint8_t* start = out_;
    if (is(CharClass::Left)) {
      take();
      // Commas between items are optional; one after a left parenthesis or after another
      // comma begins an item and is an unexpected character.
      for (;;) {
        start = out_;
        outcome = item();
        if (outcome == ITEM_DONE) {
          if (is(CharClass::Comma)) take();
        } else if (outcome != GROUP_OPENED) {
          break;
        }
      }
    }
    if (outcome != PROGRAM_DONE) {
      // The error element takes the place of the faulty item; everything before it stays.
      out_ = start;
      code(ElementCode::Error);
      word(outcome);
    }
    return static_cast<std::size_t>(out_ - bytes_);
  }

 private:
  [[gnu::always_inline]] void classify() { cls_ = at_ == end_ ? CharClass::End : CHAR_CLASS[*at_]; }
  // Takes the character in hand.
  [[gnu::always_inline]] void take() {
    ++at_;
    classify();
  }
  [[gnu::always_inline]] void pass_blanks() {
    while (cls_ == CharClass::Blank) take();
  }
  // Whether the character in hand, blanks passed over, is of class `cls`.
  [[gnu::always_inline]] bool is(CharClass cls) {
    if (cls_ == cls) return true;
    if (cls_ != CharClass::Blank) return false;
    pass_blanks();
    return cls_ == cls;
  }

  // The number whose first digit is in hand: a run of digits, blanks between them passed over.
  // Any count of digits is taken; only the value decides whether it is in range. What follows
  // it is in hand, never a blank.
  [[gnu::always_inline]] std::uint64_t number() {
    std::uint64_t value = *at_ - unsigned{'0'};
    for (;;) {
      if (++at_ == end_) {
        cls_ = CharClass::End;
        return value;
      }
      unsigned digit = *at_ - unsigned{'0'};
      if (digit > 9) {
        cls_ = CHAR_CLASS[*at_];
        if (cls_ != CharClass::Blank) return value;
        pass_blanks();
        if (cls_ != CharClass::Digit) return value;
        digit = *at_ - unsigned{'0'};
      }
      value = value * 10 + digit;
      if (value > NUMBER_MAX) value = NUMBER_MAX + 1;
    }
  }

  void byte(std::uint8_t b) { *out_++ = b; }
  void code(ElementCode c, std::uint8_t flags = 0) { byte(static_cast<std::uint8_t>(c) | flags); }
  // -120 to 120 take one signed byte; any other number is 0x7F and four bytes, low first.
  [[gnu::always_inline]] void put(std::int32_t n) {
    if (n <= 120 && n >= -120) {
      byte(static_cast<std::uint8_t>(static_cast<std::int8_t>(n)));
      return;
    }
    auto u = static_cast<std::uint32_t>(n);
    byte(LONG_NUMBER);
    byte(static_cast<std::uint8_t>(u));
    byte(static_cast<std::uint8_t>(u >> 8));
    byte(static_cast<std::uint8_t>(u >> 16));
    byte(static_cast<std::uint8_t>(u >> 24));
  }
  void word(std::uint16_t w) {
    byte(static_cast<std::uint8_t>(w));
    byte(static_cast<std::uint8_t>(w >> 8));
  }
  static constexpr std::uint8_t operands(unsigned count) {
    return static_cast<std::uint8_t>(count << OPERAND_SHIFT);
  }

  // A number that must stand here, written as an operand; its value goes to `value`. The code
  // byte of an element is written with the count of operands the complete item has (a fault
  // replaces the whole item, so the count is never wrong in a stored program).
  [[gnu::always_inline]] std::uint16_t operand(std::uint64_t& value) {
    if (!is(CharClass::Digit)) return INTEGER_EXPECTED;
    value = number();
    if (value > NUMBER_MAX) return INTEGER_OUT_OF_RANGE;
    put(static_cast<std::int32_t>(value));
    return 0;
  }
  [[gnu::always_inline]] std::uint16_t operand() {
    std::uint64_t value;
    return operand(value);
  }

  // Translates the item that begins with the character in hand and takes its characters.
  [[gnu::always_inline]] std::uint16_t item() {
    // REPEAT_BIT once a repeat count has been read for a data descriptor or a group.
    std::uint8_t flags = 0;
    std::int32_t repeat = 0;
    for (;;) {
      const CharClass cls = cls_;
      switch (cls) {
        case CharClass::Blank:
          pass_blanks();
          continue;
        case CharClass::Digit: {
          const std::uint64_t n = number();
          if (n > NUMBER_MAX) return INTEGER_OUT_OF_RANGE;
          if (n == 0 && cls_ != CharClass::P) return POSITIVE_INTEGER_EXPECTED;
          const auto count = static_cast<std::int32_t>(n);
          switch (cls_) {
            case CharClass::X:
              // nX is stored exactly as TRn: the count is the operand, not a repeat count.
              take();
              code(ElementCode::TR, operands(1));
              put(count);
              return ITEM_DONE;
            case CharClass::H:
              return hollerith_string(count);
            case CharClass::P:
              take();
              code(ElementCode::Scale, REPEAT_BIT);
              put(count);
              return ITEM_DONE;
            case CharClass::A:
            case CharClass::L:
            case CharClass::I:
            case CharClass::D:
            case CharClass::E:
            case CharClass::F:
            case CharClass::G:
            case CharClass::Z:
            case CharClass::Left:
              flags = REPEAT_BIT;
              repeat = count;
              continue;
            default:
              return REPEAT_ON_NONREPEATABLE;
          }
        }
        case CharClass::Plus:
        case CharClass::Minus: {
          take();
          if (!is(CharClass::Digit)) return INTEGER_EXPECTED;
          const std::uint64_t k = number();
          if (k > NUMBER_MAX) return INTEGER_OUT_OF_RANGE;
          if (cls_ != CharClass::P) return POSITIVE_INTEGER_EXPECTED;
          take();
          code(ElementCode::Scale, REPEAT_BIT);
          const auto scale = static_cast<std::int32_t>(k);
          put(cls == CharClass::Minus ? -scale : scale);
          return ITEM_DONE;
        }
        case CharClass::X:
        case CharClass::H:
        case CharClass::P:
          return INTEGER_BEFORE_HXP;
        case CharClass::A:
          return data_item<CharClass::A>(flags, repeat);
        case CharClass::L:
          return data_item<CharClass::L>(flags, repeat);
        case CharClass::I:
          return data_item<CharClass::I>(flags, repeat);
        case CharClass::D:
          return data_item<CharClass::D>(flags, repeat);
        case CharClass::E:
          return data_item<CharClass::E>(flags, repeat);
        case CharClass::F:
          return data_item<CharClass::F>(flags, repeat);
        case CharClass::G:
          return data_item<CharClass::G>(flags, repeat);
        case CharClass::Z:
          return data_item<CharClass::Z>(flags, repeat);
        case CharClass::Left:
          return group(flags, repeat);
        case CharClass::Right:
          if (depth_ == 0) return end_element();
          --depth_;
          take();
          code(ElementCode::GroupEnd);
          return ITEM_DONE;
        case CharClass::Apostrophe:
          return apostrophe_string();
        case CharClass::Slash:
          return simple(ElementCode::Slash);
        case CharClass::Colon:
          return simple(ElementCode::Colon);
        case CharClass::Dollar:
          return simple(ElementCode::Dollar);
        case CharClass::S:
          // SP, SS, or S alone. Subtle: after a lone S the character in hand is what follows
          // the item, so in (S,F5.1) the comma is the ordinary separator.
          take();
          if (is(CharClass::P)) return simple(ElementCode::PlusOn);
          if (is(CharClass::S)) return simple(ElementCode::PlusOff);
          code(ElementCode::PlusOff);
          return ITEM_DONE;
        case CharClass::B:
          take();
          if (is(CharClass::N)) return simple(ElementCode::BlankNull);
          if (is(CharClass::Z)) return simple(ElementCode::BlankZero);
          return N_OR_Z_AFTER_B;
        case CharClass::T: {
          ElementCode c = ElementCode::T;
          take();
          if (is(CharClass::R) || is(CharClass::L)) {
            c = cls_ == CharClass::R ? ElementCode::TR : ElementCode::TL;
            take();
          }
          code(c, operands(1));
          return operand();
        }
        case CharClass::End:
          return UNEXPECTED_END;
        case CharClass::Comma:
        case CharClass::Point:
        case CharClass::N:
        case CharClass::R:
        case CharClass::Invalid:
          return UNEXPECTED_CHARACTER;
      }
      __builtin_unreachable();
    }
  }

  // An element of one code byte and nothing else.
  [[gnu::always_inline]] std::uint16_t simple(ElementCode c) {
    take();
    code(c);
    return ITEM_DONE;
  }

  // A data descriptor (its letter in hand), with the repeat count `repeat` when `flags` holds
  // REPEAT_BIT.
  template <CharClass LETTER>
  [[gnu::always_inline]] std::uint16_t data_item(std::uint8_t flags, std::int32_t repeat) {
    constexpr ElementCode CODE = DATA_CODE[static_cast<std::size_t>(LETTER)];
    data_seen_ = true;
    take();
    std::uint8_t* const element = out_;
    if constexpr (LETTER == CharClass::A || LETTER == CharClass::Z) {
      // An optional width.
      code(CODE, flags);
      if (flags != 0) put(repeat);
      if (!is(CharClass::Digit)) return ITEM_DONE;
      *element = static_cast<std::uint8_t>(*element | operands(1));
      return operand();
    } else if constexpr (LETTER == CharClass::L) {
      code(CODE, flags | operands(1));
      if (flags != 0) put(repeat);
      return operand();
    } else if constexpr (LETTER == CharClass::I) {
      // w, and an optional .m no greater than w.
      code(CODE, flags | operands(1));
      if (flags != 0) put(repeat);
      std::uint64_t w;
      std::uint64_t m;
      if (std::uint16_t error = operand(w)) return error;
      if (cls_ != CharClass::Point) return ITEM_DONE;
      take();
      *element = static_cast<std::uint8_t>(*element + operands(1));
      if (std::uint16_t error = operand(m)) return error;
      return m > w ? M_EXCEEDS_W : ITEM_DONE;
    } else {
      // D, E, F, G: w.d, and for E and G an optional Ee.
      code(CODE, flags | operands(2));
      if (flags != 0) put(repeat);
      if (std::uint16_t error = operand()) return error;
      if (cls_ != CharClass::Point) return POINT_EXPECTED;
      take();
      if (std::uint16_t error = operand()) return error;
      if constexpr (LETTER == CharClass::E || LETTER == CharClass::G) {
        if (cls_ == CharClass::E) {
          take();
          *element = static_cast<std::uint8_t>(*element + operands(1));
          return operand();
        }
      }
      return ITEM_DONE;
    }
  }

  // A group (its left parenthesis in hand), with the repeat count `repeat` when `flags` holds
  // REPEAT_BIT.
  [[gnu::always_inline]] std::uint16_t group(std::uint8_t flags, std::int32_t repeat) {
    if (++depth_ > FORMAT_GROUP_LIMIT) return NESTING_LIMIT;
    if (depth_ == 1) {
      // Reversion goes back to the last group opened directly inside the outer parentheses.
      reversion_point_ = out_;
      data_seen_ = false;
    }
    take();
    code(ElementCode::GroupStart, flags);
    if (flags != 0) put(repeat);
    return GROUP_OPENED;
  }

  // The final parenthesis; nothing after it is looked at.
  [[gnu::always_inline]] std::uint16_t end_element() {
    code(ElementCode::End);
    // The word counts the bytes from its own position back to the reversion point; 0 when
    // no data descriptor lies between, so that reversion is not possible.
    word(static_cast<std::uint16_t>(data_seen_ ? out_ - reversion_point_ : 0));
    return PROGRAM_DONE;
  }

  // The raw characters after the one in hand, for strings.
  const unsigned char* rest() const { return at_ + 1; }
  std::size_t rest_length() const { return static_cast<std::size_t>(end_ - at_ - 1); }
  // Passes over the character in hand and `count` raw characters after it.
  [[gnu::always_inline]] void skip(std::size_t count) {
    at_ += count + 1;
    classify();
  }

  // nH (the H in hand): the next n characters verbatim, blanks included.
  [[gnu::always_inline]] std::uint16_t hollerith_string(std::int32_t n) {
    auto count = static_cast<std::size_t>(n);
    // Subtle: the last character of the text is never taken into a string, so a string that
    // reaches it is an unexpected end.
    if (count >= rest_length()) return UNEXPECTED_END;
    code(ElementCode::Literal, REPEAT_BIT);
    put(n);
    std::memcpy(out_, rest(), count);
    out_ += count;
    skip(count);
    return ITEM_DONE;
  }

  // 'c...c' (the opening apostrophe in hand): a doubled apostrophe stands for one apostrophe.
  [[gnu::always_inline]] std::uint16_t apostrophe_string() {
    const unsigned char* text = rest();
    const std::size_t length = rest_length();
    std::size_t count = 0;
    std::size_t j = 0;
    for (;;) {
      if (j >= length) return UNEXPECTED_END;
      if (text[j] == '\'') {
        if (j + 1 < length && text[j + 1] == '\'') {
          j += 2;
          ++count;
          continue;
        }
        // Subtle: a closing apostrophe as the last character of the text is an unexpected
        // end as well.
        if (j + 1 >= length) return UNEXPECTED_END;
        break;
      }
      ++j;
      ++count;
    }
    code(ElementCode::Literal, REPEAT_BIT);
    put(static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < j; ++i) {
      byte(text[i]);
      if (text[i] == '\'') ++i;
    }
    skip(j + 1);
    return ITEM_DONE;
  }

  const unsigned char* at_;
  const unsigned char* const end_;
  CharClass cls_ = CharClass::End;
  std::uint8_t* const bytes_;
  std::uint8_t* out_;
  std::uint8_t* reversion_point_;  // the first element until a level-1 group opens
  int depth_ = 0;
  bool data_seen_ = false;
};

}  // namespace

void translate_format(FormatProgram& program, const char* text, std::uint16_t length) {
  std::uint8_t* bytes = nullptr;
  try {
    bytes = program.prepare(capacity_for(length));
  } catch (const std::bad_alloc&) {
    raise_error(ErrorNumber::HeapLimit);
  }
  program.finish(Translator(text, length, bytes).run());
}

}  // namespace temphist
