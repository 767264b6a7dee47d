/*
 * Checks the helpers that read numbers from fields and write them into fields: signed digits in a
 * radix, right-justified text, NaN and infinity, and the type names. Most tests walk a table of
 * cases and print the case with a failure, so one run shows each failing row. Readers report
 * through an IoStatus and fill reference arguments; writers append to the caller's string.
 */
#include "recio/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "recio/item_type.h"
#include "recio/real_text.h"

namespace recio {
namespace {

// In a failing row only status counts: negative and magnitude are compared just when the read
// succeeds.
struct DigitsCase {
  const char* field;
  int radix;
  BlankMode blanks;
  std::uint64_t limit;
  int status;
  bool negative;
  std::uint64_t magnitude;
};

TEST(ReadSignedDigits, TakesASignAndDigitsOfTheRadixUpToTheLimit) {
  constexpr std::uint64_t kMax64 = ~std::uint64_t{0};
  // In " -4 2" the leading blank does not count, while the one between the digits is dropped in
  // null mode (42) and taken as a zero in zero mode (402, hence the limit 999). A value equal to
  // the limit passes. Sixteen F digits fill 64 bits exactly; one digit more must be caught
  // although the value no longer fits the type.
  const DigitsCase cases[] = {
      {"", 10, BlankMode::null, 99, code::ok, false, 0},
      {"   ", 10, BlankMode::zero, 99, code::ok, false, 0},
      {" -4 2", 10, BlankMode::null, 99, code::ok, true, 42},
      {" -4 2", 10, BlankMode::zero, 999, code::ok, true, 402},
      {"+fF", 16, BlankMode::null, 255, code::ok, false, 255},
      {"100", 16, BlankMode::null, 255, code::numeric_overflow, false, 0},
      {"99", 10, BlankMode::null, 99, code::ok, false, 99},
      {"100", 10, BlankMode::null, 99, code::numeric_overflow, false, 0},
      {"12", 2, BlankMode::null, 99, code::bad_value, false, 0},
      {"-", 10, BlankMode::null, 99, code::bad_value, true, 0},
      {"1.5", 10, BlankMode::null, 99, code::bad_value, false, 0},
      {"FFFFFFFFFFFFFFFF", 16, BlankMode::null, kMax64, code::ok, false, kMax64},
      {"10000000000000000", 16, BlankMode::null, kMax64, code::numeric_overflow, false, 0},
  };
  for (const DigitsCase& c : cases) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const IoStatus status =
        read_signed_digits(c.field, c.radix, c.blanks, c.limit, c.limit, negative, magnitude);
    EXPECT_EQ(status.code(), c.status) << "\"" << c.field << "\"";
    if (status.ok()) {
      EXPECT_EQ(negative, c.negative) << "\"" << c.field << "\"";
      EXPECT_EQ(magnitude, c.magnitude) << "\"" << c.field << "\"";
    }
  }
  // A minus sign brings the other limit.
  bool negative = false;
  std::uint64_t magnitude = 0;
  // The first limit is for values without a minus sign, the second for negative ones, as in an
  // 8-bit integer.
  EXPECT_TRUE(read_signed_digits("-128", 10, BlankMode::null, 127, 128, negative, magnitude).ok());
  EXPECT_EQ(read_signed_digits("128", 10, BlankMode::null, 127, 128, negative, magnitude).code(),
            code::numeric_overflow);
  EXPECT_EQ(bad_integer().message(), "Bad value during integer read");
  EXPECT_EQ(integer_overflow().message(), "Value overflowed during integer read");
}

TEST(AppendRightJustified, PadsOnTheLeftOrFillsWithAsterisks) {
  struct Case {
    const char* text;
    int width;
    const char* field;
  };
  // Six characters do not fit in width 5, so five asterisks take their place. Width 0 means as
  // wide as the text.
  const Case cases[] = {{"12", 5, "   12"},
                        {"12345", 5, "12345"},
                        {"123456", 5, "*****"},
                        {"12", 0, "12"},
                        {"", 3, "   "}};
  for (const Case& c : cases) {
    std::string out = "<";
    append_right_justified(out, c.text, c.width);
    EXPECT_EQ(out, std::string("<") + c.field) << c.text << " in " << c.width;
  }
}

TEST(AppendSpecialValue, WritesTheWordThatFits) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    int width;
    bool minimal_as_short;
    const char* field;
  };
  // "-Infinity" needs nine places, so width 8 falls back to "-Inf" behind four blanks. With width
  // 0 the flag picks the short or the long word.
  const Case cases[] = {
      {nan, 5, true, "  NaN"},       {-nan, 2, false, "**"},       {kInf, 9, true, " Infinity"},
      {-kInf, 9, true, "-Infinity"}, {-kInf, 8, true, "    -Inf"}, {kInf, 2, false, "**"},
      {kInf, 0, true, "Inf"},        {kInf, 0, false, "Infinity"}, {-kInf, 0, false, "-Infinity"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_special_value(out, c.value, c.width, c.minimal_as_short);
    EXPECT_EQ(out, c.field) << c.value << " in " << c.width;
  }
}

TEST(RealText, NamesTheSpecialWordsAndGivesTheirValues) {
  EXPECT_EQ(special_word_kind("inf"), RealText::Kind::infinity);
  EXPECT_EQ(special_word_kind("infinity"), RealText::Kind::infinity);
  EXPECT_EQ(special_word_kind("nan"), RealText::Kind::nan);
  EXPECT_EQ(special_word_kind("infin"), RealText::Kind::number);
  EXPECT_EQ(special_word_kind("INF"), RealText::Kind::number);  // lower case only

  RealText text;
  text.kind = RealText::Kind::infinity;
  text.negative = true;
  EXPECT_EQ(text.value<double>(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(text.value<float>(), -std::numeric_limits<float>::infinity());
  // negative is still true from the infinity above, so the NaN must carry a sign bit.
  text.kind = RealText::Kind::nan;
  EXPECT_TRUE(std::isnan(text.value<double>()));
  EXPECT_TRUE(std::signbit(text.value<double>()));
  // Digits 15 with exponent -1 give 1.5, then the sign is applied.
  text = RealText{RealText::Kind::number, true, "15", -1};
  EXPECT_EQ(text.value<double>(), -1.5);
  EXPECT_EQ(text.value<float>(), -1.5f);
}

TEST(ItemTypeName, IsTheNameMessagesUse) {
  EXPECT_STREQ(item_type_name(ItemType::integer), "INTEGER");
  EXPECT_STREQ(item_type_name(ItemType::real), "REAL");
  EXPECT_STREQ(item_type_name(ItemType::character), "CHARACTER");
}

}  // namespace
}  // namespace recio
