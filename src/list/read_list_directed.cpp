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
  const RealResult value = real_from_text(s.value, s.value_length, 0, 0);
  if (!try_store_real(element, part_type_of(type), value)) [[unlikely]]
    return real_store_error(value.status);
  return NO_FAILURE;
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
// is not Ordinary, the sentinel after the held bytes included.
enum class Role : std::uint8_t {
  Ordinary,   // part of the value
  Blank,      // a blank or a tab: a separator
  Separator,  // a comma or a slash
  RecordEnd,  // CR or LF
  Other,      // a parenthesis, an apostrophe or an asterisk: the value is not plain
};

constexpr std::array<Role, 256> ROLES = [] {
  std::array<Role, 256> roles{};
  roles[' '] = roles['\t'] = Role::Blank;
  roles[','] = roles['/'] = Role::Separator;
  roles['\r'] = roles['\n'] = Role::RecordEnd;
  roles['('] = roles[')'] = roles['\''] = roles['*'] = Role::Other;
  return roles;
}();

inline Role role_of(char c) {
  return ROLES[static_cast<unsigned char>(c)];
}

// The separator noted for a value ended by c, a blank, a tab, a comma or a slash.
inline char separator_after(char c) {
  return role_of(c) == Role::Blank ? BLANK : c;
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

// A value of at most 15 characters has at most 15 digits and 15 places after the point: the
// exact kernel takes its mantissa.
inline constexpr std::size_t SHORT_VALUE_LIMIT = 15;
static_assert(SHORT_VALUE_LIMIT <= REAL_TEXT_LIMIT &&
              SHORT_VALUE_LIMIT <= real_detail::EXACT_POWER_MAX &&
              999'999'999'999'999 <= real_detail::EXACT_MANTISSA_MAX);

// The usual values: plain ones that the buffer holds whole, each after the blanks before it and
// ended by a blank, a tab, a comma, a slash or the end of its record. They are taken one after
// the other with their separators as scan_value would take them and assigned as assign_value
// would assign them; an element of a REAL item is converted while its characters are passed.
// The run goes on while a short REAL value ended at a blank, a tab or a comma and elements are
// left; any other value ends it. True when the run took its values; false when the next value
// is not one of them: it is left to those two, with the unit after the blanks.
//
// Subtle: a one-element item keeps only the last value of the run, so a value that a later one
// replaces is not stored. A short value is at most 10^15 and can not fail. Before anything that
// may fail, the value not yet stored is scanned again where it stands (the buffer has not moved)
// and stored, so the element holds what it would have held.
template <bool Real, bool OneElement>
bool take_plain_values(Runtime& rt, ListScanState& s, const Item& item, ElementCursor& cursor,
                       ErrorNumber& failure) {
  IoUnit& u = rt.unit();
  const HeldBytes held = held_bytes(u);
  // The last value the run took and went on from: where it starts when it is not stored yet,
  // where its separator is when it is.
  const char* unstored = nullptr;
  const char* separator_at = nullptr;
  // Before anything that may fail, or leaving the run to the general path.
  const auto settle = [&] {
    if (OneElement && unstored != nullptr) {
      DecimalNumber number;
      separator_at = scan_mantissa(unstored, BeforeSentinel{}, 0, number);
      store_real(item.element(0), item.type, {exact_value(number), RealStatus::Valid});
    }
  };
  const char* p = held.next;
  for (;;) {
    while (role_of(*p) == Role::Blank) ++p;
    const char* const start = p;
    DecimalNumber number{0, 0, false};
    const char* converted = start;
    if constexpr (Real) {
      converted = scan_mantissa(start, BeforeSentinel{}, 0, number);
      const Role end = role_of(*converted);
      const bool blank_or_separator = end == Role::Blank || end == Role::Separator;
      if (blank_or_separator && static_cast<std::size_t>(converted - start) - 1 < SHORT_VALUE_LIMIT)
          [[likely]] {
        const char separator = *converted;
        p = converted + 1;
        char* const element = cursor.element;
        if constexpr (OneElement) {
          --cursor.left;
        } else {
          cursor.next();
        }
        if (cursor.left > 0 && separator != '/') [[likely]] {
          if constexpr (OneElement) {
            unstored = start;
          } else {
            store_real(element, item.type, {exact_value(number), RealStatus::Valid});
            separator_at = converted;
          }
          continue;
        }
        take_held_bytes(u, p);
        s.last_separator = separator_after(separator);
        // A REAL item's type is its part type.
        store_real(element, item.type, {exact_value(number), RealStatus::Valid});
        return true;
      }
    }
    p = converted;
    while (role_of(*p) == Role::Ordinary) ++p;
    const auto length = static_cast<std::size_t>(p - start);
    const Role end = role_of(*p);
    // A value that reaches the end of the buffer may go on in the next block.
    if (length == 0 || length > VALUE_LIMIT || end == Role::Other ||
        (end == Role::RecordEnd && p == held.end)) [[unlikely]] {
      take_held_bytes(u, start);
      settle();
      if (separator_at != nullptr) s.last_separator = separator_after(*separator_at);
      return false;
    }
    settle();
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
      store_real(cursor.element, item.type, result);
    } else {
      failure = assign_value(s, item, cursor.element);
    }
    cursor.next();
    return true;
  }
}

// Sets `failure` when a value taken could not be assigned.
bool take_plain_values(Runtime& rt, ListScanState& s, const Item& item, ElementCursor& cursor,
                       ErrorNumber& failure) {
  if (item.type != ItemType::Real4 && item.type != ItemType::Real8)
    return take_plain_values<false, false>(rt, s, item, cursor, failure);
  if (item.count == 1) return take_plain_values<true, true>(rt, s, item, cursor, failure);
  return take_plain_values<true, false>(rt, s, item, cursor, failure);
}

}  // namespace

ErrorNumber read_list_directed(Runtime& rt, ListScanState& state, const Item& item,
                               std::int32_t times) {
  if (item.count < 1 || times < 1) return NO_FAILURE;
  ElementCursor cursor{item, item.element(0), 0, std::int64_t{item.count} * times};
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
    if (take_plain_values(rt, state, item, cursor, failure)) [[likely]] {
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

}  // namespace temphist
