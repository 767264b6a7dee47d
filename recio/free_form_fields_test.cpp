#include "recio/free_form_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/library_reals.h"

namespace recio {
namespace {

using testing_support::library_field;

template <typename Value>
std::string field_of(Value value) {
  char field[32];
  return std::string(field, put_real_field(field, value));
}

std::string field_of(std::int32_t value) {
  char field[kIntegerFieldWidth];
  return std::string(field, put_integer_field(field, value));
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
  append_real_field(out, 3.0f);
  EXPECT_EQ(out, "x  2.0000000000000000       3.00000000    ");
}

// Exact ties between two 17-digit decimals, below 1 where the point's place takes 17
// decimals: the even neighbour wins, up as well as down.
TEST(FreeFormDoubleField, TiesBelowOneGoToTheEvenDigit) {
  const DoubleCase cases[] = {
      {0.5 + 0x1p-18, " 0.50000381469726562     "},      // ...625: down to 2
      {0.5 + 3 * 0x1p-18, " 0.50001144409179688     "},  // ...875: up to 8
      {0.25 + 0x1p-18, " 0.25000381469726562     "},
      {1 - 0x1p-18, " 0.99999618530273438     "},  // ...375: up to 8
      {-(0.5 + 0x1p-18), "-0.50000381469726562     "},
      {0.125 + 0x1p-20, " 0.12500095367431641     "},  // ...0625: above the half, up
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(field_of(c.value), c.field) << shown(c.value);
  }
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

// A decimal `digits` x 10^(exponent - digits' count + 1): `exponent` is the power of
// ten of the leading digit.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

std::optional<float> read_float(const std::string& text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The shortest decimal that reads back as `value` (finite, above zero), by a plain
// search: for 1, 2, ... significant digits, the correctly rounded decimal of the exact
// value and its neighbours one last digit away, the nearest of those that read back.
Decimal shortest_by_search(float value) {
  for (int count = 1; count <= 9; ++count) {
    char text[64];
    const char* end = std::to_chars(text, std::end(text), static_cast<double>(value),
                                    std::chars_format::scientific, count - 1)
                          .ptr;
    const std::string rounded(text, static_cast<std::size_t>(end - text));
    const std::size_t e = rounded.find('e');
    std::string digits = rounded.substr(0, 1) + (count > 1 ? rounded.substr(2, e - 2) : "");
    const int exponent = std::stoi(rounded.substr(e + 1));
    const long long middle = std::stoll(digits);
    std::optional<Decimal> best;
    double best_distance = 0;
    for (long long candidate : {middle, middle - 1, middle + 1}) {
      const std::string written = std::to_string(candidate) + "e" +
                                  std::to_string(exponent - static_cast<int>(digits.size()) + 1);
      if (read_float(written) != value) continue;
      const double distance = std::fabs(std::strtod(written.c_str(), nullptr) - value);
      if (best && distance >= best_distance) continue;
      const std::string candidate_digits = std::to_string(candidate);
      // 99...9 + 1 gains a digit, 10...0 - 1 loses one: the leading power moves with it.
      best = Decimal{candidate_digits, exponent + static_cast<int>(candidate_digits.size()) -
                                           static_cast<int>(digits.size())};
      best_distance = distance;
    }
    if (best) {
      while (best->digits.size() > 1 && best->digits.back() == '0') best->digits.pop_back();
      return *best;
    }
  }
  ADD_FAILURE() << "no decimal of at most 9 digits reads back as " << value;
  return {};
}

struct ShortestCase {
  float value;
  std::size_t digit_count;  // of the shortest decimal, trailing zeros left out
};

// 4-byte values at the edges of their type, of the fixed range and with shortest
// decimals of every length, against the search above.
TEST(FreeFormShortestFloatField, IsTheShortestDecimalThatReadsBack) {
  const float max = std::numeric_limits<float>::max();
  const float min = std::numeric_limits<float>::min();
  const float denorm_min = std::numeric_limits<float>::denorm_min();
  const ShortestCase cases[] = {
      {20.0f, 1},
      {1.8f, 2},
      {46500.0f, 3},
      {18020.0f, 4},
      {1092.9f, 5},
      {-1092.9f, 5},
      {0.160358f, 6},
      {696.9572f, 7},
      {269.46692f, 8},
      {103.217316f, 9},
      {1e30f, 1},
      {-1e30f, 1},
      {max, 8},
      {-max, 8},
      {min, 8},
      {std::nextafter(min, 0.0f), 8},  // the largest subnormal
      {1e-40f, 1},                     // a subnormal
      {denorm_min, 1},
      {-denorm_min, 1},
      {0.1f, 1},                         // fixed: the decimal 0.1 is in the range
      {std::nextafter(0.1f, 0.0f), 8},   // exponent form
      {1e17f, 1},                        // exponent form, though the value lies below 10^17
      {std::nextafter(1e17f, 0.0f), 7},  // fixed
      {123456789.0f, 8},
      {16777215.0f, 8},
      {1.0f, 1},
  };
  for (const ShortestCase& c : cases) {
    const Decimal shortest = shortest_by_search(std::fabs(c.value));
    EXPECT_EQ(shortest.digits.size(), c.digit_count) << c.value;
    const std::string field = field_of(ShortestFloat{c.value});
    EXPECT_EQ(field, testing_support::decimal_field(std::signbit(c.value), shortest.digits,
                                                    shortest.exponent))
        << c.value;
    EXPECT_EQ(
        read_float(field.substr(field.find_first_not_of(' '),
                                field.find_last_not_of(' ') + 1 - field.find_first_not_of(' '))),
        c.value)
        << field;
  }
}

TEST(FreeFormShortestFloatField, WorkedFields) {
  const float inf = std::numeric_limits<float>::infinity();
  const FloatCase cases[] = {
      {1092.9f, "  1092.9000000000000     "},
      {1e30f, "  1.0000000000000000E+030"},
      {-1e30f, " -1.0000000000000000E+030"},
      {0.1f, " 0.10000000000000000     "},
      {std::nextafter(0.1f, 0.0f), "  9.9999994000000000E-002"},
      {1e17f, "  1.0000000000000000E+017"},
      {0.0f, "  0.0000000000000000     "},
      {-0.0f, " -0.0000000000000000     "},
      {inf, "                 Infinity"},
      {-inf, "                -Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "                      NaN"},
      {std::numeric_limits<float>::signaling_NaN(), "                      NaN"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(field_of(ShortestFloat{c.value}), c.field) << c.value;
  }
}

// 4-byte values of every bit pattern: the field is the library's shortest conversion
// laid out, and reads back as the very value.
TEST(FreeFormShortestFloatField, SameAsTheLibrarysShortestConversionOverTheWholeType) {
  std::uint64_t x = 2463534242ull;
  for (int i = 0; i < 200000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(next_bits(x)));
    if (!std::isfinite(value) || value == 0) continue;
    const std::string field = field_of(ShortestFloat{value});
    ASSERT_EQ(field, testing_support::library_shortest_field(value)) << value;
    std::string text = field.substr(field.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    ASSERT_EQ(read_float(text), value) << field;
  }
}

}  // namespace
}  // namespace recio
