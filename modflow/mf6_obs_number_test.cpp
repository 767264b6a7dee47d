#include "modflow/mf6_obs_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace modflow {
namespace {

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Reads `text` whole with the fast reading; none when it is not taken, or when it stops
// before the end of the text.
std::optional<double> fast_whole(const std::string& text) {
  double value = 0.0;
  const char* end = obs_number_fast(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Every text that the fast reading takes must give the general reading's bits.
void expect_same_reading(const std::string& text) {
  const std::optional<double> fast = fast_whole(text);
  if (!fast) return;
  const std::optional<double> general = obs_number(text);
  ASSERT_TRUE(general.has_value()) << text;
  EXPECT_EQ(bits(*fast), bits(*general)) << text;
}

TEST(ObsNumber, ReadsEveryFormOfTheTablesCorrectlyRounded) {
  struct Case {
    std::string text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"4.382077105465", 4.382077105465},
      {"122.5678522", 122.5678522},
      {"-0.4100445844E-01", -0.04100445844},
      {"-0.34821428571427115E-3", -0.00034821428571427115},
      {"0.0000000000000000", 0.0},
      {"-0.0", -0.0},
      {"25.00000000000000", 25.0},
      {"24.999999999999964", 24.999999999999964},
      {"1e+30", 1e30},
      {"1.0D+03", 1000.0},
      {"1.5d-2", 0.015},
      {"+7", 7.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"100", 100.0},
      {"2147483647", 2147483647.0},
      {"-2147483648", -2147483648.0},
      {"9007199254740992", 9007199254740992.0},
      // 2^53 + 1 lies halfway between two reals: ties to even.
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"1.7976931348623157E308", std::numeric_limits<double>::max()},
      {"1.8E308", inf},
      {"-1e99999999999", -inf},
      {"2.2250738585072014E-308", std::numeric_limits<double>::min()},
      {"4.9406564584124654E-324", std::numeric_limits<double>::denorm_min()},
      {"2.4703282292062327E-324", 0.0},  // below half the smallest subnormal
      {"2.4703282292062328E-324", std::numeric_limits<double>::denorm_min()},
      {"1e-99999999999", 0.0},
      {"0.1", 0.1},
      {"1e22", 1e22},
      {"1e23", 1e23},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"inf", inf},
      {"-Infinity", -inf},
  };
  for (const Case& c : cases) {
    const std::optional<double> general = obs_number(c.text);
    ASSERT_TRUE(general.has_value()) << c.text;
    EXPECT_EQ(bits(*general), bits(c.value)) << c.text;
    expect_same_reading(c.text);
  }
  const std::optional<double> nan = obs_number("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  const std::optional<double> negative_nan = obs_number("-nan");
  ASSERT_TRUE(negative_nan.has_value());
  EXPECT_TRUE(std::isnan(*negative_nan) && std::signbit(*negative_nan));
}

TEST(ObsNumber, RefusesWhatIsNotOneNumber) {
  for (const char* text : {"", "+", "-", ".", "e5", "1e", "1e+", "1.5E+3x", "1,5", " 1", "1 ",
                           "1.2.3", "--1", "0x10", "nanx", "infinit", "1e5.5", "abc"}) {
    EXPECT_FALSE(obs_number(text).has_value()) << "'" << text << "'";
    EXPECT_FALSE(fast_whole(text).has_value()) << "'" << text << "'";
  }
}

TEST(ObsNumber, TheFastReadingStopsAtTheEndOfTheNumber) {
  const std::string text = "1.5E+3x,2";
  double value = 0.0;
  const char* end = obs_number_fast(text.data(), text.data() + text.size(), value);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end - text.data(), 6);
  EXPECT_EQ(value, 1500.0);
  // It never looks past the end it is given.
  const std::string cut = "12345";
  end = obs_number_fast(cut.data(), cut.data() + 3, value);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end - cut.data(), 3);
  EXPECT_EQ(value, 123.0);
}

TEST(ObsNumber, TheFastReadingTakesTheShortFormsAndLeavesTheRest) {
  // Taken: up to 19 digits making at most 2^53 once trailing zeros are dropped, times
  // 10^-22 to 10^22.
  for (const char* text :
       {"122.5678522", "-0.4100445844E-01", "0.0000000000000000", "100", "25.00000000000000",
        "9007199254740992", "1e22", "1e-22", "1.000000000000000000", "2147483647", "-2147483648"}) {
    EXPECT_TRUE(fast_whole(text).has_value()) << text;
  }
  // Left to the general reading.
  for (const char* text :
       {"9007199254740993", "24.999999999999964", "1e23", "1e-23", "1e+30", "12345678901234567890",
        "1.0000000000000000000", "1e00001", "nan", "inf", "4.9406564584124654E-324"}) {
    EXPECT_FALSE(fast_whole(text).has_value()) << text;
  }
}

// Texts of random reals as tables write them, in every width of digits: the general
// reading gives back the real its 17 digits were written from, and the fast one, where it
// takes a text, the general reading's bits.
TEST(ObsNumber, BothReadingsAgreeOnTheTextsOfRandomReals) {
  std::mt19937_64 random(29);
  std::vector<double> reals = {std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               -2147483648.0,
                               2147483647.0,
                               0.1,
                               1.0 / 3.0};
  for (int k = 0; k < 20000; ++k) {
    const std::uint64_t pattern = random();
    const double real = std::bit_cast<double>(pattern);
    if (std::isfinite(real)) reals.push_back(real);
    // Reals of the sizes that tables hold, and whole numbers.
    reals.push_back(std::ldexp(static_cast<double>(pattern >> 11), -40 + static_cast<int>(k % 60)));
    reals.push_back(static_cast<double>(static_cast<std::int32_t>(pattern)));
  }
  char text[64];
  for (double real : reals) {
    std::snprintf(text, sizeof text, "%.17g", real);
    const std::optional<double> back = obs_number(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(bits(*back), bits(real)) << text;
    expect_same_reading(text);
    for (int digits = 1; digits <= 19; ++digits) {
      std::snprintf(text, sizeof text, "%.*E", digits - 1, real);
      expect_same_reading(text);
      std::snprintf(text, sizeof text, "%.*f", digits, real);
      expect_same_reading(text);
    }
  }
}

}  // namespace
}  // namespace modflow
