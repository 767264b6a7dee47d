#include "recio/field_edit_bits.h"

namespace recio {
namespace {

// The value of a digit of any radix up to 16 (either case), or -1.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

}  // namespace

IoStatus read_bit_pattern_field(std::string_view field, int radix, BlankMode blanks, int bits,
                                std::uint64_t& pattern) {
  std::size_t at = skip_blanks(field, 0);
  if (at == field.size()) {
    pattern = 0;
    return {};
  }
  bool negative = false;
  if (field[at] == '+' || field[at] == '-') negative = field[at++] == '-';
  const std::uint64_t limit = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  std::uint64_t magnitude = 0;
  bool any_digit = false;
  for (; at < field.size(); ++at) {
    int digit = 0;
    if (field[at] == ' ') {
      if (blanks == BlankMode::null) continue;
    } else {
      digit = digit_value(field[at]);
      if (digit < 0 || digit >= radix) {
        return IoStatus::error(code::bad_value, "Bad value during integer read");
      }
    }
    any_digit = true;
    const auto r = static_cast<std::uint64_t>(radix);
    const auto d = static_cast<std::uint64_t>(digit);
    if (magnitude > (limit - d) / r) {
      return IoStatus::error(code::numeric_overflow, "Value overflowed during integer read");
    }
    magnitude = magnitude * r + d;
  }
  if (!any_digit) return IoStatus::error(code::bad_value, "Bad value during integer read");
  pattern = (negative ? 0 - magnitude : magnitude) & limit;
  return {};
}

IoStatus read_logical_field(std::string_view field, bool& value) {
  std::size_t at = skip_blanks(field, 0);
  if (at < field.size() && field[at] == '.') ++at;
  const char c = at < field.size() ? field[at] : ' ';
  if (c == 'T' || c == 't' || c == 'F' || c == 'f') {
    value = c == 'T' || c == 't';
    return {};
  }
  return IoStatus::error(code::bad_value, "Bad value during logical read");
}

void write_logical_field(std::string& out, bool value, int width) {
  if (width > 1) out.append(static_cast<std::size_t>(width - 1), ' ');
  out.push_back(value ? 'T' : 'F');
}

}  // namespace recio
