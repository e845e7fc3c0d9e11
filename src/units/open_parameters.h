// The working settings of one OPEN statement and the specifiers that set them.
#pragma once

#include <cstdint>
#include <string_view>

namespace temphist {

struct OpenParameters {
  std::uint8_t access = 2;  // 1 direct, 2 sequential, 3 append
  std::uint8_t blank = 1;   // 1 null, 2 zero
  std::uint8_t form = 4;    // 1 binary, 2 formatted, 3 unformatted, 4 not given
  std::uint8_t mode = 2;    // 1 read, 2 read and write, 3 write
  std::uint8_t share =
      1;  // 1 compatible, 2 deny none, 3 deny read, 4 deny read and write, 5 deny write
  std::uint8_t status = 4;  // 1 new, 2 old, 3 scratch, 4 unknown
  bool append = false;
  std::uint16_t record_length = 0;
  std::int32_t block_size = 1024;
  bool mode_given = false;
};

enum class Specifier : std::uint8_t {
  Access,
  Blank,
  Form,
  Mode,
  RecordLength,
  Share,
  Status,
  BlockSize
};

// One specifier of an OPEN: a fixed value code, a keyword text, or (record length, block
// size) a number.
struct OpenSpecifier {
  Specifier which;
  std::int32_t value = 0;
  std::string_view text{};
  bool is_text = false;

  static OpenSpecifier code(Specifier s, std::int32_t v) { return {s, v, {}, false}; }
  static OpenSpecifier keyword(Specifier s, std::string_view t) { return {s, 0, t, true}; }
  static OpenSpecifier status(std::string_view t) { return keyword(Specifier::Status, t); }
};

// Applies one specifier to the parameters; a keyword that matches nothing, or a record length
// out of range, throws its RunTimeError.
void apply_specifier(OpenParameters& parameters, const OpenSpecifier& specifier);

}  // namespace temphist
