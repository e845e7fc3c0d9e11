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
      : bytes_(program.bytes()),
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
    // The usual final pass: the cursor stands on the end element, where format control stops
    // at once, dropping the pending move and skip.
    if (!items_remain && repeat_left_ == 0 && position_ < bytes_.size() &&
        bytes_[position_] == static_cast<std::uint8_t>(ElementCode::End)) [[likely]] {
      stop_at_end(position_);
      return descriptor_;
    }
    return items_remain ? walk<true>() : walk<false>();
  }

  // The unit's blank mode and whether it is a terminal, once the statement has selected it.
  void use_unit_modes(bool blank_zero, bool terminal_write) {
    blank_zero_ = blank_zero;
    terminal_write_ = terminal_write;
  }
  bool blank_zero() const { return blank_zero_; }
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
  // The full walk, from the element at `at`.
  template <bool ITEMS_REMAIN>
  const EditDescriptor& walk_from(std::size_t at);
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
                 const std::uint8_t* bytes, std::size_t& at);
  template <bool ITEMS_REMAIN>
  Step usual_element(const std::uint8_t* bytes, std::size_t size, std::size_t& at,
                     Element& element);
  // Drops the pending move and skip (a stop in the final pass, a record end).
  void discard_pending() {
    record_.pending_move = 0;
    record_.pending_blanks = 0;
  }
  // The final pass stops at the end element at `element`: the cursor stays on it, and the
  // pending move and skip are dropped.
  void stop_at_end(std::size_t element) {
    position_ = element;
    discard_pending();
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

  std::span<const std::uint8_t> bytes_;
  FormatRecordSink& sink_;
  RecordState& record_;
  std::size_t position_ = 0;
  EditDescriptor descriptor_;
  std::int32_t repeat_left_ = 0;
  std::array<Group, FORMAT_GROUP_LIMIT + 1> groups_;
  int group_depth_ = 0;
  bool input_;
  bool terminal_write_;
  bool blank_zero_;
  bool open_line_ = false;
};

}  // namespace temphist
