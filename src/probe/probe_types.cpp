// The item TYPEs of fmtprobe: their names, their storage, how values print and how VALUEs of
// the write verb are stored.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "probe/probe.h"

namespace temphist::probe {

namespace {

// The longest CHARACTER item a TYPE aN may name.
constexpr std::size_t MAX_TEXT_LENGTH = 65535;

// Copies the bytes instead of casting the pointer, because elements lie back to back in a byte
// vector and `at` need not be aligned for T. The caller makes sure that sizeof(T) bytes are there.
template <typename T>
T load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The type of `value` alone decides how many bytes are written, so callers must pass exactly the
// width of the element; a wider one would run into the next element or past the storage.
template <typename T>
void store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

template <typename T>
void append_decimal(std::string& line, T value) {
  // The widest value printed here is a 32-bit integer, at most 11 characters as in -2147483648, so
  // the conversion cannot run out of room and its error code is not looked at.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  line.append(buffer, result.ptr);
}

template <typename Bits>
void append_bits(std::string& line, Bits bits) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  // Starts at the top four bits and keeps leading zeros, so the width is fixed: for 32 bits the
  // shift runs from 28 down to 0 and 1.0 prints as 3F800000.
  for (int shift = static_cast<int>(sizeof(Bits)) * 8 - 4; shift >= 0; shift -= 4)
    line += DIGITS[(bits >> shift) & 0xF];
}

// A signed decimal integer that fits T, with an optional plus sign.
template <typename T>
bool parse_integer(std::string_view text, T& value) {
  // from_chars takes no plus sign, so it is removed here. The look at the next character keeps
  // "+-5" from passing as -5, and a lone "+" stays in place and fails below.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  // The range check comes from T itself: "128" is out of range for an 8-bit item and fails, as
  // does "12x", where ptr stops before the end.
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty();
}

// One real: IEEE bits as 0x and hex digits, or a decimal number correctly rounded to 64 bits
// (and for 32-bit items then rounded to 32 bits).
template <typename Real, typename Bits>
bool parse_real(std::string_view text, Real& value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::string_view digits = text.substr(2);
    Bits bits = 0;
    const char* end = digits.data() + digits.size();
    // from_chars wants the digits without 0x. More significant digits than Bits can hold fail as
    // out of range, while fewer are taken as the low bits: 0x1 is the bit pattern 1.
    auto [ptr, error] = std::from_chars(digits.data(), end, bits, 16);
    if (error != std::errc() || ptr != end) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  // Only the decimal notation: no infinity or NaN words (their bits can be given instead).
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  }
  double wide = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, wide, std::chars_format::general);
  if (error != std::errc() || ptr != end || text.empty()) return false;
  if (!std::isfinite(wide)) return false;
  // A 32-bit item takes a value that rounds to its largest finite number, not beyond.
  if (sizeof(Real) == 4 && !(std::fabs(wide) < 0x1.ffffffp127)) return false;
  // The bound above lies halfway between the largest finite float, 0x1.fffffep127, and 2 to the
  // 128th. A tie there would round up to infinity, hence the strict comparison, and this cast
  // stays finite under round-to-nearest.
  value = static_cast<Real>(wide);
  return true;
}

}  // namespace

std::optional<ProbeType> parse_type(std::string_view name) {
  struct Named {
    std::string_view name;
    ItemType type;
  };
  static constexpr Named FIXED[] = {
      {"i1", ItemType::Integer1},   {"i2", ItemType::Integer2}, {"i4", ItemType::Integer4},
      {"l1", ItemType::Logical1},   {"l2", ItemType::Logical2}, {"l4", ItemType::Logical4},
      {"r4", ItemType::Real4},      {"r8", ItemType::Real8},    {"c8", ItemType::Complex8},
      {"c16", ItemType::Complex16},
  };
  for (const Named& n : FIXED) {
    if (n.name == name) return ProbeType{n.type, fixed_length_of(n.type)};
  }
  // The first digit must be 1 to 9, which refuses a0 and a leading zero as in a08, so a text
  // element has at least one byte.
  if (name.size() < 2 || name[0] != 'a' || name[1] < '1' || name[1] > '9') return std::nullopt;
  std::size_t length = 0;
  const char* end = name.data() + name.size();
  auto [ptr, error] = std::from_chars(name.data() + 1, end, length);
  if (error != std::errc() || ptr != end || length > MAX_TEXT_LENGTH) return std::nullopt;
  return ProbeType{ItemType::Character, length};
}

// A negative count gives empty storage instead of a huge size after the cast to unsigned. Three
// elements of a4 take 12 bytes, all blanks.
ProbeItems::ProbeItems(ProbeType type_, std::int32_t count_)
    : type(type_),
      count(count_),
      bytes(type_.length * static_cast<std::size_t>(count_ > 0 ? count_ : 0),
            type_.type == ItemType::Character ? ' ' : 0) {}

Item ProbeItems::item() {
  // The item refers to the storage by address, so it is good only while this object lives and
  // `bytes` is not resized.
  return Item{bytes.data(), type.type, type.length, count};
}

void append_values(std::string& line, const ProbeItems& items) {
  for (std::int32_t i = 0; i < items.count; ++i) {
    const unsigned char* at = items.bytes.data() + static_cast<std::size_t>(i) * items.type.length;
    line += ' ';
    switch (items.type.type) {
      case ItemType::Integer1:
      case ItemType::Logical1:
        append_decimal(line, static_cast<int>(load<std::int8_t>(at)));
        break;
      case ItemType::Integer2:
      case ItemType::Logical2:
        append_decimal(line, load<std::int16_t>(at));
        break;
      case ItemType::Integer4:
      case ItemType::Logical4:
        append_decimal(line, load<std::int32_t>(at));
        break;
      case ItemType::Real4:
        // Loaded as an unsigned integer of the same width, so no floating-point conversion touches
        // the value: negative zero and the exact bits of a NaN show as stored.
        append_bits(line, load<std::uint32_t>(at));
        break;
      case ItemType::Real8:
        append_bits(line, load<std::uint64_t>(at));
        break;
      case ItemType::Complex8:
        append_bits(line, load<std::uint32_t>(at));
        line += ',';
        // The imaginary part follows the real one directly, at half the element's length: 4 bytes
        // on here, 8 for Complex16.
        append_bits(line, load<std::uint32_t>(at + 4));
        break;
      case ItemType::Complex16:
        append_bits(line, load<std::uint64_t>(at));
        line += ',';
        append_bits(line, load<std::uint64_t>(at + 8));
        break;
      case ItemType::Character:
        line += '"';
        // The full length is printed, trailing blanks included, and nothing is escaped: a quote
        // inside the text looks like the closing one, so a reader of the output has to count
        // characters.
        line.append(reinterpret_cast<const char*>(at), items.type.length);
        line += '"';
        break;
    }
  }
}

bool parse_value(std::string_view text, ProbeItems& items, std::int32_t index) {
  if (index < 0 || index >= items.count) return false;
  unsigned char* at = items.bytes.data() + static_cast<std::size_t>(index) * items.type.length;
  switch (items.type.type) {
    case ItemType::Integer1: {
      std::int8_t v = 0;
      // Each case parses into a local first and stores only on success, so a refused VALUE leaves
      // the element as it was.
      if (!parse_integer(text, v)) return false;
      store(at, v);
      return true;
    }
    case ItemType::Integer2: {
      std::int16_t v = 0;
      if (!parse_integer(text, v)) return false;
      store(at, v);
      return true;
    }
    case ItemType::Integer4: {
      std::int32_t v = 0;
      if (!parse_integer(text, v)) return false;
      store(at, v);
      return true;
    }
    case ItemType::Logical1:
    case ItemType::Logical2:
    case ItemType::Logical4: {
      // Only the capital letters are taken; T is stored as 1 and F as 0, in the width the
      // element's length gives.
      if (text != "T" && text != "F") return false;
      const int truth = text == "T" ? 1 : 0;
      if (items.type.length == 1)
        store(at, static_cast<std::int8_t>(truth));
      else if (items.type.length == 2)
        store(at, static_cast<std::int16_t>(truth));
      else
        store(at, static_cast<std::int32_t>(truth));
      return true;
    }
    case ItemType::Real4: {
      float v = 0;
      if (!parse_real<float, std::uint32_t>(text, v)) return false;
      store(at, v);
      return true;
    }
    case ItemType::Real8: {
      double v = 0;
      if (!parse_real<double, std::uint64_t>(text, v)) return false;
      store(at, v);
      return true;
    }
    case ItemType::Complex8:
    case ItemType::Complex16: {
      // Splits at the first comma. With "1,2,3" the second part is "2,3", which parse_real refuses
      // because of the comma; an empty part, as in "1,", fails too.
      std::size_t comma = text.find(',');
      if (comma == std::string_view::npos) return false;
      std::string_view re = text.substr(0, comma);
      std::string_view im = text.substr(comma + 1);
      if (items.type.type == ItemType::Complex8) {
        float r = 0, i = 0;
        if (!parse_real<float, std::uint32_t>(re, r) || !parse_real<float, std::uint32_t>(im, i))
          return false;
        store(at, r);
        store(at + 4, i);
      } else {
        double r = 0, i = 0;
        if (!parse_real<double, std::uint64_t>(re, r) || !parse_real<double, std::uint64_t>(im, i))
          return false;
        store(at, r);
        store(at + 8, i);
      }
      return true;
    }
    case ItemType::Character: {
      // Text is not refused for its length: a longer VALUE is cut and a shorter one filled, so
      // "ab" in an a4 element becomes "ab" and two blanks.
      std::size_t n = text.size() < items.type.length ? text.size() : items.type.length;
      std::memcpy(at, text.data(), n);
      std::memset(at + n, ' ', items.type.length - n);
      return true;
    }
  }
  return false;
}

}  // namespace temphist::probe
