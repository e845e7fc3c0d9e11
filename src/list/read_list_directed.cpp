#include "list/read_list_directed.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "convert/integer_from_text.h"
#include "convert/real_from_text.h"
#include "records/held_bytes.h"
#include "records/record_io.h"
#include "records/record_scan.h"
#include "records/value_store.h"

namespace temphist {

namespace {

constexpr char BLANK = ' ';
constexpr char TAB = '\t';
constexpr char APOSTROPHE = '\'';

// Keeps a character of the value; characters beyond the buffer are counted as lost, and the
// value fails when it is assigned (see assign_value).
inline void collect(ListScanState& s, char c) {
  if (s.value_length < VALUE_LIMIT) [[likely]] {
    s.value[s.value_length++] = c;
  } else {
    s.too_long = true;
  }
}

// The text collected before a "*" is the repeat count of the value that follows.
void take_repeat_count(ListScanState& s) {
  if (s.repeat_read) raise_error(ErrorNumber::MultipleRepeatCount);
  if (s.too_long) raise_error(ErrorNumber::RepeatCountExpected);
  std::int32_t count = integer_value(integer_from_text(s.value, s.value_length));
  if (count < 1 || count > 32767) raise_error(ErrorNumber::RepeatCountExpected);
  s.repeat_read = true;
  // The current element takes the first copy.
  s.repeat_left = static_cast<std::int16_t>(count - 1);
  s.value_length = 0;
}

// Reads a value character by character: the definition of how the records are cut into values.
void scan_value(Runtime& rt, ListScanState& s) {
  for (;;) {
    int c = next_char(rt);
    bool record_end = false;
    if (is_line_end(c)) [[unlikely]] {
      step_back(rt);
      end_input_record(rt);
      // A string goes on with the first character of the next record.
      if (s.scan_mode == ScanMode::Quoted) continue;
      // Elsewhere the end of the record counts as a blank.
      record_end = true;
      c = BLANK;
    }

    if (s.scan_mode == ScanMode::Quoted) {
      if (c != APOSTROPHE) {
        collect(s, static_cast<char>(c));
        continue;
      }
      int after = next_char(rt);
      if (after == APOSTROPHE) {
        collect(s, APOSTROPHE);
        continue;
      }
      // Subtle: the character after the closing apostrophe ends the value and is consumed,
      // a CR too; only an LF is given back, so that it still ends its record.
      if (after == LF) step_back(rt);
      s.last_separator = static_cast<char>(after);
      return;
    }

    switch (c) {
      case BLANK:
      case TAB:
        // Blanks and record ends before a value are passed over; inside a parenthesised value
        // blanks are passed over too.
        if ((s.value_length == 0 && !s.repeat_read) || s.scan_mode == ScanMode::Parenthesised)
          continue;
        s.last_separator = BLANK;
        // Subtle: only a record end that ends the value marks the record as ended; record ends
        // passed over before the value began do not.
        s.record_ended = record_end;
        return;
      case '(':
        if (s.value_length == 0) {
          s.scan_mode = ScanMode::Parenthesised;
          continue;
        }
        break;
      case ')':
        if (s.scan_mode == ScanMode::Parenthesised) {
          s.last_separator = BLANK;
          return;
        }
        break;
      case APOSTROPHE:
        if (s.value_length == 0) {
          s.scan_mode = ScanMode::Quoted;
          s.last_separator = APOSTROPHE;
          continue;
        }
        break;
      case '*':
        take_repeat_count(s);
        continue;
      case ',':
        // Subtle: a comma after the blank that ended the previous value belongs to that blank;
        // it makes no null value.
        if (s.value_length == 0 && s.last_separator == BLANK && !s.repeat_read) {
          s.last_separator = ',';
          continue;
        }
        if (s.scan_mode == ScanMode::Parenthesised) {
          s.comma_at = static_cast<std::int16_t>(s.value_length);
          break;
        }
        s.last_separator = ',';
        return;
      case '/':
        s.last_separator = '/';
        return;
      default:
        break;
    }
    collect(s, static_cast<char>(c));
  }
}

// The value buffer before a value: empty, and nothing seen yet.
void start_value(ListScanState& s) {
  s.scan_mode = ScanMode::Plain;
  s.comma_at = -1;
  s.value_length = 0;
  s.repeat_read = false;
  s.too_long = false;
}

// Reads the next value into the value buffer and notes the character that ended it.
void read_value(Runtime& rt, ListScanState& s) {
  start_value(s);
  scan_value(rt, s);
}

// The part type of a REAL or COMPLEX item.
constexpr ItemType part_type_of(ItemType type) {
  return (type == ItemType::Real8 || type == ItemType::Complex16) ? ItemType::Real8
                                                                  : ItemType::Real4;
}

// A value that is not a number is given back, as the data files of the program hold many.
[[nodiscard]] inline ErrorNumber assign_real(const ListScanState& s, char* element, ItemType type) {
  if (s.scan_mode != ScanMode::Plain) raise_error(ErrorNumber::InvalidListNumber);
  if (s.too_long) raise_error(ErrorNumber::InvalidReal);
  // No implied decimal digits and no scale factor: the value means what it says.
  return store_real_or_failure(element, part_type_of(type),
                               real_from_text(s.value, s.value_length, 0, 0));
}

void assign_complex(const ListScanState& s, char* element, ItemType type) {
  if (s.scan_mode != ScanMode::Parenthesised) raise_error(ErrorNumber::InvalidListNumber);
  if (s.comma_at < 0) raise_error(ErrorNumber::ComplexCommaMissing);
  if (s.too_long) raise_error(ErrorNumber::InvalidReal);
  ItemType part = part_type_of(type);
  std::size_t part_length = fixed_length_of(part);
  std::size_t comma = static_cast<std::size_t>(s.comma_at);
  // Both parts are converted before either is stored, so a failing imaginary part leaves the
  // element unchanged.
  char parts[16];
  store_real(parts, part, real_from_text(s.value, comma, 0, 0));
  store_real(parts + part_length, part,
             real_from_text(s.value + comma + 1, s.value_length - comma - 1, 0, 0));
  std::memcpy(element, parts, 2 * part_length);
}

void assign_logical(const ListScanState& s, char* element) {
  std::size_t at = (s.value_length > 0 && s.value[0] == '.') ? 1 : 0;
  char c = at < s.value_length ? s.value[at] : '\0';
  if (c == 'T' || c == 't') {
    element[0] = 1;
  } else if (c == 'F' || c == 'f') {
    element[0] = 0;
  } else {
    raise_error(ErrorNumber::LogicalTOrFExpected);
  }
}

void assign_character(const ListScanState& s, char* element, std::size_t length) {
  if (s.scan_mode != ScanMode::Quoted) raise_error(ErrorNumber::InvalidListString);
  if (s.too_long) raise_error(ErrorNumber::InvalidListString);
  std::size_t n = std::min<std::size_t>(length, s.value_length);
  std::memcpy(element, s.value, n);
  std::memset(element + n, ' ', length - n);
}

// Assigns a value that is not null to one element, by the element's kind.
//
// A value longer than the buffer fails as a value of its element's kind would: 6101 for an
// INTEGER, 6103 for a REAL or a COMPLEX, 6505 for a CHARACTER element; a LOGICAL element reads
// its first characters as usual. The scan still ran to the value's separator, so the unit stands
// where any failing value leaves it. The failure of a REAL value is given back; every other
// failure is raised.
[[nodiscard]] ErrorNumber assign_by_kind(const ListScanState& s, const Item& item, char* element) {
  switch (category_of(item.type)) {
    case ItemCategory::Integer:
      if (s.scan_mode != ScanMode::Plain) raise_error(ErrorNumber::InvalidListNumber);
      if (s.too_long) raise_error(ErrorNumber::InvalidInteger);
      store_integer(element, item.type, integer_value(integer_from_text(s.value, s.value_length)));
      return NO_FAILURE;
    case ItemCategory::Real:
      return assign_real(s, element, item.type);
    case ItemCategory::Complex:
      assign_complex(s, element, item.type);
      return NO_FAILURE;
    case ItemCategory::Logical:
      assign_logical(s, element);
      return NO_FAILURE;
    case ItemCategory::Character:
      assign_character(s, element, item.length);
      return NO_FAILURE;
  }
  __builtin_unreachable();
}

// Assigns the value in the buffer to one element. An empty value is null: the element keeps
// what it held.
[[nodiscard]] ErrorNumber assign_value(const ListScanState& s, const Item& item, char* element) {
  if (s.value_length == 0 && !s.too_long) return NO_FAILURE;
  return assign_by_kind(s, item, element);
}

// What a character does to a plain value. The scan of a value stops at every character that
// is not Ordinary, the sentinel after the held bytes included. The separators that let the run
// of short values go on come first, then those that end a value with them.
enum class Role : std::uint8_t {
  Blank,      // a blank or a tab: a separator
  Comma,      // a separator
  Slash,      // a separator that ends the READ
  RecordEnd,  // CR or LF
  Other,      // a parenthesis, an apostrophe or an asterisk: the value is not plain
  Ordinary,   // part of the value
};

constexpr std::array<Role, 256> ROLES = [] {
  std::array<Role, 256> roles{};
  roles.fill(Role::Ordinary);
  roles[' '] = roles['\t'] = Role::Blank;
  roles[','] = Role::Comma;
  roles['/'] = Role::Slash;
  roles['\r'] = roles['\n'] = Role::RecordEnd;
  roles['('] = roles[')'] = roles['\''] = roles['*'] = Role::Other;
  return roles;
}();

inline Role role_of(char c) {
  return ROLES[static_cast<unsigned char>(c)];
}

// The separator noted for a value ended by c, of that role: a blank for a blank or a tab, else
// c itself (a comma or a slash).
inline char noted_separator(Role role, char c) {
  return role == Role::Blank ? BLANK : c;
}

// The same for a value ended by c, a blank, a tab, a comma or a slash.
inline char separator_after(char c) {
  return noted_separator(role_of(c), c);
}

// The elements still to take a value: the one now due and how many are left, the elements of
// the item in turn, from the first again each time the item is handed over.
struct ElementCursor {
  const Item& item;
  char* element;
  std::int32_t index;
  std::int64_t left;

  void next() {
    --left;
    if (++index < item.count) {
      element += item.length;
      return;
    }
    index = 0;
    element = item.element(0);
  }
};

// A mantissa of at most 15 digits and places: the exact kernel takes it, and its value, below
// 10^15, can be stored in either REAL.
inline constexpr std::size_t SHORT_MANTISSA_LIMIT = 15;
static_assert(SHORT_MANTISSA_LIMIT <= REAL_SIGNIFICANT_DIGITS &&
              SHORT_MANTISSA_LIMIT <= real_detail::EXACT_POWER_MAX &&
              999'999'999'999'999 <= real_detail::EXACT_MANTISSA_MAX &&
              SHORT_MANTISSA_LIMIT + 1 <= REAL_TEXT_LIMIT);

// A short value's magnitude is below 10^15: a REAL*4 element takes it without the range check.
static_assert(1e15 <= REAL4_LIMIT);

// A plain value as the scan over the held bytes leaves it: the characters of its mantissa, where
// they end and what the character there does.
struct HeldValue {
  MantissaText text;
  const char* end;
  char separator;  // the character at `end`
  Role role;

  // At least one digit or the point, and at most SHORT_MANTISSA_LIMIT of them together: a value
  // that the short REAL values take, if its separator lets them.
  bool is_short() const {
    return static_cast<std::size_t>(end - text.first) - 1 < SHORT_MANTISSA_LIMIT;
  }
  // Ended by a blank, a tab or a comma: the next value follows in the same record.
  bool goes_on() const { return role <= Role::Comma; }
  // Ended by one of those or by a slash: the value's separator is taken with it.
  bool ends_at_separator() const { return role <= Role::Slash; }
  // The value's magnitude, below 10^15, for a short value.
  double short_value() const { return exact_value(short_mantissa(text, end, 0)); }
  // The separator noted for a value that ends at one.
  char noted_separator() const { return temphist::noted_separator(role, separator); }
  // Ended by a record end in the buffer, not by the sentinel after the held bytes (`held_end`),
  // where the value may go on in the next block.
  bool ends_record(const char* held_end) const {
    return role == Role::RecordEnd && end != held_end;
  }
};

// Scans the value at p, after the blanks before it, as far as its mantissa goes; returns where
// the value starts.
inline const char* scan_held_value(const char* p, HeldValue& v) {
  while (role_of(*p) == Role::Blank) ++p;
  v.end = scan_mantissa_text(p, BeforeSentinel{}, v.text);
  v.separator = *v.end;
  v.role = role_of(v.separator);
  return p;
}

// Takes a short value that ended at a separator (`v.ends_at_separator()`) with its separator,
// and stores its value.
template <ItemType Type>
[[gnu::always_inline]] inline void take_short_value(IoUnit& u, ListScanState& s, void* element,
                                                    const HeldValue& v, double value) {
  take_held_bytes(u, v.end + 1);
  s.last_separator = v.noted_separator();
  // A REAL item's type is its part type.
  store_real_in_range(element, Type, value);
}

// Takes a record end that ended a short value, then stores the value; out of line, as taking
// it may refill the buffer.
template <ItemType Type>
[[gnu::noinline]] ErrorNumber take_record_end_after(Runtime& rt, ListScanState& s, char* element,
                                                    const char* line_end, double value) {
  take_held_bytes(rt.unit(), line_end);
  end_input_record(rt);
  s.record_ended = true;
  // The record end counts as the value's blank.
  s.last_separator = BLANK;
  // A REAL item's type is its part type.
  store_real_in_range(element, Type, value);
  return NO_FAILURE;
}

// The run of short REAL values into the elements from `cursor` on: plain values of at most 15
// digits and places that the buffer holds whole, each after the blanks before it, taken one
// after the other with their separators as scan_value would take them. A value ended by a
// blank, a tab or a comma lets the run go on while elements are left; one ended by a slash or
// by the end of its record (a line end in the buffer) is the run's last. True when the run
// stopped before a value it does not take: that value is left to the general path, with the
// unit after the blanks before it; false when the item has taken its elements, a slash ended
// the READ or the record ended.
template <ItemType Type>
bool take_short_reals(Runtime& rt, ListScanState& s, ElementCursor& cursor) {
  static_assert(Type == ItemType::Real4 || Type == ItemType::Real8);
  IoUnit& u = rt.unit();
  const char* p = held_bytes(u).next;
  // Where the separator of the last value taken stands.
  const char* separator_at = nullptr;
  for (;;) {
    HeldValue v;
    p = scan_held_value(p, v);
    if (!v.is_short()) [[unlikely]]
      break;
    if (v.goes_on() && cursor.left > 1) [[likely]] {
      store_real_in_range(cursor.element, Type, v.short_value());
      separator_at = v.end;
      cursor.next();
      p = v.end + 1;
      continue;
    }
    if (v.ends_at_separator()) {
      // The last element, or a slash.
      take_short_value<Type>(u, s, cursor.element, v, v.short_value());
      cursor.next();
      return false;
    }
    // Not plain, or ended by the sentinel (the value may go on in the next block): left to the
    // general path.
    if (!v.ends_record(held_end(u))) break;
    char* const element = cursor.element;
    cursor.next();
    take_record_end_after<Type>(rt, s, element, v.end, v.short_value());
    return false;
  }
  take_held_bytes(u, p);
  if (separator_at != nullptr) s.last_separator = separator_after(*separator_at);
  return true;
}

// A plain value that the buffer holds whole, after the blanks before it and ended by a blank,
// a tab, a comma, a slash or the end of its record: taken with its separator as scan_value
// would take it and assigned as assign_value would assign it; an element of a REAL item is
// converted while its characters are passed. True when the value was taken (`failure` set when
// it could not be assigned); false when it is not one of them: it is left to those two, with
// the unit after the blanks.
template <bool Real>
bool take_plain_value(Runtime& rt, ListScanState& s, const Item& item, ElementCursor& cursor,
                      ErrorNumber& failure) {
  IoUnit& u = rt.unit();
  const HeldBytes held = held_bytes(u);
  const char* p = held.next;
  while (role_of(*p) == Role::Blank) ++p;
  const char* const start = p;
  DecimalNumber number{0, 0, false};
  const char* converted = start;
  if constexpr (Real) converted = scan_mantissa(start, BeforeSentinel{}, 0, number);
  p = converted;
  while (role_of(*p) == Role::Ordinary) ++p;
  const auto length = static_cast<std::size_t>(p - start);
  const Role end = role_of(*p);
  // A value that reaches the end of the buffer may go on in the next block.
  if (length == 0 || length > VALUE_LIMIT || end == Role::Other ||
      (end == Role::RecordEnd && p == held.end)) [[unlikely]] {
    take_held_bytes(u, start);
    return false;
  }
  // Only a REAL element's mantissa scan can have reached the end of a value. The record end
  // may refill the buffer: the value is converted or kept before it is taken.
  const bool whole = Real && p == converted && length <= REAL_TEXT_LIMIT;
  RealResult result{0.0, RealStatus::Valid};
  if (whole) {
    result = real_from_decimal(number);
  } else {
    start_value(s);
    std::memcpy(s.value, start, length);
    s.value_length = static_cast<std::uint16_t>(length);
  }
  if (end == Role::RecordEnd) {
    // The record end ends the value and counts as its blank.
    take_held_bytes(u, p);
    end_input_record(rt);
    s.record_ended = true;
    s.last_separator = BLANK;
  } else {
    s.last_separator = separator_after(*p);
    take_held_bytes(u, p + 1);
  }
  if (whole) {
    // A REAL item's type is its part type.
    failure = store_real_or_failure(cursor.element, item.type, result);
  } else {
    failure = assign_value(s, item, cursor.element);
  }
  cursor.next();
  return true;
}

// The elements of an item, `left` of them from its first on.
ErrorNumber read_elements(Runtime& rt, ListScanState& state, const Item& item, std::int64_t left) {
  ElementCursor cursor{item, item.element(0), 0, left};
  const bool real = item.type == ItemType::Real4 || item.type == ItemType::Real8;
  // The unit stands before a value that the run of short REAL values does not take.
  bool at_other_value = false;
  ErrorNumber failure = NO_FAILURE;
  while (cursor.left > 0) {
    if (state.repeat_left > 0) {
      // A further copy of the repeat: the buffer still holds its value.
      --state.repeat_left;
      failure = assign_value(state, item, cursor.element);
      if (failure != NO_FAILURE) return failure;
      cursor.next();
      continue;
    }
    state.record_ended = false;
    // A slash has ended the READ: the remaining elements are left unchanged.
    if (state.last_separator == '/') return NO_FAILURE;
    if (real && !at_other_value &&
        !(item.type == ItemType::Real8 ? take_short_reals<ItemType::Real8>(rt, state, cursor)
                                       : take_short_reals<ItemType::Real4>(rt, state, cursor)))
      continue;
    // The value at the unit is not one the run takes; the run may take those after it.
    at_other_value = false;
    if (real ? take_plain_value<true>(rt, state, item, cursor, failure)
             : take_plain_value<false>(rt, state, item, cursor, failure)) [[likely]] {
      if (failure != NO_FAILURE) [[unlikely]]
        return failure;
      continue;
    }
    read_value(rt, state);
    failure = assign_value(state, item, cursor.element);
    if (failure != NO_FAILURE) return failure;
    cursor.next();
  }
  return NO_FAILURE;
}

// The general path for a REAL variable: its item, made here so that the usual call needs none.
template <ItemType Type>
[[gnu::noinline]] ErrorNumber read_variable_elements(Runtime& rt, ListScanState& state,
                                                     void* variable, std::int32_t times) {
  return read_elements(rt, state, Item::array(variable, Type, 1), times);
}

}  // namespace

ErrorNumber read_list_items(Runtime& rt, ListScanState& state, const Item& item,
                            std::int32_t times) {
  if (item.count < 1 || times < 1) return NO_FAILURE;
  return read_elements(rt, state, item, std::int64_t{item.count} * times);
}

// Subtle: a REAL variable handed over many times keeps only the last value it takes, so when
// all of them are short values that the buffer holds, each ended by a blank, a tab or a comma
// (the last by a slash too, or by its record end when the variable takes one value), only the
// last is converted and stored. Any other call is left whole to the general path, which takes
// the values from where the call began: nothing of the unit, the state or the variable has
// changed before that is known.
template <ItemType Type>
ErrorNumber read_real_variable(Runtime& rt, ListScanState& state, void* variable,
                               std::int32_t times) {
  if (times < 1) return NO_FAILURE;
  if (state.repeat_left != 0 || state.last_separator == '/') [[unlikely]]
    return read_variable_elements<Type>(rt, state, variable, times);
  const char* p = held_bytes(rt.unit()).next;
  for (std::int32_t left = times - 1; left != 0; --left) {
    HeldValue replaced;
    scan_held_value(p, replaced);
    if (!replaced.is_short() || !replaced.goes_on()) [[unlikely]]
      return read_variable_elements<Type>(rt, state, variable, times);
    p = replaced.end + 1;
  }
  HeldValue v;
  scan_held_value(p, v);
  if (!v.is_short()) [[unlikely]]
    return read_variable_elements<Type>(rt, state, variable, times);
  const double value = v.short_value();
  if (v.ends_at_separator()) [[likely]] {
    state.record_ended = false;
    take_short_value<Type>(rt.unit(), state, variable, v, value);
    return NO_FAILURE;
  }
  // A record end in the buffer, not the sentinel; taking it may fail, after which a variable
  // handed over more than once must hold the value before.
  if (times == 1 && v.ends_record(held_end(rt.unit())))
    return take_record_end_after<Type>(rt, state, static_cast<char*>(variable), v.end, value);
  return read_variable_elements<Type>(rt, state, variable, times);
}

template ErrorNumber read_real_variable<ItemType::Real4>(Runtime&, ListScanState&, void*,
                                                         std::int32_t);
template ErrorNumber read_real_variable<ItemType::Real8>(Runtime&, ListScanState&, void*,
                                                         std::int32_t);

}  // namespace temphist
