// The frame every I/O statement runs in: it begins the statement in the single context, runs
// its parts, and turns a raised failure into the statement's status (or the report).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "units/io_unit.h"
#include "units/runtime.h"

namespace temphist {

// The unit a READ or WRITE names: a unit number, the console "*", or a character variable
// read as an internal file.
struct UnitRef {
  std::int16_t number = CONSOLE_UNIT;
  char* internal = nullptr;
  std::size_t internal_length = 0;

  static UnitRef console() { return {}; }
  static UnitRef of(std::int16_t number) { return {number, nullptr, 0}; }
  static UnitRef internal_file(char* data, std::size_t length) {
    return {CONSOLE_UNIT, data, length};
  }
  bool is_internal() const { return internal != nullptr; }
};

class Statement {
 public:
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  IoStatus status() const { return status_; }
  // A failure always leaves a status other than 0: its error number, or -1 at an end of file.
  bool failed() const { return status_ != STATUS_OK; }

 protected:
  // Begins the statement: kind, choices, no end met, no current unit, in one store. The record
  // state is the record layer's: a READ or WRITE sets it up when it begins its transfer.
  Statement(Runtime& rt, StatementKind kind, StatementChoices choices) : rt_(rt) {
    const StatementHead head{
        .kind = kind,
        .status_wanted = choices.status_wanted,
        .end_wanted =
            (kind == StatementKind::Read || kind == StatementKind::Write) && choices.end_wanted,
        .names_file = false,
        .end_met = false,
        .unit = nullptr,
    };
    std::memcpy(static_cast<StatementHead*>(&rt.context()), &head, sizeof head);
  }
  ~Statement() = default;

  // Runs one part (the beginning, a continuation call, the end). After a failure of an earlier
  // part, or once the statement has ended, it does nothing; a failure inside it ends the statement
  // with its value. A part may also give back the failure it met instead of raising it (its
  // ErrorNumber, NO_FAILURE when nothing failed), which ends the statement the same way without
  // unwinding. True when the part ran and nothing failed.
  template <class Part>
  bool run(Part&& part) {
    if (ended_ != 0) return false;
    ErrorNumber given = NO_FAILURE;
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Part&>>)
        part();
      else
        given = part();
    } catch (const RunTimeError& error) {
      end_with(error);
      return false;
    } catch (const std::bad_alloc&) {
      end_with(RunTimeError{ErrorNumber::HeapLimit});  // "heap space limit exceeded"
      return false;
    }
    if (given != NO_FAILURE) [[unlikely]] {
      end_with(RunTimeError{given});
      return false;
    }
    return true;
  }

  // The statement's last part has run: a later part, a second end included, does nothing.
  void end_parts() { ended_ = 1; }
  // The same, giving the statement's status, where `ran` is what run() gave for the last part:
  // a part runs only while nothing has failed, so one that ran without a failure leaves the
  // status as the statement began it, which the caller then knows without looking.
  IoStatus end_parts(bool ran) {
    end_parts();
    return ran ? STATUS_OK : status_;
  }

  Runtime& rt_;

 private:
  void end_with(const RunTimeError& error) {
    status_ = rt_.fail(error);
    ended_ = 1;
  }

  IoStatus status_ = STATUS_OK;
  // A part failed, or the last part has run. As wide as the status, so that the two start
  // together in one store.
  std::uint16_t ended_ = 0;
};

}  // namespace temphist
