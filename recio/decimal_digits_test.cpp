#include "recio/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/library_reals.h"

namespace recio {
namespace {

using testing_support::library_digits;

// Every value the fast path decides must agree with the library; returns whether it
// decided.
bool agrees(double m) {
  SeventeenDigits fast;
  if (!seventeen_digits(m, fast)) return false;
  const SeventeenDigits slow = library_digits(m);
  EXPECT_EQ(fast.digits, slow.digits) << std::hexfloat << m;
  EXPECT_EQ(fast.exponent, slow.exponent) << std::hexfloat << m;
  return true;
}

std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Checks `m` and its neighbours within `reach` representable values either side.
struct Tally {
  long checked = 0;
  long undecided = 0;
  void check(double m) {
    if (!(m > 0) || !std::isfinite(m)) return;
    ++checked;
    if (!agrees(m)) ++undecided;
  }
  void check_around(double m, int reach) {
    double below = m;
    double above = m;
    check(m);
    for (int i = 0; i < reach; ++i) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, std::numeric_limits<double>::infinity());
      check(below);
      check(above);
    }
  }
};

TEST(SeventeenDigits, AgreesWithTheLibraryOnRandomBitPatterns) {
  // Every positive finite bit pattern alike: all binary exponents, subnormals included.
  Tally tally;
  for (std::uint64_t i = 0; i < 4'000'000; ++i) {
    tally.check(from_bits(mix(i) & 0x7fffffffffffffffULL));
  }
  EXPECT_GT(tally.checked, 3'990'000);
  EXPECT_EQ(tally.undecided, 0);
}

TEST(SeventeenDigits, AgreesWithTheLibraryOnHeadLikeValues) {
  // Values of every decade that heads take, the fixed form's whole range.
  Tally tally;
  for (std::uint64_t i = 0; i < 2'000'000; ++i) {
    const double unit = static_cast<double>(mix(i) >> 11) * 0x1.0p-53;
    const int decade = static_cast<int>(mix(i + 1) % 18) - 1;
    tally.check((1.0 + 9.0 * unit) * std::pow(10.0, decade));
  }
  EXPECT_EQ(tally.undecided, 0);
}

TEST(SeventeenDigits, AgreesWithTheLibraryAtPowersOfTenAndTheEdgesOfTheFixedForm) {
  Tally tally;
  for (int p = -323; p <= 308; ++p) {
    const std::string text = "1e" + std::to_string(p);
    double power = 0;
    std::from_chars(text.data(), text.data() + text.size(), power);
    tally.check_around(power, 64);
  }
  for (double edge : {0.1, 1e17, 99999999999999984.0, 1.0, 9.999999999999998}) {
    tally.check_around(edge, 4096);
  }
  tally.check_around(std::numeric_limits<double>::max(), 1024);
  tally.check_around(std::numeric_limits<double>::min(), 1024);  // the smallest normal
  EXPECT_GT(tally.checked, 100'000);
  EXPECT_EQ(tally.undecided, 0);
}

TEST(SeventeenDigits, AgreesWithTheLibraryOnSubnormals) {
  Tally tally;
  for (std::uint64_t bits = 1; bits < 200'000; ++bits) tally.check(from_bits(bits));
  for (std::uint64_t i = 0; i < 200'000; ++i) {
    tally.check(from_bits(mix(i) & ((std::uint64_t{1} << 52) - 1)));
  }
  EXPECT_EQ(tally.undecided, 0);
}

TEST(SeventeenDigits, ValuesWithFewBinaryDigitsAreExactOrTiesAndStillRightWhenDecided) {
  // Integers, halves, quarters and powers of two: their products with 10^p are often
  // exact, or exactly halfway between two 17-digit results (1 + 2^-17 is
  // 1.00000762939453125, a tie that rounds to even). What is decided must be right, and
  // within the fixed form, where the powers of ten are exact, everything is decided.
  Tally fixed;
  Tally anywhere;
  for (int exponent = -1074; exponent <= 1023; ++exponent)
    anywhere.check(std::ldexp(1.0, exponent));
  for (std::int64_t n = 1; n < 300'000; ++n) {
    fixed.check(static_cast<double>(n));
    fixed.check(static_cast<double>(n) + 0.5);
    fixed.check(1.0 + std::ldexp(static_cast<double>(n), -40));
    fixed.check(1e15 + static_cast<double>(n) * 0.25);
  }
  EXPECT_EQ(fixed.undecided, 0);
  EXPECT_LT(anywhere.undecided, anywhere.checked / 2);
}

TEST(SeventeenDigits, ATieRoundsToEven) {
  // 10^15 + 0.25 and + 0.75 lie exactly halfway between two 17-digit results.
  SeventeenDigits d;
  ASSERT_TRUE(seventeen_digits(1e15 + 0.25, d));
  EXPECT_EQ(d.digits, 10000000000000002u);
  ASSERT_TRUE(seventeen_digits(1e15 + 0.75, d));
  EXPECT_EQ(d.digits, 10000000000000008u);
  ASSERT_TRUE(seventeen_digits(1.00000762939453125, d));
  EXPECT_EQ(d.digits, 10000076293945312u);
  EXPECT_EQ(d.exponent, 0);
}

TEST(SeventeenDigits, AValueJustBelowAPowerOfTenMayRoundUpToIt) {
  // 9.99999999999999996...e-306: its 18th digit carries into an 18th place.
  SeventeenDigits d;
  ASSERT_TRUE(seventeen_digits(0x1.c16c5c5253575p-1014, d));
  EXPECT_TRUE(d.carried);
  EXPECT_EQ(d.digits, 10000000000000000u);
  EXPECT_EQ(d.exponent, -305);
  ASSERT_TRUE(seventeen_digits(0x1.c16c5c5253574p-1014, d));  // the next one down does not
  EXPECT_FALSE(d.carried);
  EXPECT_EQ(d.exponent, -306);
}

TEST(SeventeenDigits, RefusesWhatIsNotAPositiveFiniteNumber) {
  SeventeenDigits d;
  EXPECT_FALSE(seventeen_digits(0.0, d));
  EXPECT_FALSE(seventeen_digits(std::numeric_limits<double>::infinity(), d));
  EXPECT_FALSE(seventeen_digits(std::numeric_limits<double>::quiet_NaN(), d));
}

}  // namespace
}  // namespace recio
