#pragma once
// The character rules that the conversions between a field's text and its value share:
// blanks, signs and digits of input fields, their error messages, and how output text
// fills a field of fixed width.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "recio/io_status.h"

namespace recio {

// --- input ---------------------------------------------------------------------------

enum class BlankMode { null, zero };      // blanks in numeric input: ignored, or zeros
enum class DecimalMode { point, comma };  // decimal symbol of real input fields

inline bool is_sign(char c) { return c == '+' || c == '-'; }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of a digit in any radix up to 16 (either case), or -1.
int digit_value(char c);

// The first place at or after `at` that is not a blank.
std::size_t skip_blanks(std::string_view text, std::size_t at);

IoStatus bad_integer();
IoStatus integer_overflow();
IoStatus bad_real();

// An integer field of I, B, O or Z: after leading blanks an optional sign, then digits of
// `radix`, blanks among them ignored or zeros. A blank field is 0. The magnitude may be
// at most `limit`, or `negative_limit` after a minus sign.
IoStatus read_signed_digits(std::string_view field, int radix, BlankMode blanks,
                            std::uint64_t limit, std::uint64_t negative_limit, bool& negative,
                            std::uint64_t& magnitude);

// --- output --------------------------------------------------------------------------

// `text` right-justified in `width`; as it is in a field of minimal width (0 or less);
// asterisks when it does not fit.
void append_right_justified(std::string& out, std::string_view text, int width);

// The text of NaN and the infinities: "NaN"; "Infinity" with its minus sign when it
// fits, else "Inf". `minimal_as_short` says which of the two a field of minimal width
// (0) takes: F writes no more than it must, G the whole word.
void append_special_value(std::string& out, double value, int width, bool minimal_as_short);

}  // namespace recio
