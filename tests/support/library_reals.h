#pragma once
// The standard library's exact conversions of 8-byte reals, laid out as our own digit
// generation and free-form field give them: the judge that tests and fuzz targets compare
// the fast paths with.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "recio/decimal_digits.h"

namespace testing_support {

// The 17 significant digits of a positive finite `m`, correctly rounded, and the power of
// ten of the leading one.
inline recio::SeventeenDigits library_digits(double m) {
  char text[40];
  char* end = std::to_chars(text, text + sizeof text, m, std::chars_format::scientific, 16).ptr;
  const std::string all(text, end);
  const std::size_t e = all.find('e');
  recio::SeventeenDigits d;
  d.digits = std::stoull(all.substr(0, 1) + all.substr(2, e - 2));
  d.exponent = std::atoi(all.c_str() + e + 1);
  return d;
}

// The 25-character free-form field of a finite non-zero `value`: fixed point with 17 - k
// decimals for 0.1 <= |value| < 10^17 (k digits before the point), otherwise 16 decimals
// in exponent form with a 3-digit exponent.
inline std::string library_field(double value) {
  const double m = std::fabs(value);
  const std::string sign = std::signbit(value) ? "-" : "";
  if (m >= 0.1 && m < 1e17) {
    char text[400];
    int k = 0;
    for (auto whole = static_cast<std::uint64_t>(m); whole > 0; whole /= 10) ++k;
    char* end = std::to_chars(text, text + sizeof text, m, std::chars_format::fixed, 17 - k).ptr;
    const std::string fixed = sign + std::string(text, end) + (k == 17 ? "." : "");
    return std::string(20 - fixed.size(), ' ') + fixed + "     ";
  }
  const recio::SeventeenDigits d = library_digits(m);
  const std::string digits = std::to_string(d.digits);
  std::string magnitude = std::to_string(std::abs(d.exponent));
  magnitude.insert(0, 3 - magnitude.size(), '0');
  const std::string scientific = sign + digits.substr(0, 1) + "." + digits.substr(1) + "E" +
                                 (d.exponent < 0 ? "-" : "+") + magnitude;
  return std::string(25 - scientific.size(), ' ') + scientific;
}

// The 25-character free-form field of a decimal `digits` (at most 17, the leading one
// not zero) whose leading digit has the power of ten `exponent`, its digits padded with
// zeros to 17: fixed point for 0.1 <= decimal < 10^17, otherwise the exponent form.
inline std::string decimal_field(bool negative, std::string digits, int exponent) {
  digits.resize(17, '0');
  const std::string sign = negative ? "-" : "";
  if (exponent >= -1 && exponent <= 16) {
    const auto whole = static_cast<std::size_t>(exponent + 1);
    const std::string text =
        sign + (whole == 0 ? "0" : digits.substr(0, whole)) + "." + digits.substr(whole);
    return std::string(20 - text.size(), ' ') + text + "     ";
  }
  std::string magnitude = std::to_string(std::abs(exponent));
  magnitude.insert(0, 3 - magnitude.size(), '0');
  const std::string text = sign + digits.substr(0, 1) + "." + digits.substr(1) + "E" +
                           (exponent < 0 ? "-" : "+") + magnitude;
  return std::string(25 - text.size(), ' ') + text;
}

// The 25-character field of a 4-byte value as the shortest decimal that reads back as
// it, from the library's shortest conversion; a finite non-zero `value`.
inline std::string library_shortest_field(float value) {
  char text[40];
  char* end =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific).ptr;
  const std::string all(text, end);
  const std::size_t e = all.find('e');
  std::string digits = all.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // the point
  return decimal_field(std::signbit(value), digits, std::atoi(all.c_str() + e + 1));
}

}  // namespace testing_support
