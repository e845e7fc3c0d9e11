// A connected unit: its file or device, its record buffer and its state flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "units/open_parameters.h"
#include "units/read_ahead.h"

namespace temphist {

enum class UnitKind : std::uint8_t {
  Internal = 0,
  Terminal = 1,
  DirectFormatted = 2,
  SequentialFormatted = 3,
  DirectBinary = 4,
  SequentialBinary = 5,
  DirectUnformatted = 6,
  SequentialUnformatted = 7,
};

// State bits of IoUnit::flags.
inline constexpr std::uint8_t FlagUnwritten = 0x01;
inline constexpr std::uint8_t FlagRecordStarted = 0x02;
inline constexpr std::uint8_t FlagDeleteOnClose = 0x04;
inline constexpr std::uint8_t FlagWriting = 0x08;
inline constexpr std::uint8_t FlagBlankZero = 0x10;
inline constexpr std::uint8_t FlagAtEnd = 0x20;
inline constexpr std::uint8_t FlagConsole = 0x40;
inline constexpr std::uint8_t FlagEmptyNew = 0x80;

// The unit number that stands for "*".
inline constexpr std::int16_t CONSOLE_UNIT = -32768;
inline constexpr int NULL_DEVICE_HANDLE = -2;
inline constexpr std::int32_t DEFAULT_BLOCK_SIZE = 1024;
inline constexpr std::int32_t TERMINAL_BUFFER_SIZE = 132;

// The bytes that end lines and files in a text buffer.
inline constexpr int CR = 13;
inline constexpr int LF = 10;
inline constexpr int CTRL_Z = 26;

struct IoUnit {
  std::string name;
  int handle = -1;
  UnitKind kind = UnitKind::SequentialFormatted;
  std::uint8_t flags = 0;
  // The record buffer; for the internal unit, the character variable being read.
  char* buffer = nullptr;
  std::unique_ptr<char[]> storage;
  std::int32_t next_index = 0;
  std::int32_t last_index = -1;
  std::int32_t buffer_size = 0;
  std::int64_t buffer_position = 0;
  std::uint16_t record_length = 0;
  std::int32_t record_number = 1;
  OpenMode mode = OpenMode::ReadWrite;
  OpenShare share = OpenShare::Compatible;
  // The last block obtained from the file ended with a byte other than LF and no LF was
  // added after it: an empty refill then delivers that line's end.
  bool line_end_owed = false;
  // 1 when the buffer ends with an LF that is not part of the file (added after a final line
  // without line end); file positions do not count it.
  std::int32_t added_bytes = 0;
  // The handle is not a regular file but delivers bytes as a pipe does: a read that brings
  // fewer bytes than asked for says nothing about the end, and what was read cannot be read
  // again. Its refills go on filling the buffer after the bytes already there while it has room.
  bool stream = false;
  // Stream only: bytes read and not yet in the buffer. The last `undecided` of them are a run
  // of Ctrl-Z and NUL bytes that is data if anything follows it and is dropped at the end.
  ReadAhead ahead;
  std::int64_t undecided = 0;
  // Regular file only: Ctrl-Z and NUL bytes before this offset are data, because a long run
  // of them was found to stand before other data.
  std::int64_t data_run_end = 0;

  bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
  void set(std::uint8_t flag) { flags = static_cast<std::uint8_t>(flags | flag); }
  void clear(std::uint8_t flag) { flags = static_cast<std::uint8_t>(flags & ~flag); }
  bool is_terminal() const { return kind == UnitKind::Terminal; }
  // The unit is of the kind and has none of the flags.
  bool is_kind_without(UnitKind wanted, std::uint8_t flags_excluded) const {
    return kind == wanted && (flags & flags_excluded) == 0;
  }
  bool is_device() const { return handle >= 0 && handle <= 4; }

  // The buffer holds nothing any more: the next byte taken needs a refill.
  void forget_buffer() {
    next_index = 0;
    last_index = -1;
    added_bytes = 0;
  }

  // The file offset of the buffer's first byte while the unit is read.
  std::int64_t buffer_start() const { return buffer_position - (last_index + 1 - added_bytes); }
  // The file offset of the next byte to be taken (input) or written (output).
  std::int64_t logical_position() const {
    if (has(FlagWriting)) return buffer_position + next_index;
    return reading_position();
  }
  // The same while the unit is read (not in output mode).
  std::int64_t reading_position() const {
    // The file's bytes the buffer holds from the next one on; none once an added LF is taken.
    const std::int32_t held = last_index + 1 - added_bytes - next_index;
    return buffer_position - (held > 0 ? held : 0);
  }
};

}  // namespace temphist
