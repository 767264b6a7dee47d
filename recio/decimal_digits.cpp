#include "recio/decimal_digits.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace recio {
namespace {

struct PowerOfTen {
  std::uint64_t hi;
  std::uint64_t lo;
  int binary_exponent;  // 10^p is about (hi * 2^64 + lo) * 2^binary_exponent
  bool exact;
};

constexpr int kFirstPower = -300;
constexpr PowerOfTen kPowers[] = {
#include "recio/decimal_digits_powers.inc"
};
constexpr int kLastPower = kFirstPower + static_cast<int>(std::size(kPowers)) - 1;

using digits_detail::kBeyond17;
using digits_detail::kFivePowers;
using digits_detail::kSmallest17;
using digits_detail::u128;

enum class Outcome { digits, too_small, too_large, undecided };

// Whether f * 2^q is a multiple of 10^k (k >= 1): of 2^k and of 5^k.
bool divisible_by_power_of_ten(std::uint64_t f, int q, int k) {
  if (k < 1 || q + std::countr_zero(f) < k) return false;
  std::uint64_t five_power = 1;
  for (int i = 0; i < k; ++i) {
    if (five_power > f / 5) return false;  // 5^k above f: f is no multiple of it
    five_power *= 5;
  }
  return f % five_power == 0;
}

// m = f * 2^q times 10^p, rounded to an integer, when that integer has 17 digits.
Outcome scaled(std::uint64_t f, int q, int p, std::uint64_t& digits) {
  if (p < kFirstPower || p > kLastPower) return Outcome::undecided;
  const PowerOfTen& power = kPowers[p - kFirstPower];
  // W = f * M, 192 bits: high 128 bits in `high`, low 64 in `low`.
  const u128 low_product = static_cast<u128>(f) * power.lo;
  const u128 high = static_cast<u128>(f) * power.hi + (low_product >> 64);
  const auto low = static_cast<std::uint64_t>(low_product);
  // m * 10^p = W * 2^-t; the integer part needs t above 64, the fraction t below 128.
  const int t = -(q + power.binary_exponent);
  if (t <= 64 || t >= 128) return Outcome::undecided;
  const u128 whole = high >> (t - 64);
  const u128 fraction = ((high & ((static_cast<u128>(1) << (t - 64)) - 1)) << 64) | low;
  const u128 one = static_cast<u128>(1) << t;
  const u128 half = static_cast<u128>(1) << (t - 1);
  // With the power rounded down, the exact product lies in [W, W + f).
  const u128 band = power.exact ? 0 : f - 1;
  u128 integer = whole;
  bool exact_integer = false;
  if (fraction + band >= one) {
    // The band reaches the next integer. A large value divisible by 10^-p makes the
    // product that integer exactly, and the rounded-down power puts W just below it.
    if (!divisible_by_power_of_ten(f, q, -p)) return Outcome::undecided;
    integer = whole + 1;
    exact_integer = true;
  }
  if (integer >= kBeyond17) return Outcome::too_large;
  if (integer < kSmallest17) return Outcome::too_small;
  bool up = false;
  if (exact_integer) {
    up = false;
  } else if (band == 0) {
    up = fraction > half || (fraction == half && (whole & 1) != 0);
  } else if (fraction + band < half) {
    up = false;
  } else if (fraction > half) {
    up = true;
  } else {
    return Outcome::undecided;  // the midpoint lies in the band: maybe an exact tie
  }
  digits = static_cast<std::uint64_t>(integer) + (up ? 1 : 0);
  return Outcome::digits;
}

// The same for 0 <= p <= 27, where 5^p has at most 63 bits: m * 10^p is f * 5^p (one
// 64-bit multiplication, exact) shifted by q + p places, and the rounding is always
// decided. Every value of the fixed-point form (0.1 <= m < 10^17) comes this way.
Outcome scaled_exactly(std::uint64_t f, int q, int p, std::uint64_t& digits) {
  const u128 product = static_cast<u128>(f) * kFivePowers[p];
  const int shift = -(q + p);
  u128 whole = 0;
  bool up = false;
  if (shift <= 0) {
    // An integer: m is at least 2^53, so the shift is small when it has 17 digits.
    if (-shift > 20) return Outcome::too_large;
    whole = product << -shift;
  } else if (shift >= 128) {
    return Outcome::too_small;
  } else {
    whole = product >> shift;
    const u128 fraction = product & ((static_cast<u128>(1) << shift) - 1);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    up = fraction > half || (fraction == half && (whole & 1) != 0);
  }
  if (whole >= kBeyond17) return Outcome::too_large;
  if (whole < kSmallest17) return Outcome::too_small;
  digits = static_cast<std::uint64_t>(whole) + (up ? 1 : 0);
  return Outcome::digits;
}

}  // namespace

bool seventeen_digits(double m, SeventeenDigits& result) {
  const auto bits = std::bit_cast<std::uint64_t>(m);
  const auto biased = static_cast<int>(bits >> 52);
  std::uint64_t f = bits & ((std::uint64_t{1} << 52) - 1);
  int q = -1074;
  if (biased != 0) {
    f |= std::uint64_t{1} << 52;
    q = biased - 1075;
  }
  if (f == 0 || biased == 0x7ff) return false;
  if (seventeen_digits_quickly(m, result)) return true;
  // floor(log2(m)), and from it floor(log10(m)) or one less; the search below moves
  // it where the product shows it was one off.
  const int binary = static_cast<int>(std::bit_width(f)) - 1 + q;
  int exponent = (binary * 78913) >> 18;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::uint64_t digits = 0;
    const int p = 16 - exponent;
    switch (p >= 0 && p <= 27 ? scaled_exactly(f, q, p, digits) : scaled(f, q, p, digits)) {
      case Outcome::digits:
        // 99...9.5 and above round up to the next power of ten.
        result.carried = digits == kBeyond17;
        result.digits = result.carried ? kSmallest17 : digits;
        result.exponent = result.carried ? exponent + 1 : exponent;
        return true;
      case Outcome::too_large: ++exponent; break;
      case Outcome::too_small: --exponent; break;
      case Outcome::undecided: return false;
    }
  }
  return false;
}

}  // namespace recio
