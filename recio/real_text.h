#pragma once
// A real value as its text gave it, kept until it is assigned, so that each kind of real
// item is converted directly from the decimal text: ±digits × 10^exponent, or one of the
// special values the words inf, infinity and nan name.

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "recio/decimal.h"

namespace recio {

struct RealText {
  enum class Kind { number, infinity, nan };
  Kind kind = Kind::number;
  bool negative = false;
  std::string digits;      // mantissa digits without the decimal point
  long long exponent = 0;  // power of ten applied to `digits`

  // The nearest double or float; infinity with the sign; a quiet NaN with the sign.
  template <typename Real>
  Real value() const {
    const Real sign = negative ? Real(-1) : Real(1);
    switch (kind) {
      case Kind::infinity: return sign * std::numeric_limits<Real>::infinity();
      case Kind::nan: return std::copysign(std::numeric_limits<Real>::quiet_NaN(), sign);
      case Kind::number: break;
    }
    if constexpr (std::is_same_v<Real, double>) {
      return decimal_to_double(negative, digits, exponent);
    } else {
      return decimal_to_float(negative, digits, exponent);
    }
  }
};

// The special value that `word` names (already in lower case): inf or infinity, nan;
// Kind::number for any other word.
RealText::Kind special_word_kind(std::string_view word);

}  // namespace recio
