/*
 * Checks the conversion of a sign, a string of decimal digits and a power of ten to the nearest
 * double or float. Results for double are compared bit by bit against a table, and separate tests
 * cover the sign of zero and the direct route to float.
 */
#include "recio/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace recio {
namespace {

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The value is digits times 10^exponent, with the sign held apart: "27315" with -2 and negative
// set is -273.15.
struct DecimalCase {
  bool negative;
  const char* digits;
  long long exponent;
  double expected;
};

// Overflow turns on rounding: 17976931348623159e292 lies more than half a step above the largest
// double, so it becomes infinity, while ...157e292 rounds to that largest double.
TEST(DecimalToDouble, RoundsToNearestAndHandlesTheEdgesOfTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const DecimalCase cases[] = {
      {false, "1", -1, 0.1},
      {false, "15", -1, 1.5},
      {true, "27315", -2, -273.15},
      {false, "000125", -3, 0.125},
      {false, "", 0, 0.0},
      {false, "1", 999, inf},
      {true, "1", 999, -inf},
      {false, "17976931348623159", 292, inf},
      {false, "17976931348623157", 292, 1.7976931348623157e308},
      {false, "1", -400, 0.0},
      {false, "3", -324, 4.9406564584124654e-324},  // rounds up to the smallest denormal
      {false, "24703282292062327", -340, 0.0},      // just below half of it
      {false, "1", 9000000000000000000LL, inf},     // exponent far outside any range
      {false, "1", -9000000000000000000LL, 0.0},
      {false, "9007199254740993", 0, 9007199254740992.0},  // a tie goes to even
      {false, "100000000000000000000000000000000000000000", -41, 1.0},
  };
  for (const DecimalCase& c : cases) {
    double got = decimal_to_double(c.negative, c.digits, c.exponent);
    EXPECT_EQ(bits(got), bits(c.expected)) << c.digits << "e" << c.exponent;
  }
}

// The sign must survive both a zero written as digits and an underflow, as 1e-500 gives.
TEST(DecimalToDouble, ZeroKeepsItsSign) {
  EXPECT_TRUE(std::signbit(decimal_to_double(true, "000", 5)));
  EXPECT_TRUE(std::signbit(decimal_to_double(true, "1", -500)));
  EXPECT_FALSE(std::signbit(decimal_to_double(false, "0", 0)));
}

// 1e39 fits a double but exceeds the float range, about 3.4e38.
TEST(DecimalToFloat, ConvertsDirectlyToTheNearestFloat) {
  EXPECT_EQ(decimal_to_float(false, "1", -1), 0.1f);
  EXPECT_EQ(decimal_to_float(false, "1", 39), std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace recio
