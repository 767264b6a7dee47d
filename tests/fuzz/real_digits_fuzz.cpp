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
#include "tests/support/library_reals.h"

namespace {

void check_digits(double m) {
  recio::SeventeenDigits digits;
  if (!recio::seventeen_digits(m, digits)) return;  // the caller takes the library's way
  const recio::SeventeenDigits library = testing_support::library_digits(m);
  fuzz::require(std::to_string(digits.digits).size() == 17, "17 digits");
  fuzz::require(digits.digits == library.digits, "the library's digits");
  fuzz::require(digits.exponent == library.exponent, "the library's exponent");
}

void check_field(double value) {
  if (!std::isfinite(value) || value == 0) return;  // fields of their own, not converted
  std::string field;
  recio::append_real_field(field, value);
  fuzz::require(field == testing_support::library_field(value),
                "the field of the library's conversion");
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
