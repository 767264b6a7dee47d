#include "recio/free_form_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/library_reals.h"

namespace recio {
namespace {

using testing_support::library_field;

template <typename Value>
std::string field_of(Value value) {
  std::string out;
  if constexpr (std::is_same_v<Value, std::int32_t>) {
    append_integer_field(out, value);
  } else {
    append_real_field(out, value);
  }
  return out;
}

std::string shown(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

struct IntegerCase {
  std::int32_t value;
  const char* field;
};

TEST(FreeFormIntegerField, RightJustifiesInElevenCharacters) {
  const IntegerCase cases[] = {
      {5, "          5"},
      {0, "          0"},
      {-1, "         -1"},
      {-7, "         -7"},
      {9, "          9"},
      {10, "         10"},
      {99, "         99"},
      {100, "        100"},
      {-10, "        -10"},
      {-100, "       -100"},
      {1000000, "    1000000"},
      {12345, "      12345"},
      {2147483647, " 2147483647"},
      {2147483646, " 2147483646"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {std::numeric_limits<std::int32_t>::min() + 1, "-2147483647"},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(field_of(c.value), c.field) << c.value;
  }
}

struct DoubleCase {
  double value;
  const char* field;
};

// The worked fields of the real-number rule.
TEST(FreeFormDoubleField, WorkedFields) {
  const double inf = std::numeric_limits<double>::infinity();
  const DoubleCase cases[] = {
      {1.5, "  1.5000000000000000     "},
      {-1.5, " -1.5000000000000000     "},
      {0.5, " 0.50000000000000000     "},
      {0.1, " 0.10000000000000001     "},
      {123.456, "  123.45600000000000     "},
      {-273.15, " -273.14999999999998     "},
      {1e16, "  10000000000000000.     "},
      {0.0, "  0.0000000000000000     "},
      {-0.0, " -0.0000000000000000     "},
      {1e-5, "  1.0000000000000001E-005"},
      {-0.05, " -5.0000000000000003E-002"},
      {1e20, "  1.0000000000000000E+020"},
      {inf, "                 Infinity"},
      {-inf, "                -Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "                      NaN"},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(field_of(c.value), c.field) << shown(c.value);
  }
}

// Values at the bounds of the fixed-point range, at the ends of the type's range, and
// where the choice of digit count could go wrong.
TEST(FreeFormDoubleField, AwkwardValues) {
  const DoubleCase cases[] = {
      // The bounds are tested on the value itself.
      {std::nextafter(0.1, 0.0), "  9.9999999999999992E-002"},
      {std::nextafter(0.1, 1.0), " 0.10000000000000002     "},
      {99999999999999984.0, "  99999999999999984.     "},
      {-99999999999999984.0, " -99999999999999984.     "},
      {1e17, "  1.0000000000000000E+017"},
      {9.99999999999999999e16, "  1.0000000000000000E+017"},  // the same double as 1e17
      // The digit count comes from the unrounded magnitude.
      {0.99999999999999994, " 0.99999999999999989     "},
      {std::nextafter(1.0, 0.0), " 0.99999999999999989     "},
      {std::nextafter(10.0, 0.0), "  9.9999999999999982     "},
      {1.0, "  1.0000000000000000     "},
      {1e15 + 0.5, "  1000000000000000.5     "},
      {1234567890123456.8, "  1234567890123456.8     "},   // 16...56.75: a tie, up to even
      {1234567890123456.25, "  1234567890123456.2     "},  // a tie, down to even
      // The ends of the range, denormals included: three exponent digits.
      {std::numeric_limits<double>::max(), "  1.7976931348623157E+308"},
      {-std::numeric_limits<double>::max(), " -1.7976931348623157E+308"},
      {std::numeric_limits<double>::min(), "  2.2250738585072014E-308"},
      {std::nextafter(std::numeric_limits<double>::min(), 0.0), "  2.2250738585072009E-308"},
      {std::numeric_limits<double>::denorm_min(), "  4.9406564584124654E-324"},
      {-std::numeric_limits<double>::denorm_min(), " -4.9406564584124654E-324"},
      {1e-100, "  1.0000000000000000E-100"},
      {-std::numeric_limits<double>::quiet_NaN(), "                      NaN"},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(field_of(c.value), c.field) << shown(c.value);
  }
}

TEST(FreeFormDoubleField, AppendsBehindWhatIsThere) {
  std::string out = "x";
  append_real_field(out, 2.0);
  append_integer_field(out, 3);
  EXPECT_EQ(out, "x  2.0000000000000000               3");
}

struct FloatCase {
  float value;
  const char* field;
};

// The next of a sequence of well-mixed 64-bit patterns (xorshift), the same on every run.
std::uint64_t next_bits(std::uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

TEST(FreeFormDoubleField, SameAsTheLibrarysConversionsOverAllMagnitudes) {
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 300000; ++i) {
    next_bits(x);
    const double value = i % 2 == 0 ? std::bit_cast<double>(x)  // any bit pattern
                                    : static_cast<double>(x >> 11) * std::pow(10.0, i % 40 - 33);
    if (!std::isfinite(value) || value == 0) continue;
    ASSERT_EQ(field_of(value), library_field(value)) << shown(value);
  }
  for (double edge : {0.1, 1e17, 99999999999999984.0, 1e15 + 0.25, 0x1.c16c5c5253575p-1014,
                      std::numeric_limits<double>::denorm_min()}) {
    for (double value : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300), -edge}) {
      if (value == 0) continue;
      EXPECT_EQ(field_of(value), library_field(value)) << shown(value);
    }
  }
}

// The fixed form of 1 <= |x| < 2^53 is made on a way of its own: every count of digits
// before the point, both signs, the powers of ten and 2^53 on either side. A million
// random values put each of the 10000 groups of four digits in each of the four places
// after the first digit hundreds of times over.
TEST(FreeFormDoubleField, SameAsTheLibrarysConversionWhereModelValuesLie) {
  std::uint64_t x = 2463534242ull;
  for (int i = 0; i < 1000000; ++i) {
    // A random mantissa at a random power of two from 2^-1 to 2^54, a third negative.
    const double magnitude = std::ldexp(static_cast<double>(next_bits(x) >> 11) * 0x1p-53, i % 56);
    if (magnitude == 0) continue;
    const double value = i % 3 == 0 ? -magnitude : magnitude;
    ASSERT_EQ(field_of(value), library_field(value)) << shown(value);
  }
  std::vector<double> edges = {0x1p53, 0x1p53 - 1, 0x1p52 + 0.5, 1.5, 2.0};
  for (double power = 1; power <= 1e17; power *= 10) edges.push_back(power);
  for (double edge : edges) {
    for (double value : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)}) {
      for (double signed_value : {value, -value}) {
        EXPECT_EQ(field_of(signed_value), library_field(signed_value)) << shown(signed_value);
      }
    }
  }
}

TEST(FreeFormFloatField, SixteenCharactersWithNineDigits) {
  const float inf = std::numeric_limits<float>::infinity();
  const FloatCase cases[] = {
      {1.5f, "  1.50000000    "},
      {-1.5f, " -1.50000000    "},
      {0.1f, " 0.100000001    "},
      {std::nextafter(0.1f, 0.0f), "  9.99999940E-02"},
      {0.0f, "  0.00000000    "},
      {-0.0f, " -0.00000000    "},
      {999999936.0f, "  999999936.    "},
      {1e9f, "  1.00000000E+09"},
      {std::numeric_limits<float>::max(), "  3.40282347E+38"},
      {std::numeric_limits<float>::denorm_min(), "  1.40129846E-45"},
      {-1e-5f, " -9.99999975E-06"},
      {inf, "        Infinity"},
      {-inf, "       -Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "             NaN"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(field_of(c.value), c.field) << shown(c.value);
  }
}

}  // namespace
}  // namespace recio
