#include "recio/free_form_fields.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

#include "recio/decimal_digits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  static constexpr double lower_bound = 0.1;  // the double nearest one tenth
  static constexpr double upper_bound = 1e17;
};

template <>
struct RealLayout<float> {
  static constexpr std::size_t width = kFloatFieldWidth;
  static constexpr int significant_digits = 9;
  static constexpr std::size_t exponent_digits = 2;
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

// The significant digits of a field as characters, followed by as many blanks, which
// the fixed-size copies of the layout carry behind the last digit.
template <typename Real>
struct FieldDigits {
  static constexpr int count = RealLayout<Real>::significant_digits;
  char characters[2 * count];
  int exponent = 0;  // the power of ten of the leading digit

  FieldDigits() { std::memset(characters + count, ' ', count); }
};

// Takes the digits and the exponent of a text in the library's scientific form
// ("d.ddd" or "d", then "e", a sign and the exponent), padded with zeros to the field's
// count.
template <typename Real>
void take_scientific_text(std::string_view text, FieldDigits<Real>& digits) {
  const std::size_t e = text.find('e');
  int taken = 0;
  for (const char c : text.substr(0, e)) {
    if (c != '.' && taken < digits.count) digits.characters[taken++] = c;
  }
  std::memset(digits.characters + taken, '0', static_cast<std::size_t>(digits.count - taken));
  int magnitude = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), magnitude);
  digits.exponent = text[e + 1] == '-' ? -magnitude : magnitude;
}

// The field's digits of a finite m > 0, correctly rounded, from the library's conversion.
template <typename Real>
void library_digits(Real m, FieldDigits<Real>& digits) {
  char text[kTextCapacity];
  const char* end =
      std::to_chars(text, std::end(text), m, std::chars_format::scientific, digits.count - 1).ptr;
  take_scientific_text(std::string_view(text, static_cast<std::size_t>(end - text)), digits);
}

// The one layout of a finite real's field, from its digits: the fixed point form when
// `fixed`, otherwise the exponent form. Both begin their text in column 2 with the sign
// before it, as s digits and a point in the fixed form, and "d.", s - 1 digits, "E" and
// the exponent in the exponent form, fill the field to the same width; only a fixed
// form below 1 begins one column earlier, with its "0". In the fixed range the power of
// the rounded digits is that of the value itself: no real of either type lies within
// half a last digit below a power of ten there.
template <typename Real>
char* put_laid_out(char* out, bool negative, const FieldDigits<Real>& digits, bool fixed) {
  using Layout = RealLayout<Real>;
  constexpr auto s = static_cast<std::size_t>(Layout::significant_digits);
  const char* const d = digits.characters;
  // A scratch field with room for the fixed-size copies, which the compiler lays down
  // as a few stores.
  char field[3 + 2 * s];
  std::memset(field, ' ', sizeof field);
  if (fixed) {
    // k digits "." s - k digits, or "0." and s digits.
    const auto whole = static_cast<std::size_t>(digits.exponent + 1);  // 0 to s
    std::memcpy(field + 2, d, s);                  // the integer digits from column 2
    std::memcpy(field + 3 + whole, d + whole, s);  // the decimals, then blanks
    field[2 + whole] = '.';
    if (whole == 0) field[1] = '0';
    if (negative) field[whole == 0 ? 0 : 1] = '-';
  } else {
    if (negative) field[1] = '-';
    field[2] = d[0];
    field[3] = '.';
    std::memcpy(field + 4, d + 1, s - 1);
    char* at = field + 3 + s;
    *at++ = 'E';
    *at++ = digits.exponent < 0 ? '-' : '+';
    const int magnitude = digits.exponent < 0 ? -digits.exponent : digits.exponent;
    if constexpr (Layout::exponent_digits == 3) *at++ = static_cast<char>('0' + magnitude / 100);
    std::memcpy(at, kDigitPairs + 2 * (magnitude % 100), 2);
  }
  std::memcpy(out, field, Layout::width);
  return out + Layout::width;
}

// The 16 decimal digits of `high` * 10^8 + `low` (each below 10^8) as characters in two
// words, the digits of `high` in `front` and those of `low` in `back`, each word's
// leading digit in its lowest byte.
#if defined(__SSE2__)
// The 16 digits as characters in one vector, the leading digit in its lowest byte.
// Each 4-digit quarter is spread over four 16-bit lanes, where two multiplications
// keeping the high halves divide it by 1000, 100, 10 and 1 at once (the constants are
// exact for every quarter from 0 to 9999, scaled by 4 first for precision); each lane
// less ten times the lane before it is then one digit.
__m128i sixteen_digit_vector(std::uint32_t high, std::uint32_t low) {
  const auto lane = [](unsigned value) { return static_cast<short>(value); };  // 0 to 65535
  const __m128i reciprocals = _mm_setr_epi16(lane(33555), lane(41944), lane(52429), lane(32768),
                                             lane(33555), lane(41944), lane(52429), lane(32768));
  const __m128i shifts = _mm_setr_epi16(lane(32), lane(256), lane(2048), lane(32768), lane(32),
                                        lane(256), lane(2048), lane(32768));
  const auto digits_of = [&](std::uint32_t value) {
    const std::uint32_t quarters = (value / 10000) | ((value % 10000) << 16);
    __m128i lanes = _mm_cvtsi32_si128(static_cast<int>(quarters));
    lanes = _mm_unpacklo_epi16(lanes, lanes);
    lanes = _mm_unpacklo_epi32(lanes, lanes);  // each quarter in four lanes
    lanes = _mm_slli_epi16(lanes, 2);
    const __m128i quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(lanes, reciprocals), shifts);
    return _mm_sub_epi16(quotients,
                         _mm_mullo_epi16(_mm_slli_epi64(quotients, 16), _mm_set1_epi16(10)));
  };
  return _mm_add_epi8(_mm_packus_epi16(digits_of(high), digits_of(low)), _mm_set1_epi8('0'));
}

void sixteen_digit_characters(std::uint32_t high, std::uint32_t low, std::uint64_t& front,
                              std::uint64_t& back) {
  const __m128i characters = sixteen_digit_vector(high, low);
  front = static_cast<std::uint64_t>(_mm_cvtsi128_si64(characters));
  back = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(characters, characters)));
}
#else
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

void sixteen_digit_characters(std::uint32_t high, std::uint32_t low, std::uint64_t& front,
                              std::uint64_t& back) {
  front = eight_digit_characters(high);
  back = eight_digit_characters(low);
}
#endif

// The 17 digits of `digits` (10^16 <= digits < 10^17) at `out`.
void put_seventeen_digits(char* out, std::uint64_t digits) {
  const auto high = static_cast<std::uint32_t>(digits / 100000000);  // 9 digits
  const auto low = static_cast<std::uint32_t>(digits - std::uint64_t{high} * 100000000);
  const std::uint32_t leading = high / 100000000;
  out[0] = static_cast<char>('0' + leading);
  std::uint64_t middle_characters = 0;
  std::uint64_t low_characters = 0;
  sixteen_digit_characters(high - leading * 100000000, low, middle_characters, low_characters);
  std::memcpy(out + 1, &middle_characters, 8);
  std::memcpy(out + 9, &low_characters, 8);
}

// The 17 correctly rounded digits of a finite m > 0: from one product where that decides
// them, else from the library's conversion (a few values in the exponent form).
void real_digits(double m, FieldDigits<double>& digits) {
  SeventeenDigits d;
  if (!seventeen_digits_quickly(m, d) && !seventeen_digits(m, d)) return library_digits(m, digits);
  put_seventeen_digits(digits.characters, d.digits);
  digits.exponent = d.exponent;
}

// The 9 correctly rounded digits of a finite m > 0.
void real_digits(float m, FieldDigits<float>& digits) { library_digits(m, digits); }

// The fixed form of 1 <= |value| < 2^53, the values that heads and most other model
// values are, wherever the digits come from one exact product; false for any other
// value, which then takes the general way. The hot path of every table of heads: the
// field is laid out in one vector and only stored. (Without SSE2, the general way takes
// every value.)
[[gnu::always_inline]] inline bool put_common_double(char* out, double value) {
#if defined(__SSE2__)
  using Layout = RealLayout<double>;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // floor(log2 |value|), 0 to 52 here; below 1 the unsigned count wraps high.
  const std::uint32_t binary = static_cast<std::uint32_t>((bits >> 52) & 0x7FF) - 1023u;
  if (binary > 52) return false;
  SeventeenDigits d;
  if (!seventeen_digits_quickly(std::fabs(value), d) || d.carried) return false;
  const std::uint64_t digits = d.digits;
  const int exponent = d.exponent;                                   // 0 to 15
  const auto high = static_cast<std::uint32_t>(digits / 100000000);  // 9 digits
  const auto low = static_cast<std::uint32_t>(digits - std::uint64_t{high} * 100000000);
  const std::uint32_t leading = high / 100000000;
  const __m128i rest = sixteen_digit_vector(high - leading * 100000000, low);
  // k digits "." 17-k digits in columns 3 to 20 (1 <= k <= 16), a sign before them.
  // Column 3 holds the leading digit; columns 4 to 19 the rest up to the point, the
  // point, and beyond it each digit one column on (the rest shifted by one byte, the
  // leading digit before them).
  const int whole = exponent + 1;
  const __m128i columns = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const __m128i point_at = _mm_set1_epi8(static_cast<char>(whole));
  const __m128i before = _mm_cmpgt_epi8(point_at, columns);
  const __m128i at_point = _mm_cmpeq_epi8(point_at, columns);
  const __m128i after_point =
      _mm_or_si128(_mm_slli_si128(rest, 1), _mm_cvtsi32_si128(static_cast<int>('0' + leading)));
  const __m128i middle = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(before, rest), _mm_and_si128(at_point, _mm_set1_epi8('.'))),
      _mm_andnot_si128(_mm_or_si128(before, at_point), after_point));
  std::memcpy(out, "                         ", Layout::width);
  out[2] = static_cast<char>('0' + leading);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3), middle);
  out[19] = static_cast<char>('0' + low % 10);  // the last digit, always after the point
  if (std::signbit(value)) out[1] = '-';
  return true;
#else
  (void)out;
  (void)value;
  return false;
#endif
}

// NaN and the infinities as words; false for a finite value.
template <typename Real>
bool put_word(char* out, Real value) {
  constexpr std::size_t width = RealLayout<Real>::width;
  if (std::isnan(value)) {
    put_right_justified(out, "NaN", width);
  } else if (std::isinf(value)) {
    put_right_justified(out, std::signbit(value) ? "-Infinity" : "Infinity", width);
  } else {
    return false;
  }
  return true;
}

// The general way: every value of the type.
template <typename Real>
char* put_real(char* out, Real value) {
  using Layout = RealLayout<Real>;
  if (put_word(out, value)) return out + Layout::width;
  const Real m = std::fabs(value);
  FieldDigits<Real> digits;
  if (m == 0) {
    // "0." and s - 1 zeros: the fixed form of the digits 0...0 with one before the point.
    std::memset(digits.characters, '0', static_cast<std::size_t>(digits.count));
  } else {
    real_digits(m, digits);
  }
  const bool fixed = m == 0 || (m >= Layout::lower_bound && m < Layout::upper_bound);
  return put_laid_out(out, std::signbit(value), digits, fixed);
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

char* put_real_field(char* out, ShortestFloat shortest) {
  const float value = shortest.value;
  if (value == 0 || !std::isfinite(value)) return put_real(out, static_cast<double>(value));
  // The library's shortest text of the 4-byte value, its digits padded with zeros; the
  // form follows from that decimal: fixed point for 0.1 <= decimal < 10^17.
  char text[kTextCapacity];
  const char* end =
      std::to_chars(text, std::end(text), std::fabs(value), std::chars_format::scientific).ptr;
  FieldDigits<double> digits;
  take_scientific_text(std::string_view(text, static_cast<std::size_t>(end - text)), digits);
  const bool fixed = digits.exponent >= -1 && digits.exponent <= 16;
  return put_laid_out(out, std::signbit(value), digits, fixed);
}

void append_real_field(std::string& out, double value) {
  append_field<double>(out, value, put_real_field);
}

void append_real_field(std::string& out, float value) {
  append_field<float>(out, value, put_real_field);
}

}  // namespace recio
