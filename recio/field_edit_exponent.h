#pragma once
// Output fields that neither program writes but that a format may ask for: the
// exponent forms of reals (Ew.d, Dw.d, ESw.d, ENw.d, each with an optional Ee), Gw.d
// for reals, and Bw, Ow, Zw for integers. The scale factor and the sign modes have no
// effect on them.

#include <cstdint>
#include <string>

namespace recio {

enum class ExponentForm {
  e,            // 0.ddddE+xx
  d,            // 0.ddddD+xx
  scientific,   // d.ddddE+xx
  engineering,  // ddd.ddddE+xx, the exponent a multiple of 3
};

// `exponent_digits` is -1 when the format gave no Ee.
void write_exponent_field(std::string& out, double value, int width, int decimals,
                          int exponent_digits, ExponentForm form);
// Gw.d: fixed form when the magnitude suits d digits, else the E form.
void write_general_field(std::string& out, double value, int width, int decimals,
                         int exponent_digits);
// Bw.m, Ow.m, Zw.m: a bit pattern (an integer's 32 bits, a real's 32 or 64) as an
// unsigned number in base 2, 8 or 16; `min_digits` is -1 when the format gave no .m.
void write_radix_field(std::string& out, std::uint64_t bits, int radix, int width, int min_digits);

}  // namespace recio
