#pragma once
// The numbers of an observation table in text: a time or a value written as
//
//   [+|-] digits [. [digits]] [exponent]     or   [+|-] . digits [exponent]
//   exponent: E, e, D or d, then [+|-] digits
//   [+|-] inf, infinity or nan, in any case
//
// (4.38, -0.4100445844E-01, 1e+30, 25.00000000000000). A number is converted to the
// nearest 8-byte real, ties to even, whatever its digits: one beyond the range becomes an
// infinity with its sign, one below the smallest magnitude the nearest representable
// value (a subnormal, or zero with its sign).
//
// Two readings give the same value. obs_number reads any number of the form above.
// obs_number_fast reads the numbers that most tables hold, and only those: at most 19
// digits making a whole number up to 2^53 (once trailing zeros are dropped), times a power
// of ten from 10^-22 to 10^22. Both the whole number and the power are exact 8-byte reals then, so
// one multiplication or division rounds the value as the general reading does.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace modflow {

// The value of `text`, which must be one number of the form above and nothing else;
// nothing when it is not one.
std::optional<double> obs_number(std::string_view text);

// Reads the number that begins at `at` (no blanks before it), looking no further than
// `end`: returns where the number ends, with its value in `value`; or null when what
// begins there is not a number that this reading takes (the caller then reads the field
// with obs_number). What follows the number is the caller's to judge.
inline const char* obs_number_fast(const char* at, const char* end, double& value);

// The fast reading is defined here, so that a caller reading many numbers in a row has it
// inline.
namespace obs_number_detail {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;

inline std::uint64_t eight_bytes(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether the eight characters at `p` are all decimal digits.
inline bool all_eight_digits(const char* p) {
  const std::uint64_t word = eight_bytes(p);
  return (((word & 0xF0F0F0F0F0F0F0F0u) |
           (((word + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) == 0x3333333333333333u);
}

// The whole number that the eight digits at `p` write, the first the most significant
// (the lowest byte of the little-endian word): neighbouring digits, then pairs, then
// fours are joined in every lane at once.
inline std::uint32_t eight_digits(const char* p) {
  std::uint64_t word = eight_bytes(p);
  word = ((word & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
  word = ((word & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
  return static_cast<std::uint32_t>(((word & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32);
}

}  // namespace obs_number_detail

inline const char* obs_number_fast(const char* at, const char* end, double& value) {
  using namespace obs_number_detail;
  const char* p = at;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // Every digit into a whole number, leading zeros too (they add nothing); at most 19 of
  // them, so that it cannot overflow.
  const char* const digits_start = p;
  std::uint64_t whole = 0;
  while (end - p >= 8 && all_eight_digits(p)) {
    whole = whole * 100000000u + eight_digits(p);
    p += 8;
  }
  while (p < end && is_digit(*p)) whole = whole * 10 + static_cast<std::uint64_t>(*p++ - '0');
  std::ptrdiff_t digits = p - digits_start;
  std::ptrdiff_t fraction_digits = 0;
  if (p < end && *p == '.') {
    const char* const fraction_start = ++p;
    while (end - p >= 8 && all_eight_digits(p)) {
      whole = whole * 100000000u + eight_digits(p);
      p += 8;
    }
    while (p < end && is_digit(*p)) whole = whole * 10 + static_cast<std::uint64_t>(*p++ - '0');
    fraction_digits = p - fraction_start;
    digits += fraction_digits;
  }
  if (digits == 0 || digits > 19) return nullptr;

  int exponent = 0;
  if (p < end && is_exponent_letter(*p)) {
    ++p;
    bool exponent_negative = false;
    if (p < end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    if (p == end || !is_digit(*p)) return nullptr;
    const char* const exponent_start = p;
    while (p < end && is_digit(*p) && p - exponent_start < 5)
      exponent = exponent * 10 + (*p++ - '0');
    if (p - exponent_start > 4) return nullptr;
    if (exponent_negative) exponent = -exponent;
  }

  int power = exponent - static_cast<int>(fraction_digits);
  // Trailing zeros of a long mantissa only move the power.
  while (whole > kExactWhole && whole % 10 == 0) {
    whole /= 10;
    ++power;
  }
  if (whole > kExactWhole) return nullptr;
  double magnitude = static_cast<double>(whole);
  if (whole != 0) {
    if (power > 22 || power < -22) return nullptr;
    magnitude = power >= 0 ? magnitude * kPowersOfTen[power] : magnitude / kPowersOfTen[-power];
  }
  value = negative ? -magnitude : magnitude;
  return p;
}

}  // namespace modflow
