// The input editors of a formatted READ (A, Z, L, I and the
// real editors D, E, F, G).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/integer_from_text.h"
#include "convert/real_from_text.h"
#include "format/edit_errors.h"
#include "format/formatted_read.h"
#include "format/numeric_field.h"
#include "records/held_bytes.h"
#include "records/record_io.h"
#include "records/value_store.h"

namespace temphist {

namespace {

// A pending skip passes over the characters of the record up to the target column, stopping
// before the line end. In tab mode the pending move that brings the position to the furthest
// column comes first.
void carry_out_skip(Runtime& rt) {
  RecordState& record = record_of(rt);
  apply_pending_move(rt, record);
  const std::uint32_t skip = record.pending_blanks;
  record.pending_blanks = 0;
  const std::int32_t passed = pass_over(rt, skip);
  if (record.tab_mode)
    advance_column(record, passed);
  else
    record.chars_in_record += static_cast<std::uint32_t>(passed);
}

// A input, the ordinary way: a field wider than the item passes over its first w - n
// characters; a narrower one fills the rest of the item with blanks, and so does a line end.
void read_a_ordinary(Runtime& rt, char* item, std::int32_t n, std::int32_t w) {
  const std::int32_t pass = w > n ? w - n : 0;
  const std::int32_t want = w > n ? n : w;
  const std::int32_t passed = pass_over(rt, pass);
  const bool line_ended = passed < pass;
  std::int32_t stored = 0;
  if (!line_ended) {
    while (stored < want) {
      const int c = next_char(rt);
      if (is_line_end(c)) {
        step_back(rt);
        break;
      }
      item[stored++] = static_cast<char>(c);
    }
  }
  record_of(rt).chars_in_record += static_cast<std::uint32_t>(passed + stored);
  std::memset(item + stored, ' ', static_cast<std::size_t>(n - stored));
}

// A input, the tab-aware way: up to w characters are taken from the position (fewer when the
// line ends); the item receives the last n of them, or all of them followed by blanks.
void read_a_tabbed(Runtime& rt, char* item, std::int32_t n, std::int32_t w) {
  apply_pending_move(rt, record_of(rt));
  std::int32_t taken = 0;
  while (taken < w) {
    const int c = next_char(rt);
    if (is_line_end(c)) {
      step_back(rt);
      break;
    }
    // The item is used as a ring, so that it ends up holding the last n characters taken.
    if (n > 0) item[taken % n] = static_cast<char>(c);
    ++taken;
  }
  advance_column(record_of(rt), taken);
  if (taken > n) {
    if (n > 0) std::rotate(item, item + taken % n, item + n);
  } else {
    std::memset(item + taken, ' ', static_cast<std::size_t>(n - taken));
  }
}

void read_a(Runtime& rt, const EditDescriptor& descriptor, char* item, std::size_t length) {
  const auto n = static_cast<std::int32_t>(length);
  const std::int32_t w = descriptor.w > 0 ? descriptor.w : n;
  if (record_of(rt).tab_mode)
    read_a_tabbed(rt, item, n, w);
  else
    read_a_ordinary(rt, item, n, w);
}

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Z input: 2n hexadecimal digits fill an item of n bytes, two to a byte with the first digit in
// the high half, starting with the most significant byte: the last byte of a numeric item
// (least significant first in memory) going backwards, the first byte of a CHARACTER item
// going forwards.
void read_z(Runtime& rt, const EditDescriptor& descriptor, char* item, std::size_t length,
            bool character) {
  const auto n = static_cast<std::int32_t>(length);
  const std::int32_t digits = 2 * n;
  const std::int32_t w = descriptor.w > 0 ? descriptor.w : digits;
  FieldBuffer field;
  // Blanks are zeros in a Z field whatever the blank mode, even after an E or a D.
  const std::int32_t stored = read_numeric_field(rt, field, w, BlankRule::Hex);

  // Missing leading digits are 0; of a longer field only the rightmost 2n are used.
  const std::int32_t used = std::min(stored, digits);
  const char* text = field.data() + (stored - used);
  for (std::int32_t i = 0; i < used; ++i)
    if (hex_value(text[i]) < 0) raise_error(ErrorNumber::HexDigitExpected);

  const std::int32_t missing = digits - used;
  auto digit = [&](std::int32_t at) { return at < missing ? 0 : hex_value(text[at - missing]); };
  for (std::int32_t b = 0; b < n; ++b) {
    const int value = digit(2 * b) * 16 + digit(2 * b + 1);
    item[character ? b : n - 1 - b] = static_cast<char>(value);
  }
}

// L input: read in blank mode BN; after an optional leading point, T or F in either case.
void read_l(Runtime& rt, const EditDescriptor& descriptor, char* item, std::size_t length) {
  FieldBuffer field;
  const std::int32_t stored = read_numeric_field(rt, field, descriptor.w, BlankRule::Null);
  std::int32_t at = stored > 0 && field[0] == '.' ? 1 : 0;
  if (at >= stored) raise_error(ErrorNumber::LogicalTOrFExpected);
  bool value = false;
  switch (field[static_cast<std::size_t>(at)]) {
    case 'T':
    case 't':
      value = true;
      break;
    case 'F':
    case 'f':
      value = false;
      break;
    default:
      raise_error(ErrorNumber::LogicalTOrFExpected);
  }
  // True is 1 in the item's width.
  std::memset(item, 0, length);
  item[0] = value ? 1 : 0;
}

void read_i(Runtime& rt, const FormatCursor& cursor, const EditDescriptor& descriptor, char* item,
            ItemType type) {
  FieldBuffer field;
  const std::int32_t stored =
      read_numeric_field(rt, field, descriptor.w, blank_rule(cursor.blank_zero()));
  store_integer(item, type,
                integer_value(integer_from_text(field.data(), static_cast<std::size_t>(stored))));
}

// The widest field that take_plain_real_field looks at: its mantissa has at most 15 digits,
// all of them significant, and is below 10^15, so below the exact kernel's 2^53.
constexpr std::int32_t PLAIN_FIELD_WIDTH = 15;
constexpr std::uint64_t PLAIN_MANTISSA_LIMIT = 1'000'000'000'000'000;
static_assert(PLAIN_FIELD_WIDTH <= REAL_SIGNIFICANT_DIGITS);
static_assert(PLAIN_MANTISSA_LIMIT <= real_detail::EXACT_MANTISSA_MAX);
// What the exact kernel takes is below 2^53 times 10^22.
static_assert(static_cast<double>(real_detail::EXACT_MANTISSA_MAX) * 1e22 <= REAL4_LIMIT);

// Where the usual real field starts, `offset` characters after the position, ahead of the field
// reader: outside tab mode, at most PLAIN_FIELD_WIDTH wide and whole in the buffer. Null for any
// other field. The offset is a pending skip, less than a column's limit of 65,536, so the sum
// with the width is a 32-bit number.
[[gnu::always_inline]] inline const char* plain_field_at(Runtime& rt, const RecordState& record,
                                                         std::uint32_t offset, std::int32_t w) {
  const IoUnit& u = rt.unit();
  if (record.tab_mode || w > PLAIN_FIELD_WIDTH ||
      static_cast<std::int32_t>(offset) + w > u.last_index + 1 - u.next_index)
    return nullptr;
  const char* const start = u.buffer + u.next_index + offset;
  // A place in the buffer, which a caller tells from the null of every other field.
  if (start == nullptr) __builtin_unreachable();
  return start;
}

// The same after the pending skip, when there is no pending move and the skip lies in the
// buffer with no line end in it: it then passes over all its characters, and it is taken with
// the field. Null in every other case.
[[gnu::always_inline]] inline const char* plain_field_after_skip(Runtime& rt,
                                                                 const RecordState& record,
                                                                 std::int32_t w) {
  const std::uint32_t skip = record.pending_blanks;
  const char* const start = plain_field_at(rt, record, skip, w);
  if (start == nullptr || record.pending_move != 0 || line_end_in(start - skip, skip) != skip)
    return nullptr;
  return start;
}

// Where a plain field at `start`, w characters that may all be read, ends: blanks and then a
// plain mantissa (sign, digits, one point) that runs to the field's end or to a line end, where
// the field reader would stop. Leading blanks and zeros add nothing whatever the blank mode, so
// the mantissa is scanned where it stands. Null for every other field.
[[gnu::always_inline]] inline const char* plain_real_field_end(const char* start, std::int32_t w,
                                                               std::int32_t d, DecimalNumber& n) {
  const char* const end = start + w;
  const char* p = start;
  while (p != end && *p == ' ') ++p;
  MantissaText text;
  p = scan_mantissa_text(p, end, text);
  n = short_mantissa(text, p, d);
  // The field's width (never negative in a translation) bounds its digits; told to the
  // compiler, it drops the kernel's test of the mantissa.
  if (n.mantissa >= PLAIN_MANTISSA_LIMIT) __builtin_unreachable();
  if (p != end && !is_line_end(static_cast<unsigned char>(*p))) return nullptr;
  return p;
}

// A plain field at `start`, which lies whole in the buffer, taken as the field reader would
// take it, together with the pending skip before it (all of it, as plain_field_after_skip
// found). False, with nothing taken, for every other field.
[[gnu::always_inline]] inline bool take_plain_real_field(Runtime& rt, RecordState& record,
                                                         const char* start, std::int32_t w,
                                                         std::int32_t d, DecimalNumber& n) {
  const char* const p = plain_real_field_end(start, w, d, n);
  if (p == nullptr) return false;
  IoUnit& u = rt.unit();
  record.chars_in_record += static_cast<std::uint32_t>(p - (u.buffer + u.next_index));
  record.pending_blanks = 0;
  take_held_bytes(u, p);
  return true;
}

// D, E, F and G: one run of codes.
constexpr bool is_real_descriptor(ElementCode code) {
  return static_cast<unsigned>(code) - static_cast<unsigned>(ElementCode::D) <=
         static_cast<unsigned>(ElementCode::G) - static_cast<unsigned>(ElementCode::D);
}
static_assert(is_real_descriptor(ElementCode::E) && is_real_descriptor(ElementCode::F) &&
              !is_real_descriptor(ElementCode::I) && !is_real_descriptor(ElementCode::Z));

inline void check_real_descriptor(const EditDescriptor& descriptor) {
  if (!is_real_descriptor(descriptor.code)) raise_error(REAL_DESCRIPTOR_EXPECTED);
}

// The text the field reader stores for a real field (gathered, or as it stands in the buffer),
// converted and stored; only now must the descriptor be a real one.
inline ErrorNumber store_field_text(const char* text, std::size_t count,
                                    const EditDescriptor& descriptor, char* item,
                                    ItemType part_type) {
  check_real_descriptor(descriptor);
  return store_real_or_failure(item, part_type,
                               real_from_text(text, count, descriptor.d, descriptor.scale));
}

// A real field that is not plain: gathered by the field reader, then converted.
[[gnu::noinline]] ErrorNumber read_real_field(Runtime& rt, const FormatCursor& cursor,
                                              const EditDescriptor& descriptor, char* item,
                                              ItemType part_type) {
  FieldBuffer field;
  const std::int32_t stored =
      read_numeric_field(rt, field, descriptor.w, blank_rule(cursor.blank_zero()));
  return store_field_text(field.data(), static_cast<std::size_t>(stored), descriptor, item,
                          part_type);
}

// A real field that is not plain, after the pending skip, where plain_field_at found the field
// and plain_field_after_skip found the skip (when there is one): it lies in the buffer with no
// line end in it, outside tab mode and with no pending move, so it passes over all its
// characters. The field lies whole in the buffer: when the field reader would store its own
// characters as they stand, they are converted there; any other field goes to the field reader.
// Out of line, as the value stored after a conversion in full is, so that the usual field makes
// no call and keeps its values in scratch registers.
[[gnu::noinline]] ErrorNumber read_real_field_after_skip(Runtime& rt, const FormatCursor& cursor,
                                                         const EditDescriptor& descriptor,
                                                         char* item, ItemType part_type) {
  RecordState& record = cursor.record();
  IoUnit& u = rt.unit();
  const std::uint32_t skip = record.pending_blanks;
  record.pending_blanks = 0;
  const char* const start = u.buffer + u.next_index + skip;
  const char* const end = start + descriptor.w;
  if (const char* first = field_stored_as_it_stands(start, end)) {
    record.chars_in_record += skip + static_cast<std::uint32_t>(descriptor.w);
    take_held_bytes(u, end);
    return store_field_text(first, static_cast<std::size_t>(end - first), descriptor, item,
                            part_type);
  }
  record.chars_in_record += skip;
  take_held_bytes(u, start);
  return read_real_field(rt, cursor, descriptor, item, part_type);
}

// A number beyond the exact kernel, converted in full and stored, or its failure given back.
[[gnu::noinline]] ErrorNumber store_decimal(char* item, ItemType part_type, DecimalNumber n) {
  return store_real_or_failure(item, part_type, real_from_decimal(n));
}

// The value of a plain field, once the field is taken, stored by the real editors D, E, F and
// G: only now must the descriptor be one of them. It goes to the same conversion as the text the
// field reader gathers.
[[gnu::always_inline]] inline ErrorNumber store_plain_real(const EditDescriptor& descriptor,
                                                           char* item, ItemType part_type,
                                                           DecimalNumber n) {
  check_real_descriptor(descriptor);
  n.shift -= descriptor.scale;
  // A number the exact kernel takes fits a REAL*4: it is stored without the range check.
  if (double value; exact_decimal(n, value)) [[likely]] {
    // The usual item, a REAL*4, is stored with its type in hand.
    if (part_type == ItemType::Real4)
      store_real_in_range(item, ItemType::Real4, value);
    else
      store_real_in_range(item, part_type, value);
    return NO_FAILURE;
  }
  return store_decimal(item, part_type, n);
}

// The real editors D, E, F and G, on a field that lies whole in the buffer at `start`. The
// field is taken whatever the descriptor. A plain field goes straight from the buffer to the
// conversion. A value that cannot be stored is given back: a data file with bad values meets it
// often.
[[gnu::always_inline]] inline ErrorNumber read_real_at(Runtime& rt, const FormatCursor& cursor,
                                                       const EditDescriptor& descriptor, char* item,
                                                       ItemType part_type, const char* start) {
  if (DecimalNumber n;
      take_plain_real_field(rt, cursor.record(), start, descriptor.w, descriptor.d, n)) [[likely]]
    return store_plain_real(descriptor, item, part_type, n);
  // The field reader takes any other field, after the skip.
  return read_real_field_after_skip(rt, cursor, descriptor, item, part_type);
}

// A field that the end of the buffer cut, the part held kept in `text` and the buffer refilled
// after it, taken by the field reader's scan: over `text` when the rest was put after the part
// held (`whole`), else over the part held and then the record.
[[gnu::noinline]] ErrorNumber read_cut_field(Runtime& rt, const FormatCursor& cursor,
                                             const EditDescriptor& descriptor, char* item,
                                             ItemType part_type, const char* text,
                                             std::int32_t held, bool whole) {
  FieldBuffer field;
  std::int32_t stored = 0;
  std::int32_t taken = 0;
  const BlankRule rule = blank_rule(cursor.blank_zero());
  if (whole) {
    BufferedChars chars{text};
    taken = scan_field(chars, field, stored, descriptor.w, rule);
    rt.unit().next_index += taken - held;
  } else {
    BufferedChars first{text};
    taken = scan_field(first, field, stored, held, rule);
    RecordChars more{rt};
    taken += scan_field(more, field, stored, descriptor.w - held, rule);
  }
  cursor.record().chars_in_record += static_cast<std::uint32_t>(taken);
  return store_field_text(field.data(), static_cast<std::size_t>(stored), descriptor, item,
                          part_type);
}

// The real editors on a field that the end of the buffer cuts (or that starts where the buffer
// ends), outside tab mode and at most PLAIN_FIELD_WIDTH wide, when the part held has no line end
// or comma in it, so that the field reader takes all of it and goes on after the refill: the
// part held is kept, the buffer refilled as the field reader would do it, and when the rest lies
// whole in the buffer the two are put together as one field, read as a field whole in the buffer
// is: a plain one straight to the conversion, any other by the field reader's scan over the
// same characters. When the rest does not lie whole in the buffer the field reader's scan goes on
// from the part held to the record. Every other field goes to the field reader.
[[gnu::noinline]] ErrorNumber read_real_field_across_end(Runtime& rt, const FormatCursor& cursor,
                                                         const EditDescriptor& descriptor,
                                                         char* item, ItemType part_type) {
  IoUnit& u = rt.unit();
  RecordState& record = cursor.record();
  const std::int32_t w = descriptor.w;
  const std::int32_t held = u.last_index + 1 - u.next_index;
  if (u.kind == UnitKind::Internal || record.tab_mode || w > PLAIN_FIELD_WIDTH || held < 0 ||
      held >= w)
    return read_real_field(rt, cursor, descriptor, item, part_type);
  const char* const part = u.buffer + u.next_index;
  for (std::int32_t i = 0; i < held; ++i) {
    const field_detail::CharClass kind =
        field_detail::class_of(static_cast<unsigned char>(part[i]));
    if (kind == field_detail::CharClass::LineEnd || kind == field_detail::CharClass::Comma)
      return read_real_field(rt, cursor, descriptor, item, part_type);
  }
  char text[PLAIN_FIELD_WIDTH];
  std::memcpy(text, part, static_cast<std::size_t>(held));
  u.next_index = u.last_index + 1;
  // The refill takes the first byte of the new block (or meets the end of the file), which is
  // given back.
  refill_buffer(rt);
  --u.next_index;
  const std::int32_t rest = w - held;
  if (rest > u.last_index + 1 - u.next_index) [[unlikely]]
    return read_cut_field(rt, cursor, descriptor, item, part_type, text, held, false);
  std::memcpy(text + held, u.buffer + u.next_index, static_cast<std::size_t>(rest));
  // The field reader takes no line end, so whatever it takes lies after the part held.
  if (DecimalNumber n; const char* p = plain_real_field_end(text, w, descriptor.d, n)) {
    const auto taken = static_cast<std::int32_t>(p - text);
    u.next_index += taken - held;
    record.chars_in_record += static_cast<std::uint32_t>(taken);
    return store_plain_real(descriptor, item, part_type, n);
  }
  return read_cut_field(rt, cursor, descriptor, item, part_type, text, held, true);
}

// The real editors on any field.
inline ErrorNumber read_real(Runtime& rt, const FormatCursor& cursor,
                             const EditDescriptor& descriptor, char* item, ItemType part_type) {
  if (const char* start = plain_field_at(rt, cursor.record(), 0, descriptor.w))
    return read_real_at(rt, cursor, descriptor, item, part_type, start);
  return read_real_field_across_end(rt, cursor, descriptor, item, part_type);
}

// Every element but the usual pair: the editor the descriptor and the item's kind call for.
[[gnu::noinline]] ErrorNumber read_by_descriptor(Runtime& rt, const FormatCursor& cursor,
                                                 const EditDescriptor& descriptor, char* item,
                                                 ItemType type, std::size_t length) {
  const ItemCategory category = category_of(type);
  if (descriptor.code == ElementCode::Z) {
    read_z(rt, descriptor, item, length, category == ItemCategory::Character);
    return NO_FAILURE;
  }
  if (descriptor.code == ElementCode::A && category != ItemCategory::Character) {
    // The characters are stored as the item's raw bytes.
    read_a(rt, descriptor, item, length);
    return NO_FAILURE;
  }
  switch (category) {
    case ItemCategory::Integer:
      if (descriptor.code != ElementCode::I) raise_error(I_EXPECTED);
      read_i(rt, cursor, descriptor, item, type);
      return NO_FAILURE;
    case ItemCategory::Logical:
      if (descriptor.code != ElementCode::L) raise_error(L_EXPECTED);
      read_l(rt, descriptor, item, length);
      return NO_FAILURE;
    case ItemCategory::Character:
      if (descriptor.code != ElementCode::A) raise_error(A_EXPECTED);
      read_a(rt, descriptor, item, length);
      return NO_FAILURE;
    case ItemCategory::Real:
    case ItemCategory::Complex:
      return read_real(rt, cursor, descriptor, item, type);
  }
  __builtin_unreachable();
}

// A pending skip outside tab mode and with no pending move, before the usual real field, that
// the usual pair's guard did not take. A skip that lies in the buffer passes over its
// characters up to the line end, as pass_over passes over them. One that runs past the bytes
// the buffer holds (on the line across the end of a block) passes over the part held when it
// holds no line end, and the buffer is refilled, as the skip itself would do it, leaving the
// rest of the skip pending. The field after it is then looked for as the usual pair is: at most
// PLAIN_FIELD_WIDTH wide, whole in the buffer after the rest of the skip, with no line end in
// that rest. Null, with the skip as it was, or passed over, or with its rest pending, for every
// other field.
const char* plain_field_after_skip_in_full(Runtime& rt, RecordState& record, std::int32_t w) {
  IoUnit& u = rt.unit();
  const std::uint32_t skip = record.pending_blanks;
  const std::int32_t end = u.last_index + 1;
  const std::int32_t held = end - u.next_index;
  if (u.kind == UnitKind::Internal || record.tab_mode || record.pending_move != 0 ||
      w > PLAIN_FIELD_WIDTH || held < 0)
    return nullptr;
  const char* const part = u.buffer + u.next_index;
  if (skip <= static_cast<std::uint32_t>(held)) {
    const auto passed = static_cast<std::int32_t>(line_end_in(part, skip));
    record.chars_in_record += static_cast<std::uint32_t>(passed);
    record.pending_blanks = 0;
    u.next_index += passed;
    return plain_field_at(rt, record, 0, w);
  }
  // The part held ends the buffer's data, which holds a block before it (a file's buffer
  // always does, once a block is in it), or it is looked at on its own.
  if ((end >= LINE_END_BLOCK ? line_end_in_window<true>(part, held)
                             : line_end_in_part(part, held)) != held)
    return nullptr;
  record.chars_in_record += static_cast<std::uint32_t>(held);
  record.pending_blanks = 0;
  u.next_index = end;
  // The refill takes the first byte of the new block (or meets the end of the file), which is
  // given back.
  refill_buffer(rt);
  --u.next_index;
  const std::uint32_t rest = skip - static_cast<std::uint32_t>(held);
  record.pending_blanks = rest;
  const std::int32_t now_held = u.last_index + 1 - u.next_index;
  if (static_cast<std::int32_t>(rest) + w > now_held) return nullptr;
  const char* const at = u.buffer + u.next_index;
  if ((now_held >= LINE_END_BLOCK ? line_end_in_window<false>(at, rest)
                                  : line_end_in_part(at, rest)) != rest)
    return nullptr;
  return at + rest;
}

// A real item under a real descriptor, out of line: the pending skip, then the real editors.
// Without a pending skip a pending move is left to the tab-aware readers.
[[gnu::noinline]] ErrorNumber read_real_element(Runtime& rt, const FormatCursor& cursor,
                                                const EditDescriptor& descriptor, char* item,
                                                ItemType type) {
  RecordState& record = cursor.record();
  if (record.pending_blanks != 0) {
    if (const char* start = plain_field_after_skip_in_full(rt, record, descriptor.w))
      return read_real_at(rt, cursor, descriptor, item, type, start);
    if (record.pending_blanks != 0) carry_out_skip(rt);
  }
  return read_real(rt, cursor, descriptor, item, type);
}

// Every other element under its descriptor: the pending skip, then the editor. Without a
// pending skip a pending move is left to the tab-aware readers.
[[gnu::noinline]] ErrorNumber read_element(Runtime& rt, const FormatCursor& cursor,
                                           const EditDescriptor& descriptor, char* item,
                                           ItemType type, std::size_t length) {
  if (record_of(rt).pending_blanks != 0) carry_out_skip(rt);
  return read_by_descriptor(rt, cursor, descriptor, item, type, length);
}

// One element under its descriptor, after the walk to it. The usual pair, a real item under a
// real descriptor, with its field and the skip before it in the buffer, goes straight to its
// editor; every other element is taken out of line. The usual item, a REAL*4, is told by its
// type alone and has the editor built in with that type in hand, so that the type is not kept
// through the field; any other real item has it built in once more.
// A real item under a real descriptor: its field where it stands, with the skip before it, or
// the element out of line.
[[gnu::always_inline]] inline ErrorNumber read_walked_real(Runtime& rt, FormatCursor& cursor,
                                                           const EditDescriptor& descriptor,
                                                           char* item, ItemType type) {
  if (const char* start = plain_field_after_skip(rt, cursor.record(), descriptor.w)) [[likely]]
    return read_real_at(rt, cursor, descriptor, item, type, start);
  return read_real_element(rt, cursor, descriptor, item, type);
}

[[gnu::always_inline]] inline ErrorNumber read_walked_element(Runtime& rt, FormatCursor& cursor,
                                                              const EditDescriptor& descriptor,
                                                              char* item, ItemType type,
                                                              std::size_t length) {
  if (type == ItemType::Real4 && is_real_descriptor(descriptor.code)) [[likely]]
    return read_walked_real(rt, cursor, descriptor, item, ItemType::Real4);
  if (category_of(type) == ItemCategory::Real && is_real_descriptor(descriptor.code))
    return read_walked_real(rt, cursor, descriptor, item, type);
  return read_element(rt, cursor, descriptor, item, type, length);
}

// One element after the full walk to its descriptor, which the same editors take.
[[gnu::noinline]] ErrorNumber read_element_in_full(Runtime& rt, FormatCursor& cursor, char* item,
                                                   ItemType type, std::size_t length) {
  return read_walked_element(rt, cursor, cursor.next_edit_descriptor(true), item, type, length);
}

}  // namespace

namespace format_detail {

namespace {

// One element or part, the walk to its descriptor included, built once for any item and once
// more for the usual one.
[[gnu::always_inline]] inline ErrorNumber read_part_of(Runtime& rt, FormatCursor& cursor,
                                                       char* item, ItemType type,
                                                       std::size_t length) {
  const EditDescriptor* const descriptor = cursor.usual_data_descriptor();
  if (descriptor == nullptr) [[unlikely]]
    return read_element_in_full(rt, cursor, item, type, length);
  return read_walked_element(rt, cursor, *descriptor, item, type, length);
}

}  // namespace

ErrorNumber read_part(Runtime& rt, FormatCursor& cursor, char* item, ItemType type,
                      std::size_t length) {
  return read_part_of(rt, cursor, item, type, length);
}

ErrorNumber read_real4_part(Runtime& rt, FormatCursor& cursor, char* item) {
  return read_part_of(rt, cursor, item, ItemType::Real4, fixed_length_of(ItemType::Real4));
}

}  // namespace format_detail

}  // namespace temphist
