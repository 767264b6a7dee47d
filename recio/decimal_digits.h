#pragma once
// The 17 significant decimal digits of an 8-byte real, correctly rounded (ties to even),
// from one 128-bit multiplication by a cached power of ten.
//
// The value times 10^p is formed from the real's 53-bit mantissa and the power's leading
// 128 bits. Where the power is not exact (most negative p, and p above 55) the product
// is known only to lie in a narrow band; when an integer boundary or the midpoint between
// two results falls inside that band (about one value in 2^70, and every exact tie) the
// rounding cannot be decided here and the caller converts the value the slow way.

#include <bit>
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

namespace digits_detail {

// GCC and Clang have a 128-bit integer on every 64-bit target, MinGW-w64 included.
__extension__ typedef unsigned __int128 u128;

inline constexpr std::uint64_t kSmallest17 = 10'000'000'000'000'000ull;  // 10^16
inline constexpr std::uint64_t kBeyond17 = 100'000'000'000'000'000ull;   // 10^17

// 5^0 to 5^27, the powers of five that fit in 64 bits.
inline constexpr std::uint64_t kFivePowers[] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3125ull,
    15625ull,
    78125ull,
    390625ull,
    1953125ull,
    9765625ull,
    48828125ull,
    244140625ull,
    1220703125ull,
    6103515625ull,
    30517578125ull,
    152587890625ull,
    762939453125ull,
    3814697265625ull,
    19073486328125ull,
    95367431640625ull,
    476837158203125ull,
    2384185791015625ull,
    11920928955078125ull,
    59604644775390625ull,
    298023223876953125ull,
    1490116119384765625ull,
    7450580596923828125ull,
};

// 10^0 to 10^22, the powers of ten that are doubles exactly.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace digits_detail

// f * 5^p / 2^shift rounded half to even, for 0 <= p <= 16 and 1 <= shift <= 63: the
// product is exact in 128 bits, so the rounding is always decided, and takes 64-bit
// steps only.
inline std::uint64_t rounded_scaled(std::uint64_t f, int p, int shift) {
  using namespace digits_detail;
  const u128 product = static_cast<u128>(f) * kFivePowers[p];
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const auto low = static_cast<std::uint64_t>(product);
  const std::uint64_t whole = (high << (64 - shift)) | (low >> shift);
  const std::uint64_t fraction = low & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // Up above the half, and at it when that makes the last digit even: fraction + 1 >
  // half exactly when fraction >= half. Written without a condition, as the half a head
  // lies in is as good as random and a guessed branch would miss every other time.
  return whole + ((fraction + (whole & 1)) > half ? 1 : 0);
}

// The same for the values that model data mostly are, about 0.1 to 10^17 with at least
// one bit below the units' place after scaling: m * 10^p is f * 5^p shifted right by 1
// to 63 places (rounded_scaled). False, with nothing decided, for any other m (the
// caller then takes seventeen_digits). Inline, as the hot path of tables of values.
inline bool seventeen_digits_quickly(double m, SeventeenDigits& result) {
  using namespace digits_detail;
  const auto bits = std::bit_cast<std::uint64_t>(m);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased == 0 || biased >= 0x7ff) return false;  // zero, subnormal, infinite, NaN
  const std::uint64_t f = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  // floor(log2(m)), and from it floor(log10(m)) or one less: m lies below
  // 2^(binary + 1), so it has this power of ten or the next one, and where the next is
  // a double itself one comparison tells.
  const int binary = biased - 1023;
  int exponent = (binary * 78913) >> 18;
  if (exponent < -1 || exponent >= 22) return false;
  if (m >= kExactPowers[exponent + 1]) ++exponent;
  const int p = 16 - exponent;
  const int shift = 52 - binary - p;
  if (p < 0 || p > 16 || shift < 1 || shift > 63) return false;
  const std::uint64_t digits = rounded_scaled(f, p, shift);
  // 99...9.5 and above round up to the next power of ten.
  result.carried = digits == kBeyond17;
  result.digits = result.carried ? kSmallest17 : digits;
  result.exponent = result.carried ? exponent + 1 : exponent;
  return true;
}

}  // namespace recio
