/*
 * Runs spline and binfind in child processes, because bad input makes them end the process, and
 * compares what the child printed and how it ended. A call that returns prints its results as a
 * line of values, while one that stops prints only its message, so the output also tells which way
 * the call went. The expected numbers are worked out by hand for small tables.
 */
#include "utl/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/child_values.h"
#include "tests/support/run_time_error.h"

namespace utl {
namespace {

using testing_support::ChildResult;
using testing_support::is_run_time_error;
using testing_support::run_in_child;
using testing_support::values_line;

// A result beyond the evaluated ones, where nothing may be written.
constexpr double kGuard = -99.0;

// Points for spline or the table for binfind. The helpers take the count from x alone, so y must
// be as long.
struct Curve {
  std::vector<double> x;
  std::vector<double> y;
};

// Evaluates the curve at `xe` in a child, which writes the results and one guard.
ChildResult run_spline(const Curve& curve, const std::vector<double>& xe, std::int32_t kind) {
  return run_in_child([&] {
    // The results get one element more than spline is told about. Its span stops short of the
    // guard, and the guard is printed with the results, so a write past the end shows as a changed
    // last value.
    std::vector<double> ye(xe.size() + 1, kGuard);
    spline(curve.x, curve.y, static_cast<std::int32_t>(curve.x.size()), xe,
           std::span(ye).first(xe.size()), static_cast<std::int32_t>(xe.size()), kind);
    testing_support::write_values<double>(ye);
  });
}

// The points (i, 2i), so the curve is y = 2x and an expected value is simply twice its abscissa,
// as 1023 at 511.5.
Curve line_through(std::size_t points) {
  Curve curve;
  for (std::size_t i = 0; i < points; ++i) {
    curve.x.push_back(static_cast<double>(i));
    curve.y.push_back(2.0 * static_cast<double>(i));
  }
  return curve;
}

struct SplineCase {
  const char* name;
  Curve curve;
  std::int32_t kind;
  std::vector<double> xe;
  std::vector<double> ye;
};

TEST(Spline, EvaluatesTheCurveThroughThePoints) {
  const Curve hump{{0, 1, 2}, {0, 1, 0}};
  const Curve pair{{1, 3}, {2, 6}};
  // In the quadratic hump the second piece gives 1 + 0.5 - 2 * 0.25 = 1 at 1.5, where straight
  // lines give 0.5. It ends with slope 1 + 2 * (-2) * 1 = -3, so with a further point the third
  // piece gives -3 * 0.5 + 3 * 0.25 = -0.75 at 2.5. Kinds 0, 2 and 7 all have to select the
  // quadratic form.
  const SplineCase cases[] = {
      {"two points, straight lines", pair, 1, {1, 2, 3}, {2, 4, 6}},
      {"two points, quadratic", pair, 2, {1, 2.5, 3}, {2, 5, 6}},
      {"two points, kind 0 is quadratic", pair, 0, {1.5}, {3}},
      {"hump, straight lines", hump, 1, {0, 0.5, 1, 1.5, 2}, {0, 0.5, 1, 0.5, 0}},
      // Second piece: b = 1, c = -2.
      {"hump, quadratic", hump, 2, {0, 0.5, 1, 1.5, 2}, {0, 0.5, 1, 1, 0}},
      // Third piece starts with slope -3 and passes through (2, 0) and (3, 0): c = 3.
      {"the slope carries on to the next piece",
       {{0, 1, 2, 3}, {0, 1, 0, 0}},
       7,
       {2.5, 3},
       {-0.75, 0}},
      {"unequal spacing", {{1, 2, 4}, {10, 20, 40}}, 1, {3, 1.5}, {30, 15}},
      {"no abscissas to evaluate", hump, 1, {}, {}},
      {"1024 points are accepted", line_through(1024), 1, {0, 511.5, 1023}, {0, 1023, 2046}},
  };
  for (const SplineCase& c : cases) {
    ChildResult result = run_spline(c.curve, c.xe, c.kind);
    std::vector<double> expected = c.ye;
    expected.push_back(kGuard);
    EXPECT_EQ(result.out, values_line<double>(expected)) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.exit_status, 0) << c.name;
  }
}

struct SplineMessageCase {
  const char* name;
  Curve curve;
  std::vector<double> xe;
  std::string message;
};

TEST(Spline, StopsWithAMessage) {
  const Curve hump{{0, 1, 2}, {0, 1, 0}};
  // In the case below the first point the abscissa 1 is valid and -0.001 fails after it, so the
  // check must cover later abscissas too. The 1025 points are one above the limit accepted in the
  // test before.
  const SplineMessageCase cases[] = {
      {"one point", {{1}, {1}}, {1}, "Cannot fit spline to one point"},
      {"no points", {}, {1}, "Cannot fit spline to one point"},
      {"1025 points", line_through(1025), {1}, "Too many points to fit spline"},
      {"below the first point", hump, {1, -0.001}, "Spline eval data out of range"},
      {"above the last point", hump, {2.001}, "Spline eval data out of range"},
  };
  for (const SplineMessageCase& c : cases) {
    // The limits do not depend on the kind of curve, so both kinds must stop with the same
    // message.
    for (std::int32_t kind : {1, 2}) {
      ChildResult result = run_spline(c.curve, c.xe, kind);
      EXPECT_EQ(result.out, " " + c.message + "\r\n") << c.name << ", kind " << kind;
      EXPECT_EQ(result.err, "") << c.name << ", kind " << kind;
      EXPECT_EQ(result.exit_status, 1) << c.name << ", kind " << kind;
    }
  }
}

// If binfind stops the run, the line of values is never written and only the message remains.
ChildResult run_binfind(double value, const Curve& table) {
  return run_in_child([&] {
    const double y = binfind(value, table.x, table.y, static_cast<std::int32_t>(table.x.size()));
    testing_support::write_values<double>(std::vector<double>{y});
  });
}

struct BinfindCase {
  double value;
  Curve table;
  std::string out;
};

TEST(Binfind, InterpolatesOrStopsOutsideTheTable) {
  // The uneven spacing separates interpolation by abscissa from a guess by index: 3 lies halfway
  // from 2 to 4, so the result is 0.5 * 20 + 0.5 * 40 = 30. In the case with an infinite ordinate,
  // weighting that neighbour by 0 would give not-a-number, so the exact hit must return before the
  // formula.
  const Curve table{{1, 2, 4}, {10, 20, 40}};
  const std::string out_of_range = " Value out of range in BINFIND  ";
  const BinfindCase cases[] = {
      {3, table, "values: 30\n"},
      {2, table, "values: 20\n"},  // an exact hit
      // An exact hit takes its ordinate alone: the infinite neighbour takes no part.
      {2, {{1, 2, 4}, {10, 20, HUGE_VAL}}, "values: 20\n"},
      {4, table, "values: 40\n"},
      {1, table, "values: 10\n"},
      {1.5, table, "values: 15\n"},
      {7, {{7}, {70}}, "values: 70\n"},  // one entry answers its own abscissa
      {0.5, table, out_of_range + " 0.50000000000000000     \r\n"},
      {4.5, table, out_of_range + "  4.5000000000000000     \r\n"},
      {7.5, {{7}, {70}}, out_of_range + "  7.5000000000000000     \r\n"},
      {1, {}, out_of_range + "  1.0000000000000000     \r\n"},  // an empty table is not read
  };
  for (const BinfindCase& c : cases) {
    ChildResult result = run_binfind(c.value, c.table);
    EXPECT_EQ(result.out, c.out) << "value " << c.value;
    EXPECT_EQ(result.err, "") << "value " << c.value;
    EXPECT_EQ(result.exit_status, c.out.starts_with("values") ? 0 : 1) << "value " << c.value;
  }
}

// Comparisons with not-a-number are false, so the value passes the range test, the bisection moves
// to the last interval and the interpolation yields not-a-number. Its sign is not fixed, hence the
// two spellings.
TEST(Binfind, ANotANumberValueGivesNotANumber) {
  ChildResult result = run_binfind(std::nan(""), {{1, 2, 4}, {10, 20, 40}});
  EXPECT_TRUE(result.out == "values: nan\n" || result.out == "values: -nan\n") << result.out;
  EXPECT_EQ(result.exit_status, 0);
}

// The call is held as a function because the cases differ in routine and arguments.
struct RoomCase {
  const char* name;
  std::function<void()> call;
  std::string message;
};

TEST(SplineAndBinfind, RefuseArraysSmallerThanTheCounts) {
  const std::vector<double> three{0, 1, 2};
  const std::vector<double> two{0, 1};
  // Only the array named in the message is too short in its case, so the check of another array
  // cannot answer for it.
  const RoomCase cases[] = {
      {"spline x",
       [&] {
         std::vector<double> ye(1);
         spline(two, three, 3, two, ye, 1, 1);
       },
       "Array 'x' passed to spline is too small: size 2, needed 3"},
      {"spline ye",
       [&] {
         std::vector<double> ye(1);
         spline(three, three, 3, two, ye, 2, 1);
       },
       "Array 'ye' passed to spline is too small: size 1, needed 2"},
      {"binfind y", [&] { (void)binfind(1, three, two, 3); },
       "Array 'y' passed to binfind is too small: size 2, needed 3"},
  };
  for (const RoomCase& c : cases) {
    ChildResult result = run_in_child(c.call);
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_TRUE(is_run_time_error(result.err, "spline.cpp", "", c.message))
        << c.name << ": " << result.err;
    EXPECT_EQ(result.exit_status, 2) << c.name;
  }
}

}  // namespace
}  // namespace utl
