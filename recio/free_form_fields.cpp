#include "recio/free_form_fields.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "recio/decimal_digits.h"

namespace recio {
namespace {

// The constants of the real-number rule for each real type.
template <typename Real>
struct RealLayout;

template <>
struct RealLayout<double> {
  static constexpr std::size_t width = kDoubleFieldWidth;
  static constexpr int significant_digits = 17;
  static constexpr std::size_t exponent_digits = 3;
  static constexpr std::size_t trailing_blanks = 5;
  static constexpr double lower_bound = 0.1;  // the double nearest one tenth
  static constexpr double upper_bound = 1e17;
};

template <>
struct RealLayout<float> {
  static constexpr std::size_t width = kFloatFieldWidth;
  static constexpr int significant_digits = 9;
  static constexpr std::size_t exponent_digits = 2;
  static constexpr std::size_t trailing_blanks = 4;
  static constexpr float lower_bound = 0.1f;  // the float nearest one tenth
  static constexpr float upper_bound = 1e9f;
};

// "00" to "99": digits go two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324"
    "25262728293031323334353637383940414243444546474849"
    "50515253545556575859606162636465666768697071727374"
    "75767778798081828384858687888990919293949596979899";

// Room for the longest text of either type: "-0." and 17 decimals, or "-d.", 16
// decimals and "E+ddd".
constexpr std::size_t kTextCapacity = 32;

// Writes `text` right-justified in `width` characters (never fewer than its own).
char* put_right_justified(char* out, std::string_view text, std::size_t width) {
  const std::size_t pad = text.size() < width ? width - text.size() : 0;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, text.data(), text.size());
  return out + pad + text.size();
}

// Digits of the integer part of m, 0 when m < 1. Only called below the upper bound, so
// the integer part fits in 64 bits.
template <typename Real>
int integer_digits(Real m) {
  auto whole = static_cast<std::uint64_t>(m);
  int count = 0;
  for (; whole > 0; whole /= 10) ++count;
  return count;
}

// Fixed point with s significant digits (zero: s - 1 zeros after the point).
template <typename Real>
char* put_fixed_form(char* out, bool negative, Real m) {
  using Layout = RealLayout<Real>;
  char text[kTextCapacity];
  char* end = text;
  if (negative) *end++ = '-';
  const int k = integer_digits(m);
  const int decimals = m == 0   ? Layout::significant_digits - 1
                       : k == 0 ? Layout::significant_digits
                                : Layout::significant_digits - k;
  end = std::to_chars(end, std::end(text) - 1, m, std::chars_format::fixed, decimals).ptr;
  if (decimals == 0) *end++ = '.';
  out = put_right_justified(out, std::string_view(text, static_cast<std::size_t>(end - text)),
                            Layout::width - Layout::trailing_blanks);
  std::memset(out, ' ', Layout::trailing_blanks);
  return out + Layout::trailing_blanks;
}

// One digit, the point, s - 1 digits, then "E", the exponent's sign and its digits.
template <typename Real>
char* put_exponent_form(char* out, bool negative, Real m) {
  using Layout = RealLayout<Real>;
  // to_chars writes the exponent as printf's %e does: "e", a sign, at least two digits.
  char converted[kTextCapacity];
  char* converted_end = std::to_chars(converted, std::end(converted), m,
                                      std::chars_format::scientific, Layout::significant_digits - 1)
                            .ptr;
  std::string_view all(converted, static_cast<std::size_t>(converted_end - converted));
  const std::size_t e = all.find('e');
  const std::string_view exponent = all.substr(e + 2);

  char text[kTextCapacity];
  char* end = text;
  if (negative) *end++ = '-';
  end = std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(e), end);
  *end++ = 'E';
  *end++ = all[e + 1];
  for (std::size_t i = exponent.size(); i < Layout::exponent_digits; ++i) *end++ = '0';
  end = std::copy(exponent.begin(), exponent.end(), end);
  return put_right_justified(out, std::string_view(text, static_cast<std::size_t>(end - text)),
                             Layout::width);
}

// The 8 decimal digits of `value` (below 10^8) as characters in one 64-bit word, the
// leading digit in the lowest byte (stored little-endian, the word reads as the text).
// The value is split in halves, quarters and digits with all pieces in their lanes at
// once: each step multiplies by a reciprocal that is exact over the lane's range.
std::uint64_t eight_digit_characters(std::uint32_t value) {
  const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007FULL;
  const std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000FULL;
  const std::uint64_t digits = tens | ((quarters - tens * 10) << 8);
  return digits + 0x3030303030303030ULL;
}

// The 17 digits of `digits` (10^16 <= digits < 10^17) at `out`.
void put_seventeen_digits(char* out, std::uint64_t digits) {
  const auto high = static_cast<std::uint32_t>(digits / 100000000);  // 9 digits
  const auto low = static_cast<std::uint32_t>(digits - std::uint64_t{high} * 100000000);
  const std::uint32_t leading = high / 100000000;
  out[0] = static_cast<char>('0' + leading);
  const std::uint64_t middle_characters = eight_digit_characters(high - leading * 100000000);
  const std::uint64_t low_characters = eight_digit_characters(low);
  std::memcpy(out + 1, &middle_characters, 8);
  std::memcpy(out + 9, &low_characters, 8);
}

// An 8-byte real from its 17 correctly rounded digits, without the library's
// conversion; false when those digits could not be had (the caller takes the slow way).
bool put_double_from_digits(char* out, bool negative, double m, bool fixed) {
  using Layout = RealLayout<double>;
  SeventeenDigits d;
  if (!seventeen_digits_quickly(m, d) && !seventeen_digits(m, d)) return false;
  // The digits, and blanks behind them for the copies of a fixed size below.
  char digits[34];
  put_seventeen_digits(digits, d.digits);
  std::memcpy(digits + 17, "                 ", 17);
  if (fixed) {
    // The leading digit's power is -1 (0.1 <= m < 1) up to 16. The decimals count from
    // the unrounded value, so a carry (which no 8-byte real in this range has) would
    // need the library's layout.
    if (d.carried) return false;
    // k digits "." 17-k digits, or "0." and 17 digits, ending in column 20 and a sign
    // before them: built in a scratch field with copies of a fixed length, which the
    // compiler lays down as a few stores.
    const auto whole = static_cast<std::size_t>(d.exponent + 1);
    char field[48];
    std::memcpy(field, "                                                ", 48);
    std::memcpy(field + 2, digits, 17);                  // the integer digits from column 2
    std::memcpy(field + 3 + whole, digits + whole, 17);  // the decimals, then blanks
    field[2 + whole] = '.';
    if (whole == 0) field[1] = '0';
    if (negative) field[whole == 0 ? 0 : 1] = '-';
    std::memcpy(out, field, Layout::width);
    return true;
  }
  std::memcpy(out, "                         ", Layout::width);
  // "-d." 16 digits "E" sign and 3 exponent digits, right-justified in 25.
  char* at = out + (negative ? 1 : 2);
  if (negative) *at++ = '-';
  *at++ = digits[0];
  *at++ = '.';
  std::memcpy(at, digits + 1, 16);
  at += 16;
  *at++ = 'E';
  *at++ = d.exponent < 0 ? '-' : '+';
  const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
  *at++ = static_cast<char>('0' + magnitude / 100);
  std::memcpy(at, kDigitPairs + 2 * (magnitude % 100), 2);
  return true;
}

// The low `count` bytes of a word (all of them from 8 on, none below 0).
std::uint64_t low_bytes(int count) {
  if (count <= 0) return 0;
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// Eight characters of the fixed form from the digits in place (`before`, up to the
// point) and the digits one place on (`after`, beyond it), the point at offset `point`
// of the eight: the digits alone when it lies outside them.
std::uint64_t join_at_point(std::uint64_t before, std::uint64_t after, int point) {
  if (point < 0) return after;
  if (point >= 8) return before;
  return (before & low_bytes(point)) | (std::uint64_t{'.'} << (8 * point)) |
         (after & ~low_bytes(point + 1));
}

void store_word(char* out, std::uint64_t word) { std::memcpy(out, &word, sizeof word); }

// The fixed form of 1 <= |value| < 2^53, the values that heads and most other model
// values are, wherever the digits come from one exact product; false for any other
// value, which then takes the general way. The field is made in registers and only
// stored: it is the hot path of every table of heads.
[[gnu::always_inline]] inline bool put_common_double(char* out, double value) {
  using Layout = RealLayout<double>;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // floor(log2 |value|), 0 to 52 here; below 1 the unsigned count wraps high.
  const std::uint32_t binary = static_cast<std::uint32_t>((bits >> 52) & 0x7FF) - 1023u;
  if (binary > 52) return false;
  // floor(log10 |value|), 0 to 15: that of 2^binary, or one more.
  const double magnitude = std::bit_cast<double>(bits & ~(std::uint64_t{1} << 63));
  int exponent = static_cast<int>((binary * 78913) >> 18);
  exponent += magnitude >= digits_detail::kExactPowers[exponent + 1] ? 1 : 0;
  const int p = 16 - exponent;
  const int shift = 52 - static_cast<int>(binary) - p;
  if (shift < 1) return false;  // near 2^53: no bit is left below the units
  const std::uint64_t f = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const std::uint64_t digits = rounded_scaled(f, p, shift);
  if (digits == digits_detail::kBeyond17) return false;              // up to the next power of ten
  const auto high = static_cast<std::uint32_t>(digits / 100000000);  // 9 digits
  const auto low = static_cast<std::uint32_t>(digits - std::uint64_t{high} * 100000000);
  const std::uint32_t leading = high / 100000000;
  const std::uint64_t first = '0' + leading;
  const std::uint64_t middle = eight_digit_characters(high - leading * 100000000);
  const std::uint64_t last = eight_digit_characters(low);
  // k digits "." 17-k digits in columns 3 to 20 (1 <= k <= 16), a sign before them.
  const int whole = exponent + 1;
  std::memcpy(out, "                         ", Layout::width);
  store_word(out + 2, join_at_point(first | (middle << 8), (first << 8) | (middle << 16), whole));
  store_word(out + 10,
             join_at_point((middle >> 56) | (last << 8), (middle >> 48) | (last << 16), whole - 8));
  const auto tail = static_cast<std::uint16_t>(join_at_point(last >> 56, last >> 48, whole - 16));
  std::memcpy(out + 18, &tail, sizeof tail);
  if (std::signbit(value)) out[1] = '-';
  return true;
}

template <typename Real>
char* put_real(char* out, Real value) {
  using Layout = RealLayout<Real>;
  const bool negative = std::signbit(value);
  const Real m = std::fabs(value);
  const bool fixed = m >= Layout::lower_bound && m < Layout::upper_bound;  // never NaN
  if constexpr (std::is_same_v<Real, double>) {
    // Any other finite value other than zero, from its digits.
    if ((fixed || (m != 0 && std::isfinite(m))) &&
        put_double_from_digits(out, negative, m, fixed)) {
      return out + Layout::width;
    }
  }
  if (std::isnan(value)) return put_right_justified(out, "NaN", Layout::width);
  if (std::isinf(value)) {
    return put_right_justified(out, negative ? "-Infinity" : "Infinity", Layout::width);
  }
  if (m == 0 || fixed) {
    return put_fixed_form(out, negative, m);
  }
  return put_exponent_form(out, negative, m);
}

[[gnu::noinline]] char* put_real_other(char* out, double value) { return put_real(out, value); }

template <typename Value>
void append_field(std::string& out, Value value, char* (*put)(char*, Value)) {
  char field[kTextCapacity];
  out.append(field, static_cast<std::size_t>(put(field, value) - field));
}

}  // namespace

char* put_integer_field(char* out, std::int32_t value) {
  // Two digits at a time from the right; the blanks in front come from filling the
  // field first.
  std::memcpy(out, "           ", kIntegerFieldWidth);  // a constant size: no call
  char* digit = out + kIntegerFieldWidth;
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  for (; magnitude >= 100; magnitude /= 100) {
    digit -= 2;
    std::memcpy(digit, kDigitPairs + 2 * (magnitude % 100), 2);
  }
  if (magnitude >= 10) {
    digit -= 2;
    std::memcpy(digit, kDigitPairs + 2 * magnitude, 2);
  } else {
    *--digit = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--digit = '-';
  return out + kIntegerFieldWidth;
}

char* put_real_field(char* out, double value) {
  // The common form on a path of its own; the rest, out of line, the general way.
  if (put_common_double(out, value)) return out + RealLayout<double>::width;
  return put_real_other(out, value);
}

char* put_real_field(char* out, float value) { return put_real(out, value); }

void append_integer_field(std::string& out, std::int32_t value) {
  append_field<std::int32_t>(out, value, put_integer_field);
}

void append_real_field(std::string& out, double value) {
  append_field<double>(out, value, put_real_field);
}

void append_real_field(std::string& out, float value) {
  append_field<float>(out, value, put_real_field);
}

}  // namespace recio
