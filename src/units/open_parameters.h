// The working settings of one OPEN statement and the specifiers that set them.
#pragma once

#include <cstdint>
#include <string_view>

namespace temphist {

// The values of the specifiers, numbered as the specifier codes number them.
enum class OpenStatus : std::uint8_t { New = 1, Old = 2, Scratch = 3, Unknown = 4 };
enum class OpenMode : std::uint8_t { Read = 1, ReadWrite = 2, Write = 3 };
enum class OpenAccess : std::uint8_t { Direct = 1, Sequential = 2, Append = 3 };
enum class OpenBlank : std::uint8_t { Null = 1, Zero = 2 };
enum class OpenForm : std::uint8_t { Binary = 1, Formatted = 2, Unformatted = 3, NotGiven = 4 };
enum class OpenShare : std::uint8_t {
  Compatible = 1,
  DenyNone = 2,
  DenyRead = 3,
  DenyReadWrite = 4,
  DenyWrite = 5,
};

struct OpenParameters {
  OpenAccess access = OpenAccess::Sequential;
  OpenBlank blank = OpenBlank::Null;
  OpenForm form = OpenForm::NotGiven;
  OpenMode mode = OpenMode::ReadWrite;
  OpenShare share = OpenShare::Compatible;
  OpenStatus status = OpenStatus::Unknown;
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
