// Fuzz target: the 17 significant digits of 8-byte reals from one 128-bit multiply, and
// the free-form field laid out from them, against the library's exact conversions.
//
// Input: 8 bytes at a time, each the bit pattern of a real (little-endian); the last
// bytes, fewer than 8, are padded with zeros.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "recio/decimal_digits.h"
#include "recio/free_form_fields.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The real as to_chars writes it with 16 decimals in exponent form: mantissa and exponent.
void library_scientific(double m, std::string& mantissa, int& exponent) {
  char text[40];
  char* end = std::to_chars(text, text + sizeof text, m, std::chars_format::scientific, 16).ptr;
  const std::string all(text, end);
  const std::size_t e = all.find('e');
  mantissa = all.substr(0, e);
  exponent = std::stoi(all.substr(e + 1));
}

void check_digits(double m) {
  recio::SeventeenDigits digits;
  if (!recio::seventeen_digits(m, digits)) return;  // the caller takes the library's way
  std::string mantissa;
  int exponent = 0;
  library_scientific(m, mantissa, exponent);
  const std::string shown = std::to_string(digits.digits);
  fuzz::require(shown.size() == 17, "17 digits");
  fuzz::require(mantissa == shown.substr(0, 1) + "." + shown.substr(1), "the library's digits");
  fuzz::require(exponent == digits.exponent, "the library's exponent");
}

// The field as the rule lays it out from the library's conversions.
std::string library_field(double value) {
  const double m = std::fabs(value);
  const std::string sign = std::signbit(value) ? "-" : "";
  char text[400];
  if (m >= 0.1 && m < 1e17) {
    int k = 0;
    for (auto whole = static_cast<std::uint64_t>(m); whole > 0; whole /= 10) ++k;
    char* end = std::to_chars(text, text + sizeof text, m, std::chars_format::fixed, 17 - k).ptr;
    const std::string fixed = sign + std::string(text, end) + (k == 17 ? "." : "");
    return std::string(20 - fixed.size(), ' ') + fixed + "     ";
  }
  std::string mantissa;
  int exponent = 0;
  library_scientific(m, mantissa, exponent);
  std::string magnitude = std::to_string(std::abs(exponent));
  magnitude.insert(0, 3 - magnitude.size(), '0');
  const std::string scientific = sign + mantissa + "E" + (exponent < 0 ? "-" : "+") + magnitude;
  return std::string(25 - scientific.size(), ' ') + scientific;
}

void check_field(double value) {
  if (!std::isfinite(value) || value == 0) return;  // fields of their own, not converted
  std::string field;
  recio::append_real_field(field, value);
  fuzz::require(field == library_field(value), "the field of the library's conversion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  while (!input.empty()) {
    const std::string bytes = input.bytes(8) + std::string(8, '\0');
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes.data(), 8);
    const double value = std::bit_cast<double>(bits);
    if (std::isfinite(value) && value != 0) check_digits(std::fabs(value));
    check_field(value);
  }
  return 0;
}
