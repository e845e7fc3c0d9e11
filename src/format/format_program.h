// A format specification translated into a compact byte sequence of elements.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "units/error_number.h"

namespace temphist {

// Element codes (the low five bits of an element's code byte).
enum class ElementCode : std::uint8_t {
  None = 0x00,  // never stored; the code format control returns at the end element
  Literal = 0x02,
  Scale = 0x03,
  A = 0x06,
  L = 0x07,
  I = 0x08,
  D = 0x09,
  E = 0x0A,
  F = 0x0B,
  G = 0x0C,
  Z = 0x0D,
  GroupStart = 0x0E,
  Slash = 0x12,
  Colon = 0x13,
  PlusOn = 0x15,
  PlusOff = 0x16,
  BlankNull = 0x17,
  BlankZero = 0x18,
  Dollar = 0x19,
  GroupEnd = 0x1A,
  T = 0x1B,
  TL = 0x1C,
  TR = 0x1D,
  End = 0x1E,
  Error = 0x1F,
};

inline constexpr std::uint8_t CODE_MASK = 0x1F;
inline constexpr std::uint8_t REPEAT_BIT = 0x20;
inline constexpr std::uint8_t OPERAND_SHIFT = 6;
inline constexpr std::uint8_t LONG_NUMBER = 0x7F;

// Groups nest at most this deep.
inline constexpr int FORMAT_GROUP_LIMIT = 16;

// An error element stores the run-time error number less this.
inline constexpr int FORMAT_ERROR_BASE = 6000;
constexpr std::uint16_t stored_error_code(ErrorNumber error) {
  return static_cast<std::uint16_t>(number_of(error) - FORMAT_ERROR_BASE);
}

// The bytes of a translated format. A run-time translation owns its bytes (a short one inside
// the object, so that translating a typical format takes no storage from the heap); a built-in
// program refers to constant bytes.
class FormatProgram {
 public:
  static constexpr std::size_t INLINE_CAPACITY = 64;

  FormatProgram() : data_(nullptr), size_(0) {}
  explicit FormatProgram(std::span<const std::uint8_t> constant)
      : data_(constant.data()), size_(constant.size()) {}
  // A program about to be translated into, for translate_format, which gives it its storage
  // (prepare) before anything else: until then only the heap storage is set.
  struct ForTranslation {};
  explicit FormatProgram(ForTranslation) {}
  explicit FormatProgram(const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), prepare(bytes.size()));
    size_ = bytes.size();
  }

  FormatProgram(FormatProgram&& other) noexcept { take(std::move(other)); }
  FormatProgram& operator=(FormatProgram&& other) noexcept {
    if (this != &other) take(std::move(other));
    return *this;
  }
  FormatProgram(const FormatProgram&) = delete;
  FormatProgram& operator=(const FormatProgram&) = delete;

  // Storage for a translation of at most `capacity` bytes; finish() sets how many were used.
  std::uint8_t* prepare(std::size_t capacity) {
    size_ = 0;
    if (capacity <= INLINE_CAPACITY) {
      if (heap_) heap_.reset();
      data_ = inline_.data();
      return inline_.data();
    }
    heap_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    data_ = heap_.get();
    return heap_.get();
  }
  // The same for a short translation into a program that holds no storage from the heap, as
  // one about to be translated into does: nothing is given back, so nothing is called. The
  // size stays unset until finish(), which the translation always reaches.
  bool holds_heap_storage() const { return heap_ != nullptr; }
  std::uint8_t* prepare_inline() {
    data_ = inline_.data();
    return inline_.data();
  }
  void finish(std::size_t size) { size_ = size; }
  // Gives back a run-time translation's storage; the program is empty afterwards.
  void release() {
    heap_.reset();
    data_ = nullptr;
    size_ = 0;
  }

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  void take(FormatProgram&& other) {
    size_ = other.size_;
    heap_ = std::move(other.heap_);
    if (other.data_ == other.inline_.data()) {
      // The whole inline array is copied: a fixed-size copy is cheaper than one of
      // size_ bytes; the bytes past size_ are never read.
      inline_ = other.inline_;
      data_ = inline_.data();
    } else {
      data_ = other.data_;
    }
    other.data_ = nullptr;
    other.size_ = 0;
  }

  // The bytes: constant ones, heap_, or inline_.
  const std::uint8_t* data_;
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> heap_;
  std::array<std::uint8_t, INLINE_CAPACITY> inline_;
};

// Translates the first `length` characters of `text` into `program`. Faults are stored as an
// error element; a failed allocation raises HeapLimit.
void translate_format(FormatProgram& program, const char* text, std::uint16_t length);
// The same into a program that holds no storage from the heap (a new one, or one about to be
// translated into), which has none to give back.
void translate_format_into_new(FormatProgram& program, const char* text, std::uint16_t length);
inline FormatProgram translate_format(const char* text, std::uint16_t length) {
  FormatProgram program;
  translate_format_into_new(program, text, length);
  return program;
}
inline FormatProgram translate_format(std::string_view text) {
  return translate_format(text.data(),
                          static_cast<std::uint16_t>(text.size() > 0xFFFF ? 0xFFFF : text.size()));
}

// A format text that a statement translates for itself alone.
struct FormatText {
  const char* text;
  std::uint16_t length;
};

namespace format_detail {

// The translation a statement owns. It is a base of the statement, built before the statement
// begins, so that a format is translated first, as when it was translated for the statement.
struct OwnedProgram {
  OwnedProgram() = default;
  explicit OwnedProgram(FormatProgram&& program) : owned_(std::move(program)) {}
  explicit OwnedProgram(FormatText format) : owned_(FormatProgram::ForTranslation{}) {
    translate_format_into_new(owned_, format.text, format.length);
  }
  FormatProgram owned_;
};

}  // namespace format_detail

// The built-in programs of the main program.
inline constexpr std::uint8_t PROMPT_FORMAT_BYTES[] = {0x06, 0x19, 0x1E, 0x03, 0x00};  // (A,$)
inline constexpr std::uint8_t LINE_FORMAT_BYTES[] = {0x06, 0x1E, 0x02, 0x00};          // (A)
inline const FormatProgram& prompt_format() {
  static const FormatProgram program{std::span<const std::uint8_t>(PROMPT_FORMAT_BYTES)};
  return program;
}
inline const FormatProgram& line_format() {
  static const FormatProgram program{std::span<const std::uint8_t>(LINE_FORMAT_BYTES)};
  return program;
}

}  // namespace temphist
