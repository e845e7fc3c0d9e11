#include "convert/real_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace temphist {

namespace {

constexpr std::uint64_t EXPONENT_BITS = 0x7FF0000000000000ull;
constexpr std::uint64_t FRACTION_BITS = 0x000FFFFFFFFFFFFFull;
// The not-a-number that invalid operations produce: sign set, highest fraction bit only.
constexpr std::uint64_t INDEFINITE_BITS = 0xFFF8000000000000ull;

constexpr int SINGLE_DIGITS = 7;
constexpr int DOUBLE_DIGITS = 16;

// The magnitude as 0.d1d2... x 10^exponent, with at most 16 digits, d1 not 0 and trailing
// zeros removed; zero is the digit string "0" with exponent 0.
struct DecimalForm {
  char digits[DOUBLE_DIGITS];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

inline DecimalForm decimal_form(double value) {
  DecimalForm form;
  if (value == 0.0) {  // either sign: zero has a positive sign
    form.digits[0] = '0';
    form.count = 1;
    return form;
  }
  form.negative = std::signbit(value);
  // "d.ddddddddddddddde-XXX": the 16 correctly rounded digits and the exponent of d1.
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 15);
  const char* p = text;
  form.digits[0] = *p++;
  ++p;  // the point
  for (int i = 1; i < DOUBLE_DIGITS; ++i) form.digits[i] = *p++;
  ++p;  // 'e'
  const bool exponent_negative = *p++ == '-';
  int exponent = 0;
  while (p < result.ptr) exponent = exponent * 10 + (*p++ - '0');
  form.exponent = (exponent_negative ? -exponent : exponent) + 1;
  int count = DOUBLE_DIGITS;
  while (count > 1 && form.digits[count - 1] == '0') --count;
  form.count = count;
  return form;
}

inline std::size_t special_text(std::uint64_t bits, const NumberForm& d, char* out) {
  const char* name = (bits & FRACTION_BITS) == 0 ? "1#INF"
                     : bits == INDEFINITE_BITS   ? "1#IND"
                                                 : "1#NAN";
  // Subtle: the list-directed form leaves two columns of its field free.
  std::int64_t width = static_cast<std::int64_t>(d.w) - (d.style == NumberStyle::List ? 2 : 0);
  if (width < 0) width = 0;
  if (width > static_cast<std::int64_t>(TEXT_BUFFER_SIZE)) return REAL_TEXT_CANNOT_FORM;
  const auto length = static_cast<std::size_t>(width);
  for (std::size_t i = 0; i < length; ++i) out[i] = i < 5 ? name[i] : '.';
  return length;
}

inline int decimal_digit_count(std::int64_t magnitude) {
  int count = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++count;
  }
  return count;
}

}  // namespace

std::size_t real_text(double value, bool single_precision, const NumberForm& d, char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & EXPONENT_BITS) == EXPONENT_BITS) [[unlikely]]
    return special_text(bits, d, out);

  DecimalForm form = decimal_form(value);
  const bool zero = value == 0.0;
  const std::int64_t digits_after = d.d;
  const std::int64_t kept = single_precision ? SINGLE_DIGITS : DOUBLE_DIGITS;

  // b: digits before the point; t: significant digits in all.
  bool exponent_form = false;
  // Subtle: where t = d + r (F and the fixed list-directed form), a carry into a new leading
  // digit adds a significant digit, so d digits still follow the point; G's fixed form keeps
  // t = d, so there one digit fewer follows the point.
  bool digits_follow_exponent = false;
  std::int64_t k = d.scale;
  std::int64_t b = 0;
  std::int64_t t = 0;
  std::int64_t trailing_blanks = 0;
  const std::int64_t r = form.exponent;
  switch (d.style) {
    case NumberStyle::F:
      // Subtle: a zero stays zero when scaled, so its exponent stays 0 and no digits stand
      // before the point.
      b = zero ? 0 : r + k;
      t = digits_after + b;
      digits_follow_exponent = true;
      break;
    case NumberStyle::G:
      if (0 <= r && r <= digits_after) {
        // The F form with d - r digits after the point, the scale factor not applied.
        b = r;
        t = digits_after;
        trailing_blanks = static_cast<std::int64_t>(d.e) + 2;
      } else {
        exponent_form = true;
      }
      break;
    case NumberStyle::List:
      // Subtle: the choice is made on the exponent before rounding.
      if (1 <= r && r <= static_cast<std::int64_t>(d.w) - digits_after - 2) {
        b = r;
        t = digits_after + r;
        digits_follow_exponent = true;
      } else {
        exponent_form = true;
        k = 1;
      }
      break;
    default:  // D and E
      exponent_form = true;
      break;
  }
  if (exponent_form) {
    b = k;
    t = k > 0 ? digits_after + 1 : digits_after + k;
  }

  bool negative = form.negative;
  std::int64_t exponent = zero ? 0 : r - k;
  bool leading_zero = false;
  std::int64_t before = 0;       // digits before the point
  std::int64_t zeros_after = 0;  // zeros right after the point, ahead of the significant digits
  std::int64_t significant_after = 0;
  int used = 0;  // digits of the rounded string
  if (b < -digits_after) {
    // The value lies entirely beyond the last decimal place: it is written as zero, unsigned.
    negative = false;
    exponent = 0;
    zeros_after = digits_after;
  } else {
    // Cut to the significant digits, rounding half up on the decimal digits.
    const auto keep = static_cast<int>(t < kept ? t : kept);
    used = form.count;
    if (used > keep) {
      used = keep;
      if (form.digits[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && form.digits[i] == '9') --i;
        if (i >= 0) {
          ++form.digits[i];
          used = i + 1;
        } else {
          // The carry makes a new leading digit: 9.96 to two digits is 10.
          form.digits[0] = '1';
          used = 1;
          if (exponent_form) {
            ++exponent;
          } else {
            ++b;
            if (digits_follow_exponent) ++t;
          }
        }
      }
    }
    leading_zero = b == 0 && t == 0;
    before = b > 0 ? b : 0;
    zeros_after = b < 0 ? -b : 0;
    significant_after = t - before > 0 ? t - before : 0;
  }

  // The exponent text of the E forms: a letter, a sign and at least e digits, or with e = 2
  // beyond -99..99 three digits and no letter.
  bool letter = false;
  std::int64_t exponent_digits = 0;
  const std::int64_t exponent_magnitude = exponent < 0 ? -exponent : exponent;
  if (exponent_form) {
    std::int64_t required = d.e;
    letter = true;
    if (d.e == 2 && exponent_magnitude > 99) {
      required = 3;
      letter = false;
    }
    const int actual = decimal_digit_count(exponent_magnitude);
    if (actual > required) return REAL_TEXT_CANNOT_FORM;
    exponent_digits = required;
  }

  const bool sign = negative || d.plus;
  const std::int64_t length = (sign ? 1 : 0) + (leading_zero ? 1 : 0) + before + 1 + zeros_after +
                              significant_after + trailing_blanks +
                              (exponent_form ? (letter ? 1 : 0) + 1 + exponent_digits : 0);
  if (length > static_cast<std::int64_t>(TEXT_BUFFER_SIZE)) return REAL_TEXT_CANNOT_FORM;

  char* p = out;
  if (negative)
    *p++ = '-';
  else if (d.plus)
    *p++ = '+';
  if (leading_zero) *p++ = '0';
  int next = 0;
  for (std::int64_t i = 0; i < before; ++i) *p++ = next < used ? form.digits[next++] : '0';
  *p++ = '.';
  for (std::int64_t i = 0; i < zeros_after; ++i) *p++ = '0';
  for (std::int64_t i = 0; i < significant_after; ++i)
    *p++ = next < used ? form.digits[next++] : '0';
  for (std::int64_t i = 0; i < trailing_blanks; ++i) *p++ = ' ';
  if (exponent_form) {
    if (letter) *p++ = d.style == NumberStyle::D ? 'D' : 'E';
    *p++ = exponent < 0 ? '-' : '+';
    std::int64_t magnitude = exponent_magnitude;
    for (std::int64_t i = exponent_digits - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    }
    p += exponent_digits;
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace temphist
