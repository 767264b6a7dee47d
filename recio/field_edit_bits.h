#pragma once
// Fields whose descriptor belongs to another item type than the item it meets. The type
// check of a formatted operation lets these pairs through, though neither program uses
// them:
//
//   A with a number         the number's bytes in memory order, taken as characters
//   B, O, Z with a real     the real's bit pattern, as an unsigned number in base 2, 8, 16
//   B, O, Z with characters edited as A with the descriptor's width
//   L with a number         a logical value: 1 or 0 on input; T for non-zero on output
//
// L with a character item is refused by the type check.

#include <cstdint>
#include <string>
#include <string_view>

#include "recio/field_edit.h"
#include "recio/io_status.h"

namespace recio {

// Bw, Ow, Zw into a bit pattern of `bits` bits (32 or 64): digits of the radix, an
// optional sign (the pattern is then negated modulo 2^bits), blanks as for integers.
IoStatus read_bit_pattern_field(std::string_view field, int radix, BlankMode blanks, int bits,
                                std::uint64_t& pattern);

// Lw: after blanks and an optional period, T or F in either case; what follows is not
// looked at. A field without one is "Bad value during logical read".
IoStatus read_logical_field(std::string_view field, bool& value);

// Lw: w - 1 blanks and T or F.
void write_logical_field(std::string& out, bool value, int width);

}  // namespace recio
