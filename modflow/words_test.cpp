/*
 * Pins down how lines are split, keywords compared and numbers read, mostly through tables of
 * input and expected result. Each table is run by one loop that prints the input on a mismatch, so
 * a new case needs only a new row.
 */
#include "modflow/words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace modflow {
namespace {

using Words = std::vector<std::string>;

// The comma that ends "14," adds no empty word, and a line of blanks gives no words at all. An
// unclosed quote takes the rest of the line.
TEST(Words, BlanksTabsAndCommasSeparateAndQuotesHoldThem) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"  GWF6  model.nam  model", {"GWF6", "model.nam", "model"}},
      {"\tNLAY\t14,", {"NLAY", "14"}},
      {"OPEN/CLOSE 'my file.txt' FACTOR 1.0", {"OPEN/CLOSE", "my file.txt", "FACTOR", "1.0"}},
      {"DIS6 \"a, b.dis\"", {"DIS6", "a, b.dis"}},
      {"TDIS6 'unclosed quote", {"TDIS6", "unclosed quote"}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(words_of(c.line), c.words) << c.line;
}

TEST(Words, KeywordsCompareWithoutRegardToCase) {
  EXPECT_TRUE(is_keyword("Steady-State", "STEADY-STATE"));
  EXPECT_TRUE(is_keyword("begin", "BEGIN"));
  // The whole word must match; a keyword followed by more letters does not.
  EXPECT_FALSE(is_keyword("BEGINS", "BEGIN"));
  EXPECT_EQ(upper_case("length_units Meters"), "LENGTH_UNITS METERS");
}

// With apostrophes alone, a double quote is an ordinary character and stays in the word. The
// apostrophe inside "a'b" then opens nothing, since it is not at the start of a word.
TEST(Words, TheOneLayerReadingTakesApostrophesAlone) {
  const struct {
    const char* line;
    Words apostrophes;
    Words both;
  } cases[] = {
      {"INTERNAL 1.0 \"(FREE)\" 0",
       {"INTERNAL", "1.0", "\"(FREE)\"", "0"},
       {"INTERNAL", "1.0", "(FREE)", "0"}},
      {"CONSTANT '1 5',x", {"CONSTANT", "1 5", "x"}, {"CONSTANT", "1 5", "x"}},
      {"a '' b", {"a", "", "b"}, {"a", "", "b"}},  // an empty word in quotes is a word
      {"'it''s'", {"it", "s"}, {"it", "s"}},
      {"\"a'b\" c", {"\"a'b\"", "c"}, {"a'b", "c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(words_of(c.line, QuoteMarks::apostrophes), c.apostrophes) << c.line;
    // Leaving the marks out also checks the default argument.
    EXPECT_EQ(words_of(c.line), c.both) << c.line;
  }
}

// A real field of the word's width by the general real descriptor.
TEST(Words, RealsReadAsAFieldOfTheirWidth) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* word;
    std::optional<double> value;
  } cases[] = {
      {"1.5", 1.5},
      {"+1.5", 1.5},
      {"-2", -2.0},
      {"1.5D1", 15.0},
      {"1.5d-3", 0.0015},
      {"1q2", 100.0},
      {"2+5", 2e5},  // an exponent by its sign alone
      {"1.5-3", 1.5e-3},
      {".5", 0.5},
      {"5.", 5.0},
      {"E1", 0.0},  // an exponent without mantissa digits: a mantissa of 0
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"Infinity", kInf},
      {"-INF", -kInf},
      {"1.5e", std::nullopt},  // an exponent without digits
      {"1.2.3", std::nullopt},
      {"abc", std::nullopt},
      {"(FREE)", std::nullopt},
      {"", std::nullopt},
  };
  // The comparison is exact, without a tolerance, and an expected nullopt demands that the word
  // fails to read.
  for (const auto& c : cases) EXPECT_EQ(real_in_word(c.word), c.value) << c.word;
  // NaN equals nothing, itself included, so it cannot be a row of the table above. The assertion
  // stops the test before an empty optional is dereferenced.
  for (const char* nan : {"nan", "NaN", "-nan"}) {
    const std::optional<double> value = real_in_word(nan);
    ASSERT_TRUE(value.has_value()) << nan;
    EXPECT_TRUE(std::isnan(*value)) << nan;
  }
}

// Both ends of the 32-bit range are read and one step beyond either gives nothing. The lowest
// value is written as a subtraction because 2147483648 does not fit a 32-bit int before the minus
// is applied.
TEST(Words, IntegersAreTheWholeWord) {
  const struct {
    const char* word;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"14", 14},
      {"-2147483648", -2147483647 - 1},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1.0", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(integer_in_word(c.word), c.value) << c.word;
}

}  // namespace
}  // namespace modflow
