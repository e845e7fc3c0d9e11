// The item loop of a formatted WRITE and its output editors (A, Z, L, I and the real editors
// D, E, F, G), and the WRITE of one item with its item loop built in.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/integer_text.h"
#include "convert/real_text.h"
#include "format/edit_errors.h"
#include "format/formatted_write.h"
#include "format/output_writer.h"

namespace temphist {

namespace {

inline bool is_real_code(ElementCode code) {
  return code == ElementCode::D || code == ElementCode::E || code == ElementCode::F ||
         code == ElementCode::G;
}

// A text of I, L, D, E, F or G: right-justified in its field, or the field filled with
// asterisks when the text is longer.
inline void write_field(Runtime& rt, const EditDescriptor& d, const char* text,
                        std::size_t length) {
  const std::size_t width = d.w > 0 ? static_cast<std::size_t>(d.w) : 0;
  if (length == REAL_TEXT_CANNOT_FORM || length > width) {
    put_repeated(rt, '*', width);
    return;
  }
  record_of(rt).pending_blanks += static_cast<std::uint32_t>(width - length);
  put_output(rt, text, length);
}

// A output: without a width (or w = 0, or w = n) the n characters; a wider field puts blanks
// first; a narrower one the first w characters. A non-CHARACTER item gives its raw bytes. `r`
// is the statement's record state.
inline void write_a(Runtime& rt, RecordState& r, const EditDescriptor& d, const char* element,
                    std::size_t n) {
  std::size_t shown = n;
  if (d.w > 0) {
    const auto width = static_cast<std::size_t>(d.w);
    if (width > n)
      r.pending_blanks += static_cast<std::uint32_t>(width - n);
    else
      shown = width;
  }
  put_output(rt, r, element, shown);
}

// Z output: two upper-case hexadecimal digits a byte, most significant byte first (the last
// byte of a numeric item, the first of a CHARACTER item). A wider field is filled with leading
// zeros; a narrower one shows the rightmost digits. Without a width the field is 2n wide.
void write_z(Runtime& rt, const EditDescriptor& d, const char* element, std::size_t n,
             bool character) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  const std::size_t digits = 2 * n;
  const std::size_t width = d.w > 0 ? static_cast<std::size_t>(d.w) : digits;
  if (width > digits) put_repeated(rt, '0', width - digits);
  std::size_t skip = width < digits ? digits - width : 0;  // leading digits not shown
  char chunk[64];
  std::size_t filled = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(character ? element[i] : element[n - 1 - i]);
    for (const char digit : {HEX[byte >> 4], HEX[byte & 0x0F]}) {
      if (skip > 0) {
        --skip;
        continue;
      }
      chunk[filled++] = digit;
      if (filled == sizeof chunk) {
        put_output(rt, chunk, filled);
        filled = 0;
      }
    }
  }
  if (filled > 0) put_output(rt, chunk, filled);
}

inline std::int32_t integer_value(const char* element, ItemType type) {
  switch (type) {
    case ItemType::Integer1: {
      std::int8_t v;
      std::memcpy(&v, element, sizeof v);
      return v;
    }
    case ItemType::Integer2: {
      std::int16_t v;
      std::memcpy(&v, element, sizeof v);
      return v;
    }
    default: {
      std::int32_t v;
      std::memcpy(&v, element, sizeof v);
      return v;
    }
  }
}

inline double real_value(const char* element, bool single) {
  if (single) {
    float v;
    std::memcpy(&v, element, sizeof v);
    return v;
  }
  double v;
  std::memcpy(&v, element, sizeof v);
  return v;
}

// One REAL value, or one part of a COMPLEX value.
void write_real(Runtime& rt, FormatCursor& cursor, const char* element, std::size_t length) {
  const EditDescriptor& d = cursor.next_edit_descriptor(true);
  if (d.code == ElementCode::Z) return write_z(rt, d, element, length, false);
  if (d.code == ElementCode::A) return write_a(rt, record_of(rt), d, element, length);
  if (!is_real_code(d.code)) throw RunTimeError{REAL_DESCRIPTOR_EXPECTED, true};
  char text[TEXT_BUFFER_SIZE];
  const bool single = length == sizeof(float);
  write_field(rt, d, text, real_text(real_value(element, single), single, number_form(d), text));
}

// I output of an integer item, L output of a logical one; any other pairing is a mismatch.
[[gnu::noinline]] void write_integer_or_logical(Runtime& rt, const EditDescriptor& d,
                                                const Item& item, const char* element) {
  switch (category_of(item.type)) {
    case ItemCategory::Integer: {
      if (d.code != ElementCode::I) throw RunTimeError{I_EXPECTED};
      char text[TEXT_BUFFER_SIZE];
      write_field(rt, d, text,
                  integer_text(integer_value(element, item.type), number_form(d), text));
      return;
    }
    case ItemCategory::Logical: {
      if (d.code != ElementCode::L) throw RunTimeError{L_EXPECTED};
      // True when the item's first byte is not 0, as list-directed output reads it.
      write_field(rt, d, element[0] != 0 ? "T" : "F", 1);
      return;
    }
    default:
      throw RunTimeError{A_EXPECTED};
  }
}

// `r` is the statement's record state, which the caller holds.
[[gnu::always_inline]] inline void write_element(Runtime& rt, RecordState& r, FormatCursor& cursor,
                                                 const Item& item, const char* element) {
  const ItemCategory category = category_of(item.type);
  if (category == ItemCategory::Real) return write_real(rt, cursor, element, item.length);
  if (category == ItemCategory::Complex) {
    // Each part takes a descriptor of its own.
    const std::size_t part = item.length / 2;
    write_real(rt, cursor, element, part);
    write_real(rt, cursor, element + part, part);
    return;
  }

  const EditDescriptor& d = cursor.next_edit_descriptor(true);
  const bool character = category == ItemCategory::Character;
  if (d.code == ElementCode::A) return write_a(rt, r, d, element, item.length);
  if (d.code == ElementCode::Z) return write_z(rt, d, element, item.length, character);
  write_integer_or_logical(rt, d, item, element);
}

[[gnu::noinline]] void write_elements(Runtime& rt, FormatCursor& cursor, const Item& item) {
  for (std::int32_t i = 0; i < item.count; ++i)
    write_element(rt, cursor.record(), cursor, item, item.element(i));
}

// Most items are a single element.
[[gnu::always_inline]] inline void write_item(Runtime& rt, RecordState& r, FormatCursor& cursor,
                                              const Item& item) {
  if (item.count == 1) [[likely]]
    return write_element(rt, r, cursor, item, item.element(0));
  write_elements(rt, cursor, item);
}

}  // namespace

void formatted_write_items(Runtime& rt, FormatCursor& cursor, const Item& item) {
  write_item(rt, cursor.record(), cursor, item);
}

template <class MakeItem>
[[gnu::always_inline]] inline IoStatus format_detail::WriteFrame::write_one(UnitRef unit,
                                                                            MakeItem make_item) {
  run([&] {
    begin_part(unit);
    write_item(rt_, record_, cursor_, make_item());
    end_part();
  });
  return status();
}

template <class MakeItem>
[[gnu::always_inline]] inline IoStatus format_detail::WriteFrame::write_one_to_console(
    MakeItem make_item) {
  run([&] {
    begin_part(UnitRef::console());
    write_item(rt_, record_, cursor_, make_item());
    end_part<true>();
  });
  return status();
}

IoStatus formatted_write_item(Runtime& rt, UnitRef unit, const FormatProgram& program,
                              const Item& item) {
  return format_detail::WriteFrame(rt, program, {}).write_one(unit, [&] { return item; });
}

namespace {

[[gnu::always_inline]] inline IoStatus write_console_text(Runtime& rt, const FormatProgram& program,
                                                          std::string_view text) {
  return format_detail::WriteFrame(rt, program, {}).write_one_to_console([text] {
    // An output item is only read, never stored into.
    return Item::text(const_cast<char*>(text.data()), text.size());
  });
}

}  // namespace

IoStatus formatted_write_console_text(Runtime& rt, const FormatProgram& program,
                                      std::string_view text) {
  return write_console_text(rt, program, text);
}

namespace {

// Set up with the library, ahead of any statement: a prompt makes no look at a one-time set-up
// and builds no program of its own.
const FormatProgram PROMPT_PROGRAM{std::span<const std::uint8_t>(PROMPT_FORMAT_BYTES)};

}  // namespace

IoStatus formatted_write_prompt(Runtime& rt, std::string_view text) {
  return write_console_text(rt, PROMPT_PROGRAM, text);
}

}  // namespace temphist
