// Format control: the walk over a FormatProgram for one formatted statement.
#include "format/format_cursor.h"

#include "units/run_time_error.h"

namespace temphist {

namespace {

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

template <bool ITEMS_REMAIN>
const EditDescriptor& FormatCursor::walk_from(std::size_t at) {
  constexpr bool items_remain = ITEMS_REMAIN;
  const std::span<const std::uint8_t> program_bytes = program_.bytes();
  const std::uint8_t* const bytes = program_bytes.data();
  const std::size_t size = program_bytes.size();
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
          stand_at(at);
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
        stand_at(element.start);
        const std::size_t word = at;
        const std::uint16_t distance = read_word(bytes, at);
        // Subtle: without a reversion point the end code goes back to the item, which fails
        // with its mismatch error; the pending move and skip stay for the item to carry out.
        // A second reversion in one call could only come from a program without a data
        // descriptor to revert to, and is treated the same way.
        if (distance == 0 || distance > word || reverted) {
          no_descriptor();
          return descriptor_;
        }
        reverted = true;
        at = word - distance;
        group_depth_ = 0;
        new_record();
        break;
      }
      case ElementCode::Error:
        stand_at(element.start);
        raise_error(static_cast<ErrorNumber>(FORMAT_ERROR_BASE + read_word(bytes, at)));
      default:
        break;
    }
  }
}

template <bool ITEMS_REMAIN>
const EditDescriptor& FormatCursor::walk() {
  if (const EditDescriptor* descriptor = walk_usual<ITEMS_REMAIN>()) return *descriptor;
  return walk_from<ITEMS_REMAIN>(position_);
}

template const EditDescriptor& FormatCursor::walk<true>();
template const EditDescriptor& FormatCursor::walk<false>();

}  // namespace temphist
