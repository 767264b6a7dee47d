/*
 * Runs tables of values through the exponent, general and radix writers and compares the finished
 * text, blanks included. A row carries the arguments of one call next to the field it must give,
 * and the loops call the writers directly, with no format text parsed. Because the writers append,
 * a loop makes a new empty string for each row. The tables for reals share one struct for the
 * value and its expected field.
 */
#include "recio/field_edit_exponent.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace recio {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct RealFieldCase {
  // Only printed: the width, decimals and exponent digits that reach the writer stand in the
  // enclosing Case, so changing a row means editing both.
  const char* descriptor;  // as a format would write it, for the failure message
  double value;
  std::string field;
};

TEST(WriteExponentField, WritesTheEAndDFormsRoundedToNearestEven) {
  struct Case {
    ExponentForm form;
    int width, decimals, exponent_digits;
    RealFieldCase expected;
  };
  // 1234.5678 to four digits is 1235 with exponent 3; the point then moves in front of the first
  // digit, so the exponent becomes 4. Of the tie rows, 0.25 and 0.75 are exact in binary and go to
  // the even digits 2 and 8, while 0.35 is stored slightly below and gives 3. The rows with
  // 2000000000 must return before text is built, since such a count would otherwise size a string.
  const Case cases[] = {
      {ExponentForm::e, 12, 4, -1, {"E12.4", 1234.5678, "  0.1235E+04"}},
      {ExponentForm::d, 12, 4, -1, {"D12.4", 1234.5678, "  0.1235D+04"}},
      {ExponentForm::e, 10, 3, -1, {"E10.3", -0.0001234, "-0.123E-03"}},
      // the zero before the point goes when there is no room for it, then asterisks
      {ExponentForm::e, 9, 3, -1, {"E9.3", -0.0001234, "-.123E-03"}},
      {ExponentForm::e, 8, 3, -1, {"E8.3", -0.0001234, "********"}},
      {ExponentForm::e, 10, 3, -1, {"E10.3", 0.0, " 0.000E+00"}},
      {ExponentForm::e, 10, 3, -1, {"E10.3", -0.0, "-0.000E+00"}},
      {ExponentForm::e, 10, 1, -1, {"E10.1", 0.25, "   0.2E+00"}},
      {ExponentForm::e, 10, 1, -1, {"E10.1", 0.75, "   0.8E+00"}},
      {ExponentForm::e, 10, 1, -1, {"E10.1", 0.35, "   0.3E+00"}},
      // a three-digit exponent drops its letter; Ee gives it e digits, or asterisks
      {ExponentForm::e, 12, 3, -1, {"E12.3", 1e100, "   0.100+101"}},
      {ExponentForm::e, 12, 3, -1, {"E12.3", 1e-300, "   0.100-299"}},
      {ExponentForm::e, 12, 3, 3, {"E12.3E3", 1e100, "  0.100E+101"}},
      {ExponentForm::e, 12, 3, 4, {"E12.3E4", 2.5, " 0.250E+0001"}},
      {ExponentForm::e, 12, 3, 1, {"E12.3E1", 1e10, "************"}},
      {ExponentForm::e, 10, 3, -1, {"E10.3", kInfinity, "  Infinity"}},
      {ExponentForm::e, 4, 1, -1, {"E4.1", -kInfinity, "-Inf"}},
      {ExponentForm::e, 3, 1, -1, {"E3.1", -kInfinity, "***"}},
      {ExponentForm::e, 5, 1, -1, {"E5.1", std::numeric_limits<double>::quiet_NaN(), "  NaN"}},
      // more decimals or exponent digits than the width can never fit
      {ExponentForm::e, 5, 2000000000, -1, {"E5.2000000000", 1.0, "*****"}},
      {ExponentForm::e, 10, 2, 2000000000, {"E10.2E2000000000", 1.0, "**********"}},
  };
  for (const Case& c : cases) {
    std::string out;
    write_exponent_field(out, c.expected.value, c.width, c.decimals, c.exponent_digits, c.form);
    EXPECT_EQ(out, c.expected.field) << c.expected.descriptor << " of " << c.expected.value;
  }
}

TEST(WriteExponentField, WritesTheScientificAndEngineeringForms) {
  struct Case {
    ExponentForm form;
    int width, decimals;
    RealFieldCase expected;
  };
  // 9.96 to one decimal shows why the engineering form looks at the exponent twice: two digits
  // round to 10 with exponent 1, so two digits now stand before the point and a zero is added to
  // keep the decimal. 999.996 carries in the first rounding, to five digits, and so needs one
  // digit before the point.
  const Case cases[] = {
      {ExponentForm::scientific, 10, 3, {"ES10.3", 1234.5678, " 1.235E+03"}},
      {ExponentForm::scientific, 10, 3, {"ES10.3", -0.00099996, "-1.000E-03"}},
      {ExponentForm::scientific, 10, 3, {"ES10.3", 0.0, " 0.000E+00"}},
      {ExponentForm::engineering, 10, 2, {"EN10.2", 1234.5678, "  1.23E+03"}},
      {ExponentForm::engineering, 10, 2, {"EN10.2", 12345.678, " 12.35E+03"}},
      {ExponentForm::engineering, 10, 2, {"EN10.2", 123456.78, "123.46E+03"}},
      {ExponentForm::engineering, 10, 2, {"EN10.2", 0.0012345, "  1.23E-03"}},
      // rounding that carries into a new power of ten moves the exponent on
      {ExponentForm::engineering, 10, 2, {"EN10.2", 999.996, "  1.00E+03"}},
      {ExponentForm::engineering, 10, 1, {"EN10.1", 9.96, "  10.0E+00"}},
      {ExponentForm::engineering, 10, 2, {"EN10.2", 0.0, "  0.00E+00"}},
  };
  for (const Case& c : cases) {
    std::string out;
    write_exponent_field(out, c.expected.value, c.width, c.decimals, -1, c.form);
    EXPECT_EQ(out, c.expected.field) << c.expected.descriptor << " of " << c.expected.value;
  }
}

TEST(WriteGeneralField, UsesTheFixedFormForValuesThatRoundToAtLeastATenthAndBelow10PowD) {
  struct Case {
    int width, decimals, exponent_digits;
    RealFieldCase expected;
  };
  // 123.4 has three integer digits, which leaves no decimals: the fixed part takes six places and
  // four blanks follow. 999.6 rounds to 1000, four integer digits against three, and goes to the E
  // form. E3 makes the blanks five; E4 makes them six, more than the width of 5, hence asterisks.
  // Width 0 gets no trailing blanks.
  const Case cases[] = {
      {10, 3, -1, {"G10.3", 1.0, "  1.00    "}},
      {10, 3, -1, {"G10.3", 0.5, " 0.500    "}},
      {10, 3, -1, {"G10.3", 123.4, "  123.    "}},
      {10, 3, -1, {"G10.3", -0.0, " -0.00    "}},
      {10, 3, -1, {"G10.3", 0.0, "  0.00    "}},
      {10, 3, -1, {"G10.3", 1234.5, " 0.123E+04"}},
      {10, 3, -1, {"G10.3", 999.6, " 0.100E+04"}},
      {10, 3, -1, {"G10.3", 0.0999, " 0.999E-01"}},
      // 0.0999 rounds to 0.10 with two digits: fixed form
      {10, 2, -1, {"G10.2", 0.0999, "  0.10    "}},
      {11, 3, 3, {"G11.3E3", 1.0, "  1.00     "}},
      {11, 3, 3, {"G11.3E3", 1e-10, " 0.100E-009"}},
      {5, 1, 4, {"G5.1E4", 0.5, "*****"}},
      {0, 3, -1, {"G0.3", 1.0, "1.00"}},
      {0, 3, -1, {"G0.3", 1e10, "0.100E+11"}},
      {10, 2000000000, -1, {"G10.2000000000", 1.0, "**********"}},
  };
  for (const Case& c : cases) {
    std::string out;
    write_general_field(out, c.expected.value, c.width, c.decimals, c.exponent_digits);
    EXPECT_EQ(out, c.expected.field) << c.expected.descriptor << " of " << c.expected.value;
  }
}

TEST(WriteRadixField, WritesABitPatternInBase2_8Or16) {
  struct Case {
    const char* descriptor;
    std::uint64_t bits;
    int radix, width, min_digits;
    std::string field;
  };
  // 0xFFFFFFFF takes eleven octal digits, so O4 overflows and O11 just fits. Zero with a minimum
  // of 0 digits has empty text, padded to four blanks in Z4.0 but written as one blank in Z0.0.
  // The last row needs 64 characters, the longest a 64-bit pattern can give.
  const Case cases[] = {
      {"B8", 5, 2, 8, -1, "     101"},
      {"B8.6", 5, 2, 8, 6, "  000101"},
      {"O4", 0xFFFFFFFFu, 8, 4, -1, "****"},
      {"O11", 0xFFFFFFFFu, 8, 11, -1, "37777777777"},
      {"Z8", 0xFFFFFFFFu, 16, 8, -1, "FFFFFFFF"},
      {"Z0", 255, 16, 0, -1, "FF"},
      {"Z4.0", 0, 16, 4, 0, "    "},
      {"Z0.0", 0, 16, 0, 0, " "},
      {"Z16", std::bit_cast<std::uint64_t>(-2.0), 16, 16, -1, "C000000000000000"},
      {"B0", ~std::uint64_t{0}, 2, 0, -1, std::string(64, '1')},
  };
  for (const Case& c : cases) {
    std::string out;
    write_radix_field(out, c.bits, c.radix, c.width, c.min_digits);
    EXPECT_EQ(out, c.field) << c.descriptor << " of " << c.bits;
  }
}

}  // namespace
}  // namespace recio
