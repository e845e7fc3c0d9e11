// The verbs of fmtprobe and what they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "records/item.h"

namespace temphist::probe {

// Exit code of a usage error (an unknown verb or TYPE, a bad COUNT or VALUE).
inline constexpr int USAGE_ERROR = 2;

// The most bytes the COUNT elements of a read may take; a larger COUNT is a usage error.
inline constexpr std::uint64_t ITEM_BYTES_LIMIT = std::uint64_t{1} << 24;

// An item TYPE of the command line: i1 i2 i4 l1 l2 l4 r4 r8 c8 c16 aN.
struct ProbeType {
  ItemType type;
  std::size_t length;  // bytes of one element
};
std::optional<ProbeType> parse_type(std::string_view name);

// Storage for COUNT elements of a type, starting as zero (blanks for text).
struct ProbeItems {
  ProbeType type;
  std::int32_t count;
  std::vector<unsigned char> bytes;
  ProbeItems(ProbeType type, std::int32_t count);
  Item item();
};

// Appends " value" for each element as the read verb prints it: integers in decimal, reals as
// their IEEE bits in upper-case hex, complex as the two parts' bits joined by a comma, logical
// as the decimal of the stored integer, text between double quotes as stored.
void append_values(std::string& line, const ProbeItems& items);

// Stores a VALUE of the write verb into element `index`; false when it does not fit its TYPE.
bool parse_value(std::string_view text, ProbeItems& items, std::int32_t index);

// The verbs. `args` are the arguments after the verb. Each returns the exit code.
int probe_translate(const std::vector<std::string>& args);
int probe_read(Platform& platform, const std::vector<std::string>& args);
int probe_write(Platform& platform, const std::vector<std::string>& args);
// The list-directed forms (FORMAT given as "*").
int probe_read_list(Platform& platform, const ProbeType& type, std::int32_t count);
int probe_write_list(Platform& platform, const ProbeType& type,
                     const std::vector<std::string>& values);

}  // namespace temphist::probe
