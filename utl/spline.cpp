#include "utl/spline.h"

#include <vector>

#include "utl/array_room.h"
#include "utl/messages.h"

namespace utl {
namespace {

constexpr std::int32_t kMaxSplinePoints = 1024;

// Slope b and quadratic coefficient c of each piece, from x[i] to x[i+1].
struct Pieces {
  std::vector<double> b;
  std::vector<double> c;
};

Pieces straight_lines(std::span<const double> x, std::span<const double> y) {
  const std::size_t count = x.size() - 1;
  Pieces pieces{std::vector<double>(count), std::vector<double>(count, 0.0)};
  for (std::size_t i = 0; i < count; ++i) {
    pieces.b[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
  }
  return pieces;
}

// Each piece starts with the slope at which the previous one ends, so the slope does
// not jump at an interior point.
Pieces quadratic_pieces(std::span<const double> x, std::span<const double> y) {
  const std::size_t count = x.size() - 1;
  Pieces pieces{std::vector<double>(count), std::vector<double>(count, 0.0)};
  double slope = (y[1] - y[0]) / (x[1] - x[0]);
  pieces.b[0] = slope;
  for (std::size_t i = 1; i < count; ++i) {
    const double h = x[i + 1] - x[i];
    pieces.b[i] = slope;
    pieces.c[i] = ((y[i + 1] - y[i]) - slope * h) / (h * h);
    slope = slope + 2.0 * pieces.c[i] * h;
  }
  return pieces;
}

// The 0-based index lo of the interval by bisection: the last x[lo] not above `value`,
// but at most n-2, so x[n-1] falls on the last piece.
std::size_t interval_of(double value, std::span<const double> x) {
  std::size_t lo = 0;
  std::size_t hi = x.size() - 1;
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (x[mid] > value) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return lo;
}

}  // namespace

void spline(std::span<const double> x, std::span<const double> y, std::int32_t n,
            std::span<const double> xe, std::span<double> ye, std::int32_t m, std::int32_t kind) {
  require_room("spline", "x", x.size(), element_count(n));
  require_room("spline", "y", y.size(), element_count(n));
  require_room("spline", "xe", xe.size(), element_count(m));
  require_room("spline", "ye", ye.size(), element_count(m));
  if (n <= 1) error("Cannot fit spline to one point");
  if (n > kMaxSplinePoints) error("Too many points to fit spline");

  const auto points = static_cast<std::size_t>(n);
  x = x.first(points);
  y = y.first(points);
  const Pieces pieces = kind == 1 ? straight_lines(x, y) : quadratic_pieces(x, y);
  for (std::size_t k = 0; k < static_cast<std::size_t>(element_count(m)); ++k) {
    if (xe[k] < x.front() || xe[k] > x.back()) error("Spline eval data out of range");
    const std::size_t lo = interval_of(xe[k], x);
    const double d = xe[k] - x[lo];
    ye[k] = y[lo] + pieces.b[lo] * d + pieces.c[lo] * (d * d);
  }
}

double binfind(double value, std::span<const double> x, std::span<const double> y, std::int32_t n) {
  require_room("binfind", "x", x.size(), element_count(n));
  require_room("binfind", "y", y.size(), element_count(n));
  // The count is tested first, so an empty table is never read.
  if (n <= 0 || value < x[0] || value > x[static_cast<std::size_t>(n - 1)]) {
    errordbl("Value out of range in BINFIND", value);
  }
  std::size_t lo = 0;
  std::size_t hi = static_cast<std::size_t>(n - 1);
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (x[mid] == value) {
      lo = hi = mid;
    } else if (x[mid] > value) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  if (lo == hi) return y[lo];
  const double t = (value - x[lo]) / (x[hi] - x[lo]);
  return (1.0 - t) * y[lo] + t * y[hi];
}

}  // namespace utl
