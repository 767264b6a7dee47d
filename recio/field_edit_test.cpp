/*
 * Checks the field readers and writers against tables: integer, real and character input, then
 * output of the same three kinds. A numeric reader gets the text of one field and returns a
 * status, and a refused field must leave the item as it was, so the item is set to a known value
 * before the call. The writers append to a string, so their loops start it with a bar that must
 * still be in front afterwards. Failure messages show the field or value with the settings used,
 * since many rows share one assertion.
 */
#include "recio/field_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace recio {
namespace {

constexpr int kOk = 0;
constexpr int kBad = code::bad_value;
constexpr int kOverflow = code::numeric_overflow;
// No row expects this number, so finding it after a refused read shows that the item was not
// written.
constexpr std::int32_t kUntouched = 4242;

// Equality on doubles takes 0.0 and -0.0 as the same, so a lost minus sign would pass; their bit
// patterns differ.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// --- integer input ---------------------------------------------------------------

struct IntegerReadCase {
  const char* field;
  int radix;
  BlankMode blanks;
  int status;
  std::int32_t value;  // expected when the status is ok
};

TEST(ReadIntegerField, ConvertsOrRefusesTheField) {
  const BlankMode bn = BlankMode::null;
  const BlankMode bz = BlankMode::zero;
  // With blanks as zeros "1 2 " is 1020, and blanks between a sign and its digit are leading
  // zeros. A sign alone is refused, yet an entirely blank field is 0. Decimal fields must lie in
  // the signed 32-bit range, with one more allowed below zero than above. The hexadecimal rows
  // instead fill the 32 bits: 80000000 is the smallest integer, FFFFFFFF is -1, and only a ninth
  // significant digit overflows. Leading zeros do not count towards overflow, because the limit is
  // on the value and not on the number of digits.
  const IntegerReadCase cases[] = {
      {"  12", 10, bn, kOk, 12},
      {"1 2 ", 10, bn, kOk, 12},
      {"1 2 ", 10, bz, kOk, 1020},
      {"-  5", 10, bn, kOk, -5},
      {"-  5", 10, bz, kOk, -5},
      {"+7", 10, bn, kOk, 7},
      {"    ", 10, bn, kOk, 0},
      {"    ", 10, bz, kOk, 0},
      {"", 10, bn, kOk, 0},  // a line that ended before the field
      {"12a ", 10, bn, kBad, 0},
      {" -", 10, bn, kBad, 0},
      {"+", 10, bn, kBad, 0},
      {"- ", 10, bn, kBad, 0},
      {"- ", 10, bz, kOk, 0},  // the blank is a zero digit
      {"1-", 10, bn, kBad, 0},
      {"1.5", 10, bn, kBad, 0},
      {"1e3", 10, bn, kBad, 0},
      {"2147483647", 10, bn, kOk, 2147483647},
      {"2147483648", 10, bn, kOverflow, 0},
      {"-2147483648", 10, bn, kOk, std::numeric_limits<std::int32_t>::min()},
      {"-2147483649", 10, bn, kOverflow, 0},
      {"000000000000000000042", 10, bn, kOk, 42},
      {"99999999999999999999999", 10, bn, kOverflow, 0},
      {"1011", 2, bn, kOk, 11},
      {"102", 2, bn, kBad, 0},
      {"777", 8, bn, kOk, 511},
      {"8", 8, bn, kBad, 0},
      {"ff", 16, bn, kOk, 255},
      {"Ab", 16, bn, kOk, 171},
      {"1 2", 16, bz, kOk, 0x102},
      {"7fffffff", 16, bn, kOk, 2147483647},
      {"80000000", 16, bn, kOk, std::numeric_limits<std::int32_t>::min()},
      {"FFFFFFFF", 16, bn, kOk, -1},
      {"100000000", 16, bn, kOverflow, 0},
      {"g", 16, bn, kBad, 0},
  };
  for (const IntegerReadCase& c : cases) {
    std::int32_t value = kUntouched;
    IoStatus status = read_integer_field(c.field, c.radix, c.blanks, value);
    const std::string shown = std::string("\"") + c.field + "\" radix " + std::to_string(c.radix) +
                              (c.blanks == BlankMode::zero ? " BZ" : " BN");
    EXPECT_EQ(status.code(), c.status) << shown;
    EXPECT_EQ(value, c.status == kOk ? c.value : kUntouched) << shown;
  }
}

// The table compares codes only; the texts are pinned here, one for a letter in a decimal field
// and one for a value just above the largest 32-bit integer.
TEST(ReadIntegerField, ErrorsCarryTheirMessages) {
  std::int32_t value = 0;
  IoStatus bad = read_integer_field("12a ", 10, BlankMode::null, value);
  EXPECT_TRUE(bad.is_error());
  EXPECT_EQ(bad.message(), "Bad value during integer read");
  IoStatus overflow = read_integer_field("2147483648", 10, BlankMode::null, value);
  EXPECT_TRUE(overflow.is_error());
  EXPECT_EQ(overflow.message(), "Value overflowed during integer read");
}

// --- real input ------------------------------------------------------------------

struct RealReadCase {
  const char* field;
  int decimals;
  FieldModes modes;
  int status;
  double value;  // compared bit for bit (the sign of zero counts) when the status is ok
};

TEST(ReadRealField, ConvertsOrRefusesTheField) {
  // The default modes are the plain case: the rows that use them expect ignored blanks, a decimal
  // point and no scaling.
  const FieldModes bn;
  const FieldModes bz{BlankMode::zero, DecimalMode::point, 0};
  const FieldModes dc{BlankMode::null, DecimalMode::comma, 0};
  const FieldModes p2{BlankMode::null, DecimalMode::point, 2};
  const FieldModes pm1{BlankMode::null, DecimalMode::point, -1};
  const double inf = std::numeric_limits<double>::infinity();
  // Implied decimals apply before the exponent: "15E1" with one decimal is 1.5 times 10, or 15.
  // With blanks as zeros "1 5 " becomes 1050 and then 105.0, and a blank after the exponent digit
  // turns E1 into E10. A scale of 2 divides 1.5 by 100, but leaves 1.5E1 alone. Unlike integer
  // input, a bare sign is a zero that keeps its sign, and a value out of range succeeds as
  // infinity or zero. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the
  // even one.
  const RealReadCase cases[] = {
      // G32.0: every ordinary spelling keeps its value.
      {"12", 0, bn, kOk, 12.0},
      {"-3.5", 0, bn, kOk, -3.5},
      {"1.5E3", 0, bn, kOk, 1500.0},
      {"1D-2", 0, bn, kOk, 0.01},
      {".5", 0, bn, kOk, 0.5},
      {"7", 0, bn, kOk, 7.0},
      {"2.5e3", 0, bn, kOk, 2500.0},
      {"1.5q2", 0, bn, kOk, 150.0},
      {"1.5+3", 0, bn, kOk, 1500.0},
      {"1.5-3", 0, bn, kOk, 0.0015},
      {"  +1.25  ", 0, bn, kOk, 1.25},
      {"- 2.5", 0, bn, kOk, -2.5},
      {"0.1", 0, bn, kOk, 0.1},
      // Empty fields and bare signs.
      {"", 0, bn, kOk, 0.0},
      {"     ", 0, bn, kOk, 0.0},
      {"+", 0, bn, kOk, 0.0},
      {"-", 0, bn, kOk, -0.0},
      {"E5", 0, bn, kOk, 0.0},  // an exponent without mantissa digits
      // Bad values.
      {"1.2.3", 0, bn, kBad, 0},
      {"1.5E", 0, bn, kBad, 0},
      {"1.5E+", 0, bn, kBad, 0},
      {"1.5x", 0, bn, kBad, 0},
      {"1.5E3x", 0, bn, kBad, 0},
      {"1.5E3.0", 0, bn, kBad, 0},
      {"1,5", 0, bn, kBad, 0},
      {"abc", 0, bn, kBad, 0},
      // No decimal point: divided by 10^d, with or without an exponent.
      {"12345", 2, bn, kOk, 123.45},
      {"1.5", 2, bn, kOk, 1.5},
      {"15E1", 1, bn, kOk, 15.0},
      // Blanks ignored or zeros, in the mantissa and in the exponent.
      {"1 5", 1, bn, kOk, 1.5},
      {"1 5 ", 1, bz, kOk, 105.0},
      {"1.5E 3", 0, bn, kOk, 1500.0},
      {"1.5E 3", 0, bz, kOk, 1500.0},
      {"1.5E1 ", 0, bz, kOk, 1.5e10},
      {"1.5E ", 0, bz, kOk, 1.5},
      // The scale factor acts only without an exponent.
      {"1.5", 0, p2, kOk, 0.015},
      {"1.5E1", 0, p2, kOk, 15.0},
      {"1.5", 0, pm1, kOk, 15.0},
      // Comma as the decimal symbol.
      {"1,5", 0, dc, kOk, 1.5},
      {"-0,25E1", 0, dc, kOk, -2.5},
      {"1.5", 0, dc, kBad, 0},
      // Correct rounding and the ends of the range.
      {"9007199254740993", 0, bn, kOk, 9007199254740992.0},
      {"2.2250738585072011e-308", 0, bn, kOk, 2.2250738585072011e-308},
      {"4.9e-324", 0, bn, kOk, std::numeric_limits<double>::denorm_min()},
      {"1e400", 0, bn, kOk, inf},
      {"-1e-400", 0, bn, kOk, -0.0},
      {"1e99999999999999999999", 0, bn, kOk, inf},
      // Infinity spelled out.
      {"inf", 0, bn, kOk, inf},
      {"-Infinity", 0, bn, kOk, -inf},
      {"  INF  ", 0, bn, kOk, inf},
      {"+ inf", 0, bn, kOk, inf},
      {"infinit", 0, bn, kBad, 0},
      {"in", 0, bn, kBad, 0},
      {"in f", 0, bn, kBad, 0},
      {"nan(", 0, bn, kBad, 0},
      {"nan(a(b)", 0, bn, kBad, 0},
      {"nanx", 0, bn, kBad, 0},
  };
  for (const RealReadCase& c : cases) {
    // A refused row must leave this 42.0 in place; no row expects it as a result.
    double value = 42.0;
    IoStatus status = read_real_field(c.field, c.decimals, c.modes, value);
    const std::string shown = std::string("\"") + c.field + "\" d=" + std::to_string(c.decimals) +
                              (c.modes.blanks == BlankMode::zero ? " BZ" : "") +
                              (c.modes.decimal == DecimalMode::comma ? " DC" : "") + " scale " +
                              std::to_string(c.modes.scale);
    EXPECT_EQ(status.code(), c.status) << shown;
    EXPECT_EQ(bits(value), bits(c.status == kOk ? c.value : 42.0)) << shown << " gave " << value;
  }
}

// NaN has many bit patterns and is unequal to itself, so these fields cannot join the table and
// are tested with isnan. The text in parentheses may be empty.
TEST(ReadRealField, NotANumber) {
  for (const char* field : {"nan", "NaN", " +nan ", "NaN(0x1)", "nan()"}) {
    double value = 0;
    EXPECT_TRUE(read_real_field(field, 0, FieldModes{}, value).ok()) << field;
    EXPECT_TRUE(std::isnan(value)) << field;
  }
}

TEST(ReadRealField, BadValueCarriesItsMessage) {
  double value = 0;
  IoStatus status = read_real_field("1.2.3", 0, FieldModes{}, value);
  EXPECT_TRUE(status.is_error());
  EXPECT_EQ(status.message(), "Bad value during floating point read");
}

TEST(ReadRealField, FloatItemsRoundDirectlyToTheNearestFloat) {
  struct FloatCase {
    const char* field;
    float value;
  };
  // The last field is just over 1 + 2^-24, the midpoint between 1 and the next float, 1 + 2^-23. A
  // double cannot hold so small an excess, so going through one would end at 1.
  const FloatCase cases[] = {
      {"0.1", 0.1f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1e39", std::numeric_limits<float>::infinity()},
      // Halfway between two floats but just above it: rounding through a double would
      // land on the tie and go to even (down).
      {"1.000000059604644775390625000001", 1.00000012f},
  };
  for (const FloatCase& c : cases) {
    float value = 0;
    EXPECT_TRUE(read_real_field(c.field, 0, FieldModes{}, value).ok()) << c.field;
    EXPECT_EQ(value, c.value) << c.field;
  }
  // A float item must survive a refusal too, which the rows above cannot show because they
  // succeed.
  float untouched = 5.0f;
  EXPECT_EQ(read_real_field("x", 0, FieldModes{}, untouched).code(), kBad);
  EXPECT_EQ(untouched, 5.0f);
}

// --- character input -------------------------------------------------------------

struct CharacterReadCase {
  const char* field;
  std::size_t width;
  std::size_t length;
  const char* item;
};

TEST(ReadCharacterField, FitsTheFieldToTheItem) {
  // An item shorter than the width takes the rightmost characters: for width 7 and length 5 the
  // first two are skipped. The skip is counted from the width and not from the text present, so on
  // a short line "abc" leaves "c" and four blanks, and "ab" leaves nothing. An item at least as
  // long as the width starts with the field's first character and is filled with blanks.
  const CharacterReadCase cases[] = {
      {"abcde", 5, 5, "abcde"},
      // a short line: missing characters are blanks
      {"ab", 5, 5, "ab   "},
      {"a,b ", 4, 4, "a,b "},
      {"abc", 3, 5, "abc  "},
      {"ab", 3, 5, "ab   "},
      {"abcdefg", 7, 5, "cdefg"},
      {"abc", 7, 5, "c    "},
      {"ab", 7, 5, "     "},
      // characters beyond the width are not the field's
      {"abcdefg", 4, 5, "abcd "},
      {"abc", 3, 0, ""},
  };
  for (const CharacterReadCase& c : cases) {
    // The question marks would show a position that the reader failed to fill.
    std::string item(c.length, '?');
    read_character_field(c.field, c.width, item);
    EXPECT_EQ(item, c.item) << "\"" << c.field << "\" A" << c.width << " into " << c.length;
  }
}

TEST(ReadCharacterField, LongLineIntoShorterItemKeepsItsStart) {
  std::string line(1500, 'x');
  // The markers sit on both sides of the cut: index 1023 is the last character kept and 1024 the
  // first one left out. The width equals the item's length, so nothing is skipped at the start and
  // the line's other 476 characters are ignored.
  line[0] = 'a';
  line[1023] = 'b';
  line[1024] = 'c';
  std::string item(1024, ' ');
  read_character_field(line, item.size(), item);
  EXPECT_EQ(item, line.substr(0, 1024));
}

// --- output ----------------------------------------------------------------------

struct IntegerWriteCase {
  std::int32_t value;
  int width;
  int min_digits;
  const char* field;
};

TEST(WriteIntegerField, RightJustifiesOrFillsWithAsterisks) {
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  // The minimum counts digits and not the sign: -7 with three digits is "-007", which fits width 4
  // but not 3. Zero with a minimum of 0 has no digits, so the field is blank, and one blank even
  // at width 0. The smallest integer is here because its magnitude, 2147483648, does not fit the
  // signed type; its eleven characters just fill width 11.
  const IntegerWriteCase cases[] = {
      {12345, 4, -1, "****"},      {-7, 4, -1, "  -7"}, {7, 4, 3, " 007"},
      {-7, 5, 3, " -007"},         {-7, 4, 3, "-007"},  {-7, 3, 3, "***"},
      {0, 4, 0, "    "},           {5, 4, 0, "   5"},   {0, 4, -1, "   0"},
      {1990, 4, -1, "1990"},       {10, 1, -1, "*"},    {min, 11, -1, "-2147483648"},
      {min, 10, -1, "**********"}, {42, 0, -1, "42"},   {-42, 0, -1, "-42"},
      {42, 0, 5, "00042"},         {0, 0, 0, " "},
  };
  for (const IntegerWriteCase& c : cases) {
    std::string out = "|";
    write_integer_field(out, c.value, c.width, c.min_digits);
    EXPECT_EQ(out, std::string("|") + c.field)
        << c.value << " I" << c.width
        << (c.min_digits >= 0 ? "." + std::to_string(c.min_digits) : "");
  }
}

struct FixedWriteCase {
  double value;
  int width;
  int decimals;
  const char* field;
};

TEST(WriteFixedField, RoundsToNearestEvenAndFitsTheWidth) {
  const double inf = std::numeric_limits<double>::infinity();
  // The zero before the point is written only if there is room, so 0.5 is ".50" in width 3 and
  // also at width 0. The choice depends on the rounded value: 0.996 becomes 1.00 and has no zero
  // to drop. A value that rounds to zero keeps its minus sign. "Infinity" needs eight places and
  // its negative nine; with less room the short word is used, and asterisks when that does not fit
  // either. Width 0 takes the short word.
  const FixedWriteCase cases[] = {
      {1995.03, 7, 2, "1995.03"},
      {0.5, 7, 2, "   0.50"},
      {-0.001, 7, 2, "  -0.00"},
      {-0.0, 7, 2, "  -0.00"},
      {0.0, 7, 2, "   0.00"},
      {0.5, 3, 2, ".50"},
      {-0.5, 4, 2, "-.50"},
      {-0.5, 5, 2, "-0.50"},
      {-0.5, 3, 2, "***"},
      {12345.678, 7, 2, "*******"},
      {12345.678, 8, 2, "12345.68"},
      {1e300, 7, 2, "*******"},
      {0.996, 5, 2, " 1.00"},  // rounds up to 1: no optional zero any more
      {0.996, 4, 2, "1.00"},
      // Exact ties go to even; other values round from their exact binary value.
      {0.125, 5, 2, " 0.12"},
      {0.375, 5, 2, " 0.38"},
      {2.5, 3, 0, " 2."},
      {3.5, 3, 0, " 4."},
      {1.005, 5, 2, " 1.00"},  // the double lies below 1.005
      {2.675, 5, 2, " 2.67"},
      // With no decimals the zero is the only digit and stays.
      {0.4, 3, 0, " 0."},
      {0.4, 2, 0, "0."},
      {0.4, 1, 0, "*"},
      {1e10, 14, 1, " 10000000000.0"},
      // Minimal width.
      {0.5, 0, 2, ".50"},
      {-1.25, 0, 2, "-1.25"},
      {3.0, 0, 0, "3."},
      {1995.03, 0, 1, "1995.0"},
      // NaN and the infinities.
      {std::numeric_limits<double>::quiet_NaN(), 7, 2, "    NaN"},
      {std::numeric_limits<double>::quiet_NaN(), 2, 1, "**"},
      {inf, 10, 2, "  Infinity"},
      {inf, 8, 2, "Infinity"},
      {inf, 7, 2, "    Inf"},
      {-inf, 9, 2, "-Infinity"},
      {-inf, 7, 2, "   -Inf"},
      {-inf, 3, 1, "***"},
      {inf, 0, 1, "Inf"},
      {std::numeric_limits<double>::quiet_NaN(), 0, 1, "NaN"},
  };
  for (const FixedWriteCase& c : cases) {
    std::string out = "|";
    write_fixed_field(out, c.value, c.width, c.decimals);
    EXPECT_EQ(out, std::string("|") + c.field) << c.value << " F" << c.width << "." << c.decimals;
  }
}

struct CharacterWriteCase {
  const char* item;
  int width;
  const char* field;
};

TEST(WriteCharacterField, CutsOrRightJustifies) {
  // A width of -1 writes the item whole, trailing blanks included. Too narrow a width cuts text
  // instead of giving asterisks, and keeps its start: "abc" in width 2 is "ab", where input would
  // keep the end.
  const CharacterWriteCase cases[] = {
      {"abc", -1, "abc"},  {"abc ", -1, "abc "}, {"abc", 2, "ab"}, {"abc", 3, "abc"},
      {"abc", 5, "  abc"}, {"", 2, "  "},        {"", -1, ""},
  };
  for (const CharacterWriteCase& c : cases) {
    std::string out = "|";
    write_character_field(out, c.item, c.width);
    EXPECT_EQ(out, std::string("|") + c.field) << "\"" << c.item << "\" A" << c.width;
  }
}

}  // namespace
}  // namespace recio
