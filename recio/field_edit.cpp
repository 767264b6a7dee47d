#include "recio/field_edit.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

#include "recio/field_text.h"
#include "recio/real_text.h"

namespace recio {
namespace {

// --- real input ------------------------------------------------------------------

// "inf", "infinity", "nan" or "nan(...)" in any case, followed by blanks only.
bool parse_special_word(std::string_view rest, RealText& real) {
  std::size_t end = rest.find_last_not_of(' ');
  std::string word;
  for (char c : rest.substr(0, end + 1)) word += lower(c);
  // nan(...) is nan, whatever stands between the parentheses but parentheses.
  const bool nan_with_text = word.size() > 4 && word.starts_with("nan(") && word.back() == ')' &&
                             word.find_first_of("()", 4) == word.size() - 1;
  real.kind = special_word_kind(nan_with_text ? "nan" : word);
  return real.kind != RealText::Kind::number;
}

// The exponent after its letter (or from its sign): optional sign, then digits. Blanks
// after the letter are passed over; blanks among the digits are ignored or zeros.
bool parse_exponent(std::string_view field, std::size_t at, BlankMode blanks, long long& exponent) {
  const std::size_t after_letter = at;
  at = skip_blanks(field, at);
  bool negative = false;
  bool any_digit = blanks == BlankMode::zero && at > after_letter;
  if (at < field.size() && is_sign(field[at])) negative = field[at++] == '-';
  long long magnitude = 0;
  for (; at < field.size(); ++at) {
    int digit = 0;
    if (field[at] == ' ') {
      if (blanks == BlankMode::null) continue;
    } else if (field[at] >= '0' && field[at] <= '9') {
      digit = field[at] - '0';
    } else {
      return false;
    }
    any_digit = true;
    // Far beyond any range already: stop growing, the conversion gives 0 or infinity.
    if (magnitude < 1'000'000'000'000LL) magnitude = magnitude * 10 + digit;
  }
  exponent = negative ? -magnitude : magnitude;
  return any_digit;
}

// Takes a real input field apart; false for a bad value.
bool parse_real(std::string_view field, int decimals, const FieldModes& modes, RealText& real) {
  std::size_t at = skip_blanks(field, 0);
  if (at < field.size() && is_sign(field[at])) {
    real.negative = field[at++] == '-';
    at = skip_blanks(field, at);
  }
  if (at < field.size() && (lower(field[at]) == 'i' || lower(field[at]) == 'n')) {
    return parse_special_word(field.substr(at), real);
  }
  const char decimal_symbol = modes.decimal == DecimalMode::point ? '.' : ',';
  bool seen_point = false;
  bool has_exponent = false;
  long long fraction_digits = 0;
  long long exponent = 0;
  for (; at < field.size(); ++at) {
    const char c = field[at];
    if ((c >= '0' && c <= '9') || (c == ' ' && modes.blanks == BlankMode::zero)) {
      real.digits += c == ' ' ? '0' : c;
      if (seen_point) ++fraction_digits;
    } else if (c == ' ') {
      continue;
    } else if (c == decimal_symbol && !seen_point) {
      seen_point = true;
    } else if (const char l = lower(c); l == 'e' || l == 'd' || l == 'q' || is_sign(c)) {
      if (!parse_exponent(field, is_sign(c) ? at : at + 1, modes.blanks, exponent)) return false;
      has_exponent = true;
      break;
    } else {
      return false;
    }
  }
  real.exponent = exponent - fraction_digits;
  if (!seen_point) real.exponent -= decimals;
  if (!has_exponent) real.exponent -= modes.scale;
  return true;
}

template <typename Real>
IoStatus read_real(std::string_view field, int decimals, const FieldModes& modes, Real& value) {
  RealText real;
  if (!parse_real(field, decimals, modes, real)) return bad_real();
  value = real.value<Real>();
  return {};
}

// --- output ----------------------------------------------------------------------

}  // namespace

IoStatus read_integer_field(std::string_view field, int radix, BlankMode blanks,
                            std::int32_t& value) {
  // Decimal values are signed; B, O and Z take any 32-bit pattern.
  const std::uint64_t limit = radix != 10 ? 4294967295u : 2147483647u;
  const std::uint64_t negative_limit = radix != 10 ? 4294967295u : 2147483648u;
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (IoStatus status =
          read_signed_digits(field, radix, blanks, limit, negative_limit, negative, magnitude);
      !status.ok()) {
    return status;
  }
  const auto bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  value = static_cast<std::int32_t>(bits);
  return {};
}

IoStatus read_real_field(std::string_view field, int decimals, const FieldModes& modes,
                         double& value) {
  return read_real(field, decimals, modes, value);
}

IoStatus read_real_field(std::string_view field, int decimals, const FieldModes& modes,
                         float& value) {
  return read_real(field, decimals, modes, value);
}

void read_character_field(std::string_view field, std::size_t width, std::string& item) {
  const std::size_t length = item.size();
  field = field.substr(0, width);
  if (width < length) {
    // The w characters (missing ones as blanks), then blanks up to the item's length.
    item.assign(field);
    item.resize(length, ' ');
    return;
  }
  // The rightmost n characters of the field padded with blanks to w.
  const std::size_t start = width - length;
  item.assign(start < field.size() ? field.substr(start) : std::string_view());
  item.resize(length, ' ');
}

void write_integer_field(std::string& out, std::int32_t value, int width, int min_digits) {
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(std::int64_t{value})
                                           : static_cast<std::uint64_t>(value);
  char digits[16];
  char* digits_end = std::to_chars(digits, std::end(digits), magnitude).ptr;
  std::size_t digit_count = static_cast<std::size_t>(digits_end - digits);
  if (min_digits == 0 && value == 0) digit_count = 0;  // Iw.0 shows no digit for zero

  std::string text(std::string_view(digits, digit_count));
  if (min_digits > 0 && static_cast<std::size_t>(min_digits) > digit_count) {
    text.insert(std::size_t{0}, static_cast<std::size_t>(min_digits) - digit_count, '0');
  }
  if (negative) text.insert(std::size_t{0}, 1, '-');
  // I0 of zero with .0 still takes one position.
  if (width == 0 && text.empty()) text = " ";
  append_right_justified(out, text, width);
}

void write_fixed_field(std::string& out, double value, int width, int decimals) {
  if (!std::isfinite(value)) return append_special_value(out, value, width, true);
  // The point and d decimals alone fill more than w: asterisks, before any text is made.
  if (width > 0 && decimals >= width) {
    out.append(static_cast<std::size_t>(width), '*');
    return;
  }
  // The longest fixed text of a double: 309 integer digits, the point and the decimals.
  std::string text(1 + 309 + 1 + static_cast<std::size_t>(decimals) + 1, '\0');
  char* begin = text.data();
  if (std::signbit(value)) *begin++ = '-';
  char* end = std::to_chars(begin, text.data() + text.size(), std::fabs(value),
                            std::chars_format::fixed, decimals)
                  .ptr;
  if (decimals == 0) *end++ = '.';
  text.resize(static_cast<std::size_t>(end - text.data()));

  // The zero before the point of a value below 1 goes when there is no room for it
  // (and always in a minimal-width field); with no decimals it is the only digit.
  const std::size_t zero_at = static_cast<std::size_t>(begin - text.data());
  const bool optional_zero = decimals > 0 && text.compare(zero_at, 2, "0.") == 0;
  const bool too_wide = width == 0 || text.size() > static_cast<std::size_t>(width);
  if (optional_zero && too_wide) text.erase(zero_at, 1);
  append_right_justified(out, text, width);
}

void write_character_field(std::string& out, std::string_view item, int width) {
  if (width < 0) {
    out.append(item);
    return;
  }
  const auto room = static_cast<std::size_t>(width);
  if (room < item.size()) {
    out.append(item.substr(0, room));
  } else {
    out.append(room - item.size(), ' ');
    out.append(item);
  }
}

}  // namespace recio
