#include "recio/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace recio {
namespace {

template <typename Real>
Real convert(bool negative, std::string_view digits, long long exponent) {
  std::size_t first = digits.find_first_not_of('0');
  const Real sign = negative ? Real(-1) : Real(1);
  if (first == std::string_view::npos) return sign * Real(0);
  digits.remove_prefix(first);
  // Trailing zeros only move the exponent; dropping them keeps the text short.
  std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<long long>(digits.size() - 1 - last);
  digits = digits.substr(0, last + 1);

  // The value lies in [10^magnitude, 10^(magnitude+1)).
  const long long size = static_cast<long long>(digits.size());
  const long long magnitude =
      exponent > 0 && exponent > std::numeric_limits<long long>::max() - size
          ? std::numeric_limits<long long>::max()
          : exponent + size - 1;
  if (magnitude > 400) return sign * std::numeric_limits<Real>::infinity();
  if (magnitude < -400) return sign * Real(0);

  std::string text(digits);
  text += 'e';
  text += std::to_string(exponent);
  Real value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value unset: the text was too large or rounds to zero.
    value = magnitude > 0 ? std::numeric_limits<Real>::infinity() : Real(0);
  }
  return sign * value;
}

}  // namespace

double decimal_to_double(bool negative, std::string_view digits, long long exponent) {
  return convert<double>(negative, digits, exponent);
}

float decimal_to_float(bool negative, std::string_view digits, long long exponent) {
  return convert<float>(negative, digits, exponent);
}

}  // namespace recio
