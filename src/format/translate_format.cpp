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
  A, B, D, E, F, G, H, I, L, N, P, R, S, T, X, Z,
  Left, Right, Apostrophe, Slash, Colon, Dollar, Plus, Minus, Comma, Point,
  Number, End, Invalid,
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

// Stored error codes (the run-time error is 6000 plus the code).
enum : std::uint16_t {
  INTEGER_EXPECTED = 980,
  LEFT_PARENTHESIS_EXPECTED = 981,
  POSITIVE_INTEGER_EXPECTED = 982,
  REPEAT_ON_NONREPEATABLE = 983,
  INTEGER_BEFORE_HXP = 984,
  N_OR_Z_AFTER_B = 985,
  NESTING_LIMIT = 986,
  POINT_EXPECTED = 987,
  UNEXPECTED_END = 988,
  UNEXPECTED_CHARACTER = 989,
  M_EXCEEDS_W = 990,
  INTEGER_OUT_OF_RANGE = 991,
};

constexpr int GROUP_NESTING_LIMIT = 16;
constexpr std::int64_t NUMBER_MAX = 2147483647;

struct Token {
  Tok kind = Tok::End;
  bool out_of_range = false;  // a number above 2147483647
  std::int32_t value = 0;
};

// Splits the text into tokens with one token of look-ahead. Strings are read from the raw
// text directly after their opening token.
class Scanner {
 public:
  Scanner(const char* text, std::size_t length) : text_(text), length_(length) {}

  Token peek() {
    if (!ahead_) {
      token_ = scan(position_, after_);
      ahead_ = true;
    }
    return token_;
  }
  Token next() {
    Token t = peek();
    ahead_ = false;
    position_ = after_;
    return t;
  }

  // Raw access for the characters of a string; only used right after next().
  std::size_t position() const { return position_; }
  void set_position(std::size_t position) { position_ = position; }
  const char* text() const { return text_; }
  std::size_t length() const { return length_; }

 private:
  Token scan(std::size_t from, std::size_t& after) const {
    std::size_t i = from;
    while (i < length_ && CHAR_TOKEN[static_cast<unsigned char>(text_[i])] == Tok::Blank) ++i;
    if (i == length_) {
      after = i;
      return {Tok::End};
    }
    Tok kind = CHAR_TOKEN[static_cast<unsigned char>(text_[i])];
    if (kind != Tok::Number) {
      after = i + 1;
      return {kind};
    }
    // A number is a maximal run of digits; blanks and tabs between its digits are passed
    // over. Any count of digits is taken; only the value decides whether it is in range.
    std::int64_t value = 0;
    bool out_of_range = false;
    std::size_t end = i;
    for (std::size_t j = i; j < length_; ++j) {
      unsigned char c = static_cast<unsigned char>(text_[j]);
      Tok t = CHAR_TOKEN[c];
      if (t == Tok::Blank) continue;
      if (t != Tok::Number) break;
      if (!out_of_range) {
        value = value * 10 + (c - '0');
        if (value > NUMBER_MAX) out_of_range = true;
      }
      end = j + 1;
    }
    after = end;
    return {Tok::Number, out_of_range, out_of_range ? 0 : static_cast<std::int32_t>(value)};
  }

  const char* text_;
  std::size_t length_;
  std::size_t position_ = 0;
  std::size_t after_ = 0;
  Token token_;
  bool ahead_ = false;
};

// Writes the bytes of a program: code bytes, one-or-five-byte numbers, 16-bit words. The
// storage is sized once for the longest translation of the text, so writing never checks.
class Encoder {
 public:
  // No translation is longer than two bytes for each character of its text plus an end or
  // error element: a number takes five bytes only from three digits on, and every code byte
  // stands for a character of its own.
  static constexpr std::size_t capacity_for(std::size_t length) { return 2 * length + 8; }

  explicit Encoder(std::size_t length) : bytes_(capacity_for(length)), out_(bytes_.data()) {}

  std::size_t position() const { return static_cast<std::size_t>(out_ - bytes_.data()); }
  void byte(std::uint8_t b) { *out_++ = b; }
  void code(ElementCode c, std::uint8_t flags = 0) { byte(static_cast<std::uint8_t>(c) | flags); }
  // -120 to 120 take one signed byte; any other number is 0x7F and four bytes, low first.
  void number(std::int32_t n) {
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
  void cut(std::size_t at) { out_ = bytes_.data() + at; }
  std::vector<std::uint8_t> take() {
    bytes_.resize(position());
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint8_t* out_;
};

class Translator {
 public:
  Translator(const char* text, std::size_t length) : in_(text, length), out_(length) {}

  std::vector<std::uint8_t> run() {
    if (in_.next().kind != Tok::Left) {
      out_.code(ElementCode::Error);
      out_.word(LEFT_PARENTHESIS_EXPECTED);
      return out_.take();
    }
    bool after_item = false;  // false right after a left parenthesis
    for (;;) {
      Token t = in_.next();
      // Commas between items are optional; one after a left parenthesis or after another
      // comma begins an item and is an unexpected character.
      if (after_item && t.kind == Tok::Comma) t = in_.next();
      std::size_t start = out_.position();
      group_opened_ = false;
      std::uint16_t error = item(t);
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
    return out_.take();
  }

 private:
  // Translates the item that begins with `t`; returns the error code to store, or 0.
  std::uint16_t item(Token t) {
    switch (t.kind) {
      case Tok::Number: {
        if (t.out_of_range) return INTEGER_OUT_OF_RANGE;
        Token u = in_.next();
        if (t.value == 0 && u.kind != Tok::P) return POSITIVE_INTEGER_EXPECTED;
        return repeated_item(t.value, u);
      }
      case Tok::Plus:
      case Tok::Minus: {
        Token k = in_.next();
        if (k.kind != Tok::Number) return INTEGER_EXPECTED;
        if (k.out_of_range) return INTEGER_OUT_OF_RANGE;
        if (in_.next().kind != Tok::P) return POSITIVE_INTEGER_EXPECTED;
        out_.code(ElementCode::Scale, REPEAT_BIT);
        out_.number(t.kind == Tok::Minus ? -k.value : k.value);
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
        return data_item(t.kind, 0, false);
      case Tok::Left:
        return group(0, false);
      case Tok::Right:
        if (depth_ > 0) {
          --depth_;
          out_.code(ElementCode::GroupEnd);
          return 0;
        }
        end_element();
        return 0;
      case Tok::Apostrophe:
        return apostrophe_string();
      case Tok::Slash:
        out_.code(ElementCode::Slash);
        return 0;
      case Tok::Colon:
        out_.code(ElementCode::Colon);
        return 0;
      case Tok::Dollar:
        out_.code(ElementCode::Dollar);
        return 0;
      case Tok::S: {
        // SP, SS, or S alone. Subtle: after a lone S the look-ahead token is what follows
        // the item, so in (S,F5.1) the comma is the ordinary separator.
        Tok u = in_.peek().kind;
        if (u == Tok::P) {
          in_.next();
          out_.code(ElementCode::PlusOn);
          return 0;
        }
        if (u == Tok::S) in_.next();
        out_.code(ElementCode::PlusOff);
        return 0;
      }
      case Tok::B: {
        Tok u = in_.next().kind;
        if (u == Tok::N) {
          out_.code(ElementCode::BlankNull);
          return 0;
        }
        if (u == Tok::Z) {
          out_.code(ElementCode::BlankZero);
          return 0;
        }
        return N_OR_Z_AFTER_B;
      }
      case Tok::T: {
        ElementCode code = ElementCode::T;
        Tok u = in_.peek().kind;
        if (u == Tok::R || u == Tok::L) {
          in_.next();
          code = u == Tok::R ? ElementCode::TR : ElementCode::TL;
        }
        std::int32_t n = 0;
        if (std::uint16_t error = required_number(n)) return error;
        out_.code(code, 1u << OPERAND_SHIFT);
        out_.number(n);
        return 0;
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

  // The item after a count n: X, H, P, a data descriptor or a group.
  std::uint16_t repeated_item(std::int32_t n, Token u) {
    switch (u.kind) {
      case Tok::X:
        // nX is stored exactly as TRn: the count is the operand, not a repeat count.
        out_.code(ElementCode::TR, 1u << OPERAND_SHIFT);
        out_.number(n);
        return 0;
      case Tok::H:
        return hollerith_string(n);
      case Tok::P:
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
        return data_item(u.kind, n, true);
      case Tok::Left:
        return group(n, true);
      default:
        return REPEAT_ON_NONREPEATABLE;
    }
  }

  std::uint16_t data_item(Tok kind, std::int32_t repeat, bool has_repeat) {
    data_seen_ = true;
    std::size_t at = out_.position();
    out_.code(element_code(kind), has_repeat ? REPEAT_BIT : 0);
    if (has_repeat) out_.number(repeat);
    std::int32_t w = 0;
    switch (kind) {
      case Tok::A:
      case Tok::Z:
        if (in_.peek().kind == Tok::Number) return operand(at, w);
        return 0;
      case Tok::L:
        return operand(at, w);
      case Tok::I: {
        if (std::uint16_t error = operand(at, w)) return error;
        if (in_.peek().kind != Tok::Point) return 0;
        in_.next();
        std::int32_t m = 0;
        if (std::uint16_t error = required_number(m)) return error;
        if (m > w) return M_EXCEEDS_W;
        out_.number(m);
        out_.add_operand(at);
        return 0;
      }
      default: {  // D, E, F, G: w.d, and for E and G an optional Ee
        if (std::uint16_t error = operand(at, w)) return error;
        if (in_.next().kind != Tok::Point) return POINT_EXPECTED;
        if (std::uint16_t error = operand(at, w)) return error;
        if ((kind == Tok::E || kind == Tok::G) && in_.peek().kind == Tok::E) {
          in_.next();
          return operand(at, w);
        }
        return 0;
      }
    }
  }

  // A number that must follow; stored as one more operand of the element at `at`.
  std::uint16_t operand(std::size_t at, std::int32_t& value) {
    if (std::uint16_t error = required_number(value)) return error;
    out_.number(value);
    out_.add_operand(at);
    return 0;
  }

  std::uint16_t required_number(std::int32_t& value) {
    Token t = in_.next();
    if (t.kind != Tok::Number) return INTEGER_EXPECTED;
    if (t.out_of_range) return INTEGER_OUT_OF_RANGE;
    value = t.value;
    return 0;
  }

  std::uint16_t group(std::int32_t repeat, bool has_repeat) {
    if (++depth_ > GROUP_NESTING_LIMIT) return NESTING_LIMIT;
    if (depth_ == 1) {
      // Reversion goes back to the last group opened directly inside the outer parentheses.
      reversion_point_ = out_.position();
      data_seen_ = false;
    }
    out_.code(ElementCode::GroupStart, has_repeat ? REPEAT_BIT : 0);
    if (has_repeat) out_.number(repeat);
    group_opened_ = true;
    return 0;
  }

  void end_element() {
    out_.code(ElementCode::End);
    // The word counts the bytes from its own position back to the reversion point; 0 when
    // no data descriptor lies between, so that reversion is not possible.
    std::size_t distance = data_seen_ ? out_.position() - reversion_point_ : 0;
    out_.word(static_cast<std::uint16_t>(distance));
    finished_ = true;
  }

  // nH: the next n characters verbatim, blanks included.
  std::uint16_t hollerith_string(std::int32_t n) {
    std::size_t from = in_.position();
    auto count = static_cast<std::size_t>(n);
    // Subtle: the last character of the text is never taken into a string, so a string that
    // reaches it is an unexpected end.
    if (count >= in_.length() - from) return UNEXPECTED_END;
    out_.code(ElementCode::Literal, REPEAT_BIT);
    out_.number(n);
    const char* text = in_.text();
    for (std::size_t i = 0; i < count; ++i) out_.byte(static_cast<std::uint8_t>(text[from + i]));
    in_.set_position(from + count);
    return 0;
  }

  // 'c...c': a doubled apostrophe stands for one apostrophe.
  std::uint16_t apostrophe_string() {
    const char* text = in_.text();
    std::size_t length = in_.length();
    std::size_t from = in_.position();
    std::size_t count = 0;
    std::size_t j = from;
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
    for (std::size_t i = from; i < j; ++i) {
      out_.byte(static_cast<std::uint8_t>(text[i]));
      if (text[i] == '\'') ++i;
    }
    in_.set_position(j + 1);
    return 0;
  }

  static ElementCode element_code(Tok kind) {
    switch (kind) {
      case Tok::A: return ElementCode::A;
      case Tok::L: return ElementCode::L;
      case Tok::I: return ElementCode::I;
      case Tok::D: return ElementCode::D;
      case Tok::E: return ElementCode::E;
      case Tok::F: return ElementCode::F;
      case Tok::G: return ElementCode::G;
      default: return ElementCode::Z;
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

FormatProgram translate_format(const char* text, std::uint16_t length) {
  try {
    return FormatProgram(Translator(text, length).run());
  } catch (const std::bad_alloc&) {
    throw RunTimeError{6700};
  }
}

}  // namespace temphist
