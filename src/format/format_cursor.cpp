// Format control: the walk over a FormatProgram for one formatted statement.
#include "format/format_cursor.h"

#include "units/run_time_error.h"

namespace temphist {

namespace {

constexpr int LITERAL_ON_INPUT = 6509;
constexpr int FORMAT_ERROR_BASE = 6000;

// Columns of a record are 16-bit unsigned numbers.
inline std::uint16_t column16(std::int64_t value) { return static_cast<std::uint16_t>(value); }

}  // namespace

FormatCursor::FormatCursor(const FormatProgram& program, FormatRecordSink& sink, RecordState& record,
                           bool input, bool terminal_write, bool blank_zero)
    : bytes_(program.bytes()),
      sink_(sink),
      record_(record),
      input_(input),
      terminal_write_(terminal_write),
      blank_zero_(blank_zero) {
  record_.tab_mode = false;
  record_.reread = false;
}

std::uint8_t FormatCursor::byte_at(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }

std::int32_t FormatCursor::read_number() {
  const std::uint8_t first = byte_at(position_++);
  if (first != LONG_NUMBER) return static_cast<std::int8_t>(first);
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(byte_at(position_++)) << (8 * i);
  return static_cast<std::int32_t>(value);
}

std::uint16_t FormatCursor::read_word() {
  const std::uint16_t value =
      static_cast<std::uint16_t>(byte_at(position_) | (static_cast<std::uint16_t>(byte_at(position_ + 1)) << 8));
  position_ += 2;
  return value;
}

void FormatCursor::discard_pending() {
  record_.pending_move = 0;
  record_.pending_blanks = 0;
}

void FormatCursor::new_record() {
  discard_pending();
  sink_.end_record();
  record_.chars_in_record = 0;
  record_.tab_column = 0;
}

void FormatCursor::move_to(ElementCode code, std::int32_t n) {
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
  if (!record_.tab_mode && (code == ElementCode::TL || (code == ElementCode::T && target < column))) {
    record_.tab_mode = true;
    record_.tab_column = column16(column);
  }

  if (target <= furthest) {
    record_.pending_move = static_cast<std::int32_t>(target - column);
    record_.pending_blanks = 0;
  } else {
    record_.pending_move = static_cast<std::int32_t>(static_cast<std::int64_t>(furthest) - column);
    record_.pending_blanks = target - furthest;
  }
}

const EditDescriptor& FormatCursor::next_edit_descriptor(bool items_remain) {
  // A repeated data descriptor serves the next item; in the final pass it is the next data
  // descriptor, so format control ends at once.
  if (repeat_left_ > 0 && --repeat_left_ > 0) {
    if (!items_remain) discard_pending();
    return descriptor_;
  }

  bool reverted = false;
  for (;;) {
    if (position_ >= bytes_.size()) {
      // Past the bytes (an empty program): behaves as an end element without reversion.
      if (!items_remain) {
        discard_pending();
      } else {
        descriptor_.code = ElementCode::None;
      }
      return descriptor_;
    }

    const std::size_t element = position_;
    const std::uint8_t code_byte = bytes_[position_++];
    const auto code = static_cast<ElementCode>(code_byte & CODE_MASK);
    const std::int32_t repeat = (code_byte & REPEAT_BIT) != 0 ? read_number() : 0;
    std::int32_t operand[3] = {0, 1, 2};
    const int operand_count = code_byte >> OPERAND_SHIFT;
    for (int i = 0; i < operand_count; ++i) operand[i] = read_number();

    switch (code) {
      case ElementCode::Literal: {
        if (input_) throw RunTimeError{LITERAL_ON_INPUT};
        const auto count = static_cast<std::size_t>(static_cast<std::uint32_t>(repeat));
        const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const std::size_t put = count < available ? count : available;
        sink_.put_literal(reinterpret_cast<const char*>(bytes_.data() + position_), put);
        position_ += put;
        break;
      }
      case ElementCode::Scale:
        descriptor_.scale = static_cast<std::int16_t>(repeat);
        break;
      case ElementCode::A:
      case ElementCode::L:
      case ElementCode::I:
      case ElementCode::D:
      case ElementCode::E:
      case ElementCode::F:
      case ElementCode::G:
      case ElementCode::Z:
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
      case ElementCode::GroupStart: {
        // Subtle: a group without a count is walked once, like a count of 1.
        const int slot = group_depth_ < static_cast<int>(groups_.size()) ? group_depth_++ : group_depth_ - 1;
        groups_[static_cast<std::size_t>(slot)] = Group{position_, repeat};
        break;
      }
      case ElementCode::GroupEnd:
        if (group_depth_ > 0) {
          Group& top = groups_[static_cast<std::size_t>(group_depth_ - 1)];
          if (--top.remaining > 0) {
            position_ = top.first_inner;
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
        if (!items_remain) {
          discard_pending();
          position_ = element;
          return descriptor_;
        }
        const std::size_t word = position_;
        const std::uint16_t distance = read_word();
        // Subtle: without a reversion point the end code goes back to the item, which fails
        // with its mismatch error; the pending move and skip stay for the item to carry out.
        // A second reversion in one call could only come from a program without a data
        // descriptor to revert to, and is treated the same way.
        if (distance == 0 || distance > word || reverted) {
          position_ = element;
          descriptor_.code = ElementCode::None;
          descriptor_.w = 0;
          descriptor_.d = 1;
          descriptor_.e = 2;
          return descriptor_;
        }
        reverted = true;
        position_ = word - distance;
        group_depth_ = 0;
        new_record();
        break;
      }
      case ElementCode::Error:
        throw RunTimeError{FORMAT_ERROR_BASE + read_word()};
      default:
        break;
    }
  }
}

}  // namespace temphist
