/*
 * Turns digit characters into a sign and magnitude, and fits finished text into output fields.
 * Integer input skips leading blanks, takes an optional sign, then builds the magnitude digit by
 * digit, checking the limit before each step. On output, the text for NaN and the infinities is
 * chosen first and then goes through the same justifying step as other text.
 */
#include "recio/field_text.h"

#include <cmath>

namespace recio {

// Letters up to f count whatever the radix, so a caller must still compare the result with its own
// radix.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char l = lower(c);
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return -1;
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

IoStatus bad_integer() { return IoStatus::error(code::bad_value, "Bad value during integer read"); }

IoStatus integer_overflow() {
  return IoStatus::error(code::numeric_overflow, "Value overflowed during integer read");
}

IoStatus bad_real() {
  return IoStatus::error(code::bad_value, "Bad value during floating point read");
}

IoStatus read_signed_digits(std::string_view field, int radix, BlankMode blanks,
                            std::uint64_t limit, std::uint64_t negative_limit, bool& negative,
                            std::uint64_t& magnitude) {
  negative = false;
  magnitude = 0;
  std::size_t at = skip_blanks(field, 0);
  if (at == field.size()) return {};
  if (is_sign(field[at])) negative = field[at++] == '-';
  if (negative) limit = negative_limit;
  const auto r = static_cast<std::uint64_t>(radix);
  bool any_digit = false;
  for (; at < field.size(); ++at) {
    int digit = 0;
    if (field[at] == ' ') {
      if (blanks == BlankMode::null) continue;
    } else {
      digit = digit_value(field[at]);
      if (digit < 0 || digit >= radix) return bad_integer();
    }
    // A blank read as zero counts as a digit, so "- " is then 0 and not an error.
    any_digit = true;
    // magnitude * r + digit > limit, asked without overflowing a limit of 2^64 - 1.
    const auto d = static_cast<std::uint64_t>(digit);
    // For limit 2147483647 in radix 10, a magnitude of 214748364 may take a 7 but not an 8, as
    // (limit - 8) / 10 is 214748363. The limit must be at least radix - 1, or the subtraction
    // wraps.
    if (magnitude > (limit - d) / r) return integer_overflow();
    magnitude = magnitude * r + d;
  }
  if (!any_digit) return bad_integer();
  return {};
}

void append_right_justified(std::string& out, std::string_view text, int width) {
  if (width <= 0) {
    out.append(text);
  } else if (text.size() > static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width), '*');
  } else {
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
    out.append(text);
  }
}

void append_special_value(std::string& out, double value, int width, bool minimal_as_short) {
  if (std::isnan(value)) return append_right_justified(out, "NaN", width);
  const bool negative = std::signbit(value);
  const std::string_view word = negative ? "-Infinity" : "Infinity";
  const std::string_view short_word = negative ? "-Inf" : "Inf";
  const bool word_fits =
      width > 0 ? word.size() <= static_cast<std::size_t>(width) : !minimal_as_short;
  append_right_justified(out, word_fits ? word : short_word, width);
}

}  // namespace recio
