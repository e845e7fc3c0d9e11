#include "convert/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace temphist {
namespace {

NumberForm descriptor(NumberStyle code, std::int32_t w, std::int32_t d, std::int32_t e = 2,
                      std::int16_t scale = 0, bool plus = false) {
  NumberForm desc;
  desc.style = code;
  desc.w = w;
  desc.d = d;
  desc.e = e;
  desc.scale = scale;
  desc.plus = plus;
  return desc;
}
NumberForm F(std::int32_t w, std::int32_t d) {
  return descriptor(NumberStyle::F, w, d);
}
NumberForm E(std::int32_t w, std::int32_t d, std::int32_t e = 2) {
  return descriptor(NumberStyle::E, w, d, e);
}
NumberForm G(std::int32_t w, std::int32_t d) {
  return descriptor(NumberStyle::G, w, d);
}
NumberForm scaled(NumberForm d, std::int16_t k) {
  d.scale = k;
  return d;
}
NumberForm signed_plus(NumberForm d) {
  d.plus = true;
  return d;
}
// The list-directed forms of 32-bit and 64-bit reals.
const NumberForm LIST4 = descriptor(NumberStyle::List, 15, 6, 2);
const NumberForm LIST8 = descriptor(NumberStyle::List, 24, 15, 3);

constexpr const char* CANNOT = "<cannot be formed>";

std::string text_of(double value, bool single, const NumberForm& d) {
  char out[TEXT_BUFFER_SIZE];
  const std::size_t length = real_text(value, single, d, out);
  if (length == REAL_TEXT_CANNOT_FORM) return CANNOT;
  EXPECT_LE(length, TEXT_BUFFER_SIZE);
  return std::string(out, length);
}

struct SingleCase {
  std::uint32_t bits;
  NumberForm descriptor;
  const char* expected;
};

struct DoubleCase {
  std::uint64_t bits;
  NumberForm descriptor;
  const char* expected;
};

void check(const SingleCase& c) {
  const float value = std::bit_cast<float>(c.bits);
  EXPECT_EQ(text_of(value, true, c.descriptor), c.expected)
      << std::hex << "bits 0x" << c.bits << " style " << int(c.descriptor.style) << std::dec << " w"
      << c.descriptor.w << " d" << c.descriptor.d << " k" << c.descriptor.scale;
}

void check(const DoubleCase& c) {
  const double value = std::bit_cast<double>(c.bits);
  EXPECT_EQ(text_of(value, false, c.descriptor), c.expected)
      << std::hex << "bits 0x" << c.bits << " style " << int(c.descriptor.style) << std::dec << " w"
      << c.descriptor.w << " d" << c.descriptor.d << " k" << c.descriptor.scale;
}

TEST(RealText, FixedForm) {
  const SingleCase cases[] = {
      {0x40490FD0, F(6, 2), "3.14"},     // 3.14159
      {0x3F000000, F(6, 2), ".50"},      // no 0 before the point
      {0x3E000000, F(5, 2), ".13"},      // 0.125: half rounds up
      {0x40200000, F(3, 0), "3."},       // 2.5
      {0x4479FFBE, F(6, 2), "1000.00"},  // 999.996: the carry adds a digit before the point
      {0xBA83126F, F(6, 2), "-.00"},     // -0.001: rounded to nothing, the minus stays
      {0xB8D1B717, F(6, 2), ".00"},      // -0.0001 lies beyond the last place: no sign
      {0xB8D1B717, signed_plus(F(6, 2)), "+.00"},
      {0x40000000, signed_plus(F(6, 1)), "+2.0"},
      {0x00000000, F(6, 2), ".00"},
      {0x80000000, F(6, 2), ".00"},             // -0.0 has a positive sign
      {0x00000000, F(5, 0), "0."},              // no digit either side: a single 0
      {0x3ECCCCCD, F(5, 0), "0."},              // 0.4
      {0xBECCCCCD, F(5, 0), "-0."},             // -0.4: the single 0 keeps the minus sign
      {0x3F19999A, F(5, 0), "1."},              // 0.6 rounds into a new leading digit
      {0x3BA3D70A, F(6, 2), ".00"},             // 0.005 as a 32-bit float lies below the half
      {0x40490FD0, F(15, 10), "3.1415900000"},  // only 7 digits are kept for a 32-bit value
      {0x3FC00000, scaled(F(8, 2), 2), "150.00"},
      {0x3FC00000, scaled(F(8, 2), -1), ".15"},
      {0x00000000, scaled(F(8, 2), 2), ".00"},  // a scaled zero is still zero
  };
  for (const auto& c : cases) check(c);
}

TEST(RealText, ExponentForm) {
  const SingleCase cases[] = {
      {0x4640E400, E(12, 4), ".1235E+05"},  // 12345.0: half rounds up
      {0x4640E400, scaled(E(12, 4), 1), "1.2345E+04"},
      {0x4640E400, scaled(E(12, 4), 2), "12.345E+03"},
      {0x4640E400, scaled(E(12, 4), -1), ".0123E+06"},
      {0x4640E400, descriptor(NumberStyle::D, 12, 4), ".1235D+05"},
      {0x4640E400, signed_plus(E(12, 4)), "+.1235E+05"},
      {0xC640E400, E(12, 4), "-.1235E+05"},
      {0x4640E400, E(10, 3, 1), ".123E+5"},
      {0x4640E400, E(12, 3, 4), ".123E+0005"},
      {0x00000000, E(12, 4), ".0000E+00"},
      {0x00000000, scaled(E(12, 4), 1), "0.0000E+00"},  // zero's exponent ignores the scale
      {0x51BA43B7, E(12, 6), ".100000E+12"},  // 99999997952.0: the carry raises the exponent
      {0x5368D4A5, E(10, 3, 1), CANNOT},      // 1.0E12: exponent 13 in one digit
  };
  for (const auto& c : cases) check(c);
}

TEST(RealText, GeneralForm) {
  const SingleCase cases[] = {
      {0x41480000, G(12, 4), "12.50    "},  // 12.5: F form, e + 2 blanks
      {0x3D4CCCCD, G(12, 4), ".5000E-01"},  // 0.05: E form
      {0x4640E400, G(12, 4), ".1235E+05"},  // 12345.0: r above d
      {0x449A4000, G(12, 4), "1234.    "},  // 1234.0: r = d
      {0x00000000, G(12, 4), ".0000    "},
      {0x41480000, scaled(G(12, 4), 2), "12.50    "},  // the F form ignores the scale factor
      {0x3D4CCCCD, scaled(G(12, 4), 2), "50.000E-03"},
  };
  for (const auto& c : cases) check(c);
}

TEST(RealText, ListDirectedSingle) {
  const SingleCase cases[] = {
      {0x41480000, LIST4, "12.500000"},
      {0xC2480000, LIST4, "-50.000000"},
      {0x3F800000, LIST4, "1.000000"},
      {0x42C40000, LIST4, "98.000000"},
      {0x4996B438, LIST4, "1234567.000000"},
      {0x4B18967F, LIST4, "9999999.000000"},  // the largest exponent of the fixed form
      {0x4B189680, LIST4, "1.000000E+07"},    // 10000000.0
      {0x4B3C614E, LIST4, "1.234568E+07"},    // 12345678.0
      {0x4CBEBC20, LIST4, "1.000000E+08"},
      {0x3F000000, LIST4, "5.000000E-01"},
      {0x3F7FFFFF, LIST4, "9.999999E-01"},  // 0.99999994: below 1, exponent form
      {0x3DCCCCCD, LIST4, "1.000000E-01"},  // 0.1 rounded to 7 digits
      {0x3C23D70A, LIST4, "1.000000E-02"},  // 0.0099999998: the carry raises the exponent
      {0xBA83126F, LIST4, "-1.000000E-03"},
      {0x00000000, LIST4, "0.000000E+00"},
      {0x80000000, LIST4, "0.000000E+00"},
      {0x00000001, LIST4, "1.401298E-45"},  // the smallest subnormal
      {0x7F7FFFFF, LIST4, "3.402823E+38"},
  };
  for (const auto& c : cases) check(c);
}

TEST(RealText, DoubleKeepsSixteenDigits) {
  const DoubleCase cases[] = {
      {0x3FB999999999999A, LIST8, "1.000000000000000E-001"},  // 0.1
      {0x3FD5555555555555, LIST8, "3.333333333333333E-001"},
      {0x3FE5555555555555, LIST8, "6.666666666666666E-001"},
      {0x3FD3333333333333, LIST8, "3.000000000000000E-001"},  // 0.29999999999999998890
      {0x405EDD2F1A9FBE77, LIST8, "123.456000000000000"},
      {0x4132D687E3DF217D, LIST8, "1234567.890123456000000"},
      {0x416312CFFFFFFFFF, LIST8, "9999999.999999998000000"},
      {0x01A56E1FC2F8F359, LIST8, "1.000000000000000E-300"},
      {0x7FEFFFFFFFFFFFFF, LIST8, "1.797693134862316E+308"},
      {0x400921FB54442D18, F(20, 15), "3.141592653589793"},
      {0x400921FB54442D18, F(22, 17), "3.14159265358979300"},  // digits beyond the 16th are 0
      {0x400921FA00000000, F(15, 10), "3.1415901184"},  // 3.14159f widened, all its digits kept
      {0x3F747AE147AE147B, F(6, 2), ".01"},             // 0.005 rounds up past the point
      {0x4023FFCB923A29C7, E(10, 3), ".100E+02"},       // 9.9996
      {0x4023FFCB923A29C7, G(10, 3), "10.0    "},       // G keeps d significant digits
      {0x4023FFCB923A29C7, F(10, 3), "10.000"},
  };
  for (const auto& c : cases) check(c);
}

TEST(RealText, ThreeDigitExponents) {
  const DoubleCase cases[] = {
      {0x58D8C8DAC6A0342A, E(10, 3), ".100+121"},   // 1.0E120
      {0x5447688BB5394C25, E(10, 3), ".100E+99"},   // 1.0E98
      {0x547D42AEA2879F2E, E(10, 3), ".100+100"},   // 1.0E99
      {0x2B2BFF2EE48E0530, E(10, 3), ".100E-99"},   // 1.0E-100
      {0x2AF665BF1D3E6A8D, E(10, 3), ".100-100"},   // 1.0E-101
      {0x0000000000000001, E(12, 4), ".4941-323"},  // the smallest subnormal
      {0x58D8C8DAC6A0342A, E(10, 3, 3), ".100E+121"},
      {0x58D8C8DAC6A0342A, E(10, 3, 1), CANNOT},
      {0x1000000000000000, scaled(E(30, 3), 500), CANNOT},  // a scale far beyond any text
  };
  for (const auto& c : cases) check(c);
}

TEST(RealText, SpecialValues) {
  const SingleCase single_cases[] = {
      {0x7F800000, F(8, 2), "1#INF..."},
      {0xFF800000, F(8, 2), "1#INF..."},  // no sign
      {0x7F800000, signed_plus(F(5, 2)), "1#INF"},
      {0x7F800000, F(3, 1), "1#I"},
      {0xFFC00000, E(10, 3), "1#IND....."},  // sign set, highest fraction bit only
      {0x7FC00000, E(10, 3), "1#NAN....."},
      {0xFFC00001, F(6, 1), "1#NAN."},
      {0x7F800000, LIST4, "1#INF........"},  // two columns fewer than the field
      {0x7F800000, F(300, 2), CANNOT},
  };
  for (const auto& c : single_cases) check(c);
  const DoubleCase double_cases[] = {
      {0xFFF8000000000000, LIST8, "1#IND................."},
      {0xFFF8000000000001, F(5, 1), "1#NAN"},
      {0x7FF8000000000000, F(5, 1), "1#NAN"},
  };
  for (const auto& c : double_cases) check(c);
}

TEST(RealText, TextsBeyondTheBufferAreNotFormed) {
  // .5 followed by zeros: the point and d digits.
  EXPECT_EQ(text_of(0.5, true, F(300, 255)).size(), 256u);
  EXPECT_EQ(text_of(-0.5, true, F(300, 255)), CANNOT);
  EXPECT_EQ(text_of(0.5, true, F(300, 256)), CANNOT);
  EXPECT_EQ(text_of(1.0, false, descriptor(NumberStyle::F, 2147483647, 2147483647)), CANNOT);
  EXPECT_EQ(text_of(1.0, false, E(20, 3, 300)), CANNOT);
  EXPECT_EQ(text_of(1.0, false, descriptor(NumberStyle::G, 20, 3, 300)), CANNOT);
}

}  // namespace
}  // namespace temphist
