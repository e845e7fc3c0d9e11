// Format control: the walk over a FormatProgram for one formatted statement.
#include "format/format_cursor.h"

#include "units/run_time_error.h"

namespace temphist {

namespace {

// Columns of a record are 16-bit unsigned numbers.
inline std::uint16_t column16(std::int64_t value) {
  return static_cast<std::uint16_t>(value);
}

// A number of an element: one signed byte, or the byte 0x7F and a 32-bit little-endian value.
inline std::int32_t read_number(const std::uint8_t* bytes, std::size_t& at) {
  const std::uint8_t first = bytes[at++];
  if (first != LONG_NUMBER) return static_cast<std::int8_t>(first);
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[at]) |
                              (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
                              (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
                              (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  at += 4;
  return static_cast<std::int32_t>(value);
}

// The operands of an element: w, d and e of a data descriptor, the count of a position; those
// not stored are 0, 1 and 2.
[[gnu::always_inline]] inline void read_operands(const std::uint8_t* bytes, std::size_t& at,
                                                 unsigned count, std::int32_t& first,
                                                 std::int32_t& second, std::int32_t& third) {
  if (count == 0) {
    first = 0;
    second = 1;
    third = 2;
    return;
  }
  switch (count) {
    case 1:
      first = read_number(bytes, at);
      second = 1;
      third = 2;
      break;
    case 2:
      first = read_number(bytes, at);
      second = read_number(bytes, at);
      third = 2;
      break;
    default:
      first = read_number(bytes, at);
      second = read_number(bytes, at);
      third = read_number(bytes, at);
      break;
  }
}

// The data descriptors are one run of codes, from A to Z.
inline bool is_data(ElementCode code) {
  constexpr auto FIRST_DATA = static_cast<unsigned>(ElementCode::A);
  constexpr auto LAST_DATA = static_cast<unsigned>(ElementCode::Z);
  return static_cast<unsigned>(code) - FIRST_DATA <= LAST_DATA - FIRST_DATA;
}

// The 16-bit little-endian word after an end or error element.
inline std::uint16_t read_word(const std::uint8_t* bytes, std::size_t& at) {
  const auto value = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  at += 2;
  return value;
}

}  // namespace

void FormatCursor::new_record() {
  discard_pending();
  sink_.end_record();
  record_.chars_in_record = 0;
  record_.tab_column = 0;
}

inline void FormatCursor::move_to(ElementCode code, std::int32_t n) {
  const std::uint32_t furthest = record_.chars_in_record;
  const std::int64_t column = record_.tab_mode ? record_.tab_column : furthest;
  const std::uint16_t effective = column16(column + record_.pending_move + record_.pending_blanks);

  std::uint16_t target = 0;
  switch (code) {
    case ElementCode::T:
      // Subtle: T0 targets column 65535, beyond the end of any record.
      target = column16(static_cast<std::int64_t>(n) - 1);
      break;
    case ElementCode::TL:
      target = n >= effective ? 0 : column16(effective - n);
      break;
    default:  // TR and X
      target = column16(static_cast<std::int64_t>(effective) + n);
      break;
  }

  // The first move to the left switches to tab mode for the rest of the statement; a TL does
  // so whatever its count. The column then starts where the record has been passed so far.
  if (!record_.tab_mode &&
      (code == ElementCode::TL || (code == ElementCode::T && target < column))) {
    record_.tab_mode = true;
    record_.tab_column = static_cast<std::uint32_t>(column);
  }

  // The move goes as far as the record has been passed; the rest of the way is a skip.
  const std::uint32_t reached = target <= furthest ? target : furthest;
  record_.pending_move = static_cast<std::int32_t>(static_cast<std::int64_t>(reached) - column);
  record_.pending_blanks = target - reached;
}

// The elements every walk carries out on its own: the data descriptors, TR (and X), the dollar
// and the end element of the final pass, none of which calls out. Decodes the element at `at`
// and carries it out, or leaves the others to the caller: for these, `element` is where the
// element starts, and `at` passes over its code byte, its repeat count and its operands.
// A data descriptor ends the walk. Its operands go straight into the descriptor; in the final
// pass they are passed over.
template <bool ITEMS_REMAIN>
[[gnu::always_inline]] inline void FormatCursor::take_data(ElementCode code, std::int32_t repeat,
                                                           unsigned operand_count,
                                                           const std::uint8_t* bytes,
                                                           std::size_t& at) {
  if (!ITEMS_REMAIN) {
    std::int32_t unused[3];
    read_operands(bytes, at, operand_count, unused[0], unused[1], unused[2]);
    position_ = at;
    discard_pending();
    return;
  }
  descriptor_.code = code;
  read_operands(bytes, at, operand_count, descriptor_.w, descriptor_.d, descriptor_.e);
  position_ = at;
  repeat_left_ = repeat;
}

template <bool ITEMS_REMAIN>
[[gnu::always_inline]] inline FormatCursor::Step FormatCursor::usual_element(
    const std::uint8_t* bytes, std::size_t size, std::size_t& at, Element& element) {
  constexpr bool items_remain = ITEMS_REMAIN;
  if (at >= size) [[unlikely]] {
    // Past the bytes (an empty program): behaves as an end element without reversion.
    position_ = at;
    if (!items_remain) {
      discard_pending();
    } else {
      descriptor_.code = ElementCode::None;
    }
    return Step::Stop;
  }

  // The two elements the final pass usually meets stand in one byte: a dollar, and the end
  // element where it stops. The final pass tells them by that byte alone.
  element.start = at;
  const std::uint8_t code_byte = bytes[at++];
  // So is the usual position element, TR (or X) with its count, while items remain.
  constexpr auto USUAL_TR =
      static_cast<std::uint8_t>(static_cast<unsigned>(ElementCode::TR) | (1U << OPERAND_SHIFT));
  if (items_remain && code_byte == USUAL_TR) {
    move_to(ElementCode::TR, read_number(bytes, at));
    return Step::Next;
  }
  // And a data descriptor with its w and d.
  constexpr std::uint8_t TWO_OPERANDS = 2U << OPERAND_SHIFT;
  if (items_remain && (code_byte & ~CODE_MASK) == TWO_OPERANDS &&
      is_data(static_cast<ElementCode>(code_byte & CODE_MASK))) {
    take_data<ITEMS_REMAIN>(static_cast<ElementCode>(code_byte & CODE_MASK), 0, 2, bytes, at);
    return Step::Stop;
  }
  // Or one that stands alone in its byte, such as the A of a prompt.
  if (items_remain && is_data(static_cast<ElementCode>(code_byte))) {
    take_data<ITEMS_REMAIN>(static_cast<ElementCode>(code_byte), 0, 0, bytes, at);
    return Step::Stop;
  }
  if (!items_remain) {
    if (code_byte == static_cast<std::uint8_t>(ElementCode::Dollar)) {
      dollar<ITEMS_REMAIN>();
      return Step::Next;
    }
    if (code_byte == static_cast<std::uint8_t>(ElementCode::End)) {
      stop_at_end(element.start);
      return Step::Stop;
    }
  }
  const auto code = static_cast<ElementCode>(code_byte & CODE_MASK);
  const std::int32_t repeat = (code_byte & REPEAT_BIT) != 0 ? read_number(bytes, at) : 0;
  const unsigned operand_count = code_byte >> OPERAND_SHIFT;

  if (is_data(code)) {
    take_data<ITEMS_REMAIN>(code, repeat, operand_count, bytes, at);
    return Step::Stop;
  }

  std::int32_t operand[3];
  read_operands(bytes, at, operand_count, operand[0], operand[1], operand[2]);
  if (code == ElementCode::TR) {
    move_to(ElementCode::TR, operand[0]);
    return Step::Next;
  }
  if (code == ElementCode::Dollar) {
    dollar<ITEMS_REMAIN>();
    return Step::Next;
  }
  if (!items_remain && code == ElementCode::End) {
    stop_at_end(element.start);
    return Step::Stop;
  }
  element.code = code;
  element.repeat = repeat;
  element.count = operand[0];
  return Step::Other;
}

template <bool ITEMS_REMAIN>
const EditDescriptor& FormatCursor::walk() {
  // A repeated data descriptor serves the next item; in the final pass it is the next data
  // descriptor, so format control ends at once.
  if (repeat_left_ > 0 && --repeat_left_ > 0) {
    if (!ITEMS_REMAIN) discard_pending();
    return descriptor_;
  }
  // The usual elements make no call, so this loop keeps everything in scratch registers; at
  // the first other element the full walk takes over from where that element starts.
  const std::uint8_t* const bytes = bytes_.data();
  const std::size_t size = bytes_.size();
  std::size_t at = position_;
  Element element;
  for (;;) {
    const Step step = usual_element<ITEMS_REMAIN>(bytes, size, at, element);
    if (step == Step::Stop) return descriptor_;
    if (step == Step::Other) return walk_from<ITEMS_REMAIN>(element.start);
  }
}

template <bool ITEMS_REMAIN>
const EditDescriptor& FormatCursor::walk_from(std::size_t at) {
  constexpr bool items_remain = ITEMS_REMAIN;
  const std::uint8_t* const bytes = bytes_.data();
  const std::size_t size = bytes_.size();
  bool reverted = false;
  Element element;
  for (;;) {
    const Step step = usual_element<ITEMS_REMAIN>(bytes, size, at, element);
    if (step == Step::Stop) return descriptor_;
    if (step == Step::Next) continue;

    const std::int32_t repeat = element.repeat;
    switch (element.code) {
      case ElementCode::Literal: {
        if (input_) raise_error(ErrorNumber::LiteralOnInput);
        const auto count = static_cast<std::size_t>(static_cast<std::uint32_t>(repeat));
        const std::size_t put = at + count <= size ? count : size - at;
        sink_.put_literal(reinterpret_cast<const char*>(bytes + at), put);
        at += put;
        break;
      }
      case ElementCode::Scale:
        descriptor_.scale = static_cast<std::int16_t>(repeat);
        break;
      case ElementCode::GroupStart: {
        // Subtle: a group without a count is walked once, like a count of 1.
        const int slot =
            group_depth_ < static_cast<int>(groups_.size()) ? group_depth_++ : group_depth_ - 1;
        groups_[static_cast<std::size_t>(slot)] = Group{at, repeat};
        break;
      }
      case ElementCode::GroupEnd:
        if (group_depth_ > 0) {
          Group& top = groups_[static_cast<std::size_t>(group_depth_ - 1)];
          if (--top.remaining > 0) {
            at = top.first_inner;
          } else {
            --group_depth_;
          }
        }
        break;
      case ElementCode::Slash:
        new_record();
        break;
      case ElementCode::Colon:
        if (!items_remain) {
          position_ = at;
          discard_pending();
          return descriptor_;
        }
        break;
      case ElementCode::PlusOn:
        descriptor_.plus = true;
        break;
      case ElementCode::PlusOff:
        descriptor_.plus = false;
        break;
      case ElementCode::BlankNull:
        blank_zero_ = false;
        break;
      case ElementCode::BlankZero:
        blank_zero_ = true;
        break;
      case ElementCode::T:
      case ElementCode::TL:
        move_to(element.code, element.count);
        break;
      case ElementCode::End: {
        // Only while items remain: the final pass stops at the end element at once.
        position_ = element.start;
        const std::size_t word = at;
        const std::uint16_t distance = read_word(bytes, at);
        // Subtle: without a reversion point the end code goes back to the item, which fails
        // with its mismatch error; the pending move and skip stay for the item to carry out.
        // A second reversion in one call could only come from a program without a data
        // descriptor to revert to, and is treated the same way.
        if (distance == 0 || distance > word || reverted) {
          descriptor_.code = ElementCode::None;
          descriptor_.w = 0;
          descriptor_.d = 1;
          descriptor_.e = 2;
          return descriptor_;
        }
        reverted = true;
        at = word - distance;
        group_depth_ = 0;
        new_record();
        break;
      }
      case ElementCode::Error:
        position_ = element.start;
        raise_error(static_cast<ErrorNumber>(FORMAT_ERROR_BASE + read_word(bytes, at)));
      default:
        break;
    }
  }
}

template const EditDescriptor& FormatCursor::walk<true>();
template const EditDescriptor& FormatCursor::walk<false>();

}  // namespace temphist
