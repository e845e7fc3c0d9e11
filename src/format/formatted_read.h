// The formatted READ statement.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "format/format_cursor.h"
#include "format/format_program.h"
#include "records/item.h"
#include "records/record_io.h"
#include "records/record_state.h"
#include "units/error_number.h"
#include "units/statement.h"
#include "units/unit_operations.h"

namespace temphist {

// A formatted READ: begins in its constructor, takes its items in one or more calls (the
// continuation calls of one statement) and ends in finish(), which returns its status.
class FormattedRead : private format_detail::OwnedProgram,
                      public TransferStatement,
                      private FormatRecordSink {
 public:
  // A built-in program, which the statement only refers to.
  FormattedRead(Runtime& rt, UnitRef unit, const FormatProgram& program,
                StatementChoices choices = {});
  // A run-time translation, which the statement owns and releases when it ends.
  FormattedRead(Runtime& rt, UnitRef unit, FormatProgram&& program, StatementChoices choices = {});
  // A format text, translated in place for the statement, which releases it when it ends.
  FormattedRead(Runtime& rt, UnitRef unit, FormatText format, StatementChoices choices = {});
  FormattedRead& item(const Item& item);
  FormattedRead& items(std::initializer_list<Item> items);
  IoStatus finish();
  // item(last) and then finish(), in one part.
  IoStatus finish_with(const Item& last);

 private:
  void begin(UnitRef unit);
  // The end of the statement: the final pass, then the rest of the line is skipped.
  void end_transfer();
  void end_record() override;
  void put_literal(const char* text, std::size_t count) override;

  FormatCursor cursor_;
};

namespace format_detail {

// One element, or one part of a COMPLEX element: its descriptor, the pending skip, the editor.
// Gives back the failure of a real value; every other failure is raised.
[[nodiscard]] ErrorNumber read_part(Runtime& rt, FormatCursor& cursor, char* item, ItemType type,
                                    std::size_t length);

// The same for a REAL*4 element, the usual item, with its type in hand.
[[nodiscard]] ErrorNumber read_real4_part(Runtime& rt, FormatCursor& cursor, char* item);

// The item loop, for each element of each item; it stops at the first failure given back. It is
// built into the caller, where the item is usually known.
[[nodiscard]] inline ErrorNumber read_items(Runtime& rt, FormatCursor& cursor, const Item& item) {
  if (category_of(item.type) != ItemCategory::Complex) [[likely]] {
    for (std::int32_t i = 0; i < item.count; ++i) {
      char* const element = item.element(i);
      const ErrorNumber error = item.type == ItemType::Real4
                                    ? read_real4_part(rt, cursor, element)
                                    : read_part(rt, cursor, element, item.type, item.length);
      if (error != NO_FAILURE) [[unlikely]]
        return error;
    }
    return NO_FAILURE;
  }
  // A COMPLEX element takes two descriptors, one per part.
  const ItemType part_type = item.type == ItemType::Complex16 ? ItemType::Real8 : ItemType::Real4;
  const std::size_t half = item.length / 2;
  for (std::int32_t i = 0; i < item.count; ++i) {
    char* element = item.element(i);
    if (const ErrorNumber error = read_part(rt, cursor, element, part_type, half);
        error != NO_FAILURE)
      return error;
    if (const ErrorNumber error = read_part(rt, cursor, element + half, part_type, half);
        error != NO_FAILURE)
      return error;
  }
  return NO_FAILURE;
}

}  // namespace format_detail

inline FormattedRead::FormattedRead(Runtime& rt, UnitRef unit, FormatText format,
                                    StatementChoices choices)
    : OwnedProgram(format),
      TransferStatement(rt, StatementKind::Read, choices, RecordState::OffsetsUnset{}),
      cursor_(owned_, *this, record_, true, false, false) {
  begin(unit);
}

inline void FormattedRead::begin(UnitRef unit) {
  // The usual unit, in the null blank mode the cursor starts in, is begun at once.
  if (!unit.is_internal() && begin_usual_read(rt_, record_, unit.number, FlagBlankZero)) [[likely]]
    return;
  // Until its transfer begins, the READ has no start.
  record_.statement_start = -1;
  run([&] {
    if (unit.is_internal())
      select_internal_unit(rt_, unit.internal, unit.internal_length, false);
    else
      select_unit(rt_, unit.number, false, false);
    begin_read(rt_, record_);
    // The cursor starts in the null blank mode, and a READ never writes to a terminal.
    if (rt_.unit().has(FlagBlankZero)) [[unlikely]]
      cursor_.use_unit_modes(true, false);
  });
}

inline FormattedRead& FormattedRead::item(const Item& item) {
  run([&] { return format_detail::read_items(rt_, cursor_, item); });
  return *this;
}

inline void FormattedRead::end_transfer() {
  cursor_.final_pass_of_read();
  pass_record_end(rt_);  // the statement ends with this record
}

inline IoStatus FormattedRead::finish() {
  return end_parts(run([&] { end_transfer(); }));
}

inline IoStatus FormattedRead::finish_with(const Item& last) {
  return end_parts(run([&] {
    if (const ErrorNumber error = format_detail::read_items(rt_, cursor_, last);
        error != NO_FAILURE) [[unlikely]]
      return error;
    end_transfer();
    return NO_FAILURE;
  }));
}

}  // namespace temphist
