#pragma once
// Curves given as a table of points (x[i], y[i]), x strictly ascending (not tested:
// two equal neighbours divide by zero).
//
// spline passes a curve through the n points and evaluates it at m abscissas:
//   kind 1      straight lines from point to point;
//   any other   a smooth curve of quadratic pieces: the first piece is the straight
//               line through the first two points, and each later piece starts with
//               the slope the previous one ended with and passes through both of its
//               points. On the piece from x[i] to x[i+1] the curve is
//               y[i] + b[i] d + c[i] d^2, d = xe - x[i].
// An abscissa equal to an interior point is evaluated on the piece that starts there.
// At most 1024 points.
//
// binfind looks a value up in the ascending table by bisection and interpolates
// linearly between the two entries around it; an exact hit returns its ordinate.
//
// Both stop the run with one message line (exit status 0):
//   spline   "Cannot fit spline to one point"   n of 1 or less
//            "Too many points to fit spline"    n above 1024
//            "Spline eval data out of range"    an abscissa outside x[0]..x[n-1]; the
//                                               results before it are already stored
//   binfind  "Value out of range in BINFIND"    n of 0 or less, or the value outside
//            followed by the value              x[0]..x[n-1]
// Arrays shorter than the counts passed are refused as a run-time check error (exit
// status 2) before anything is read or written.

#include <cstdint>
#include <span>

namespace utl {

// ye[k] = the curve through the n points (x, y) at xe[k], for k below m; `kind` 1
// selects straight lines, any other value the quadratic spline.
void spline(std::span<const double> x, std::span<const double> y, std::int32_t n,
            std::span<const double> xe, std::span<double> ye, std::int32_t m, std::int32_t kind);

// The ordinate at `value`, interpolated linearly in the table of n entries (x, y).
double binfind(double value, std::span<const double> x, std::span<const double> y, std::int32_t n);

}  // namespace utl
