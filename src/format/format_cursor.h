// Format control: walks a FormatProgram for one formatted statement, carrying out the elements
// that transfer no data and handing each item its data edit descriptor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "format/edit_descriptor.h"
#include "format/format_program.h"
#include "records/record_state.h"

namespace temphist {

// What format control asks of the record layer.
class FormatRecordSink {
 public:
  virtual ~FormatRecordSink() = default;
  // Ends the current record and begins the next (a slash, or reversion).
  virtual void end_record() = 0;
  // Puts the characters of a literal-text element (output only).
  virtual void put_literal(const char* text, std::size_t count) = 0;
};

class FormatCursor {
 public:
  // `input`: the statement is a READ. `terminal_write`: a WRITE to a terminal unit (the only
  // case in which the dollar leaves the line open). `blank_zero`: the unit's blank mode.
  FormatCursor(const FormatProgram& program, FormatRecordSink& sink, RecordState& record,
               bool input, bool terminal_write, bool blank_zero)
      : program_(program),
        sink_(sink),
        record_(record),
        input_(input),
        terminal_write_(terminal_write),
        blank_zero_(blank_zero) {}

  // With items_remain true: the descriptor for the next item (code ElementCode::None when the
  // end element stops with no reversion possible). With items_remain false (the final pass):
  // carries out the remaining non-data elements up to the end of format control. Raises the
  // stored errors and 6509 (literal text on input) as RunTimeError.
  const EditDescriptor& next_edit_descriptor(bool items_remain) {
    // The usual final pass: the cursor stands on the end element with no repeat left, where
    // format control stops at once, dropping the pending move and skip.
    if (!items_remain && next_code_ == static_cast<std::uint32_t>(ElementCode::End)) [[likely]] {
      discard_pending();
      return descriptor_;
    }
    return items_remain ? walk<true>() : final_pass();
  }

  // The final pass of a READ: next_edit_descriptor(false), except that the usual stop at once
  // at the end element leaves the pending move and skip as they are. The record end that
  // follows in a READ never looks at them, and they go with the statement.
  void final_pass_of_read() {
    if (next_code_ == static_cast<std::uint32_t>(ElementCode::End)) [[likely]]
      return;
    final_pass();
  }

  // The unit's blank mode and whether it is a terminal, once the statement has selected it.
  void use_unit_modes(bool blank_zero, bool terminal_write) {
    blank_zero_ = blank_zero;
    terminal_write_ = terminal_write;
  }
  // The descriptor next_edit_descriptor(true) gives, when it is the next one of a repeated data
  // descriptor or the walk to it is the usual pair, a TR (or X) and a data descriptor with its w
  // and d; else null, with the cursor where next_edit_descriptor(true) goes on. Built into the
  // caller, for the item loop of a READ, which asks for a descriptor for every element.
  [[gnu::always_inline]] const EditDescriptor* usual_data_descriptor() {
    return walk_usual<true, true>();
  }

  bool blank_zero() const { return blank_zero_; }
  // The record state the pending move and skip are kept in.
  RecordState& record() const { return record_; }
  // The final pass met a dollar on a WRITE to a terminal unit.
  bool open_line() const { return open_line_; }
  const EditDescriptor& descriptor() const { return descriptor_; }

 private:
  // Only the slots below group_depth_ are ever read, so the stack is left uninitialised: a
  // cursor is built for every statement.
  struct Group {
    std::size_t first_inner;
    std::int32_t remaining;
  };

  // The walk over the elements for next_edit_descriptor, built once for each pass.
  template <bool ITEMS_REMAIN>
  const EditDescriptor& walk();
  // The part of the walk built into its caller: the descriptor at the end of a walk over the
  // usual elements, else null with the cursor on the first other element. USUAL_PAIR: the READ's
  // item loop, which looks for the usual pair alone.
  template <bool ITEMS_REMAIN, bool USUAL_PAIR = false>
  [[gnu::always_inline]] const EditDescriptor* walk_usual();
  // The full walk, from the element at `at`.
  template <bool ITEMS_REMAIN>
  const EditDescriptor& walk_from(std::size_t at);
  // The code byte of the usual position element, TR (or X) with its count.
  static constexpr auto USUAL_TR_BYTE =
      static_cast<std::uint8_t>(static_cast<unsigned>(ElementCode::TR) | (1U << OPERAND_SHIFT));
  // What usual_element did with an element: went on to the next, stopped the walk, or left it
  // to the full walk.
  enum class Step : std::uint8_t { Next, Stop, Other };
  // An element usual_element left to the full walk: where it starts, its code, its repeat
  // count and its first operand.
  struct Element {
    std::size_t start;
    ElementCode code;
    std::int32_t repeat;
    std::int32_t count;
  };
  template <bool ITEMS_REMAIN>
  void take_data(ElementCode code, std::int32_t repeat, unsigned operand_count,
                 const std::uint8_t* bytes, std::size_t size, std::size_t& at);
  template <bool ITEMS_REMAIN>
  Step usual_element(const std::uint8_t* bytes, std::size_t size, std::size_t& at,
                     Element& element);
  // The descriptor of no data descriptor (code None), its scale and sign as they are.
  void no_descriptor() {
    descriptor_.code = ElementCode::None;
    descriptor_.w = 0;
    descriptor_.d = 1;
    descriptor_.e = 2;
  }
  // Drops the pending move and skip (a stop in the final pass, a record end).
  void discard_pending() {
    record_.pending_move = 0;
    record_.pending_blanks = 0;
  }
  // The final pass stops at the end element at `element`: the cursor stays on it, and the
  // pending move and skip are dropped.
  void stop_at_end(std::size_t element) {
    stand_at(element);
    discard_pending();
  }
  // Every move of the cursor but to the element after a data descriptor: the code byte held for
  // the final pass is dropped.
  void stand_at(std::size_t at) {
    position_ = at;
    next_code_ = 0;
  }
  // The final pass of a WRITE under a prompt format: the cursor stands on a dollar just before
  // the end element, which it carries out and stops at. Every other final pass is walked. Out
  // of line, so that the usual final pass of a READ keeps its one test.
  [[gnu::noinline]] const EditDescriptor& final_pass() {
    const std::size_t at = position_;
    const std::span<const std::uint8_t> bytes = program_.bytes();
    if (repeat_left_ == 0 && at + 1 < bytes.size() &&
        bytes[at] == static_cast<std::uint8_t>(ElementCode::Dollar) &&
        bytes[at + 1] == static_cast<std::uint8_t>(ElementCode::End)) {
      dollar<false>();
      stop_at_end(at + 1);
      return descriptor_;
    }
    return walk<false>();
  }
  // A dollar before the last data descriptor used has no effect.
  template <bool ITEMS_REMAIN>
  void dollar() {
    if (!ITEMS_REMAIN && terminal_write_) open_line_ = true;
  }
  // Ends the record (slash, reversion) and starts the next at column 0.
  void new_record();
  // T, TL, TR and X: the new pending move and skip.
  void move_to(ElementCode code, std::int32_t n);

  // The program stays where it is while the statement runs; its bytes are taken from it by each
  // walk, so that a statement's cursor is set up without them.
  const FormatProgram& program_;
  FormatRecordSink& sink_;
  RecordState& record_;
  std::size_t position_ = 0;
  EditDescriptor descriptor_{EditDescriptor::DigitsUnset{}};
  std::int32_t repeat_left_ = 0;
  // After a data descriptor with no repeat left: the code byte of the element the cursor stands
  // on, 0 past the bytes; 0 after any other move. The final pass tells the end element by it.
  // As wide as the repeat count before it, so that a cursor starts both with one store.
  std::uint32_t next_code_ = 0;
  std::array<Group, FORMAT_GROUP_LIMIT + 1> groups_;
  int group_depth_ = 0;
  bool input_;
  bool terminal_write_;
  bool blank_zero_;
  bool open_line_ = false;
};

namespace cursor_detail {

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

// A code byte that is a data descriptor with `operands` operands and no repeat count: one run of
// byte values, told by one comparison.
inline bool is_data_byte(std::uint8_t code_byte, unsigned operands) {
  const unsigned first = (operands << OPERAND_SHIFT) | static_cast<unsigned>(ElementCode::A);
  return code_byte - first <=
         static_cast<unsigned>(ElementCode::Z) - static_cast<unsigned>(ElementCode::A);
}

}  // namespace cursor_detail

inline void FormatCursor::move_to(ElementCode code, std::int32_t n) {
  const std::uint32_t furthest = record_.chars_in_record;
  // Only the low 16 bits of the sums count, so 32-bit ones serve.
  const std::uint32_t column = record_.tab_mode ? record_.tab_column : furthest;
  const std::uint16_t effective = cursor_detail::column16(
      column + static_cast<std::uint32_t>(record_.pending_move) + record_.pending_blanks);

  std::uint16_t target = 0;
  switch (code) {
    case ElementCode::T:
      // Subtle: T0 targets column 65535, beyond the end of any record.
      target = cursor_detail::column16(static_cast<std::int64_t>(n) - 1);
      break;
    case ElementCode::TL:
      target = n >= effective ? 0 : cursor_detail::column16(effective - n);
      break;
    default:  // TR and X
      target = cursor_detail::column16(static_cast<std::int64_t>(effective) + n);
      break;
  }

  // The first move to the left switches to tab mode for the rest of the statement; a TL does
  // so whatever its count. The column then starts where the record has been passed so far.
  if (!record_.tab_mode &&
      (code == ElementCode::TL || (code == ElementCode::T && target < column))) {
    record_.tab_mode = true;
    record_.tab_column = column;
  }

  // The move goes as far as the record has been passed; the rest of the way is a skip.
  const std::uint32_t reached = target <= furthest ? target : furthest;
  record_.pending_move = static_cast<std::int32_t>(reached - column);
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
                                                           std::size_t size, std::size_t& at) {
  if (!ITEMS_REMAIN) {
    std::int32_t unused[3];
    cursor_detail::read_operands(bytes, at, operand_count, unused[0], unused[1], unused[2]);
    stand_at(at);
    discard_pending();
    return;
  }
  // Every byte is read ahead of the stores: a store of a code may be any byte to the compiler.
  std::int32_t w;
  std::int32_t d;
  std::int32_t e;
  cursor_detail::read_operands(bytes, at, operand_count, w, d, e);
  const std::uint32_t next_code = repeat == 0 && at < size ? bytes[at] : 0;
  descriptor_.code = code;
  descriptor_.w = w;
  descriptor_.d = d;
  descriptor_.e = e;
  position_ = at;
  repeat_left_ = repeat;
  next_code_ = next_code;
}

template <bool ITEMS_REMAIN>
[[gnu::always_inline]] inline FormatCursor::Step FormatCursor::usual_element(
    const std::uint8_t* bytes, std::size_t size, std::size_t& at, Element& element) {
  constexpr bool items_remain = ITEMS_REMAIN;
  if (at >= size) [[unlikely]] {
    // Past the bytes (an empty program): behaves as an end element without reversion.
    stand_at(at);
    if (!items_remain) {
      discard_pending();
    } else {
      no_descriptor();
    }
    return Step::Stop;
  }

  // The two elements the final pass usually meets stand in one byte: a dollar, and the end
  // element where it stops. The final pass tells them by that byte alone.
  element.start = at;
  const std::uint8_t code_byte = bytes[at++];
  // So is the usual position element, TR (or X) with its count, while items remain.
  if (items_remain && code_byte == USUAL_TR_BYTE) {
    move_to(ElementCode::TR, cursor_detail::read_number(bytes, at));
    return Step::Next;
  }
  // And a data descriptor with its w and d.
  if (items_remain && cursor_detail::is_data_byte(code_byte, 2)) {
    take_data<ITEMS_REMAIN>(static_cast<ElementCode>(code_byte & CODE_MASK), 0, 2, bytes, size, at);
    return Step::Stop;
  }
  // Or one that stands alone in its byte, such as the A of a prompt.
  if (items_remain && cursor_detail::is_data_byte(code_byte, 0)) {
    take_data<ITEMS_REMAIN>(static_cast<ElementCode>(code_byte), 0, 0, bytes, size, at);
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
  const std::int32_t repeat =
      (code_byte & REPEAT_BIT) != 0 ? cursor_detail::read_number(bytes, at) : 0;
  const unsigned operand_count = code_byte >> OPERAND_SHIFT;

  if (cursor_detail::is_data(code)) {
    take_data<ITEMS_REMAIN>(code, repeat, operand_count, bytes, size, at);
    return Step::Stop;
  }

  std::int32_t operand[3];
  cursor_detail::read_operands(bytes, at, operand_count, operand[0], operand[1], operand[2]);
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

template <bool ITEMS_REMAIN, bool USUAL_PAIR>
[[gnu::always_inline]] inline const EditDescriptor* FormatCursor::walk_usual() {
  // A repeated data descriptor serves the next item; in the final pass it is the next data
  // descriptor, so format control ends at once.
  if (repeat_left_ > 0 && --repeat_left_ > 0) {
    if (!ITEMS_REMAIN) discard_pending();
    return &descriptor_;
  }
  // The usual elements make no call, so this loop keeps everything in scratch registers; at
  // the first other element the full walk takes over from where that element starts.
  const std::span<const std::uint8_t> program_bytes = program_.bytes();
  const std::uint8_t* const bytes = program_bytes.data();
  const std::size_t size = program_bytes.size();
  std::size_t at = position_;
  // The READ's usual pair, a TR (or X) and a data descriptor with its w and d, each number in its
  // byte, and an element after them (the end element in any translation), is taken in one
  // step, with no test for the end of the bytes or for another element between. Every byte is
  // read ahead of the stores, and the descriptor is stored ahead of the move.
  if (ITEMS_REMAIN && USUAL_PAIR && at + 5 < size && bytes[at] == USUAL_TR_BYTE &&
      bytes[at + 1] != LONG_NUMBER && cursor_detail::is_data_byte(bytes[at + 2], 2) &&
      bytes[at + 3] != LONG_NUMBER && bytes[at + 4] != LONG_NUMBER) [[likely]] {
    const std::uint8_t data_byte = bytes[at + 2];
    std::size_t next = at + 1;
    const std::int32_t count = cursor_detail::read_number(bytes, next);
    ++next;
    take_data<ITEMS_REMAIN>(static_cast<ElementCode>(data_byte & CODE_MASK), 0, 2, bytes, size,
                            next);
    move_to(ElementCode::TR, count);
    return &descriptor_;
  }
  // So is a data descriptor with its w and d alone. Any other walk of the READ is left to the
  // full walk, out of line, which goes on from the cursor as it stands.
  if (USUAL_PAIR) {
    if (ITEMS_REMAIN && size - at > 3 && cursor_detail::is_data_byte(bytes[at], 2)) {
      const auto code = static_cast<ElementCode>(bytes[at] & CODE_MASK);
      ++at;
      take_data<ITEMS_REMAIN>(code, 0, 2, bytes, size, at);
      return &descriptor_;
    }
    return nullptr;
  }
  Element element;
  for (;;) {
    const Step step = usual_element<ITEMS_REMAIN>(bytes, size, at, element);
    if (step == Step::Stop) return &descriptor_;
    if (step == Step::Other) {
      stand_at(element.start);
      return nullptr;
    }
  }
}

}  // namespace temphist
