#include "list/write_list_directed.h"

#include <cstring>

#include "convert/integer_text.h"
#include "convert/real_text.h"
#include "records/record_io.h"

namespace temphist {

namespace {

// Columns of a record after its leading blank.
constexpr std::uint16_t RECORD_ROOM = 79;

constexpr NumberForm INTEGER_FORM{NumberStyle::I, 11, 1, 2, 0, false};
constexpr NumberForm REAL4_FORM{NumberStyle::List, 15, 6, 2, 0, false};
constexpr NumberForm REAL8_FORM{NumberStyle::List, 24, 15, 3, 0, false};

// A number's text and the columns its field takes.
struct NumberText {
  char chars[2 * TEXT_BUFFER_SIZE + 3];
  std::size_t length = 0;
  std::int32_t width = 0;
};

template <typename T>
inline T load(const char* element) {
  T value;
  std::memcpy(&value, element, sizeof value);
  return value;
}

// A real part in the list-directed form of its size.
std::size_t real_part_text(const char* element, bool single, char* out) {
  const NumberForm& form = single ? REAL4_FORM : REAL8_FORM;
  double value = single ? static_cast<double>(load<float>(element)) : load<double>(element);
  std::size_t length = real_text(value, single, form, out);
  if (length == REAL_TEXT_CANNOT_FORM) {
    // Not met with these forms; the field would show asterisks.
    length = static_cast<std::size_t>(form.w);
    std::memset(out, '*', length);
  }
  return length;
}

void make_number_text(const Item& item, const char* element, NumberText& t) {
  switch (item.type) {
    case ItemType::Integer1:
      t.length = integer_text(load<std::int8_t>(element), INTEGER_FORM, t.chars);
      t.width = INTEGER_FORM.w;
      return;
    case ItemType::Integer2:
      t.length = integer_text(load<std::int16_t>(element), INTEGER_FORM, t.chars);
      t.width = INTEGER_FORM.w;
      return;
    case ItemType::Integer4:
      t.length = integer_text(load<std::int32_t>(element), INTEGER_FORM, t.chars);
      t.width = INTEGER_FORM.w;
      return;
    case ItemType::Logical1:
    case ItemType::Logical2:
    case ItemType::Logical4:
      t.chars[0] = element[0] != 0 ? 'T' : 'F';
      t.length = 1;
      t.width = 1;
      return;
    case ItemType::Real4:
    case ItemType::Real8: {
      bool single = item.type == ItemType::Real4;
      t.length = real_part_text(element, single, t.chars);
      t.width = single ? REAL4_FORM.w : REAL8_FORM.w;
      return;
    }
    case ItemType::Complex8:
    case ItemType::Complex16: {
      bool single = item.type == ItemType::Complex8;
      std::size_t part_length = single ? 4 : 8;
      std::size_t n = 0;
      t.chars[n++] = '(';
      n += real_part_text(element, single, t.chars + n);
      t.chars[n++] = ',';
      n += real_part_text(element + part_length, single, t.chars + n);
      t.chars[n++] = ')';
      t.length = n;
      t.width = 2 * (single ? REAL4_FORM.w : REAL8_FORM.w) + 3;
      return;
    }
    case ItemType::Character:
      return;
  }
}

// Ends the current record and begins the next with its leading blank pending.
inline void new_record(Runtime& rt, ListWriteState& state) {
  end_output_record(rt);
  state.room = RECORD_ROOM;
  record_of(rt).pending_blanks = 1;
}

void write_text(Runtime& rt, ListWriteState& state, const char* text, std::size_t length) {
  RecordState& record = record_of(rt);
  // A text follows the previous item with nothing in between: only a record's leading blank
  // stays pending.
  if (record.pending_blanks != 1) record.pending_blanks = 0;
  for (;;) {
    if (length == 0) break;
    if (state.room > length) {
      put_chars(rt, text, length);
      state.room = static_cast<std::uint16_t>(state.room - length);
      break;
    }
    // Subtle: a text that exactly fills the room still begins a new record after it, so when
    // nothing follows, the statement ends with a record holding only its leading blank.
    put_chars(rt, text, state.room);
    text += state.room;
    length -= state.room;
    new_record(rt, state);
  }
  state.number_written = false;
}

void write_number(Runtime& rt, ListWriteState& state, const Item& item, const char* element) {
  NumberText t;
  make_number_text(item, element, t);
  std::int32_t width = t.width + (state.number_written ? 1 : 0);
  state.number_written = true;
  RecordState& record = record_of(rt);
  // Right-aligned in its field.
  std::int32_t length = static_cast<std::int32_t>(t.length);
  if (width > length) record.pending_blanks += static_cast<std::uint32_t>(width - length);
  if (state.room <= width) {
    if (width >= RECORD_ROOM) raise_error(ErrorNumber::ListNumberTooLong);
    // The number's blanks are held back while the record ends; they then open the new record,
    // its separating blank standing as the leading blank.
    std::uint32_t held = record.pending_blanks;
    record.pending_blanks = 0;
    end_output_record(rt);
    state.room = RECORD_ROOM;
    record.pending_blanks = held;
  }
  put_chars(rt, t.chars, t.length);
  state.room = static_cast<std::uint16_t>(state.room - width);
}

}  // namespace

void begin_list_write(Runtime& rt, ListWriteState& state) {
  state.room = RECORD_ROOM;
  state.number_written = false;
  record_of(rt).pending_blanks = 1;
}

void write_list_directed(Runtime& rt, ListWriteState& state, const Item& item) {
  for (std::int32_t i = 0; i < item.count; ++i) {
    const char* element = item.element(i);
    if (item.type == ItemType::Character) {
      write_text(rt, state, element, item.length);
    } else {
      write_number(rt, state, item, element);
    }
  }
}

void end_list_write(Runtime& rt, ListWriteState&) {
  end_output_record(rt);
}

}  // namespace temphist
