#include "modflow/mf6_obs_number.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "recio/decimal.h"
#include "recio/real_text.h"

namespace modflow {
namespace {

using obs_number_detail::is_digit;
using obs_number_detail::is_exponent_letter;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Exponents beyond this magnitude give an infinity or a zero however many digits the
// mantissa has, so larger ones are held at it.
constexpr long long kExponentCeiling = 1'000'000'000;

}  // namespace

std::optional<double> obs_number(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  std::string word;
  for (std::size_t k = at; k < text.size(); ++k) word += lower(text[k]);
  const recio::RealText::Kind kind = recio::special_word_kind(word);
  if (kind != recio::RealText::Kind::number) {
    recio::RealText special;
    special.kind = kind;
    special.negative = negative;
    return special.value<double>();
  }

  std::string digits;
  long long exponent = 0;
  bool any_digit = false;
  while (at < text.size() && is_digit(text[at])) {
    digits += text[at++];
    any_digit = true;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) {
      digits += text[at++];
      --exponent;
      any_digit = true;
    }
  }
  if (!any_digit) return std::nullopt;
  if (at < text.size() && is_exponent_letter(text[at])) {
    ++at;
    bool exponent_negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      exponent_negative = text[at++] == '-';
    }
    if (at == text.size() || !is_digit(text[at])) return std::nullopt;
    long long written = 0;
    while (at < text.size() && is_digit(text[at])) {
      if (written < kExponentCeiling) written = written * 10 + (text[at] - '0');
      ++at;
    }
    exponent += exponent_negative ? -written : written;
  }
  if (at != text.size()) return std::nullopt;
  // The library reads the forms it knows, correctly rounded, straight from the text; a
  // value beyond its range, and the forms it does not know, go through the digits.
  if (text[0] != '+' && text.find_first_of("Dd") == std::string_view::npos) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size()) return value;
  }
  return recio::decimal_to_double(negative, digits, exponent);
}

}  // namespace modflow
