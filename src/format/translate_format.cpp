// Translation of a format specification text into a FormatProgram: one left-to-right pass
// (apostrophe strings are scanned twice: once to count, once to copy).
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "format/format_program.h"
#include "units/run_time_error.h"

namespace temphist {
namespace {

enum class Tok : std::uint8_t {
  A,
  B,
  D,
  E,
  F,
  G,
  H,
  I,
  L,
  N,
  P,
  R,
  S,
  T,
  X,
  Z,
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
  Number,
  End,
  Invalid,
  Blank,  // only in the character table: blanks and tabs are passed over
};

// The token each character forms; digits begin a number.
constexpr std::array<Tok, 256> make_char_table() {
  std::array<Tok, 256> table{};
  for (auto& t : table) t = Tok::Invalid;
  table[' '] = table['\t'] = Tok::Blank;
  for (int c = '0'; c <= '9'; ++c) table[c] = Tok::Number;
  constexpr std::pair<char, Tok> letters[] = {
      {'A', Tok::A}, {'B', Tok::B}, {'D', Tok::D}, {'E', Tok::E}, {'F', Tok::F}, {'G', Tok::G},
      {'H', Tok::H}, {'I', Tok::I}, {'L', Tok::L}, {'N', Tok::N}, {'P', Tok::P}, {'R', Tok::R},
      {'S', Tok::S}, {'T', Tok::T}, {'X', Tok::X}, {'Z', Tok::Z}};
  for (auto [c, t] : letters) {
    table[static_cast<unsigned char>(c)] = t;
    table[static_cast<unsigned char>(c - 'A' + 'a')] = t;
  }
  table['('] = Tok::Left;
  table[')'] = Tok::Right;
  table['\''] = Tok::Apostrophe;
  table['/'] = Tok::Slash;
  table[':'] = Tok::Colon;
  table['$'] = table['\\'] = Tok::Dollar;
  table['+'] = Tok::Plus;
  table['-'] = Tok::Minus;
  table[','] = Tok::Comma;
  table['.'] = Tok::Point;
  return table;
}
constexpr std::array<Tok, 256> CHAR_TOKEN = make_char_table();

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

constexpr std::uint64_t NUMBER_MAX = 2147483647;

// Splits the text into tokens. The current token is the one not yet taken; the scan position
// stands right after it, so a string's characters are read from the raw text from there.
class Scanner {
 public:
  Scanner(const char* text, std::size_t length)
      : next_(reinterpret_cast<const unsigned char*>(text)), end_(next_ + length) {
    advance();
  }

  Tok kind() const { return kind_; }
  bool out_of_range() const { return value_ > NUMBER_MAX; }
  std::int32_t value() const { return static_cast<std::int32_t>(value_); }

  // Takes the current token and scans the next one. Built into every caller, as are the
  // encoder's numbers and the operands, so that the scan and write positions stay in registers
  // for the whole translation.
  [[gnu::always_inline]] void advance() {
    const unsigned char* p = next_;
    Tok kind;
    do {
      if (p == end_) {
        kind_ = Tok::End;
        next_ = p;
        return;
      }
      kind = CHAR_TOKEN[*p++];
    } while (kind == Tok::Blank);
    kind_ = kind;
    if (kind == Tok::Number) {
      // A number is a maximal run of digits; blanks and tabs between its digits are passed
      // over. Any count of digits is taken; only the value decides whether it is in range.
      std::uint64_t value = p[-1] - '0';
      while (p != end_) {
        unsigned digit = *p - unsigned{'0'};
        if (digit <= 9) {
          value = value * 10 + digit;
          if (value > NUMBER_MAX) value = NUMBER_MAX + 1;
          ++p;
          continue;
        }
        if (CHAR_TOKEN[*p] != Tok::Blank) break;
        // The number goes on only if a digit follows the blanks; else it ended before them.
        const unsigned char* q = p + 1;
        while (q != end_ && CHAR_TOKEN[*q] == Tok::Blank) ++q;
        if (q == end_ || *q - unsigned{'0'} > 9) break;
        p = q;
      }
      value_ = value;
    }
    next_ = p;
  }

  // The raw characters after the current token, for strings.
  const unsigned char* rest() const { return next_; }
  std::size_t rest_length() const { return static_cast<std::size_t>(end_ - next_); }
  // Passes over `count` raw characters and scans the token after them.
  void skip_and_advance(std::size_t count) {
    next_ += count;
    advance();
  }

 private:
  const unsigned char* next_;
  const unsigned char* end_;
  std::uint64_t value_ = 0;
  Tok kind_ = Tok::End;
};

// Writes the bytes of a program: code bytes, one-or-five-byte numbers, 16-bit words. The
// storage is sized once for the longest translation of the text, so writing never checks.
class Encoder {
 public:
  // No translation is longer than two bytes for each character of its text plus an end or
  // error element: a number takes five bytes only from three digits on, and every code byte
  // stands for a character of its own.
  static constexpr std::size_t capacity_for(std::size_t length) { return 2 * length + 8; }

  explicit Encoder(std::uint8_t* bytes) : bytes_(bytes), out_(bytes) {}

  std::size_t position() const { return static_cast<std::size_t>(out_ - bytes_); }
  void byte(std::uint8_t b) { *out_++ = b; }
  void code(ElementCode c, std::uint8_t flags = 0) { byte(static_cast<std::uint8_t>(c) | flags); }
  // -120 to 120 take one signed byte; any other number is 0x7F and four bytes, low first.
  [[gnu::always_inline]] void number(std::int32_t n) {
    if (n >= -120 && n <= 120) {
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
  // Counts one more operand in the code byte at `at`.
  void add_operand(std::size_t at) {
    bytes_[at] = static_cast<std::uint8_t>(bytes_[at] + (1u << OPERAND_SHIFT));
  }
  void cut(std::size_t at) { out_ = bytes_ + at; }

 private:
  std::uint8_t* bytes_;
  std::uint8_t* out_;
};

class Translator {
 public:
  Translator(const char* text, std::size_t length, std::uint8_t* bytes)
      : in_(text, length), out_(bytes) {}

  // Writes the program and returns its length in bytes.
  std::size_t run() {
    if (in_.kind() != Tok::Left) {
      out_.code(ElementCode::Error);
      out_.word(LEFT_PARENTHESIS_EXPECTED);
      return out_.position();
    }
    in_.advance();
    bool after_item = false;  // false right after a left parenthesis
    for (;;) {
      // Commas between items are optional; one after a left parenthesis or after another
      // comma begins an item and is an unexpected character.
      if (after_item && in_.kind() == Tok::Comma) in_.advance();
      std::size_t start = out_.position();
      group_opened_ = false;
      std::uint16_t error = item();
      if (error != 0) {
        // The error element takes the place of the faulty item; everything before it stays.
        out_.cut(start);
        out_.code(ElementCode::Error);
        out_.word(error);
        break;
      }
      if (finished_) break;
      after_item = !group_opened_;
    }
    return out_.position();
  }

 private:
  // Translates the item that begins with the current token and takes its tokens; returns the
  // error code to store, or 0.
  std::uint16_t item() {
    Tok kind = in_.kind();
    switch (kind) {
      case Tok::Number: {
        if (in_.out_of_range()) return INTEGER_OUT_OF_RANGE;
        std::int32_t n = in_.value();
        in_.advance();
        if (n == 0 && in_.kind() != Tok::P) return POSITIVE_INTEGER_EXPECTED;
        return repeated_item(n);
      }
      case Tok::Plus:
      case Tok::Minus: {
        in_.advance();
        if (in_.kind() != Tok::Number) return INTEGER_EXPECTED;
        if (in_.out_of_range()) return INTEGER_OUT_OF_RANGE;
        std::int32_t k = in_.value();
        in_.advance();
        if (in_.kind() != Tok::P) return POSITIVE_INTEGER_EXPECTED;
        in_.advance();
        out_.code(ElementCode::Scale, REPEAT_BIT);
        out_.number(kind == Tok::Minus ? -k : k);
        return 0;
      }
      case Tok::X:
      case Tok::H:
      case Tok::P:
        return INTEGER_BEFORE_HXP;
      case Tok::A:
      case Tok::L:
      case Tok::I:
      case Tok::D:
      case Tok::E:
      case Tok::F:
      case Tok::G:
      case Tok::Z:
        return data_item(kind, 0, false);
      case Tok::Left:
        return group(0, false);
      case Tok::Right:
        if (depth_ > 0) {
          --depth_;
          in_.advance();
          out_.code(ElementCode::GroupEnd);
          return 0;
        }
        end_element();
        return 0;
      case Tok::Apostrophe:
        return apostrophe_string();
      case Tok::Slash:
        return simple(ElementCode::Slash);
      case Tok::Colon:
        return simple(ElementCode::Colon);
      case Tok::Dollar:
        return simple(ElementCode::Dollar);
      case Tok::S:
        // SP, SS, or S alone. Subtle: after a lone S the current token is what follows the
        // item, so in (S,F5.1) the comma is the ordinary separator.
        in_.advance();
        if (in_.kind() == Tok::P) return simple(ElementCode::PlusOn);
        if (in_.kind() == Tok::S) return simple(ElementCode::PlusOff);
        out_.code(ElementCode::PlusOff);
        return 0;
      case Tok::B:
        in_.advance();
        if (in_.kind() == Tok::N) return simple(ElementCode::BlankNull);
        if (in_.kind() == Tok::Z) return simple(ElementCode::BlankZero);
        return N_OR_Z_AFTER_B;
      case Tok::T: {
        ElementCode code = ElementCode::T;
        in_.advance();
        if (in_.kind() == Tok::R || in_.kind() == Tok::L) {
          code = in_.kind() == Tok::R ? ElementCode::TR : ElementCode::TL;
          in_.advance();
        }
        std::size_t at = out_.position();
        out_.code(code);
        return operand(at);
      }
      case Tok::End:
        return UNEXPECTED_END;
      case Tok::Comma:
      case Tok::Point:
      case Tok::N:
      case Tok::R:
      case Tok::Invalid:
      case Tok::Blank:
        return UNEXPECTED_CHARACTER;
    }
    return UNEXPECTED_CHARACTER;
  }

  // An element of one code byte and nothing else.
  std::uint16_t simple(ElementCode code) {
    in_.advance();
    out_.code(code);
    return 0;
  }

  // The item after a count n (the current token follows the count): X, H, P, a data
  // descriptor or a group.
  std::uint16_t repeated_item(std::int32_t n) {
    Tok kind = in_.kind();
    switch (kind) {
      case Tok::X:
        // nX is stored exactly as TRn: the count is the operand, not a repeat count.
        in_.advance();
        out_.code(ElementCode::TR, 1u << OPERAND_SHIFT);
        out_.number(n);
        return 0;
      case Tok::H:
        return hollerith_string(n);
      case Tok::P:
        in_.advance();
        out_.code(ElementCode::Scale, REPEAT_BIT);
        out_.number(n);
        return 0;
      case Tok::A:
      case Tok::L:
      case Tok::I:
      case Tok::D:
      case Tok::E:
      case Tok::F:
      case Tok::G:
      case Tok::Z:
        return data_item(kind, n, true);
      case Tok::Left:
        return group(n, true);
      default:
        return REPEAT_ON_NONREPEATABLE;
    }
  }

  [[gnu::always_inline]] std::uint16_t data_item(Tok kind, std::int32_t repeat, bool has_repeat) {
    data_seen_ = true;
    in_.advance();
    std::size_t at = out_.position();
    out_.code(element_code(kind), has_repeat ? REPEAT_BIT : 0);
    if (has_repeat) out_.number(repeat);
    switch (kind) {
      case Tok::A:
      case Tok::Z:
        if (in_.kind() == Tok::Number) return operand(at);
        return 0;
      case Tok::L:
        return operand(at);
      case Tok::I: {
        std::int32_t w = in_.value();
        if (std::uint16_t error = operand(at)) return error;
        if (in_.kind() != Tok::Point) return 0;
        in_.advance();
        if (in_.kind() == Tok::Number && !in_.out_of_range() && in_.value() > w) return M_EXCEEDS_W;
        return operand(at);
      }
      default:  // D, E, F, G: w.d, and for E and G an optional Ee
        if (std::uint16_t error = operand(at)) return error;
        if (in_.kind() != Tok::Point) return POINT_EXPECTED;
        in_.advance();
        if (std::uint16_t error = operand(at)) return error;
        if ((kind == Tok::E || kind == Tok::G) && in_.kind() == Tok::E) {
          in_.advance();
          return operand(at);
        }
        return 0;
    }
  }

  // A number that must stand here; stored as one more operand of the element at `at`.
  [[gnu::always_inline]] std::uint16_t operand(std::size_t at) {
    if (in_.kind() != Tok::Number) return INTEGER_EXPECTED;
    if (in_.out_of_range()) return INTEGER_OUT_OF_RANGE;
    out_.number(in_.value());
    out_.add_operand(at);
    in_.advance();
    return 0;
  }

  std::uint16_t group(std::int32_t repeat, bool has_repeat) {
    if (++depth_ > FORMAT_GROUP_LIMIT) return NESTING_LIMIT;
    if (depth_ == 1) {
      // Reversion goes back to the last group opened directly inside the outer parentheses.
      reversion_point_ = out_.position();
      data_seen_ = false;
    }
    in_.advance();
    out_.code(ElementCode::GroupStart, has_repeat ? REPEAT_BIT : 0);
    if (has_repeat) out_.number(repeat);
    group_opened_ = true;
    return 0;
  }

  // The final parenthesis; nothing after it is looked at.
  void end_element() {
    out_.code(ElementCode::End);
    // The word counts the bytes from its own position back to the reversion point; 0 when
    // no data descriptor lies between, so that reversion is not possible.
    std::size_t distance = data_seen_ ? out_.position() - reversion_point_ : 0;
    out_.word(static_cast<std::uint16_t>(distance));
    finished_ = true;
  }

  // nH (the current token is the H): the next n characters verbatim, blanks included.
  std::uint16_t hollerith_string(std::int32_t n) {
    auto count = static_cast<std::size_t>(n);
    // Subtle: the last character of the text is never taken into a string, so a string that
    // reaches it is an unexpected end.
    if (count >= in_.rest_length()) return UNEXPECTED_END;
    out_.code(ElementCode::Literal, REPEAT_BIT);
    out_.number(n);
    const unsigned char* text = in_.rest();
    for (std::size_t i = 0; i < count; ++i) out_.byte(text[i]);
    in_.skip_and_advance(count);
    return 0;
  }

  // 'c...c' (the current token is the opening apostrophe): a doubled apostrophe stands for
  // one apostrophe.
  std::uint16_t apostrophe_string() {
    const unsigned char* text = in_.rest();
    std::size_t length = in_.rest_length();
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
    out_.code(ElementCode::Literal, REPEAT_BIT);
    out_.number(static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < j; ++i) {
      out_.byte(text[i]);
      if (text[i] == '\'') ++i;
    }
    in_.skip_and_advance(j + 1);
    return 0;
  }

  static ElementCode element_code(Tok kind) {
    switch (kind) {
      case Tok::A:
        return ElementCode::A;
      case Tok::L:
        return ElementCode::L;
      case Tok::I:
        return ElementCode::I;
      case Tok::D:
        return ElementCode::D;
      case Tok::E:
        return ElementCode::E;
      case Tok::F:
        return ElementCode::F;
      case Tok::G:
        return ElementCode::G;
      default:
        return ElementCode::Z;
    }
  }

  Scanner in_;
  Encoder out_;
  int depth_ = 0;
  std::size_t reversion_point_ = 0;  // the first element until a level-1 group opens
  bool data_seen_ = false;
  bool group_opened_ = false;
  bool finished_ = false;
};

}  // namespace

void translate_format(FormatProgram& program, const char* text, std::uint16_t length) {
  std::uint8_t* bytes = nullptr;
  try {
    bytes = program.prepare(Encoder::capacity_for(length));
  } catch (const std::bad_alloc&) {
    raise_error(ErrorNumber::HeapLimit);
  }
  program.finish(Translator(text, length, bytes).run());
}

}  // namespace temphist
