// Translation of a format specification text into a FormatProgram in one left-to-right pass
// over the characters: each character is told by its code or a class table, numbers are
// accumulated as their digits are passed, and the bytes go straight into the program's storage
// (apostrophe strings are looked at twice: once to count, once to copy). The end of the text
// reads as a mark, so that a step tests for it only where the mark may stand for a character.
#include <array>
#include <bit>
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
  // The classes that go on with a number or need a closer look at it come last.
  Digit,
  Blank,  // blanks and tabs are passed over everywhere outside strings
  End,    // no character: the end of the text
};

constexpr ElementCode DATA_CODE[] = {ElementCode::A, ElementCode::L, ElementCode::I,
                                     ElementCode::D, ElementCode::E, ElementCode::F,
                                     ElementCode::G, ElementCode::Z};

// The end of the text reads as this byte, so that no step has to test for the end: the text is
// scanned from a copy that ends in it, or where it stands when its last character is a right
// parenthesis. Only a group end takes a right parenthesis (a string never takes the last
// character), so that one step alone tests for the end. The byte may stand in the text as well:
// where it is read as the class End, the position tells which it is.
constexpr unsigned char END_MARK = 0;

constexpr std::array<CharClass, 256> make_char_table() {
  std::array<CharClass, 256> table{};
  for (auto& t : table) t = CharClass::Invalid;
  table[END_MARK] = CharClass::End;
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

// How membership of a class is told from the character code without the table, where its
// members allow: a run of codes is one range test, and a letter in both cases is one
// comparison with the case bit set; for any other class a character above its highest member
// is told by one comparison before the table is looked at. The table stays the one statement
// of the classes.
struct ClassTest {
  enum class Kind : std::uint8_t { Range, Letter, Table } kind;
  unsigned low;
  unsigned high;
};
constexpr ClassTest class_test(CharClass cls) {
  unsigned low = 256;
  unsigned high = 0;
  unsigned count = 0;
  for (unsigned c = 0; c < 256; ++c) {
    if (CHAR_CLASS[c] != cls) continue;
    if (low > c) low = c;
    high = c;
    ++count;
  }
  if (count == high - low + 1) return {ClassTest::Kind::Range, low, high};
  if (count == 2 && low + 0x20 == high && (low | 0x20) == high)
    return {ClassTest::Kind::Letter, high, high};
  return {ClassTest::Kind::Table, low, high};
}
template <CharClass CLS>
[[gnu::always_inline]] inline bool in_class(unsigned ch) {
  constexpr ClassTest TEST = class_test(CLS);
  if constexpr (TEST.kind == ClassTest::Kind::Range) {
    return ch - TEST.low <= TEST.high - TEST.low;
  } else if constexpr (TEST.kind == ClassTest::Kind::Letter) {
    return (ch | 0x20) == TEST.low;
  } else {
    return ch <= TEST.high && CHAR_CLASS[ch] == CLS;
  }
}
static_assert(class_test(CharClass::Digit).kind == ClassTest::Kind::Range);
static_assert(class_test(CharClass::X).kind == ClassTest::Kind::Letter);
static_assert(class_test(CharClass::Blank).kind == ClassTest::Kind::Table);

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
// The longest text whose program fits in the inline storage; a copy of it is made on the stack,
// and one of a longer text after the program in the storage it takes from the heap.
constexpr std::size_t SHORT_TEXT = (FormatProgram::INLINE_CAPACITY - capacity_for(0)) / 2;
static_assert(capacity_for(SHORT_TEXT) == FormatProgram::INLINE_CAPACITY);

// A format is usually short, and a call to memcpy would cost more than the copy: from 4 to 32
// bytes are copied as two moves of a fixed size, overlapping where the count is less than twice
// that.
template <std::size_t SIZE>
[[gnu::always_inline]] inline void copy_as_two_moves(unsigned char* to, const char* from,
                                                     std::size_t count) {
  std::memcpy(to, from, SIZE);
  std::memcpy(to + count - SIZE, from + count - SIZE, SIZE);
}
[[gnu::always_inline]] inline void copy_text(unsigned char* to, const char* from,
                                             std::size_t count) {
  if (count - 8 <= 8) return copy_as_two_moves<8>(to, from, count);
  if (count - 17 <= 15) return copy_as_two_moves<16>(to, from, count);
  if (count - 4 <= 3) return copy_as_two_moves<4>(to, from, count);
  if (count > 32) {
    std::memcpy(to, from, count);
  } else if (count > 0) {
    // One to three bytes (an empty text may have no address at all).
    to[0] = static_cast<unsigned char>(from[0]);
    to[count / 2] = static_cast<unsigned char>(from[count / 2]);
    to[count - 1] = static_cast<unsigned char>(from[count - 1]);
  }
}

// The characters of a string, copied without a call: as the one call inside the translation,
// memcpy would have the scan state kept in the registers a call preserves, to be saved and
// restored on every translation. Eight bytes a move, the last move overlapping; the empty asm
// statements keep the compiler from making either loop a call after all.
[[gnu::always_inline]] inline void copy_string(std::uint8_t* to, const unsigned char* from,
                                               std::size_t count) {
  if (count < 8) {
    for (std::size_t i = 0; i < count; ++i) {
      to[i] = from[i];
      asm("");
    }
    return;
  }
  for (std::size_t i = 0; i < count - 8; i += 8) {
    std::memcpy(to + i, from + i, 8);
    asm("");
  }
  std::memcpy(to + count - 8, from + count - 8, 8);
}

// One pass: `ch_` is the character in hand (the first one not yet taken, or END_MARK).
// Blanks are passed over where the character is looked at: a test for the class that was
// expected passes over them only when it fails, so that the usual text pays nothing for the
// rule. Every member function is built into run(), so that the scan and write positions stay
// in registers for the whole translation.
class Translator {
 public:
  // `text` is followed by END_MARK or ends in a right parenthesis.
  Translator(const unsigned char* text, std::size_t length, std::uint8_t* bytes)
      : at_(text), end_(text + length), out_(bytes), reversion_point_(bytes) {
    load();
  }

  // Writes the program and returns where it ends. OPENED: the character in hand is known to be
  // the left parenthesis.
  template <bool OPENED = false>
  [[gnu::always_inline]] const std::uint8_t* run() {
    std::uint16_t outcome = LEFT_PARENTHESIS_EXPECTED;
    std::uint8_t* start = out_;
    if (OPENED || is<CharClass::Left>()) {
      take();
      // Commas between items are optional; one after a left parenthesis or after another
      // comma begins an item and is an unexpected character.
      for (;;) {
        start = out_;
        outcome = item();
        if (outcome == ITEM_DONE) {
          // The final parenthesis, which usually follows an item without a comma, is told
          // here rather than by the dispatch, right after the comma and before any blanks.
          if (in_class<CharClass::Comma>(ch_)) {
            take();
            continue;
          }
          if (!at_final_parenthesis()) {
            if (!in_class<CharClass::Blank>(ch_)) continue;
            pass_blanks();
            if (in_class<CharClass::Comma>(ch_)) {
              take();
              continue;
            }
            if (!at_final_parenthesis()) continue;
          }
          outcome = end_element();
          break;
        }
        if (outcome != GROUP_OPENED) {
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
    return out_;
  }

 private:
  // The character at `at_` is put in hand.
  [[gnu::always_inline]] void load() { ch_ = *at_; }
  // Takes the character in hand.
  [[gnu::always_inline]] void take() {
    ++at_;
    load();
  }
  // Takes a right parenthesis, which may be the last character.
  [[gnu::always_inline]] void take_right() {
    ++at_;
    ch_ = at_ == end_ ? END_MARK : *at_;
  }
  [[gnu::always_inline]] CharClass cls() const { return CHAR_CLASS[ch_]; }
  [[gnu::always_inline]] void pass_blanks() {
    while (in_class<CharClass::Blank>(ch_)) take();
  }
  // Whether the character in hand, blanks passed over, is of class `CLS`.
  template <CharClass CLS>
  [[gnu::always_inline]] bool is() {
    if (in_class<CLS>(ch_)) return true;
    if (!in_class<CharClass::Blank>(ch_)) return false;
    pass_blanks();
    return in_class<CLS>(ch_);
  }

  // The number whose first digit is in hand: a run of digits, blanks between them passed over.
  // Any count of digits is taken; only the value decides whether it is in range. What follows
  // it is in hand, never a blank.
  [[gnu::always_inline]] std::uint64_t number() {
    std::uint64_t value;
    if (short_number(value)) return value;
    return number_in_full();
  }
  // Takes a number of one or two digits followed by anything but a digit, a blank or the end
  // mark, which is below every limit and one byte holds; false, with nothing taken, for any
  // other.
  [[gnu::always_inline]] bool short_number(std::uint64_t& value) {
    const unsigned first = ch_ - unsigned{'0'};
    const CharClass next = CHAR_CLASS[at_[1]];
    if (next < CharClass::Digit) [[likely]] {
      value = first;
      take();
      return true;
    }
    if (next != CharClass::Digit || CHAR_CLASS[at_[2]] >= CharClass::Digit) return false;
    value = first * 10 + (at_[1] - unsigned{'0'});
    at_ += 2;
    load();
    return true;
  }
  [[gnu::always_inline]] std::uint64_t number_in_full() {
    std::uint64_t value = ch_ - unsigned{'0'};
    unsigned digit;
    // Two digits are below any limit; from the third on the value stops at NUMBER_MAX + 1.
    if (!next_digit(digit)) return value;
    value = value * 10 + digit;
    while (next_digit(digit)) {
      value = value * 10 + digit;
      if (value > NUMBER_MAX) value = NUMBER_MAX + 1;
    }
    return value;
  }
  // Takes a digit of a number. True with the value of the next digit, blanks before it passed
  // over; false with what follows the number in hand.
  [[gnu::always_inline]] bool next_digit(unsigned& digit) {
    take();
    digit = ch_ - unsigned{'0'};
    if (digit <= 9) return true;
    if (!in_class<CharClass::Blank>(ch_)) return false;
    pass_blanks();
    digit = ch_ - unsigned{'0'};
    return digit <= 9;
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
  // Low byte first: one store where that is the machine's order.
  void word(std::uint16_t w) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_, &w, sizeof w);
      out_ += sizeof w;
    } else {
      byte(static_cast<std::uint8_t>(w));
      byte(static_cast<std::uint8_t>(w >> 8));
    }
  }
  static constexpr std::uint8_t operands(unsigned count) {
    return static_cast<std::uint8_t>(count << OPERAND_SHIFT);
  }

  // A number that must stand here, written as an operand; its value goes to `value`. The code
  // byte of an element is written with the count of operands the complete item has (a fault
  // replaces the whole item, so the count is never wrong in a stored program).
  [[gnu::always_inline]] std::uint16_t operand(std::uint64_t& value) {
    if (!is<CharClass::Digit>()) return INTEGER_EXPECTED;
    if (short_number(value)) [[likely]] {
      byte(static_cast<std::uint8_t>(value));
      return 0;
    }
    value = number_in_full();
    return put_count(value);
  }
  [[gnu::always_inline]] std::uint16_t operand() {
    std::uint64_t value;
    return operand(value);
  }
  // A number taken from the text as an operand: one byte up to 120, else the long form.
  [[gnu::always_inline]] std::uint16_t put_count(std::uint64_t value) {
    if (value <= 120) [[likely]] {
      byte(static_cast<std::uint8_t>(value));
      return 0;
    }
    if (value > NUMBER_MAX) return INTEGER_OUT_OF_RANGE;
    put(static_cast<std::int32_t>(value));
    return 0;
  }

  // Translates the item that begins with the character in hand and takes its characters.
  [[gnu::always_inline]] std::uint16_t item() {
    for (;;) {
      switch (cls()) {
        case CharClass::Blank:
          pass_blanks();
          continue;
        case CharClass::Digit:
          return counted_item();
        case CharClass::Plus:
        case CharClass::Minus: {
          const bool minus = in_class<CharClass::Minus>(ch_);
          take();
          if (!is<CharClass::Digit>()) return INTEGER_EXPECTED;
          const std::uint64_t k = number();
          if (k > NUMBER_MAX) return INTEGER_OUT_OF_RANGE;
          if (!in_class<CharClass::P>(ch_)) return POSITIVE_INTEGER_EXPECTED;
          take();
          code(ElementCode::Scale, REPEAT_BIT);
          const auto scale = static_cast<std::int32_t>(k);
          put(minus ? -scale : scale);
          return ITEM_DONE;
        }
        case CharClass::X:
        case CharClass::H:
        case CharClass::P:
          return INTEGER_BEFORE_HXP;
        case CharClass::A:
          return data_item<CharClass::A>(0, 0);
        case CharClass::L:
          return data_item<CharClass::L>(0, 0);
        case CharClass::I:
          return data_item<CharClass::I>(0, 0);
        case CharClass::D:
          return data_item<CharClass::D>(0, 0);
        case CharClass::E:
          return data_item<CharClass::E>(0, 0);
        case CharClass::F:
          return data_item<CharClass::F>(0, 0);
        case CharClass::G:
          return data_item<CharClass::G>(0, 0);
        case CharClass::Z:
          return data_item<CharClass::Z>(0, 0);
        case CharClass::Left:
          return group(0, 0);
        case CharClass::Right:
          return right_parenthesis();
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
          if (is<CharClass::P>()) return simple(ElementCode::PlusOn);
          if (is<CharClass::S>()) return simple(ElementCode::PlusOff);
          code(ElementCode::PlusOff);
          return ITEM_DONE;
        case CharClass::B:
          take();
          if (is<CharClass::N>()) return simple(ElementCode::BlankNull);
          if (is<CharClass::Z>()) return simple(ElementCode::BlankZero);
          return N_OR_Z_AFTER_B;
        case CharClass::T: {
          ElementCode c = ElementCode::T;
          take();
          if (is<CharClass::R>() || is<CharClass::L>()) {
            c = in_class<CharClass::R>(ch_) ? ElementCode::TR : ElementCode::TL;
            take();
          }
          code(c, operands(1));
          return operand();
        }
        case CharClass::End:
          return at_ == end_ ? UNEXPECTED_END : UNEXPECTED_CHARACTER;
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

  // Whether no group is open inside the outer parentheses.
  [[gnu::always_inline]] bool at_outer_level() const { return (nesting_ & DEPTH_MASK) == 0; }
  // Whether the character in hand is the final right parenthesis.
  [[gnu::always_inline]] bool at_final_parenthesis() const {
    return in_class<CharClass::Right>(ch_) && at_outer_level();
  }
  // A right parenthesis (in hand): the end of a group, or the final one.
  [[gnu::always_inline]] std::uint16_t right_parenthesis() {
    if (at_outer_level()) return end_element();
    --nesting_;
    take_right();
    code(ElementCode::GroupEnd);
    return ITEM_DONE;
  }

  // An item that begins with a number (its first digit in hand): nX, nH, a scale factor, or a
  // repeated data descriptor or group.
  [[gnu::always_inline]] std::uint16_t counted_item() {
    std::uint64_t n;
    if (short_number(n)) [[likely]] {
      // The usual nX, with n of one or two digits and not 0.
      if (n != 0 && in_class<CharClass::X>(ch_)) [[likely]]
        return x_item<true>(n);
    } else {
      n = number_in_full();
      if (n > NUMBER_MAX) return INTEGER_OUT_OF_RANGE;
    }
    // 0 is allowed only before P.
    if (n == 0 && !in_class<CharClass::P>(ch_)) [[unlikely]]
      return POSITIVE_INTEGER_EXPECTED;
    const auto count = static_cast<std::int32_t>(n);
    if (in_class<CharClass::X>(ch_)) return x_item(n);
    switch (cls()) {
      case CharClass::H:
        return hollerith_string(count);
      case CharClass::P:
        take();
        code(ElementCode::Scale, REPEAT_BIT);
        put(count);
        return ITEM_DONE;
      case CharClass::A:
        return data_item<CharClass::A>(REPEAT_BIT, count);
      case CharClass::L:
        return data_item<CharClass::L>(REPEAT_BIT, count);
      case CharClass::I:
        return data_item<CharClass::I>(REPEAT_BIT, count);
      case CharClass::D:
        return data_item<CharClass::D>(REPEAT_BIT, count);
      case CharClass::E:
        return data_item<CharClass::E>(REPEAT_BIT, count);
      case CharClass::F:
        return data_item<CharClass::F>(REPEAT_BIT, count);
      case CharClass::G:
        return data_item<CharClass::G>(REPEAT_BIT, count);
      case CharClass::Z:
        return data_item<CharClass::Z>(REPEAT_BIT, count);
      case CharClass::Left:
        return group(REPEAT_BIT, count);
      default:
        return REPEAT_ON_NONREPEATABLE;
    }
  }

  // nX (the X in hand, n in range and not 0) is stored exactly as TRn: the count is the
  // operand, not a repeat count. SHORT: n has at most two digits, so it takes one byte.
  template <bool SHORT = false>
  [[gnu::always_inline]] std::uint16_t x_item(std::uint64_t n) {
    take();
    code(ElementCode::TR, operands(1));
    if constexpr (SHORT) {
      byte(static_cast<std::uint8_t>(n));
      return ITEM_DONE;
    } else {
      return put_count(n);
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
    nesting_ |= DATA_SEEN;
    take();
    std::uint8_t* const element = out_;
    if constexpr (LETTER == CharClass::A || LETTER == CharClass::Z) {
      // An optional width.
      code(CODE, flags);
      if (flags != 0) put(repeat);
      if (!is<CharClass::Digit>()) return ITEM_DONE;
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
      if (!in_class<CharClass::Point>(ch_)) return ITEM_DONE;
      take();
      *element = static_cast<std::uint8_t>(*element + operands(1));
      if (std::uint16_t error = operand(m)) return error;
      return m > w ? M_EXCEEDS_W : ITEM_DONE;
    } else {
      // D, E, F, G: w.d, and for E and G an optional Ee.
      code(CODE, flags | operands(2));
      if (flags != 0) put(repeat);
      if (std::uint16_t error = operand()) return error;
      if (!in_class<CharClass::Point>(ch_)) return POINT_EXPECTED;
      take();
      if (std::uint16_t error = operand()) return error;
      if constexpr (LETTER == CharClass::E || LETTER == CharClass::G) {
        if (in_class<CharClass::E>(ch_)) {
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
    const unsigned depth = (++nesting_ & DEPTH_MASK);
    if (depth > FORMAT_GROUP_LIMIT) return NESTING_LIMIT;
    if (depth == 1) {
      // Reversion goes back to the last group opened directly inside the outer parentheses.
      reversion_point_ = out_;
      nesting_ &= ~DATA_SEEN;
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
    word(static_cast<std::uint16_t>((nesting_ & DATA_SEEN) != 0 ? out_ - reversion_point_ : 0));
    return PROGRAM_DONE;
  }

  // The raw characters after the one in hand, for strings.
  const unsigned char* rest() const { return at_ + 1; }
  std::size_t rest_length() const { return static_cast<std::size_t>(end_ - at_ - 1); }
  // Passes over the character in hand and `count` raw characters after it.
  [[gnu::always_inline]] void skip(std::size_t count) {
    at_ += count + 1;
    load();
  }

  // nH (the H in hand): the next n characters verbatim, blanks included.
  [[gnu::always_inline]] std::uint16_t hollerith_string(std::int32_t n) {
    auto count = static_cast<std::size_t>(n);
    // Subtle: the last character of the text is never taken into a string, so a string that
    // reaches it is an unexpected end.
    if (count >= rest_length()) return UNEXPECTED_END;
    code(ElementCode::Literal, REPEAT_BIT);
    put(n);
    copy_string(out_, rest(), count);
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
  unsigned ch_ = END_MARK;
  std::uint8_t* out_;
  std::uint8_t* reversion_point_;  // the first element until a level-1 group opens
  // The depth of groups open inside the outer parentheses, and DATA_SEEN once a data
  // descriptor follows the reversion point; one register holds both.
  static constexpr unsigned DATA_SEEN = 0x100;
  static constexpr unsigned DEPTH_MASK = DATA_SEEN - 1;
  unsigned nesting_ = 0;
};

}  // namespace

namespace {

// Any text: the program's storage is prepared, and a text that does not end in a right
// parenthesis is scanned from a copy (on the stack for a short one, after the program for any
// other).
[[gnu::noinline]] void translate_any(FormatProgram& program, const char* text,
                                     std::uint16_t length) {
  const std::size_t capacity = capacity_for(length);
  const bool short_text = capacity <= FormatProgram::INLINE_CAPACITY;
  std::uint8_t* bytes = nullptr;
  try {
    // Two calls, so that each one knows where the storage is.
    bytes = short_text ? program.prepare(capacity) : program.prepare(capacity + length + 1);
  } catch (const std::bad_alloc&) {
    raise_error(ErrorNumber::HeapLimit);
  }
  const auto* scan = reinterpret_cast<const unsigned char*>(text);
  unsigned char local[SHORT_TEXT + 1];
  if (length == 0 || text[length - 1] != ')') {
    unsigned char* copy = short_text ? local : bytes + capacity;
    copy_text(copy, text, length);
    copy[length] = END_MARK;
    scan = copy;
  }
  const std::uint8_t* const end = Translator(scan, length, bytes).run();
  program.finish(static_cast<std::size_t>(end - program.bytes().data()));
}

}  // namespace

[[gnu::noinline]] void translate_format_into_new(FormatProgram& program, const char* text,
                                                 std::uint16_t length) {
  // The usual text, short and in its parentheses, is scanned where it stands and translated
  // into the inline storage: nothing is copied or given back, and the first parenthesis is
  // told here. One comparison tells both an empty text and a long one: the count less one
  // wraps.
  const std::size_t last = std::size_t{length} - 1;
  if (last >= SHORT_TEXT || text[last] != ')' || text[0] != '(') [[unlikely]]
    return translate_any(program, text, length);
  std::uint8_t* const bytes = program.prepare_inline();
  // The start of the program is taken from the program again: one load, and no register held
  // for it through the translation.
  const std::uint8_t* const end =
      Translator(reinterpret_cast<const unsigned char*>(text), length, bytes).run<true>();
  program.finish(static_cast<std::size_t>(end - program.bytes().data()));
}

void translate_format(FormatProgram& program, const char* text, std::uint16_t length) {
  // A program that holds storage from the heap gives it back or uses it again.
  if (program.holds_heap_storage()) [[unlikely]]
    return translate_any(program, text, length);
  translate_format_into_new(program, text, length);
}

}  // namespace temphist
