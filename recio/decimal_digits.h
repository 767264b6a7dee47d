#pragma once
// The 17 significant decimal digits of an 8-byte real, correctly rounded (ties to even),
// from one 128-bit multiplication by a cached power of ten.
//
// The value times 10^p is formed from the real's 53-bit mantissa and the power's leading
// 128 bits. Where the power is not exact (most negative p, and p above 55) the product
// is known only to lie in a narrow band; when an integer boundary or the midpoint between
// two results falls inside that band (about one value in 2^70, and every exact tie) the
// rounding cannot be decided here and the caller converts the value the slow way.

#include <cstdint>

namespace recio {

// A positive value m rounded to digits x 10^(exponent - 16): `digits` has exactly 17
// digits (10^16 <= digits < 10^17) and `exponent` is the power of ten of the leading one.
// That is floor(log10(m)) of the unrounded value, except where m lies so close below a
// power of ten that it rounds up to it (`carried`): then it is one more.
struct SeventeenDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
  bool carried = false;
};

// The digits of a finite m > 0 (subnormals included); false when the rounding cannot be
// decided from the product.
bool seventeen_digits(double m, SeventeenDigits& result);

}  // namespace recio
