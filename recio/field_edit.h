#pragma once
// Field editing: the conversions between the characters of one field of a formatted
// record and the value of its item. The format runner cuts the field out of the record
// (on a file a field may end early at the line end or at a comma), so the input
// functions receive the field's characters, possibly fewer than its width; characters
// that are missing count as blanks, and a blank field reads as zero.
//
// Input fields, after leading blanks:
//   integer  [sign] digits                    blanks inside or after: ignored or zeros
//   real     [sign] mantissa [exponent]       mantissa: digits with at most one decimal
//                                             symbol; exponent: E, D or Q (either case)
//                                             and an optional sign, or a sign alone,
//                                             then digits
//            [sign] inf | infinity | nan | nan(...)   (any case)
// A real without a decimal symbol is divided by 10^d, one without an exponent by 10^k
// for the scale factor k.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "recio/field_text.h"
#include "recio/io_status.h"

namespace recio {

// The state of a formatted operation that the fields consult.
struct FieldModes {
  BlankMode blanks = BlankMode::null;
  DecimalMode decimal = DecimalMode::point;
  int scale = 0;
};

// --- input: ok, or the error with its code and message; on error the value is untouched.

// Iw (radix 10), Bw (2), Ow (8), Zw (16).
IoStatus read_integer_field(std::string_view field, int radix, BlankMode blanks,
                            std::int32_t& value);
// Fw.d, Ew.d, ENw.d, ESw.d, Dw.d, Gw.d into an 8-byte real.
IoStatus read_real_field(std::string_view field, int decimals, const FieldModes& modes,
                         double& value);
// The same into a 4-byte real.
IoStatus read_real_field(std::string_view field, int decimals, const FieldModes& modes,
                         float& value);
// Aw (or A, with `width` the item's length) into a character item of length item.size().
void read_character_field(std::string_view field, std::size_t width, std::string& item);

// --- output: append the field's characters.

// Iw, Iw.m (min_digits -1: no .m), and I0 (width 0: minimal width).
void write_integer_field(std::string& out, std::int32_t value, int width, int min_digits);
// Fw.d, and F0.d (width 0: minimal width).
void write_fixed_field(std::string& out, double value, int width, int decimals);
// Aw, and A (width -1: the item's own length).
void write_character_field(std::string& out, std::string_view item, int width);

}  // namespace recio
