#include "recio/field_edit_exponent.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "recio/field_edit.h"
#include "recio/field_text.h"

namespace recio {
namespace {

// The significant digits of `magnitude` rounded to `digits` of them, and the decimal
// exponent of the first: magnitude ~ d1.d2d3... x 10^exponent.
void significant_digits(double magnitude, int digits, std::string& out, int& exponent) {
  if (magnitude == 0.0) {
    out.assign(static_cast<std::size_t>(digits), '0');
    exponent = -1;
    return;
  }
  // d.ddd...e-xxx: the digits, a point, and an exponent of at most five characters.
  std::string text(static_cast<std::size_t>(digits) + 8, '\0');
  auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                              std::chars_format::scientific, digits - 1);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  const std::size_t e = text.find('e');
  exponent = std::atoi(text.c_str() + e + 1);
  out.clear();
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') out.push_back(text[i]);
  }
}

// Whether no exponent form of `width` characters can show `decimals` digits, or an
// exponent of `exponent_digits`: the field is then asterisks whatever the value.
bool never_fits(int width, int decimals, int exponent_digits) {
  return width > 0 && (decimals >= width || exponent_digits >= width);
}

// "E+05", "+105" or, with Ee, "E+0005"; empty when the exponent does not fit.
std::string exponent_text(int exponent, int exponent_digits, char letter) {
  const char sign = exponent < 0 ? '-' : '+';
  const std::string digits = std::to_string(std::abs(exponent));
  if (exponent_digits > 0) {
    if (static_cast<int>(digits.size()) > exponent_digits) return {};
    return std::string(1, letter) + sign +
           std::string(static_cast<std::size_t>(exponent_digits) - digits.size(), '0') + digits;
  }
  if (digits.size() <= 2)
    return std::string(1, letter) + sign + (digits.size() < 2 ? "0" : "") + digits;
  if (digits.size() == 3) return std::string(1, sign) + digits;
  return {};
}

bool write_special(std::string& out, double value, int width) {
  if (std::isfinite(value)) return false;
  append_special_value(out, value, width, false);
  return true;
}

}  // namespace

void write_exponent_field(std::string& out, double value, int width, int decimals,
                          int exponent_digits, ExponentForm form) {
  if (write_special(out, value, width)) return;
  if (never_fits(width, decimals, exponent_digits)) {
    out.append(static_cast<std::size_t>(width), '*');
    return;
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const int d = decimals < 0 ? 0 : decimals;
  std::string digits;
  int exponent = 0;
  std::string mantissa;
  switch (form) {
    case ExponentForm::e:
    case ExponentForm::d: {
      significant_digits(magnitude, d > 0 ? d : 1, digits, exponent);
      exponent += 1;
      if (magnitude == 0.0) exponent = 0;
      mantissa = "0." + (d > 0 ? digits : std::string());
      break;
    }
    case ExponentForm::scientific: {
      significant_digits(magnitude, d + 1, digits, exponent);
      if (magnitude == 0.0) exponent = 0;
      mantissa = digits.substr(0, 1) + "." + digits.substr(1);
      break;
    }
    case ExponentForm::engineering: {
      significant_digits(magnitude, d + 3, digits, exponent);
      int shift = ((exponent % 3) + 3) % 3;
      significant_digits(magnitude, d + 1 + shift, digits, exponent);
      shift = ((exponent % 3) + 3) % 3;  // rounding may have carried into a new digit
      if (magnitude == 0.0) {
        exponent = 0;
        shift = 0;
        digits.assign(static_cast<std::size_t>(d + 1), '0');
      }
      digits.resize(static_cast<std::size_t>(d + 1 + shift), '0');
      exponent -= shift;
      mantissa = digits.substr(0, static_cast<std::size_t>(1 + shift)) + "." +
                 digits.substr(static_cast<std::size_t>(1 + shift));
      break;
    }
  }
  const std::string tail =
      exponent_text(exponent, exponent_digits, form == ExponentForm::d ? 'D' : 'E');
  if (tail.empty()) {
    out.append(static_cast<std::size_t>(width > 0 ? width : 1), '*');
    return;
  }
  std::string text = (negative ? "-" : "") + mantissa + tail;
  if (width > 0 && static_cast<int>(text.size()) > width && mantissa.rfind("0.", 0) == 0) {
    text = (negative ? "-" : "") + mantissa.substr(1) + tail;  // the optional leading zero
  }
  append_right_justified(out, text, width);
}

void write_general_field(std::string& out, double value, int width, int decimals,
                         int exponent_digits) {
  if (write_special(out, value, width)) return;
  const int d = decimals < 0 ? 0 : decimals;
  const int blanks = exponent_digits > 0 ? exponent_digits + 2 : 4;
  if (never_fits(width, d, exponent_digits) || (width > 0 && width <= blanks)) {
    out.append(static_cast<std::size_t>(width), '*');
    return;
  }
  const double magnitude = std::fabs(value);
  if (d > 0) {
    // The fixed form serves a value that rounds, to d significant digits, to at least
    // 0.1 and below 10^d: k integer digits and d - k decimals, then the blanks where
    // an exponent would stand.
    std::string digits;
    int exponent = 0;
    significant_digits(magnitude, d, digits, exponent);
    const int k = magnitude == 0.0 ? 1 : exponent + 1;
    if (k >= 0 && k <= d) {
      write_fixed_field(out, value, width > 0 ? width - blanks : 0, d - k);
      out.append(static_cast<std::size_t>(width > 0 ? blanks : 0), ' ');
      return;
    }
  }
  write_exponent_field(out, value, width, d, exponent_digits, ExponentForm::e);
}

void write_radix_field(std::string& out, std::uint64_t bits, int radix, int width, int min_digits) {
  char buffer[72];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, radix);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  if (min_digits >= 0) {
    if (bits == 0 && min_digits == 0) text.clear();
    if (static_cast<int>(text.size()) < min_digits) {
      text.insert(0, static_cast<std::size_t>(min_digits) - text.size(), '0');
    }
  }
  if (width == 0 && text.empty()) text = " ";
  append_right_justified(out, text, width);
}

}  // namespace recio
