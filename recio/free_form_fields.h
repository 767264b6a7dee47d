#pragma once
// The fields of free-form output: every value takes a field whose width depends only on
// its type.
//
//   4-byte integer  11 characters, right-justified, minus sign only
//   8-byte real     25 characters, 17 significant digits
//   4-byte real     16 characters,  9 significant digits
//
// Reals follow one rule with the constants of their type. With m the magnitude:
//   0.1 <= m < 10^s   fixed point with s significant digits, right-justified in w - b
//                     characters and followed by b blanks (b = 5 or 4); "0.1" is the
//                     type's own value nearest one tenth
//   zero              fixed point "0." and s - 1 zeros, laid out the same way (sign kept)
//   otherwise         exponent form "d.ddd...E+ddd" right-justified in w, the exponent in
//                     3 (or 2) digits
//   NaN, infinities   "NaN", "Infinity", "-Infinity" right-justified in w
// The decimals are correctly rounded from the exact binary value, ties to even.

#include <cstddef>
#include <cstdint>
#include <string>

namespace recio {

inline constexpr std::size_t kIntegerFieldWidth = 11;
inline constexpr std::size_t kDoubleFieldWidth = 25;
inline constexpr std::size_t kFloatFieldWidth = 16;

// The put_ functions write exactly the field's width, so a buffer of that many
// characters holds it.
// Writes the 11-character field of a 4-byte integer at `out`; returns its end.
char* put_integer_field(char* out, std::int32_t value);
// Writes the 25-character field of an 8-byte real at `out`; returns its end.
char* put_real_field(char* out, double value);
// Writes the 16-character field of a 4-byte real at `out`; returns its end.
char* put_real_field(char* out, float value);

// A 4-byte real, read from a file of 4-byte reals, shown in the field of an 8-byte real
// as a modeller reads it: the shortest decimal that reads back as the same 4-byte value,
// its digits padded with zeros to 17, in the fixed or exponent form that this decimal
// takes by the rule above (1092.9 shows as 1092.9000000000000, not as the
// 1092.9000244140625 that it is exactly; 1.0E+30 as 1.0000000000000000E+030).
struct ShortestFloat {
  float value;
};
// Writes the 25-character field of `value` at `out`; returns its end.
char* put_real_field(char* out, ShortestFloat value);

// Appends the 25-character field of an 8-byte real.
void append_real_field(std::string& out, double value);
// Appends the 16-character field of a 4-byte real.
void append_real_field(std::string& out, float value);

}  // namespace recio
