#pragma once
// Decimal numbers to binary reals, correctly rounded (ties to even), whatever their size:
// a value beyond the range becomes an infinity with its sign, one below the smallest
// magnitude the nearest representable value (a denormal, or zero with its sign).

#include <string_view>

namespace recio {

// ±digits × 10^exponent. `digits` holds decimal digits only (it may be empty, or hold
// leading zeros); `exponent` may be any value.
double decimal_to_double(bool negative, std::string_view digits, long long exponent);
float decimal_to_float(bool negative, std::string_view digits, long long exponent);

}  // namespace recio
