/*
 * Edits bit patterns and logical values, leaving the parsing of digits and sign to the shared
 * field text helpers.
 */
#include "recio/field_edit_bits.h"

#include "recio/field_text.h"

namespace recio {
IoStatus read_bit_pattern_field(std::string_view field, int radix, BlankMode blanks, int bits,
                                std::uint64_t& pattern) {
  // Shifting a 64-bit value by 64 is undefined, so the full width takes all ones directly; 32 bits
  // give 4294967295.
  const std::uint64_t limit = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (IoStatus status = read_signed_digits(field, radix, blanks, limit, limit, negative, magnitude);
      !status.ok()) {
    return status;
  }
  // The negation is done in 64 bits and the mask cuts it to the pattern's width: -1 in 32 bits
  // gives 4294967295.
  pattern = (negative ? 0 - magnitude : magnitude) & limit;
  return {};
}

IoStatus read_logical_field(std::string_view field, bool& value) {
  std::size_t at = skip_blanks(field, 0);
  if (at < field.size() && field[at] == '.') ++at;
  // A field that has run out counts as a blank here, so an empty or blank field ends in the error
  // below.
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
