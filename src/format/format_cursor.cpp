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

  if (target <= furthest) {
    record_.pending_move = static_cast<std::int32_t>(target - column);
    record_.pending_blanks = 0;
  } else {
    record_.pending_move = static_cast<std::int32_t>(static_cast<std::int64_t>(furthest) - column);
    record_.pending_blanks = target - furthest;
  }
}

template <bool ITEMS_REMAIN>
const EditDescriptor& FormatCursor::walk() {
  constexpr bool items_remain = ITEMS_REMAIN;
  // A repeated data descriptor serves the next item; in the final pass it is the next data
  // descriptor, so format control ends at once.
  if (repeat_left_ > 0 && --repeat_left_ > 0) {
    if (!items_remain) discard_pending();
    return descriptor_;
  }

  const std::uint8_t* const bytes = bytes_.data();
  const std::size_t size = bytes_.size();
  std::size_t at = position_;
  bool reverted = false;
  for (;;) {
    if (at >= size) {
      // Past the bytes (an empty program): behaves as an end element without reversion.
      position_ = at;
      if (!items_remain) {
        discard_pending();
      } else {
        descriptor_.code = ElementCode::None;
      }
      return descriptor_;
    }

    const std::size_t element = at;
    const std::uint8_t code_byte = bytes[at++];
    const auto code = static_cast<ElementCode>(code_byte & CODE_MASK);
    const std::int32_t repeat = (code_byte & REPEAT_BIT) != 0 ? read_number(bytes, at) : 0;
    // The operands: w, d and e of a data descriptor, the count of a position; those not
    // stored are 0, 1 and 2.
    const int operand_count = code_byte >> OPERAND_SHIFT;
    std::int32_t operand[3] = {0, 1, 2};
    if (operand_count > 0) {
      operand[0] = read_number(bytes, at);
      if (operand_count > 1) {
        operand[1] = read_number(bytes, at);
        if (operand_count > 2) operand[2] = read_number(bytes, at);
      }
    }

    // The data descriptors (A to Z, one run of codes) come first: they end the walk.
    constexpr auto FIRST_DATA = static_cast<unsigned>(ElementCode::A);
    constexpr auto LAST_DATA = static_cast<unsigned>(ElementCode::Z);
    if (static_cast<unsigned>(code) - FIRST_DATA <= LAST_DATA - FIRST_DATA) {
      position_ = at;
      if (!items_remain) {
        discard_pending();
        return descriptor_;
      }
      descriptor_.code = code;
      descriptor_.w = operand[0];
      descriptor_.d = operand[1];
      descriptor_.e = operand[2];
      repeat_left_ = repeat;
      return descriptor_;
    }
    // The usual position element.
    if (code == ElementCode::TR) {
      move_to(code, operand[0]);
      continue;
    }

    switch (code) {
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
      case ElementCode::Dollar:
        // A dollar before the last data descriptor used has no effect.
        if (!items_remain && terminal_write_) open_line_ = true;
        break;
      case ElementCode::T:
      case ElementCode::TL:
      case ElementCode::TR:
        move_to(code, operand[0]);
        break;
      case ElementCode::End: {
        // The cursor stays on the end element once format control has stopped there.
        position_ = element;
        if (!items_remain) {
          discard_pending();
          return descriptor_;
        }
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
        position_ = element;
        raise_error(static_cast<ErrorNumber>(FORMAT_ERROR_BASE + read_word(bytes, at)));
      default:
        break;
    }
  }
}

template const EditDescriptor& FormatCursor::walk<true>();
template const EditDescriptor& FormatCursor::walk<false>();

}  // namespace temphist
