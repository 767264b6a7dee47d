/*
 * Holds irep to its edges: the cut to 0 below 10, halves on both sides of zero, both ends of the
 * 4-byte range, infinities and NaN.
 */
#include "tally/impact_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tally {
namespace {

TEST(Irep, ShowsWholeNumbersFromTenUpRoundedHalfAwayFromZero) {
  const double inf = std::numeric_limits<double>::infinity();
  // 9.999 pins the order of steps: rounding before the test against 10 would show 10.
  const struct {
    double x;
    std::int32_t shown;
  } cases[] = {
      {9.999, 0},
      {-9.999, 0},
      {10.0, 10},
      {-10.0, -10},
      {12.5, 13},
      {-12.5, -13},
      {12.49, 12},
      {123.4, 123},
      {2147483646.6, 2147483647},
      {2147483647.4, 2147483647},
      {5e12, 2147483647},  // beyond 4 bytes: saturates instead of wrapping
      {-5e12, -2147483647 - 1},
      {inf, 2147483647},
      {-inf, -2147483647 - 1},
      {std::nan(""), -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(irep(c.x), c.shown) << c.x;
}

}  // namespace
}  // namespace tally
